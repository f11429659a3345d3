// The page in its window: redrawing what was invalidated, the tooltip after
// the pointer rests, the right-button menus by name, drags and keys.
#include "tests/gui_pages/GuiPagesTestSupport.h"

#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// Whether the rectangle holds the device point.
bool Holds(const GdkRectangle& area, const GXDevicePoint& point)
{
    // Half-open on both axes: the left and top edges count, the right and bottom ones do not. An
    // area with x 10 and width 5 holds 10 up to but not including 15, so a point on the border of
    // two adjoining areas belongs to one of them.
    return point.x >= area.x && point.x < area.x + area.width && point.y >= area.y && point.y < area.y + area.height;
}
}   // namespace

TEST_F(PageWindowTest, ThePageShowsInItsOwnWindowWhileItIsCurrent)
{
    // Asserted, not just expected, because the lines below dereference the canvas.
    ASSERT_NE(Canvas(), nullptr);
    EXPECT_EQ(Canvas()->GetPage(), Page());
    EXPECT_TRUE(Canvas()->get_visible());
    // The redraw timer follows the page's visibility: it runs while the page is shown and stops
    // with Hide.
    EXPECT_TRUE(Page()->GetRedrawTimer().IsRunning());
    Page()->Hide();
    EXPECT_FALSE(Canvas()->get_visible());
    EXPECT_FALSE(Page()->GetRedrawTimer().IsRunning());
    Page()->Show();
}

TEST_F(PageWindowTest, OnlyTheInvalidatedObjectDrawsAgainAndOnlyItsAreaIsExposed)
{
    // The boxes leave a gap from 2.0 to 4.0, so the area of one does not reach into the other.
    CountingObject* left = Add(GRealRect(0.5, 0.5, 2.0, 2.0));
    CountingObject* right = Add(GRealRect(4.0, 0.5, 5.5, 2.0));
    Page()->XInvalidateAllObjects();
    RunFor(300);
    // Both counts must be exactly 1 here, since the 1 and 2 expected further down are measured
    // from this first draw.
    ASSERT_EQ(left->drawCount, 1);
    ASSERT_EQ(right->drawCount, 1);

    // Drops the areas of the first draw, which covered the left object too and would fail the loop
    // at the end.
    Canvas()->ResetExposedAreas();
    right->XInvalidate();
    // Collected, not yet sent: the next tick of the page's timer sends it.
    EXPECT_EQ(GetPendingInvalidationCount(), 1u);
    RunFor(300);
    EXPECT_EQ(GetPendingInvalidationCount(), 0u);
    EXPECT_EQ(left->drawCount, 1);
    EXPECT_EQ(right->drawCount, 2);
    // With an empty list the loop would check nothing and the test would pass.
    ASSERT_FALSE(Canvas()->GetExposedAreas().empty());
    for (const GdkRectangle& area : Canvas()->GetExposedAreas())
    {
        // The points are the centres of the two boxes: (4.0 + 5.5) / 2 = 4.75 and (0.5 + 2.0) / 2
        // = 1.25. Each exposed area has to contain the right centre, so an exposure split into
        // strips would fail as well.
        EXPECT_TRUE(Holds(area, ToDevice(GRealPoint(4.75, 1.25))));
        EXPECT_FALSE(Holds(area, ToDevice(GRealPoint(1.25, 1.25)))) << "the left object's area is not exposed";
    }
}

TEST_F(PageWindowTest, ManyInvalidationsGoToTheWindowTogether)
{
    CountingObject* object = Add(GRealRect(0.5, 0.5, 2.0, 2.0));
    // Lets the requests from adding the object go out first, so that the 20 counted below come
    // from the loop alone.
    RunFor(200);
    for (int i = 0; i < 20; ++i)
        object->XInvalidate();
    // The count is of requests, not of distinct objects: one object invalidated 20 times gives 20.
    EXPECT_EQ(GetPendingInvalidationCount(), 20u);
    RunFor(300);
    EXPECT_EQ(GetPendingInvalidationCount(), 0u);
    // The counter is not reset after the object was added, so the bound includes any draw made
    // before the loop.
    EXPECT_LE(object->drawCount, 3) << "one repaint takes them all";
}

