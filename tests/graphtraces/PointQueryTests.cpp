// The data world's point queries asked about a real graph: its logarithmic
// axes filter rows per Y object and axis, its time-of-day base shifts the X
// values of other time-of-day columns.
#include "tests/graphtraces/GraphTracesTestSupport.h"

namespace
{
// Asks the data world for plot points, points in a range and trace ranges on behalf of a graph,
// and checks how that graph's axes and base change the answers. The first fixture has five rows
// with negative, zero and positive values and one Y column on each axis, which shows the rows that
// logarithmic axes drop. The second has two runs whose clocks start 60 s apart, which shows the
// shift onto the graph's base time. Tests change axis flags or a column's type after the set-up
// and then query again.
class PointQueries : public GraphTest
{
protected:
    PointQueries()
    {
        run = NewDataSet();
        x = NewColumn(run, L"X", {-1, 0, 1, 2, 3});
        left = NewColumn(run, L"Left", {5, -1, 0, 2, 4});
        right = NewColumn(run, L"Right", {-2, 3, 3, 0, 7});
        graph = NewGraph();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(graph->AddTrace(left->GetID(), 0));
        graph->AddRightYColumn(right->GetID());
        EXPECT_EQ(graph->GetBaseColumnID(), x->GetID());
    }
    std::vector<uint32_t> Rows(GColumn* y)
    {
        std::vector<uint32_t> rows;
        // The graph's ID is what brings its axes into the query; only the row numbers are kept,
        // not the points.
        World()->GetPlotPoints(x->GetID(), y->GetID(), &rows, graph->GetID());
        return rows;
    }

    GDataSet* run = nullptr;
    GColumn* x = nullptr;
    GColumn* left = nullptr;
    GColumn* right = nullptr;
    GUIGraph2D* graph = nullptr;
};
}   // namespace

