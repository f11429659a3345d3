// Arrowheads of text annotations anchored to data points of a graph: the
// anchor from a page point and the arrowhead placed back on its anchor, on
// linear and logarithmic axes and against either Y axis.
#include "tests/graphselection/GraphSelectionTestSupport.h"

#include "core/pageobjects/GUIArrowhead.h"

namespace
{
// A graph at (1, 1): X 0..10 over x 1..5 of the graph (0.4 per unit), left
// Y 0..100 over y 3.5..0.5 (0.03 per unit, upward), right Y -1..1 over the
// same height.
class ArrowheadAnchor : public SelectionTest
{
protected:
    // The axis rectangles are in coordinates of the graph, whose corner is at (1, 1), so the
    // plotted area covers x 2 to 6 and y 1.5 to 4.5 on the page. The arrowhead is a child of the
    // page, so its own bounds are page coordinates.
    ArrowheadAnchor()
    {
        graph = NewGraph(GRealRect(1.0, 1.0, 7.0, 5.0));
        SetAxis(graph->xAxis, 0.0, 10.0, GRealRect(1.0, 3.5, 5.0, 4.0));
        SetAxis(graph->yAxis, 0.0, 100.0, GRealRect(0.5, 0.5, 1.0, 3.5));
        SetAxis(graph->rightYAxis, -1.0, 1.0, GRealRect(5.0, 0.5, 5.5, 3.5));
        arrow = static_cast<GUIArrowhead*>(CreateUIObjectByType(kStdTypePageArrowhead, Page()));
        Page()->AppendChild(arrow);
        arrow->SetXBounds(GRealRect(0.0, 0.0, 0.2, 0.2));
    }
    static void SetAxis(GAxis& axis, double min, double max, const GRealRect& rect)
    {
        axis.min = min;
        axis.max = max;
        axis.axisRect = rect;
    }
    // The mapping divides and multiplies by the axis scales, so results are compared with a small
    // tolerance and not for exact equality.
    static void ExpectNear(const GRealPoint& expected, const GRealPoint& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-9);
        EXPECT_NEAR(expected.y, actual.y, 1e-9);
    }
    // It is the centre of the arrowhead that has to lie on the data point, not a corner of its
    // bounds.
    GRealPoint ArrowCentre() const { return arrow->GetXBounds().GetCenter(); }

    GUIGraph2D* graph = nullptr;
    GUIArrowhead* arrow = nullptr;
};

