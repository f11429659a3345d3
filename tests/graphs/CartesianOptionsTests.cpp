// The Cartesian graph's options record: its defaults, the record filled
// from a graph and applying it.
#include "tests/graphs/GraphsTestSupport.h"

#include <functional>
#include <limits>

#include "core/foundation/GStringTable.h"
#include "core/resources/GXColor.h"

namespace
{
// Checks the options record in both directions: filled from a graph, and applied to one. The tests
// start either from a record read off a prepared graph or from the default record with a few
// fields changed, apply it, and then compare the graph's public fields. Whether a field of the
// record takes effect can depend on its matching "Set" flag. Autoscale mode 2 is used where limits
// are set by hand, so that the numbers put in are the ones to compare.
class CartesianOptionsTest : public GraphTest
{
protected:
    GUIGraphCartesian* AddCartesian() { return dynamic_cast<GUIGraphCartesian*>(AddGraph()); }
    static SGUIGraphCartesianMultiDlgOptions Defaults() { return GetDefaultSGUIGraphCartesianMultiDlgOptions(); }
};

// The colours, tick styles, autoscale modes and 0 .. 100 limits are the numbers that
// ANewGraphCarriesTheDefaultSettings expects on a new graph, so a change to one set of defaults
// has to be made in the other too.
TEST_F(CartesianOptionsTest, TheDefaultRecordSetsEveryFlag)
{
    const SGUIGraphCartesianMultiDlgOptions d = Defaults();
    EXPECT_TRUE(d.showTraceErrorBars && d.showBaseErrorBars && d.connectLines);
    EXPECT_FALSE(d.showPointProtectors || d.barGraph || d.showExamine || d.showTangent || d.interpolate ||
                 d.showCursorStatus || d.showLegend || d.addNewData || d.drawRainbow);
    EXPECT_EQ(d.titleColor.index, 46);
    EXPECT_EQ(d.majorTickStyle, 1);
    EXPECT_EQ(d.majorTickColor.index, 43);
    EXPECT_EQ(d.minorTickStyle, 0);
    EXPECT_EQ(d.minorTickColor.index, 43);
    for (const SGUIGraphCartesianYAxisOptions* y : {&d.yAxis, &d.rightYAxis})
    {
        EXPECT_EQ(y->autoscale, 3);
        EXPECT_EQ(y->min, 0.0);
        EXPECT_EQ(y->max, 100.0);
        // With these flags up, applying the default record writes its values over the graph's own.
        // A caller who wants a field left alone has to lower its flag first.
        EXPECT_TRUE(y->columnIDsSet && y->autoscaleSet && y->minSet && y->maxSet && y->labelSet && y->axisOnSet);
        // Off by default for both records, the left one included, as they share one type.
        EXPECT_FALSE(y->axisOn || y->log);
        EXPECT_TRUE(y->logSet && y->logAllowed);
        EXPECT_EQ(y->timeOfDayFormat, GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_TIME"));
    }
    EXPECT_EQ(d.xAxis.autoscale, 3);
    EXPECT_EQ(d.xAxis.stripChartWidth, 0.0);
    EXPECT_TRUE(d.xAxis.columnSet && d.xAxis.logAllowed);
    EXPECT_EQ(d.xAxis.timeOfDayFormat, GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_TIME"));
}

TEST_F(CartesianOptionsTest, TheRecordOfOneGraphAppliedToAnotherGivesTheSameGraph)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddColumn(run, L"Time", {0.0, 1.0, 2.0});
    // The unit becomes part of the column's name in the record, hence "Time (s)" below instead of
    // "Time".
    time->SetUnits(L"s");
    GColumn* position = AddColumn(run, L"Position", {1.0, 2.0, 3.0});
    GColumn* velocity = AddColumn(run, L"Velocity", {1.0, 1.0, 1.0});
    GUIGraphCartesian* graph = AddCartesian();
    // No base column is named here. Adding the trace settles it, and the record is expected to
    // show Time.
    graph->AddTrace(position->GetID(), 0);
    graph->AddRightYColumn(velocity->GetID());
    graph->graphTitle = L"Motion";
    graph->barGraph = true;
    graph->yLabel = L"Where";
    graph->rightYLabel = L"How fast";
    graph->yAutoscaleMode = 2;
    graph->SetYMin(-3.0, false, true);
    graph->SetYMax(7.0, false, true);
    graph->SetXAutoscaleMode(0);
    graph->SetXMin(0.0, true);
    graph->SetXMax(2.0, true);
    graph->SetAddNewData(true);

    const SGUIGraphCartesianMultiDlgOptions record = GetSGUIGraphCartesianMultiDlgOptions(graph);
    EXPECT_EQ(record.xAxis.columnName, L"Time (s)");
    EXPECT_EQ(record.yAxis.xColumnName, L"Time (s)");
    // The X axis runs from 0 to 2, so the record carries 2 - 0 = 2 as the window width, although
    // the graph is not in strip chart mode 4.
    EXPECT_EQ(record.xAxis.stripChartWidth, 2.0);
    EXPECT_EQ(record.yAxis.columnIDs, (std::vector<uint32_t>{position->GetID()}));
    EXPECT_EQ(record.rightYAxis.columnIDs, (std::vector<uint32_t>{velocity->GetID()}));
    EXPECT_TRUE(record.rightYAxis.axisOn);
    EXPECT_TRUE(record.addNewData);
    EXPECT_NE(std::find(record.xAxis.columnChoices.begin(), record.xAxis.columnChoices.end(), L"Time (s)"),
              record.xAxis.columnChoices.end());

    GUIGraphCartesian* other = AddCartesian();
    // The second graph starts with no traces and no base column, so everything compared below has
    // come through the record.
    SetSGUIGraphCartesianMultiDlgOptions(other, record);
    EXPECT_EQ(other->GetBaseColumnID(), time->GetID());
    EXPECT_EQ(other->GetLeftYColumnIDs(false), (std::vector<uint32_t>{position->GetID()}));
    EXPECT_EQ(other->GetRightYColumnIDs(), (std::vector<uint32_t>{velocity->GetID()}));
    EXPECT_TRUE(other->hasRightYAxis);
    EXPECT_EQ(other->graphTitle, L"Motion");
    EXPECT_TRUE(other->barGraph);
    EXPECT_EQ(other->yLabel, L"Where");
    EXPECT_EQ(other->rightYLabel, L"How fast");
    EXPECT_EQ(other->yAxis.min, -3.0);
    EXPECT_EQ(other->yAxis.max, 7.0);
    // The applied limits become the axis's default range as well as its current one.
    EXPECT_EQ(other->yAxis.defaultMin, -3.0);
    EXPECT_TRUE(other->GetAddNewData());

    // The right axis switched off takes its columns off the graph.
    SGUIGraphCartesianMultiDlgOptions off = GetSGUIGraphCartesianMultiDlgOptions(other);
    // Only the switch changes; the record still lists Velocity as a right column. The switch wins,
    // and Velocity leaves the graph altogether instead of moving to the left axis.
    off.rightYAxis.axisOn = false;
    SetSGUIGraphCartesianMultiDlgOptions(other, off);
    EXPECT_FALSE(other->hasRightYAxis);
    EXPECT_FALSE(other->IsYPlotted(velocity->GetID()));
    EXPECT_TRUE(other->IsYPlotted(position->GetID()));
}

// The listener joins after the graph exists, so it hears only what applying the record sends.
TEST_F(CartesianOptionsTest, ApplyingTheRecordAnnouncesTheAxesOnceAtTheEnd)
{
    GUIGraphCartesian* graph = AddCartesian();
    GraphListener listener;
    graph->AddBroadcastTo(listener.GetID());
    SGUIGraphCartesianMultiDlgOptions record = Defaults();
    record.xAxis.autoscale = 2;
    record.xAxis.min = 5.0;
    record.xAxis.max = 50.0;
    SetSGUIGraphCartesianMultiDlgOptions(graph, record);
    // A new graph's count is 1. Finding 1 again shows that any switching off of broadcasts during
    // the apply was undone; a leftover would keep the graph silent afterwards.
    EXPECT_EQ(graph->GetBroadcastEnableCount(), 1);
    // The limits, log switches and modes of the announcement, nothing before.
    EXPECT_GE(listener.Count(253), 4u);
    ASSERT_FALSE(listener.messages.empty());
    // The order matters: a 253 sent while fields were still being written would come first in the
    // list and fail here.
    EXPECT_EQ(listener.messages.front(), 560);
}

// One row of the limits table: an edit made to a prepared record, and the ranges both axes must
// show afterwards.
struct LimitCase
{
    // More than a label: the test searches this text for "at 4" to choose the starting X maximum,
    // so rewording a row can change what it tests.
    const char* what;
    std::function<void(SGUIGraphCartesianMultiDlgOptions&)> edit;
    double xMin, xMax;       // the X axis after applying
    double rightMin, rightMax;
};

TEST_F(CartesianOptionsTest, AppliedLimitsAndTheStripChartWindow)
{
    const LimitCase cases[] = {
        {"equal linear X limits fall back to 0 .. 100",
         [](SGUIGraphCartesianMultiDlgOptions& r) { r.xAxis.min = r.xAxis.max = 5.0; }, 0.0, 100.0, 0.0, 100.0},
        {"equal logarithmic X limits fall back to 1 .. 1000000",
         [](SGUIGraphCartesianMultiDlgOptions& r) {
             // The log switch picks the other fallback. Zero has no logarithm, so that range has
             // to begin at 1.
             r.xAxis.log = true;
             r.xAxis.min = r.xAxis.max = 5.0;
         },
         1.0, 1000000.0, 0.0, 100.0},
        {"equal right-Y limits fall back to 0 .. 100",
         [](SGUIGraphCartesianMultiDlgOptions& r) {
             // Turned on so that the right axis is in use. Its limits of 3 and 3 span nothing, so
             // 0 .. 100 is expected in their place.
             r.rightYAxis.axisOn = true;
             r.rightYAxis.min = r.rightYAxis.max = 3.0;
         },
         0.0, 100.0, 0.0, 100.0},
        {"a strip chart of 10 ending at 30 shows 20 .. 30",
         [](SGUIGraphCartesianMultiDlgOptions& r) {
             // Mode 4 takes the window from the graph's current maximum and the width, not from
             // the record's 0 and 100: 30 - 10 = 20, giving 20 .. 30.
             r.xAxis.autoscale = 4;
             r.xAxis.stripChartWidth = 10.0;
         },
         20.0, 30.0, 0.0, 100.0},
        {"a strip chart of 10 ending at 4 shows 0 .. 10",
         [](SGUIGraphCartesianMultiDlgOptions& r) {
             // Here 4 - 10 = -6 would start below zero, so the window is moved to start at 0 and
             // keeps its full width of 10.
             r.xAxis.autoscale = 4;
             r.xAxis.stripChartWidth = 10.0;
         },
         0.0, 10.0, 0.0, 100.0},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        GUIGraphCartesian* graph = AddCartesian();
        // A range no row expects, so the right-axis checks fail if the record's limits are not
        // written, even in rows where that axis is off.
        graph->SetRightYMin(7.0, false);
        graph->SetRightYMax(9.0, false);
        // The strip charts start from their current maximum.
        graph->SetXMax(std::string(c.what).find("at 4") != std::string::npos ? 4.0 : 30.0, false);
        SGUIGraphCartesianMultiDlgOptions record = Defaults();
        // Set before the edit runs, so the strip chart rows can still replace it with 4.
        record.xAxis.autoscale = 2;
        record.yAxis.autoscale = 2;
        record.rightYAxis.autoscale = 2;
        c.edit(record);
        SetSGUIGraphCartesianMultiDlgOptions(graph, record);
        EXPECT_EQ(graph->xAxis.min, c.xMin);
        EXPECT_EQ(graph->xAxis.max, c.xMax);
        EXPECT_EQ(graph->xAxis.defaultMin, c.xMin);
        EXPECT_EQ(graph->xAxis.defaultMax, c.xMax);
        EXPECT_EQ(graph->rightYAxis.min, c.rightMin);
        EXPECT_EQ(graph->rightYAxis.max, c.rightMax);
    }
}

// The record asks for one thing and the graph's other settings force another. Interpolation turns
// showPoints on although showExamine is false in the record.
TEST_F(CartesianOptionsTest, InterpolationBringsExamineAndALogAxisDropsItsErrorBars)
{
    GUIGraphCartesian* graph = AddCartesian();
    SGUIGraphCartesianMultiDlgOptions record = Defaults();
    record.interpolate = true;
    SetSGUIGraphCartesianMultiDlgOptions(graph, record);
    EXPECT_TRUE(graph->interpolate);
    EXPECT_TRUE(graph->showPoints);
    // Off again: examine stays as the record's examine says, not switched off.
    record.interpolate = false;
    // Without this the record's false showExamine would count as a request. With the flag down,
    // showPoints keeps the value the first apply gave it.
    record.showExamineSet = false;
    SetSGUIGraphCartesianMultiDlgOptions(graph, record);
    EXPECT_FALSE(graph->interpolate);
    EXPECT_TRUE(graph->showPoints);

    record = Defaults();
    record.xAxis.log = true;
    // The default minimum of 0 cannot lie on a logarithmic axis.
    record.xAxis.min = 1.0;
    SetSGUIGraphCartesianMultiDlgOptions(graph, record);
    EXPECT_FALSE(graph->showBaseErrorBars);
    EXPECT_TRUE(graph->showTraceErrorBars);
    EXPECT_TRUE(graph->xAxis.isLog);
    // The same record is used again, and it still asks for both kinds of error bars. The base bars
    // therefore return once X is linear, while the trace bars now go because Y is logarithmic.
    record.xAxis.log = false;
    record.yAxis.log = true;
    record.yAxis.min = 1.0;
    SetSGUIGraphCartesianMultiDlgOptions(graph, record);
    EXPECT_FALSE(graph->showTraceErrorBars);
    EXPECT_TRUE(graph->showBaseErrorBars);
    // Flags that are not set are left as they are.
    graph->barGraph = true;
    record = Defaults();
    // The record's barGraph is false, so only the lowered flag keeps the graph's true.
    record.barGraphSet = false;
    SetSGUIGraphCartesianMultiDlgOptions(graph, record);
    EXPECT_TRUE(graph->barGraph);
}

// Time-of-day details are read for each Y axis from its own columns: Clock on the right supplies
// start and format, while Temperature leaves the left part at its plain values.
TEST_F(CartesianOptionsTest, ASingleTimeOfDayColumnOnTheRightFillsOnlyTheRightPart)
{
    GDataSet* run = AddDataSet(L"Run 1");
    AddColumn(run, L"Time", {0.0, 1.0});
    GColumn* left = AddColumn(run, L"Temperature", {20.0, 21.0});
    GColumn* clock = AddColumn(run, L"Clock", {10.0, 20.0});
    ASSERT_TRUE(clock->SetDataType(2));
    clock->startTime = 3600;
    clock->timeOfDayFormat = L"hh:mm";
    GUIGraphCartesian* graph = AddCartesian();
    graph->AddTrace(left->GetID(), 0);
    graph->AddRightYColumn(clock->GetID());
    ASSERT_TRUE(clock->IsTimeOfDay());
    const SGUIGraphCartesianMultiDlgOptions record = GetSGUIGraphCartesianMultiDlgOptions(graph);
    EXPECT_TRUE(record.rightYAxis.isTimeOfDay);
    EXPECT_EQ(record.rightYAxis.startTime, 3600);
    EXPECT_EQ(record.rightYAxis.timeOfDayFormat, L"hh:mm");
    EXPECT_FALSE(record.yAxis.isTimeOfDay);
    EXPECT_EQ(record.yAxis.startTime, 0);
}

}   // namespace
