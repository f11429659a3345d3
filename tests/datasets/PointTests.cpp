// Pairs of columns as points: plottable rows, ranges with interpolated end
// points, runs of rows, the nearest point and the extent of traces.
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/sources/GFunctionModel.h"

namespace
{
// Every test puts its columns into the one data set made here and asks fWorld about them by column
// id, so what is checked is the look-up by id as well as the result.
class Points : public DataSetsTest
{
protected:
    Points() { fSet = AddDataSet(); }

    // Row i of the column holds values[i], counted from 0. Only the id comes back; tests that
    // strike cells, set a type or change rows keep the pointer from AddColumn instead. Several
    // columns of a test may share the default name, since the queries go by id.
    uint32_t Column(const std::vector<double>& values, const cppstring& name = L"C")
    {
        return AddColumn(fSet, name, values)->GetID();
    }

    // Splits the points by coordinate, keeping their order, so that each axis can be compared with
    // a plain list of numbers.
    static std::vector<double> Xs(const std::vector<GRealPoint>& points)
    {
        std::vector<double> xs;
        for (const GRealPoint& p : points)
            xs.push_back(p.x);
        return xs;
    }
    static std::vector<double> Ys(const std::vector<GRealPoint>& points)
    {
        std::vector<double> ys;
        for (const GRealPoint& p : points)
            ys.push_back(p.y);
        return ys;
    }

    GDataSet* fSet = nullptr;
};
}   // namespace

TEST_F(Points, PlotPointsSkipUnusableRowsAndStopAtTheShorterColumn)
{
    GColumn* x = AddColumn(fSet, L"X", {0, 1, 2, 3, 4, 5});
    // First and last row are the same, so only row 3 is struck out. Row 1 drops out for its NaN y,
    // row 4 for its infinite y, and row 5 because Y has just five cells. Rows 0 and 2 are left.
    x->StrikeThroughCells(3, 3, true, false);
    GColumn* yColumn = AddColumn(fSet, L"Y", {10, kNaN, 12, 13});
    // Y has four cells at this point, so inserting at index 4 adds the value at the end.
    yColumn->InsertValueAt(4, kInf);
    const uint32_t y = yColumn->GetID();
    // The 99 must be gone afterwards: the row list is replaced, not appended to.
    std::vector<uint32_t> rows = {99};
    const std::vector<GRealPoint> points = fWorld->GetPlotPoints(x->GetID(), y, &rows, 0);
    EXPECT_TRUE(SameReals(Xs(points), {0, 2}));
    EXPECT_TRUE(SameReals(Ys(points), {10, 12}));
    EXPECT_EQ(rows, (std::vector<uint32_t>{0, 2}));
    // An id that belongs to no column gives no points and still empties the row list, so no rows
    // of the previous call remain.
    EXPECT_TRUE(fWorld->GetPlotPoints(x->GetID(), 123456, &rows, 0).empty());
    EXPECT_TRUE(rows.empty());
}

TEST_F(Points, ATextOnlyColumnPlotsAtItsRowNumbers)
{
    GColumn* names = AddColumn(fSet, L"Names");
    names->SetDataType(kColumnDataText);
    names->AppendText(L"zebra");
    names->AppendText(L"apple");
    names->AppendText(L"mango");
    const uint32_t y = Column({5, 6, 7});
    const std::vector<GRealPoint> points = fWorld->GetPlotPoints(names->GetID(), y, nullptr, 0);
    // Row numbers used as x count from 1, while the row lists elsewhere count from 0. They follow
    // the order of entry, not the alphabet: zebra stays at 1.
    EXPECT_TRUE(SameReals(Xs(points), {1, 2, 3}));
    EXPECT_TRUE(SameReals(Ys(points), {5, 6, 7}));
}

TEST_F(Points, AppendingFromARowKeepsThePointsAlreadyThere)
{
    const uint32_t x = Column({0, 1, 2, 3});
    const uint32_t y = Column({0, 10, 20, 30});
    // The two lists start with a marker each because they are treated differently: the point (-1,
    // -1) survives and new points follow it, while the row 7 is dropped. Afterwards the lists have
    // different lengths, so rows[i] does not belong to points[i].
    std::vector<GRealPoint> points = {GRealPoint(-1, -1)};
    std::vector<uint32_t> rows = {7};
    fWorld->AppendPlotPoints(x, y, 2, points, &rows, 0);
    EXPECT_TRUE(SameReals(Xs(points), {-1, 2, 3}));
    EXPECT_EQ(rows, (std::vector<uint32_t>{2, 3}));
    // Starting at row 4 of a four-row column is allowed. It adds no point but still empties the
    // row list.
    fWorld->AppendPlotPoints(x, y, 4, points, &rows, 0);
    EXPECT_EQ(points.size(), 3u);
    EXPECT_TRUE(rows.empty());
}

TEST_F(Points, TracePairsNeedAColumnForXUnlessYIsAFunctionModel)
{
    const uint32_t x = Column({1});
    const uint32_t y = Column({2});
    const uint32_t model = fSet->AddNewFunctionModel(L"Fit")->GetID();
    // In order: two columns, kept; no x with a plain column, dropped; no x with a function model,
    // kept; an unknown y, dropped; a model used as x, dropped. The pairs kept stay in their order.
    const std::vector<GTracePair> pairs = {{x, y}, {0, y}, {0, model}, {x, 424242}, {model, y}};
    EXPECT_EQ(fWorld->GetValidTracePairs(pairs), (std::vector<GTracePair>{{x, y}, {0, model}}));
}

