// Missing-row stripping, the weighted derivative, peak rate, and the
// derivative and smoothing built-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/foundation/GAssert.h"
#include "core/math/GMathEngine.h"
#include "core/math/GNumericalMethods.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{

// Evenly spaced values, each computed from its index instead of by repeated adding, so rounding
// does not build up along the column.
std::vector<double> Range(size_t n, double step = 1.0, double start = 0.0)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = start + step * double(i);
    return v;
}

// Applies f row by row. A NaN passes through the arithmetic used in these tests, so missing rows
// stay missing at the same index.
template <typename F>
std::vector<double> Map(const std::vector<double>& x, F f)
{
    std::vector<double> y;
    for (double v : x)
        y.push_back(f(v));
    return y;
}

class DerivativeBuiltins : public BuiltinTest
{
};
}

// A row survives only if both its values are finite. gaps[k] counts the rows dropped directly
// before kept row k: rows 2 and 3 are dropped here, so the third kept row has 2. Rows dropped
// after the last kept one leave no trace, which is why results built from these gaps lose their
// trailing missing rows.
TEST(StripOutNANs, KeepsCompleteRowsWithTheirGaps)
{
    std::vector<double> xs, ys;
    std::vector<uint32_t> gaps;
    StripOutNANs({0, 1, N, 3, 4, N}, {0, 1, 2, N, 4, 5}, &xs, &ys, &gaps);
    EXPECT_EQ((std::vector<double>{0, 1, 4}), xs);
    EXPECT_EQ((std::vector<double>{0, 1, 4}), ys);
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 2}), gaps);

    xs.clear(), ys.clear(), gaps.clear();
    // Row 0 falls to the infinite x, row 1 to the infinite y, and row 3 has no y at all, so only
    // row 2 remains, with two rows dropped before it.
    StripOutNANs({INFINITY, 1, 2, 3}, {5, -INFINITY, 7}, &xs, &ys, &gaps);
    EXPECT_EQ((std::vector<double>{2}), xs);
    EXPECT_EQ((std::vector<double>{7}), ys);
    EXPECT_EQ((std::vector<uint32_t>{2}), gaps);
}

TEST(StripOutNANs, EveryOutputIsRequired)
{
    // The null output trips an assertion that ends the process. The hook turns that exit into a
    // ProcessExit exception the test can catch, so both helpers must exist before the call; the
    // assertion state is reset afterwards for the tests that follow.
    ScriptedDialogs dialogs;
    ThrowingProcessExit exitHook;
    std::vector<double> xs, ys;
    EXPECT_THROW(StripOutNANs({1}, {1}, &xs, &ys, nullptr), ProcessExit);
    ResetAssertStateForTesting();
}

// With n points the window reaches h = (n - 1) / 2 rows to each side. The pair at distance d gives
// one slope, weighted h + 1 - d, and the sum is divided by the total weight. A pair reaching past
// either end uses the end row instead, and keeps its weight.
TEST(WeightedDerivative, WeightsAndClippingAtTheEnds)
{
    const std::vector<double> x = {0, 1, 3, 4, 7, 8, 10};
    const std::vector<double> y = {1, 2, 9, 4, 0, 5, 6};
    // Three points: the central difference, one-sided at the first row.
    EXPECT_DOUBLE_EQ((9.0 - 1.0) / 3.0, WeightedDerivativeAt(x, y, 1, 3));
    EXPECT_DOUBLE_EQ((2.0 - 1.0) / 1.0, WeightedDerivativeAt(x, y, 0, 3));
    // At the last row the right partner is clipped to the row itself, leaving the slope from row 5
    // to row 6.
    EXPECT_DOUBLE_EQ((6.0 - 5.0) / 2.0, WeightedDerivativeAt(x, y, 6, 3));
    // Seven points at row 3: distances 1, 2, 3 weigh 3, 2, 1.
    const double q1 = (0.0 - 9.0) / (7.0 - 3.0), q2 = (5.0 - 2.0) / (8.0 - 1.0), q3 = (6.0 - 1.0) / (10.0 - 0.0);
    // The pairs are rows 2 and 4, 1 and 5, 0 and 6. Their weights 3, 2 and 1 add up to the divisor
    // 6.
    EXPECT_DOUBLE_EQ((3 * q1 + 2 * q2 + q3) / 6.0, WeightedDerivativeAt(x, y, 3, 7));
    // Row 1 with seven points: the pairs reaching before row 0 are clipped to it.
    const double c1 = (9.0 - 1.0) / 3.0, c2 = (4.0 - 1.0) / 4.0, c3 = (0.0 - 1.0) / 7.0;
    // At distance 2 the left partner would be row -1, so the slope runs from row 0 to row 3: (4 -
    // 1) / 4. At distance 3 it runs from row 0 to row 4.
    EXPECT_DOUBLE_EQ((3 * c1 + 2 * c2 + c3) / 6.0, WeightedDerivativeAt(x, y, 1, 7));
    // The same through point records.
    std::vector<GDerivativePoint> points;
    for (size_t i = 0; i < x.size(); ++i)
        points.push_back({x[i], y[i]});
    // The point-record form must give the identical result, both with clipping at the front and
    // with clipping at the last row.
    EXPECT_DOUBLE_EQ(WeightedDerivativeAt(x, y, 1, 7), WeightedDerivativeAtPoint(points, 1, 7));
    EXPECT_DOUBLE_EQ(WeightedDerivativeAt(x, y, 6, 5), WeightedDerivativeAtPoint(points, 6, 5));
}

