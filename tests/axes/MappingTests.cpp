// Value to coordinate and back on straight axes, the clamp ten range widths
// beyond the ends, and the arc of a dial.
#include "tests/axes/AxesTestSupport.h"

namespace
{
constexpr double kDegree = 3.14159265358979323846 / 180.0;

GAxis* MakeAxis(GAxis& axis, const GRealRect& rect, double min, double max, bool vertical, bool log = false)
{
    axis.axisRect = rect;
    axis.min = min;
    axis.max = max;
    axis.isVertical = vertical;
    axis.isLog = log;
    return &axis;
}
}

TEST(AxisMapping, ANewAxisHasDefinedMembersAndMapsNothing)
{
    GAxis axis;
    EXPECT_TRUE(std::isnan(axis.min));
    EXPECT_TRUE(std::isnan(axis.max));
    EXPECT_TRUE(std::isnan(axis.defaultMin));
    EXPECT_TRUE(std::isnan(axis.defaultMax));
    EXPECT_TRUE(axis.isVertical);
    EXPECT_FALSE(axis.isLog);
    EXPECT_FALSE(axis.isArc);
    EXPECT_DOUBLE_EQ(axis.arcSweep, 100.0 * kDegree);
    EXPECT_DOUBLE_EQ(axis.majorTickLength, 0.1);
    EXPECT_EQ(axis.minorTickCount, 3u);
    EXPECT_EQ(axis.tickColumnID, 0u);
    EXPECT_EQ(axis.hitArea, kAxisHitNone);
    EXPECT_EQ(axis.editTarget, kAxisHitNone);
    EXPECT_EQ(axis.elementAreas, nullptr);
    EXPECT_FALSE(axis.IsEditOpen());

    EXPECT_TRUE(std::isnan(axis.ValueToCoordinate(5.0)));
    EXPECT_TRUE(std::isnan(axis.CoordinateToValue(1.0)));
    EXPECT_TRUE(std::isnan(axis.ValueToAngle(5.0)));
    std::vector<double> ticks;
    uint32_t minor = 3;
    ComputeAxisTicks(axis.min, axis.max, ticks, minor, axis.isLog, axis.tickColumnID);
    EXPECT_TRUE(ticks.empty());
}

TEST(AxisMapping, StraightAxesMapValuesBothWays)
{
    GAxis axis;
    const struct
    {
        GRealRect rect;
        double min, max;
        bool vertical, log;
        double value, coordinate;
    } cases[] = {
        // Vertical: values grow upward from the bottom edge.
        {GRealRect(0, 1, 1, 3), 0, 10, true, false, 0, 3},
        {GRealRect(0, 1, 1, 3), 0, 10, true, false, 10, 1},
        {GRealRect(0, 1, 1, 3), 0, 10, true, false, 5, 2},
        // Horizontal: from the left edge.
        {GRealRect(2, 0, 6, 1), 0, 10, false, false, 0, 2},
        {GRealRect(2, 0, 6, 1), 0, 10, false, false, 2.5, 3},
        {GRealRect(2, 0, 6, 1), -5, 5, false, false, 5, 6},
        // Reversed limits put max at the left or bottom end.
        {GRealRect(2, 0, 6, 1), 10, 0, false, false, 10, 2},
        {GRealRect(2, 0, 6, 1), 10, 0, false, false, 0, 6},
        {GRealRect(0, 1, 1, 3), 10, 0, true, false, 10, 3},
        // Logarithmic: decades evenly spaced.
        {GRealRect(0, 0, 3, 1), 1, 1000, false, true, 10, 1},
        {GRealRect(0, 0, 3, 1), 1, 1000, false, true, 1000, 3},
        {GRealRect(0, 0, 1, 4), 0.01, 100, true, true, 1, 2},
    };
    for (const auto& c : cases)
    {
        MakeAxis(axis, c.rect, c.min, c.max, c.vertical, c.log);
        EXPECT_NEAR(axis.ValueToCoordinate(c.value), c.coordinate, 1e-12) << c.min << " " << c.max << " " << c.value;
        EXPECT_NEAR(axis.CoordinateToValue(c.coordinate), c.value, 1e-9 * std::max(1.0, c.value))
            << c.min << " " << c.max << " " << c.coordinate;
    }
}

