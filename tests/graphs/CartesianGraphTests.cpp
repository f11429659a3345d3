// The Cartesian graph: its defaults, what a new graph takes over from the
// one made before it, its first trace, the strip chart, live values, the
// reactions to a collection's length and a sensor's range, autoscale on
// appended rows and its column menus.
#include "tests/graphs/GraphsTestSupport.h"

#include <limits>

#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class CartesianTest : public GraphTest
{
protected:
    GUIGraphCartesian* AddCartesian() { return dynamic_cast<GUIGraphCartesian*>(AddGraph()); }
    // A run of time, position and velocity, time the base column.
    GDataSet* AddRun(const cppstring& name = L"Run 1")
    {
        GDataSet* run = AddDataSet(name);
        AddColumn(run, L"Time", {0.0, 1.0, 2.0, 3.0});
        AddColumn(run, L"Position", {1.0, 2.0, 4.0, 8.0});
        AddColumn(run, L"Velocity", {1.0, 2.0, 3.0, 4.0});
        return run;
    }
    static uint32_t ID(GDataSet* run, const cppstring& name) { return run->FindColumnByName(name)->GetID(); }
    // Rows first to last were appended to the column, as a collection tells it.
    static void Appended(GUIGraph2D* graph, GColumn* column, int32_t first, int32_t last)
    {
        AppendedRowsRecord record;
        record.columnID = int32_t(column->GetID());
        record.firstRow = first;
        record.lastRow = last;
        record.appendedOnly = 1;
        graph->Message(kMsgRowsAppended, &record);
    }
};

TEST_F(CartesianTest, ANewGraphCarriesTheDefaultSettings)
{
    GUIGraphCartesian* graph = AddCartesian();
    EXPECT_TRUE(graph->showTraceErrorBars);
    EXPECT_TRUE(graph->showBaseErrorBars);
    EXPECT_FALSE(graph->showPointProtectors);
    EXPECT_TRUE(graph->connectLines);
    EXPECT_FALSE(graph->barGraph);
    EXPECT_EQ(graph->majorTickStyle, 1);
    EXPECT_EQ(graph->majorTickColor.index, 43);
    EXPECT_TRUE(graph->majorTickColor == GetStandardColor(43));
    EXPECT_EQ(graph->minorTickStyle, 0);
    EXPECT_EQ(graph->minorTickColor.index, 43);
    EXPECT_EQ(graph->graphTitleColor.index, 46);
    EXPECT_EQ(graph->xAutoscaleMode, 3);
    EXPECT_EQ(graph->yAutoscaleMode, 3);
    EXPECT_EQ(graph->rightYAutoscaleMode, 3);
    for (GAxis* axis : {&graph->xAxis, &graph->yAxis, &graph->rightYAxis})
    {
        EXPECT_EQ(axis->min, 0.0);
        EXPECT_EQ(axis->max, 100.0);
        EXPECT_FALSE(axis->isLog);
    }
    EXPECT_TRUE(graph->GetTraceIDPairs().empty());
    EXPECT_EQ(graph->GetBaseColumnID(), 0u);
    EXPECT_FALSE(graph->hasRightYAxis);
    EXPECT_FALSE(graph->showPoints || graph->showLegend || graph->showTangent || graph->interpolate);
    // It broadcasts from the start.
    EXPECT_EQ(graph->GetBroadcastEnableCount(), 1);
    EXPECT_EQ(graph->GetRMBMenuName(), GetStringByKey(L"IDSX_RMB_GRAPH_CARTESIAN"));
}

