// The axis's five element areas: creation, layout along the tick edge, the
// hit test of a press, and the limits that stretching and scrolling give.
#include "tests/axes/AxesTestSupport.h"

#include "core/foundation/GStringTable.h"

namespace
{
void ExpectRect(const GRealRect& actual, double l, double t, double r, double b, const char* what)
{
    EXPECT_NEAR(actual.left, l, 1e-12) << what;
    EXPECT_NEAR(actual.top, t, 1e-12) << what;
    EXPECT_NEAR(actual.right, r, 1e-12) << what;
    EXPECT_NEAR(actual.bottom, b, 1e-12) << what;
}

// Press, then one move; the limits produced (NaN when none).
struct DragResult
{
    bool produced;
    double newMin, newMax;
};
DragResult Drag(GAxis& axis, const GRealPoint& from, const GRealPoint& to)
{
    EXPECT_TRUE(axis.XMouseDown(from));
    DragResult result{false, kAxisNaN, kAxisNaN};
    result.produced = axis.XMouseMoveWhileDown(to, result.newMin, result.newMax);
    return result;
}
}

TEST_F(AxisTest, TheFiveAreasAreNamedAfterTheAxisWithTheirPrioritiesCursorsAndTooltips)
{
    GXPageElement::AreaMap map;
    map[L"GXE_Other"].priority = 0;
    for (bool vertical : {false, true})
    {
        GAxis a;
        a.isVertical = vertical;
        InitializeAxisElementAreas(a, &map, L"DoubleY");
        EXPECT_EQ(a.elementAreas, &map);
        EXPECT_EQ(a.name, L"DoubleY");
        const struct
        {
            const wchar_t* name;
            int32_t priority, horizontalCursor, verticalCursor;
            const wchar_t* key;
        } expected[] = {
            {L"GXE_AxisStretchMinDoubleY", 2, 8, 13, L"IDSX_AXIS_TOOLTIP_STRETCH_MIN_CONSTANT"},
            {L"GXE_AxisScrollMiddleDoubleY", 2, 9, 14, L"IDSX_AXIS_TOOLTIP_SCROLL"},
            {L"GXE_AxisStretchMaxDoubleY", 2, 10, 15, L"IDSX_AXIS_TOOLTIP_STRETCH_MAX_CONSTANT"},
            {L"GXE_AxisEditMaxDoubleY", 3, 19, 19, L"IDSX_AXIS_TOOLTIP_EDIT_MAX"},
            {L"GXE_AxisEditMinDoubleY", 3, 19, 19, L"IDSX_AXIS_TOOLTIP_EDIT_MIN"},
        };
        for (const auto& e : expected)
        {
            ASSERT_EQ(map.count(e.name), 1u) << e.name;
            const GXElementArea& area = map[e.name];
            EXPECT_EQ(area.priority, e.priority) << e.name;
            EXPECT_EQ(area.cursorKind, vertical ? e.verticalCursor : e.horizontalCursor) << e.name;
            EXPECT_EQ(area.handleCode, 9) << e.name;
            EXPECT_EQ(area.toolTip, GetStringByKey(e.key)) << e.name;
            EXPECT_FALSE(area.toolTip.empty());
            EXPECT_TRUE(area.rect.IsEmpty());
            EXPECT_TRUE(area.acceptsDoubleClick);
            EXPECT_EQ(area.dropKind, 0);
        }
    }
    // The owner's own areas stay.
    EXPECT_EQ(map.size(), 6u);
    EXPECT_EQ(map[L"GXE_Other"].priority, 0);
}

