// What is examined at an X: nearest and interpolated points of column traces,
// bracketing rows, function models, the time-of-day shift, tangents from the
// weighted difference and their segment, and the default range of a new box.
#include "tests/graphexamine/ExamineTestSupport.h"

#include <limits>

namespace
{
// Stands for a slope that does not exist. NaN is unequal even to itself, so the tests ask
// std::isnan instead of comparing with it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}

// --- Column mode -----------------------------------------------------------------------------

TEST_F(ExamineTest, WithoutInterpolationTheNearestStoredRowIsExamined)
{
    graph->showPoints = true;
    struct Case
    {
        double x;
        GRealPoint point;
        int32_t row;
    };
    // The fixture's trace holds X 0 to 4 with their squares. 1.4 is nearer to 1 and 1.6 nearer to
    // 2, while an X outside the data takes the first or last row, however far away it is.
    const Case cases[] = {
        {1.4, {1, 1}, 1}, {1.6, {2, 4}, 2}, {3.0, {3, 9}, 3}, {-5.0, {0, 0}, 0}, {100.0, {4, 16}, 4},
    };
    for (const Case& c : cases)
    {
        graph->SetExaminePoint(GRealPoint(c.x, 7.0));
        ASSERT_EQ(graph->examinePoints.size(), 1u) << c.x;
        const GExamineEntry& entry = graph->examinePoints.front();
        EXPECT_EQ(entry.point, c.point) << c.x;
        EXPECT_EQ(entry.row, c.row) << c.x;
        EXPECT_EQ(entry.trace, GTracePair(time->GetID(), pos->GetID()));
        // The entry snaps to a stored row, but the graph's own point keeps the X and Y that were
        // asked for.
        EXPECT_EQ(graph->examinePoint, GRealPoint(c.x, 7.0));
    }
    GRealPoint point;
    int32_t row = -1;
    EXPECT_TRUE(graph->GetExaminedPoint(GTracePair(time->GetID(), pos->GetID()), &point, &row));
    // A trace pair is X first, then Y. The same two columns the other way round are a different
    // trace, and no entry is found for it.
    EXPECT_FALSE(graph->GetExaminedPoint(GTracePair(pos->GetID(), time->GetID()), &point, &row));
}

TEST_F(ExamineTest, WithInterpolationThePointLiesOnTheSegment)
{
    graph->showPoints = true;
    graph->interpolate = true;
    struct Case
    {
        double x;
        double y;
    };
    // Below the first row the first row's Y; on a stored X that row's point.
    const Case cases[] = {{1.5, 2.5}, {2.0, 4.0}, {3.25, 10.75}, {-1.0, 0.0}, {10.0, 16.0}};
    // Between two rows the Y is proportional: 1.5 lies halfway from (1, 1) to (2, 4), giving 2.5,
    // and 3.25 gives 9 + 0.25 * 7 = 10.75.
    for (const Case& c : cases)
    {
        graph->SetExaminePoint(GRealPoint(c.x, 0.0));
        ASSERT_EQ(graph->examinePoints.size(), 1u) << c.x;
        // Row -1 marks an entry that belongs to no stored row. This holds even at 2.0, where the
        // point coincides with one.
        EXPECT_EQ(graph->examinePoints[0].row, -1) << c.x;
        // Outside the data only the Y is held at the end row. The X stays as asked, so -1.0 gives
        // (-1, 0) and 10.0 gives (10, 16).
        EXPECT_DOUBLE_EQ(graph->examinePoints[0].point.x, c.x);
        EXPECT_DOUBLE_EQ(graph->examinePoints[0].point.y, c.y) << c.x;
    }
}

TEST_F(ExamineTest, BracketingRows)
{
    GColumn* unsortedX = nullptr;
    GColumn* unsorted = AddTraceOf(L"Unsorted", {3, 1, 2, 0}, {30, 10, 20, 0}, &unsortedX);
    GColumn* repeated = AddTraceOf(L"Repeated", {0, 1, 1, 2}, {0, 5, 6, 7});
    GColumn* empty = AddTraceOf(L"Empty", {}, {});
    struct Case
    {
        GColumn* y;
        double x;
        bool found;
        int32_t lower, upper;
    };
    // The rows are chosen by their X, not by their place. For the unsorted column at 2.5 the X
    // below is 2 in row 2 and the X above is 3 in row 0, so lower may be the larger index.
    const Case cases[] = {
        {pos, 1.5, true, 1, 2},
        {pos, 2.0, true, 2, 3},        // on a stored X: that row is the lower one
        {pos, -1.0, true, 0, 0},       // only one side: that row twice
        {pos, 10.0, true, 4, 4},
        {unsorted, 1.5, true, 1, 2},   // rows in any order
        {unsorted, 2.5, true, 2, 0},
        {repeated, 1.0, true, 1, 3},   // the first of equal candidates stays
        {empty, 1.0, false, -1, -1},
    };
    for (const Case& c : cases)
    {
        // Reset for every case, so the -1 expected of the empty trace cannot be left over from an
        // earlier one.
        int32_t lower = -1, upper = -1;
        EXPECT_EQ(graph->GetBracketingIndexes(c.y->GetID(), c.x, &lower, &upper), c.found) << c.x;
        EXPECT_EQ(lower, c.lower) << c.y->GetName() << " at " << c.x;
        EXPECT_EQ(upper, c.upper) << c.y->GetName() << " at " << c.x;
    }
    (void)unsortedX;
}

TEST_F(ExamineTest, TheBracketAgreesWithTheNearestPlottedPointsOnEachSide)
{
    // Repeats, blank cells in both columns, a non-positive start; sorted
    // (searched by bisection) and the same rows shuffled (scanned).
    GColumn* sortedX = nullptr;
    GColumn* sorted = AddTraceOf(L"Sorted", {-1, 0, 0, 1, 2, 2, 2, 3, 5, 5, 8, 9},
                                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12}, &sortedX);
    // Blanks X in row 3 and, on the next line, Y in row 8. At 1.0 the sorted trace must therefore
    // pass over the blank and give row 1 (X 0) below and row 4 (X 2) above.
    sortedX->ClearCellsToBlank(3, 3);
    sorted->ClearCellsToBlank(8, 8);
    // Checked after blanking: the blank must not make the column count as unsorted, or both traces
    // would be searched the same way and the comparison would lose its point.
    ASSERT_TRUE(sortedX->IsSorted());
    GColumn* shuffledX = nullptr;
    // The same twelve pairs as above in another order, but without the blanks, so (1, 4) and (5,
    // 9) take part here.
    GColumn* shuffled = AddTraceOf(L"Shuffled", {5, 0, 9, 2, -1, 3, 2, 8, 0, 5, 2, 1},
                                   {9, 2, -12, 5, 1, 8, 6, 11, 3, 10, 7, 4}, &shuffledX);
    ASSERT_FALSE(shuffledX->IsSorted());
    for (auto [x, y] : {std::make_pair(sortedX, sorted), std::make_pair(shuffledX, shuffled)})
    {
        for (bool log : {false, true})
        {
            // With both axes logarithmic, the rows with X -1 and 0 drop out for their X, and the
            // row at X 9 for its Y of -12.
            graph->xAxis.isLog = log;
            graph->yAxis.isLog = log;
            std::vector<uint32_t> rows;
            // The plotted points serve as the reference. They leave out rows, so the index of a
            // point is not its row in the column, and rows translates one into the other.
            const std::vector<GRealPoint> points = World()->GetPlotPoints(x->GetID(), y->GetID(), &rows, graph->GetID());
            // The range starts below the smallest X and ends above the largest. Steps of 0.25 are
            // exact in binary, so the loop hits the stored X exactly and tests the equal case too.
            for (double at = -2.0; at <= 10.0; at += 0.25)
            {
                // The first row of the largest X at or below, of the smallest X above.
                int64_t below = -1, above = -1;
                for (size_t i = 0; i < points.size(); ++i)
                {
                    // The strict comparison between X values keeps the first of equal candidates.
                    // At 2.0 in the sorted trace this is row 4, not row 5 or 6.
                    if (points[i].x <= at && (below < 0 || points[i].x > points[size_t(below)].x))
                        below = int64_t(i);
                    if (points[i].x > at && (above < 0 || points[i].x < points[size_t(above)].x))
                        above = int64_t(i);
                }
                // When one side has no point the other side's row is used for both, so at -2.0 on
                // linear axes lower and upper are the same row. The index is valid as long as at
                // least one point is plotted.
                const int32_t lowerRow = int32_t(rows[size_t(below >= 0 ? below : above)]);
                const int32_t upperRow = int32_t(rows[size_t(above >= 0 ? above : below)]);
                int32_t lower = -1, upper = -1;
                ASSERT_TRUE(graph->GetBracketingIndexes(y->GetID(), at, &lower, &upper));
                EXPECT_EQ(lower, lowerRow) << at << (log ? " log" : "");
                EXPECT_EQ(upper, upperRow) << at << (log ? " log" : "");
            }
        }
    }
}

