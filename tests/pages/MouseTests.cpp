// The page's mouse handling and selection: clicks, drags with their one
// undo step, locked objects, double clicks, the menus and stepping through
// the objects.
#include "tests/pages/PagesTestSupport.h"

#include "core/dialogs/GDialogs.h"

namespace
{
class MouseTest : public PageTest
{
protected:
    MouseTest()
    {
        Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 6.0));
        Brain()->ClearUndoHistory();
    }
    ~MouseTest() override { SetPageOptionsDialogEditor(nullptr); }

    // A press and a release at the page point without moving.
    void Click(const GRealPoint& point, int32_t button = 1, bool shift = false)
    {
        GXMouseEvent press = MouseRecord(point, button, true);
        press.shift = shift;
        Deliver(press);
        GXMouseEvent release = MouseRecord(point, button, false);
        Deliver(release);
    }
    // As the page window delivers: to the object under the point, else the page.
    void Deliver(GXMouseEvent event)
    {
        GUIObject* target = Page()->GetMouseTrackingObject();
        if (target == nullptr)
            target = Page()->FindObjectAtPoint(event.point);
        if (target != nullptr)
        {
            event.point = target->PointRelativeToBounds(event.point);
            target->XMouseEvent(event);
        }
        else
        {
            event.responder = Page();
            Page()->XMouseEvent(event);
        }
    }
};
}   // namespace

TEST_F(MouseTest, AClickSelectsOneObjectAndBringsItToTheFront)
{
    ProbeObject* graph = Add(GRealRect(1, 1, 5, 4));
    ProbeObject* table = Add(GRealRect(3, 2, 7, 5));
    table->SetSelected(true);
    Click(GRealPoint(2.0, 2.0));
    EXPECT_TRUE(graph->IsSelected());
    EXPECT_FALSE(table->IsSelected());
    EXPECT_EQ(Order(), (std::vector<uint32_t>{table->GetID(), graph->GetID()}));
    EXPECT_EQ(Brain()->GetUndoCount(), 0u) << "a click without a drag records nothing";
    EXPECT_EQ(graph->GetXBounds(), GRealRect(1, 1, 5, 4));
}

TEST_F(MouseTest, ShiftClickAddsAndNeverRemovesAndAClickOnThePageDeselects)
{
    ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* b = Add(GRealRect(3, 1, 4, 2));
    Click(GRealPoint(1.5, 1.5));
    Click(GRealPoint(3.5, 1.5), 1, true);
    const std::vector<uint32_t> order = Order();
    Click(GRealPoint(1.5, 1.5), 1, true);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(Order(), order) << "shift-click on a selected object leaves the order";
    Click(GRealPoint(7.0, 5.0));
    EXPECT_TRUE(Page()->GetSelectedIDs().empty());
}

TEST_F(MouseTest, ADragMovesTheUnlockedSelectionAsOneUndoStep)
{
    ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* b = Add(GRealRect(3, 1, 4, 2));
    ProbeObject* locked = Add(GRealRect(5, 1, 6, 2));
    locked->SetLocked(true);
    for (ProbeObject* object : {a, b, locked})
        object->SetSelected(true);
    LayOut();
    // Shift keeps the selection on the press; the drag runs in three steps.
    DragOnPage(Page(), {GRealPoint(1.5, 1.5), GRealPoint(1.7, 1.6), GRealPoint(2.0, 1.8), GRealPoint(2.5, 2.0)},
               false, true);
    EXPECT_EQ(a->GetXBounds(), GRealRect(2, 1.5, 3, 2.5));
    EXPECT_EQ(b->GetXBounds(), GRealRect(4, 1.5, 5, 2.5));
    EXPECT_EQ(locked->GetXBounds(), GRealRect(5, 1, 6, 2));
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_NE(Brain()->GetUndoMenuText().find(S(L"IDSX_MOVEORRESIZE")), cppstring::npos);
    EXPECT_EQ(Page()->GetMouseTrackingObject(), nullptr) << "the release ends the press";
}

TEST_F(MouseTest, ALockedSubordinateStillMovesWithTheMouseButIsNotResized)
{
    ProbeObject* owner = Add(GRealRect(1, 1, 5, 4));
    ProbeObject* subordinate = AddSubordinate(owner, GRealPoint(0.5, 0.5), GRealPoint(1.0, 1.0));
    subordinate->SetLocked(true);
    subordinate->SetSelected(true);
    Page()->XMoveOrResizeInMouseEvent(kPressMove, GRealPoint(2, 2), GRealPoint(1.5, 1.5), {subordinate}, false, false);
    EXPECT_EQ(subordinate->GetXBounds(), GRealRect(2, 2, 3, 3));
    Page()->XMoveOrResizeInMouseEvent(kPressResizeBottomRight, GRealPoint(3, 3), GRealPoint(2, 2), {subordinate}, false,
                                      false);
    EXPECT_EQ(subordinate->GetXBounds(), GRealRect(2, 2, 3, 3));
}

