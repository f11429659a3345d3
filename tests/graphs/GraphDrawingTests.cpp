// A 2-D graph drawn on an image: the frame of its data area, the line of a
// trace where the axes put it, and the title.
#include "tests/graphs/GraphsTestSupport.h"

#include "core/drawing/GXStTextPen.h"
#include "core/foundation/GUtils.h"

namespace
{
// Draws graphs into a memory image and checks single pixels, counts of inked pixels and the
// rectangles of the layout. The tests share one path: a graph is added to the page and given its
// state, ResizeElementAreas lays it out, XDrawSelf draws it with the same context, and then the
// areas, ticks or pixels are read. The layout has to come first, because the areas the tests
// sample are its result. Positions are in inches with y growing downward, so a smaller y is higher
// on the image. The overlap test takes a new image for each of its small graphs, the other
// drawings go to the fixture's image.
class GraphDrawingTest : public GraphTest
{
protected:
    // At 72 pixels per inch this gives 432 by 288 pixels, the size of the graphs drawn on it.
    // PixelAt does no bounds check, so a sampled point has to lie inside this rectangle.
    GraphImage fImage{GRealRect(0.0, 0.0, 6.0, 4.0)};
};

// GraphImage paints its surface opaque white before a test draws, so a pixel with a different
// value counts as ink.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

TEST_F(GraphDrawingTest, ATraceRunsAcrossTheFramedDataArea)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"X", {0.0, 100.0});
    GColumn* y = AddColumn(run, L"Y", {0.0, 100.0});
    GUIGraph2D* graph = AddGraph(GRealRect(0.0, 0.0, 6.0, 4.0));
    graph->baseColumnID = x->GetID();
    graph->traces = {{x->GetID(), y->GetID()}};
    graph->ResizeElementAreas(&fImage.context);
    graph->XDrawSelf(&fImage.context);

    // The data area exists only after the layout above. Both columns run from 0 to 100, so the
    // trace climbs from the lower left corner to the upper right. The point a quarter in from the
    // left and a quarter down from the top stands for about (25, 75), well off that line, and has
    // to stay white.
    const GRealRect data = graph->GetDataAreaRect();
    const double cx = (data.left + data.right) / 2.0;
    const double cy = (data.top + data.bottom) / 2.0;
    // The diagonal from (0, 0) to (100, 100) passes the middle of the data area.
    const uint32_t middle = fImage.PixelAt(GRealPoint(cx, cy));
    EXPECT_NE(middle, kWhite);
    const GColor color = y->GetColor();
    const int red = int((middle >> 16) & 0xFF);
    // Colour channels have 16 bits and the pixel's have 8, hence the shift: 0xFFFF becomes 255.
    // The wide tolerance leaves room for a line pixel that antialiasing has blended with the white
    // ground.
    EXPECT_NEAR(red, color.red >> 8, 120) << std::hex << middle;
    // Away from the line the data area is empty.
    EXPECT_EQ(fImage.PixelAt(GRealPoint(data.left + data.GetWidth() * 0.25, data.top + data.GetHeight() * 0.25)),
              kWhite);
    // The frame runs along the data area's left edge.
    bool framed = false;
    // Rounding can put the frame one pixel to either side of the edge, so three neighbouring
    // columns are tried and one hit is enough. At a quarter of the height the trace is far from
    // the left edge and cannot supply the ink.
    for (double dx : {-1.0 / 72.0, 0.0, 1.0 / 72.0})
        framed = framed || fImage.PixelAt(GRealPoint(data.left + dx, data.top + data.GetHeight() * 0.25)) != kWhite;
    EXPECT_TRUE(framed);
}

TEST_F(GraphDrawingTest, TheTitleIsDrawnAboveTheDataArea)
{
    GUIGraph2D* graph = AddGraph(GRealRect(0.0, 0.0, 6.0, 4.0));
    graph->graphTitle = L"MMMMMMMM";
    graph->ResizeElementAreas(&fImage.context);
    graph->XDrawSelf(&fImage.context);
    const GRealRect title = graph->Area(L"GXE_Graph2DTitle").rect;
    int inked = 0;
    // Steps of 1/72 inch visit the title's rectangle about once per pixel. The right and bottom
    // edges are left out, so ink beyond the area is not counted.
    for (double py = title.top; py < title.bottom; py += 1.0 / 72.0)
        for (double px = title.left; px < title.right; px += 1.0 / 72.0)
            inked += fImage.PixelAt(GRealPoint(px, py)) != kWhite ? 1 : 0;
    EXPECT_GT(inked, 10);
    // The title may touch the data area but not reach into it; 1e-9 absorbs floating-point error
    // when the two edges coincide.
    EXPECT_LT(title.bottom, graph->GetDataAreaRect().top + 1e-9);
}