TEST_F(ExamineTest, ALogarithmicAxisDropsNonPositivePointsFromTheBracket)
{
    graph->xAxis.isLog = true;
    int32_t lower = -1, upper = -1;
    // On a linear axis 0.5 would lie between rows 0 and 1. With row 0 gone nothing is left below,
    // so row 1 is given for both.
    ASSERT_TRUE(graph->GetBracketingIndexes(pos->GetID(), 0.5, &lower, &upper));
    // Row 0 (X = 0) is not plotted on a logarithmic X axis.
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 1);
}

TEST_F(ExamineTest, TheSecantSlopeNeedsTwoDistinctX)
{
    GColumn* flat = AddTraceOf(L"Flat", {2, 2}, {1, 5});
    struct Case
    {
        GColumn* y;
        double x;
        bool found;
        double slope;
        GRealPoint point;
    };
    // The slope is that of the segment between the bracketing rows: at 1.5 it is (4 - 1) / (2 - 1)
    // = 3, at 3.5 it is 16 - 9 = 7.
    const Case cases[] = {
        {pos, 1.5, true, 3.0, {1.5, 2.5}},
        {pos, 3.5, true, 7.0, {3.5, 12.5}},
        {pos, -1.0, false, kNaN, {}},   // one bracketing row: no spacing
        {flat, 2.0, false, kNaN, {}},   // equal X: no slope, no division by zero
    };
    for (const Case& c : cases)
    {
        // Starts at a value that is no NaN, so the check below proves that a failed call writes
        // the slope instead of leaving it alone.
        double slope = 123.0;
        GRealPoint point;
        EXPECT_EQ(graph->GetYValueAtX(c.y->GetID(), c.x, &slope, &point), c.found) << c.x;
        if (!c.found)
        {
            EXPECT_TRUE(std::isnan(slope)) << c.x;
            continue;
        }
        EXPECT_DOUBLE_EQ(slope, c.slope) << c.x;
        EXPECT_EQ(point, c.point) << c.x;
    }
    // The interpolation itself takes the row's Y on equal X.
    GRealPoint point;
    // Unlike the slope, a point can be given without any spacing between the rows: the Y of the
    // first row, 1, is used and not the 5 of the second.
    ASSERT_TRUE(graph->GetInterpolatedTracePoint(flat->GetID(), 2.0, &point));
    EXPECT_EQ(point, GRealPoint(2.0, 1.0));
}