TEST(AxisMapping, ValuesFarOutsideTheRangeStopTenRangeWidthsBeyondIt)
{
    GAxis axis;
    MakeAxis(axis, GRealRect(0, 0, 1, 1), 0, 10, false);
    // 50 widths above max lands at max + 10 widths; the same below min.
    EXPECT_DOUBLE_EQ(axis.ValueToCoordinate(10 + 50 * 10), axis.ValueToCoordinate(10 + 10 * 10));
    EXPECT_DOUBLE_EQ(axis.ValueToCoordinate(10 + 50 * 10), 11.0);
    EXPECT_DOUBLE_EQ(axis.ValueToCoordinate(-1e99), -10.0);
    // Just inside the clamp stays exact.
    EXPECT_DOUBLE_EQ(axis.ValueToCoordinate(10 + 9 * 10), 10.0);
    // Reversed limits clamp about the same range.
    MakeAxis(axis, GRealRect(0, 0, 1, 1), 10, 0, false);
    EXPECT_DOUBLE_EQ(axis.ValueToCoordinate(1e6), -10.0);
    // A vertical axis.
    MakeAxis(axis, GRealRect(0, 1, 1, 3), 0, 10, true);
    EXPECT_DOUBLE_EQ(axis.ValueToCoordinate(1e9), 3.0 - 2.0 * 11.0);
    // Logarithmic: ten decade-widths of the range in log space.
    MakeAxis(axis, GRealRect(0, 0, 1, 1), 1, 10, false, true);
    EXPECT_DOUBLE_EQ(axis.ValueToCoordinate(1e50), 11.0);
    EXPECT_DOUBLE_EQ(axis.ValueToCoordinate(1e-50), -10.0);
    // The inverse is not clamped.
    MakeAxis(axis, GRealRect(0, 0, 1, 1), 0, 10, false);
    EXPECT_DOUBLE_EQ(axis.CoordinateToValue(100.0), 1000.0);
}

TEST(AxisMapping, EqualLimitsOrAnAxisWithoutExtentHaveNoMapping)
{
    GAxis axis;
    MakeAxis(axis, GRealRect(0, 0, 4, 1), 5, 5, false);
    EXPECT_DOUBLE_EQ(axis.ValueToCoordinate(7.25), 7.25);
    EXPECT_TRUE(std::isnan(axis.ValueToAngle(5.0)));
    MakeAxis(axis, GRealRect(1, 0, 1, 1), 0, 10, false);
    EXPECT_TRUE(std::isnan(axis.CoordinateToValue(1.0)));
    MakeAxis(axis, GRealRect(0, 2, 1, 2), 0, 10, true);
    EXPECT_TRUE(std::isnan(axis.CoordinateToValue(2.0)));
}

TEST(AxisMapping, TheDialPutsMinAt140DegreesMaxAt40AndTheMiddleStraightUp)
{
    GAxis axis;
    axis.isArc = true;
    axis.min = 0;
    axis.max = 10;
    axis.arcRect = GRealRect(1, 1, 5, 3);   // centre (3, 3), radii 2 across, 2 up
    EXPECT_NEAR(axis.ValueToAngle(0) / kDegree, 140.0, 1e-9);
    EXPECT_NEAR(axis.ValueToAngle(10) / kDegree, 40.0, 1e-9);
    EXPECT_NEAR(axis.ValueToAngle(5) / kDegree, 90.0, 1e-9);
    // Outside the range: beyond the ends, not clamped.
    EXPECT_NEAR(axis.ValueToAngle(20) / kDegree, -60.0, 1e-9);

    const GRealPoint top = axis.ValueToArcPoint(5);
    EXPECT_NEAR(top.x, 3.0, 1e-12);
    EXPECT_NEAR(top.y, 1.0, 1e-12);
    const GRealPoint atMax = axis.ValueToArcPoint(10);
    EXPECT_NEAR(atMax.x, 3.0 + 2.0 * std::cos(40 * kDegree), 1e-12);
    EXPECT_NEAR(atMax.y, 3.0 - 2.0 * std::sin(40 * kDegree), 1e-12);

    // A different sweep stays symmetric about the vertical.
    axis.arcSweep = 180 * kDegree;
    EXPECT_NEAR(axis.ValueToAngle(0) / kDegree, 180.0, 1e-9);
    EXPECT_NEAR(axis.ValueToAngle(10) / kDegree, 0.0, 1e-9);

    // Logarithmic dial: the middle decade straight up.
    axis.arcSweep = 100 * kDegree;
    axis.isLog = true;
    axis.min = 1;
    axis.max = 100;
    EXPECT_NEAR(axis.ValueToAngle(10) / kDegree, 90.0, 1e-9);
    EXPECT_TRUE(std::isnan(axis.ValueToAngle(kAxisNaN)));
    EXPECT_TRUE(std::isnan(axis.ValueToAngle(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(axis.ValueToAngle(-1.0)));
}