// Both axis titles name their columns: the Y title turned, in its strip left
// of the tick labels, with ink in its middle third and none near its ends.
TEST_F(GraphDrawingTest, TheAxisTitlesAreDrawnInTheirAreas)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"Time", {0.0, 10.0});
    GColumn* y = AddColumn(run, L"Position", {0.0, 1.0});
    GUIGraph2D* graph = AddGraph(GRealRect(0.0, 0.0, 6.0, 4.0));
    graph->baseColumnID = x->GetID();
    graph->traces = {{x->GetID(), y->GetID()}};
    graph->ResizeElementAreas(&fImage.context);
    graph->XDrawSelf(&fImage.context);

    // Counts the inked samples of a rectangle, one per pixel step. An empty or inverted rectangle
    // gives 0.
    const auto inkIn = [&](const GRealRect& r) {
        int inked = 0;
        for (double py = r.top; py < r.bottom; py += 1.0 / 72.0)
            for (double px = r.left; px < r.right; px += 1.0 / 72.0)
                inked += fImage.PixelAt(GRealPoint(px, py)) != kWhite ? 1 : 0;
        return inked;
    };
    const GRealRect xTitle = graph->Area(L"GXE_Graph2DXAxisTitle").rect;
    EXPECT_GT(inkIn(xTitle), 10);
    const GRealRect yTitle = graph->Area(L"GXE_Graph2DYAxisTitle").rect;
    // More than an inch of height keeps the samples below apart: the middle third then starts over
    // 0.33 inch from the top, past the 0.2 inch strips tested at both ends.
    ASSERT_GT(yTitle.GetHeight(), 1.0);
    ASSERT_LT(yTitle.right, graph->GetDataAreaRect().left);
    const double third = yTitle.GetHeight() / 3.0;
    // For a strip from 0.5 to 3.5 the third is 1.0, and the sampled part runs from 1.5 to 2.5.
    EXPECT_GT(inkIn(GRealRect(yTitle.left, yTitle.top + third, yTitle.right, yTitle.bottom - third)), 10);
    // Clear of the bevel along the graph's top and left edges.
    const double bevel = 3.0 / 72.0;
    EXPECT_EQ(inkIn(GRealRect(yTitle.left + bevel, yTitle.top + bevel, yTitle.right, yTitle.top + 0.2)), 0);
    EXPECT_EQ(inkIn(GRealRect(yTitle.left + bevel, yTitle.bottom - 0.2, yTitle.right, yTitle.bottom)), 0);
}

// The label boxes of an axis as drawn; neighbours in tick order must not
// share any stretch along the axis.
std::vector<GRealRect> LabelBoxes(GAxis& axis, GXDrawingContext* context)
{
    // The pen carries the axis's own label font; boxes measured with another font would not match
    // the labels that were drawn.
    GXStTextPen pen(context, axis.GetLabelFont(context));
    return axis.GetVisibleLabelBoxes(pen);
}

::testing::AssertionResult KeepApart(const std::vector<GRealRect>& boxes, bool vertical)
{
    // Compares neighbours only. With no box or a single one the loop does not run and the result
    // is success, which is why the callers also check the number of boxes.
    for (size_t i = 1; i < boxes.size(); ++i)
    {
        const GRealRect& a = boxes[i - 1];
        const GRealRect& b = boxes[i];
        // Boxes that just touch count as apart, and either order is accepted, so rising and
        // reversed axes pass alike. A box from 1.0 to 1.2 and the next from 0.8 to 1.0 are apart,
        // because the first one's top equals the second one's bottom.
        const bool apart =
            vertical ? (a.top >= b.bottom || b.top >= a.bottom) : (a.right <= b.left || b.right <= a.left);
        if (!apart)
            return ::testing::AssertionFailure() << "labels " << i - 1 << " and " << i << " overlap: (" << a.left
                                                 << ", " << a.top << ", " << a.right << ", " << a.bottom << ") and ("
                                                 << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom
                                                 << ")";
    }
    return ::testing::AssertionSuccess();
}