TEST_F(ExamineTest, AnObjectThatIsNoColumnGivesNoEntry)
{
    graph->showPoints = true;
    GColumn* gone = AddTraceOf(L"Gone", {0, 1}, {5, 6});
    // The ID is saved first, because the pointer must not be used once the column is deleted.
    const uint32_t goneID = gone->GetID();
    // Deletes the column itself and does not tell the graph to drop the trace, so the queries
    // below are given an ID that no longer leads to a column.
    gone->GetParent()->DeleteChildByID(goneID);
    graph->SetExaminePoint(GRealPoint(1.0, 0.0));
    for (const GExamineEntry& entry : graph->examinePoints)
        EXPECT_NE(entry.trace.second, goneID);
    GRealPoint point;
    // Both queries must refuse by returning false. Neither may count on an ID in a trace still
    // having its object.
    EXPECT_FALSE(graph->GetInterpolatedTracePoint(goneID, 1.0, &point));
    double slope = 0.0;
    EXPECT_FALSE(graph->GetYValueAtX(goneID, 1.0, &slope, &point));
}

TEST_F(ExamineTest, NothingIsExaminedWithTheSwitchesOffOrWithoutTraces)
{
    graph->SetExaminePoint(GRealPoint(2.0, 0.0));
    EXPECT_TRUE(graph->examinePoints.empty());
    EXPECT_EQ(graph->examinePoint, GRealPoint(2.0, 0.0));   // the point is still kept

    graph->showPoints = true;
    // A graph without traces refuses more than one whose switches are off: it does not even store
    // the new point, so the -3.0 set beforehand remains.
    GUIGraph2D* bare = NewGraph();
    bare->showPoints = true;
    bare->examinePoint = GRealPoint(-3.0, 0.0);
    bare->SetExaminePoint(GRealPoint(2.0, 0.0));
    EXPECT_TRUE(bare->examinePoints.empty());
    EXPECT_EQ(bare->examinePoint, GRealPoint(-3.0, 0.0));
}

// --- Model mode ------------------------------------------------------------------------------