TEST_F(AxisTest, DragStripsLieAlongTheTickEdgeWithTheStretchStripAtTheFarEndOfEachLimit)
{
    // Horizontal, 4 wide: stretch-max strip the left 1.5, scroll 1, stretch-min the right 1.5.
    Lay(GRealRect(1, 2, 5, 3), 0, 10);
    ExpectRect(AreaRect(kAxisAreaStretchMax), 1, 2, 2.5, 2.1, "horizontal stretch max");
    ExpectRect(AreaRect(kAxisAreaScrollMiddle), 2.5, 2, 3.5, 2.1, "horizontal scroll");
    ExpectRect(AreaRect(kAxisAreaStretchMin), 3.5, 2, 5, 2.1, "horizontal stretch min");
    // Ticks on the far side: along the bottom edge.
    axis.ticksOnFarSide = true;
    axis.ResizeElementAreas(GRealRect(1, 2, 5, 3), nullptr);
    ExpectRect(AreaRect(kAxisAreaScrollMiddle), 2.5, 2.9, 3.5, 3, "far horizontal scroll");

    // Vertical, 8 high: the max end at the top.
    axis.ticksOnFarSide = false;
    axis.isVertical = true;
    axis.majorTickLength = 0.2;
    axis.ResizeElementAreas(GRealRect(0, 1, 1, 9), nullptr);
    ExpectRect(AreaRect(kAxisAreaStretchMin), 0.8, 1, 1, 4, "vertical stretch min");
    ExpectRect(AreaRect(kAxisAreaScrollMiddle), 0.8, 4, 1, 6, "vertical scroll");
    ExpectRect(AreaRect(kAxisAreaStretchMax), 0.8, 6, 1, 9, "vertical stretch max");
    axis.ticksOnFarSide = true;
    axis.ResizeElementAreas(GRealRect(0, 1, 1, 9), nullptr);
    ExpectRect(AreaRect(kAxisAreaStretchMin), 0, 1, 0.2, 4, "far vertical stretch min");
    EXPECT_EQ(axis.axisRect, GRealRect(0, 1, 1, 9));
    EXPECT_EQ(axis.labelClipRect, GRealRect(0, 1, 1, 9));
    EXPECT_EQ(axis.tickClipRect, GRealRect(0, 1, 1, 9));
}

TEST_F(AxisTest, EveryResizeEmptiesTheEditAreasAndADialHasNoDragStrips)
{
    Lay(GRealRect(0, 0, 4, 1), 0, 10);
    areas[L"GXE_AxisEditMinX"].rect = GRealRect(0, 0, 1, 1);
    areas[L"GXE_AxisEditMaxX"].rect = GRealRect(3, 0, 4, 1);
    axis.ResizeElementAreas(GRealRect(0, 0, 4, 1), nullptr);
    EXPECT_TRUE(AreaRect(kAxisAreaEditMin).IsEmpty());
    EXPECT_TRUE(AreaRect(kAxisAreaEditMax).IsEmpty());

    axis.isArc = true;
    axis.ResizeElementAreas(GRealRect(0, 0, 4, 3), nullptr);
    for (const wchar_t* prefix : {kAxisAreaStretchMin, kAxisAreaScrollMiddle, kAxisAreaStretchMax})
        EXPECT_TRUE(AreaRect(prefix).IsEmpty());
    // Presses on a dial hit only its edit areas; an emptied area takes none,
    // not even at its corner.
    EXPECT_FALSE(axis.XMouseDown(GRealPoint(0, 0)));
    EXPECT_FALSE(axis.XMouseDown(GRealPoint(2, 0.05)));
    areas[L"GXE_AxisEditMinX"].rect = GRealRect(0.5, 2, 1.5, 2.5);
    EXPECT_TRUE(axis.XMouseDown(GRealPoint(1, 2.2)));
    EXPECT_EQ(axis.hitArea, kAxisHitEditMin);
}