TEST_F(CartesianTest, TheUsersNewGraphTakesOverTheLastGraphsSettingsButNotItsDataOrTools)
{
    GDataSet* run = AddRun();
    Page()->DoNewObjectCommand(197, 0);
    auto* first = dynamic_cast<GUIGraphCartesian*>(Page()->FindChildByID(Page()->GetObjectIDsOfType(63).back()));
    ASSERT_NE(first, nullptr);
    // The first graph plots the last column of the run.
    EXPECT_EQ(first->GetPlottedYIDs(false), (std::vector<uint32_t>{ID(run, L"Velocity")}));
    EXPECT_EQ(first->GetBaseColumnID(), ID(run, L"Time"));

    first->graphTitle = L"Mine";
    first->showTraceErrorBars = false;
    first->connectLines = false;
    first->barGraph = true;
    first->majorTickStyle = 3;
    first->drawRainbow = true;
    first->yLabel = L"Height";
    first->SetXAutoscaleMode(4);
    first->yAutoscaleMode = 2;
    first->SetYMin(-5.0, false, true);
    first->SetYMax(5.0, false, true);
    first->SetYLogAxis(false);
    first->showPoints = true;
    first->showTangent = true;
    first->AddRightYColumn(ID(run, L"Position"));

    Page()->DoNewObjectCommand(197, 0);
    auto* second = dynamic_cast<GUIGraphCartesian*>(Page()->FindChildByID(Page()->GetObjectIDsOfType(63).back()));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_FALSE(second->showTraceErrorBars);
    EXPECT_FALSE(second->connectLines);
    EXPECT_TRUE(second->barGraph);
    EXPECT_EQ(second->majorTickStyle, 3);
    EXPECT_EQ(second->yLabel, L"Height");
    EXPECT_EQ(second->yAutoscaleMode, 2);
    // Not taken over: the title, the rainbow, the tools; a strip chart
    // becomes an ordinary growing axis.
    EXPECT_EQ(second->graphTitle, L"");
    EXPECT_FALSE(second->drawRainbow);
    EXPECT_FALSE(second->showPoints || second->showTangent);
    EXPECT_EQ(second->xAutoscaleMode, 3);
    // Its own first trace, without the first graph's right axis.
    EXPECT_EQ(second->GetPlottedYIDs(false), (std::vector<uint32_t>{ID(run, L"Velocity")}));
    EXPECT_FALSE(second->hasRightYAxis);
    // The first graph keeps all of it.
    EXPECT_EQ(first->xAutoscaleMode, 4);
    EXPECT_TRUE(first->hasRightYAxis);

    // The limits come along too (the first trace of a user's graph then fits them).
    GUIGraphCartesian* third = AddCartesian();
    third->CopyFromMostRecentlyCreated(first);
    EXPECT_EQ(third->yAxis.min, -5.0);
    EXPECT_EQ(third->yAxis.max, 5.0);
    EXPECT_TRUE(third->GetTraceIDPairs().empty());
    EXPECT_EQ(third->GetBaseColumnID(), 0u);
    EXPECT_FALSE(third->hasRightYAxis);
}

TEST_F(CartesianTest, AUserCreatedGraphWithoutDataOrColumnsPlotsNothing)
{
    GUIGraphCartesian* graph = AddCartesian();
    graph->UserCreated();
    EXPECT_TRUE(graph->GetTraceIDPairs().empty());
    AddDataSet(L"Empty");
    graph->UserCreated();
    EXPECT_TRUE(graph->GetTraceIDPairs().empty());
}

TEST_F(CartesianTest, TheStripChartCommandSizesTheWindowFromTheRunLength)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    ASSERT_NE(coordinator, nullptr);
    coordinator->GetCollectionRecord().MaxDuration = 120.0;
    coordinator->GetCollectionRecord().TimeUnit = 1;
    Page()->DoNewObjectCommand(200, 0);
    auto* graph = dynamic_cast<GUIGraphCartesian*>(Page()->FindChildByID(Page()->GetObjectIDsOfType(63).back()));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->xAutoscaleMode, 4);
    EXPECT_EQ(graph->graphTitle, GetStringByKey(L"IDSX_STRIP_CHART"));
    EXPECT_EQ(graph->xAxis.min, 0.0);
    EXPECT_EQ(graph->xAxis.max, 12.0);
    // A new run length reaches it with message 257; other graphs ignore it.
    coordinator->GetCollectionRecord().MaxDuration = 300.0;
    GUIGraphCartesian* plain = AddCartesian();
    for (GUIGraphCartesian* g : {graph, plain})
        g->Message(257, nullptr);
    EXPECT_EQ(graph->xAxis.max, 30.0);
    EXPECT_EQ(graph->xAxis.defaultMax, 30.0);
    EXPECT_EQ(plain->xAxis.max, 100.0);
}

TEST_F(CartesianTest, LiveValuesStartWithTheBaseColumnAndTakeThePlottedColumns)
{
    GDataSet* run = AddRun();
    GUIGraphCartesian* graph = AddCartesian();
    graph->AddTrace(ID(run, L"Position"), 0);
    graph->SetXMin(0.0, false);
    graph->SetXMax(10.0, false);
    graph->SetYMin(-4.0, false, false);
    graph->SetYMax(8.0, false, false);

    // Without the base column nothing changes.
    GLiveValueList values{{3.0, ID(run, L"Position")}};
    graph->Message(105, &values);
    EXPECT_FALSE(graph->liveValuesOn);
    EXPECT_TRUE(graph->liveValues.empty());

    // Values that are no numbers stand in the middle of their axis; a column
    // that is not plotted is left out.
    values = {{kNaN, ID(run, L"Time")}, {3.0, ID(run, L"Velocity")}, {kNaN, ID(run, L"Position")}};
    graph->Message(105, &values);
    EXPECT_TRUE(graph->liveValuesOn);
    const GLiveValueList expected{{5.0, ID(run, L"Time")}, {2.0, ID(run, L"Position")}};
    EXPECT_EQ(graph->liveValues, expected);

    // A new batch starts the list again.
    values = {{7.0, ID(run, L"Time")}, {6.0, ID(run, L"Position")}};
    graph->Message(105, &values);
    EXPECT_EQ(graph->liveValues, (GLiveValueList{{7.0, ID(run, L"Time")}, {6.0, ID(run, L"Position")}}));
    graph->Message(106, nullptr);
    EXPECT_FALSE(graph->liveValuesOn);
}