TEST_F(ExamineTest, WithInterpolationAPlottedModelIsExaminedInsteadOfTheColumns)
{
    GColumn* second = AddTraceOf(L"Run 2", {0, 2, 4}, {1, 2, 3});
    // The expected values fit y = 2x + 1: 4 at X 1.5 and 7 at X 3.
    GFunctionModel* model = NewModel({2.0, 1.0});
    ASSERT_TRUE(graph->AddTrace(model->GetID(), time->GetID()));
    graph->showPoints = true;
    graph->showTangent = true;

    graph->interpolate = true;
    graph->SetExaminePoint(GRealPoint(1.5, 0.0));
    // Three traces are plotted, two of columns and one of the model, yet there is a single entry,
    // because the model takes the place of both columns.
    ASSERT_EQ(graph->examinePoints.size(), 1u);
    EXPECT_EQ(graph->examinePoints[0].trace.second, model->GetID());
    EXPECT_EQ(graph->examinePoints[0].row, -1);
    EXPECT_EQ(graph->examinePoints[0].point, GRealPoint(1.5, 4.0));
    ASSERT_EQ(graph->tangentPoints.size(), 1u);
    EXPECT_NEAR(graph->tangentPoints[0].slope, 2.0, 1e-6);

    // Without interpolation the model is never evaluated: the columns are examined.
    graph->interpolate = false;
    graph->SetExaminePoint(GRealPoint(1.5, 0.0));
    // The model is still plotted, but now only the two column traces give entries.
    ASSERT_EQ(graph->examinePoints.size(), 2u);
    EXPECT_NE(EntryOf(pos), nullptr);
    EXPECT_NE(EntryOf(second), nullptr);

    // A model gives a value, no slope.
    double slope = 0.0;
    GRealPoint point;
    EXPECT_TRUE(graph->GetYValueAtX(model->GetID(), 3.0, &slope, &point));
    EXPECT_EQ(point, GRealPoint(3.0, 7.0));
    // The call succeeds and still gives no slope, so its result alone does not make the slope
    // usable. The tangent entry above does have a slope for the same model.
    EXPECT_TRUE(std::isnan(slope));
}

TEST_F(ExamineTest, AHiddenColumnIsNotExamined)
{
    GColumn* hidden = AddTraceOf(L"Run 2", {0, 2, 4}, {1, 2, 3});
    // Hides only the column. Its data set stays visible, and the trace is left out all the same.
    hidden->SetVisible(false);
    graph->showPoints = true;
    graph->SetExaminePoint(GRealPoint(2.0, 0.0));
    ASSERT_EQ(graph->examinePoints.size(), 1u);
    EXPECT_EQ(EntryOf(hidden), nullptr);
}

// --- Time of day -------------------------------------------------------------------------------

namespace
{
// Two time-of-day runs five seconds apart: the second is plotted 5 s later.
class TimeOfDayExamine : public ExamineTest
{
protected:
    TimeOfDayExamine()
    {
        GDataSet* a = NewDataSet(L"A");
        clockA = NewColumn(a, L"Clock", {0, 10, 20});
        ya = NewColumn(a, L"Y", {0, 100, 200});
        GDataSet* b = NewDataSet(L"B");
        clockB = NewColumn(b, L"Clock", {0, 10, 20});
        yb = NewColumn(b, L"Y", {0, 10, 20});
        for (GColumn* clock : {clockA, clockB})
            clock->SetDataType(kColumnDataTime);
        // The clocks hold seconds from their own start. Run B starts 43205 - 43200 = 5 seconds
        // after run A, so its rows 0, 10 and 20 belong at 5, 15 and 25 on the graph.
        clockA->startTime = 43200;
        clockB->startTime = 43205;
        graph->SetYColumns({});
        // Clock A becomes the base column, and its start time is the graph's offset. Its own rows
        // therefore need no shift.
        graph->SetBaseColumnID(clockA->GetID(), true);
        graph->SetTraceIDPairs(Pairs({{clockA, ya}, {clockB, yb}}), true);
        SetAxis(graph->xAxis, 0.0, 40.0, GRealRect(1.0, 3.5, 5.0, 4.0));
        graph->showPoints = true;
    }
    GColumn* clockA = nullptr;
    GColumn* ya = nullptr;
    GColumn* clockB = nullptr;
    GColumn* yb = nullptr;
};
}   // namespace

TEST_F(TimeOfDayExamine, TheNearestRowIsFoundOnTheGraphsTimeBaseAndKeptAsStored)
{
    ASSERT_EQ(graph->GetBaseTimeOfDayOffset(), 43200);
    graph->SetExaminePoint(GRealPoint(14.0, 0.0));
    ASSERT_EQ(graph->examinePoints.size(), 2u);
    // B's rows sit at 5, 15, 25 on the graph: 14 is nearest to row 1.
    EXPECT_EQ(EntryOf(ya)->row, 1);
    EXPECT_EQ(EntryOf(yb)->row, 1);
    // The row is searched at the shifted X, 15, but the entry keeps the stored X, 10. Anything
    // that draws or compares entries on the graph has to ask for the shifted copy.
    EXPECT_EQ(EntryOf(yb)->point, GRealPoint(10.0, 10.0));

    std::vector<GExamineEntry> shifted, stored;
    // The flag decides whether the difference in start times is added: 10 becomes 15 for run B
    // with it and stays 10 without it.
    graph->GetRealExaminePoints(&shifted, true);
    graph->GetRealExaminePoints(&stored, false);
    ASSERT_EQ(shifted.size(), 2u);
    EXPECT_DOUBLE_EQ(shifted[0].point.x, 10.0);   // the base column is not shifted
    EXPECT_DOUBLE_EQ(shifted[1].point.x, 15.0);
    EXPECT_DOUBLE_EQ(stored[1].point.x, 10.0);

    // Near 8 B's nearest is its row at 5 (stored 0), A's its row at 10.
    graph->SetExaminePoint(GRealPoint(8.0, 0.0));
    EXPECT_EQ(EntryOf(ya)->row, 1);
    // Without the shift B's stored 10 would be nearest to 8 and give row 1. On the graph its rows
    // are at 5 and 15, so row 0 is nearer.
    EXPECT_EQ(EntryOf(yb)->row, 0);
}