TEST_F(Points, RangeTestsIncludeTheBoundsInEitherOrderAndNaNMatchesAll)
{
    const uint32_t x = Column({1, 2, 3, 4});
    const uint32_t y = Column({1, 1, kNaN, 1});
    // Row 1 has x = 2, exactly on the lower bound, and counts as inside. The next call swaps the
    // bounds and must give the same answer.
    EXPECT_TRUE(fWorld->IsPointInXRange(x, y, 1, 2, 3, 0));
    EXPECT_TRUE(fWorld->IsPointInXRange(x, y, 1, 3, 2, 0));
    EXPECT_FALSE(fWorld->IsPointInXRange(x, y, 0, 2, 3, 0));
    EXPECT_FALSE(fWorld->IsPointInXRange(x, y, 2, 2, 4, 0)) << "row 2 is not usable";
    // A row past the end of the columns is answered with false.
    EXPECT_FALSE(fWorld->IsPointInXRange(x, y, 9, 0, 10, 0));
    std::vector<GRealPoint> points;
    // With one bound NaN the other is ignored too: x = 4 is taken although the upper bound is 2.
    // The row with x = 3 is missing only because its y is NaN.
    fWorld->GetValidPointsInRange(&points, x, y, kNaN, 2, 0);
    EXPECT_TRUE(SameReals(Xs(points), {1, 2, 4}));
    fWorld->GetValidPointsInRange(&points, x, y, 4, 2, 0);
    EXPECT_TRUE(SameReals(Xs(points), {1, 2, 4, 2, 4})) << "the list is appended to";
}

// Two functions answer the same question in different shapes, so the point list serves as the
// reference for the two arrays over every pairing of 7 column cases and 6 ranges.
TEST_F(Points, TheValuesInARangeAreItsPointsAsTwoArrays)
{
    GColumn* struck = AddColumn(fSet, L"Struck", {0, 1, 2, 3, 4});
    struck->StrikeThroughCells(1, 1, true, false);
    GColumn* names = AddColumn(fSet, L"Names");
    names->SetDataType(kColumnDataText);
    for (const wchar_t* text : {L"a", L"b", L"c", L"d"})
        names->AppendText(text);
    GColumn* clock = AddColumn(fSet, L"Clock");
    clock->SetDataType(kColumnDataTime);
    // Together with the offset 998 in the cases below this shifts the clock by 1000 - 998 = 2, so
    // its values 0 to 3 are tested against the range as 2 to 5.
    clock->startTime = 1000;
    for (double v : {0.0, 1.0, 2.0, 3.0})
        clock->AppendValue(v);
    const uint32_t plain = Column({3, 1, 4, 2, 0});
    const uint32_t gaps = Column({0, kNaN, 2, kInf, 4, 5});
    const uint32_t longer = Column({0, 1, 2, 3, 4, 5, 6, 7});
    const uint32_t ys = Column({10, 11, 12, 13, 14, 15});
    const uint32_t yGaps = Column({10, 11, kNaN, 13, 14});
    struct Case
    {
        uint32_t x, y;
        int32_t offset;
    };
    const Case cases[] = {{plain, ys, 0},         {gaps, ys, 0},  {longer, ys, 0},     {plain, yGaps, 0},
                          {struck->GetID(), ys, 0}, {names->GetID(), ys, 0}, {clock->GetID(), ys, 998}};
    // An open lower bound, bounds in reverse, bounds between the values, a range of one value, an
    // unbounded range, and one beyond all the x values, which must give two empty arrays.
    const std::pair<double, double> ranges[] = {{kNaN, 2}, {4, 1}, {1.5, 3.5}, {0, 0}, {-kInf, kInf}, {9, 10}};
    for (const Case& c : cases)
        for (const auto& range : ranges)
        {
            std::vector<GRealPoint> points;
            fWorld->GetValidPointsInRange(&points, c.x, c.y, range.first, range.second, c.offset);
            // The arrays start with different numbers of markers. They can match the points only
            // if both are emptied first, unlike the point list of GetValidPointsInRange, which is
            // appended to.
            std::vector<double> xs = {-7}, yv = {-7, -7};
            fWorld->GetValidValuesInRange(&xs, &yv, c.x, c.y, range.first, range.second, c.offset);
            EXPECT_TRUE(SameReals(xs, Xs(points)) && SameReals(yv, Ys(points)))
                << "columns " << c.x << ", " << c.y << " in " << range.first << ".." << range.second;
        }
}

