// What a graph does when the objects it plots go away or are dropped on it:
// deleted columns and their dependent objects, dangling traces, the drawn
// prediction, and data dragged from a table onto the graph's areas.
#include "tests/graphtraces/GraphTracesTestSupport.h"

#include "core/pages/GDragInfo.h"
#include "core/pageobjects/GUIArrowhead.h"
#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/pageobjects/GUITextAnnotation.h"

namespace
{
// Checks how a graph's traces, base column, right axis and subordinate objects change when columns
// are deleted, a prediction is added or dragged data is dropped on it. The tests start from the
// base fixture's run of Time, Position and Velocity, plot some of it, act on it and read the
// graph's state back. Deletions go through a helper that also delivers the pending messages, so
// the expectations see the graph after its clean-up. The drop tests use a derived fixture that
// lays out the graph's areas first. Trace lists are compared in order, as pairs of an X ID and a Y
// ID.
class Dependents : public RunGraphTest
{
protected:
    // Deletes the columns as the delete command does, then lets the posted
    // clean-up run.
    void DeleteColumns(std::vector<uint32_t> ids)
    {
        // Declared first so that it lives until both the deletion and the message delivery are
        // over.
        ScriptedDialogs dialogs;
        // The call gets a pointer to this helper's own copy of the list, so a caller's vector
        // cannot be changed by it.
        World()->DeleteDataObjects(&ids);
        // The graph finishes its clean-up on posted messages; expectations checked before this
        // delivery could still see the old traces.
        DeliverAllPendingMessages();
    }
};
}   // namespace

TEST_F(Dependents, DeletingAPlottedColumnRemovesItsTrace)
{
    // An X ID of 0 names no base and leaves the choice to the graph, which takes Time here, as the
    // expected pair below shows.
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(vel1->GetID(), 0));
    // Read before the deletion, because the column pointer must not be used afterwards.
    const uint32_t velID = vel1->GetID();
    BroadcastListener listener;
    graph->AddBroadcastTo(listener.GetID());
    DeleteColumns({velID});
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, pos1}}));
    EXPECT_FALSE(graph->IsYPlotted(velID));
    // A lower bound, so the graph may broadcast message 552 more than once during the clean-up,
    // but not skip it.
    EXPECT_GE(listener.Count(552), 1u);
}

TEST_F(Dependents, DeletingTheSharedBaseLeavesNoBaseAndNoTraces)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(vel1->GetID(), 0));
    // The base also supplies the X axis ticks, so one deletion has to clear two separate
    // references to the same column.
    graph->xAxis.tickColumnID = time1->GetID();
    DeleteColumns({time1->GetID()});
    EXPECT_EQ(graph->GetBaseColumnID(), 0u);
    // Position and Velocity still exist, but with their shared X column gone neither keeps a
    // trace.
    EXPECT_TRUE(graph->GetTraceIDPairs().empty());
    EXPECT_EQ(graph->xAxis.tickColumnID, 0u);
}

TEST_F(Dependents, ADeletedBaseFallsBackToTheNextBaseInTraceOrder)
{
    // Two bases: Velocity against Position, Position against Time.
    ASSERT_TRUE(graph->AddTrace(vel1->GetID(), pos1->GetID()));
    // Position is now the X of the first pair and the Y of the second, so deleting it touches both
    // pairs.
    graph->SetTraceIDPairs(Pairs({{pos1, vel1}, {time1, pos1}}), true);
    ASSERT_EQ(graph->GetBaseColumnID(), pos1->GetID());
    const uint32_t posID = pos1->GetID();
    DeleteColumns({posID});
    EXPECT_EQ(graph->GetBaseColumnID(), time1->GetID());
    // Velocity is moved onto Time, the base of the next pair. The pair that had Position as its Y
    // disappears, so two pairs become one.
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, vel1}}));
}