TEST_F(TimeOfDayExamine, InterpolationUsesTheShiftedX)
{
    graph->interpolate = true;
    graph->SetExaminePoint(GRealPoint(10.0, 0.0));
    // B between (5, 0) and (15, 10).
    EXPECT_EQ(EntryOf(yb)->point, GRealPoint(10.0, 5.0));
    // Run A has a stored row exactly at 10, so its Y of 100 is taken as it is.
    EXPECT_EQ(EntryOf(ya)->point, GRealPoint(10.0, 100.0));
    // The shifted copy leaves interpolated entries where they are.
    std::vector<GExamineEntry> shifted;
    graph->GetRealExaminePoints(&shifted, true);
    // An interpolated entry already holds its X on the graph's time base. Adding the 5 seconds
    // again would move it to 15.
    EXPECT_DOUBLE_EQ(shifted[1].point.x, 10.0);
}

TEST_F(TimeOfDayExamine, NudgingStepsOverTheShiftedStoredX)
{
    // Leaves run B as the only trace to step over. With run A shown, the first step from 5 would
    // stop at its row at 10.
    ya->SetVisible(false);
    graph->SetExaminePoint(GRealPoint(5.0, 0.0));
    // The stored 10 and 20 appear as 15 and 25. The third nudge finds no further row and stays.
    const double expected[] = {15.0, 25.0, 25.0};
    for (double x : expected)
    {
        graph->NudgeExamine(true);
        EXPECT_DOUBLE_EQ(graph->examinePoint.x, x);
    }
    graph->NudgeExamine(false);
    EXPECT_DOUBLE_EQ(graph->examinePoint.x, 15.0);
}

TEST_F(TimeOfDayExamine, TheTangentPointIsShiftedOnlyWhenAnOffsetIsGiven)
{
    double slope = 0.0;
    GRealPoint point;
    // The last argument is the graph's time base. Run B's start less this offset, 43205 - 43200,
    // is added to the stored 10.
    ASSERT_TRUE(graph->GetValidTangentValueFromIndex(yb->GetID(), 1, &slope, &point, 43200));
    EXPECT_EQ(point, GRealPoint(15.0, 10.0));
    EXPECT_DOUBLE_EQ(slope, 1.0);
    // An offset of 0 means no shift at all, not a base of zero: the stored X comes back, without
    // 43205 added to it.
    ASSERT_TRUE(graph->GetValidTangentValueFromIndex(yb->GetID(), 1, &slope, &point, 0));
    EXPECT_EQ(point, GRealPoint(10.0, 10.0));
}

// --- Tangents ----------------------------------------------------------------------------------

namespace
{
// y = x^2 at x = 0 .. 8.
class TangentTest : public ExamineTest
{
protected:
    TangentTest()
    {
        square = AddTraceOf(L"Square", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 4, 9, 16, 25, 36, 49, 64}, &squareX);
    }
    // Gives NaN when the query refuses as well as when it yields no slope, so callers see one sign
    // for both. The offset is 0, so no time shift is involved.
    double SlopeAt(GColumn* y, int32_t row)
    {
        double slope = kNaN;
        GRealPoint point;
        if (!graph->GetValidTangentValueFromIndex(y->GetID(), row, &slope, &point, 0))
            return kNaN;
        return slope;
    }
    GColumn* squareX = nullptr;
    GColumn* square = nullptr;
};
}   // namespace

