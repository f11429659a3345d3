// A shortcut typed at once after a click on the page, and a menu opened at
// once after it: the pointer and the keys go through the X server, so that
// the key or the menu comes while the click still waits out its
// double-click window.  What the command does, and what the menu offers,
// must follow from the click.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIRect.h"
#include "core/pages/GPage.h"
#include "gui/shell/LXClipboard.h"
#include "gui/shell/LXPage.h"
#include "tests/gui_menus/MenuTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "tests/support/XServerInput.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// Two filled rectangles of different sizes, A and B, saved and opened by
// File > Open.
class ShortcutAfterClickTest : public MenuManagerTest
{
protected:
    // As saved; the opened page may scale them to its window.
    const GRealRect kSavedA{0.5, 0.5, 2.5, 1.5};
    const GRealRect kSavedB{3.5, 0.5, 6.5, 2.5};

    ShortcutAfterClickTest() { GetClipboard()->SetPageObjects(cppstring()); }
    ~ShortcutAfterClickTest() override
    {
        SetChosenPathHook(nullptr);
        EXPECT_TRUE(RunToolkitUntil([this] { return !ClickPending(); })) << "a click was left pending";
        GetClipboard()->SetPageObjects(cppstring());
    }

    void OpenTwoRectangles()
    {
        GPage* page = Document()->GetCurrentPage();
        page->DeleteAllChildren();
        for (const GRealRect& bounds : {kSavedA, kSavedB})
        {
            auto* rect = dynamic_cast<GUIRect*>(CreateUIObjectByType(kStdTypePageRectangle, page));
            ASSERT_NE(rect, nullptr);
            page->AppendChild(rect);
            rect->SetXBounds(bounds);
            rect->contentTransparent = false;
        }
        std::wostringstream saved;
        Document()->WriteToXMBLStream(&saved);
        const std::string path = fFiles.WriteFile("two.cmbl", ConvertWideToUTF8(saved.str()));
        page->DeleteAllChildren();
        Document()->SetModified(false);
        SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
        {
            ScriptedDialogs dialogs;
            fMenus.ActivateHandler("FOpN");
        }
        SetChosenPathHook(nullptr);
        Brain()->GetActivePage()->Show();
        ASSERT_TRUE(WaitUntilDrawn(*Brain()->GetActivePage()->GetCanvas())) << "the page was not shown";
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn";
        ASSERT_EQ(Rectangles().size(), 2u);
        fA = Rectangles()[0];
        fB = Rectangles()[1];
        fBoundsA = fA->GetXBounds();
        fBoundsB = fB->GetXBounds();
        ASSERT_NEAR(fBoundsA.GetWidth() / fBoundsB.GetWidth(), 2.0 / 3.0, 1e-6);
    }
    std::vector<GUIObject*> Rectangles() const
    {
        std::vector<GUIObject*> found;
        for (GUIObject* object : Brain()->GetActivePage()->GetDisplayList())
            if (object->GetStdType() == kStdTypePageRectangle)
                found.push_back(object);
        return found;
    }
    // The screen pixel of a page point.
    void ToScreen(const GRealPoint& point, int* x, int* y) const
    {
        GPage* page = Brain()->GetActivePage();
        LXPage* canvas = page->GetCanvas();
        const Gtk::Allocation allocation = canvas->get_allocation();
        GXDrawingContext context;
        context.SetTransformation(page->GetXBounds(), GRealRect(0, 0, allocation.get_width(), allocation.get_height()));
        const GXDevicePoint device = context.LogicalToDevice(point);
        int cx = 0, cy = 0;
        canvas->get_window()->get_origin(cx, cy);
        *x = cx + int(std::lround(device.x));
        *y = cy + int(std::lround(device.y));
    }
    // A click at the page point, still on its way.
    void ClickAt(const GRealPoint& point)
    {
        int x = 0, y = 0;
        ToScreen(point, &x, &y);
        fInput.Click(x, y, 0);
    }
    // A press waits out its double-click window on the page.
    bool ClickPending() const { return IsClickPending(Brain()->GetActivePage()); }
    // The toolkit runs until the click's window has ended and the click,
    // with the keys held back meanwhile, is delivered with what they posted.
    void UntilClickDelivered()
    {
        ASSERT_TRUE(RunToolkitUntil([this] { return !ClickPending(); })) << "the click was never delivered";
        DeliverAllPendingMessages();
        DrainEvents();
    }
    void ClickAndSettle(const GRealPoint& point)
    {
        ClickAt(point);
        ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    }
    // The refresh the Edit menu's item runs as the menu opens.
    void LookAtEditMenu() { fMenus.OnMenuActivate("EDIT"); }
    bool Sensitive(const char* name) const { return fMenus.GetAction(name)->is_sensitive(); }