TEST_F(AxisColumnTest, ADialWithALayoutContextFitsItsArcBetweenItsEndLabels)
{
    ImageCanvas canvas(400, 300);
    axis.isArc = true;
    InitializeAxisElementAreas(axis, &areas, L"X");
    axis.min = 0;
    axis.max = 100;
    axis.ResizeElementAreas(GRealRect(0, 0, 4, 3), canvas.DC());
    EXPECT_TRUE(axis.arcRect.IsEmpty()) << "no ticks, no labels";

    ComputeAxisTicks(axis.min, axis.max, axis.ticks, axis.minorTickCount, false, 0);
    axis.ResizeElementAreas(GRealRect(0, 0, 4, 3), canvas.DC());
    const GRealRect arc = axis.arcRect;
    EXPECT_GT(arc.left, 0.1);      // first label's width plus the tick length
    EXPECT_GT(arc.top, 0.1);
    EXPECT_LT(arc.right, 3.9);
    EXPECT_DOUBLE_EQ(arc.bottom, 2.9);
    // The label "100" is wider than "0".
    EXPECT_GT(4.0 - arc.right, arc.left);

    // A rectangle too small for its labels never turns over.
    axis.ResizeElementAreas(GRealRect(0, 0, 0.3, 0.2), canvas.DC());
    EXPECT_GE(axis.arcRect.right, axis.arcRect.left);
    EXPECT_GE(axis.arcRect.bottom, axis.arcRect.top);
}

TEST_F(AxisTest, APressNamesTheFirstAreaHoldingItAndRecordsTheValueUnderIt)
{
    Lay(GRealRect(0, 0, 10, 1), 0, 10);
    areas[L"GXE_AxisEditMinX"].rect = GRealRect(0, 0.05, 1, 0.3);   // overlaps the strip
    areas[L"GXE_AxisEditMaxX"].rect = GRealRect(9, 0.2, 10, 0.4);
    const struct
    {
        GRealPoint point;
        int32_t code;
    } cases[] = {
        {{9, 0.05}, kAxisHitStretchMin},   {{10, 0.1}, kAxisHitStretchMin},   // edges count
        {{5, 0}, kAxisHitScrollMiddle},
        {{3.75, 0.1}, kAxisHitScrollMiddle},   // on the border with stretch-max: scroll is tested first
        {{0.5, 0.08}, kAxisHitStretchMax},     // strips win over the edit area below them
        {{1, 0.02}, kAxisHitStretchMax},   {{0.5, 0.2}, kAxisHitEditMin},
        {{9.5, 0.3}, kAxisHitEditMax},     {{5, 0.5}, kAxisHitNone},
        {{-0.1, 0.05}, kAxisHitNone},
    };
    for (const auto& c : cases)
    {
        const bool hit = axis.XMouseDown(c.point);
        const int32_t expected = c.code;
        EXPECT_EQ(axis.hitArea, expected) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(hit, expected != kAxisHitNone);
        EXPECT_DOUBLE_EQ(axis.lastMouseCoordinate, c.point.x);
        EXPECT_NEAR(axis.mouseDownValue, c.point.x, 1e-12);
    }
    // A vertical axis measures along y.
    Lay(GRealRect(0, 0, 1, 10), 0, 10, true);
    axis.XMouseDown(GRealPoint(0.95, 2));
    EXPECT_EQ(axis.hitArea, kAxisHitStretchMin);
    EXPECT_DOUBLE_EQ(axis.lastMouseCoordinate, 2.0);
    EXPECT_NEAR(axis.mouseDownValue, 8.0, 1e-12);
}