TEST_F(PageWindowTest, TheTooltipShowsAfterThePointerRestsHalfASecond)
{
    CountingObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    object->toolTip = L"Graph of position";
    RunFor(100);
    const GXDevicePoint at = ToDevice(GRealPoint(2.0, 1.5));
    SendMotion(at.x, at.y);
    RunFor(200);
    EXPECT_FALSE(Canvas()->get_has_tooltip()) << "not before half a second";
    // 200 + 500 = 700 ms of rest since the motion, past the half second.
    RunFor(500);
    EXPECT_TRUE(Canvas()->get_has_tooltip());
    EXPECT_EQ(Canvas()->get_tooltip_text(), "Graph of position");
    // Moving on hides it and starts over.
    SendMotion(at.x + 5, at.y);
    // No RunFor stands between the motion and this check, so hiding must not need another wait.
    EXPECT_FALSE(Canvas()->get_has_tooltip());
}

TEST_F(PageWindowTest, TheRightButtonMenuIsAskedForByName)
{
    LXMenuManager manager;
    manager.GetUIManager()->add_ui_from_string("<ui><popup name='PageRMBMenu'/><popup name='ProbeMenu'/></ui>");
    // No object has been added yet, so the click lands on the page itself.
    const GXDevicePoint bare = ToDevice(GRealPoint(7.0, 5.0));
    SendButton(GDK_BUTTON_PRESS, bare.x, bare.y, 3);
    SendButton(GDK_BUTTON_RELEASE, bare.x, bare.y, 3);
    // A click reaches the page when the double-click window has passed.
    RunFor(300);
    EXPECT_EQ(manager.GetLastRMBMenuName(), GetStringByKey(L"IDSX_RMB_PAGE"));
    GtkMenu* pageMenu = manager.RMBMenuByName(L"PageRMBMenu");
    ASSERT_NE(pageMenu, nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(pageMenu))) << "the page menu popped up";
    // An open GTK menu grabs the pointer, so it is closed before the next click is sent.
    gtk_menu_popdown(pageMenu);
    DrainEvents();

    CountingObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    object->menuName = L"ProbeMenu";
    const GXDevicePoint on = ToDevice(GRealPoint(2.0, 1.5));
    SendButton(GDK_BUTTON_PRESS, on.x, on.y, 3);
    SendButton(GDK_BUTTON_RELEASE, on.x, on.y, 3);
    RunFor(300);
    EXPECT_EQ(manager.GetLastRMBMenuName(), L"ProbeMenu");
    // The right click also selects the object under it.
    EXPECT_TRUE(object->IsSelected());
    if (GtkMenu* menu = manager.RMBMenuByName(L"ProbeMenu"))
        gtk_menu_popdown(menu);
    DrainEvents();
}

TEST_F(PageWindowTest, ADragInTheWindowMovesTheObjectWithOneUndoStep)
{
    CountingObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    RunFor(100);
    // Cleared so that the single step counted at the end can only come from the drag.
    fBrain.Get()->ClearUndoHistory();
    const GXDevicePoint from = ToDevice(GRealPoint(2.0, 1.5));
    const GXDevicePoint to = ToDevice(GRealPoint(3.0, 2.5));
    SendButton(GDK_BUTTON_PRESS, from.x, from.y, 1);
    // The motions carry the button mask, which marks the button as held down while the pointer
    // moves.
    SendMotion((from.x + to.x) / 2, (from.y + to.y) / 2, GDK_BUTTON1_MASK);
    SendMotion(to.x, to.y, GDK_BUTTON1_MASK);
    SendButton(GDK_BUTTON_RELEASE, to.x, to.y, 1, GDK_BUTTON1_MASK);
    // Held back inside the double-click window, then the press, the last
    // point and the release.
    RunFor(300);
    // The pointer goes from (2.0, 1.5) to (3.0, 2.5), one unit each way, so left and top go from
    // 1.0 to 2.0. The position may be off by 0.05 after the trip through device points, but a move
    // must leave the width at 3.0 - 1.0 = 2.0.
    EXPECT_NEAR(object->GetXBounds().left, 2.0, 0.05);
    EXPECT_NEAR(object->GetXBounds().top, 2.0, 0.05);
    EXPECT_NEAR(object->GetXBounds().GetWidth(), 2.0, 1e-9);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    EXPECT_EQ(Page()->GetMouseTrackingObject(), nullptr);
}