TEST_F(Points, TimeOfDayColumnsShiftByTheirStartTime)
{
    GColumn* clock = AddColumn(fSet, L"Clock");
    clock->SetDataType(kColumnDataTime);
    clock->startTime = 1000;
    for (double v : {0.0, 10.0, 20.0})
        clock->AppendValue(v);
    ASSERT_TRUE(clock->IsTimeOfDay());
    const uint32_t y = Column({1, 2, 3});
    // The shift is start time minus offset: 1000 - 900 = 100. Row 1 holds 10 and is therefore
    // compared as 110, which lies between 105 and 115.
    EXPECT_TRUE(fWorld->IsPointInXRange(clock->GetID(), y, 1, 105, 115, 900));
    EXPECT_FALSE(fWorld->IsPointInXRange(clock->GetID(), y, 1, 105, 115, 0)) << "no offset, no shift";
    uint32_t first = 0, last = 0;
    // The shifted values are 100, 110 and 120. Row 1 lies on the lower bound and counts, so the
    // range runs from row 1 to row 2.
    fWorld->GetValidIndexRange(clock->GetID(), y, 110, 200, &first, &last, 900);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 2u);
    GRealPoint point;
    int32_t row = 0;
    // The target 119 is in shifted time, and row 2 at 120 is nearest. The last argument affects
    // only the x reported, 120 or 20; the search uses shifted values either way.
    EXPECT_TRUE(fWorld->FindNearestPointAtX(clock->GetID(), y, 119, &point, &row, 900, true));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(point.x, 120);
    EXPECT_TRUE(fWorld->FindNearestPointAtX(clock->GetID(), y, 119, &point, &row, 900, false));
    EXPECT_EQ(point.x, 20) << "the x reported unshifted";
}

TEST_F(Points, EndPointsAreInterpolatedAtBothBounds)
{
    const uint32_t x = Column({0, 1, 2, 3});
    const uint32_t y = Column({0, 10, 20, 30});
    // This marker must disappear: the form with end points replaces the list when both columns
    // exist, whereas GetValidPointsInRange adds to it.
    std::vector<GRealPoint> points = {GRealPoint(99, 99)};
    fWorld->GetValidPointsInRangeWithEndPoints(&points, x, y, 0.5, 2.5, 0);
    // The bound 0.5 lies halfway between rows 0 and 1, so its y is halfway between 0 and 10, which
    // is 5. The bound 2.5 gives 25 in the same way from 20 and 30.
    EXPECT_TRUE(SameReals(Xs(points), {0.5, 1, 2, 2.5}));
    EXPECT_TRUE(SameReals(Ys(points), {5, 10, 20, 25}));
}

// The points stay in row order. With x falling, the end point of the upper bound therefore comes
// first and that of the lower bound last, so a line drawn through the list does not double back.
TEST_F(Points, DecreasingDataGetsTheEndPointsAtTheOppositeEnds)
{
    const uint32_t x = Column({3, 2, 1, 0});
    const uint32_t y = Column({30, 20, 10, 0});
    std::vector<GRealPoint> points;
    fWorld->GetValidPointsInRangeWithEndPoints(&points, x, y, 0.5, 2.5, 0);
    EXPECT_TRUE(SameReals(Xs(points), {2.5, 2, 1, 0.5}));
    EXPECT_TRUE(SameReals(Ys(points), {25, 20, 10, 5}));
}

TEST_F(Points, EndPointsAreLeftOutOrRepeatedAtTheEdges)
{
    // This x rises to 1 and falls again, so the bound 0.5 is crossed twice and has no single y
    // value. Only the real point inside the range is returned.
    const uint32_t x = Column({0, 1, 0});
    const uint32_t y = Column({0, 10, 0});
    std::vector<GRealPoint> points;
    fWorld->GetValidPointsInRangeWithEndPoints(&points, x, y, 0.5, 2, 0);
    EXPECT_TRUE(SameReals(Xs(points), {1})) << "data both rising and falling get no end points";

    const uint32_t x2 = Column({1, 2, 3});
    const uint32_t y2 = Column({10, 20, 30});
    // Both bounds lie outside the data, which runs from 1 to 3. The end points are still added but
    // take x and y from the first and last row, so five points come from three rows.
    fWorld->GetValidPointsInRangeWithEndPoints(&points, x2, y2, 0, 5, 0);
    EXPECT_TRUE(SameReals(Xs(points), {1, 1, 2, 3, 3})) << "no extrapolation: the nearest rows repeat";
    EXPECT_TRUE(SameReals(Ys(points), {10, 10, 20, 30, 30}));

    fWorld->GetValidPointsInRangeWithEndPoints(&points, x2, y2, 5, 6, 0);
    EXPECT_TRUE(points.empty()) << "nothing at or above the lower bound";

    // An open bound also switches the end points off: the three rows come back once each, without
    // the repeats of the call from 0 to 5.
    fWorld->GetValidPointsInRangeWithEndPoints(&points, x2, y2, kNaN, 6, 0);
    EXPECT_TRUE(SameReals(Xs(points), {1, 2, 3})) << "an open bound takes every point";

    points = {GRealPoint(1, 1)};
    // The early return for a missing column comes before the list is emptied, so a caller that
    // reuses its list still holds the older points.
    fWorld->GetValidPointsInRangeWithEndPoints(&points, x2, 123456, 0, 5, 0);
    EXPECT_EQ(points.size(), 1u) << "a missing column leaves the list alone";
}