TEST(WeightedDerivative, NoSlopeWithoutAStepOrAWindow)
{
    EXPECT_TRUE(std::isnan(WeightedDerivativeAt({1.0}, {2.0}, 0, 7)));                 // one row
    // Row 2 with three points takes rows 1 and 3, which share x = 1, so the slope has no
    // denominator.
    EXPECT_TRUE(std::isnan(WeightedDerivativeAt({0, 1, 2, 1}, {0, 1, 2, 3}, 2, 3)));   // a zero x step
    EXPECT_TRUE(std::isnan(WeightedDerivativeAt({0, 1, 2}, {0, 1, 2}, 1, 2)));         // h = 0
    EXPECT_TRUE(std::isnan(WeightedDerivativeAt({0, 1, 2}, {0, 1, 2}, 1, 0)));
    EXPECT_TRUE(std::isnan(WeightedDerivativeAtPoint({}, 0, 7)));
}

TEST(PeakRate, SineOfPeriodTwo)
{
    // Samples lie 0.01 apart over five periods. Peaks fall on rows 50, 250 and so on, troughs on
    // rows 150, 350 and so on, which makes ten extremes with the last at row 950.
    std::vector<double> t, v;
    for (int i = 0; i <= 1000; ++i)
    {
        t.push_back(0.01 * i);
        v.push_back(std::sin(3.141592653589793 * t.back()));
    }
    std::vector<uint32_t> extremes;
    const double rate = PeakRate(v, t, 80, 20, 0, 0, uint32_t(v.size() - 1), &extremes);
    ASSERT_EQ(10u, extremes.size());
    EXPECT_EQ(50u, extremes[0]);   // the peak at 0.5
    EXPECT_EQ(150u, extremes[1]);
    EXPECT_EQ(950u, extremes[9]);
    EXPECT_NEAR(8.0 / 14.0, rate, 1e-12);
    // The thresholds may come in either order.
    EXPECT_EQ(rate, PeakRate(v, t, 20, 80, 0, 0, uint32_t(v.size() - 1)));
    // A range within rows 0 to 120 holds one peak and one trough only.
    EXPECT_EQ(0.0, PeakRate(v, t, 80, 20, 0, 0, 160, &extremes));
    // The list held ten rows before this call and now holds the peak at 50 and the trough at 150,
    // so a completed search replaces the old content. It is filled even though two extremes are
    // too few for a rate.
    EXPECT_EQ(2u, extremes.size());
}

// A signal whose span does not exceed the fifth argument is turned away before the list is
// touched, so the 7 survives. The second signal spans exactly 1.0, which is not more than the
// limit of 1.0; the flat one spans 0 against a limit of 0.
TEST(PeakRate, FlatOrSmallSignalsGiveZeroAndKeepTheList)
{
    std::vector<uint32_t> extremes = {7};
    EXPECT_EQ(0.0, PeakRate({2, 2, 2, 2}, {0, 1, 2, 3}, 80, 20, 0, 0, 3, &extremes));
    EXPECT_EQ((std::vector<uint32_t>{7}), extremes);
    EXPECT_EQ(0.0, PeakRate({0, 1, 0, 1, 0, 1}, {0, 1, 2, 3, 4, 5}, 80, 20, 1.0, 0, 5, &extremes));
    EXPECT_EQ((std::vector<uint32_t>{7}), extremes);
    // NaN samples change nothing.
    EXPECT_EQ(PeakRate({0, 1, 0, 1, 0, 1, 0}, {0, 1, 2, 3, 4, 5, 6}, 80, 20, 0, 0, 6),
              PeakRate({0, 1, N, 0, 1, 0, 1, 0}, {0, 1, 1.5, 2, 3, 4, 5, 6}, 80, 20, 0, 0, 7));
}