TEST_F(TangentTest, TheWeightedCentralDifferenceAtAStoredRow)
{
    // The expected slopes hold for seven points only, which reach three rows to each side of the
    // examined one.
    ASSERT_EQ(Brain()->GetDocument()->NumDerivativePoints, 7);
    struct Case
    {
        int32_t row;
        double slope;
    };
    // Inside, symmetric differences of a parabola are exact; at the first
    // row the pairs (0, 1), (0, 2), (0, 3) weigh 3, 2, 1: (3*1 + 2*2 + 1*3) / 6.
    const Case cases[] = {{4, 8.0}, {3, 6.0}, {0, 10.0 / 6.0}, {8, (3 * 15.0 + 2 * 14.0 + 13.0) / 6.0}};
    // At the last row the pairs can only reach back: (64 - 49) / 1 = 15, (64 - 36) / 2 = 14 and
    // (64 - 25) / 3 = 13, weighted 3, 2 and 1, give about 14.33. At row 4 the three symmetric
    // differences are each 8.
    for (const Case& c : cases)
        EXPECT_NEAR(SlopeAt(square, c.row), c.slope, 1e-12) << "row " << c.row;

    // Three points: h = 1, the plain neighbour difference at the edge.
    Brain()->GetDocument()->SetNumDerivativePoints(3);
    // Only the pair of rows 0 and 1 is left at the edge: (1 - 0) / 1 = 1. At row 4 it is (25 - 9)
    // / 2 = 8.
    EXPECT_NEAR(SlopeAt(square, 0), 1.0, 1e-12);
    EXPECT_NEAR(SlopeAt(square, 4), 8.0, 1e-12);
}

TEST_F(TangentTest, ATextColumnCountsItsRows)
{
    GDataSet* labels = NewDataSet(L"Labels");
    GColumn* names = NewColumn(labels, L"Name");
    // The cell count is the index just past the last cell, so each text is added at the end.
    for (const wchar_t* text : {L"a", L"b", L"c", L"d"})
        names->SetCellFromText(names->GetCellCount(), text);
    GColumn* counts = NewColumn(labels, L"Count", {0, 2, 4, 6});
    ASSERT_TRUE(names->ContainsOnlyText());
    graph->AddTrace(counts->GetID(), names->GetID());
    double slope = 0.0;
    GRealPoint point;
    ASSERT_TRUE(graph->GetValidTangentValueFromIndex(counts->GetID(), 1, &slope, &point, 0));
    EXPECT_EQ(point, GRealPoint(2.0, 2.0));   // row 1 is plotted at X 2
    EXPECT_NEAR(slope, 2.0, 1e-12);
    // Interpolation uses the same counted X, which starts at 1: 2.5 lies halfway between (2, 2)
    // and (3, 4).
    ASSERT_TRUE(graph->GetInterpolatedTracePoint(counts->GetID(), 2.5, &point));
    EXPECT_EQ(point, GRealPoint(2.5, 3.0));
}

TEST_F(TangentTest, AComparedPairWithEqualXGivesNoSlope)
{
    GColumn* folded = AddTraceOf(L"Folded", {0, 1, 0, 3}, {0, 1, 2, 3});
    // One pair without spacing spoils the whole slope. It is not skipped, although the pairs with
    // rows 1 and 3 would give a value.
    EXPECT_TRUE(std::isnan(SlopeAt(folded, 0)));   // points 0 and 2 share X
    GColumn* single = AddTraceOf(L"Single", {1}, {1});
    EXPECT_TRUE(std::isnan(SlopeAt(single, 0)));   // fewer than two points

    graph->showTangent = true;
    // Removes the traces added so far, so that the single-point trace takes no part and exactly
    // two traces are examined.
    graph->SetYColumns({});
    graph->SetTraceIDPairs(Pairs({{time, pos}}), true);
    graph->AddTrace(folded->GetID(), 0);
    graph->SetExaminePoint(GRealPoint(0.0, 0.0));
    // Both are examined; only the trace with a slope gets a tangent.
    EXPECT_EQ(graph->examinePoints.size(), 2u);
    ASSERT_EQ(graph->tangentPoints.size(), 1u);
    // The remaining tangent belongs to the position trace at row 0: the differences 1, 2 and 3,
    // weighted 3, 2 and 1, give 10/6.
    EXPECT_NEAR(graph->tangentPoints[0].slope, (3 * 1.0 + 2 * 2.0 + 1 * 3.0) / 6.0, 1e-12);
}

TEST_F(TangentTest, ARowOutsideThePlottedRowsTakesTheNearestPointBefore)
{
    GColumn* gappy = AddTraceOf(L"Gappy", {0, 1, 2, 3}, {0, 1, 4, 9});
    gappy->ClearCellsToBlank(2, 2);   // no value at row 2
    double slope = 0.0;
    GRealPoint point;
    // Row 2 exists in the column but is not plotted. The call still succeeds and answers for row
    // 1, so the caller has to take the position from the returned point and not from the row it
    // passed.
    ASSERT_TRUE(graph->GetValidTangentValueFromIndex(gappy->GetID(), 2, &slope, &point, 0));
    EXPECT_EQ(point, GRealPoint(1.0, 1.0));
}