TEST_F(Points, TheIndexRangeIsTheFirstRunOfMatchingRows)
{
    const uint32_t x = Column({1, 2, 3, 10, 4});
    const uint32_t y = Column({1, 1, 1, 1, 1});
    uint32_t first = 0, last = 0;
    // Rows 1 and 2 lie within 2 to 5. Row 3 with x = 10 ends the run, so row 4 is not reported
    // although its x = 4 lies in the range again.
    fWorld->GetValidIndexRange(x, y, 2, 5, &first, &last, 0);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 2u);
    // When no row matches, both ends are set to 0xFFFFFFFF. Callers have to test for that before
    // using them as row indexes.
    fWorld->GetValidIndexRange(x, y, 20, 30, &first, &last, 0);
    EXPECT_EQ(first, 0xFFFFFFFFu);
    EXPECT_EQ(last, 0xFFFFFFFFu);

    // Rows that are not usable inside the run do not end it.
    const uint32_t gappy = Column({1, kNaN, 1, 1, 1});
    // Row 1 has x = 2 inside the range but no y value. It is passed over and the run goes on to
    // row 2, so a range found this way can contain rows that cannot be plotted.
    fWorld->GetValidIndexRange(x, gappy, 1, 3, &first, &last, 0);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 2u);
}

TEST_F(Points, TheThreeColumnFormsCountRowsUsableInAll)
{
    const uint32_t x = Column({0, 1, 2, 3, 4, 5});
    const uint32_t y1 = Column({1, 1, kNaN, 1, 1, 1});
    const uint32_t y2 = Column({1, 1, 1, 1, kNaN});
    uint32_t first = 0, last = 0;
    // Row 2 fails in y1, row 4 in y2, and row 5 is past the end of y2, which has five cells. Rows
    // 1 and 3 remain, and the range 1 to 3 spans the unusable row 2; only the index list below
    // leaves it out.
    fWorld->GetValidIndexRange2Traces(x, y1, y2, 1, 5, &first, &last);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 3u);
    std::vector<uint32_t> rows;
    fWorld->GetValidIndicesInRange2Traces(x, y1, y2, 1, 5, &rows);
    EXPECT_EQ(rows, (std::vector<uint32_t>{1, 3}));
    fWorld->GetValidIndicesInRange2Traces(x, y1, y2, 10, 20, &rows);
    EXPECT_EQ(rows, (std::vector<uint32_t>{1, 3})) << "nothing found, nothing appended";
    // A null list is accepted and the call just has to return.
    fWorld->GetValidIndicesInRange2Traces(x, y1, y2, 1, 5, nullptr);
}

TEST_F(Points, TheNearestPointOnSortedX)
{
    const uint32_t x = Column({0, 1, 2, 3});
    const uint32_t y = Column({0, 10, 20, 30});
    struct Case
    {
        double target;
        int32_t row;
    };
    // The target 1.5 is equally far from rows 1 and 2, and the lower row wins. Targets outside the
    // data, -5 and 7, give the first and the last row.
    for (const Case& c : {Case{1.4, 1}, Case{1.5, 1}, Case{1.6, 2}, Case{-5, 0}, Case{7, 3}, Case{3, 3}, Case{0, 0}})
    {
        GRealPoint point;
        int32_t row = -9;
        EXPECT_TRUE(fWorld->FindNearestPointAtX(x, y, c.target, &point, &row, 0, false)) << c.target;
        EXPECT_EQ(row, c.row) << c.target;
        EXPECT_EQ(point.y, 10.0 * c.row) << c.target;
    }
}

TEST_F(Points, TheNearestPointOnLongSortedXWithGaps)
{
    std::vector<double> xs, ys;
    for (int i = 0; i < 1000; ++i)
    {
        xs.push_back(i * 0.5);
        // Every seventh row has no y, starting at row 3. For the target 1.6 the nearest x is 1.5
        // in row 3, which is a gap, so the search has to move on to row 4 at 2.0, which is 0.4
        // away, rather than row 2 at 1.0, which is 0.6 away.
        ys.push_back(i % 7 == 3 ? kNaN : double(i));
    }
    const uint32_t x = Column(xs);
    const uint32_t y = Column(ys);
    for (double target : {0.0, 0.74, 1.6, 250.3, 499.5, 123.2})
    {
        int32_t row = -1;
        // The point is optional: null may be passed when only the row is wanted.
        ASSERT_TRUE(fWorld->FindNearestPointAtX(x, y, target, nullptr, &row, 0, false));
        // The row a full scan finds.
        int32_t best = -1;
        // The strict comparison keeps the earlier row when two are equally near, the same rule as
        // for the target 1.5 in the short test.
        for (int i = 0; i < 1000; ++i)
            if (!std::isnan(ys[i]) && (best < 0 || std::fabs(xs[i] - target) < std::fabs(xs[best] - target)))
                best = i;
        EXPECT_EQ(row, best) << target;
    }
}

TEST_F(Points, TheNearestPointOnUnsortedXScansEveryRow)
{
    const uint32_t x = Column({5, 1, 9, 3, 3.2});
    const uint32_t y = Column({50, 10, 90, 30, kNaN});
    int32_t row = -1;
    GRealPoint point;
    // Row 4 at 3.2 is only 0.05 away but has no y. Row 3 at 3 is 0.15 away and is the nearest
    // usable one.
    EXPECT_TRUE(fWorld->FindNearestPointAtX(x, y, 3.15, &point, &row, 0, false));
    EXPECT_EQ(row, 3) << "row 4 is nearer but has no y value";
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, 30);
    EXPECT_TRUE(fWorld->FindNearestPointAtX(x, y, 8, nullptr, &row, 0, false));
    EXPECT_EQ(row, 2);
}