TEST_F(DerivativeBuiltins, ArgumentsMustBeColumns)
{
    // Pairs a function code with the text key that its error message uses as the function name.
    struct Case
    {
        int32_t code;
        const wchar_t* key;
    };
    const Case cases[] = {{kNodeDerivative, L"IDSX_derivative"},
                          {kNodeSmoothSG, L"IDSX_smoothSG"},
                          {kNodeDerivativeSG, L"IDSX_derivativeSG"},
                          {kNodeSecondDerivative, L"IDSX_secondDerivative"},
                          {kNodeSecondDerivativeSG, L"IDSX_secondDerivativeSG"},
                          {kNodeDerivativeTimeShift, L"IDSX_derivativeTimeShift"},
                          {kNodeSecondDerivativeTimeShift, L"IDSX_secondDerivativeTimeShift"}};
    for (const Case& c : cases)
    {
        GTreeValue r = Call(c.code, {Number(1), Column({1, 2, 3})});
        EXPECT_TRUE(r.scalar && std::isnan(r.number)) << c.code;
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_FIRST", c.key), Error()) << c.code;
        Call(c.code, {Column({1, 2, 3}), Number(1)});
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_SECOND_NUM", c.key), Error()) << c.code;
        // With both arguments wrong, the message names the first.
        Call(c.code, {Number(1), Number(2)});
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_FIRST", c.key), Error()) << c.code;
    }
}

// On a line the slope of any pair of rows is the same, so a weighted mean of such slopes is exact
// whatever the spacing, including the clipped windows at the ends.
TEST_F(DerivativeBuiltins, DerivativeOfALineOnEvenAndUnevenSpacing)
{
    const std::vector<double> even = Range(10);
    GTreeValue r = Call(kNodeDerivative, {Column(Map(even, [](double x) { return 2 * x; })), Column(even)});
    EXPECT_FALSE(r.scalar);
    EXPECT_TRUE(ColumnsNear(std::vector<double>(10, 2.0), r.values, 1e-14));

    const std::vector<double> uneven = {0, 0.3, 1.1, 1.2, 2.5, 4, 4.1, 6, 9, 9.5};
    r = Call(kNodeDerivative, {Column(Map(uneven, [](double x) { return 1 - 0.5 * x; })), Column(uneven)});
    EXPECT_TRUE(ColumnsNear(std::vector<double>(10, -0.5), r.values, 1e-14));
}

TEST_F(DerivativeBuiltins, DerivativeKeepsRowsAndDropsTrailingGaps)
{
    const std::vector<double> x = Range(10);
    std::vector<double> y = Map(x, [](double v) { return 3 * v; });
    y[4] = N;
    y[8] = N;
    y[9] = N;
    // The first number sets the window of the derivatives, the second that of the smoothing.
    ScopedWindowPoints points(3, 7);
    GTreeValue r = Call(kNodeDerivative, {Column(y), Column(x)});
    // Ten rows go in and eight come out: the missing row 4 keeps its place as NaN, while the
    // missing rows 8 and 9 at the end are dropped. The neighbours of the gap use each other, so
    // rows 3 and 5 still get their slope of 3.
    EXPECT_TRUE(ColumnsNear({3, 3, 3, 3, N, 3, 3, 3}, r.values, 1e-14));
    // No usable row: an empty column.
    r = Call(kNodeDerivative, {Column({N, N}), Column({1, 2})});
    EXPECT_FALSE(r.scalar);
    EXPECT_TRUE(r.values.empty());
    // A single usable row has no slope.
    r = Call(kNodeDerivative, {Column({N, 4}), Column({1, 2})});
    // The leading missing row and the usable row without a partner are both NaN, yet the column
    // keeps two rows.
    EXPECT_TRUE(ColumnsNear({N, N}, r.values, 0));
}