TEST_F(Dependents, DeletingTheLastRightAxisColumnTurnsTheAxisOffAndTellsTheAnnotations)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    // Velocity is the only column on the right axis, so deleting it leaves that axis empty and
    // must switch it off.
    graph->AddRightYColumn(vel1->GetID());
    // An annotation of the graph with one arrowhead at a right-axis value
    // and one at a left-axis value.
    auto* annotation = new GUITextAnnotation(Page());
    annotation->SetXBounds(GRealRect(2.0, 2.0, 3.0, 2.5));
    Page()->AppendChild(annotation);
    graph->AddSubordinateObject(annotation);
    auto* rightArrow = new GUIArrowhead(Page());
    rightArrow->rightYAxis = true;
    auto* leftArrow = new GUIArrowhead(Page());
    for (GUIArrowhead* arrow : {rightArrow, leftArrow})
    {
        arrow->SetXBounds(GRealRect(2.0, 2.0, 2.2, 2.2));
        Page()->AppendChild(arrow);
        // The arrowheads belong to the annotation and not directly to the graph, so the loss of
        // the right axis has to reach them through the annotation.
        annotation->AddSubordinateObject(arrow);
    }
    // The IDs are kept because an arrowhead may be deleted below; looking an ID up is valid then,
    // following the pointer is not.
    const uint32_t rightArrowID = rightArrow->GetID(), leftArrowID = leftArrow->GetID();

    DeleteColumns({vel1->GetID()});
    EXPECT_FALSE(graph->hasRightYAxis);
    EXPECT_TRUE(graph->GetRightYColumnIDs().empty());
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, pos1}}));
    // Only the arrowhead that refers to the right axis goes. The left one has the same bounds and
    // owner, so the axis flag alone decides.
    EXPECT_EQ(FindObjectByID(rightArrowID), nullptr);
    EXPECT_NE(FindObjectByID(leftArrowID), nullptr);
}

TEST_F(Dependents, DeletingATracedColumnDeletesTheAnalysisBoxOnIt)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(vel1->GetID(), 0));
    auto* onVelocity = new GUIHelperDataStatistics(Page());
    auto* onPosition = new GUIHelperDataStatistics(Page());
    for (GUIHelperDataStatistics* box : {onVelocity, onPosition})
    {
        box->SetXBounds(GRealRect(2.0, 2.0, 3.5, 3.0));
        Page()->AppendChild(box);
        graph->AddSubordinateObject(box);
    }
    // Both boxes cover the whole run, times 0 to 2, and differ only in the traced column, so the
    // column alone decides which box is deleted.
    onVelocity->SetTraceAndRange(0.0, 2.0, vel1->GetID());
    onPosition->SetTraceAndRange(0.0, 2.0, pos1->GetID());
    const uint32_t velocityBox = onVelocity->GetID(), positionBox = onPosition->GetID();

    DeleteColumns({vel1->GetID()});
    EXPECT_EQ(FindObjectByID(velocityBox), nullptr);
    EXPECT_NE(FindObjectByID(positionBox), nullptr);
}

TEST_F(Dependents, DanglingLinksDropTracesWhoseBaseNoLongerMatches)
{
    GDataSet* run2 = NewDataSet(L"Run 2");
    GColumn* clock2 = NewColumn(run2, L"Clock", {0, 1}, L"s");
    GColumn* pos2 = NewColumn(run2, L"Position", {5, 6}, L"m");
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    // A pair whose base has another name, and one naming a column that is gone.
    graph->SetTraceIDPairs({graph->GetTraceIDPairs()[0], GTracePair(clock2->GetID(), pos2->GetID()),
                            GTracePair(time1->GetID(), 987654u)},
                           false);
    // Both columns of the second pair still exist, so existence alone does not keep a pair: its
    // base Clock does not match the graph's base Time. The third pair has the right base but a Y
    // ID without an object. Only the first pair passes both tests.
    graph->RemoveDanglingLinks();
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, pos1}}));
}

// --- The drawn prediction ------------------------------------------------------------------