TEST_F(TangentTest, TangentEntriesFollowTheExamineEntries)
{
    graph->showTangent = true;
    graph->SetYColumns({});
    graph->SetTraceIDPairs(Pairs({{squareX, square}}), true);

    graph->SetExaminePoint(GRealPoint(4.2, 0.0));
    ASSERT_EQ(graph->tangentPoints.size(), 1u);
    // Without interpolation the tangent touches the curve at the nearest stored row, X 4, and not
    // at the 4.2 asked for.
    EXPECT_EQ(graph->tangentPoints[0].point, GRealPoint(4.0, 16.0));
    EXPECT_NEAR(graph->tangentPoints[0].slope, 8.0, 1e-12);

    graph->interpolate = true;
    graph->SetExaminePoint(GRealPoint(4.5, 0.0));
    ASSERT_EQ(graph->tangentPoints.size(), 1u);
    EXPECT_EQ(graph->tangentPoints[0].point, GRealPoint(4.5, 20.5));
    // Between rows the point lies on the segment from (4, 16) to (5, 25), hence the Y of 20.5, and
    // the slope matches that segment: 25 - 16 = 9.
    EXPECT_NEAR(graph->tangentPoints[0].slope, 9.0, 1e-12);

    std::vector<GTangentEntry> copy;
    graph->GetRealTangentPoints(&copy);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].point, graph->tangentPoints[0].point);

    // Changing the switch alone is not what the test checks. The tangent entries must be gone
    // after the next examine, even though the points are still examined then.
    graph->showTangent = false;
    graph->showPoints = true;
    graph->SetExaminePoint(GRealPoint(4.5, 0.0));
    EXPECT_TRUE(graph->tangentPoints.empty());
}

TEST_F(ExamineTest, TheTangentSegmentIsThreeQuartersOfAPageUnitOnEveryScale)
{
    struct Case
    {
        double slope;
        double yMax;   // the left Y range 0..yMax over 3 page units
    };
    // From flat to almost vertical, with both signs, and one very small Y range. At slope 13.333
    // one X unit rises 0.4 page units and is 0.4 page units wide, so the line stands at 45
    // degrees.
    const Case cases[] = {{0.0, 100.0}, {1.0, 100.0}, {-3.0, 100.0}, {13.333, 100.0}, {1e6, 100.0}, {0.5, 0.01}};
    for (const Case& c : cases)
    {
        graph->yAxis.max = c.yMax;
        const GRealPoint p(5.0, c.yMax / 2.0);
        GRealPoint a, b;
        graph->GetTangentLine(c.slope, p, &a, &b, false);
        const GRealPoint centre = graph->DataPointToPixel(p, false);
        // The length is measured on the page, in page units. A length fixed in data units would
        // change with the slope and with the axis ranges.
        EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 0.75, 1e-9) << c.slope;
        EXPECT_NEAR((a.x + b.x) / 2.0, centre.x, 1e-9);
        EXPECT_NEAR((a.y + b.y) / 2.0, centre.y, 1e-9);
        // The direction is the slope seen through both axes (page y grows downward).
        const double pageSlope = -c.slope * (3.0 / c.yMax) / 0.4;
        // atan2 agrees with atan only when b lies to the right of a, so this also fixes the order
        // of the two ends.
        const double angle = std::atan2(b.y - a.y, b.x - a.x);
        EXPECT_NEAR(angle, std::atan(pageSlope), 1e-6) << c.slope;
    }
    // Against the right axis (range 2 over 3 units).
    GRealPoint a, b;
    graph->GetTangentLine(1.0, GRealPoint(5.0, 0.0), &a, &b, true);
    // One data unit on the right axis is 3 / 2 = 1.5 page units high, and one X unit is 0.4 wide.
    // Measuring against the left axis would give another angle.
    EXPECT_NEAR(std::atan2(b.y - a.y, b.x - a.x), std::atan(-1.5 / 0.4), 1e-9);
}

// --- Default range of a new box ----------------------------------------------------------------

