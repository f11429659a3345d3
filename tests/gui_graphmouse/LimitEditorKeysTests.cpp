// The editing keys in a graph's one-line limit editor, a window of its own
// that takes the menu shortcuts: the click that opens it and the keys come
// through the X server (its test extension), as a mouse's and a keyboard's
// do.  They work on the editor's text, never on the graph it belongs to.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/app/GApplicationBrain.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/platform/linux/GXEditWidgets.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/XServerInput.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace limit_editor_keys
{
// Each test starts from an active page that holds a single Cartesian graph, drawn and with a known
// horizontal range. Tests reach the graph through its ID and the editor through the graph, looking
// both up anew on each use, so a graph that a key has removed is met as a null or a wrong count,
// not as a stale pointer.
class LimitEditorKeys : public ::testing::Test
{
protected:
    LimitEditorKeys()
    {
        // Events left over are handled first, so that they cannot act on the graph built below.
        DrainEvents();
        GPage* page = Page();
        page->DeleteAllChildren();
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        page->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.5, 0.5, 6.5, 4.5));
        graph->xAutoscaleMode = 2;
        graph->yAutoscaleMode = 2;
        // The range 0 to 10 makes the last label read 10.00, the text that the test starts from.
        graph->xAxis.min = 0.0;
        graph->xAxis.max = 10.0;
        fGraphID = graph->GetID();
        page->Show();
        graph->XInvalidate();
        // The click is aimed at an area the graph reports for its label, so the graph has to be
        // drawn before a test asks for it.
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the graph was not redrawn";
    }
    ~LimitEditorKeys() override
    {
        // The graph can be gone if a test failed midway. Otherwise its editor is closed here,
        // while the members that the graph depends on still exist.
        if (GUIGraph2D* graph = Graph())
        {
            double min = 0.0, max = 0.0;
            graph->xAxis.DeactivateLocalEdit(false, min, max);
        }
        // Messages still queued are dropped, not delivered, so none of them runs after this test.
        DeleteAllPendingMessages();
        DrainEvents();
    }

    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GUIGraph2D* Graph() const { return dynamic_cast<GUIGraph2D*>(FindObjectByID(fGraphID)); }
    size_t GraphCount() const { return Page()->GetObjectIDsOfType(kStdTypePageGraphCartesian).size(); }
    Gtk::Entry* Editor() const
    {
        // Null when there is no graph or no open editor. EditorSelection() uses the result
        // unchecked, so call that one only while the editor is open.
        GXEditWidgets* widgets = Graph() != nullptr ? Graph()->xAxis.edit.GetWidgets() : nullptr;
        return widgets != nullptr ? widgets->GetEntry() : nullptr;
    }
    std::pair<int, int> EditorSelection() const
    {
        int start = 0, end = 0;
        // With nothing selected, the caret is returned as an empty range: a caret behind 10.00
        // gives {5, 5}.
        if (!Editor()->get_selection_bounds(start, end))
            start = end = Editor()->get_position();
        return {start, end};
    }
    // A click on the last label of the horizontal axis.
    void ClickMaxLabel()
    {
        GUIGraph2D* graph = Graph();
        const GRealRect area = graph->Area(graph->xAxis.AreaName(kAxisAreaEditMax)).rect;
        // A fatal assertion leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_FALSE(area.IsEmpty());
        // The centre of the label goes from graph to page to canvas pixels. The canvas window's
        // origin on the screen is then added, because the pointer is placed in screen coordinates.
        const GXDevicePoint pixel = PagePointToCanvasPixel(Page(), graph->PointToPage(area.GetCenter()));
        int x = 0, y = 0;
        Page()->GetCanvas()->get_window()->get_origin(x, y);
        fInput.Click(x + int(pixel.x), y + int(pixel.y));
        // Past the double-click window.
        EXPECT_TRUE(RunToolkitUntil([this] { return !Page()->GetCanvas()->GetMouseHandler().IsPressPending(); }))
            << "the click was never delivered";
    }

    // Members are built in this order and destroyed in reverse, so the menu manager is there
    // before the application brain and outlives it.
    LXMenuManager fMenus;
    ScopedAppBrain fBrain;
    XServerInput fInput;
    uint32_t fGraphID = 0;
};

TEST_F(LimitEditorKeys, EditingKeysWorkOnTheLimitTextNotOnTheSelectedGraph)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(ClickMaxLabel());
    ASSERT_TRUE(Graph()->xAxis.IsEditOpen());
    ASSERT_TRUE(Graph()->IsSelected());
    ASSERT_EQ(Editor()->get_text(), "10.00");
    // End leaves an empty selection behind the fifth character, so the {0, 5} expected after
    // Ctrl+A can only come from that key.
    fInput.Press(GDK_End);
    ASSERT_EQ(EditorSelection(), std::make_pair(5, 5));

    // The cases form one sequence on the same editor, each starting from what the last one left:
    // copy and cut need the selection made by Ctrl+A, and paste needs the emptied text and the
    // filled clipboard.
    struct Case
    {
        const char* name;
        guint key;
        const char* text;   // the editor's text after the key
        std::pair<int, int> selection;
    } cases[] = {
        {"Ctrl+A selects the limit's text", GDK_a, "10.00", {0, 5}},
        {"Ctrl+C copies it", GDK_c, "10.00", {0, 5}},
        {"Ctrl+X cuts it", GDK_x, "", {0, 0}},
        {"Ctrl+V pastes it", GDK_v, "10.00", {5, 5}},
    };
    for (const Case& c : cases)
    {
        fInput.Press(c.key, GDK_CONTROL_MASK, 0);
        DrainEvents();
        // Keys that reached the graph would show here: a cut would leave 0 graphs, a paste 2. The
        // check is fatal because the lines after it dereference Graph().
        ASSERT_EQ(GraphCount(), 1u) << c.name;
        ASSERT_TRUE(Graph()->xAxis.IsEditOpen()) << c.name;
        EXPECT_EQ(Editor()->get_text(), c.text) << c.name;
        EXPECT_EQ(EditorSelection(), c.selection) << c.name;
        EXPECT_TRUE(Graph()->IsSelected()) << c.name;
    }
    // Pasting leaves the clipboard as it was, and its content is the limit's text.
    EXPECT_EQ(Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->wait_for_text(), "10.00");

    // The pasted text typed on and taken by Return.
    fInput.Type("5");
    fInput.Press(GDK_Return, 0, 0);
    DrainEvents();
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_NE(Graph(), nullptr);
    EXPECT_FALSE(Graph()->xAxis.IsEditOpen());
    // The 5 lands at the caret behind the pasted 10.00, giving 10.005. The limit keeps the third
    // decimal, although the label showed two.
    EXPECT_DOUBLE_EQ(Graph()->GetXMax(), 10.005);
}
}   // namespace limit_editor_keys