// For page point (4, 3) the graph point is (3, 2). X is (3 - 1) / 0.4 = 5, left Y is (3.5 - 2) /
// 0.03 = 50, and on the right axis the same height is halfway from -1 to 1, which is 0. Points
// outside the plotted area are extrapolated, not clamped: graph x 0.5 gives (0.5 - 1) / 0.4 =
// -1.25.
TEST_F(ArrowheadAnchor, APagePointBecomesADataPointOfTheChosenAxis)
{
    struct Case
    {
        const char* name;
        bool rightY;
        GRealPoint page;
        GRealPoint anchor;
    };
    const Case cases[] = {
        {"middle, left axis", false, {4.0, 3.0}, {5.0, 50.0}},
        {"middle, right axis", true, {4.0, 3.0}, {5.0, 0.0}},
        {"top-left corner of the data", false, {2.0, 1.5}, {0.0, 100.0}},
        {"beyond the plotted range", false, {1.5, 1.5}, {-1.25, 100.0}},
        {"right axis near its top", true, {6.0, 1.65}, {10.0, 0.9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        arrow->rightYAxis = c.rightY;
        // No case expects this value, so a call that left the anchor alone would be noticed.
        arrow->anchorPoint = GRealPoint(-7.0, -7.0);
        EXPECT_TRUE(graph->XSetArrowheadAnchorFromLogicalPoint(arrow, c.page));
        ExpectNear(c.anchor, arrow->anchorPoint);
    }
}

TEST_F(ArrowheadAnchor, TheArrowheadFollowsItsDataPointWhenTheRangesChange)
{
    ASSERT_TRUE(graph->XSetArrowheadAnchorFromLogicalPoint(arrow, GRealPoint(4.0, 3.0)));
    // Placing the arrowhead on the anchor just taken must lead back to the page point it came
    // from, with the size unchanged.
    graph->XSetArrowheadPositionFromAnchor(arrow);
    ExpectNear(GRealPoint(4.0, 3.0), ArrowCentre());
    EXPECT_NEAR(arrow->GetXBounds().GetWidth(), 0.2, 1e-12);
    EXPECT_NEAR(arrow->GetXBounds().GetHeight(), 0.2, 1e-12);

    // Zoomed out to twice the X range and to Y 0..200: (5, 50) moves left
    // and down.
    graph->xAxis.max = 20.0;
    graph->yAxis.max = 200.0;
    graph->XSetArrowheadPositionFromAnchor(arrow);
    // X now has 4 / 20 = 0.2 per unit and Y 3 / 200 = 0.015 per unit, so the centre goes from (4,
    // 3) to (3, 3.75).
    ExpectNear(GRealPoint(1.0 + 1.0 + 5.0 * 0.2, 1.0 + 3.5 - 50.0 * 0.015), ArrowCentre());
    // Placing reads the anchor and moves the bounds. If it wrote the anchor as well, rounding
    // could creep in with each change of range.
    ExpectNear(GRealPoint(5.0, 50.0), arrow->anchorPoint);

    // The graph moved on the page: the arrowhead moves with it.
    graph->SetXBounds(GRealRect(3.0, 2.0, 9.0, 6.0));
    graph->XSetArrowheadPositionFromAnchor(arrow);
    // The graph keeps its size of 6 by 4, so the point stays at (2, 2.75) within it and only the
    // corner, now (3, 2), differs.
    ExpectNear(GRealPoint(3.0 + 2.0, 2.0 + 2.75), ArrowCentre());
}

TEST_F(ArrowheadAnchor, AnAnchorOnTheRightAxisFollowsTheRightAxis)
{
    arrow->rightYAxis = true;
    arrow->anchorPoint = GRealPoint(5.0, 0.5);
    graph->XSetArrowheadPositionFromAnchor(arrow);
    // The right axis has 3 / 2 = 1.5 per unit, and 0.5 lies 1.5 units above its minimum of -1, so
    // the centre is 2.25 above the bottom of the plot, at page y 2.25.
    ExpectNear(GRealPoint(4.0, 1.0 + 3.5 - 1.5 * 1.5), ArrowCentre());

    // The left axis changes: nothing moves.
    graph->yAxis.max = 1000.0;
    graph->XSetArrowheadPositionFromAnchor(arrow);
    ExpectNear(GRealPoint(4.0, 2.25), ArrowCentre());

    graph->rightYAxis.min = 0.0;
    graph->XSetArrowheadPositionFromAnchor(arrow);
    // With a range of 0 to 1 the scale becomes 3 per unit and 0.5 is the middle of the axis, page
    // y 3.
    ExpectNear(GRealPoint(4.0, 1.0 + 3.5 - 0.5 * 3.0), ArrowCentre());
}

// X spans three decades over a width of 4, so each takes 4/3. Y spans two decades over a height of
// 3, so each takes 1.5, and page y 3 is one decade above 0.1, which is 1.
TEST_F(ArrowheadAnchor, LogarithmicAxesPlaceTheAnchorByDecades)
{
    graph->xAxis.isLog = true;
    graph->xAxis.min = 1.0;
    graph->xAxis.max = 1000.0;
    graph->yAxis.isLog = true;
    graph->yAxis.min = 0.1;
    graph->yAxis.max = 10.0;

    // One decade of three along X, the middle decade along Y.
    ASSERT_TRUE(graph->XSetArrowheadAnchorFromLogicalPoint(arrow, GRealPoint(1.0 + 1.0 + 4.0 / 3.0, 1.0 + 2.0)));
    EXPECT_NEAR(arrow->anchorPoint.x, 10.0, 1e-9);
    EXPECT_NEAR(arrow->anchorPoint.y, 1.0, 1e-9);

    arrow->anchorPoint = GRealPoint(100.0, 10.0);
    graph->XSetArrowheadPositionFromAnchor(arrow);
    ExpectNear(GRealPoint(1.0 + 1.0 + 8.0 / 3.0, 1.0 + 0.5), ArrowCentre());
}

// The logarithm of a negative minimum is not a number and that of zero is minus infinity, so no
// finite data value can be derived. The call must then return false and leave the anchor as it
// was. Only the Y axis the arrowhead is anchored to matters: a bad right axis does not stop an
// anchor on the left one.
TEST_F(ArrowheadAnchor, APointMappingToValuesThatAreNotFiniteKeepsTheAnchor)
{
    struct Case
    {
        const char* name;
        bool logX, logY, logRight;
        double xMin, yMin, rightMin;
        bool rightY;
        bool accepted;
    };
    const Case cases[] = {
        {"log X below zero", true, false, false, -1.0, 0.0, -1.0, false, false},
        {"log Y from zero", false, true, false, 0.0, 0.0, -1.0, false, false},
        {"log right Y from zero, anchored right", false, false, true, 0.0, 0.0, 0.0, true, false},
        {"log right Y from zero, anchored left", false, false, true, 0.0, 0.0, 0.0, false, true},
        {"log X from one", true, false, false, 1.0, 0.0, -1.0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one graph, so each sets every flag and minimum again, or settings of the
        // case before would remain. The maxima stay 10, 100 and 1.
        graph->xAxis.isLog = c.logX;
        graph->xAxis.min = c.xMin;
        graph->yAxis.isLog = c.logY;
        graph->yAxis.min = c.yMin;
        graph->rightYAxis.isLog = c.logRight;
        graph->rightYAxis.min = c.rightMin;
        arrow->rightYAxis = c.rightY;
        arrow->anchorPoint = GRealPoint(3.0, 4.0);

        EXPECT_EQ(graph->XSetArrowheadAnchorFromLogicalPoint(arrow, GRealPoint(4.0, 3.0)), c.accepted);
        // For the last case X is the square root of 10, about 3.16, halfway between 1 and 10 on a
        // logarithmic axis.
        if (!c.accepted)
            EXPECT_EQ(arrow->anchorPoint, GRealPoint(3.0, 4.0));
        else
            EXPECT_TRUE(std::isfinite(arrow->anchorPoint.x) && std::isfinite(arrow->anchorPoint.y));
    }
}
}  // namespace