TEST_F(PointQueries, LogarithmicAxesDropRowsThatTheyCannotShow)
{
    struct Case
    {
        bool logX, logY, logRight;
        std::vector<uint32_t> leftRows, rightRows;
    };
    // A logarithmic axis cannot show values of zero or below. X is -1 and 0 in rows 0 and 1, Left
    // is -1 and 0 in rows 1 and 2, Right is -2 and 0 in rows 0 and 3. With all three logarithmic,
    // Left keeps rows 3 and 4, and Right keeps 2 and 4.
    const Case cases[] = {
        {false, false, false, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {true, false, false, {2, 3, 4}, {2, 3, 4}},
        {false, true, false, {0, 3, 4}, {0, 1, 2, 3, 4}},   // only the left axis's column
        {false, false, true, {0, 1, 2, 3, 4}, {1, 2, 4}},   // only the right axis's column
        {true, true, true, {3, 4}, {2, 4}},
    };
    for (const Case& c : cases)
    {
        // All three flags are set on each pass, so no case inherits a setting from the one before.
        graph->xAxis.isLog = c.logX;
        graph->yAxis.isLog = c.logY;
        graph->rightYAxis.isLog = c.logRight;
        EXPECT_EQ(Rows(left), c.leftRows) << c.logX << c.logY << c.logRight;
        EXPECT_EQ(Rows(right), c.rightRows) << c.logX << c.logY << c.logRight;
    }
}

TEST_F(PointQueries, AColumnTheGraphDoesNotPlotIsFilteredOnlyByTheXAxis)
{
    // Negative in every row, so either logarithmic Y axis would remove all five rows if it were
    // applied to this column.
    GColumn* other = NewColumn(run, L"Other", {-5, -5, -5, -5, -5});
    graph->yAxis.isLog = true;
    graph->rightYAxis.isLog = true;
    EXPECT_EQ(Rows(other), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    graph->xAxis.isLog = true;
    EXPECT_EQ(Rows(other), (std::vector<uint32_t>{2, 3, 4}));
}

TEST_F(PointQueries, TheRangeOfALogarithmicXAxisStartsADecadeWide)
{
    GDataSet* single = NewDataSet(L"Single");
    GColumn* sx = NewColumn(single, L"SX", {2});
    GColumn* sy = NewColumn(single, L"SY", {3});
    graph->xAxis.isLog = true;
    double xmin, xmax, ymin, ymax;
    ASSERT_TRUE(World()->GetTracesDataRange({GTracePair(sx->GetID(), sy->GetID())}, &xmin, &xmax, &ymin, &ymax,
                                            false, false, false, graph->GetID()));
    EXPECT_DOUBLE_EQ(xmin, 2.0);
    // The single point would give a range from 2 to 2. The logarithmic X axis widens it to ten
    // times the minimum, 2 to 20, while the Y range stays at 3 to 3.
    EXPECT_DOUBLE_EQ(xmax, 20.0);
    EXPECT_DOUBLE_EQ(ymin, 3.0);
    EXPECT_DOUBLE_EQ(ymax, 3.0);
}

namespace
{
// Two runs at different times of day: the graph's base is the first run's
// clock; the second run's clock started 60 s later.
class TimeOfDay : public GraphTest
{
protected:
    TimeOfDay()
    {
        GDataSet* first = NewDataSet(L"Morning");
        clock1 = Clock(first, 36000);
        temp1 = NewColumn(first, L"Temperature", {20, 21, 22});
        GDataSet* second = NewDataSet(L"Later");
        clock2 = Clock(second, 36060);
        temp2 = NewColumn(second, L"Temperature", {30, 31, 32});
        graph = NewGraph();
        EXPECT_TRUE(graph->AddTrace(temp1->GetID(), 0));
        EXPECT_TRUE(graph->AddTrace(temp2->GetID(), 0));
        // Each temperature must be paired with the clock of its own run, although the graph's base
        // is the first clock.
        EXPECT_EQ(graph->GetBaseColumnForY(temp2->GetID()), clock2->GetID());
    }
    GColumn* Clock(GDataSet* dataSet, int32_t start)
    {
        // Both clocks have the same name and cells, so their start times are the only difference
        // between them.
        GColumn* clock = NewColumn(dataSet, L"Clock", {0, 10, 20}, L"s");
        clock->SetDataType(kColumnDataTime);
        clock->startTime = start;
        return clock;
    }
    static std::vector<double> Xs(const std::vector<GRealPoint>& points)
    {
        std::vector<double> xs;
        for (const GRealPoint& p : points)
            xs.push_back(p.x);
        return xs;
    }

    GColumn* clock1 = nullptr;
    GColumn* temp1 = nullptr;
    GColumn* clock2 = nullptr;
    GColumn* temp2 = nullptr;
    GUIGraph2D* graph = nullptr;
};
}   // namespace

TEST_F(TimeOfDay, OtherRunsAreShiftedOntoTheGraphsBaseTime)
{
    ASSERT_EQ(graph->GetBaseTimeOfDayOffset(), 36000);
    EXPECT_EQ(Xs(World()->GetPlotPoints(clock1->GetID(), temp1->GetID(), nullptr, graph->GetID())),
              (std::vector<double>{0, 10, 20}));
    // The second clock starts at 36060 and the base at 36000, so 60 is added to its cells 0, 10
    // and 20.
    EXPECT_EQ(Xs(World()->GetPlotPoints(clock2->GetID(), temp2->GetID(), nullptr, graph->GetID())),
              (std::vector<double>{60, 70, 80}));
    // Without a graph nothing is shifted.
    EXPECT_EQ(Xs(World()->GetPlotPoints(clock2->GetID(), temp2->GetID(), nullptr, 0)),
              (std::vector<double>{0, 10, 20}));
}

TEST_F(TimeOfDay, RangesWithEndPointsUseTheShiftOnAnXYGraph)
{
    std::vector<GRealPoint> points;
    // The limits are in shifted time, where the second run's points lie at 60, 70 and 80. The ends
    // are interpolated: 65 is halfway between 30 and 31 degrees and gives 30.5, and 75 gives 31.5.
    // Unshifted, the run would end at 20 and miss the range.
    World()->GetValidPointsInRangeWithEndPoints(&points, clock2->GetID(), temp2->GetID(), 65.0, 75.0, graph->GetID());
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].x, 65.0);
    EXPECT_DOUBLE_EQ(points[0].y, 30.5);
    EXPECT_DOUBLE_EQ(points[1].x, 70.0);
    EXPECT_DOUBLE_EQ(points[2].x, 75.0);
    EXPECT_DOUBLE_EQ(points[2].y, 31.5);
}

TEST_F(TimeOfDay, ABaseThatIsNoTimeOfDayColumnShiftsNothing)
{
    // The second clock is still a time-of-day column, but without a time-of-day base there is
    // nothing to shift it onto.
    clock1->SetDataType(kColumnDataNumeric);
    ASSERT_EQ(graph->GetBaseTimeOfDayOffset(), 0);
    EXPECT_EQ(Xs(World()->GetPlotPoints(clock2->GetID(), temp2->GetID(), nullptr, graph->GetID())),
              (std::vector<double>{0, 10, 20}));
}