TEST_F(CartesianTest, LiveValuesAreDrawnAtTheirPointsUntilSwitchedOff)
{
    GDataSet* run = AddRun();
    GColumn* position = run->FindColumnByName(L"Position");
    position->ppStyle = kSymbolSquare;
    position->ppSize = kMaxPPSize;
    GUIGraphCartesian* graph = dynamic_cast<GUIGraphCartesian*>(AddGraph(GRealRect(0.0, 0.0, 6.0, 4.0)));
    graph->AddTrace(position->GetID(), 0);
    graph->majorTickStyle = 0;
    graph->SetXAutoscaleMode(2);
    graph->yAutoscaleMode = 2;
    const auto drawnAt = [&](const GRealPoint& value) {
        GraphImage image(GRealRect(0.0, 0.0, 6.0, 4.0));
        graph->ResizeElementAreas(&image.context);
        graph->SetXMin(0.0, false);
        graph->SetXMax(10.0, false);
        graph->SetYMin(0.0, false, false);
        graph->SetYMax(10.0, false, false);
        graph->XDrawAfterCachedBitmap(&image.context);
        return image.PixelAt(graph->DataPointToPixel(value, false));
    };
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    // Far from every trace point: nothing there before the live values.
    EXPECT_EQ(drawnAt(GRealPoint(6.0, 9.0)), kWhite);
    GLiveValueList values{{6.0, ID(run, L"Time")}, {9.0, position->GetID()}};
    graph->Message(105, &values);
    EXPECT_NE(drawnAt(GRealPoint(6.0, 9.0)), kWhite);
    graph->Message(106, nullptr);
    EXPECT_EQ(drawnAt(GRealPoint(6.0, 9.0)), kWhite);
}

TEST_F(CartesianTest, ANewRunLengthMovesAnXAxisThatEndedAtTheOldOne)
{
    GDataSet* run = AddRun();
    GUIGraphCartesian* graph = AddCartesian();
    graph->AddTrace(ID(run, L"Position"), 0);
    graph->SetXMin(0.0, true);
    graph->SetXMax(10.0, true);

    GCollectionLengthRecord record{ID(run, L"Time"), 10.5, 30.0};
    graph->Message(359, &record);
    EXPECT_EQ(graph->xAxis.max, 30.0);
    EXPECT_EQ(graph->xAxis.defaultMax, 30.0);
    EXPECT_EQ(graph->xAxis.min, 0.0);

    // The user's own range stays, as do records of other columns.
    graph->SetXMax(20.0, false);
    record = {ID(run, L"Time"), 10.0, 60.0};
    graph->Message(359, &record);
    EXPECT_EQ(graph->xAxis.max, 20.0);
    record = {ID(run, L"Position"), 20.0, 60.0};
    graph->Message(359, &record);
    EXPECT_EQ(graph->xAxis.max, 20.0);
}

TEST_F(CartesianTest, ANewSensorRangeIsTakenOnlyWhileTheAxisShowsTheOldOne)
{
    GDataSet* run = AddRun();
    GUIGraphCartesian* graph = AddCartesian();
    graph->AddTrace(ID(run, L"Position"), 0);
    graph->SetYMin(0.0, false, false);
    graph->SetYMax(10.0, false, false);
    GSensorRangeRecord record{0.0, 10.5, -2.0, 2.0, ID(run, L"Position")};
    graph->Message(282, &record);
    EXPECT_EQ(graph->yAxis.min, -2.0);
    EXPECT_EQ(graph->yAxis.max, 2.0);
    EXPECT_EQ(graph->yAxis.defaultMax, 2.0);

    // Two columns of different names: the axis is left alone.
    graph->AddTrace(ID(run, L"Velocity"), 0);
    record = {-2.0, 2.0, -50.0, 50.0, ID(run, L"Position")};
    graph->Message(282, &record);
    EXPECT_EQ(graph->yAxis.max, 2.0);
}

