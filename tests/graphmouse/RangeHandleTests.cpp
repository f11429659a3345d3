// The range handles of analysis boxes: where they stand, which boxes get
// them, the cursors over them and dragging them.
#include "tests/graphmouse/GraphMouseTestSupport.h"

namespace
{
// Places analysis boxes over a trace and checks the handles that the graph offers at the ends of
// their ranges. A layout builds the list of handles, so a test creates or changes its boxes first,
// lays out, and then presses or hovers. Each handle names its box by ID and not by pointer, which
// is why a list that still holds a deleted box can be handled. Dragging a handle moves one end of
// the box's range and shows the range as the graph's selection.
class RangeHandles : public MouseGraphTest
{
protected:
    static void ExpectRectNear(const GRealRect& expected, const GRealRect& actual)
    {
        EXPECT_NEAR(expected.left, actual.left, 1e-9);
        EXPECT_NEAR(expected.top, actual.top, 1e-9);
        EXPECT_NEAR(expected.right, actual.right, 1e-9);
        EXPECT_NEAR(expected.bottom, actual.bottom, 1e-9);
    }
    // The kind is read from the page after a real hover, so the path from page to graph is tested
    // as well.
    int32_t CursorAt(const GRealPoint& point)
    {
        Hover(point);
        return Page()->GetLastCursorKind();
    }
    // The at() call throws on a missing handle, so a wrong index fails the test instead of reading
    // past the list.
    GRealPoint InsideHandle(size_t index) const { return graph->rangeHandles.at(index).rect.GetCenter(); }
};
}   // namespace

// --- Where the handles stand ---------------------------------------------------------------------

TEST_F(RangeHandles, AStartAndAnEndHandleBesideTheTracePoints)
{
    GUIHelperDataStatistics* box = NewBox(2.0, 6.5);
    Layout();
    ASSERT_EQ(graph->rangeHandles.size(), 2u);
    const GRealPoint start = At(2.0, 20.0);
    const GRealPoint end = At(6.5, 65.0);   // interpolated between the rows of 6 and 7
    const RangeHandle& first = graph->rangeHandles[0];
    EXPECT_TRUE(first.isStart);
    EXPECT_EQ(first.helperID, box->GetID());
    // The trace is y = 10x, so the start is at (2, 20). The start handle reaches 0.05 to the right
    // of its point and the end handle 0.05 to the left, so both lie inside the range, each 0.2
    // high.
    ExpectRectNear(GRealRect(start.x, start.y - 0.1, start.x + 0.05, start.y + 0.1), first.rect);
    const RangeHandle& second = graph->rangeHandles[1];
    EXPECT_FALSE(second.isStart);
    ExpectRectNear(GRealRect(end.x - 0.05, end.y - 0.1, end.x, end.y + 0.1), second.rect);
}