TEST_F(AxisTest, StretchingKeepsTheOtherLimitAndTheGrabbedValueUnderTheMouse)
{
    // 0..10 over a strip 10 long: press at 8 near max, move to 4.
    Lay(GRealRect(0, 0, 10, 1), 0, 10);
    DragResult r = Drag(axis, GRealPoint(8, 0.05), GRealPoint(4, 0.05));
    EXPECT_TRUE(r.produced);
    EXPECT_TRUE(std::isnan(r.newMin));
    EXPECT_DOUBLE_EQ(r.newMax, 20.0);
    // The owner applies it; the value 8 now lies under the old position 4.
    axis.max = r.newMax;
    EXPECT_NEAR(axis.CoordinateToValue(4), 8.0, 1e-12);
    // Moving onto min itself gives nothing (no width left to stretch).
    r = Drag(axis, GRealPoint(8, 0.05), GRealPoint(0, 0.05));
    EXPECT_FALSE(r.produced);
    EXPECT_TRUE(std::isnan(r.newMin) && std::isnan(r.newMax));
    // Nor does a move past min, outside the range.
    axis.max = 10;
    r = Drag(axis, GRealPoint(8, 0.05), GRealPoint(-2, 0.05));
    EXPECT_FALSE(r.produced);

    // The strip at the min end keeps max: press at 2, move to 6.
    r = Drag(axis, GRealPoint(2, 0.05), GRealPoint(6, 0.05));
    EXPECT_TRUE(r.produced);
    EXPECT_DOUBLE_EQ(r.newMin, -10.0);
    EXPECT_TRUE(std::isnan(r.newMax));
    axis.min = r.newMin;
    EXPECT_NEAR(axis.CoordinateToValue(6), 2.0, 1e-12);

    // A vertical axis: press at value 8 (y 2), move down to value 4 (y 6).
    Lay(GRealRect(0, 0, 1, 10), 0, 10, true);
    r = Drag(axis, GRealPoint(0.95, 2), GRealPoint(0.95, 6));
    EXPECT_TRUE(r.produced);
    EXPECT_DOUBLE_EQ(r.newMax, 20.0);
}

TEST_F(AxisTest, ScrollingMovesBothLimitsAndEachMoveCountsAgainstTheNewRange)
{
    Lay(GRealRect(0, 0, 10, 1), 0, 10);
    DragResult r = Drag(axis, GRealPoint(5, 0.05), GRealPoint(7, 0.05));
    EXPECT_TRUE(r.produced);
    EXPECT_DOUBLE_EQ(r.newMin, -2.0);
    EXPECT_DOUBLE_EQ(r.newMax, 8.0);
    axis.min = r.newMin;
    axis.max = r.newMax;
    // The value 5 stays under the mouse: the next move by 1 scrolls by 1.
    double newMin = kAxisNaN, newMax = kAxisNaN;
    EXPECT_TRUE(axis.XMouseMoveWhileDown(GRealPoint(8, 0.05), newMin, newMax));
    EXPECT_DOUBLE_EQ(newMin, -3.0);
    EXPECT_DOUBLE_EQ(newMax, 7.0);
    // No movement, no limits.
    newMin = newMax = kAxisNaN;
    axis.min = -3;
    axis.max = 7;
    EXPECT_FALSE(axis.XMouseMoveWhileDown(GRealPoint(8, 0.05), newMin, newMax));
    EXPECT_DOUBLE_EQ(axis.lastMouseCoordinate, 8.0);
}

TEST_F(AxisTest, ALogarithmicAxisDragsByCoordinateSteps)
{
    // 1..1000 over 3 units: one unit per decade.
    Lay(GRealRect(0, 0, 3, 1), 1, 1000, false, true);
    DragResult r = Drag(axis, GRealPoint(2.5, 0.05), GRealPoint(2, 0.05));
    EXPECT_TRUE(r.produced);
    EXPECT_TRUE(std::isnan(r.newMin));
    // Half a unit to the left moves max half a decade up.
    EXPECT_NEAR(r.newMax, std::pow(10.0, 3.5), 1e-9);

    double newMin = kAxisNaN, newMax = kAxisNaN;
    // Scroll: both ends by the same step, from the last mouse position.
    axis.max = 1000;
    r = Drag(axis, GRealPoint(1.5, 0.05), GRealPoint(0.5, 0.05));
    EXPECT_NEAR(r.newMin, 10.0, 1e-9);
    EXPECT_NEAR(r.newMax, 10000.0, 1e-6);
    // Stretch at the min end.
    r = Drag(axis, GRealPoint(0.2, 0.05), GRealPoint(0.7, 0.05));
    EXPECT_NEAR(r.newMin, std::pow(10.0, -0.5), 1e-9);
    EXPECT_TRUE(std::isnan(r.newMax));
    // No step, no limits.
    EXPECT_FALSE(axis.XMouseMoveWhileDown(GRealPoint(0.7, 0.5), newMin, newMax));
}