TEST_F(Points, TheNearestPointNeedsCellsWithRowValues)
{
    const uint32_t x = Column({1, 2});
    const uint32_t y = Column({kNaN, kNaN});
    const uint32_t empty = Column({});
    const uint32_t single = Column({4});
    const uint32_t singleY = Column({8});
    GRealPoint point(5, 5);
    int32_t row = 5;
    // A failed search also overwrites the results: the row becomes -1 and the point's x becomes 0,
    // so the 5s set above do not survive.
    EXPECT_FALSE(fWorld->FindNearestPointAtX(x, y, 1, &point, &row, 0, false));
    EXPECT_EQ(row, -1);
    EXPECT_EQ(point.x, 0);
    EXPECT_FALSE(fWorld->FindNearestPointAtX(x, empty, 1, &point, &row, 0, false));
    EXPECT_FALSE(fWorld->FindNearestPointAtX(x, 999999, 1, &point, &row, 0, false));
    // Distance sets no limit: a single usable row is the answer even for a target 96 away.
    EXPECT_TRUE(fWorld->FindNearestPointAtX(single, singleY, 100, &point, &row, 0, false));
    EXPECT_EQ(row, 0);

    // A valid non-empty text counts at its row number.
    GColumn* labels = AddColumn(fSet, L"Labels");
    labels->SetDataType(kColumnDataText);
    labels->AppendText(L"a");
    labels->AppendText(L"b");
    // The target 2 is the x of row 1. The y reported is 2 because a text cell counts at its row
    // number, and those numbers start at 1.
    EXPECT_TRUE(fWorld->FindNearestPointAtX(x, labels->GetID(), 2, &point, &row, 0, false));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(point.y, 2);
}

TEST_F(Points, TheExtentOfTracesWithErrorBarsAndStacking)
{
    const uint32_t x = Column({1, 2, 3}, L"X");
    GColumn* y = AddColumn(fSet, L"Y", {10, 20, 5});
    // These four settings give each Y value the same fixed error of 1. They show in the extent
    // only when the call asks for error bars.
    y->useErrorCalculations = true;
    y->errorFixed = true;
    y->errorConstant = true;
    y->errorValue = 1;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    EXPECT_TRUE(fWorld->GetTracesDataRange({{x, y->GetID()}}, &xmin, &xmax, &ymin, &ymax, false, false, false, 0));
    EXPECT_EQ(xmin, 1);
    EXPECT_EQ(xmax, 3);
    EXPECT_EQ(ymin, 5);
    EXPECT_EQ(ymax, 20);
    // The flag after the first one turns on the y error bars: the minimum becomes 5 - 1 = 4 and
    // the maximum 20 + 1 = 21.
    EXPECT_TRUE(fWorld->GetTracesDataRange({{x, y->GetID()}}, &xmin, &xmax, &ymin, &ymax, false, true, false, 0));
    EXPECT_EQ(ymin, 4);
    EXPECT_EQ(ymax, 21);

    const uint32_t y2 = Column({1, 100, 1}, L"Y2");
    // With stacking on, the values at x = 2 add up to 20 + 100 = 120. The minimum stays 5, since
    // the first trace stands on its own and the second reaches 5 + 1 = 6 at its lowest.
    EXPECT_TRUE(fWorld->GetTracesDataRange({{x, y->GetID()}, {x, y2}}, &xmin, &xmax, &ymin, &ymax, false, false, true,
                                           0));
    EXPECT_EQ(ymin, 5);
    EXPECT_EQ(ymax, 120) << "the second trace stands on the first at equal x";

    // Without any usable point the result is false and the ends keep their starting limits, with
    // the minimum above the maximum. Callers must check the result before using them as an axis
    // range.
    EXPECT_FALSE(fWorld->GetTracesDataRange({{x, 777777}}, &xmin, &xmax, &ymin, &ymax, false, false, false, 0));
    EXPECT_EQ(xmin, 1e99);
    EXPECT_EQ(xmax, -1e99);
}

namespace
{
// The extent as the row pass over the plotted points finds it, error bars
// of size 0: the first point sets every end, a later one moves an end only
// when strictly beyond it; a minimum is v - 0, a maximum v + 0.
bool RowPassExtent(GDataWorld* world, const std::vector<GTracePair>& pairs, double* out)
{
    bool seen = false;
    for (const GTracePair& pair : pairs)
        for (const GRealPoint& p : world->GetPlotPoints(pair.first, pair.second, nullptr, 0))
        {
            // The signs of zero matter here: -0 - 0 stays -0, but -0 + 0 gives +0. A minimum can
            // therefore be -0 while a maximum never is.
            const double low[2] = {p.x - 0.0, p.y - 0.0};
            const double high[2] = {p.x + 0.0, p.y + 0.0};
            for (int axis = 0; axis < 2; ++axis)
            {
                // The four ends are laid out as x minimum, x maximum, y minimum, y maximum, in the
                // order of the arguments of GetTracesDataRange.
                double& min = out[2 * axis];
                double& max = out[2 * axis + 1];
                min = !seen || low[axis] < min ? low[axis] : min;
                max = !seen || high[axis] > max ? high[axis] : max;
            }
            seen = true;
        }
    return seen;
}

// Equal values, and zeros of the same sign.
bool SameBits(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }
}   // namespace

