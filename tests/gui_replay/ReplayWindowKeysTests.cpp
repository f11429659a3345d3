// The keys a person presses in the replay window, a tool window that takes
// the menu shortcuts: they come through the X server (its test extension)
// to whatever window has the pointer, as a keyboard's do.  The text
// editing keys work on the speed entry's text while it has the focus; the
// page's commands still answer their shortcuts from the window's buttons.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "gui/dialogs/LXUtilityWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/XServerInput.h"
#include "tests/support/ToolkitWindowWaits.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace replay_window_keys
{
class ReplayWindowKeys : public ::testing::Test
{
protected:
    ReplayWindowKeys()
    {
        DrainEvents();
        GPage* page = Page();
        page->DeleteAllChildren();
        for (const GRealRect& bounds :
             {GRealRect(0.3, 0.3, 3.0, 2.5), GRealRect(3.3, 0.3, 6.0, 2.5), GRealRect(0.3, 2.8, 3.0, 4.8)})
        {
            auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
            page->AppendChild(graph);
            graph->SetXBounds(bounds);
            fGraphIDs.push_back(graph->GetID());
        }
        page->Show();
        EXPECT_TRUE(RunToolkitUntil([] { return GetPendingInvalidationCount() == 0; }))
            << "the page was not drawn";
    }
    ~ReplayWindowKeys() override
    {
        DeleteAllPendingMessages();
        DrainEvents();
    }

    // The page shown (an undo brings the document back as new objects).
    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GUIObject* Graph(int index) const { return dynamic_cast<GUIObject*>(FindObjectByID(fGraphIDs.at(index))); }
    size_t GraphCount() const { return Page()->GetObjectIDsOfType(kStdTypePageGraphCartesian).size(); }
    std::vector<uint32_t> Selected() const
    {
        std::vector<uint32_t> ids = Page()->GetSelectedIDs();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A click in the middle of the graph, in the main window.
    void ClickGraph(int index)
    {
        const GRealRect bounds = Graph(index)->GetXBounds();
        const GXDevicePoint pixel = PagePointToCanvasPixel(Page(), bounds.GetCenter());
        int x = 0, y = 0;
        Page()->GetCanvas()->get_window()->get_origin(x, y);
        LXPage& canvas = *Page()->GetCanvas();
        EXPECT_TRUE(RunToolkitUntilButtonReleased(canvas, [&] { fInput.Click(x + int(pixel.x), y + int(pixel.y), 0); }))
            << "the click did not reach the page";
        // Past the double-click window: the press is delivered.
        EXPECT_TRUE(RunToolkitUntil([&canvas] { return !canvas.GetMouseHandler().IsPressPending(); }))
            << "the press was held past its double-click window";
    }
    void Menu(const char* command)
    {
        fMenus.ActivateHandler(command);
        DeliverAllPendingMessages();
        ASSERT_TRUE(RunToolkitUntil([] { return GetPendingInvalidationCount() == 0; }))
            << "the command's messages were not delivered";
    }
    LXDialog* View() const { return fBrain.Get()->GetReplayWindow()->GetPlatformWindow()->GetView(); }
    Gtk::Entry& SpeedEntry() const
    {
        return *dynamic_cast<Gtk::Entry*>(View()->GetControl(GReplayWindow::kSpeedEntryID));
    }
    std::pair<int, int> EntrySelection() const
    {
        int start = 0, end = 0;
        if (!SpeedEntry().get_selection_bounds(start, end))
            start = end = SpeedEntry().get_position();
        return {start, end};
    }
    static std::string ClipboardText()
    {
        return Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->wait_for_text();
    }

    // Made before the brain, as the program makes them: the tool windows
    // take the menu shortcuts.
    LXMenuManager fMenus;
    ScopedAppBrain fBrain;
    XServerInput fInput;
    std::vector<uint32_t> fGraphIDs;
};

TEST_F(ReplayWindowKeys, EditingKeysInTheSpeedEntryWorkOnItsTextAndTheButtonsLeaveThemToThePage)
{
    ASSERT_TRUE(fInput.Ready());
    GReplayWindow* window = fBrain.Get()->GetReplayWindow();
    ASSERT_NE(window, nullptr);
    // The third graph deleted by Edit > Delete (a step to undo), the first
    // one selected by a click.
    ClickGraph(2);
    ASSERT_EQ(Selected(), std::vector<uint32_t>{fGraphIDs[2]});
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    Menu("Dele");
    ASSERT_EQ(GraphCount(), 2u);
    ASSERT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);
    const uint32_t undoCount = fBrain.Get()->GetUndoCount();
    ClickGraph(0);
    const std::vector<uint32_t> first{fGraphIDs[0]};
    ASSERT_EQ(Selected(), first);

    // Analyze > Replay..., a click in the speed entry, its text typed over.
    Menu("RpDs");
    ASSERT_TRUE(window->OSIsWindowVisible());
    fInput.Click(SpeedEntry());
    EXPECT_TRUE(RunToolkitUntil([this] { return SpeedEntry().has_focus(); })) << "the click did not focus the entry";
    ASSERT_TRUE(SpeedEntry().has_focus());
    fInput.Press(GDK_End);
    fInput.Press(GDK_Home, GDK_SHIFT_MASK);
    fInput.Type("2.5");
    EXPECT_TRUE(RunToolkitUntil([this] { return SpeedEntry().get_text() == "2.5"; })) << "the typing did not arrive";
    ASSERT_EQ(SpeedEntry().get_text(), "2.5");
    EXPECT_DOUBLE_EQ(window->GetSpeed(), 2.5);
    fInput.Press(GDK_Home);
    ASSERT_EQ(EntrySelection(), std::make_pair(0, 0));

    struct Case
    {
        const char* name;
        guint key;
        guint modifiers;
        const char* text;            // the entry's text after the key
        std::pair<int, int> selection;
    } cases[] = {
        {"Ctrl+A selects the entry's text", GDK_a, GDK_CONTROL_MASK, "2.5", {0, 3}},
        {"Ctrl+C copies it", GDK_c, GDK_CONTROL_MASK, "2.5", {0, 3}},
        {"Ctrl+X cuts it", GDK_x, GDK_CONTROL_MASK, "", {0, 0}},
        {"Ctrl+V pastes it", GDK_v, GDK_CONTROL_MASK, "2.5", {3, 3}},
        {"Ctrl+Z undoes nothing of the page", GDK_z, GDK_CONTROL_MASK, "2.5", {3, 3}},
        {"Shift+Ctrl+Z redoes nothing of the page", GDK_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK, "2.5", {3, 3}},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(RunToolkitUntilKeyReleased([&] { fInput.Press(c.key, c.modifiers, 0); }))
            << c.name << ": the key was not delivered";
        // A paste's text comes back from the clipboard's owner.
        EXPECT_TRUE(RunToolkitUntil(
            [&] { return SpeedEntry().get_text() == c.text && EntrySelection() == c.selection; }))
            << c.name << ": the entry did not come to its text";
        EXPECT_EQ(SpeedEntry().get_text(), c.text) << c.name;
        EXPECT_EQ(EntrySelection(), c.selection) << c.name;
        // The page keeps its objects, its selection and its undo steps.
        EXPECT_EQ(GraphCount(), 2u) << c.name;
        EXPECT_EQ(Selected(), first) << c.name;
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoCount) << c.name;
        EXPECT_TRUE(SpeedEntry().has_focus()) << c.name;
    }
    EXPECT_EQ(ClipboardText(), "2.5");
    EXPECT_DOUBLE_EQ(window->GetSpeed(), 2.5);

    // With a button of the window in the focus the shortcuts are the page's
    // commands again: Select All, then Undo brings the third graph back.
    fInput.Click(*View()->GetControl(GReplayWindow::kRepeatID));
    EXPECT_TRUE(RunToolkitUntil([this] { return !SpeedEntry().has_focus(); })) << "the click did not focus the button";
    ASSERT_FALSE(SpeedEntry().has_focus());
    fInput.Press(GDK_a, GDK_CONTROL_MASK, 0);
    const std::vector<uint32_t> both{fGraphIDs[0], fGraphIDs[1]};
    EXPECT_TRUE(RunToolkitUntil([&] { return Selected() == both; })) << "Select All did not select the graphs";
    EXPECT_EQ(Selected(), std::vector<uint32_t>({fGraphIDs[0], fGraphIDs[1]}));
    fInput.Press(GDK_z, GDK_CONTROL_MASK, 0);
    EXPECT_TRUE(RunToolkitUntil([this] {
        DeliverAllPendingMessages();
        return GraphCount() == 3u;
    })) << "Undo did not bring the graph back";
    EXPECT_EQ(GraphCount(), 3u);
    EXPECT_EQ(SpeedEntry().get_text(), "2.5");
}
}   // namespace replay_window_keys