TEST_F(DerivativeBuiltins, SecondDerivativeAppliesTheDerivativeTwice)
{
    const std::vector<double> x = Range(12, 0.5);
    GTreeValue r = Call(kNodeSecondDerivative, {Column(x), Column(x)});
    EXPECT_TRUE(ColumnsNear(std::vector<double>(12, 0.0), r.values, 1e-14));
    ScopedWindowPoints points(3, 7);
    const std::vector<double> y = Map(x, [](double v) { return v * v; });
    r = Call(kNodeSecondDerivative, {Column(y), Column(x)});
    // The second pass must run over the slopes of the first with the same x and the same window,
    // so the comparison is exact.
    const std::vector<double> once = DerivativeColumn(y, x, 3);
    EXPECT_EQ(DerivativeColumn(once, x, 3), r.values);
    // Row 5 is far enough from the ends. The first pass is one-sided at row 0 and gives 0.5
    // instead of 0, which the second pass carries into row 1.
    EXPECT_NEAR(2.0, r.values[5], 1e-12);
}

TEST_F(DerivativeBuiltins, SavitzkyGolayReproducesPolynomialsAtEveryRow)
{
    struct Case
    {
        uint32_t derivativePoints, smoothingPoints;
        size_t rows;
    };
    // The cases include windows wider than the column, such as nine smoothing points over six
    // rows, and windows of different size for smoothing and derivative. Every row must still get a
    // value.
    for (const Case& c : {Case{7, 7, 20}, Case{3, 5, 9}, Case{5, 9, 6}, Case{97, 97, 120}, Case{9, 3, 40}})
    {
        ScopedWindowPoints points(c.derivativePoints, c.smoothingPoints);
        // Starting at -2 puts the lowest point of the parabola inside every column, so the slope
        // changes sign there.
        const std::vector<double> x = Range(c.rows, 0.5, -2.0);
        // A line smooths to itself, also in the one-sided end windows.
        const std::vector<double> line = Map(x, [](double v) { return 3 * v + 1; });
        GTreeValue r = Call(kNodeSmoothSG, {Column(line), Column(x)});
        EXPECT_TRUE(ColumnsNear(line, r.values, 1e-11)) << c.smoothingPoints << " " << c.rows;
        r = Call(kNodeDerivativeSG, {Column(line), Column(x)});
        EXPECT_TRUE(ColumnsNear(std::vector<double>(c.rows, 3.0), r.values, 1e-10)) << c.derivativePoints;
        // A parabola: the smoothing fits degree 2, the derivatives degree 2 or 4.
        const std::vector<double> square = Map(x, [](double v) { return v * v; });
        r = Call(kNodeSmoothSG, {Column(square), Column(x)});
        EXPECT_TRUE(ColumnsNear(square, r.values, 1e-10)) << c.smoothingPoints;
        r = Call(kNodeDerivativeSG, {Column(square), Column(x)});
        EXPECT_TRUE(ColumnsNear(Map(x, [](double v) { return 2 * v; }), r.values, 1e-9)) << c.derivativePoints;
        // The tolerance grows with the order of the derivative, as rounding errors are divided by
        // the 0.5 spacing once for the slope and twice here.
        r = Call(kNodeSecondDerivativeSG, {Column(square), Column(x)});
        EXPECT_TRUE(ColumnsNear(std::vector<double>(c.rows, 2.0), r.values, 1e-8)) << c.derivativePoints;
    }
}

TEST_F(DerivativeBuiltins, SmoothingWindowsAtTheColumnEnds)
{
    // Five points of degree 2 over seven rows: rows 0 and 1 use the first five
    // rows, rows 5 and 6 the last five, each its own one-sided coefficients.
    ScopedWindowPoints points(7, 5);
    const std::vector<double> x = Range(7);
    const std::vector<double> y = {1, 4, 2, 8, 5, 7, 3};
    GTreeValue r = Call(kNodeSmoothSG, {Column(y), Column(x)});
    ASSERT_EQ(7u, r.values.size());
    // Recomputes one smoothed row from the coefficients: nl rows to its left, nr to its right,
    // with the window beginning at row from. The row being smoothed is therefore from + nl, so
    // window(3, 1, 2) stands for row 5. Derivative order 0 asks for the fitted value itself.
    auto window = [&](int nl, int nr, size_t from) {
        double c[5];
        EXPECT_TRUE(SavitskyGolay(c, 5, nl, nr, 0, 2));
        double sum = 0;
        for (int i = 0; i < 5; ++i)
            sum += c[i] * y[from + size_t(i)];
        return sum;
    };
    EXPECT_DOUBLE_EQ(window(0, 4, 0), r.values[0]);
    EXPECT_DOUBLE_EQ(window(1, 3, 0), r.values[1]);
    EXPECT_DOUBLE_EQ(window(2, 2, 0), r.values[2]);
    EXPECT_DOUBLE_EQ(window(2, 2, 1), r.values[3]);
    EXPECT_DOUBLE_EQ(window(2, 2, 2), r.values[4]);
    EXPECT_DOUBLE_EQ(window(3, 1, 2), r.values[5]);
    EXPECT_DOUBLE_EQ(window(4, 0, 2), r.values[6]);
    // Checks the coefficients without calling SavitskyGolay: the known five-point parabola weights
    // -3, 12, 17, 12, -3 over 35, applied to rows 2 to 6, give 250 / 35.
    EXPECT_NEAR((-3 * 2 + 12 * 8 + 17 * 5 + 12 * 7 - 3 * 3) / 35.0, r.values[4], 1e-13);
}