TEST_F(CartesianTest, AppendedRowsRescaleOnlyWhenAValueLeavesTheAxis)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddColumn(run, L"Time", {0.0, 1.0, 2.0});
    GColumn* position = AddColumn(run, L"Position", {1.0, 2.0, 3.0});
    GUIGraphCartesian* graph = AddCartesian();
    graph->AddTrace(position->GetID(), 0);
    // Fit to the data: an autoscale would shrink the axes to about 0 .. 3.
    graph->SetXAutoscaleMode(0);
    graph->yAutoscaleMode = 0;
    GraphImage image;
    graph->ResizeElementAreas(&image.context);
    graph->xRangeIsDefault = false;
    graph->yRangeIsDefault = false;
    graph->SetXMin(0.0, false);
    graph->SetXMax(100.0, false);
    graph->SetYMin(0.0, false, false);
    graph->SetYMax(100.0, false, false);

    time->AppendValue(3.0);
    position->AppendValue(50.0);
    Appended(graph, time, 3, 3);
    Appended(graph, position, 3, 3);
    EXPECT_EQ(graph->xAxis.max, 100.0);
    EXPECT_EQ(graph->yAxis.max, 100.0);

    // A value above the Y axis rescales it.
    time->AppendValue(4.0);
    position->AppendValue(250.0);
    Appended(graph, time, 4, 4);
    Appended(graph, position, 4, 4);
    EXPECT_GE(graph->yAxis.max, 250.0);
    EXPECT_LT(graph->xAxis.max, 100.0) << "the fit of the rescale takes in the X axis too";

    // On an axis that still shows its default range for want of data, the
    // first value rescales at once when the graph asks for it.
    const double xMax = graph->xAxis.max;
    graph->SetYMin(0.0, false, false);
    graph->SetYMax(1000.0, false, false);
    graph->yAutoscaleOnFirstData = true;
    graph->yRangeIsDefault = true;
    time->AppendValue(5.0);
    position->AppendValue(10.0);
    Appended(graph, position, 5, 5);
    EXPECT_LT(graph->yAxis.max, 1000.0);
    EXPECT_GE(graph->xAxis.max, xMax);

    // Mode none never rescales.
    graph->SetXAutoscaleMode(2);
    graph->yAutoscaleMode = 2;
    graph->SetYMax(1.0, false, false);
    position->AppendValue(5000.0);
    Appended(graph, position, 6, 6);
    EXPECT_EQ(graph->yAxis.max, 1.0);
}

TEST_F(CartesianTest, RowsAppendedToAPlottedColumnReachTheGraphsBoxes)
{
    GDataSet* run = AddRun();
    GColumn* time = run->FindColumnByName(L"Time");
    GColumn* velocity = run->FindColumnByName(L"Velocity");
    GUIGraphCartesian* graph = AddCartesian();
    graph->AddTrace(velocity->GetID(), 0);
    graph->SetXAutoscaleMode(2);
    graph->yAutoscaleMode = 2;
    auto* box = new GUIHelperDataStatistics(Page());
    Page()->AppendChild(box);
    graph->AddHelperDataObjectWithOffset(box, velocity);
    box->useEntireRange = true;
    box->UpdateCalculation();
    ASSERT_EQ(box->statistics.count, 4u);

    // A collection appends a row to each column and each column tells its listeners.
    time->AppendValue(4.0);
    velocity->AppendValue(20.0);
    for (GColumn* column : {time, velocity})
    {
        AppendedRowsRecord record;
        record.columnID = int32_t(column->GetID());
        record.firstRow = 4;
        record.lastRow = 4;
        record.appendedOnly = 1;
        column->Broadcast(kMsgRowsAppended, &record);
    }
    EXPECT_EQ(box->statistics.count, 5u);
    EXPECT_DOUBLE_EQ(box->statistics.maximum, 20.0);
    EXPECT_EQ(FindObjectByID(box->GetID()), box) << "no clean-up removes it";
}

// --- Column menus ------------------------------------------------------------------------------