    // The opened rectangles (a click may change their order on the page).
    GUIObject* fA = nullptr;
    GUIObject* fB = nullptr;
    GRealRect fBoundsA;   // as opened
    GRealRect fBoundsB;
    TempFolder fFiles;
    XServerInput fInput;
};
}   // namespace

TEST_F(ShortcutAfterClickTest, CopyAndPasteTypedAtOnceAfterAClickActOnTheObjectClicked)
{
    ASSERT_TRUE(fInput.Ready());
    struct Case
    {
        const char* name;
        // The Edit menu was last opened with A selected and A on the
        // clipboard: Copy and Paste were left enabled for A.  Else with
        // nothing selected and an empty clipboard: both left disabled.
        bool menuSeenWithA;
    };
    for (const Case& c : {Case{"Copy and Paste left disabled", false}, Case{"Copy and Paste left enabled for A", true}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenTwoRectangles());
        GetClipboard()->SetPageObjects(cppstring());
        if (c.menuSeenWithA)
        {
            ClickAndSettle(fBoundsA.GetCenter());
            ASSERT_TRUE(fA->IsSelected());
            LookAtEditMenu();
            fMenus.ActivateHandler("ECpy");
            LookAtEditMenu();
            ASSERT_TRUE(Sensitive("ECpy") && Sensitive("EPst"));
        }
        else
        {
            ClickAndSettle(GRealPoint(5.0, 5.0));
            ASSERT_TRUE(Brain()->GetActivePage()->GetSelectedIDs().empty());
            LookAtEditMenu();
            ASSERT_FALSE(Sensitive("ECpy") || Sensitive("EPst"));
        }

        // B clicked, Control+C and Control+V typed with no pause.
        ClickAt(fBoundsB.GetCenter());
        fInput.Press(GDK_c, GDK_CONTROL_MASK, 0);
        fInput.Press(GDK_v, GDK_CONTROL_MASK, 0);
        ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());

        std::vector<GUIObject*> pasted;
        for (GUIObject* rect : Rectangles())
            if (rect != fA && rect != fB)
                pasted.push_back(rect);
        EXPECT_EQ(pasted.size(), 1u) << "one rectangle pasted";
        if (pasted.size() != 1u)
            continue;
        EXPECT_TRUE(pasted[0]->IsSelected());
        EXPECT_NEAR(pasted[0]->GetXBounds().GetWidth(), fBoundsB.GetWidth(), 1e-4) << "the copy is of B, the object clicked";
        EXPECT_NEAR(pasted[0]->GetXBounds().GetHeight(), fBoundsB.GetHeight(), 1e-4);
    }
}

TEST_F(ShortcutAfterClickTest, CutTypedAtOnceAfterAClickOnThePaperCutsNothing)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenTwoRectangles());
    // Cut was left enabled by the Edit menu opened with A selected.
    ClickAndSettle(fBoundsA.GetCenter());
    LookAtEditMenu();
    ASSERT_TRUE(Sensitive("ECut"));

    // A click on the empty paper deselects A; Control+X at once.
    ClickAt(GRealPoint(5.0, 5.0));
    fInput.Press(GDK_x, GDK_CONTROL_MASK, 0);
    ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    EXPECT_EQ(Rectangles().size(), 2u) << "A is still there";
    EXPECT_FALSE(GetClipboard()->HasPageObjects());
    EXPECT_TRUE(Brain()->GetActivePage()->GetSelectedIDs().empty());
}

TEST_F(ShortcutAfterClickTest, TheEditMenuOpenedAtOnceAfterAClickOffersWhatTheClickSelected)
{
    ASSERT_TRUE(fInput.Ready());
    ASSERT_NO_FATAL_FAILURE(OpenTwoRectangles());
    ClickAndSettle(GRealPoint(5.0, 5.0));
    LookAtEditMenu();
    ASSERT_FALSE(Sensitive("ECpy"));

    // B clicked, then the Edit item of the menu bar with no pause.
    auto* item = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(fMenus.GetMenuPath("EDIT")));
    ASSERT_NE(item, nullptr);
    int ox = 0, oy = 0;
    item->get_window()->get_origin(ox, oy);
    const Gtk::Allocation at = item->get_allocation();
    ClickAt(fBoundsB.GetCenter());
    fInput.Click(ox + at.get_x() + at.get_width() / 2, oy + at.get_y() + at.get_height() / 2, 0);
    ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    Gtk::Menu* menu = item->get_submenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->get_visible()) << "the Edit menu is open";
    EXPECT_TRUE(fB->IsSelected());
    EXPECT_TRUE(Sensitive("ECpy")) << "Copy is offered for B";
    EXPECT_TRUE(Sensitive("ECut"));
    if (auto* bar = dynamic_cast<Gtk::MenuShell*>(item->get_parent()))
        bar->deactivate();
    EXPECT_TRUE(RunToolkitUntil([menu] { return !menu->get_visible(); })) << "the Edit menu stayed open";
}
