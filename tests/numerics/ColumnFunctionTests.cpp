// Integral, interpolation, subset, position distances and photogate timing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/math/GMathEngine.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{
const double Inf = INFINITY;

class ColumnFunctions : public BuiltinTest
{
};
}

TEST_F(ColumnFunctions, IntegralByTrapezoids)
{
    // The y and x columns may differ in length; the result then has only the rows both hold.
    struct Case
    {
        std::vector<double> y, x, expected;
    };
    // Each row holds the running area up to it, and a row with a missing or infinite value is NaN
    // without ending the sum. In the second case row 1 holds 2, row 2 is skipped, and the
    // trapezoid from x = 1 to x = 3 adds 2 * 2, giving 6.
    const Case cases[] = {
        {{2, 2, 2, 2}, {0, 1, 2, 3}, {0, 2, 4, 6}},
        {{2, 2, N, 2}, {0, 1, 2, 3}, {0, 2, N, 6}},   // one trapezoid bridges the gap
        {{N, 1, 3}, {0, 1, 2}, {N, 0, 2}},
        {{1, 2, 3, 4, 5}, {0, 1, 2}, {0, 1.5, 4}},
        {{1, 1, 1}, {2, 1, 0}, {0, -1, -2}},   // x running backwards subtracts
        {{1, Inf, 1}, {0, 1, 3}, {0, N, 3}},
    };
    for (const Case& c : cases)
    {
        GTreeValue r = Call(kNodeIntegral, {Column(c.y), Column(c.x)});
        EXPECT_FALSE(r.scalar);
        EXPECT_TRUE(ColumnsNear(c.expected, r.values, 1e-14));
    }
    // A column without rows is not a type error: the answer is a scalar NaN and the error text
    // stays empty. A plain number in place of a column does set the message.
    GTreeValue r = Call(kNodeIntegral, {Column({}), Column({1})});
    EXPECT_TRUE(r.scalar && std::isnan(r.number));
    EXPECT_TRUE(Error().empty());
    Call(kNodeIntegral, {Column({1}), Number(1)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_SECOND_NUM", L"IDSX_integral"), Error());
}

TEST_F(ColumnFunctions, InterpolateFillsEmptyRows)
{
    // Inner gaps lie on the straight line between their usable neighbours: from 5 at row 1 to 11
    // at row 4 the step is 2 per row, hence 7 and 9. Gaps before the first or after the last
    // usable value repeat that value rather than extending the line.
    EXPECT_TRUE(ColumnsNear({5, 5, 7, 9, 11, 11}, Call(kNodeInterpolate, {Column({N, 5, N, N, 11, N})}).values, 1e-14));
    EXPECT_TRUE(ColumnsNear({1, 2, 3}, Call(kNodeInterpolate, {Column({1, Inf, 3})}).values, 1e-14));
    EXPECT_TRUE(ColumnsNear({4}, Call(kNodeInterpolate, {Column({4})}).values, 0));
    // With no finite value there is nothing to interpolate from, so the result turns from a column
    // into a scalar NaN, again without an error.
    GTreeValue r = Call(kNodeInterpolate, {Column({N, -Inf})});
    EXPECT_TRUE(r.scalar && std::isnan(r.number));
    r = Call(kNodeInterpolate, {Column({})});
    EXPECT_TRUE(r.scalar && std::isnan(r.number));
    EXPECT_TRUE(Error().empty());
    Call(kNodeInterpolate, {Number(4)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_FIRST", L"IDSX_interpolate"), Error());
}

TEST_F(ColumnFunctions, SubsetCountsUsableValues)
{
    const std::vector<double> a = {1, 2, 3, 4, 5, 6};
    struct Case
    {
        std::vector<double> input;
        double start, stride;
        std::vector<double> expected;
    };
    // Start and stride count usable values from 1, not rows, while the kept values stay on their
    // own rows. In {1, N, 3, 4} with start 2 the second usable value is the 3 at row 2, so the
    // result begins there.
    const Case cases[] = {
        {a, 2, 2, {N, 2, N, 4, N, 6}},
        {a, 1, 3, {1, N, N, 4, N, N}},
        {{1, N, 3, 4}, 2, 1, {N, N, 3, 4}},
        {a, 0, 2.9, {1, N, 3, N, 5, N}},   // 0 and 1 both start at the first; 2.9 acts as 2
        {a, -3, -2, {N, N, 3, N, 5, N}},   // absolute values
        {a, 1, 0, a},                      // below 2: every value
        {a, 1, N, a},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            ColumnsNear(c.expected, Call(kNodeSubset, {Column(c.input), Number(c.start), Number(c.stride)}).values, 0))
            << c.start << " " << c.stride;
    EXPECT_TRUE(Error().empty());

    // The start must be a whole number: a fraction, a column and NaN all lead to the same message.
    // The stride is held to less, since 2.9 and NaN are accepted above and only a column is
    // refused, with the message for a real number.
    GTreeValue r = Call(kNodeSubset, {Column(a), Number(2.5), Number(1)});
    EXPECT_TRUE(r.scalar && std::isnan(r.number));
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_INTEGER", L"IDSX_SECOND_NUM", L"IDSX_subset"), Error());
    Call(kNodeSubset, {Column(a), Column(a), Number(1)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_INTEGER", L"IDSX_SECOND_NUM", L"IDSX_subset"), Error());
    Call(kNodeSubset, {Column(a), Number(N), Number(1)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_INTEGER", L"IDSX_SECOND_NUM", L"IDSX_subset"), Error());
    Call(kNodeSubset, {Column(a), Number(1), Column(a)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_REAL", L"IDSX_THIRD", L"IDSX_subset"), Error());
}

TEST_F(ColumnFunctions, GreatCircleAndStraightLineSteps)
{
    // The arc for one degree on a sphere of radius 6378.135 km, about 111.32 km. Positions are
    // given in degrees, latitude first.
    const double oneDegree = 6378.135 * kPi / 180.0;
    GTreeValue r = Call(kNodeGreatCircleDistance, {Column({10, 11, N, 12, 12}), Column({5, 5, 5, 5, 5})});
    ASSERT_EQ(5u, r.values.size());
    // Each row holds the distance from the valid row before it, so the first row has nothing to
    // measure from.
    EXPECT_TRUE(std::isnan(r.values[0]));
    EXPECT_NEAR(oneDegree, r.values[1], 1e-9);
    EXPECT_TRUE(std::isnan(r.values[2]));
    EXPECT_NEAR(oneDegree, r.values[3], 1e-9);   // measured from the last valid row
    // An unmoved position may come out as 0 or as NaN; both are accepted here.
    EXPECT_TRUE(r.values[4] == 0.0 || std::isnan(r.values[4]));

    // The third column is the height in metres while the result is in kilometres, so a rise of
    // 1500 counts as 1.5.
    r = Call(kNodeStraightLineDistance, {Column({10, 11, 11}), Column({5, 5, 5}), Column({0, 0, 1500})});
    ASSERT_EQ(3u, r.values.size());
    // The chord under an angle of one degree is 2R sin(0.5 degrees). It cuts through the sphere
    // and so must be shorter than the arc, which the next check confirms.
    EXPECT_NEAR(2 * 6378.135 * std::sin(0.5 * kPi / 180.0), r.values[1], 1e-9);
    EXPECT_LT(r.values[1], oneDegree);
    EXPECT_NEAR(1.5, r.values[2], 1e-6);   // same place, 1.5 km higher

    // Opposite points: half the circumference, the diameter through space.
    r = Call(kNodeGreatCircleDistance, {Column({0, 0}), Column({0, 180})});
    EXPECT_NEAR(6378.135 * kPi, r.values[1], 1e-6);
    r = Call(kNodeStraightLineDistance, {Column({0, 0}), Column({0, 180}), Column({0, 0})});
    EXPECT_NEAR(2 * 6378.135, r.values[1], 1e-6);
    // The common rows only.
    EXPECT_EQ(2u, Call(kNodeGreatCircleDistance, {Column({1, 2, 3}), Column({1, 2})}).values.size());
    EXPECT_TRUE(Error().empty());

    // A refused argument gives the scalar 0 here, unlike subset, which answers a refused argument
    // with NaN.
    r = Call(kNodeStraightLineDistance, {Column({1}), Column({1}), Number(3)});
    EXPECT_TRUE(r.scalar);
    EXPECT_EQ(0.0, r.number);
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_THIRD", L"IDSX_StraightLineDistance"), Error());
    Call(kNodeGreatCircleDistance, {Number(1), Column({1})});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_FIRST", L"IDSX_GreatCircleDistance"), Error());
}

namespace
{
// One run of a photogate function. The same state column serves as opening and closing gate, and
// the expected column may be one row longer than the times.
struct GateCase
{
    // Becomes part of the test name, so it must be unique within the suite and consist of letters,
    // digits and underscores.
    const char* name;
    int32_t code;
    std::vector<double> times, states;
    std::vector<double> expected;
};

class Photogate : public ::testing::TestWithParam<GateCase>
{
protected:
    // The error text is global. This fixture does not derive from BuiltinTest, so it clears the
    // text itself to keep a message from reaching the next test.
    ~Photogate() override { gEvaluationErrorText.clear(); }
};

// Blockings fall on the even rows, at times 0, 3, 6, 9 and 12. The period from 0 to 6 closes at
// row 4, and that same blocking opens the next one, which closes at row 8 with 12 - 6 = 6.
const std::vector<double> kT = {0, 1, 3, 4, 6, 7.5, 9, 10, 12};
}

TEST_P(Photogate, ScansTheStates)
{
    const GateCase& c = GetParam();
    // The pendulum period takes one state column; the other codes take an opening and a closing
    // one.
    const GTreeValue r = c.code == kNodePendulumPeriod
                             ? Call(c.code, {Column(c.times), Column(c.states)})
                             : Call(c.code, {Column(c.times), Column(c.states), Column(c.states)});
    EXPECT_FALSE(r.scalar);
    EXPECT_TRUE(ColumnsNear(c.expected, r.values, 1e-14));
}

// The value at a closing row is the time since the opening row or, for the mid-time codes, the
// mean of both times: blockings at 0 and 3 give 3 or 1.5. If the last row closes an interval but
// cannot open another, one NaN row follows, so BlockedToUnblocked turns four rows into five.
// BlockedToBlocked has no such extra row when its last row is a blocking, since that row also
// opens the next interval.
INSTANTIATE_TEST_SUITE_P(
    Cases, Photogate,
    ::testing::Values(
        // Blocked 1 and unblocked 0 alternating; every value at its closing row.
        GateCase{"BlockedToUnblocked", kNodeBlockedToUnblocked, {0, 1, 3, 4}, {1, 0, 1, 0}, {N, 1, N, 1, N}},
        GateCase{"UnblockedToBlocked", kNodeUnblockedToBlocked, {0, 1, 3, 4}, {1, 0, 1, 0}, {N, N, 2, N}},
        GateCase{"BlockedToBlocked", kNodeBlockedToBlocked, {0, 1, 3}, {1, 1, 1}, {N, 1, 2}},
        GateCase{
            "BlockedToBlockedAlternating", kNodeBlockedToBlocked, {0, 1, 3, 4, 6}, {1, 0, 1, 0, 1}, {N, N, 3, N, 3}},
        GateCase{"UnblockedToUnblocked", kNodeUnblockedToUnblocked, {0, 1, 3, 4, 6}, {1, 0, 1, 0, 1}, {N, N, N, 3, N}},
        GateCase{"BlockedMidTimes", kNodeBlockedMidTimes, {0, 1, 3, 4, 6}, {1, 0, 1, 0, 1}, {N, N, 1.5, N, 4.5}},
        GateCase{"BlockedToUnblockedMidTimes",
                 kNodeBlockedToUnblockedMidTimes,
                 {0, 1, 3, 4},
                 {1, 0, 1, 0},
                 {N, 0.5, N, 3.5, N}},
        GateCase{
            "UnblockedToBlockedMidTimes", kNodeUnblockedToBlockedMidTimes, {0, 1, 3, 4}, {1, 0, 1, 0}, {N, N, 2, N}},
        GateCase{"UnblockedMidTimes", kNodeUnblockedMidTimes, {0, 1, 3, 4, 6}, {0, 1, 1, 0, 1}, {N, N, N, 2, N}},
        // The swing period: a blocking to the second blocking after it.
        GateCase{"PendulumPeriod", kNodePendulumPeriod, kT, {1, 0, 1, 0, 1, 0, 1, 0, 1}, {N, N, N, N, 6, N, N, N, 6}},
        GateCase{"PendulumTwoBlockings", kNodePendulumPeriod, {0, 1, 2, 3}, {1, 0, 1, 0}, {N, N, N, N}},
        // Only exact 0 and 1 are events.
        GateCase{"OtherStatesAreNoEvents",
                 kNodeBlockedToUnblocked,
                 {0, 1, 2, 3, 4, 5},
                 {1, 0.5, 2, N, Inf, 0},
                 {N, N, N, N, N, 5, N}},
        GateCase{"NoFirstEvent", kNodeBlockedToUnblocked, {0, 1, 2}, {0, 0, 0}, {N, N, N}},
        GateCase{"NoClosingEvent", kNodeBlockedToUnblocked, {0, 1, 2}, {1, 1, 1}, {N, N, N}},
        GateCase{"EmptyTimes", kNodeBlockedToBlocked, {}, {1, 1}, {}},
        GateCase{"EmptyStates", kNodeBlockedToBlocked, {1, 2}, {}, {}},
        // Rows the time column lacks have no time.
        GateCase{"ShortTimeColumn", kNodeBlockedToBlocked, {0, 1}, {1, 1, 1}, {N, 1, N}}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST_F(ColumnFunctions, PhotogateNeedsColumns)
{
    // Each call has its one plain number at the position that the ordinal of the same index names,
    // so the two lists must keep the same order.
    const std::vector<std::vector<GTreeValue>> calls = {{Number(1), Column({1}), Column({1})},
                                                        {Column({1}), Number(1), Column({1})},
                                                        {Column({1}), Column({1}), Number(1)}};
    const wchar_t* ordinals[] = {L"IDSX_FIRST", L"IDSX_SECOND_NUM", L"IDSX_THIRD"};
    for (size_t i = 0; i < calls.size(); ++i)
    {
        GTreeValue r = Call(kNodeBlockedToUnblocked, calls[i]);
        EXPECT_TRUE(r.scalar && std::isnan(r.number));
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", ordinals[i], L"IDSX_BlockedToUnblocked"), Error());
    }
    Call(kNodePendulumPeriod, {Column({1}), Number(1)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_SECOND_NUM", L"IDSX_PendulumPeriod"), Error());
}

TEST_F(ColumnFunctions, PhotogateWithTwoStateColumns)
{
    // Gate A opens the interval, gate B closes it.
    const std::vector<double> t = {0, 1, 2, 3, 4, 5};
    // Gate A is blocked at times 0 and 4, gate B at 2 and 5, which gives the intervals 2 - 0 = 2
    // and 5 - 4 = 1 at rows 2 and 5. Because A is clear at row 5, that row cannot open another
    // interval.
    const std::vector<double> a = {1, 0, 0, 0, 1, 0};
    const std::vector<double> b = {0, 0, 1, 0, 0, 1};
    GTreeValue r = Call(kNodeBlockedToBlocked, {Column(t), Column(a), Column(b)});
    // The closing row is tested again as an opening one: one trailing NaN more.
    EXPECT_TRUE(ColumnsNear({N, N, 2, N, N, 1, N}, r.values, 0));
}
