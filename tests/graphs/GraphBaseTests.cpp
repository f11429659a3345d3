// What every graph shares: where new analysis boxes go, the legend box,
// closing boxes, copying, the examine keys, the clean-up after changes of the
// objects a graph depends on, and the page-wide examine query.
#include "tests/graphs/GraphsTestSupport.h"

#include "core/analysis/GUIHelperData.h"
#include "core/analysis/GUIHelperLegend.h"

namespace
{
// NewBox makes a box that is not attached to any graph yet, so a test can still prepare it before
// it is placed.
class GraphBaseTest : public GraphTest
{
protected:
    GUIHelperData* NewBox()
    {
        auto* box = dynamic_cast<GUIHelperData*>(CreateUIObjectByType(kStdTypePageHelperDataIntegral, Page()));
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns a pointer. The caller gets the null after a failure.
        EXPECT_NE(box, nullptr);
        return box;
    }
    static GRealPoint Corner(GUIObject* object) { return GRealPoint(object->GetXBounds().left, object->GetXBounds().top); }
};

// Positions are sums of floating point steps, hence the small tolerance.
void ExpectCorner(const GRealPoint& corner, double x, double y)
{
    EXPECT_NEAR(corner.x, x, 1e-12);
    EXPECT_NEAR(corner.y, y, 1e-12);
}

TEST_F(GraphBaseTest, NewBoxesCascadeDownTheDiagonalPastTakenSpots)
{
    GUIGraph2D* graph = AddGraph(GRealRect(1.0, 1.0, 7.0, 5.0));
    GUIHelperData* first = NewBox();
    graph->AddHelperDataObjectWithOffset(first, nullptr);
    // The first spot is 1.5 right of and below the graph's corner: 1.0 + 1.5 = 2.5 on the page.
    // The offset that is stored is relative to the graph and stays 1.5.
    ExpectCorner(Corner(first), 2.5, 2.5);
    ExpectCorner(first->GetSubordinateOffsetPoint(), 1.5, 1.5);
    EXPECT_EQ(first->GetSubordinateToID(), graph->GetID());
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(graph->IsBroadcastingTo(first->GetID()));

    GUIHelperData* second = NewBox();
    graph->AddHelperDataObjectWithOffset(second, nullptr);
    // Each further spot lies 0.75 along the diagonal, here 2.5 + 0.75 = 3.25.
    ExpectCorner(Corner(second), 3.25, 3.25);

    // A box moved onto the next spot pushes the new one further along.
    GUIHelperData* moved = NewBox();
    // Placed at 4.0 first and then moved to 4.75, which leaves 4.0 free for the first box below.
    graph->AddHelperDataObjectWithOffset(moved, nullptr);
    // Moved as a drag moves a box: its bounds and its offset from the graph.
    moved->SetXBounds(GRealRect(4.75, 4.75, 4.75, 4.75));
    moved->SetSubordinateOffsetPoint(GRealPoint(3.75, 3.75));
    // Gives up 2.5 and takes 4.0, so three spots in a row are occupied behind a free first one.
    // The offset is the new corner less the graph's: 4.0 - 1.0 = 3.0.
    first->SetXBounds(GRealRect(4.0, 4.0, 4.0, 4.0));
    first->SetSubordinateOffsetPoint(GRealPoint(3.0, 3.0));
    GUIHelperData* fourth = NewBox();
    graph->AddHelperDataObjectWithOffset(fourth, nullptr);
    // 2.5 is free again; the diagonal starts there.
    ExpectCorner(Corner(fourth), 2.5, 2.5);
    GUIHelperData* fifth = NewBox();
    graph->AddHelperDataObjectWithOffset(fifth, nullptr);
    // 3.25 (second), 4.0 (first) and 4.75 (moved) are taken; 5.5 leaves the graph's bottom.
    ExpectCorner(Corner(fifth), 1.0 + 3 * 0.75, 1.0 + 1.5 + 0.375);
}

TEST_F(GraphBaseTest, ABoxOnASmallGraphStartsOnTheWrappedDiagonal)
{
    // The graph is 1.2 wide and high, so even the first offset of 1.5 is outside it. The box goes
    // straight to the start of the second diagonal, although that spot is outside the graph as
    // well.
    GUIGraph2D* graph = AddGraph(GRealRect(1.0, 1.0, 2.2, 2.2));
    GUIHelperData* box = NewBox();
    graph->AddHelperDataObjectWithOffset(box, nullptr);
    ExpectCorner(Corner(box), 1.0 + 2.25, 1.0 + 1.875);
}

TEST_F(GraphBaseTest, ANewBoxGetsTheSelectionRangeAndAPresetRangeStays)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddColumn(run, L"Time", {0.0, 1.0, 2.0, 3.0});
    GColumn* position = AddColumn(run, L"Position", {0.0, 1.0, 4.0, 9.0});
    GUIGraph2D* graph = AddGraph();
    graph->baseColumnID = time->GetID();
    graph->traces = {{time->GetID(), position->GetID()}};
    graph->hasSelection = true;
    // Only left and right matter for the range; a selection of X values carries 0 as top and
    // bottom.
    graph->selectionRect = GRealRect(0.5, 0.0, 2.5, 0.0);

