// Zoom in and out through the zoom stack on linear and logarithmic axes,
// with and without a selection, and the zooms that are refused.
#include "tests/graphranges/GraphRangesTestSupport.h"

#include <limits>

namespace
{
// The tests set axis limits and perhaps a selection, zoom, and compare the limits and the zoom
// stack. ZoomIn(false) only answers whether a zoom is possible, while ZoomIn(true) carries it out
// and pushes the view it leaves, selection included. ZoomOut pops that view, or doubles the ranges
// when the stack is empty. Without a selection a zoom keeps the middle half of each axis; with
// one, the selected rectangle gives the limits.
class ZoomTest : public RangesTest
{
protected:
    ZoomTest() { graph = NewLaidOutGraph(); }
    // Sets X and left Y only; tests of the right axis set its limits separately.
    void Limits(double xmin, double xmax, double ymin, double ymax)
    {
        SetLimits(graph->xAxis, xmin, xmax);
        SetLimits(graph->yAxis, ymin, ymax);
    }
    // The rectangle is in data units, X in left and right, Y in top and bottom. It counts as a
    // selection only with the flag set as well.
    void Select(const GRealRect& rect)
    {
        graph->selectionRect = rect;
        graph->hasSelection = true;
    }
    GUIGraph2D* graph = nullptr;
};

// Starting limits, whether the zoom is allowed, and the limits expected afterwards. A refused case
// repeats its starting limits as the expected ones.
struct StepCase
{
    const char* name;
    bool xLog, yLog;
    double xmin, xmax, ymin, ymax;
    bool zooms;
    double zxmin, zxmax, zymin, zymax;
};

TEST_F(ZoomTest, ZoomingInWithoutASelectionKeepsTheMiddleHalfOrIsRefused)
{
    // A linear axis loses a quarter of its width at each end: 0 to 100 gives 25 to 75, and 100 to
    // 0 gives 75 to 25. A log axis loses it in exponents: 1 to 1000 spans 0 to 3, leaving 0.75 to
    // 2.25. When one axis refuses, the other stays put too, as the unchanged linear axis in the
    // one-decade cases shows.
    const StepCase cases[] = {
        {"linear", false, false, 0, 100, 0, 10, true, 25, 75, 2.5, 7.5},
        {"descending", false, false, 100, 0, 10, -10, true, 75, 25, 5, -5},
        {"log three decades", true, false, 1, 1000, 0, 10, true, std::pow(10.0, 0.75), std::pow(10.0, 2.25), 2.5,
         7.5},
        {"log one decade", true, false, 10, 100, 0, 10, false, 10, 100, 0, 10},
        {"log Y one decade", false, true, 0, 100, 1, 10, false, 0, 100, 1, 10},
        {"log reversed", true, false, 1000, 1, 0, 10, false, 1000, 1, 0, 10},
        {"too narrow", false, false, 0, 1.5e-12, 0, 10, false, 0, 1.5e-12, 0, 10},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The graph is shared by all cases, so a view left by an earlier one would upset the stack
        // checks below.
        graph->zoomStack.clear();
        graph->xAxis.isLog = c.xLog;
        graph->yAxis.isLog = c.yLog;
        Limits(c.xmin, c.xmax, c.ymin, c.ymax);
        EXPECT_EQ(graph->ZoomIn(false), c.zooms) << "the query gives the command's enabling";
        // GetRanges packs the limits as left, top, right, bottom, so the order is xmin, ymin,
        // xmax, ymax.
        EXPECT_EQ(graph->GetRanges(), GRealRect(c.xmin, c.ymin, c.xmax, c.ymax)) << "a query changes nothing";
        EXPECT_TRUE(graph->zoomStack.empty());
        EXPECT_EQ(graph->ZoomIn(true), c.zooms);
        // The tolerance scales with the expected value, and the 1e-15 keeps it above zero when
        // that value is 0. It is still tight enough for the 1.5e-12 wide case, where a wrongly
        // allowed zoom would move each end by 0.375e-12.
        EXPECT_NEAR(graph->xAxis.min, c.zxmin, 1e-9 * std::fabs(c.zxmin) + 1e-15);
        EXPECT_NEAR(graph->xAxis.max, c.zxmax, 1e-9 * std::fabs(c.zxmax) + 1e-15);
        EXPECT_NEAR(graph->yAxis.min, c.zymin, 1e-12);
        EXPECT_NEAR(graph->yAxis.max, c.zymax, 1e-12);
        // A refused zoom must push nothing, or the next zoom out would return to the view already
        // on screen.
        EXPECT_EQ(graph->zoomStack.size(), c.zooms ? 1u : 0u);
    }
}

TEST_F(ZoomTest, ZoomingOutReturnsToTheLastViewWithItsSelectionThenDoubles)
{
    Limits(0, 100, 0, 10);
    const GRealRect selection(40.0, 0.0, 40.0, 0.0);   // a selection without extent
    // Only the rectangle is set, not hasSelection, so the zoom below is the stepped one.
    graph->selectionRect = selection;
    graph->Message(237, nullptr);
    EXPECT_EQ(graph->GetRanges(), GRealRect(25, 2.5, 75, 7.5));
    graph->Message(238, nullptr);
    EXPECT_EQ(graph->GetRanges(), GRealRect(0, 0, 100, 10));
    EXPECT_TRUE(graph->zoomStack.empty());
    EXPECT_FALSE(graph->hasSelection);
    // The stack is empty now, so each range grows by half its width at both ends: 0 to 100 becomes
    // -50 to 150, and 0 to 10 becomes -5 to 15.
    graph->Message(238, nullptr);
    EXPECT_EQ(graph->GetRanges(), GRealRect(-50, -5, 150, 15));

    // A zoom from a selection comes back with that selection.
    Limits(0, 100, 0, 10);
    Select(GRealRect(20, 1, 60, 9));
    ASSERT_TRUE(graph->ZoomIn(true));
    EXPECT_FALSE(graph->hasSelection);
    graph->ZoomOut();
    EXPECT_EQ(graph->GetRanges(), GRealRect(0, 0, 100, 10));
    EXPECT_TRUE(graph->hasSelection);
    EXPECT_EQ(graph->selectionRect, GRealRect(20, 1, 60, 9));
}

TEST_F(ZoomTest, ZoomingOutOnALogarithmicAxisDoublesItsDecades)
{
    graph->xAxis.isLog = true;
    Limits(10, 100, 0, 10);
    graph->ZoomOut();
    // 10 to 100 is exponents 1 to 2. Doubling that one decade adds half a decade at each end,
    // giving 0.5 to 2.5.
    EXPECT_NEAR(graph->xAxis.min, std::pow(10.0, 0.5), 1e-12);
    EXPECT_NEAR(graph->xAxis.max, std::pow(10.0, 2.5), 1e-9);
}

TEST_F(ZoomTest, ASelectionGivesTheNewLimitsInTheAxisDirection)
{
    struct Case
    {
        const char* name;
        double xmin, xmax;
        GRealRect selection;
        double zxmin, zxmax, zymin, zymax;
    } cases[] = {
        {"ascending, dragged right to left", 0, 100, GRealRect(30, 8, 10, 2), 10, 30, 2, 8},
        {"descending", 100, 0, GRealRect(10, 2, 30, 8), 30, 10, 2, 8},
        {"no Y extent keeps Y", 0, 100, GRealRect(10, 0, 30, 0), 10, 30, 0, 10},
        {"no Y extent at a height", 0, 100, GRealRect(70, 4, 20, 4), 20, 70, 0, 10},
    };
    // The selection's corners may come in either order; the axis decides the direction. A drag
    // from 30 to 10 gives 10 to 30 on an ascending axis, and a drag from 10 to 30 gives 30 to 10
    // on a descending one. A selection without height leaves Y whole, wherever it lies.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Limits(c.xmin, c.xmax, 0, 10);
        Select(c.selection);
        ASSERT_TRUE(graph->ZoomIn(true));
        EXPECT_EQ(graph->GetRanges(), GRealRect(c.zxmin, c.zymin, c.zxmax, c.zymax));
    }
}