TEST_F(RangeHandles, OnlyBoxesWithAVisibleRangeOfALivingTraceGetHandles)
{
    struct Case
    {
        const char* label;
        double start, end;
        bool hidden, entireRange, traceGone, noPoints;
        size_t handles;
        bool firstIsStart;
    };
    // The visible X range is 0 to 10, limits included. A range of 2 to 14 keeps its start handle
    // alone, -3 to 6 its end handle alone, and 0 to 10 both. With no handles the last field is not
    // looked at.
    const Case cases[] = {
        {"both ends visible", 2.0, 6.0, false, false, false, false, 2, true},
        {"end beyond X max", 2.0, 14.0, false, false, false, false, 1, true},
        {"start below X min", -3.0, 6.0, false, false, false, false, 1, false},
        {"ends on the limits", 0.0, 10.0, false, false, false, false, 2, true},
        {"hidden box", 2.0, 6.0, true, false, false, false, 0, true},
        {"entire range", 2.0, 6.0, false, true, false, false, 0, true},
        {"trace column deleted", 2.0, 6.0, false, false, true, false, 0, true},
        {"trace without points", 2.0, 6.0, false, false, false, true, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case has its own copy of the trace, so deleting or emptying it leaves the fixture's
        // position column alone.
        GColumn* trace =
            NewColumn(run, L"Copy", c.noPoints ? std::vector<double>() : position->GetValidValues(), L"m");
        graph->AddTrace(trace->GetID(), time->GetID());
        GUIHelperDataStatistics* box = NewBox(c.start, c.end);
        // Ties the box to the copied trace; the cases without a column or without points depend on
        // that.
        box->SetTraceAndRange(c.start, c.end, trace->GetID());
        box->SetVisible(!c.hidden);
        box->useEntireRange = c.entireRange;
        if (c.traceGone)
        {
            const uint32_t id = trace->GetID();
            ASSERT_TRUE(run->DeleteChildByID(id));
            // The case only means something if the ID no longer leads to a column while the box
            // still refers to it.
            ASSERT_EQ(FindObjectByID(id), nullptr);
        }
        // The handles are built here, so all changes to box and trace must come before it.
        Layout();
        size_t mine = 0;
        bool firstIsStart = false;
        // Counts the handles of this box alone. The increment inside the condition also picks out
        // the first match, whose kind is noted.
        for (const RangeHandle& handle : graph->rangeHandles)
            if (handle.helperID == box->GetID() && mine++ == 0)
                firstIsStart = handle.isStart;
        EXPECT_EQ(mine, c.handles);
        if (mine > 0)
        {
            EXPECT_EQ(firstIsStart, c.firstIsStart);
        }
        // Box and trace are removed after each case, so that they do not pile up on the graph for
        // the following ones.
        Page()->DeleteChildByID(box->GetID());
        if (!c.traceGone)
            graph->RemoveTrace(trace->GetID());
    }
}

TEST_F(RangeHandles, TheNewestBoxWinsWhereHandlesOverlap)
{
    // Both ranges start at 3, so their start handles coincide, while the ends at 8 and 9 stay
    // apart and leave the older box one handle of its own.
    GUIHelperDataStatistics* older = NewBox(3.0, 8.0);
    GUIHelperDataStatistics* newer = NewBox(3.0, 9.0);
    Layout();
    ASSERT_EQ(graph->rangeHandles.size(), 4u);
    GXMouseEvent event;
    event.point = At(3.0, 30.0);
    // Start handles lie to the right of their point and are 0.05 wide, so 0.02 further right is
    // inside. For the end at 8 the shift goes left.
    event.point.x += 0.02;
    const int32_t index = graph->FindRangeHandleAt(event);
    // A miss is -1, which would become a huge index in the cast below.
    ASSERT_GE(index, 0);
    EXPECT_EQ(graph->rangeHandles[size_t(index)].helperID, newer->GetID());
    EXPECT_TRUE(graph->rangeHandles[size_t(index)].isStart);
    event.point = At(8.0, 80.0);
    event.point.x -= 0.02;
    EXPECT_EQ(graph->rangeHandles[size_t(graph->FindRangeHandleAt(event))].helperID, older->GetID());
    event.point = At(5.0, 10.0);
    EXPECT_EQ(graph->FindRangeHandleAt(event), -1);
}

// --- Cursors -------------------------------------------------------------------------------------

TEST_F(RangeHandles, TheCursorTellsTheDataAreaTheHandlesAndPrediction)
{
    NewBox(2.0, 6.0);
    Layout();
    EXPECT_EQ(CursorAt(At(5.0, 10.0)), GUIGraph2D::kCursorDataArea);
    EXPECT_EQ(CursorAt(InsideHandle(0)), GUIGraph2D::kCursorRangeStart);
    EXPECT_EQ(CursorAt(InsideHandle(1)), GUIGraph2D::kCursorRangeEnd);
    // The X axis title lies outside the data area, so the graph answers with the plain arrow.
    GXMouseEvent outside;
    outside.point = CenterOf(kAreaGraph2DXAxisTitle);
    EXPECT_EQ(graph->XGetCursor(outside), kCursorArrow);
    Page()->predictionMode = true;
    EXPECT_EQ(CursorAt(At(5.0, 10.0)), GUIGraph2D::kCursorPrediction);
    // A handle wins over prediction mode, as its cursor shows.
    EXPECT_EQ(CursorAt(InsideHandle(0)), GUIGraph2D::kCursorRangeStart);
    Page()->predictionMode = false;
}

// --- Dragging a handle ---------------------------------------------------------------------------

TEST_F(RangeHandles, DraggingAStartHandleStopsAtTheAxisAndKeepsTheEnd)
{
    GUIHelperDataStatistics* box = NewBox(2.0, 6.0);
    auto* other = new GUIHelperDataStatistics(Page());
    Page()->AppendChild(other);
    // Another box is selected first, so that the press has to move the selection and not just add
    // to it.
    other->SetSelected(true);
    Layout();
    ASSERT_EQ(graph->rangeHandles.size(), 2u);
    const uint32_t before = box->calculationCount;

    Press(InsideHandle(0));
    ASSERT_EQ(graph->mouseMode, kGraphMouseRangeHandle);
    EXPECT_EQ(graph->rangeHandleIndex, 0);
    // The drag is anchored at the opposite end of the range, here (6, 60), and not where the mouse
    // went down. The selection then spans from that anchor to the mouse.
    EXPECT_NEAR(graph->mouseDownPoint.x, 6.0, 1e-9);   // the end that stays
    EXPECT_NEAR(graph->mouseDownPoint.y, 60.0, 1e-9);
    EXPECT_TRUE(graph->hasSelection);
    EXPECT_NEAR(graph->selectionRect.left, 2.0, 1e-9);
    EXPECT_NEAR(graph->selectionRect.right, 6.0, 1e-9);
    EXPECT_TRUE(box->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    EXPECT_FALSE(graph->IsSelected());
    EXPECT_EQ(Page()->GetDisplayList().back(), box);   // brought to the front

    Move(At(4.0, 40.0));
    EXPECT_NEAR(box->rangeStart, 4.0, 1e-9);
    EXPECT_NEAR(box->rangeEnd, 6.0, 1e-9);
    EXPECT_GT(box->calculationCount, before);
    // Past the visible X range: held at the limit; the selection reaches the mouse.
    const GRealPoint beyond(graph->GetDataAreaRect().left - 0.5, At(0.0, 50.0).y);
    // The mouse is now left of the plot, at a value below 0. The box stops at 0, but the selection
    // keeps the unclamped value.
    Move(beyond);
    Release(beyond);
    EXPECT_NEAR(box->rangeStart, 0.0, 1e-9);
    EXPECT_NEAR(box->rangeEnd, 6.0, 1e-9);
    EXPECT_EQ(box->traceColumnID, position->GetID());
    EXPECT_NEAR(graph->selectionRect.left, graph->PixelToDataPoint(beyond, false).x, 1e-9);
    EXPECT_NEAR(graph->selectionRect.right, 6.0, 1e-9);
    // Moving a range end is not an undo step, unlike an axis drag.
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
}

TEST_F(RangeHandles, TheClampUsesTheSmallerLimitOnAReversedAxis)
{
    GUIHelperDataStatistics* box = NewBox(3.0, 7.0);
    // Minimum 10 and maximum 0 turn the axis round. A clamp that took the minimum as the lower
    // bound would hold every value wrongly.
    SetLimits(10.0, 0.0, 0.0, 100.0);
    ASSERT_EQ(graph->rangeHandles.size(), 2u);
    // The order of the handles is not taken for granted on a reversed axis, so the end handle is
    // looked for.
    const size_t end = graph->rangeHandles[0].isStart ? 1 : 0;
    Press(InsideHandle(end));
    ASSERT_EQ(graph->mouseMode, kGraphMouseRangeHandle);
    // Reversed: values grow to the left, so beyond the left edge is above 10.
    const GRealPoint beyond(graph->GetDataAreaRect().left - 0.5, At(5.0, 50.0).y);
    Move(beyond);
    Release(beyond);
    EXPECT_NEAR(box->rangeStart, 3.0, 1e-9);
    EXPECT_NEAR(box->rangeEnd, 10.0, 1e-9);
    const GRealPoint below(graph->GetDataAreaRect().right + 0.5, At(5.0, 50.0).y);
    // The first drag moved the end to 10, so the handle's place is read again.
    Press(InsideHandle(end));
    Move(below);
    Release(below);
    // The start is still expected at 3, yet the end goes down to 0: a dragged end is held by the
    // axis limits and not by the other end of the range.
    EXPECT_NEAR(box->rangeEnd, 0.0, 1e-9);
}

TEST_F(RangeHandles, AHandleOfADeletedBoxIsRefusedSoftly)
{
    GUIHelperDataStatistics* box = NewBox(2.0, 6.0);
    Layout();
    // The place is noted while the box exists; the handle outlives it in the list, as the next
    // check shows.
    const GRealPoint handle = InsideHandle(0);
    ASSERT_TRUE(Page()->DeleteChildByID(box->GetID()));
    ASSERT_EQ(graph->rangeHandles.size(), 2u);   // until the next layout

    // The handle shows no handle cursor and takes no press: the press is an
    // ordinary selection.
    EXPECT_EQ(CursorAt(handle), GUIGraph2D::kCursorDataArea);
    Press(handle);
    EXPECT_EQ(graph->mouseMode, kGraphMouseSelection);
    // A refused handle leaves no index behind, so the moves that follow extend an ordinary
    // selection to 7.
    EXPECT_EQ(graph->rangeHandleIndex, -1);
    Move(At(7.0, 70.0));
    Release(At(7.0, 70.0));
    EXPECT_TRUE(graph->hasSelection);
    EXPECT_NEAR(graph->selectionRect.right, 7.0, 1e-9);
}

TEST_F(RangeHandles, ABoxDeletedDuringTheDragIsLeftAlone)
{
    GUIHelperDataStatistics* box = NewBox(2.0, 6.0);
    Layout();
    Press(InsideHandle(1));
    ASSERT_EQ(graph->mouseMode, kGraphMouseRangeHandle);
    // From here on the box pointer must not be used; the rest of the test looks at the graph
    // alone.
    ASSERT_TRUE(Page()->DeleteChildByID(box->GetID()));
    Move(At(8.0, 80.0));
    Release(At(8.0, 80.0));
    // The selection goes on without the box, from the start at 2 that stayed to the mouse at 8.
    EXPECT_NEAR(graph->selectionRect.left, 2.0, 1e-9);
    EXPECT_NEAR(graph->selectionRect.right, 8.0, 1e-9);
}