TEST_F(CartesianTest, TheYMenuListsTheCandidatesAllTheXColumnAndMore)
{
    GDataSet* run = AddRun();
    GUIGraphCartesian* graph = AddCartesian();
    graph->AddTrace(ID(run, L"Velocity"), 0);
    const cppstring all = GetStringByKey(L"IDSX_ALL");
    const cppstring more = GetStringByKey(L"IDSX_MORE");
    EXPECT_EQ(graph->GetPopupColumnNames(1), (std::vector<cppstring>{L"Position", L"Velocity", all, L"Time", more}));
    EXPECT_EQ(graph->GetPopupColumnNames(0), (std::vector<cppstring>{L"Time", L"Position", L"Velocity", more}));

    // "All" plots both candidates.
    graph->XPopupMenuChoice(1, 2);
    EXPECT_EQ(graph->GetPlottedYIDs(false), (std::vector<uint32_t>{ID(run, L"Position"), ID(run, L"Velocity")}));
    // One entry replaces the axis's columns.
    graph->XPopupMenuChoice(1, 0);
    EXPECT_EQ(graph->GetPlottedYIDs(false), (std::vector<uint32_t>{ID(run, L"Position")}));
    // The X menu makes the column the base column.
    graph->XPopupMenuChoice(0, 2);
    EXPECT_EQ(graph->GetBaseColumnID(), ID(run, L"Velocity"));
}

TEST_F(CartesianTest, AMenuChoiceIsOneUndoStep)
{
    GDataSet* run = AddRun();
    GUIGraphCartesian* graph = AddCartesian();
    graph->AddTrace(ID(run, L"Velocity"), 0);
    const uint32_t graphID = graph->GetID();
    graph->XPopupMenuChoice(1, 2);
    ASSERT_EQ(graph->GetPlottedYIDs(false).size(), 2u);
    fBrain.Get()->DoAppUndo();
    auto* restored = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphID));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetPlottedYIDs(false), (std::vector<uint32_t>{ID(run, L"Velocity")}));
}

TEST_F(CartesianTest, TheRightMenuMovesAColumnToTheRightAxisAndTheLeftMenuBack)
{
    GDataSet* run = AddRun();
    GUIGraphCartesian* graph = AddCartesian();
    graph->AddTrace(ID(run, L"Position"), 0);
    graph->AddTrace(ID(run, L"Velocity"), 0);
    graph->AddRightYColumn(ID(run, L"Velocity"));
    // The right menu leaves out what the left axis shows.
    const std::vector<cppstring> right = graph->GetPopupColumnNames(2);
    EXPECT_EQ(right, (std::vector<cppstring>{L"Velocity", L"Time", GetStringByKey(L"IDSX_MORE")}));
    // The left menu offers the right column: choosing it moves it back.
    const std::vector<cppstring> left = graph->GetPopupColumnNames(1);
    const size_t velocity = size_t(std::find(left.begin(), left.end(), L"Velocity") - left.begin());
    ASSERT_LT(velocity, left.size());
    graph->XPopupMenuChoice(1, int32_t(velocity));
    EXPECT_FALSE(graph->IsRightYID(ID(run, L"Velocity")));
    EXPECT_TRUE(graph->IsYPlotted(ID(run, L"Velocity")));
    EXPECT_FALSE(graph->IsYPlotted(ID(run, L"Position")));
    EXPECT_FALSE(graph->hasRightYAxis);
    // And the right menu puts a column on the right axis.
    graph->AddTrace(ID(run, L"Position"), 0);
    graph->AddRightYColumn(ID(run, L"Position"));
    graph->RemoveTrace(ID(run, L"Velocity"));
    const std::vector<cppstring> rightNow = graph->GetPopupColumnNames(2);
    ASSERT_EQ(rightNow.front(), L"Position");
    graph->XPopupMenuChoice(2, 0);
    EXPECT_TRUE(graph->IsRightYID(ID(run, L"Position")));
}

TEST_F(CartesianTest, OnAGraphWithoutABaseColumnAllPlotsTheCandidatesAndChoosesTheBase)
{
    GDataSet* run = AddDataSet(L"Run 1");
    run->Latest = true;
    AddColumn(run, L"Position", {1.0, 2.0});
    AddColumn(run, L"Velocity", {3.0, 4.0});
    GUIGraphCartesian* graph = AddCartesian();
    const std::vector<cppstring> names = graph->GetPopupColumnNames(1);
    ASSERT_EQ(names, (std::vector<cppstring>{L"Position", L"Velocity", GetStringByKey(L"IDSX_ALL"),
                                             GetStringByKey(L"IDSX_MORE")}));
    graph->XPopupMenuChoice(1, 2);
    EXPECT_EQ(graph->GetPlottedYIDs(false), (std::vector<uint32_t>{ID(run, L"Position"), ID(run, L"Velocity")}));
    EXPECT_NE(graph->GetBaseColumnID(), 0u);
    // A choice outside the list (a menu of other days) does nothing.
    graph->XPopupMenuChoice(1, 17);
    graph->XPopupMenuChoice(5, 0);
    EXPECT_EQ(graph->GetPlottedYIDs(false).size(), 2u);
}

}   // namespace