// Columns keep their extremes so that the extent need not visit each row. This test makes random
// changes and after each one compares the answer with the plain row pass, down to the sign of
// zero, so a change that leaves an outdated extreme behind shows up at once.
TEST_F(Points, TheKeptExtremesGiveTheRowPassExtentAfterEveryKindOfChange)
{
    GColumn* x = AddColumn(fSet, L"X");
    GColumn* y = AddColumn(fSet, L"Y");
    GColumn* z = AddColumn(fSet, L"Z");
    const std::vector<GTracePair> pairs = {{x->GetID(), y->GetID()}, {x->GetID(), z->GetID()}};
    // The seed is fixed, so a failing step can be reached again by running the test once more.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The low 8 bits are dropped because the low bits of such a generator repeat after very
        // short cycles, and a remainder by a small n would show that.
        return (seed >> 8) % n;
    };
    auto value = [&]() {
        static const double kSpecial[] = {0.0, -0.0, kNaN, kInf, -kInf, 1e300, -1e-300};
        // One value in eight is special. The rest are multiples of 1/8 from -125 to 125, which a
        // double holds exactly, so equal values turn up often and comparisons need no tolerance.
        return next(8) == 0 ? kSpecial[next(7)] : double(int32_t(next(2001)) - 1000) / 8.0;
    };
    int fastAnswers = 0;
    for (int step = 0; step < 4000; ++step)
    {
        GColumn* column = next(3) == 0 ? x : next(2) == 0 ? y : z;
        const uint32_t count = column->GetCellCount();
        // The row may be the cell count or one more, so the changes are also tried just past the
        // end.
        const uint32_t row = count == 0 ? 0 : next(count + 2);
        // Below 20 rows only the three append cases can be drawn, so a column grows before it is
        // cut or struck. From 20 rows on, three draws in twenty (15, 18 and 19) reach the default
        // and rebuild all columns.
        switch (next(count < 20 ? 3 : 20))
        {
        case 0: case 1: case 2: column->AppendValue(value()); break;
        case 3: case 16: case 17: column->SetValueAt(next(3) == 0 ? 0 : row, value()); break;
        case 4: column->InsertValueAt(next(3) == 0 ? 0 : row, value()); break;
        case 5: column->DeleteCells(row, row + next(3)); break;
        case 6: column->StrikeThroughCells(row, row, next(2) == 0, false); break;
        case 7: if (row < count) column->SetCellState(row, int32_t(next(3)) + 1); break;
        case 8: column->SetCellFromText(row, next(2) == 0 ? cppstring(L"abc") : cppstring(L"2.5")); break;
        case 9: column->InsertTextAt(row, L"t"); break;
        case 10: column->AppendEmptyCells(next(2) + 1); break;
        case 11: column->SetCellAt(row, next(2) == 0 ? x->GetCells().empty() ? GCell() : x->GetCell(0) : GCell()); break;
        case 12: column->ClearCellsToBlank(row, row); break;
        case 13:
        {
            std::vector<uint32_t> order;
            for (uint32_t i = 0; i < count; ++i)
                order.push_back(count - 1 - i);
            column->ReorderCells(order);
            break;
        }
        case 14: column->ClearCells(next(2) == 0); break;
        default:
            // Rows made equal and whole, so that the kept extremes answer.
            for (GColumn* c : {x, y, z})
            {
                c->ClearCells(false);
                // The base rising, so that its extremes lie in the first and
                // last rows; Z at least 0, with zeros of both signs.
                for (uint32_t i = 0; i < 30; ++i)
                    c->AppendValue(c == x   ? double(i)
                                   : c == z ? (next(3) == 0 ? -0.0 : next(2) == 0 ? 0.0 : double(next(3)))
                                            : double(int32_t(next(201)) - 100) / 4.0);
            }
            break;
        }
        double expected[4] = {1e99, -1e99, 1e99, -1e99};
        double got[4] = {0, 0, 0, 0};
        const bool expectedSeen = RowPassExtent(fWorld, pairs, expected);
        ASSERT_EQ(fWorld->GetTracesDataRange(pairs, &got[0], &got[1], &got[2], &got[3], true, true, false, 0),
                  expectedSeen)
            << "step " << step;
        // When no point can be plotted there are no ends to compare; the agreement on the result
        // has already been checked.
        if (!expectedSeen)
            continue;
        for (int k = 0; k < 4; ++k)
            ASSERT_TRUE(SameBits(got[k], expected[k])) << "step " << step << " end " << k << ": " << got[k]
                                                        << " against " << expected[k];
        GValueRange range;
        // Counts the steps at which both X and Y can answer from their kept extremes. Without this
        // count the test could pass while every extent came from the row pass.
        fastAnswers += x->GetFullColumnExtent(&range) && y->GetFullColumnExtent(&range) ? 1 : 0;
    }
    EXPECT_GT(fastAnswers, 100) << "the kept extremes answered often enough to be checked";

    // A zero of the other sign before the kept zero minimum comes first.
    for (GColumn* c : {x, y, z})
        c->ClearCells(false);
    for (double v : {0.0, 1.0, 2.0, 3.0})
        x->AppendValue(v), y->AppendValue(v);
    for (double v : {2.0, 3.0, 0.0, 1.0})
        z->AppendValue(v);
    double got[4] = {0, 0, 0, 0};
    ASSERT_TRUE(fWorld->GetTracesDataRange({pairs[1]}, &got[0], &got[1], &got[2], &got[3], false, false, false, 0));
    // The minimum of Z is the +0 in row 2. The -0 inserted next at row 1 compares equal to it, so
    // only the row order decides which sign is reported.
    ASSERT_FALSE(std::signbit(got[2]));
    z->InsertValueAt(1, -0.0);
    // X gets a row at the same place, so the pairs stay aligned, and 0.5 between 0 and 1 keeps it
    // rising.
    x->InsertValueAt(1, 0.5);
    ASSERT_TRUE(fWorld->GetTracesDataRange({pairs[1]}, &got[0], &got[1], &got[2], &got[3], false, false, false, 0));
    EXPECT_TRUE(std::signbit(got[2])) << "the -0 before the kept +0 is the minimum";
}

