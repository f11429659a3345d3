// The page's mouse handling as a person meets it: clicks, drags and double
// clicks put to the page canvas select, bring forward and move objects,
// record one undo step per drag and open the options.
#include "tests/gui_shell/CanvasTestSupport.h"

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPageOptionsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/analysis/GUIHelper.h"
#include "core/graphs/GUIGraph2D.h"
#include "gui/dialogs/LXDialog.h"

// Mouse input is given in page inches, turned into canvas pixels and sent as GDK events, and the
// tests then read selection, display order, bounds and undo count from the objects and the
// document. The fixture's drag helper waits out the double-click time between press and motion,
// while its double-click helper sends both clicks before waiting. A plain click is a drag through
// a single point. After a gesture the page must hold no press and track no object, or the next
// event would be taken as part of the old one.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
class PageMouse : public CanvasTest
{
protected:
    // Setting up the page may leave undo steps, and the tests compare absolute counts.
    PageMouse() { fBrain.Get()->ClearUndoHistory(); }

    GUIObject* Rectangle(const GRealRect& bounds)
    {
        auto* object = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageRectangle, Page()));
        EXPECT_NE(object, nullptr);
        Page()->AppendChild(object);
        object->SetXBounds(bounds);
        // Clicks are matched against the object's areas, so these have to fit the new bounds
        // before any event is sent.
        object->ResizeElementAreas(Page()->GetDrawingContext());
        return object;
    }
    // The order runs from back to front: an object brought forward ends up last.
    std::vector<uint32_t> DisplayOrder() const
    {
        std::vector<uint32_t> ids;
        for (GUIObject* object : Page()->GetDisplayList())
            ids.push_back(object->GetID());
        return ids;
    }
    GXDevicePoint At(const GRealPoint& pagePoint) const { return PagePointToCanvasPixel(Page(), pagePoint); }
    // A press held past the double-click window, motion through the points
    // and the release at the last one.
    void DragThrough(const std::vector<GRealPoint>& points, guint state = 0)
    {
        // The list needs at least one point, since the first gives the press and the last the
        // release.
        const GXDevicePoint from = At(points.front());
        Press(from.x, from.y, 1, state);
        // The page has to receive the press before the motion, or there would be nothing to drag.
        UntilClickDelivered();
        for (size_t i = 1; i < points.size(); ++i)
        {
            const GXDevicePoint to = At(points[i]);
            Move(to.x, to.y, state | GDK_BUTTON1_MASK);
        }
        const GXDevicePoint last = At(points.back());
        Release(last.x, last.y, 1, state | GDK_BUTTON1_MASK);
        DrainEvents();
    }
    // With one point the motion loop doesn't run, so press and release fall on the same pixel.
    void ClickAt(const GRealPoint& point, guint state = 0) { DragThrough({point}, state); }
    void DoubleClickAt(const GRealPoint& point)
    {
        const GXDevicePoint at = At(point);
        // There is no wait between the clicks, as one would split them into two single clicks.
        for (int i = 0; i < 2; ++i)
        {
            Press(at.x, at.y);
            Release(at.x, at.y);
        }
        UntilClickDelivered();
    }
};

void ExpectBoundsNear(const GRealRect& expected, const GRealRect& actual, const char* what)
{
    // A canvas pixel is about a hundredth of an inch.
    EXPECT_NEAR(expected.left, actual.left, 0.02) << what;
    EXPECT_NEAR(expected.top, actual.top, 0.02) << what;
    EXPECT_NEAR(expected.right, actual.right, 0.02) << what;
    EXPECT_NEAR(expected.bottom, actual.bottom, 0.02) << what;
}
}   // namespace

TEST_F(PageMouse, AClickSelectsOneObjectAndBringsItToTheFront)
{
    GUIObject* graph = Rectangle(GRealRect(1, 1, 5, 4));
    GUIObject* table = Rectangle(GRealRect(3, 2, 7, 5));
    // Selected beforehand, so the plain click has a selection to replace. The rectangles overlap
    // only from x 3 to 5, so the point (2, 2) hits the first one alone, which starts at the back.
    table->SetSelected(true);
    ClickAt(GRealPoint(2.0, 2.0));
    EXPECT_TRUE(graph->IsSelected());
    EXPECT_FALSE(table->IsSelected());
    EXPECT_EQ(DisplayOrder(), (std::vector<uint32_t>{table->GetID(), graph->GetID()}));
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u) << "a click without a drag records nothing";
    EXPECT_EQ(graph->GetXBounds(), GRealRect(1, 1, 5, 4));
}