TEST_F(DerivativeBuiltins, SavitzkyGolayMissingRowsStayInPlace)
{
    ScopedWindowPoints points(7, 7);
    // The kept rows count as evenly spaced by the first step: y falls by 0.5
    // from kept row to kept row, across the missing one too.
    const std::vector<double> x = Range(21, 0.25);
    std::vector<double> y(21);
    // k advances only on kept rows, as the conditional skips the increment for rows 5 and 20. Row
    // 4 holds 2 and row 6 holds 1.5, one step of -0.5 apart although their x values differ by 0.5.
    for (size_t i = 0, k = 0; i < y.size(); ++i)
        y[i] = i == 5 || i == 20 ? N : 4 - 0.5 * double(k++);
    GTreeValue r = Call(kNodeDerivativeSG, {Column(y), Column(x)});
    // The slope is -0.5 / 0.25 = -2. There are 20 rows, not 21, because the missing last row is
    // dropped.
    std::vector<double> expected(20, -2.0);
    expected[5] = N;
    EXPECT_TRUE(ColumnsNear(expected, r.values, 1e-11));
}

TEST_F(DerivativeBuiltins, SavitzkyGolayNeedsMoreRowsThanTheDegree)
{
    ScopedWindowPoints points(7, 7);
    // A parabola needs three rows. Too few rows give an empty column, not a scalar NaN.
    GTreeValue r = Call(kNodeSmoothSG, {Column({1, 2}), Column({0, 1})});
    EXPECT_FALSE(r.scalar);
    EXPECT_TRUE(r.values.empty());
    // Degree 4 for seven derivative points: four rows are too few, five enough.
    r = Call(kNodeDerivativeSG, {Column({1, 2, 3, 4}), Column({0, 1, 2, 3})});
    EXPECT_TRUE(r.values.empty());
    r = Call(kNodeDerivativeSG, {Column({1, 2, 3, 4, 5}), Column({0, 1, 2, 3, 4})});
    EXPECT_TRUE(ColumnsNear({1, 1, 1, 1, 1}, r.values, 1e-12));
    // The narrower setting takes over for the rest of the test. Three derivative points lower the
    // degree to 2, so three rows now suffice where seven points needed five.
    ScopedWindowPoints three(3, 3);
    r = Call(kNodeDerivativeSG, {Column({1, 2, 4}), Column({0, 1, 2})});
    EXPECT_EQ(3u, r.values.size());
}

TEST_F(DerivativeBuiltins, SavitzkyGolayDerivativesAreScaledByTheFirstSpacing)
{
    ScopedWindowPoints points(5, 5);
    // Equal first two x: infinite slopes, the smoothing unaffected.
    const std::vector<double> x = {1, 1, 2, 3, 4, 5};
    const std::vector<double> y = {1, 2, 3, 4, 5, 6};
    GTreeValue r = Call(kNodeDerivativeSG, {Column(y), Column(x)});
    ASSERT_EQ(6u, r.values.size());
    // Dividing by the first x step of 0 may give an infinity or, for a zero numerator, NaN; the
    // check accepts either.
    for (double v : r.values)
        EXPECT_FALSE(std::isfinite(v));
    r = Call(kNodeSmoothSG, {Column(y), Column(x)});
    EXPECT_TRUE(ColumnsNear(y, r.values, 1e-12));
}