TEST_F(Points, PlotPointsOfNumberColumnsAreTheRowsWhereBothCellsAreFiniteNumbers)
{
    GColumn* x = AddColumn(fSet, L"X");
    GColumn* y = AddColumn(fSet, L"Y");
    uint32_t seed = 777;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 40; ++round)
    {
        for (GColumn* c : {x, y})
        {
            c->ClearCells(false);
            // Each column gets 50 to 99 rows of its own, so the two usually differ in length and
            // the points must stop at the shorter.
            const uint32_t count = 50 + next(50);
            for (uint32_t i = 0; i < count; ++i)
            {
                // Half the draws give a cell that cannot be plotted. Each cell, whatever its
                // content, then has one chance in ten of being struck out.
                switch (next(8))
                {
                case 0: c->AppendValue(kNaN); break;
                case 1: c->AppendText(L"t"); break;
                case 2: c->AppendEmptyCells(1); break;
                case 3: c->AppendValue(kInf); break;
                default: c->AppendValue(double(int32_t(next(200)) - 100)); break;
                }
                if (next(10) == 0)
                    c->StrikeThroughCells(i, i, true, false);
            }
        }
        // At most 19, so the start always lies inside both columns, which have at least 50 rows.
        const uint32_t first = next(20);
        std::vector<GRealPoint> expected{GRealPoint(-1, -1)}, got{GRealPoint(-1, -1)};
        std::vector<uint32_t> expectedRows, gotRows;
        // The reference asks the cells one by one. Points and rows must match it in order, after
        // the marker point that the call has to keep.
        for (uint32_t row = first; row < std::min(x->GetCellCount(), y->GetCellCount()); ++row)
            if (x->IsValidFiniteNumber(row) && y->IsValidFiniteNumber(row))
            {
                expected.emplace_back(x->GetCell(row).value, y->GetCell(row).value);
                expectedRows.push_back(row);
            }
        fWorld->AppendPlotPoints(x->GetID(), y->GetID(), first, got, &gotRows, 0);
        ASSERT_EQ(gotRows, expectedRows) << "round " << round;
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << "round " << round << " point " << i;
    }
}

namespace
{
// One change of a kind drawn at random, at a row drawn at random.
template <typename Next, typename Value>
int ApplyRandomChange(GColumn* c, Next& next, Value& someValue)
{
    const uint32_t n = c->GetCellCount();
    // The row can lie up to two past the end. SetValueAt, InsertValueAt and SetCellAt get it as it
    // is; the other changes take it modulo n to hit an existing row.
    const uint32_t row = next(n + 3);
    // An empty column is limited to kinds 0 to 4, none of which divides by n. A new kind that uses
    // row % n must be numbered above those.
    const int kind = int(next(n == 0 ? 5 : 17));
    switch (kind)
    {
    case 0: c->AppendValue(someValue()); break;
    case 1: c->AppendText(L"t"); break;
    case 2: c->AppendEmptyCells(1 + next(2)); break;
    case 3: c->SetValueAt(row, someValue()); break;
    case 4: c->InsertValueAt(row, someValue()); break;
    case 5: c->InsertTextAt(row % n, L"w"); break;
    case 6: c->SetTextAt(row % n, L"s"); break;
    case 7: c->SetCellFromText(row % n, next(2) == 0 ? L"7.5" : L""); break;
    case 8: c->StrikeThroughCells(row % n, row % n + next(3), next(2) == 0, false); break;
    case 9: c->ClearCellsToBlank(row % n, row % n); break;
    case 10: c->DeleteCells(row % n, row % n + next(2)); break;
    case 11: c->SetCellState(row % n, int32_t(1 + next(3))); break;
    case 12:
    {
        GCell cell;
        cell.value = someValue();
        cell.state = int32_t(1 + next(3));
        cell.kind = next(4) == 0 ? kCellKindText : kCellKindNumber;
        c->SetCellAt(row, cell);
        break;
    }
    case 13:
    {
        std::vector<uint32_t> order;
        for (uint32_t i = 0; i < n; ++i)
            order.push_back(n - 1 - i);
        // Reversing is its own inverse, so the result is the same whether the list names source or
        // target rows.
        c->ReorderCells(order);
        break;
    }
    case 14:
    {
        // Works on a copy, so the column sees the new value only when SetCells replaces all its
        // cells at once.
        std::vector<GCell> cells = c->GetCells();
        if (!cells.empty())
            cells[row % n].value = someValue();
        c->SetCells(cells);
        break;
    }
    case 15: c->SetDataType(next(2) == 0 ? kColumnDataText : kColumnDataNumeric); break;
    default: c->SetValuesFrom(row % n, {someValue(), someValue()}); break;
    }
    // The kind is returned so that a failed check can name the change that caused it.
    return kind;
}
}   // namespace