TEST_F(PageMouse, ShiftClickAddsAndNeverRemovesAndAClickOnThePageDeselects)
{
    GUIObject* a = Rectangle(GRealRect(1, 1, 2, 2));
    GUIObject* b = Rectangle(GRealRect(3, 1, 4, 2));
    ClickAt(GRealPoint(1.5, 1.5));
    ClickAt(GRealPoint(3.5, 1.5), GDK_SHIFT_MASK);
    // Taken once both are selected, so the next shift-click lands on an object that is already
    // selected.
    const std::vector<uint32_t> order = DisplayOrder();
    ClickAt(GRealPoint(1.5, 1.5), GDK_SHIFT_MASK);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(DisplayOrder(), order) << "shift-click on a selected object leaves the order";
    // This point is outside both rectangles.
    ClickAt(GRealPoint(5.0, 3.5));
    EXPECT_TRUE(Page()->GetSelectedIDs().empty());
}

TEST_F(PageMouse, ADragMovesTheUnlockedSelectionAsOneUndoStep)
{
    GUIObject* a = Rectangle(GRealRect(1, 1, 2, 2));
    GUIObject* b = Rectangle(GRealRect(3, 1, 4, 2));
    GUIObject* locked = Rectangle(GRealRect(5, 1, 6, 2));
    // The locked object is selected with the others, so only its lock can keep it in place.
    locked->SetLocked(true);
    for (GUIObject* object : {a, b, locked})
        object->SetSelected(true);
    // Shift keeps the selection on the press; the drag runs in three steps.
    DragThrough({GRealPoint(1.5, 1.5), GRealPoint(1.7, 1.6), GRealPoint(2.0, 1.8), GRealPoint(2.5, 2.0)},
                GDK_SHIFT_MASK);
    // The net movement counts, not the number of steps: from (1.5, 1.5) to (2.5, 2.0) is 1.0
    // across and 0.5 down, so left 1 becomes 2 and top 1 becomes 1.5.
    ExpectBoundsNear(GRealRect(2, 1.5, 3, 2.5), a->GetXBounds(), "a");
    ExpectBoundsNear(GRealRect(4, 1.5, 5, 2.5), b->GetXBounds(), "b");
    // Exact, unlike the moved objects, whose bounds carry pixel rounding.
    EXPECT_EQ(locked->GetXBounds(), GRealRect(5, 1, 6, 2));
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    EXPECT_NE(fBrain.Get()->GetUndoMenuText().find(GetStringByKey(L"IDSX_MOVEORRESIZE")), cppstring::npos);
    EXPECT_EQ(Page()->GetMouseTrackingObject(), nullptr) << "the release ends the press";
    EXPECT_FALSE(Page()->IsMousePressed());
}

TEST_F(PageMouse, ADoubleClickOnThePageOpensItsOptionsAndStartsNoPress)
{
    GUIObject* object = Rectangle(GRealRect(1, 1, 2, 2));
    {
        // The block ends the scripted answers before the second double click, which is to be
        // answered through the real view instead.
        ScriptedDialogs dialogs({kCancel});
        DoubleClickAt(GRealPoint(5.0, 3.5));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GPageOptionsDlg");
        EXPECT_FALSE(Page()->IsPageInfoPending());
        EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u) << "cancelled";
    }
    // Confirmed in the view, the options apply with their undo step.
    SetNextDialogViewScript([](LXDialog& view) {
        // A failed ASSERT here leaves only the lambda, not the test.
        auto* title = dynamic_cast<Gtk::Entry*>(view.GetControl(GPageOptionsDlg::kTitleID));
        ASSERT_NE(title, nullptr);
        title->set_text("Motion");
        dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl))->clicked();
    });
    DoubleClickAt(GRealPoint(5.0, 3.5));
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(Page()->GetTitle(), L"Motion");
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    EXPECT_FALSE(Page()->IsMousePressed()) << "a double click starts no press";
    EXPECT_EQ(object->GetXBounds(), GRealRect(1, 1, 2, 2));
}