TEST_F(ExamineTest, TheDefaultHelperRange)
{
    struct Case
    {
        double xMin, xMax;
        bool selection;
        double selLeft, selRight;
        double lo, hi;
    };
    const Case cases[] = {
        {0, 10, false, 0, 0, 0, 4},      // the trace's extent inside the axis
        {2, 3, false, 0, 0, 2, 3},       // the axis inside the trace's extent
        {10, 0, false, 0, 0, 0, 4},      // a reversed axis
        {0, 10, true, 3.5, 1.5, 1.5, 3.5},  // the selection, in order
    };
    for (const Case& c : cases)
    {
        graph->xAxis.min = c.xMin;
        graph->xAxis.max = c.xMax;
        graph->hasSelection = c.selection;
        // Set in every case, but it counts only when hasSelection is true. The first three cases
        // must ignore its 0..0, and the last has its edges swapped on purpose.
        graph->selectionRect = GRealRect(c.selLeft, 0.0, c.selRight, 0.0);
        // Without a selection the range is what the axis and the trace have in common. The
        // position trace covers 0..4, so an axis of 0..10 gives 0..4 and one of 2..3 gives 2..3.
        const std::pair<double, double> range = graph->GetFitRange(pos->GetID());
        EXPECT_DOUBLE_EQ(range.first, c.lo) << c.xMin << ".." << c.xMax;
        EXPECT_DOUBLE_EQ(range.second, c.hi) << c.xMin << ".." << c.xMax;
    }
    // A trace without points keeps the axis range.
    graph->hasSelection = false;
    // The last case left a selection on, and it would win over the axis, so the test turns it off
    // and sets the axis again.
    graph->xAxis.min = 0;
    graph->xAxis.max = 10;
    GColumn* empty = AddTraceOf(L"Empty", {}, {});
    EXPECT_EQ(graph->GetFitRange(empty->GetID()), std::make_pair(0.0, 10.0));

    GRealPoint lowest, highest;
    GColumn* unsorted = AddTraceOf(L"Unsorted", {3, -1, 7, 2}, {1, 2, 3, 4});
    ASSERT_TRUE(graph->GetTraceXExtent(graph->GetBaseColumnForY(unsorted->GetID()), unsorted->GetID(), &lowest,
                                       &highest));
    // The result is a whole point, so each extreme X comes with the Y of its own row: -1 with 2
    // and 7 with 3, not the smallest and largest Y.
    EXPECT_EQ(lowest, GRealPoint(-1, 2));
    EXPECT_EQ(highest, GRealPoint(7, 3));
}

// The range ends at the points the graph plots: rows without a finite pair,
// X past the end of Y and X a log axis leaves out take no part.
TEST_F(ExamineTest, TheDefaultHelperRangeEndsAtThePlottedPoints)
{
    const double nan = std::nan("");
    struct Case
    {
        const wchar_t* name;
        std::vector<double> xs, ys;
        bool logX;
        double lo, hi;
    };
    // A row counts only as a plotted pair. In the fourth case 9 and -5 have no Y beside them, so
    // the range is 1..3. On the logarithmic axis -2 and 0 fall away and 0.5 becomes the lower end.
    const Case cases[] = {
        {L"Every row", {3, -1, 7, 2}, {1, 2, 3, 4}, false, -1, 7},
        {L"No Y at the extremes", {3, -1, 7, 2}, {1, nan, nan, 4}, false, 2, 3},
        {L"No X at the extremes", {nan, 3, 2, nan}, {1, 2, 3, 4}, false, 2, 3},
        {L"X longer than Y", {1, 2, 3, 9, -5}, {1, 2, 3}, false, 1, 3},
        {L"Log X", {-2, 0, 0.5, 4}, {1, 2, 3, 4}, true, 0.5, 4},
    };
    graph->hasSelection = false;
    // Wider than every trace in the table, so the expected ends come from the plotted points and
    // are not cut off by the axis.
    graph->xAxis.min = -10;
    graph->xAxis.max = 10;
    for (const Case& c : cases)
    {
        // Has to be set before the range is asked for, since it decides which points count as
        // plotted.
        graph->xAxis.isLog = c.logX;
        GColumn* trace = AddTraceOf(c.name, c.xs, c.ys);
        const std::pair<double, double> range = graph->GetFitRange(trace->GetID());
        EXPECT_EQ(range, std::make_pair(c.lo, c.hi)) << ConvertWideToUTF8(c.name);
    }
    // A cell struck out at the extreme leaves the trace; one restored comes back.
    graph->xAxis.isLog = false;
    GColumn* xs = nullptr;
    GColumn* trace = AddTraceOf(L"Struck", {0, 1, 2, 8}, {1, 2, 3, 4}, &xs);
    EXPECT_EQ(graph->GetFitRange(trace->GetID()), std::make_pair(0.0, 8.0));
    // Row 3 holds the largest X, 8, so the range shrinks to end at 2. Only the state of the cell
    // changes.
    xs->SetCellState(3, kCellStateStruckOut);
    EXPECT_EQ(graph->GetFitRange(trace->GetID()), std::make_pair(0.0, 2.0));
    xs->SetCellState(3, kCellStateValid);
    // The 8 is back without being entered again. The range has to follow each change of state, and
    // a result kept from the previous call would still end at 2.
    EXPECT_EQ(graph->GetFitRange(trace->GetID()), std::make_pair(0.0, 8.0));
}