TEST_F(MouseTest, ADoubleClickGoesToTheObjectOrOpensThePageOptions)
{
    // A kind without options: the object's double click opens nothing.
    ProbeObject* object = Add(GRealRect(1, 1, 2, 2), kStdTypePageArrowhead);
    ScriptedDialogs dialogs({kCancel});
    GXMouseEvent twice = MouseRecord(GRealPoint(1.5, 1.5), 1, true, 2);
    Deliver(twice);
    EXPECT_EQ(Page()->GetMouseTrackingObject(), nullptr) << "a double click starts no press";
    EXPECT_TRUE(dialogs.Shown().empty());
    Deliver(MouseRecord(GRealPoint(6.0, 5.0), 1, true, 2));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GPageOptionsDlg");
    EXPECT_FALSE(Page()->IsPageInfoPending());
    (void)object;
}

TEST_F(MouseTest, ConfirmedPageOptionsApplyWithTheirUndoStep)
{
    ScriptedDialogs dialogs({kOK});
    SetPageOptionsDialogEditor([](SPageOptions* options) {
        options->title = L"Motion";
        options->graphPaper = true;
    });
    Deliver(MouseRecord(GRealPoint(6.0, 5.0), 1, true, 2));
    EXPECT_EQ(Page()->GetTitle(), L"Motion");
    EXPECT_TRUE(Page()->GetPageOptions().graphPaper);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
}

TEST_F(MouseTest, ARightClickSelectsTheObjectBeforeItsMenu)
{
    ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* b = Add(GRealRect(3, 1, 4, 2));
    b->SetSelected(true);
    Deliver(MouseRecord(GRealPoint(1.5, 1.5), 3, true));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(Page()->GetMouseTrackingObject(), nullptr) << "the right button starts no press";
}

TEST_F(MouseTest, TheCloseBoxClosesTheObjectWithItsUndoStep)
{
    ProbeObject* box = Add(GRealRect(1, 1, 2, 2));
    GXElementArea& close = box->Area(L"GXE_TestClose");
    close.rect = GRealRect(0.8, 0.0, 1.0, 0.2);
    close.priority = 1;
    close.handleCode = kPressCloseBox;
    const uint32_t id = box->GetID();
    Deliver(MouseRecord(GRealPoint(1.9, 1.1), 1, true));
    EXPECT_EQ(FindObjectByID(id), nullptr);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_EQ(Page()->GetMouseTrackingObject(), nullptr);
}

TEST_F(MouseTest, TheCursorAndTheTooltipFollowTheAreaUnderThePointer)
{
    ProbeObject* object = Add(GRealRect(1, 1, 3, 2));
    object->ResizeElementAreas(Page()->GetDrawingContext());
    object->Area(L"GXE_Move").toolTip = L"drag me";
    Deliver(MouseRecord(GRealPoint(2.0, 1.5), 0, false));
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorMove);
    EXPECT_EQ(Page()->GetPendingToolTipText(), L"drag me");
    EXPECT_TRUE(Page()->GetToolTipTimer().IsRunning());
    EXPECT_EQ(object->GetLastMousePosition(), GRealPoint(1.0, 0.5));
    // A second event at the same point keeps the timer stopped.
    Deliver(MouseRecord(GRealPoint(2.0, 1.5), 0, false));
    EXPECT_FALSE(Page()->GetToolTipTimer().IsRunning());
    Deliver(MouseRecord(GRealPoint(1.01, 1.01), 0, false));
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorTopLeft);
}

TEST_F(MouseTest, SelectNextVisitsEveryObjectAndSelectPreviousAlternates)
{
    ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* b = Add(GRealRect(3, 1, 4, 2));
    ProbeObject* c = Add(GRealRect(5, 1, 6, 2));
    std::vector<uint32_t> visited;
    for (int i = 0; i < 3; ++i)
    {
        Page()->Message(kMsgSelectNext, nullptr);
        visited.push_back(Page()->GetSelectedIDs().front());
    }
    EXPECT_EQ(visited, (std::vector<uint32_t>{b->GetID(), a->GetID(), c->GetID()}));
    Page()->SelectAll(false);
    Page()->Message(kMsgSelectPrevious, nullptr);
    const uint32_t last = Page()->GetSelectedIDs().front();
    EXPECT_EQ(last, c->GetID());
    Page()->Message(kMsgSelectPrevious, nullptr);
    const uint32_t second = Page()->GetSelectedIDs().front();
    Page()->Message(kMsgSelectPrevious, nullptr);
    EXPECT_EQ(Page()->GetSelectedIDs().front(), last);
    EXPECT_NE(second, last);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
}

TEST_F(MouseTest, SelectInRectTakesOnlyWhatLiesInside)
{
    ProbeObject* inside = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* across = Add(GRealRect(2.5, 1, 4.5, 2));
    Page()->SelectInRect(GRealRect(0, 0, 3, 3));
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_FALSE(across->IsSelected());
}