// Small graphs take fewer ticks until their labels keep apart, on every
// axis and scale, and still label two of them where the axis holds two; a
// graph with room keeps the scale's own ticks.
TEST_F(GraphDrawingTest, TickLabelsNeverOverlapHoweverSmallTheGraph)
{
    struct Case
    {
        const char* what;
        GRealRect bounds;
        // A minimum above the maximum makes a reversed axis, as in the case from 10 to 0.
        double xMin, xMax, yMin, yMax;
        bool logY;
        bool rightAxis;
        // Holds for the right axis too when the case has one.
        size_t yLabels;                 // at least
        // Left empty, neither the tick values nor yMinor are compared.
        std::vector<double> yTicks;     // when given
        uint32_t yMinor;
    };
    // In the last case the ticks 0.4 and 0.8 enclose the axis from 0.6 to 0.8, but 0.4 lies
    // outside it, so just one label can show and yLabels is 1.
    const Case cases[] = {
        {"a strip chart's size", GRealRect(0.0, 0.0, 2.6, 1.8), 0.0, 10.0, 0.0, 10.0, false, false, 2, {0, 5, 10}, 4},
        {"a low, wide graph", GRealRect(0.0, 0.0, 6.0, 1.9), 0.0, 10.0, -3.0, 17.0, false, false, 2, {}, 0},
        {"a narrow graph with wide labels", GRealRect(0.0, 0.0, 2.75, 3.0), 0.0, 1000.0, 0.0, 1.0, false, false, 2, {}, 0},
        {"a low graph, logarithmic Y", GRealRect(0.0, 0.0, 4.0, 1.85), 0.0, 10.0, 1.0, 1e6, true, false, 2, {1, 1e3, 1e6}, 0},
        {"a low graph, Y reversed", GRealRect(0.0, 0.0, 3.0, 1.8), 0.0, 10.0, 10.0, 0.0, false, false, 2, {10, 5, 0}, 4},
        {"a low graph with a right Y axis", GRealRect(0.0, 0.0, 3.5, 1.8), 0.0, 10.0, 0.0, 1.0, false, true, 2, {}, 0},
        // No multiple of 0.5 lies in 0.6 .. 0.8: the step 0.2 doubles.
        {"an axis too short for two labels", GRealRect(0.0, 0.0, 3.0, 1.1), 0.0, 10.0, 0.6, 0.8, false, false, 1, {0.4, 0.8}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GraphImage image;
        GUIGraph2D* graph = AddGraph(c.bounds);
        graph->SetXAutoscaleMode(2);
        graph->yAutoscaleMode = 2;
        graph->SetYLogAxis(c.logY);
        graph->SetXMin(c.xMin, true);
        graph->SetXMax(c.xMax, true);
        graph->SetYMin(c.yMin, true, true);
        graph->SetYMax(c.yMax, true, true);
        if (c.rightAxis)
        {
            graph->SetRightYAxis(true);
            graph->rightYAutoscaleMode = 2;
            graph->SetRightYMin(0.0, true);
            graph->SetRightYMax(100.0, true);
        }
        graph->ResizeElementAreas(&image.context);
        graph->XDrawSelf(&image.context);

        std::vector<GAxis*> vertical = {&graph->yAxis};
        if (c.rightAxis)
            vertical.push_back(&graph->rightYAxis);
        for (GAxis* axis : vertical)
        {
            const std::vector<GRealRect> boxes = LabelBoxes(*axis, &image.context);
            EXPECT_GE(boxes.size(), c.yLabels) << axis->name;
            // Stops the test here if there are too few ticks, since front() and back() need a
            // filled vector.
            ASSERT_GE(axis->ticks.size(), 2u);
            // Thinning must not cut the ends: the first and last tick still enclose both limits.
            // On the reversed axis the first tick is 10 and the last 0, so the enclosing values
            // come in falling order.
            EXPECT_TRUE(IsValueBetween(axis->ticks.front(), axis->min, axis->ticks.back()) &&
                        IsValueBetween(axis->ticks.front(), axis->max, axis->ticks.back()))
                << "the ticks still span the axis";
            EXPECT_TRUE(KeepApart(boxes, true)) << axis->name;
        }
        if (!c.yTicks.empty())
        {
            ASSERT_EQ(graph->yAxis.ticks.size(), c.yTicks.size());
            // The tolerance scales with the expected tick: 0.001 at 1e6, and none at 0, which must
            // be hit exactly.
            for (size_t i = 0; i < c.yTicks.size(); ++i)
                EXPECT_NEAR(graph->yAxis.ticks[i], c.yTicks[i], 1e-9 * std::fabs(c.yTicks[i])) << i;
            EXPECT_EQ(graph->yAxis.minorTickCount, c.yMinor);
        }
        const std::vector<GRealRect> xBoxes = LabelBoxes(graph->xAxis, &image.context);
        EXPECT_GE(xBoxes.size(), 2u);
        EXPECT_TRUE(KeepApart(xBoxes, false));
        // Takes the case's graph off the page before the next is added; the pointer is not used
        // after this.
        Page()->DeleteChildByID(graph->GetID());
    }

    GUIGraph2D* roomy = AddGraph(GRealRect(0.0, 0.0, 6.0, 4.0));
    roomy->SetXAutoscaleMode(2);
    roomy->yAutoscaleMode = 2;
    roomy->SetXMin(0.0, true);
    roomy->SetXMax(10.0, true);
    roomy->SetYMin(0.0, true, true);
    roomy->SetYMax(1.0, true, true);
    roomy->ResizeElementAreas(&fImage.context);
    roomy->XDrawSelf(&fImage.context);
    // Whole numbers are exact in binary, so the X ticks are compared directly. The Y ticks between
    // 0 and 1 are not whole, and only their number is checked.
    EXPECT_EQ(roomy->xAxis.ticks, (std::vector<double>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(roomy->xAxis.minorTickCount, 1u);
    EXPECT_EQ(roomy->yAxis.ticks.size(), 6u);
    EXPECT_EQ(roomy->yAxis.minorTickCount, 1u);
}
}  // namespace
