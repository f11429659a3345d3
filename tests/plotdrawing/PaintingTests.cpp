// The other steps of a graph's painting: background, selection band, grid
// and zero lines, the spectrum strip, fitted models sampled per pixel,
// shaded integrals, the mouse-position readout, and what a graph in a
// dialog leaves out.
#include "tests/plotdrawing/PlotDrawingTestSupport.h"

#include "core/drawing/GDrawing.h"
#include "core/sources/GFunctionModel.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/resources/GXColor.h"

namespace
{
int Channel(uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

class Painting : public PlotTest
{
protected:
    // A box of the type, subordinate to the graph.
    template <class Box>
    Box* NewBox()
    {
        auto* box = new Box(Page());
        box->SetXBounds(GRealRect(0.1, 0.1, 0.6, 0.4));
        Page()->AppendChild(box);
        box->SetSubordinateToID(graph->GetID());
        graph->AddBroadcastTo(box->GetID());
        return box;
    }
    // y = slope x + intercept in the curve-fit data set, plotted.
    GFunctionModel* NewLine(double slope, double intercept, const GColor& color)
    {
        GFunctionModel* model = run->AddNewFunctionModel(L"Fit");
        model->SetModelByType(kModelTypeLinear, 1.0, L"x");
        model->coefficients = {slope, intercept};
        model->fitStatus = kFitStatusUsable;
        model->SetColor(color);
        graph->traces.emplace_back(graph->GetBaseColumnID(), model->GetID());
        return model;
    }
    // A one-pixel line in the colour crosses the pixel or one beside it.
    static bool LineNear(GraphImage& image, int x, int y, bool vertical, int channel)
    {
        for (int d = -1; d <= 1; ++d)
        {
            const uint32_t rgb = vertical ? image.RGB(x + d, y) : image.RGB(x, y + d);
            bool strong = Channel(rgb, channel) > 0xC0;
            for (int other : {0, 8, 16})
                if (other != channel)
                    strong = strong && Channel(rgb, other) < 0x80;
            if (strong)
                return true;
        }
        return false;
    }
};

TEST_F(Painting, TheSelectionIsOpaqueAndTheDataAreaAboveAndBelowItTranslucent)
{
    graph->hasSelection = true;
    graph->selectionRect = GRealRect(2.0, 20.0, 4.0, 60.0);   // X 2..4 (pixels 129.6..187.2), Y 20..60
    const GColor opaque = GUIGraph2D::GetSelectionColor(false);
    const GColor light = GUIGraph2D::GetSelectionColor(true);
    EXPECT_EQ(opaque.alpha, 0xFFFF);
    EXPECT_EQ(light.alpha, 20480);
    EXPECT_EQ(opaque.red, 65278);
    auto blend = [](uint16_t c, uint16_t alpha) {
        const double a = alpha / 65535.0;
        return int(std::lround(255.0 * (1.0 - a) + (c >> 8) * a));
    };
    GraphImage image(432, 288);
    graph->XDrawSelection(&image.context);
    const uint32_t in = image.RGB(160, PixelY(40.0));
    EXPECT_NEAR(Channel(in, 16), opaque.red >> 8, 2);
    EXPECT_NEAR(Channel(in, 8), opaque.green >> 8, 2);
    EXPECT_NEAR(Channel(in, 0), opaque.blue >> 8, 2);
    for (double y : {90.0, 5.0})   // above and below, inside the X extent
    {
        const uint32_t tint = image.RGB(160, PixelY(y));
        EXPECT_NEAR(Channel(tint, 0), blend(light.blue, light.alpha), 3) << y;
        EXPECT_NEAR(Channel(tint, 8), blend(light.green, light.alpha), 3) << y;
    }
    EXPECT_FALSE(image.IsInk(110, PixelY(40.0)));   // left of the selection
    EXPECT_FALSE(image.IsInk(160, 20));             // above the data area

    // Printed, the selection itself is translucent too.
    image.context.OnScreen = false;
    GraphImage printed(432, 288);
    printed.context.OnScreen = false;
    graph->XDrawSelection(&printed.context);
    EXPECT_NEAR(Channel(printed.RGB(160, PixelY(40.0)), 0), blend(light.blue, light.alpha), 3);

    // Without a selection: nothing.
    graph->hasSelection = false;
    GraphImage none(432, 288);
    graph->XDrawSelection(&none.context);
    EXPECT_EQ(none.Ink(), 0);
}

TEST_F(Painting, ASelectionBeyondTheRangesIsClampedToThem)
{
    graph->hasSelection = true;
    graph->selectionRect = GRealRect(-5.0, 150.0, 20.0, 40.0);
    GraphImage image(432, 288);
    graph->XDrawSelection(&image.context);
    EXPECT_EQ(graph->selectionRect, GRealRect(0.0, 100.0, 10.0, 40.0));
    EXPECT_TRUE(image.IsInk(73, 40));
    EXPECT_FALSE(image.IsInk(70, 100));
    EXPECT_FALSE(image.IsInk(362, 100));
}

TEST_F(Painting, GridLinesFallOnTheTicksAndMinorLinesBetweenThem)
{
    graph->xAxis.ticks = {0, 2, 4, 6, 8, 10};
    graph->yAxis.ticks = {0, 20, 40, 60, 80, 100};
    graph->xAxis.minorTickCount = 3;
    graph->yAxis.minorTickCount = 3;
    graph->majorTickStyle = 1;
    graph->majorTickColor = GColor(0, 0, 0xFFFF, 0xFFFF, kStandardColorBlue);
    graph->minorTickStyle = 1;
    graph->minorTickColor = GColor(0, 0xFFFF, 0, 0xFFFF, kColorIndexCustom);
    SetLimits(0.5, 10.0, 0.5, 100.0);   // no zero lines
    // X: 28.8 / 0.95 pixels a unit from x 0.5; Y: 2.16 / 0.995 from y 0.5.
    auto px = [](double x) { return 72.0 + (x - 0.5) * 288.0 / 9.5; };
    auto py = [](double y) { return 252.0 - (y - 0.5) * 216.0 / 99.5; };
    GraphImage image(432, 288);
    graph->XDrawGrid(&image.context);
    const int row = int(py(33.0));   // no horizontal line there
    EXPECT_TRUE(LineNear(image, int(px(4.0)), row, true, 0));
    EXPECT_TRUE(LineNear(image, int(px(4.5)), row, true, 8));
    EXPECT_FALSE(image.IsInk(int(px(4.25)), row));
    const int column = int(px(3.25));
    EXPECT_TRUE(LineNear(image, column, int(py(60.0)), false, 0));
    EXPECT_TRUE(LineNear(image, column, int(py(65.0)), false, 8));
    EXPECT_FALSE(image.IsInk(column, int(py(62.5))));

    // Minor lines need major ones; no style draws no lines.
    graph->majorTickStyle = 0;
    GraphImage none(432, 288);
    graph->XDrawGrid(&none.context);
    EXPECT_FALSE(none.IsInk(int(px(4.0)), row));
    EXPECT_FALSE(none.IsInk(int(px(4.5)), row));
    // Only the frame is left: along the data area's edges.
    EXPECT_TRUE(none.IsInk(72, row));
    EXPECT_FALSE(none.IsInk(100, row));
}

TEST_F(Painting, MinorLinesOnALogAxisStepTenTimesFurtherAfterEachDecade)
{
    graph->xAxis.isLog = true;
    SetLimits(1.0, 100.0, 0.5, 100.0);
    graph->xAxis.ticks = {1, 10, 100};
    graph->xAxis.minorTickCount = 3;
    graph->majorTickStyle = 1;
    graph->minorTickStyle = 1;
    graph->minorTickColor = GColor(0, 0xFFFF, 0, 0xFFFF, kColorIndexCustom);
    GraphImage image(432, 288);
    graph->XDrawGrid(&image.context);
    auto px = [](double x) { return int(72.0 + std::log10(x) * 144.0); };
    // After 1 the step is 2.25; after 10 it is 22.5.
    for (double x : {3.25, 5.5, 32.5, 77.5})
        EXPECT_TRUE(LineNear(image, px(x), 150, true, 8)) << x;
    EXPECT_FALSE(image.IsInk(px(20.0), 150));
}

TEST_F(Painting, ZeroLinesAreDrawnWhenZeroLiesInTheRangeBoundsIncluded)
{
    struct Case
    {
        double xMin, xMax, yMin, yMax;
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {-5.0, 5.0, -50.0, 50.0, true, true},     // through the middle
        {0.0, 10.0, 0.0, 100.0, true, true},      // on the bounds
        {0.5, 10.0, 1.0, 100.0, false, false},
        {-10.0, -1.0, 5.0, -5.0, false, true},    // a Y axis running down still holds 0
    };
    for (const Case& c : cases)
    {
        SetLimits(c.xMin, c.xMax, c.yMin, c.yMax);
        GraphImage image(432, 288);
        graph->XDrawGrid(&image.context);
        const double x0 = 72.0 + (0.0 - c.xMin) * 288.0 / (c.xMax - c.xMin);
        const double y0 = 252.0 - (0.0 - c.yMin) * 216.0 / (c.yMax - c.yMin);
        // Two pixels wide: both pixels beside 0 are fully inked, where the
        // one-pixel frame covers only half of each.
        const uint32_t frame = GetStandardColor(kStandardColorDarkGray).red >> 8;
        if (c.vertical)
            EXPECT_NEAR(Channel(image.RGB(int(std::lround(x0)), 150), 16), int(frame), 8) << c.xMin;
        else
            EXPECT_GT(Channel(image.RGB(std::max(72, int(std::lround(x0))), 150), 16), int(frame) + 30) << c.xMin;
        if (c.horizontal)
            EXPECT_NEAR(Channel(image.RGB(200, std::min(251, int(std::lround(y0)))), 16), int(frame), 8) << c.yMin;
        else
            EXPECT_GT(Channel(image.RGB(200, std::min(251, std::max(36, int(std::lround(y0))))), 16),
                      int(frame) + 30)
                << c.yMin;
    }
}

TEST_F(Painting, TheSpectrumStripHasTheLargerOfItsTwoHeights)
{
    graph->drawRainbow = true;
    SetLimits(400.0, 700.0, 0.0, 100.0);
    // The strip's height in pixels from the bottom of the data area (252).
    auto stripHeight = [&](GraphImage& image) {
        int rows = 0;
        while (rows < 216 && image.IsInk(200, 251 - rows))
            ++rows;
        return rows;
    };
    {
        // Not a strip: the whole data area, from one pixel inside each side.
        GraphImage image(432, 288);
        graph->XDrawRainbow(&image.context, graph->GetDataAreaRect());
        EXPECT_EQ(stripHeight(image), 216);
        EXPECT_FALSE(image.IsInk(72, 150));
        EXPECT_TRUE(image.IsInk(73, 150));
        EXPECT_TRUE(image.IsInk(358, 150));
        EXPECT_FALSE(image.IsInk(359, 150));
    }
    struct Case
    {
        const char* graphPct;
        int rows;
    };
    // A 480-pixel screen: 1.2 % is 5.76 pixels; of the data area (216) 10 % is
    // 21.6; 150 counts as 2.5 % (5.4), so the screen's share wins.
    ResetScreenMetrics();
    for (const Case c : {Case{"10", 22}, Case{"150", 6}})
    {
        ScopedStrings settings(std::string("IDSX_SPECTROMETER_DRAW_RAINBOW_AS_STRIP \"yes\"\n"
                                                  "IDSX_STRIP_RAINBOW_PCT_OF_GRAPH \"") +
                                      c.graphPct + "\"\n");
        GraphImage image(432, 288);
        graph->XDrawRainbow(&image.context, graph->GetDataAreaRect());
        EXPECT_EQ(stripHeight(image), c.rows) << c.graphPct;
    }
}

// Records where the graph asks whether the curve is drawn solid.
class RecordingCurveFit : public GUIHelperDataCurveFit
{
public:
    explicit RecordingCurveFit(GStdObject* parent) : GUIHelperDataCurveFit(parent) {}
    bool IsXInRange(double x) const override
    {
        asked.push_back(x);
        return GUIHelperDataCurveFit::IsXInRange(x);
    }
    mutable std::vector<double> asked;
};

TEST_F(Painting, AFittedModelIsSampledOncePerPixelSolidInItsRangeAndDottedOutside)
{
    const auto trace = AddTrace({0.0, 10.0}, {0.0, 100.0});
    GFunctionModel* model = NewLine(0.0, 50.0, GColor(0, 0, 0xFFFF, 0xFFFF, kStandardColorBlue));   // y = 50
    auto* fit = NewBox<RecordingCurveFit>();
    fit->mFunctionModelID = model->GetID();
    fit->traceColumnID = trace.second->GetID();
    fit->rangeStart = 2.0;
    fit->rangeEnd = 6.0;   // pixels 129.6 .. 244.8
    GraphImage image(432, 288);
    graph->XDrawFunctions(&image.context);
    // 289 samples from pixel 72 to 360; every one after the first is asked.
    ASSERT_EQ(fit->asked.size(), 288u);
    for (size_t i = 0; i < fit->asked.size(); ++i)
        ASSERT_NEAR(fit->asked[i], double(i + 1) * 10.0 / 288.0, 1e-9) << i;
    // In the range a line through y = 50 (row 144); outside single dots
    // filling their pixel only, one row.
    for (int x : {140, 200, 240})
        EXPECT_TRUE(Channel(image.RGB(x, 143), 0) > 0xE0 && Channel(image.RGB(x, 143), 16) < 0xA0 &&
                    Channel(image.RGB(x, 144), 0) > 0xE0 && Channel(image.RGB(x, 144), 16) < 0xA0)
            << x;
    for (int x : {80, 300, 350})
    {
        EXPECT_TRUE(IsBlue(image.RGB(x, 144))) << x << " " << std::hex << image.RGB(x, 144);
        EXPECT_FALSE(image.IsInk(x, 143)) << x;
        EXPECT_FALSE(image.IsInk(x, 145)) << x;
    }
    EXPECT_EQ(image.Ink(0, 0, 432, 142), 0);
    EXPECT_EQ(image.Ink(0, 146, 432, 288), 0);

    // The box decides: a manual fit is solid everywhere, so is a box over
    // the entire range.
    fit->mFitType = 0;
    EXPECT_TRUE(fit->IsXInRange(9.0));
    fit->mFitType = 1;
    EXPECT_FALSE(fit->IsXInRange(9.0));
    EXPECT_TRUE(fit->IsXInRange(6.0));
    fit->useEntireRange = true;
    EXPECT_TRUE(fit->IsXInRange(9.0));
    fit->useEntireRange = false;

    // Where the model has no value the curve skips it: y = 50 / x has none
    // at 0 and runs on at both sides.
    model->SetModelByType(kModelTypeInverse, 1.0, L"x");
    model->coefficients = {50.0};
    model->fitStatus = kFitStatusUsable;
    SetLimits(-10.0, 10.0, -100.0, 100.0);
    fit->rangeStart = -10.0;
    fit->rangeEnd = 10.0;
    GraphImage inverse(432, 288);
    graph->XDrawFunctions(&inverse.context);
    EXPECT_GT(inverse.Ink(72, 36, 200, 252), 0);
    EXPECT_GT(inverse.Ink(232, 36, 360, 252), 0);

    // A hidden fitted column hides the curve.
    trace.second->SetVisible(false);
    GraphImage hidden(432, 288);
    graph->XDrawFunctions(&hidden.context);
    EXPECT_EQ(hidden.Ink(), 0);
}

TEST_F(Painting, AnIntegralIsShadedInItsTraceColourAndLogAxesLiftItsFoot)
{
    const auto trace = AddTrace({2.0, 6.0}, {50.0, 50.0});
    auto* integral = NewBox<GUIHelperDataIntegral>();
    integral->traceColumnID = trace.second->GetID();
    integral->integralOutline = {GRealPoint(2.0, 0.0), GRealPoint(2.0, 50.0), GRealPoint(6.0, 50.0),
                                 GRealPoint(6.0, 0.0)};
    GraphImage image(432, 288);
    graph->XDrawIntegrals(&image.context);
    EXPECT_TRUE(IsRed(image.RGB(160, 200)));
    EXPECT_TRUE(IsRed(image.RGB(240, 150)));
    EXPECT_FALSE(image.IsInk(160, 140));   // above y = 50
    EXPECT_FALSE(image.IsInk(120, 200));   // left of x = 2

    // A log Y axis from 10 to 100: the points at 0 are drawn at 10, the
    // bottom of the data area.
    graph->yAxis.isLog = true;
    SetLimits(0.0, 10.0, 10.0, 100.0);
    GraphImage log(432, 288);
    graph->XDrawIntegrals(&log.context);
    EXPECT_TRUE(IsRed(log.RGB(160, 250)));
    const int row50 = int(252.0 - std::log10(5.0) * 216.0);
    EXPECT_TRUE(IsRed(log.RGB(160, row50 + 3)));
    EXPECT_FALSE(log.IsInk(160, row50 - 3));

    // Nothing integrated: nothing shaded.
    integral->integralOutline.clear();
    GraphImage empty(432, 288);
    graph->XDrawIntegrals(&empty.context);
    EXPECT_EQ(empty.Ink(), 0);
}

TEST_F(Painting, AGraphInADialogDrawsNeitherIntegralsNorBrackets)
{
    const auto trace = AddTrace({2.0, 6.0}, {50.0, 50.0});
    graph->connectLines = false;
    auto* integral = NewBox<GUIHelperDataIntegral>();
    integral->traceColumnID = trace.second->GetID();
    integral->integralOutline = {GRealPoint(2.0, 0.0), GRealPoint(2.0, 50.0), GRealPoint(6.0, 50.0),
                                 GRealPoint(6.0, 0.0)};
    graph->rangeHandles = {RangeHandle{true, GRealRect(3.0, 0.6, 3.1, 0.8), integral->GetID()}};
    const GRealRect bounds = graph->GetXBounds();
    auto paint = [&](GraphImage& image) {
        graph->rangeHandles = {RangeHandle{true, GRealRect(3.0, 0.6, 3.1, 0.8), integral->GetID()}};
        graph->XDrawSelf(&image.context);
    };
    (void)bounds;
    GraphImage onPage(432, 288);
    graph->ResizeElementAreas(&onPage.context);
    const GRealRect data = graph->GetDataAreaRect();
    const GRealPoint inside = graph->DataPointToPixel(GRealPoint(4.0, 25.0), false);
    ASSERT_TRUE(GRealRect::Contains(data, inside));
    SetLimits(0.0, 10.0, 0.0, 100.0);
    paint(onPage);
    const int ix = int(inside.x * 72.0), iy = int(inside.y * 72.0);
    EXPECT_TRUE(IsRed(onPage.RGB(ix, iy))) << std::hex << onPage.RGB(ix, iy);

    int dummyWidget = 0;
    graph->SetHostWidget(reinterpret_cast<GtkWidget*>(&dummyWidget));
    GraphImage hosted(432, 288);
    paint(hosted);
    graph->SetHostWidget(nullptr);
    EXPECT_FALSE(IsRed(hosted.RGB(ix, iy))) << std::hex << hosted.RGB(ix, iy);
    EXPECT_EQ(hosted.Ink(int(3.0 * 72) - 1, int(0.6 * 72) + 2, int(3.0 * 72) + 2, int(0.8 * 72) - 2), 0);
}

TEST_F(Painting, ThePageFirstFillsTheBackgroundInsideABevel)
{
    graph->SetBackgroundColor(GColor(0xFFFF, 0xFFFF, 0, 0xFFFF, kColorIndexCustom));
    GraphImage image(432, 288);
    graph->ResizeElementAreas(&image.context);
    graph->XDrawSelf(&image.context);
    // Yellow inside, away from the axes and the data.
    const uint32_t fill = image.RGB(10, 150);
    EXPECT_EQ(Channel(fill, 16), 0xFF);
    EXPECT_EQ(Channel(fill, 0), 0x00) << std::hex << fill;
    // The bevel: the top-left edge differs from the fill.
    EXPECT_NE(image.RGB(0, 150), fill);
}

TEST_F(Painting, TheMousePositionShowsOnlyWhereTheRepaintReachesIt)
{
    graph->showCursorStatus = true;
    GraphImage image(432, 288);
    graph->ResizeElementAreas(&image.context);
    const GRealRect data = graph->GetDataAreaRect();
    graph->SetLastMousePosition(GRealPoint((data.left + data.right) / 2.0, (data.top + data.bottom) / 2.0));
    const GRealRect area = graph->Area(kAreaGraph2DMousePosition).rect;
    const int left = int(area.left * 72), top = int(area.top * 72), right = int(area.right * 72),
              bottom = int(area.bottom * 72);
    ASSERT_FALSE(graph->BuildMousePositionText(&image.context).empty());
    graph->XDrawMousePosition(&image.context);
    EXPECT_GT(image.Ink(), 0);
    EXPECT_EQ(image.Ink(0, 0, 432, top - 1), 0);
    EXPECT_EQ(image.Ink() - image.Ink(left, top, right + 1, bottom + 1), 0);

    // A repaint elsewhere leaves the readout alone.
    GraphImage elsewhere(432, 288);
    elsewhere.context.UpdateRect = GRealRect(0.0, 0.0, 1.0, 1.0);
    graph->XDrawMousePosition(&elsewhere.context);
    EXPECT_EQ(elsewhere.Ink(), 0);
    // Switched off: nothing.
    graph->showCursorStatus = false;
    GraphImage off(432, 288);
    graph->XDrawMousePosition(&off.context);
    EXPECT_EQ(off.Ink(), 0);
}
}   // namespace

namespace
{
// The painting order: the band and the grid lie under the traces.
TEST_F(Painting, TracesAreDrawnOverTheSelectionAndTheGrid)
{
    AddTrace({0.0, 10.0}, {50.0, 50.0});   // row 144
    graph->hasSelection = true;
    graph->selectionRect = GRealRect(2.0, 20.0, 8.0, 80.0);
    graph->majorTickStyle = 1;
    graph->majorTickColor = GColor(0, 0, 0xFFFF, 0xFFFF, kStandardColorBlue);
    GraphImage image(432, 288);
    graph->XDrawSelf(&image.context);
    const GColor band = GUIGraph2D::GetSelectionColor(false);
    // In the band, away from the line: the band's colour.
    EXPECT_NEAR(Channel(image.RGB(250, 100), 0), band.blue >> 8, 3);
    // On the line inside the band and across the X grid line at 4 (pixel 187): red.
    EXPECT_GT(Channel(image.RGB(250, 143), 16), 0xE0);
    EXPECT_LT(Channel(image.RGB(250, 143), 0), 0xA0);
    EXPECT_LT(Channel(image.RGB(187, 143), 0), 0xA0) << std::hex << image.RGB(187, 143);
}
}   // namespace