    GUIHelperData* fresh = NewBox();
    graph->AddHelperDataObjectWithOffset(fresh, position);
    EXPECT_TRUE(fresh->rangeSet);
    EXPECT_EQ(fresh->rangeStart, 0.5);
    EXPECT_EQ(fresh->rangeEnd, 2.5);
    EXPECT_EQ(fresh->traceColumnID, position->GetID());
    // Attaching the box must also make it calculate. How often is left open.
    EXPECT_GE(fresh->calculationCount, 1u);

    GUIHelperData* preset = NewBox();
    // The range is set before the box is attached. It has to survive although the selection of 0.5
    // to 2.5 is still there and would otherwise be used.
    preset->SetTraceAndRange(1.0, 2.0, position->GetID());
    graph->AddHelperDataObjectWithOffset(preset, position);
    EXPECT_EQ(preset->rangeStart, 1.0);
    EXPECT_EQ(preset->rangeEnd, 2.0);

    // Without a selection: the X axis narrowed to the trace's data.
    graph->hasSelection = false;
    graph->xAxis.min = -5.0;
    graph->xAxis.max = 2.0;
    // The axis shows -5 to 2 and the data run from 0 to 3; what they have in common is 0 to 2.
    EXPECT_EQ(graph->GetFitRange(position->GetID()), std::make_pair(0.0, 2.0));
}

TEST_F(GraphBaseTest, TheLegendBoxFollowsItsMessagesAndItsClosing)
{
    GUIGraph2D* graph = AddGraph();
    // Hiding a legend that was not shown must not create one.
    graph->Message(222, nullptr);
    EXPECT_FALSE(graph->showLegend);
    EXPECT_TRUE(graph->GetSubordinateObjects(kStdTypePageHelperLegend).empty());

    graph->Message(221, nullptr);
    // The repeated message must find the legend that is there and not add a second.
    graph->Message(221, nullptr);
    EXPECT_TRUE(graph->showLegend);
    const std::vector<GUIObject*> legends = graph->GetSubordinateObjects(kStdTypePageHelperLegend);
    ASSERT_EQ(legends.size(), 1u);
    EXPECT_NE(dynamic_cast<GUIHelperLegend*>(legends[0]), nullptr);

    // Closing the legend by hand turns the switch off and forgets the box.
    uint32_t id = legends[0]->GetID();
    graph->Message(kMsgObjectClosed, &id);
    EXPECT_FALSE(graph->showLegend);
    EXPECT_FALSE(graph->IsBroadcastingTo(id));

    graph->Message(221, nullptr);
    const uint32_t second = graph->FindBroadcastToOfType(kStdTypePageHelperLegend);
    ASSERT_NE(second, 0u);
    graph->Message(222, nullptr);
    // Hiding the legend tags its box and does not delete it at once, so it can still be found by
    // its id here.
    EXPECT_TRUE(FindObjectByID(second)->IsTagged());
}

TEST_F(GraphBaseTest, ClosingTheReadoutBoxTurnsTheExamineToolsOff)
{
    GUIGraph2D* graph = AddGraph();
    GUIGraph2D* other = AddGraph();
    auto* readout = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageHelperPointsTangent, Page()));
    ASSERT_NE(readout, nullptr);
    // Attached to the first graph alone. That link decides which graph reacts when the box is
    // closed.
    graph->AddSubordinateObject(readout);
    graph->showPoints = graph->interpolate = graph->showTangent = true;
    uint32_t id = readout->GetID();
    // A box of another graph changes nothing.
    other->showPoints = true;
    other->Message(kMsgObjectClosed, &id);
    EXPECT_TRUE(other->showPoints);

    graph->Message(kMsgObjectClosed, &id);
    // The three tools share one readout box, so closing it has to switch off all of them.
    EXPECT_FALSE(graph->showPoints);
    EXPECT_FALSE(graph->interpolate);
    EXPECT_FALSE(graph->showTangent);
    EXPECT_FALSE(graph->IsBroadcastingTo(id));
}

