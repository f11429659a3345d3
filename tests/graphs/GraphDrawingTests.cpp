// A 2-D graph drawn on an image: the frame of its data area, the line of a
// trace where the axes put it, and the title.
#include "tests/graphs/GraphsTestSupport.h"

namespace
{
class GraphDrawingTest : public GraphTest
{
protected:
    GraphImage fImage{GRealRect(0.0, 0.0, 6.0, 4.0)};
};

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

    const GRealRect data = graph->GetDataAreaRect();
    const double cx = (data.left + data.right) / 2.0;
    const double cy = (data.top + data.bottom) / 2.0;
    // The diagonal from (0, 0) to (100, 100) passes the middle of the data area.
    const uint32_t middle = fImage.PixelAt(GRealPoint(cx, cy));
    EXPECT_NE(middle, kWhite);
    const GColor color = y->GetColor();
    const int red = int((middle >> 16) & 0xFF);
    EXPECT_NEAR(red, color.red >> 8, 120) << std::hex << middle;
    // Away from the line the data area is empty.
    EXPECT_EQ(fImage.PixelAt(GRealPoint(data.left + data.GetWidth() * 0.25, data.top + data.GetHeight() * 0.25)),
              kWhite);
    // The frame runs along the data area's left edge.
    bool framed = false;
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
    for (double py = title.top; py < title.bottom; py += 1.0 / 72.0)
        for (double px = title.left; px < title.right; px += 1.0 / 72.0)
            inked += fImage.PixelAt(GRealPoint(px, py)) != kWhite ? 1 : 0;
    EXPECT_GT(inked, 10);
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
    ASSERT_GT(yTitle.GetHeight(), 1.0);
    ASSERT_LT(yTitle.right, graph->GetDataAreaRect().left);
    const double third = yTitle.GetHeight() / 3.0;
    EXPECT_GT(inkIn(GRealRect(yTitle.left, yTitle.top + third, yTitle.right, yTitle.bottom - third)), 10);
    // Clear of the bevel along the graph's top and left edges.
    const double bevel = 3.0 / 72.0;
    EXPECT_EQ(inkIn(GRealRect(yTitle.left + bevel, yTitle.top + bevel, yTitle.right, yTitle.top + 0.2)), 0);
    EXPECT_EQ(inkIn(GRealRect(yTitle.left + bevel, yTitle.bottom - 0.2, yTitle.right, yTitle.bottom)), 0);
}
}  // namespace