TEST_F(DerivativeBuiltins, ThreePointDerivativesOnUnevenSpacing)
{
    const std::vector<double> x = {0, 1, 3, 4};
    const std::vector<double> y = {0, 1, 9, 16};
    GTreeValue r = Call(kNodeDerivativeTimeShift, {Column(y), Column(x)});
    // At x = 1 the neighbouring slopes are 1 and 4 over steps of 1 and 2. Each is weighted by the
    // other's step: (1 * 2 + 4 * 1) / 3 = 2, the true slope of x squared. The plain difference
    // from row 0 to row 2 would give 3.
    EXPECT_TRUE(ColumnsNear({N, 2, 6, N}, r.values, 1e-14));
    r = Call(kNodeSecondDerivativeTimeShift, {Column(y), Column(x)});
    EXPECT_TRUE(ColumnsNear({N, 2, 2, N}, r.values, 1e-14));
    // Three usable rows are too few.
    r = Call(kNodeDerivativeTimeShift, {Column({0, 1, 9}), Column({0, 1, 3})});
    EXPECT_FALSE(r.scalar);
    EXPECT_TRUE(r.values.empty());
}

TEST_F(DerivativeBuiltins, ThreePointDerivativesKeepEveryValueOnItsRow)
{
    // Missing rows before the first, inside and before the last usable row.
    const std::vector<double> x = {N, 0, 1, N, 3, 4, N, 6, 7};
    const std::vector<double> y = Map(x, [](double v) { return v * v; });
    GTreeValue r = Call(kNodeDerivativeTimeShift, {Column(y), Column(x)});
    // Neighbours are the nearest usable rows, so x = 1 works with 0 and 3 across the gap and still
    // gives 2. The first and last usable rows are NaN for want of a neighbour.
    EXPECT_TRUE(ColumnsNear({N, N, 2, N, 6, 8, N, 12, N}, r.values, 1e-13));
    // Equal neighbouring x: NaN at that row only.
    r = Call(kNodeDerivativeTimeShift, {Column({0, 1, 2, 3, 4}), Column({0, 1, 1, 2, 3})});
    // The zero step lies between rows 1 and 2 and is a neighbouring step of both, so both are NaN.
    // Row 3 no longer touches it and gives 1.
    EXPECT_TRUE(ColumnsNear({N, N, N, 1, N}, r.values, 1e-14));
}

TEST(DerivativeColumn, MatchesTheRowByRowDefinition)
{
    // Uneven steps, repeated times (zero steps inside windows) and, in the
    // second round, missing rows: every row as WeightedDerivativeAt gives it
    // over the usable rows.
    for (bool withGaps : {false, true})
        for (uint32_t points : {3u, 5u, 7u, 9u, 15u, 97u})
        {
            std::vector<double> x, y;
            double t = 0.0;
            for (int i = 0; i < 700; ++i)
            {
                // The step is 0 once in every 37 rows and otherwise between 0.05 and 0.15, so time
                // repeats but never runs backwards.
                t += (i % 37 == 5) ? 0.0 : 0.1 + 0.05 * std::sin(0.3 * i);
                x.push_back(t);
                y.push_back(std::cos(t) + 0.01 * (i % 7));
            }
            // Missing rows at the start, two adjacent ones inside, one through y and one through
            // x, and one at the end.
            if (withGaps)
            {
                x[0] = N;
                y[300] = N;
                x[301] = INFINITY;
                y[699] = N;
            }
            const std::vector<double> result = DerivativeColumn(y, x, points);
            std::vector<double> xs, ys;
            std::vector<uint32_t> gaps;
            StripOutNANs(x, y, &xs, &ys, &gaps);
            std::vector<double> expected;
            for (size_t k = 0; k < xs.size(); ++k)
            {
                // The dropped rows go back in as NaN before the kept row they preceded, which
                // restores its original index. The missing last row is not put back, so 699 rows
                // are expected in the second round.
                expected.insert(expected.end(), gaps[k], N);
                expected.push_back(WeightedDerivativeAt(xs, ys, uint32_t(k), points));
            }
            ASSERT_EQ(expected.size(), result.size()) << points;
            for (size_t i = 0; i < expected.size(); ++i)
            {
                if (std::isnan(expected[i]))
                    ASSERT_TRUE(std::isnan(result[i])) << points << " row " << i;
                else
                    ASSERT_NEAR(expected[i], result[i], 1e-12 * std::max(1.0, std::fabs(expected[i])))
                        << points << " row " << i;
            }
        }
}