TEST_F(PageMouse, TheCursorAndTheTooltipFollowTheAreaUnderThePointer)
{
    GUIObject* object = Rectangle(GRealRect(1, 1, 3, 2));
    object->Area(kAreaMove).toolTip = L"drag me";
    const GXDevicePoint middle = At(GRealPoint(2.0, 1.5));
    // No button is down, so this is plain hovering.
    Move(middle.x, middle.y);
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorMove);
    EXPECT_EQ(Page()->GetPendingToolTipText(), L"drag me");
    EXPECT_TRUE(Page()->GetToolTipTimer().IsRunning());
    // The position is relative to the object's corner at (1, 1), so (2.0, 1.5) is noted as (1.0,
    // 0.5).
    EXPECT_NEAR(object->GetLastMousePosition().x, 1.0, 0.02);
    EXPECT_NEAR(object->GetLastMousePosition().y, 0.5, 0.02);
    // A second event at the same point keeps the timer stopped.
    Move(middle.x, middle.y);
    EXPECT_FALSE(Page()->GetToolTipTimer().IsRunning());
    // Area rectangles are in the object's own coordinates and must be converted to page
    // coordinates before they become pixels.
    const GXDevicePoint corner = At(object->PointToPage(object->Area(kAreaResizeTopLeft).rect.GetCenter()));
    Move(corner.x, corner.y);
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorTopLeft);
}

TEST_F(PageMouse, ARightClickSelectsTheObjectBeforeItsMenu)
{
    GUIObject* a = Rectangle(GRealRect(1, 1, 2, 2));
    GUIObject* b = Rectangle(GRealRect(3, 1, 4, 2));
    // Another object is selected first, so the right click has to replace the selection, not just
    // add to it.
    b->SetSelected(true);
    const GXDevicePoint at = At(GRealPoint(1.5, 1.5));
    // Held past the double-click window, the press reaches the page.
    Press(at.x, at.y, 3);
    UntilClickDelivered();
    // The object's menu grabs the pointer: close it as Escape would.
    if (GtkWidget* grab = gtk_grab_get_current(); grab != nullptr && GTK_IS_MENU_SHELL(grab))
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(grab));
    Release(at.x, at.y, 3, GDK_BUTTON3_MASK);
    DrainEvents();
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(Page()->GetMouseTrackingObject(), nullptr) << "the right button starts no press";
    EXPECT_FALSE(Page()->IsMousePressed());
    EXPECT_EQ(a->GetXBounds(), GRealRect(1, 1, 2, 2));
}

TEST_F(PageMouse, TheCloseBoxClosesTheObjectWithItsUndoStep)
{
    GUIObject* graph = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
    ASSERT_NE(graph, nullptr);
    Page()->AppendChild(graph);
    graph->SetXBounds(GRealRect(1, 1, 7, 5));
    auto* legend = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageHelperLegend, Page()));
    ASSERT_NE(legend, nullptr);
    // The legend belongs to the graph, not directly to the page, so closing it has to leave its
    // owner in place.
    graph->AddSubordinateObject(legend);
    legend->ResizeElementAreas(Page()->GetDrawingContext());
    // The redraw lets the layout settle before the close box's position is read.
    graph->XInvalidate();
    UntilRedrawn();
    const GRealRect close = legend->Area(kAreaHelperClose).rect;
    // An empty area would send the click to some other spot, and the test would fail further on
    // for a misleading reason.
    ASSERT_GT(close.GetWidth(), 0.0);
    // The legend pointer must not be used once the box has closed, so later checks look the object
    // up by its ID.
    const uint32_t id = legend->GetID();
    ClickAt(legend->PointToPage(close.GetCenter()));
    EXPECT_EQ(FindObjectByID(id), nullptr);
    EXPECT_NE(FindObjectByID(graph->GetID()), nullptr) << "only the box closes";
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 1u);
    EXPECT_NE(fBrain.Get()->GetUndoMenuText().find(GetStringByKey(L"IDSX_HELPEROBJECTCLOSED")), cppstring::npos);
    EXPECT_EQ(Page()->GetMouseTrackingObject(), nullptr);
    EXPECT_FALSE(Page()->IsMousePressed());
    // Undo brings the box back.
    fBrain.Get()->DoAppUndo();
    DrainEvents();
    // The restored object must answer to its former ID.
    EXPECT_NE(FindObjectByID(id), nullptr);
}