TEST_F(AxisTest, EditAreasAndMissesProduceNoLimitsAndTheReleaseTestNeedsTheSameArea)
{
    Lay(GRealRect(0, 0, 10, 1), 0, 10);
    areas[L"GXE_AxisEditMinX"].rect = GRealRect(0, 0.2, 1, 0.4);
    areas[L"GXE_AxisEditMaxX"].rect = GRealRect(9, 0.2, 10, 0.4);
    double newMin = kAxisNaN, newMax = kAxisNaN;

    ASSERT_TRUE(axis.XMouseDown(GRealPoint(0.5, 0.3)));
    EXPECT_FALSE(axis.XMouseMoveWhileDown(GRealPoint(3, 0.3), newMin, newMax));
    EXPECT_TRUE(std::isnan(newMin) && std::isnan(newMax));
    EXPECT_TRUE(axis.IsPointInActiveEditArea(GRealPoint(0.9, 0.35)));
    EXPECT_FALSE(axis.IsPointInActiveEditArea(GRealPoint(9.5, 0.3)));   // the other edit area
    EXPECT_FALSE(axis.IsPointInActiveEditArea(GRealPoint(3, 0.3)));

    ASSERT_TRUE(axis.XMouseDown(GRealPoint(9.5, 0.3)));
    EXPECT_TRUE(axis.IsPointInActiveEditArea(GRealPoint(9.5, 0.3)));
    // A press on a drag strip opens no edit at the release.
    ASSERT_TRUE(axis.XMouseDown(GRealPoint(5, 0.05)));
    EXPECT_FALSE(axis.IsPointInActiveEditArea(GRealPoint(5, 0.05)));
    ASSERT_FALSE(axis.XMouseDown(GRealPoint(5, 0.7)));
    EXPECT_FALSE(axis.XMouseMoveWhileDown(GRealPoint(6, 0.7), newMin, newMax));
    EXPECT_FALSE(axis.IsPointInActiveEditArea(GRealPoint(5, 0.7)));
}

TEST_F(AxisTest, WithoutAnAreaMapNothingIsHitAndTheLayoutStillSetsTheRectangles)
{
    GAxis bare;
    bare.isVertical = false;
    bare.ResizeElementAreas(GRealRect(0, 0, 4, 1), nullptr);
    EXPECT_EQ(bare.axisRect, GRealRect(0, 0, 4, 1));
    EXPECT_FALSE(bare.XMouseDown(GRealPoint(2, 0.05)));
    EXPECT_FALSE(bare.IsPointInActiveEditArea(GRealPoint(2, 0.05)));
}

TEST_F(AxisTest, TheScrollingPortionComesFromTheSettingsAndFallsBackToAQuarter)
{
    const struct
    {
        const char* setting;
        double scrollLeft, scrollRight;   // of a horizontal axis from 0 to 4
    } cases[] = {
        {"1", 0.0, 4.0},      // all scrolling, stretch strips of no length
        {"0.5", 1.0, 3.0},
        {"abc", 1.5, 2.5},    // not a number: the default quarter
    };
    for (const auto& c : cases)
    {
        ScopedSupportSetting setting("IDSX_STRETCHY_AXIS_SCROLLING_PORTION", c.setting);
        Lay(GRealRect(0, 0, 4, 1), 0, 10);
        ExpectRect(AreaRect(kAxisAreaScrollMiddle), c.scrollLeft, 0, c.scrollRight, 0.1, c.setting);
        EXPECT_NEAR(AreaRect(kAxisAreaStretchMax).right, c.scrollLeft, 1e-12) << c.setting;
        EXPECT_NEAR(AreaRect(kAxisAreaStretchMin).left, c.scrollRight, 1e-12) << c.setting;
        // A strip of no length takes no press: the end belongs to the scroll strip.
        if (c.scrollLeft == 0.0)
        {
            ASSERT_TRUE(axis.XMouseDown(GRealPoint(0.0, 0.05)));
            EXPECT_EQ(axis.hitArea, kAxisHitScrollMiddle);
        }
    }
}