TEST_F(GraphBaseTest, ACopyTakesTheFlagsTitleAndSelectionButNoBoxes)
{
    GUIGraph2D* source = AddGraph();
    source->graphTitle = L"Source";
    source->graphTitleColor = GColor(0xFFFF, 0, 0, 0xFFFF, -1);
    // Four flags are set and two are left off, so the checks below notice a copy that misses a
    // flag as well as one that sets too many.
    source->showPoints = source->interpolate = source->showLegend = source->showCursorDelta = true;
    source->hasSelection = true;
    source->selectionRect = GRealRect(1.0, 2.0, 3.0, 4.0);
    source->AddHelperDataObjectWithOffset(NewBox(), nullptr);
    GUIGraph2D* copy = AddGraph();
    copy->Copy(source);
    EXPECT_EQ(copy->graphTitle, L"Source");
    EXPECT_EQ(copy->graphTitleColor.red, 0xFFFF);
    EXPECT_TRUE(copy->showPoints && copy->interpolate && copy->showLegend && copy->showCursorDelta);
    EXPECT_FALSE(copy->showTangent || copy->showCursorStatus);
    EXPECT_TRUE(copy->hasSelection);
    EXPECT_EQ(copy->selectionRect, GRealRect(1.0, 2.0, 3.0, 4.0));
    EXPECT_TRUE(copy->GetSubordinateObjects(0).empty());
}

// Counts the steps of the examine cursor.
class NudgeCountingGraph : public GUIGraphCartesian
{
public:
    using GUIGraphCartesian::GUIGraphCartesian;
    // Does not call the base class: the tests need the number and direction of the steps, not a
    // cursor that moves.
    void NudgeExamine(bool forward) override { (forward ? forwards : backwards)++; }
    int forwards = 0;
    int backwards = 0;
};

TEST_F(GraphBaseTest, ArrowKeysMoveTheExamineCursorOnlyWhileItIsOn)
{
    auto* graph = new NudgeCountingGraph(Page());
    Page()->AppendChild(graph);
    int32_t right = kPageKeyRight;
    int32_t left = kPageKeyLeft;
    int32_t up = kPageKeyUp;
    // The result tells the page whether the key was used. With the examine tools off it is 0, so
    // the key stays free for others.
    EXPECT_EQ(graph->Message(kMsgPageKey, &right), 0);
    EXPECT_EQ(graph->forwards, 0);

    graph->showTangent = true;
    EXPECT_EQ(graph->Message(kMsgPageKey, &right), 1);
    EXPECT_EQ(graph->Message(kMsgPageKey, &left), 1);
    // Up is refused even while the tool is on, since the cursor moves along X only.
    EXPECT_EQ(graph->Message(kMsgPageKey, &up), 0);
    EXPECT_EQ(graph->forwards, 1);
    EXPECT_EQ(graph->backwards, 1);
    // The two messages step the cursor like the right and left keys do, which brings both counts
    // to 2.
    graph->Message(599, nullptr);
    graph->Message(598, nullptr);
    EXPECT_EQ(graph->forwards, 2);
    EXPECT_EQ(graph->backwards, 2);
}

TEST_F(GraphBaseTest, ABurstOfChangesPostsOneCleanUpThatTagsOrphanedBoxes)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddColumn(run, L"Time", {0.0, 1.0});
    GColumn* position = AddColumn(run, L"Position", {0.0, 1.0});
    GColumn* velocity = AddColumn(run, L"Velocity", {0.0, 1.0});
    GUIGraph2D* graph = AddGraph();
    graph->baseColumnID = time->GetID();
    graph->traces = {{time->GetID(), position->GetID()}};
    GUIHelperData* plotted = NewBox();
    graph->AddHelperDataObjectWithOffset(plotted, position);
    GUIHelperData* orphan = NewBox();
    // Velocity is in no trace of the graph, so this box has nothing to show from the start. It
    // stays until a clean-up looks for such boxes.
    graph->AddHelperDataObjectWithOffset(orphan, velocity);
    GraphListener listener;
    graph->AddBroadcastTo(listener.GetID());
    // Drops what the setup has posted, so a pending 53 can come only from the changes below.
    ClearPendingMessages();

    for (int i = 0; i < 3; ++i)
        graph->Message(kMsgCellsChanged, position);
    EXPECT_TRUE(IsMessagePending(53));

    // Read before the delivery, because the box is deleted by it and the pointer must not be used
    // afterwards.
    const uint32_t orphanID = orphan->GetID();
    DeliverAllPendingMessages();
    EXPECT_EQ(FindObjectByID(orphanID), nullptr) << "the orphaned box is deleted by the page";
    EXPECT_NE(FindObjectByID(plotted->GetID()), nullptr);
    // Three changes led to one clean-up and so to one announcement.
    EXPECT_EQ(listener.Count(245), 1u);
}

TEST_F(GraphBaseTest, ExamineIsActiveOnThePageWhenAGraphShowsIt)
{
    GUIGraph2D* graph = AddGraph();
    EXPECT_FALSE(GUIGraph::IsExamineActiveOnPage());
    graph->showTangent = true;
    EXPECT_TRUE(GUIGraph::IsExamineActiveOnPage());
    // Switched off again so that the last check rests on showPoints alone: either tool is enough
    // by itself.
    graph->showTangent = false;
    graph->showPoints = true;
    EXPECT_TRUE(GUIGraph::IsExamineActiveOnPage());
}
}  // namespace