// A column also offers its values as a plain array with one entry per row, NaN where the cell is
// not a valid finite number. The entries are compared with the cells after every random change.
TEST_F(Points, TheCompactFiniteValuesFollowEveryKindOfChange)
{
    GColumn* c = AddColumn(fSet, L"C", {1, 2, 3});
    uint32_t seed = 4242;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto someValue = [&]() { return next(9) == 0 ? kInf : double(int32_t(next(200)) - 100); };
    for (int step = 0; step < 3000; ++step)
    {
        // The copy is read before each change, so a change it misses shows.
        c->GetFiniteNumberValues();
        const int kind = ApplyRandomChange(c, next, someValue);
        // Keeps the column short enough for a full comparison at each of the 3000 steps. The
        // deletion is itself a change that the array has to follow.
        if (c->GetCellCount() > 300)
            c->DeleteCells(0, 150);
        // The array is fetched again after the change; a pointer from before it must not be relied
        // on.
        const double* values = c->GetFiniteNumberValues();
        for (uint32_t i = 0; i < c->GetCellCount(); ++i)
        {
            const GCell& cell = c->GetCell(i);
            // All three conditions are needed: a struck or otherwise invalid cell, a text cell and
            // an infinite number each have to read as NaN.
            const bool finite =
                cell.state == kCellStateValid && cell.kind == kCellKindNumber && std::isfinite(cell.value);
            if (finite)
                ASSERT_EQ(values[i], cell.value) << "step " << step << " change " << kind << " row " << i;
            else
                ASSERT_TRUE(std::isnan(values[i])) << "step " << step << " change " << kind << " row " << i;
        }
    }
}

TEST_F(Points, TheExtremesFromTheCompactCopyAreThoseOfTheCells)
{
    GColumn* c = AddColumn(fSet, L"C", {1, 2, 3});
    uint32_t seed = 977;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // One value in nine is infinite; the others run from -25 to 24.75 in steps of a quarter, so
    // both signs occur and the positive extremes often differ from the overall ones.
    auto someValue = [&]() { return next(9) == 0 ? kInf : double(int32_t(next(200)) - 100) / 4.0; };
    for (int step = 0; step < 3000; ++step)
    {
        // Plotted: the copy exists before each change.
        c->GetFiniteNumberValues();
        const int kind = ApplyRandomChange(c, next, someValue);
        if (c->GetCellCount() > 300)
            c->DeleteCells(0, 150);
        // NaN stands for no value yet, so the first finite value is taken without a comparison. An
        // extreme still NaN after the loop means that GetMin or GetMax must return false.
        double low = kNaN, high = kNaN, lowPositive = kNaN, highPositive = kNaN;
        uint32_t finite = 0;
        for (const GCell& cell : c->GetCells())
        {
            if (cell.state != kCellStateValid || cell.kind != kCellKindNumber || !std::isfinite(cell.value))
                continue;
            ++finite;
            const double v = cell.value;
            low = std::isnan(low) || v < low ? v : low;
            high = std::isnan(high) || v > high ? v : high;
            if (v > 0)
            {
                lowPositive = std::isnan(lowPositive) || v < lowPositive ? v : lowPositive;
                highPositive = std::isnan(highPositive) || v > highPositive ? v : highPositive;
            }
        }
        double got = 0.0;
        // The flag limits the search to values above 0. A column of -3, 0 and 2 has the minimum -3
        // without it and 2 with it; with no positive value the call has to fail.
        const std::pair<bool, double> checks[] = {{false, low}, {true, lowPositive}};
        for (const auto& check : checks)
        {
            ASSERT_EQ(c->GetMin(&got, check.first), std::isfinite(check.second)) << "step " << step << " change " << kind;
            if (std::isfinite(check.second))
            {
                ASSERT_EQ(got, check.second) << "step " << step << " change " << kind;
            }
        }
        ASSERT_EQ(c->GetMax(&got, false), std::isfinite(high)) << "step " << step;
        if (std::isfinite(high))
        {
            ASSERT_EQ(got, high) << "step " << step << " change " << kind;
        }
        ASSERT_EQ(c->GetMax(&got, true), std::isfinite(highPositive)) << "step " << step;
        if (std::isfinite(highPositive))
        {
            ASSERT_EQ(got, highPositive) << "step " << step << " change " << kind;
        }
        GValueRange range;
        // The full extent is given only when the column is not empty and every cell is a valid
        // finite number. A single text, blank, invalid or infinite cell must make it return false,
        // even though GetMin and GetMax still answer from the remaining cells.
        const bool full = !c->GetCells().empty() && finite == c->GetCellCount() && std::isfinite(low);
        ASSERT_EQ(c->GetFullColumnExtent(&range), full) << "step " << step << " change " << kind;
    }
}
