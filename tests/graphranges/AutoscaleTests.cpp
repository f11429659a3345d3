// Autoscale of the 2-D graph in every mode and request code, the strip
// chart, the empty-range hint, graphs without data, the right axis, extra
// points, error bars and stacked bars, and requests made before the first
// layout.
#include "tests/graphranges/GraphRangesTestSupport.h"

#include "core/graphs/GUIGraphHistogram.h"

namespace
{
// Expected limits come from the program's own rounding, so these tests check which data range is
// fitted, not how it is rounded. The last argument selects a logarithmic axis.
std::pair<double, double> Nice(double lo, double hi) { return ComputeNiceAxisRange(lo, hi, false); }

// Fixture whose graph is already laid out, so that Autoscale acts at once; before the first layout
// a request is merely stored, which PendingAutoscaleTest covers.
class AutoscaleTest : public RangesTest
{
protected:
    AutoscaleTest() { graph = NewLaidOutGraph(); }
    // The modes are 0 fit, 1 fit including zero, 2 none, 3 grow but never shrink, and 4 strip
    // chart. The right axis is set to fit unless a mode is given for it.
    void Modes(int32_t x, int32_t y, int32_t right = 0)
    {
        graph->xAutoscaleMode = x;
        graph->yAutoscaleMode = y;
        graph->rightYAutoscaleMode = right;
    }
    void ExpectX(double lo, double hi)
    {
        EXPECT_DOUBLE_EQ(graph->xAxis.min, lo);
        EXPECT_DOUBLE_EQ(graph->xAxis.max, hi);
    }
    void ExpectY(double lo, double hi)
    {
        EXPECT_DOUBLE_EQ(graph->yAxis.min, lo);
        EXPECT_DOUBLE_EQ(graph->yAxis.max, hi);
    }
    GUIGraph2D* graph = nullptr;
};

// One row of the table: the request code and modes, the data, the limits before the request, and
// the limits expected after it. The fields are filled by position, so their order must match the
// rows.
struct ModeCase
{
    const char* name;
    int32_t code, xMode, yMode;
    std::vector<double> x, y;
    double startXMin, startXMax, startYMin, startYMax;
    double xmin, xmax, ymin, ymax;
};

TEST_F(AutoscaleTest, EveryModeAndCodeGivesItsRanges)
{
    // Data ranges rounded once for the table; the names give the ends, as n38 for 3 to 8, and n2x
    // covers -60 to 8.
    const auto n19 = Nice(1, 9), n38 = Nice(3, 8), n59 = Nice(5, 9), n2x = Nice(-60, 8);
    // Code 5 obeys the modes. Code 6 also fits an axis set to none but keeps include-zero, code 0
    // drops include-zero, and code 1 demands it. Code 7 grows every axis not set to none: from 5
    // to 40 with data from 3 to 8, the lower limit moves and 40 stays.
    const ModeCase cases[] = {
        {"fit", 5, 0, 0, {1, 5, 9}, {3, 8, 4}, 0, 100, 0, 100, n19.first, n19.second, n38.first, n38.second},
        {"Y with zero", 5, 0, 1, {1, 5, 9}, {3, 8, 4}, 0, 100, 0, 100, n19.first, n19.second, 0, n38.second},
        {"X with zero", 5, 1, 0, {5, 7, 9}, {3, 8, 4}, 0, 100, 0, 100, 0, n59.second, n38.first, n38.second},
        {"grow keeps a wider range", 5, 3, 3, {1, 5, 9}, {3, 8, 4}, -50, 50, -40, 40, -50, 50, -40, 40},
        {"grow extends one side", 5, 0, 3, {1, 5, 9}, {-60, 8, 4}, 0, 100, -10, 50, n19.first, n19.second,
         n2x.first, 50},
        {"none", 5, 2, 2, {1, 5, 9}, {3, 8, 4}, -5, 50, -4, 40, -5, 50, -4, 40},
        {"command fits an axis set to none", 6, 2, 2, {1, 5, 9}, {3, 8, 4}, -5, 50, -4, 40, n19.first, n19.second,
         n38.first, n38.second},
        {"command keeps include-zero", 6, 2, 1, {1, 5, 9}, {3, 8, 4}, -5, 50, -4, 40, n19.first, n19.second, 0,
         n38.second},
        {"code 0 drops include-zero", 0, 1, 1, {5, 7, 9}, {3, 8, 4}, 0, 100, 0, 100, n59.first, n59.second,
         n38.first, n38.second},
        {"code 7 grows", 7, 0, 0, {1, 5, 9}, {3, 8, 4}, -50, 50, 5, 40, -50, 50, n38.first, 40},
        {"code 7 leaves none", 7, 2, 2, {1, 5, 9}, {3, 8, 4}, -5, 50, -4, 40, -5, 50, -4, 40},
        {"code 1 includes zero", 1, 0, 0, {5, 7, 9}, {3, 8, 4}, 0, 100, 0, 100, 0, n59.second, 0, n38.second},
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh graph. Deleting the children takes the old one away, so the
        // pointer must be replaced before anything uses it.
        Page()->DeleteAllChildren();
        graph = NewLaidOutGraph();
        Plot(graph, c.x, c.y);
        Modes(c.xMode, c.yMode);
        // The limits are set last, just before the request, so that the start of the case does not
        // depend on what plotting does to the axes.
        SetLimits(graph->xAxis, c.startXMin, c.startXMax);
        SetLimits(graph->yAxis, c.startYMin, c.startYMax);
        graph->Autoscale(c.code, nullptr);
        ExpectX(c.xmin, c.xmax);
        ExpectY(c.ymin, c.ymax);
        EXPECT_EQ(graph->xAutoscaleMode, c.xMode) << "a request never changes the modes";
        EXPECT_EQ(graph->yAutoscaleMode, c.yMode);
    }
}

TEST_F(AutoscaleTest, TheAutoscaleMessagesCarryTheirCodes)
{
    const auto n59 = Nice(5, 9), n38 = Nice(3, 8);
    struct Case
    {
        const char* name;
        int message;
        bool withFlag;
        int32_t flag;
        int32_t xMode;
        double xmin, xmax, ymin;
    } cases[] = {
        {"command without a code: once, whatever the modes", 239, false, 0, 2, n59.first, n59.second, n38.first},
        {"command from zero", 239, true, 1, 2, 0, n59.second, 0},
        {"the menu command keeps a strip chart", 239, true, 0, 4, 0, 10, n38.first},
        {"refit keeps a strip chart", 624, false, 0, 4, 0, 10, n38.first},
        {"refit drops include-zero", 624, false, 0, 1, n59.first, n59.second, n38.first},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Page()->DeleteAllChildren();
        graph = NewLaidOutGraph();
        Plot(graph, {5, 7, 9}, {3, 8, 4});
        // Y is set to none in every case, with limits of -1 and 1, so a changed lower limit shows
        // that the message overrides that mode.
        Modes(c.xMode, 2);
        SetLimits(graph->xAxis, 0, 10);
        SetLimits(graph->yAxis, -1, 1);
        // Message takes a pointer to data that may be written, so the flag of the constant case is
        // copied first.
        int32_t flag = c.flag;
        graph->Message(c.message, c.withFlag ? &flag : nullptr);
        ExpectX(c.xmin, c.xmax);
        EXPECT_DOUBLE_EQ(graph->yAxis.min, c.ymin) << "both codes fit a Y axis set to none";
    }
}

TEST_F(AutoscaleTest, AnEmptyRangeIsWidenedByTheHint)
{
    struct Case
    {
        double hint;
        double xlo, xhi, ylo, yhi;
    } cases[] = {{0.0, 2.0, 4.0, 4.0, 6.0}, {0.5, 2.5, 3.5, 4.5, 5.5}, {2.0, 1.0, 5.0, 3.0, 7.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hint);
        Page()->DeleteAllChildren();
        graph = NewLaidOutGraph();
        Plot(graph, {3, 3, 3}, {5, 5, 5});
        graph->xAutoscaleHint = c.hint;
        graph->yAutoscaleHint = c.hint;
        graph->Autoscale(5, nullptr);
        ExpectX(c.xlo, c.xhi);
        ExpectY(c.ylo, c.yhi);
    }
}

TEST_F(AutoscaleTest, OneValueOnALogAxisIsWidenedToADecadeWhateverTheHint)
{
    for (double hint : {0.0, 0.5, 5.0})
    {
        SCOPED_TRACE(hint);
        Page()->DeleteAllChildren();
        graph = NewLaidOutGraph();
        graph->xAxis.isLog = true;
        // A new axis starts at 0, which has no logarithm, so the minimum is made positive together
        // with the switch to a logarithmic scale.
        graph->xAxis.min = 1.0;
        Plot(graph, {3, 3, 3}, {5, 6, 7});
        graph->xAutoscaleHint = hint;
        graph->Autoscale(5, nullptr);
        // The value becomes the lower limit and ten times the value the upper one: 3 and 30. A
        // hint added on both sides would have given 2 to 4 for 0, and for 5 a negative lower
        // limit.
        ExpectX(3.0, 30.0);
    }
}

TEST_F(AutoscaleTest, AStripChartFollowsTheNewestDataWithItsWidth)
{
    Plot(graph, {0, 2, 4}, {1, 2, 3});
    Modes(4, 0);
    SetLimits(graph->xAxis, 0, 10);
    graph->Autoscale(5, nullptr);
    // The newest value, 4, is inside 0 to 10, so the window does not move.
    ExpectX(0, 10);

    Page()->DeleteAllChildren();
    graph = NewLaidOutGraph();
    Plot(graph, {5, 20, 25}, {1, 2, 3});
    Modes(4, 0);
    SetLimits(graph->xAxis, 0, 10);
    graph->Autoscale(0, nullptr);
    // The newest value, 25, lies beyond the window. It becomes the right edge and the width of 10
    // is kept: 25 - 10 = 15.
    ExpectX(15, 25);
    graph->Autoscale(6, nullptr);
    EXPECT_EQ(graph->xAutoscaleMode, 4) << "the command fits it once";
    // Code 6 fits the whole data, 5 to 25, instead of moving the window, yet leaves the mode at
    // strip chart for later requests.
    ExpectX(Nice(5, 25).first, Nice(5, 25).second);
}

TEST_F(AutoscaleTest, AStripChartTakesTheLatestRunsRangeWhenItIsTheBase)
{
    GColumn* y = Plot(graph, {0, 1, 2}, {1, 2, 3});
    // The run is reached through the parent of its column, since Plot returns just the Y column.
    auto* run = static_cast<GDataSet*>(y->GetParent());
    Modes(4, 0);
    SetLimits(graph->xAxis, 0, 10);
    // Another run's clock runs further; it is no base of the graph.
    GDataSet* other = NewDataSet(L"Other");
    NewColumn(other, L"T", {0, 50});
    other->Latest = true;
    graph->Autoscale(5, nullptr);
    ExpectX(0, 10);
    // The mark is taken off before the plotted run gets it, so that the two runs are not both the
    // latest at once.
    other->Latest = false;
    // The latest run is the plotted one: its whole base range counts.
    run->Latest = true;
    GColumn* base = World()->GetColumn(graph->GetBaseColumnID());
    // The added base value has no Y value beside it. It still moves the window to 30 - 10 = 20,
    // because the full range of the base column counts and not just the rows that can be drawn.
    base->AppendValue(30.0);
    graph->Autoscale(5, nullptr);
    ExpectX(20, 30);
    run->Latest = false;
}

TEST_F(AutoscaleTest, WithoutDataTheSavedLimitsReturnWhereTheModeAllows)
{
    struct Case
    {
        const char* name;
        int32_t xMode, yMode;
        double xmin, xmax, ymin, ymax;
        bool xDefault, yDefault;
    } cases[] = {
        {"fit", 0, 0, -1, 1, -2, 2, true, true},
        {"with zero", 1, 1, -1, 1, -2, 2, true, true},
        {"grow keeps", 3, 3, 5, 50, 6, 60, false, false},
        {"strip chart keeps X", 4, 0, 5, 50, -2, 2, false, true},
        {"none keeps", 2, 2, 5, 50, 6, 60, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Page()->DeleteAllChildren();
        graph = NewLaidOutGraph();
        // Both flags start as false, so a true afterwards can come only from the request having
        // restored the saved limits.
        graph->xRangeIsDefault = graph->yRangeIsDefault = false;
        Modes(c.xMode, c.yMode);
        // The saved limits differ from the current ones on both axes, which tells a restored range
        // from a kept one. They are taken as they are: mode 1 leaves -1 to 1 unrounded.
        graph->xAxis.defaultMin = -1;
        graph->xAxis.defaultMax = 1;
        graph->yAxis.defaultMin = -2;
        graph->yAxis.defaultMax = 2;
        SetLimits(graph->xAxis, 5, 50);
        SetLimits(graph->yAxis, 6, 60);
        graph->Autoscale(5, nullptr);
        ExpectX(c.xmin, c.xmax);
        ExpectY(c.ymin, c.ymax);
        EXPECT_EQ(graph->xRangeIsDefault, c.xDefault);
        EXPECT_EQ(graph->yRangeIsDefault, c.yDefault);
    }
}

TEST_F(AutoscaleTest, OnlyRightAxisDataFitsXAndTheRightAxisAndResetsTheLeft)
{
    // The last argument puts the trace on the right axis. X is still fitted to it, while the left
    // axis has no data of its own and returns to its saved limits of -1 and 1.
    Plot(graph, {1, 5, 9}, {30, 80, 40}, true);
    LayOut(graph);
    graph->yAxis.defaultMin = -1;
    graph->yAxis.defaultMax = 1;
    SetLimits(graph->yAxis, 6, 60);
    graph->Autoscale(5, nullptr);
    ExpectX(Nice(1, 9).first, Nice(1, 9).second);
    ExpectY(-1, 1);
    EXPECT_DOUBLE_EQ(graph->rightYAxis.min, Nice(30, 80).first);
    EXPECT_DOUBLE_EQ(graph->rightYAxis.max, Nice(30, 80).second);

    // With left data as well, each Y axis is fitted to its own traces.
    Plot(graph, {1, 2}, {-3, 3});
    graph->Autoscale(5, nullptr);
    ExpectY(Nice(-3, 3).first, Nice(-3, 3).second);
    // With a left trace present, X is fitted to 1 to 2, the X values of that trace, although the
    // right one was plotted against 1 to 9.
    ExpectX(Nice(1, 2).first, Nice(1, 2).second);
    EXPECT_DOUBLE_EQ(graph->rightYAxis.max, Nice(30, 80).second);

    // A right axis without data takes the left axis's saved limits.
    Page()->DeleteAllChildren();
    graph = NewLaidOutGraph();
    Plot(graph, {1, 2}, {-3, 3});
    graph->SetRightYAxis(true);
    graph->yAxis.defaultMin = -7;
    graph->yAxis.defaultMax = 7;
    graph->Autoscale(5, nullptr);
    EXPECT_EQ(graph->rightYAxis.min, -7.0);
    EXPECT_EQ(graph->rightYAxis.max, 7.0);
}

TEST_F(AutoscaleTest, ExtraPointsAreInsideTheNewRanges)
{
    Plot(graph, {1, 5, 9}, {3, 8, 4});
    // The points are joined with the data: X then runs from -20 to 9 and Y from 1 to 30. The last
    // point has no valid X, so it is skipped as a whole; otherwise its Y of 1e9 would stretch the
    // axis.
    const std::vector<GRealPoint> points = {GRealPoint(-20, 1), GRealPoint(4, 30), GRealPoint(kNaN, 1e9)};
    graph->Autoscale(5, &points);
    ExpectX(Nice(-20, 9).first, Nice(-20, 9).second);
    ExpectY(Nice(1, 30).first, Nice(1, 30).second);

    // Points alone count as data.
    Page()->DeleteAllChildren();
    graph = NewLaidOutGraph();
    const std::vector<GRealPoint> alone = {GRealPoint(2, 3), GRealPoint(6, 7)};
    graph->Autoscale(5, &alone);
    ExpectX(Nice(2, 6).first, Nice(2, 6).second);
    ExpectY(Nice(3, 7).first, Nice(3, 7).second);
    // The flag shows that the range came from the points and not from the saved limits, though the
    // graph has no trace.
    EXPECT_FALSE(graph->yRangeIsDefault);
}

TEST_F(AutoscaleTest, ErrorBarsAndStackedBarsWidenTheExtents)
{
    GColumn* y = Plot(graph, {1, 2, 3}, {10, 20, 30});
    y->useErrorCalculations = true;
    y->errorFixed = true;
    y->errorConstant = true;
    // A constant error of 5 reaches below the smallest value and above the largest: 10 - 5 = 5 and
    // 30 + 5 = 35.
    y->errorValue = 5.0;
    graph->showTraceErrorBars = true;
    graph->Autoscale(5, nullptr);
    ExpectY(Nice(5, 35).first, Nice(5, 35).second);

    // Two traces stacked at equal X add up.
    Page()->DeleteAllChildren();
    graph = NewLaidOutGraph();
    GColumn* first = Plot(graph, {1, 2, 3}, {10, 20, 30});
    auto* run = static_cast<GDataSet*>(first->GetParent());
    GColumn* second = NewColumn(run, L"Y2", {5, 5, 5});
    // The second trace uses the same base column as the first, so the bars share their X values
    // and stack. The tallest is 30 + 5 = 35.
    graph->AddTrace(second->GetID(), graph->GetBaseColumnID());
    graph->barGraph = true;
    graph->stackColumns = true;
    graph->Autoscale(5, nullptr);
    EXPECT_DOUBLE_EQ(graph->yAxis.max, Nice(5, 35).second);
    // Bars are half a bar wider than the outermost X values.
    EXPECT_LT(graph->xAxis.min, 1.0);
    EXPECT_GT(graph->xAxis.max, 3.0);
}

TEST_F(AutoscaleTest, AChangeEmptiesTheZoomStackAndRecomputesTheTicks)
{
    Plot(graph, {1, 5, 9}, {3, 8, 4});
    graph->zoomStack.push_back(ZoomRecord());
    // The first request changes the limits, so stored zooms no longer lead back to a valid state
    // and are removed. The second finds the same limits and must leave the stack alone.
    graph->Autoscale(5, nullptr);
    EXPECT_TRUE(graph->zoomStack.empty());
    ASSERT_FALSE(graph->yAxis.ticks.empty());
    EXPECT_GE(graph->yAxis.ticks.front(), graph->yAxis.min - 1e-9);
    graph->zoomStack.push_back(ZoomRecord());
    graph->Autoscale(5, nullptr);
    EXPECT_EQ(graph->zoomStack.size(), 1u) << "nothing changed";
}

TEST_F(AutoscaleTest, TheNewLimitsAreAnnouncedToLinkedGraphs)
{
    // Graphs link on X when they show X columns of one name.
    GUIGraph2D* other = NewGraph(GRealRect(1.0, 6.0, 7.0, 10.0));
    Plot(other, {0, 1}, {0, 1});
    Plot(graph, {1, 5, 9}, {3, 8, 4});
    // The link is made after both graphs have their traces, because it depends on the names of the
    // X columns shown.
    Page()->XLinkObjects({graph->GetID(), other->GetID()});
    ASSERT_EQ(other->GetXLinkIDs(), std::vector<uint32_t>{graph->GetID()});
    graph->Autoscale(5, nullptr);
    // The linked graph takes over the limits as they are; its own data from 0 to 1 plays no part.
    EXPECT_DOUBLE_EQ(other->xAxis.min, Nice(1, 9).first);
    EXPECT_DOUBLE_EQ(other->xAxis.max, Nice(1, 9).second);
}

TEST_F(AutoscaleTest, ALogarithmicAxisIsFittedInDecades)
{
    Plot(graph, {2, 30, 400}, {3, 8, 4});
    graph->xAxis.isLog = true;
    graph->Autoscale(5, nullptr);
    const auto nice = ComputeNiceAxisRange(2, 400, true);
    EXPECT_DOUBLE_EQ(graph->xAxis.min, nice.first);
    EXPECT_DOUBLE_EQ(graph->xAxis.max, nice.second);
    EXPECT_GT(graph->xAxis.min, 0.0);
    // Include-zero has no meaning there.
    graph->xAutoscaleMode = 1;
    // Mode 1 would pull the minimum to 0 on a linear axis. Here it must stay positive, since zero
    // cannot be placed on a logarithmic scale.
    graph->Autoscale(5, nullptr);
    EXPECT_GT(graph->xAxis.min, 0.0);
}

// This fixture lays out no graph by itself; the tests decide when the first layout happens.
class PendingAutoscaleTest : public RangesTest
{
};

TEST_F(PendingAutoscaleTest, ARequestBeforeTheFirstLayoutRunsOnceThen)
{
    GUIGraph2D* graph = NewGraph();
    Plot(graph, {1, 5, 9}, {3, 8, 4});
    const std::vector<GRealPoint> points = {GRealPoint(-20, 50)};
    graph->Autoscale(5, &points);
    EXPECT_TRUE(graph->autoscalePending);
    EXPECT_EQ(graph->xAxis.min, 0.0) << "nothing runs before the layout";

    BroadcastListener moved;
    // The listener is attached after the request and removed after the layout, so the single
    // bounds message it counts belongs to the layout with its replay.
    graph->AddBroadcastTo(moved.GetID());
    RangesTest::LayOut(graph);
    graph->RemoveBroadcastTo(moved.GetID());
    EXPECT_FALSE(graph->autoscalePending);
    EXPECT_TRUE(graph->pendingAutoscalePoints.empty());
    EXPECT_DOUBLE_EQ(graph->xAxis.min, Nice(-20, 9).first) << "the stored points are replayed";
    EXPECT_DOUBLE_EQ(graph->yAxis.max, Nice(3, 50).second);
    EXPECT_EQ(moved.Count(kMsgObjectBoundsChanged), 1u);

    // The next layout replays nothing.
    SetLimits(graph->xAxis, 0, 100);
    RangesTest::LayOut(graph);
    EXPECT_EQ(graph->xAxis.max, 100.0);
}

TEST_F(PendingAutoscaleTest, ASecondRequestBeforeTheLayoutRunsAtOnceAndTheFirstIsDropped)
{
    GUIGraph2D* graph = NewGraph();
    Plot(graph, {1, 5, 9}, {3, 8, 4});
    const std::vector<GRealPoint> points = {GRealPoint(-20, 50)};
    graph->Autoscale(5, &points);
    // The second request is not stored but runs without a layout, and it clears the first one. The
    // lower limit therefore comes from the data, 1 to 9, without the point at -20.
    graph->Autoscale(5, nullptr);
    EXPECT_FALSE(graph->autoscalePending);
    EXPECT_DOUBLE_EQ(graph->xAxis.min, Nice(1, 9).first);
    SetLimits(graph->xAxis, 0, 100);
    RangesTest::LayOut(graph);
    EXPECT_EQ(graph->xAxis.min, 0.0) << "the first request is never replayed";
}

class BinAutoscaleTest : public RangesTest
{
};

TEST_F(BinAutoscaleTest, AGraphWithBinsCallsARangeEmptyBelowHalfABin)
{
    auto* histogram = new GUIGraphHistogram(Page());
    Page()->AppendChild(histogram);
    // With bins of 2 the limit is 1: a width of 0.9 is empty, while a width of exactly 1 is not.
    histogram->binSize = 2.0;
    EXPECT_TRUE(histogram->IsRangeEmpty(3.0, 3.9));
    EXPECT_FALSE(histogram->IsRangeEmpty(3.0, 4.0));
    GUIGraph2D* graph = NewGraph();
    // The two numbers differ by a few units in the last place, so a plain graph needs a small
    // tolerance here and not a test for equality. Without bins a width of 0.9 is an ordinary
    // range.
    EXPECT_TRUE(graph->IsRangeEmpty(3.0, 3.0 + 1e-15));
    EXPECT_FALSE(graph->IsRangeEmpty(3.0, 3.9));
}
}  // namespace