TEST_F(ZoomTest, ASelectionThatChangesNothingOrHasNoWidthIsNoZoom)
{
    Limits(0, 100, 0, 10);
    Select(GRealRect(0, 0, 100, 10));
    EXPECT_FALSE(graph->ZoomIn(false));
    EXPECT_FALSE(graph->ZoomIn(true));
    // No height keeps Y and the width is the full X range, so the result would equal the current
    // view.
    Select(GRealRect(0, 0, 100, 0));
    EXPECT_FALSE(graph->ZoomIn(false)) << "a full-width table selection";
    // Zero width is not treated like zero height: it refuses the whole zoom, although 2 to 8 would
    // be a usable Y range.
    Select(GRealRect(40, 2, 40, 8));
    EXPECT_FALSE(graph->ZoomIn(true));
    EXPECT_EQ(graph->GetRanges(), GRealRect(0, 0, 100, 10));
    EXPECT_TRUE(graph->zoomStack.empty());
}

TEST_F(ZoomTest, ASelectionTheAxesCannotShowIsNoZoom)
{
    // Ordered comparisons with NaN are false, so comparing the sides with each other cannot be
    // relied on to catch it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        bool xLog, yLog;
        GRealRect selection;
    } cases[] = {
        {"a side not a number", false, false, GRealRect(nan, 2, 40, 8)},
        {"a side infinite", false, false, GRealRect(20, 2, std::numeric_limits<double>::infinity(), 8)},
        {"through 0 on a log X axis", true, false, GRealRect(0, 2, 40, 8)},
        {"below 0 on a log Y axis", false, true, GRealRect(20, -2, 40, 8)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        graph->zoomStack.clear();
        graph->xAxis.isLog = c.xLog;
        graph->yAxis.isLog = c.yLog;
        // Both ranges start at 1 because a log axis cannot show 0.
        Limits(1, 100, 1, 10);
        Select(c.selection);
        EXPECT_FALSE(graph->ZoomIn(false)) << "the command is off";
        EXPECT_FALSE(graph->ZoomIn(true));
        EXPECT_EQ(graph->GetRanges(), GRealRect(1, 1, 100, 10));
        EXPECT_TRUE(graph->zoomStack.empty());
    }
}