TEST_F(Dependents, APredictionGetsItsOwnDataSetAndIsPlotted)
{
    time1->SetDataType(kColumnDataTime);
    // A start time other than zero makes it visible below that the prediction's X column takes
    // over the base's time-of-day settings.
    time1->startTime = 3600;
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    GUIGraph2D* other = NewGraph(GRealRect(1.0, 6.0, 7.0, 9.0));
    // This graph plots Velocity and is never asked for a prediction itself; it has to pick up the
    // new column because it accepts new data.
    other->SetAddNewData(true);
    ASSERT_TRUE(other->AddTrace(vel1->GetID(), 0));
    // Taken after the set-up, so that the difference below counts only what adding the prediction
    // records.
    const size_t undoBefore = Brain()->GetUndoCount();

    const uint32_t predictionID = graph->AddNewPredictionColumn();
    auto* prediction = dynamic_cast<GColumn*>(FindObjectByID(predictionID));
    // The cast gives null both for an unknown ID and for an object of another type, and the test
    // stops here before using it.
    ASSERT_NE(prediction, nullptr);
    auto* dataSet = dynamic_cast<GDataSet*>(prediction->GetParent());
    ASSERT_NE(dataSet, nullptr);
    EXPECT_TRUE(dataSet->Prediction);
    EXPECT_EQ(dataSet->GetName(), S(L"IDSX_PREDICTION_DATASET"));
    EXPECT_EQ(dataSet->GetSourceName(), S(L"IDSX_PREDICTION_SOURCE"));
    // Creating the data set with its two columns and plotting the prediction must together be a
    // single undo step.
    EXPECT_EQ(Brain()->GetUndoCount(), undoBefore + 1);

    // The X column has to be the first child of the new data set.
    auto* x = dynamic_cast<GColumn*>(dataSet->GetChildren().front());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetName(), L"Time");
    EXPECT_EQ(x->GetUnits(), L"s");
    EXPECT_TRUE(x->IsTimeOfDay());
    EXPECT_EQ(x->startTime, 3600);
    // Name, units and start time come from Time, but its three cells do not: the prediction starts
    // empty.
    EXPECT_EQ(x->GetCellCount(), 0u);
    EXPECT_EQ(prediction->GetName(), S(L"IDSX_PREDICTION_LONG_NAME"));
    EXPECT_EQ(prediction->GetShortName(), S(L"IDSX_PREDICTION_SHORT_NAME"));
    // The units are those of Position, the column this graph plots.
    EXPECT_EQ(prediction->GetUnits(), L"m");
    for (GColumn* column : {x, prediction})
    {
        EXPECT_EQ(column->GetPrecision(), 3);
        EXPECT_FALSE(column->GetPrecisionDecimal());
    }
    // The base's name is now in two data sets: plotted against its own X column.
    EXPECT_EQ(graph->GetBaseColumnForY(predictionID), x->GetID());
    // Message 85 reached the other graph of the page through the application.
    EXPECT_TRUE(other->IsYPlotted(predictionID));
}

// --- Drops from a table ---------------------------------------------------------------------

namespace
{
class Drops : public Dependents
{
protected:
    // The areas must be laid out before a test looks one up. At 72 pixels per unit the image
    // covers about 8.3 x 6.25 units, enough for the graph, which ends at (7, 5).
    Drops() : image(600, 450) { graph->ResizeElementAreas(&image.context); }

    int32_t KindOf(const wchar_t* area) const
    {
        auto found = graph->GetAreas().find(area);
        // An area that was not laid out gives -1, which differs from the kinds expected below, so
        // a missing area fails the test.
        return found != graph->GetAreas().end() ? found->second.dropKind : -1;
    }

    bool Allowed(GDragInfo& drag, const wchar_t* area)
    {
        // Clears the highlight of an earlier query, so that what is highlighted afterwards comes
        // from this one.
        graph->ClearHighlightedArea();
        return graph->XDragOperationAllowedInArea(&drag, area, GXMouseEvent());
    }

    GraphImage image;
};
}   // namespace

TEST_F(Drops, TheDropKindsFollowWhatIsDraggedAndFromWhere)
{
    GDragInfo columns;
    columns.SetIDs({pos1->GetID()});
    graph->XPrepareDropAreas(&columns);
    for (const wchar_t* area : {kAreaGraph2DXAxisDropTarget, kAreaGraph2DYAxisDropTarget,
                                kAreaGraph2DRightYAxisDropTarget, kAreaGraph2DDataArea})
        EXPECT_EQ(KindOf(area), 1) << area;

    GDragInfo fromGraph;
    fromGraph.SetIDs({pos1->GetID()});
    // The column is the same as before and only the source differs: the three axis targets change
    // from kind 1 to 5, while the data area keeps 1.
    fromGraph.source = graph;
    graph->XPrepareDropAreas(&fromGraph);
    for (const wchar_t* area :
         {kAreaGraph2DXAxisDropTarget, kAreaGraph2DYAxisDropTarget, kAreaGraph2DRightYAxisDropTarget})
        EXPECT_EQ(KindOf(area), 5) << area;
    EXPECT_EQ(KindOf(kAreaGraph2DDataArea), 1);
}

