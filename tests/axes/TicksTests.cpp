// Tick computation: linear and logarithmic ranges in both directions, tick
// columns, and limits that give no ticks.
#include "tests/axes/AxesTestSupport.h"

namespace
{
// One range and the result it must give. The two limits are passed on as min and max in the order
// written, so a larger first limit makes a falling range. The ticks are listed in the order they
// must come out, and the last field is the minor count that goes with them.
struct TickCase
{
    double a, b;
    bool log;
    std::vector<double> ticks;
    uint32_t minor;
};

// Compares tick by tick with a tolerance of 1e-9, scaled by the expected value once that exceeds
// 1: a tick at 1e6 may be off by 0.001, one at -0.003 by 1e-9. A wrong count ends only this
// helper, before an index can run past the shorter list; the calling test goes on to its next
// check.
void ExpectTicks(const std::vector<double>& expected, const std::vector<double>& actual, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << what << " tick " << i;
}
}

TEST(AxisTicks, LinearAndLogarithmicRangesGiveTheirTicksAndMinorCounts)
{
    // The ends are rounded outward to whole steps: -3 to 17 with step 5 runs from -5 to 20. In
    // these rows a step that begins with 2 goes with one minor tick, a step that begins with 1 or
    // 5 with four, and a logarithmic range with eight.
    const TickCase cases[] = {
        {0, 10, false, {0, 2, 4, 6, 8, 10}, 1},
        {0, 3, false, {0, 1, 2, 3}, 4},
        {0, 2, false, {0, 0.5, 1, 1.5, 2}, 4},
        {0, 7, false, {0, 2, 4, 6, 8}, 1},
        {-3, 17, false, {-5, 0, 5, 10, 15, 20}, 4},
        {0, 1, false, {0, 0.2, 0.4, 0.6, 0.8, 1}, 1},
        {0, 100, false, {0, 20, 40, 60, 80, 100}, 1},
        {0.5, 9.5, false, {0, 2, 4, 6, 8, 10}, 1},
        // Falling ranges give the same ticks from min toward max.
        {10, 0, false, {10, 8, 6, 4, 2, 0}, 1},
        {17, -3, false, {20, 15, 10, 5, 0, -5}, 4},
        {-0.003, -0.001, false, {-0.003, -0.0025, -0.002, -0.0015, -0.001}, 4},
        {1e6, 1e6 + 4, false, {1e6, 1e6 + 1, 1e6 + 2, 1e6 + 3, 1e6 + 4}, 4},
        // Logarithmic: powers of ten from the last at or below the low end to
        // the first at or above the high end.
        {0.5, 300, true, {0.1, 1, 10, 100, 1000}, 8},
        {2, 5, true, {1, 10}, 8},
        {95, 5000, true, {10, 100, 1000, 10000}, 8},
        {1, 1000, true, {1, 10, 100, 1000}, 8},
        {300, 0.5, true, {1000, 100, 10, 1, 0.1}, 8},
    };
    for (const TickCase& c : cases)
    {
        // Both outputs start with junk, so a call that appends to the list or leaves the count
        // alone fails.
        std::vector<double> ticks{99.0};
        uint32_t minor = 77;
        ComputeAxisTicks(c.a, c.b, ticks, minor, c.log, 0);
        const std::string what = std::to_string(c.a) + " to " + std::to_string(c.b) + (c.log ? " log" : "");
        ExpectTicks(c.ticks, ticks, what.c_str());
        EXPECT_EQ(minor, c.minor) << what;
    }
}