TEST_F(ZoomTest, TheRightAxisZoomsWithTheLeftOne)
{
    graph->SetRightYAxis(true);
    LayOut(graph);
    Limits(0, 100, 0, 10);
    SetLimits(graph->rightYAxis, 0, 40);
    ASSERT_TRUE(graph->ZoomIn(true));
    EXPECT_EQ(graph->rightYAxis.min, 10.0);
    EXPECT_EQ(graph->rightYAxis.max, 30.0);
    // The stack entry holds the right limits from before the zoom, so that zooming out can restore
    // them with the left ones.
    EXPECT_EQ(graph->zoomStack.back().rightYMin, 0.0);
    EXPECT_EQ(graph->zoomStack.back().rightYMax, 40.0);

    // A selection in left-Y units maps onto the right axis.
    Limits(0, 100, 0, 10);
    SetLimits(graph->rightYAxis, 0, 100);
    Select(GRealRect(10, 2, 30, 8));
    ASSERT_TRUE(graph->ZoomIn(true));
    // 2 and 8 lie at 0.2 and 0.8 of the left range 0 to 10, which on the right range 0 to 100 is
    // 20 and 80.
    EXPECT_NEAR(graph->rightYAxis.min, 20.0, 1e-9);
    EXPECT_NEAR(graph->rightYAxis.max, 80.0, 1e-9);
    // This brings the selection back too, which is why hasSelection is cleared before the stepped
    // zoom is queried below.
    graph->ZoomOut();
    EXPECT_EQ(graph->rightYAxis.min, 0.0);
    EXPECT_EQ(graph->rightYAxis.max, 100.0);

    // A right axis of less than a decade refuses the stepped zoom.
    graph->hasSelection = false;
    graph->rightYAxis.isLog = true;
    SetLimits(graph->rightYAxis, 1, 10);
    EXPECT_FALSE(graph->ZoomIn(false));
}

TEST_F(ZoomTest, AZoomReachesXLinkedGraphs)
{
    GUIGraph2D* other = NewGraph(GRealRect(1.0, 6.0, 7.0, 10.0));
    Page()->XLinkObjects({graph->GetID(), other->GetID()});
    Limits(0, 100, 0, 10);
    // The second graph's fields are written directly, so that both graphs start from the same X
    // range.
    other->xAxis.min = 0.0;
    other->xAxis.max = 100.0;
    ASSERT_TRUE(graph->ZoomIn(true));
    EXPECT_EQ(other->xAxis.min, 25.0);
    EXPECT_EQ(other->xAxis.max, 75.0);
    // The link covers X only: the other graph's Y does not take the 7.5 that this graph's Y
    // maximum zooms to.
    EXPECT_EQ(other->yAxis.max, 100.0);
}
}  // namespace