TEST_F(Drops, WhereADropIsAllowed)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    GDragInfo drag;
    drag.SetIDs({pos1->GetID()});
    graph->XPrepareDropAreas(&drag);

    struct Case
    {
        std::vector<uint32_t> ids;
        const wchar_t* area;
        bool allowed;
    };
    // One new column is enough to allow a drop on the left axis, so Position with Velocity passes
    // although Position alone is refused. The X axis takes exactly one column and refuses two,
    // even if one of them would be accepted alone.
    const Case cases[] = {
        {{pos1->GetID()}, kAreaGraph2DYAxisDropTarget, false},       // already on the left
        {{pos1->GetID(), vel1->GetID()}, kAreaGraph2DYAxisDropTarget, true},
        {{pos1->GetID()}, kAreaGraph2DRightYAxisDropTarget, true},
        {{pos1->GetID()}, kAreaGraph2DDataArea, false},
        {{vel1->GetID()}, kAreaGraph2DDataArea, true},
        {{time1->GetID()}, kAreaGraph2DXAxisDropTarget, false},      // already the base
        {{vel1->GetID()}, kAreaGraph2DXAxisDropTarget, true},
        {{vel1->GetID(), pos1->GetID()}, kAreaGraph2DXAxisDropTarget, false},
        {{run1->GetID()}, kAreaGraph2DXAxisDropTarget, false},       // not a column
        {{vel1->GetID()}, kAreaGraph2DTitle, false},
    };
    for (const Case& c : cases)
    {
        GDragInfo probe;
        probe.SetIDs(c.ids);
        EXPECT_EQ(Allowed(probe, c.area), c.allowed) << c.area << " " << c.ids.size();
        // The highlight must agree with the answer: an allowed drop marks its own area, a refused
        // one leaves it unmarked.
        EXPECT_EQ(graph->GetHighlightedArea() == c.area, c.allowed) << c.area;
    }
    // A drag without IDs is refused even on a target that takes columns.
    GDragInfo empty;
    EXPECT_FALSE(Allowed(empty, kAreaGraph2DYAxisDropTarget));
}

TEST_F(Drops, AColumnDroppedOnAnEmptyGraphIsPlottedAgainstItsDataSetsBase)
{
    GDragInfo drag;
    drag.SetIDs({vel1->GetID()});
    graph->XPrepareDropAreas(&drag);
    ASSERT_TRUE(Allowed(drag, kAreaGraph2DDataArea));
    const size_t undoBefore = Brain()->GetUndoCount();
    graph->XDragPerformDropInArea(&drag, kAreaGraph2DDataArea);
    // The drag names only Velocity; the graph finds Time, the first column of the same data set,
    // as the X column by itself.
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, vel1}}));
    EXPECT_EQ(Brain()->GetUndoCount(), undoBefore + 1);
}

TEST_F(Drops, ADataSetDroppedOnTheDataAreaReplacesThePlot)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    GDataSet* run2 = NewDataSet(L"Run 2");
    GColumn* clock = NewColumn(run2, L"Clock", {0, 1}, L"s");
    GColumn* height = NewColumn(run2, L"Height", {1, 2}, L"m");
    GColumn* speed = NewColumn(run2, L"Speed", {3, 4}, L"m/s");
    GDragInfo drag;
    drag.SetIDs({run2->GetID()});
    graph->XPrepareDropAreas(&drag);
    graph->XDragPerformDropInArea(&drag, kAreaGraph2DDataArea);
    // The first column of the dropped data set becomes the base and the other two become its Y
    // columns in their order. The earlier trace of Position is gone.
    EXPECT_EQ(graph->GetBaseColumnID(), clock->GetID());
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{clock, height}, {clock, speed}}));
}

TEST_F(Drops, ARightAxisColumnDroppedOnTheLeftAxisMovesWithoutASecondTrace)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    graph->AddRightYColumn(vel1->GetID());
    GDragInfo drag;
    drag.SetIDs({vel1->GetID()});
    graph->XDragPerformDropInArea(&drag, kAreaGraph2DYAxisDropTarget);
    EXPECT_FALSE(graph->IsRightYID(vel1->GetID()));
    EXPECT_FALSE(graph->hasRightYAxis);
    // Velocity already had a trace while it was on the right axis. The drop must reuse it: a
    // second one would make three pairs here instead of two.
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, pos1}, {time1, vel1}}));
}

TEST_F(Drops, DropsOnTheAxisTargets)
{
    ASSERT_TRUE(graph->AddTrace(vel1->GetID(), 0));
    GDragInfo base;
    base.SetIDs({pos1->GetID()});
    graph->XDragPerformDropInArea(&base, kAreaGraph2DXAxisDropTarget);
    // The trace stays and only its X changes, from Time to Position.
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{pos1, vel1}}));

    GDragInfo right;
    // Time is no longer the base, so it can be plotted as a Y column, against Position.
    right.SetIDs({time1->GetID()});
    graph->XDragPerformDropInArea(&right, kAreaGraph2DRightYAxisDropTarget);
    EXPECT_TRUE(graph->hasRightYAxis);
    EXPECT_EQ(graph->GetRightYColumnIDs(), std::vector<uint32_t>{time1->GetID()});
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{pos1, vel1}, {pos1, time1}}));
}