TEST(AxisTicks, UndefinedEqualOrInfiniteLimitsGiveNoTicksAndKeepTheMinorCount)
{
    // Infinity is tried at one end and at both, since a finite low end does not make the range
    // usable.
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double a, b;
        bool log;
    } cases[] = {
        {kAxisNaN, kAxisNaN, false}, {kAxisNaN, 10, false}, {5, 5, false}, {5, 5, true},
        {kAxisNaN, kAxisNaN, true},  {0, inf, false},       {-inf, inf, false}, {1, inf, true},
    };
    for (const auto& c : cases)
    {
        // The two outputs are treated differently: the old ticks must be cleared, while the
        // caller's minor count must survive. Six is not a count that the ranges tested above
        // produce, so a computed one would show.
        std::vector<double> ticks{1.0, 2.0};
        uint32_t minor = 6;
        ComputeAxisTicks(c.a, c.b, ticks, minor, c.log, 0);
        EXPECT_TRUE(ticks.empty()) << c.a << " " << c.b << " " << c.log;
        EXPECT_EQ(minor, 6u) << c.a << " " << c.b;
    }
}

TEST(AxisTicks, TicksCoverTheRangeForManyRanges)
{
    // Every linear range: the first tick at or below the low end, the last at
    // or above the high end, evenly spaced, no more than a dozen.
    for (double a : {-1234.5, -1.0, 0.0, 0.001, 3.3, 1e5})
        for (double width : {1e-6, 0.07, 1.0, 2.6, 4.9, 9.99, 123.0, 1e7})
        {
            std::vector<double> ticks;
            uint32_t minor = 0;
            ComputeAxisTicks(a, a + width, ticks, minor, false, 0);
            ASSERT_GE(ticks.size(), 2u) << a << " " << width;
            // A thousandth of the width is allowed for rounding at either end, so a width of 123
            // lets the first tick lie at most 0.123 above the low end.
            EXPECT_LE(ticks.front(), a + width / 1000.0) << a << " " << width;
            EXPECT_GE(ticks.back(), a + width - width / 1000.0) << a << " " << width;
            EXPECT_LE(ticks.size(), 12u) << a << " " << width;
            const double step = ticks[1] - ticks[0];
            // The second tolerance is for narrow ranges far from zero. At 1e5 with a width of
            // 1e-6, neighbouring doubles are about 1.5e-11 apart, far more than a millionth of the
            // step, so 1e-14 times 1e5, which is 1e-9, applies instead.
            for (size_t i = 1; i < ticks.size(); ++i)
                EXPECT_NEAR(ticks[i] - ticks[i - 1], step, std::max(1e-6 * step, 1e-14 * std::fabs(a))) << a << " " << width;
        }
}

TEST_F(AxisColumnTest, ATickColumnGivesOneTickPerRowWithRowNumbersForTextAndEmptyCells)
{
    GColumn* column = AddColumn();
    column->AppendValue(3.5);
    column->AppendText(L"Tuesday");
    column->AppendValue(7.0);
    column->AppendEmptyCells(1);
    for (bool log : {false, true})
    {
        std::vector<double> ticks;
        uint32_t minor = 4;
        // The limits 0 and 10 would give 0, 2, 4 and so on by themselves; the column overrides
        // them, on both kinds of scale. Its ticks keep row order and are not sorted: row 2 holds
        // text and becomes 2.0, between 3.5 and 7.0.
        ComputeAxisTicks(0.0, 10.0, ticks, minor, log, column->GetID());
        ExpectTicks({3.5, 2.0, 7.0, 4.0}, ticks, log ? "log" : "linear");
        EXPECT_EQ(minor, 0u);
    }
}

TEST_F(AxisColumnTest, ATickColumnThatIsGoneOrNotAColumnGivesOrdinaryTicks)
{
    GColumn* column = AddColumn();
    column->AppendValue(3.5);
    const uint32_t goneID = column->GetID();
    fDataSet->DeleteChildByID(goneID);
    // The lookup must fail first, or the loop below would test a column that still exists.
    ASSERT_EQ(FindObjectByID(goneID), nullptr);

    // Three ways for an ID to name no column: a deleted column, a live object of another kind and
    // a made-up number. Each must fall back to the limits.
    for (uint32_t id : {goneID, fDataSetID, 999999u})
    {
        std::vector<double> ticks;
        uint32_t minor = 0;
        ComputeAxisTicks(0.0, 10.0, ticks, minor, false, id);
        ExpectTicks({0, 2, 4, 6, 8, 10}, ticks, "linear");
        EXPECT_EQ(minor, 1u);
    }
}