TEST_F(PageWindowTest, KeysReachTheSelectedObjectAsPageKeyCodes)
{
    CountingObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    SendKey(GDK_Left);
    EXPECT_EQ(object->Count(kMsgPageKey), 0u) << "nothing selected: no key message";
    object->SetSelected(true);
    SendKey(GDK_Left);
    SendKey(GDK_Tab);
    // The count runs over the whole test: none from the first Left, then one each for Left and
    // Tab.
    EXPECT_EQ(object->Count(kMsgPageKey), 2u);
    // Shift turns Tab into its own code, while keypad Enter shares the code of Return.
    EXPECT_EQ(LXPage::PageKeyCode(GDK_Tab, GDK_SHIFT_MASK), kPageKeyBackTab);
    EXPECT_EQ(LXPage::PageKeyCode(GDK_KP_Enter, 0), kPageKeyReturn);
    EXPECT_EQ(LXPage::PageKeyCode(GDK_a, 0), 'a') << "a typed character";
    EXPECT_EQ(LXPage::PageKeyCode(GDK_F1, 0), kPageKeyOther);
}

TEST_F(PageWindowTest, TheDeleteKeyDeletesTheObjectAClickSelectedAsEditDeleteDoes)
{
    LXMenuManager manager;
    // No pointer is kept to this object, since the test deletes it.
    Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    CountingObject* kept = Add(GRealRect(5.0, 1.0, 7.0, 2.0));
    RunFor(100);
    fBrain.Get()->ClearUndoHistory();
    // A click selects the object (and gives the canvas the keys); the key
    // goes to the main window as the X server sends it.
    const GXDevicePoint on = ToDevice(GRealPoint(2.0, 1.5));
    SendButton(GDK_BUTTON_PRESS, on.x, on.y, 1);
    SendButton(GDK_BUTTON_RELEASE, on.x, on.y, 1, GDK_BUTTON1_MASK);
    RunFor(300);
    // The key acts on the selection, so the click must have selected exactly one object before it
    // is sent.
    ASSERT_EQ(Page()->GetSelectedIDs().size(), 1u);
    LXMainWindow* window = GetMainWindow();
    ASSERT_NE(window, nullptr);
    SendKeyEvent(window->get_window()->gobj(), GDK_KEY_PRESS, GDK_Delete);
    SendKeyEvent(window->get_window()->gobj(), GDK_KEY_RELEASE, GDK_Delete);
    RunFor(50);
    // Pending messages are delivered before the display list is read, so a deletion that was
    // posted has taken effect.
    DeliverAllPendingMessages();
    const std::vector<GUIObject*> left = Page()->GetDisplayList();
    // Asserted because front() on an empty vector is undefined.
    ASSERT_EQ(left.size(), 1u) << "the selected object is deleted";
    EXPECT_EQ(left.front(), kept);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    EXPECT_NE(fBrain.Get()->GetUndoMenuText().find(GetStringByKey(L"IDSX_EDITDELETE")), cppstring::npos)
        << "undone as Edit › Delete is";

    // With nothing selected the key deletes nothing.
    Page()->SelectAll(false);
    SendKeyEvent(window->get_window()->gobj(), GDK_KEY_PRESS, GDK_Delete);
    RunFor(50);
    DeliverAllPendingMessages();
    EXPECT_EQ(Page()->GetDisplayList().size(), 1u);
}
