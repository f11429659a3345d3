// Data values to page coordinates and back, the time-of-day offset, bar
// widths, stacked bars and spectrum colours, and the decorations drawn on an
// image: error bars, range brackets and the waiting text.
#include "tests/graphtraces/GraphTracesTestSupport.h"

#include "core/collection/GMBLBrain.h"
#include "core/resources/GPreferences.h"
#include "core/analysis/GUIHelperDataStatistics.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStPen.h"

namespace
{
// X axis 0..10 over page x 1..5 (0.4 per unit); left Y 0..100 over page y
// 3.5..0.5 (0.03 per unit, upward); right Y -1..1 over the same height.
class Decorations : public GraphTest
{
protected:
    Decorations()
    {
        graph = NewGraph();
        SetAxis(graph->xAxis, 0.0, 10.0, GRealRect(1.0, 3.5, 5.0, 4.0));
        SetAxis(graph->yAxis, 0.0, 100.0, GRealRect(0.5, 0.5, 1.0, 3.5));
        SetAxis(graph->rightYAxis, -1.0, 1.0, GRealRect(5.0, 0.5, 5.5, 3.5));
    }
    static void SetAxis(GAxis& axis, double min, double max, const GRealRect& rect)
    {
        axis.min = min;
        axis.max = max;
        axis.axisRect = rect;
    }
    static void ExpectPointNear(const GRealPoint& expected, const GRealPoint& actual, const std::string& label)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-9) << label;
        EXPECT_NEAR(expected.y, actual.y, 1e-9) << label;
    }

    GUIGraph2D* graph = nullptr;
};
}   // namespace

// --- Mapping --------------------------------------------------------------------------------

TEST_F(Decorations, DataPointsMapToPageCoordinatesAndBack)
{
    struct Case
    {
        GRealPoint data;
        bool right;
        GRealPoint page;
    };
    const Case cases[] = {
        {{0.0, 0.0}, false, {1.0, 3.5}},
        {{10.0, 100.0}, false, {5.0, 0.5}},
        {{5.0, 50.0}, false, {3.0, 2.0}},
        {{2.5, 0.5}, true, {2.0, 1.25}},
        {{-2.5, 150.0}, false, {0.0, -1.0}},   // outside the range, not clamped yet
    };
    for (const Case& c : cases)
    {
        const std::string label = std::to_string(c.data.x) + "," + std::to_string(c.data.y);
        ExpectPointNear(c.page, graph->DataPointToPixel(c.data, c.right), label);
        ExpectPointNear(c.data, graph->PixelToDataPoint(c.page, c.right), label + " back");
    }
    // Far outside: held ten ranges beyond the limits.
    ExpectPointNear(GRealPoint(1.0 + 110.0 * 0.4, 3.5 - 1100.0 * 0.03),
                    graph->DataPointToPixel(GRealPoint(1e9, 1e9), false), "clamped");
}

TEST_F(Decorations, RectanglesMapCornerByCorner)
{
    // Data top (80) lies above data bottom (20): the page rectangle keeps
    // the corners as mapped, not normalized.
    const GRealRect page = graph->DataRectToPixelRect(GRealRect(2.0, 80.0, 4.0, 20.0), false);
    EXPECT_NEAR(page.left, 1.8, 1e-9);
    EXPECT_NEAR(page.top, 1.1, 1e-9);
    EXPECT_NEAR(page.right, 2.6, 1e-9);
    EXPECT_NEAR(page.bottom, 2.9, 1e-9);
    const GRealRect data = graph->PixelRectToDataRect(page, false);
    EXPECT_NEAR(data.left, 2.0, 1e-9);
    EXPECT_NEAR(data.top, 80.0, 1e-9);
    EXPECT_NEAR(data.right, 4.0, 1e-9);
    EXPECT_NEAR(data.bottom, 20.0, 1e-9);
    // A reversed X axis mirrors left and right.
    std::swap(graph->xAxis.min, graph->xAxis.max);
    const GRealRect mirrored = graph->DataRectToPixelRect(GRealRect(2.0, 80.0, 4.0, 20.0), false);
    EXPECT_NEAR(mirrored.left, 4.2, 1e-9);
    EXPECT_NEAR(mirrored.right, 3.4, 1e-9);
}

TEST_F(Decorations, TheTimeOfDayOffsetComesFromATimeOfDayBase)
{
    GDataSet* run = NewDataSet();
    GColumn* clock = NewColumn(run, L"Clock", {0, 1});
    GColumn* plain = NewColumn(run, L"Plain", {0, 1});
    clock->SetDataType(kColumnDataTime);
    clock->startTime = 43200;
    plain->startTime = 999;

    EXPECT_EQ(graph->GetBaseTimeOfDayOffset(), 0);
    graph->SetBaseColumnID(plain->GetID(), true);
    EXPECT_EQ(graph->GetBaseTimeOfDayOffset(), 0);
    graph->SetBaseColumnID(clock->GetID(), true);
    EXPECT_EQ(graph->GetBaseTimeOfDayOffset(), 43200);
}

// --- Bars --------------------------------------------------------------------------------------

TEST_F(Decorations, StackedBarsPileUpFromTheBaseline)
{
    std::map<double, double> stacked;
    const GRealRect first = GUIGraph2D::GetStackedBarRect(GRealPoint(2.0, 3.0), 0.4, 5.0, stacked);
    const GRealRect second = GUIGraph2D::GetStackedBarRect(GRealPoint(2.0, 4.0), 0.4, 5.0, stacked);
    const GRealRect elsewhere = GUIGraph2D::GetStackedBarRect(GRealPoint(3.0, 4.5), 0.4, 5.0, stacked);
    EXPECT_EQ(first, GRealRect(1.8, 3.0, 2.2, 5.0));
    // The first bar is 2 units high: the second starts 2 units above the baseline.
    EXPECT_EQ(second, GRealRect(1.8, 2.0, 2.2, 3.0));
    EXPECT_EQ(elsewhere, GRealRect(2.8, 4.5, 3.2, 5.0));
    EXPECT_DOUBLE_EQ(stacked[2.0], 3.0);
}

namespace
{
class BarWidths : public Decorations
{
protected:
    BarWidths()
    {
        GDataSet* a = NewDataSet(L"A");
        GColumn* xa = NewColumn(a, L"X", {0.0, 0.5, 1.0});
        ya = NewColumn(a, L"Y", {1, 2, 3});
        GDataSet* b = NewDataSet(L"B");
        GColumn* xb = NewColumn(b, L"X", {0.0, 0.25});
        yb = NewColumn(b, L"Y", {4, 5});
        graph->SetTraceIDPairs(Pairs({{xa, ya}, {xb, yb}}), true);
        graph->barGraph = true;
    }
    void Widths(double minimum, double* total, double* single)
    {
        graph->ComputeTotalAndSingleBarWidths(total, single, minimum);
    }
    GColumn* ya = nullptr;
    GColumn* yb = nullptr;
};
}   // namespace

TEST_F(BarWidths, TheSmallestSpacingOfAllTracesSetsTheWidth)
{
    // Merged X values 0, 0, 0.25, 0.5, 1: spacing 0.25, bars of 0.2 X units.
    EXPECT_NEAR(graph->GetMinimumXSpacingWidth(), 0.2 * 0.4, 1e-12);
    double total = -1, single = -1;
    Widths(0.01, &total, &single);
    EXPECT_NEAR(total, 0.08, 1e-12);
    EXPECT_NEAR(single, 0.04, 1e-12);
    Widths(0.05, &total, &single);
    EXPECT_NEAR(total, 0.08, 1e-12);
    EXPECT_NEAR(single, 0.05, 1e-12);   // never below the minimum
    Widths(0.1, &total, &single);
    EXPECT_NEAR(total, 0.1, 1e-12);
    graph->stackColumns = true;
    Widths(0.01, &total, &single);
    EXPECT_NEAR(single, total, 1e-12);
}

TEST_F(BarWidths, AHiddenTraceCountsForTheSpacingButGetsNoBar)
{
    yb->SetVisible(false);
    double total = -1, single = -1;
    Widths(0.01, &total, &single);
    EXPECT_NEAR(total, 0.08, 1e-12);
    EXPECT_NEAR(single, 0.08, 1e-12);
}

TEST_F(BarWidths, EqualXValuesGiveASpacingOfOne)
{
    GDataSet* c = NewDataSet(L"C");
    GColumn* x = NewColumn(c, L"X", {3, 3, 3});
    GColumn* y = NewColumn(c, L"Y", {1, 2, 3});
    graph->SetTraceIDPairs(Pairs({{x, y}}), true);
    EXPECT_NEAR(graph->GetMinimumXSpacingWidth(), 0.8 * 0.4, 1e-12);
}

TEST_F(BarWidths, NotABarGraphHasNoBars)
{
    graph->barGraph = false;
    double total = -1, single = -1;
    Widths(0.01, &total, &single);
    EXPECT_EQ(total, 0.0);
    EXPECT_EQ(single, 0.0);
}

// --- Spectrum colours --------------------------------------------------------------------

TEST(SpectrumColors, WavelengthsToColours)
{
    struct Case
    {
        double nm;
        uint16_t r, g, b;
    };
    const Case cases[] = {
        {440.0, 0, 0, 0xFFFF},
        {380.0, 0x6161, 0, 0x6161},   // R = B = 1 at intensity 0.3: 97
        {700.0, 0xFFFF, 0, 0},
        {500.0, 0, 0xFFFF, 0x9292},   // B = 0.5: 146
        {550.0, 0xA3A3, 0xFFFF, 0},   // R = 40/70: 163
        {780.0, 0x6161, 0, 0},        // intensity 0.3 at the end
        {379.9, 0, 0, 0},
        {780.1, 0, 0, 0},
        {std::nan(""), 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const GColor color = GUIGraph2D::GetSpectrumColor(c.nm);
        EXPECT_EQ(color.red, c.r) << c.nm;
        EXPECT_EQ(color.green, c.g) << c.nm;
        EXPECT_EQ(color.blue, c.b) << c.nm;
        EXPECT_EQ(color.alpha, 0xFFFF) << c.nm;
        EXPECT_EQ(color.index, 0) << c.nm;
    }
}

TEST_F(Decorations, TheRainbowFollowsItsSwitchAndThePrintPreference)
{
    GraphImage image(10, 10);
    EXPECT_FALSE(graph->ShouldDrawRainbow(&image.context));
    graph->drawRainbow = true;
    EXPECT_TRUE(graph->ShouldDrawRainbow(&image.context));
    image.context.OnScreen = false;
    Brain()->GetPreferences()->PrintRainbow = false;
    EXPECT_FALSE(graph->ShouldDrawRainbow(&image.context));
    Brain()->GetPreferences()->PrintRainbow = true;
    EXPECT_TRUE(graph->ShouldDrawRainbow(&image.context));
    // The shipped strings draw the rainbow behind the plot, not as a strip.
    EXPECT_FALSE(graph->DrawRainbowAsStrip());
}

// --- Drawn decorations ----------------------------------------------------------------------

TEST_F(Decorations, AVerticalErrorBarWithCapsAndThePenLeftAtThePoint)
{
    GraphImage image(432, 288);
    {
        const GColor black = GetStandardColor(kStandardColorBlack);
        GXStPen pen(&image.context, black, 0.0, 1, black, 1);
        graph->XDrawErrorBar(pen, GRealPoint(5.0, 50.0), 20.0, true, false);
    }
    // The point is at page (3, 2): x 216, y 144; the ends at y 100.8 and 187.2.
    EXPECT_GT(image.Ink(215, 120, 218, 170), 0);
    EXPECT_GT(image.Ink(212, 100, 214, 102), 0);   // left half of the top cap
    EXPECT_GT(image.Ink(218, 186, 220, 189), 0);   // right half of the bottom cap
    EXPECT_EQ(image.Ink(0, 0, 432, 98), 0);        // nothing beyond the ends
    EXPECT_EQ(image.Ink(0, 191, 432, 288), 0);
    EXPECT_EQ(image.Ink(200, 140, 213, 148), 0);   // no cap at the point
}

TEST_F(Decorations, AHorizontalErrorBarLeavesThePenAtThePoint)
{
    GraphImage image(432, 288);
    {
        const GColor black = GetStandardColor(kStandardColorBlack);
        GXStPen pen(&image.context, black, 0.0, 1, black, 1);
        graph->XDrawErrorBar(pen, GRealPoint(5.0, 50.0), 2.0, false, false);
        // A line drawn next starts at the point (216, 144).
        pen.OSLineTo(graph->DataPointToPixel(GRealPoint(5.0, 0.0), false));
    }
    // Ends at x 158.4 and 273.6, caps 7.2 pixels high.
    EXPECT_GT(image.Ink(170, 143, 260, 146), 0);
    EXPECT_GT(image.Ink(157, 139, 160, 142), 0);
    EXPECT_GT(image.Ink(272, 146, 275, 149), 0);
    EXPECT_EQ(image.Ink(0, 0, 155, 288), 0);
    EXPECT_EQ(image.Ink(277, 0, 432, 288), 0);
    EXPECT_GT(image.Ink(215, 200, 218, 240), 0);   // the next line, below the point
}

TEST_F(Decorations, ErrorBarsOfNoSizeDrawNothing)
{
    GraphImage image(432, 288);
    {
        const GColor black = GetStandardColor(kStandardColorBlack);
        GXStPen pen(&image.context, black, 0.0, 1, black, 1);
        graph->XDrawErrorBar(pen, GRealPoint(5.0, 50.0), 0.0, true, false);
        graph->XDrawErrorBar(pen, GRealPoint(5.0, 50.0), -3.0, true, false);
        graph->XDrawErrorBar(pen, GRealPoint(5.0, 50.0), std::nan(""), false, false);
    }
    EXPECT_EQ(image.Ink(), 0);
}

namespace
{
// Ink on the left and on the right vertical stroke of a bracket box from page
// x 2 to 2.5, y 1 to 2 (pixels 144 to 180, 72 to 144), at half height.
struct BracketSides
{
    bool left;
    bool right;
};
BracketSides SidesOf(GraphImage& image)
{
    return BracketSides{image.Ink(142, 100, 147, 116) > 0, image.Ink(178, 100, 183, 116) > 0};
}
}   // namespace

TEST_F(Decorations, RangeHandlesOpenAndCloseByTheAxisDirection)
{
    struct Case
    {
        bool isStart;
        bool reversed;
        bool opening;   // [ : the stroke on the left
    };
    const Case cases[] = {
        {true, false, true},
        {false, false, false},
        {true, true, false},
        {false, true, true},
    };
    for (const Case& c : cases)
    {
        if (c.reversed)
        {
            graph->xAxis.min = 10.0;
            graph->xAxis.max = 0.0;
        }
        else
        {
            graph->xAxis.min = 0.0;
            graph->xAxis.max = 10.0;
        }
        graph->rangeHandles = {RangeHandle{c.isStart, GRealRect(2.0, 1.0, 2.5, 2.0), 0}};
        GraphImage image(432, 288);
        graph->XDrawRangeHandles(&image.context);
        const BracketSides sides = SidesOf(image);
        EXPECT_EQ(sides.left, c.opening) << c.isStart << c.reversed;
        EXPECT_EQ(sides.right, !c.opening) << c.isStart << c.reversed;
        // Both arms, top and bottom.
        EXPECT_GT(image.Ink(150, 70, 175, 74), 0);
        EXPECT_GT(image.Ink(150, 142, 175, 146), 0);
    }
}

TEST_F(Decorations, ARangeHandleOfABoxAddsAnInnerBracketInItsColour)
{
    auto* box = new GUIHelperDataStatistics(Page());
    box->SetXBounds(GRealRect(2.0, 2.0, 3.0, 3.0));
    Page()->AppendChild(box);
    box->SetHelperColor(GColor(0xFFFF, 0, 0, 0xFFFF, kStandardColorRed));
    graph->rangeHandles = {RangeHandle{true, GRealRect(2.0, 1.0, 2.5, 2.0), box->GetID()}};
    GraphImage image(432, 288);
    graph->XDrawRangeHandles(&image.context);
    int redOnLeft = 0, redOnTop = 0;
    for (int y = 90; y < 126; ++y)
        for (int x = 143; x < 148; ++x)
        {
            const uint32_t rgb = image.RGB(x, y);
            redOnLeft += ((rgb >> 16) & 0xFF) > 150 && ((rgb >> 8) & 0xFF) < 110 ? 1 : 0;
        }
    for (int x = 150; x < 175; ++x)
        for (int y = 71; y < 76; ++y)
        {
            const uint32_t rgb = image.RGB(x, y);
            redOnTop += ((rgb >> 16) & 0xFF) > 150 && ((rgb >> 8) & 0xFF) < 110 ? 1 : 0;
        }
    EXPECT_GT(redOnLeft, 0);
    EXPECT_GT(redOnTop, 0);
    // The inner bracket lies inside the outer one: nothing red left of it.
    int redOutside = 0;
    for (int y = 90; y < 126; ++y)
        for (int x = 130; x < 143; ++x)
            redOutside += ((image.RGB(x, y) >> 16) & 0xFF) > 150 && ((image.RGB(x, y) >> 8) & 0xFF) < 110 ? 1 : 0;
    EXPECT_EQ(redOutside, 0);
}

TEST_F(Decorations, TheWaitingTextIsCentredInTheUpperTwoThirds)
{
    GraphImage image(432, 288);
    const GRealRect plot(0.5, 0.5, 5.5, 3.5);   // pixels 36..396 x 36..252
    graph->XDrawWaitingForDataText(&image.context, plot);
    int left, top, right, bottom;
    ASSERT_TRUE(image.InkBounds(&left, &top, &right, &bottom));
    EXPECT_GE(left, 36);
    EXPECT_LE(right, 396);
    EXPECT_GE(top, 36);
    EXPECT_LE(bottom, 36 + 144);   // two thirds of 216 pixels
    EXPECT_NEAR((left + right) / 2.0, 216.0, 6.0);
    EXPECT_NEAR((top + bottom) / 2.0, 36.0 + 72.0, 6.0);
    EXPECT_GT(right - left, 40);   // a line of text, not a speck
}

// --- The plot drawing's bars, error bars and rainbow -------------------------------------------

namespace
{
// Two runs at X = 2 and 5: bars 0.8 * 3 X units = 0.96 page units wide.
class PlotDecorations : public Decorations
{
protected:
    PlotDecorations()
    {
        GDataSet* a = NewDataSet(L"A");
        xa = NewColumn(a, L"X", {2.0, 5.0});
        ya = NewColumn(a, L"Y", {50.0, 80.0});
        ya->SetColor(GColor(0xFFFF, 0, 0, 0xFFFF, kStandardColorRed));
        GDataSet* b = NewDataSet(L"B");
        xb = NewColumn(b, L"X", {2.0, 5.0});
        yb = NewColumn(b, L"Y", {30.0, 10.0});
        yb->SetColor(GColor(0, 0, 0xFFFF, 0xFFFF, kStandardColorBlue));
    }
    // Draws the decorations of the traces in order, as one drawing pass.
    void Draw(GraphImage& image, const std::vector<GTracePair>& pairs)
    {
        std::map<double, double> stacked;
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            std::vector<uint32_t> rows;
            const std::vector<GRealPoint> points =
                World()->GetPlotPoints(pairs[i].first, pairs[i].second, &rows, graph->GetID());
            graph->XDrawTraceDecorations(&image.context, pairs[i], points, rows, i, false, stacked);
        }
    }
    static bool IsRed(uint32_t rgb) { return rgb == 0xFF0000u; }
    static bool IsBlue(uint32_t rgb) { return rgb == 0x0000FFu; }

    GColumn* xa = nullptr;
    GColumn* ya = nullptr;
    GColumn* xb = nullptr;
    GColumn* yb = nullptr;
};
}   // namespace

TEST_F(PlotDecorations, BarsOfOneTraceStandOnTheBaseline)
{
    graph->SetTraceIDPairs(Pairs({{xa, ya}}), true);
    graph->barGraph = true;
    GraphImage image(432, 288);
    Draw(image, graph->GetTraceIDPairs());
    // X = 2 at page x 1.8 (pixel 129.6), 1.32 .. 2.28 wide; from y(50) = 2.0 down to y(0) = 3.5.
    EXPECT_TRUE(IsRed(image.RGB(130, 200)));
    EXPECT_TRUE(IsRed(image.RGB(98, 240)));
    EXPECT_TRUE(IsRed(image.RGB(162, 150)));
    EXPECT_FALSE(image.IsInk(130, 138));   // above the bar's top
    EXPECT_FALSE(image.IsInk(92, 200));    // left of the bar
    EXPECT_FALSE(image.IsInk(130, 256));   // below the baseline
    // X = 5 up to y(80) = 1.1 (pixel 79.2).
    EXPECT_TRUE(IsRed(image.RGB(216, 90)));
    EXPECT_FALSE(image.IsInk(216, 75));
}

TEST_F(PlotDecorations, BarsOfTwoTracesStandSideBySideOrPileUp)
{
    graph->SetTraceIDPairs(Pairs({{xa, ya}, {xb, yb}}), true);
    graph->barGraph = true;
    {
        // Each bar half of 0.96: red from 1.32 to 1.80, blue from 1.80 to 2.28.
        GraphImage image(432, 288);
        Draw(image, graph->GetTraceIDPairs());
        EXPECT_TRUE(IsRed(image.RGB(112, 240)));
        EXPECT_TRUE(IsBlue(image.RGB(147, 240)));
        EXPECT_FALSE(image.IsInk(147, 170));   // blue is only 30 high: top at y 2.6 (187)
    }
    {
        graph->stackColumns = true;
        GraphImage image(432, 288);
        Draw(image, graph->GetTraceIDPairs());
        // The blue bar (30) sits on the red one (50): from y(50) = 2.0 up to y(80) = 1.1.
        EXPECT_TRUE(IsRed(image.RGB(130, 200)));
        EXPECT_TRUE(IsBlue(image.RGB(130, 120)));
        EXPECT_FALSE(image.IsInk(130, 75));
    }
}

TEST_F(PlotDecorations, ErrorBarsOfTheYColumn)
{
    ya->useErrorCalculations = true;
    ya->errorConstant = true;
    ya->errorFixed = true;
    ya->errorValue = 10.0;
    graph->SetTraceIDPairs(Pairs({{xa, ya}}), true);
    GraphImage image(432, 288);
    Draw(image, graph->GetTraceIDPairs());
    EXPECT_EQ(image.Ink(), 0);   // switched off
    graph->showTraceErrorBars = true;
    Draw(image, graph->GetTraceIDPairs());
    // X = 2, Y 40..60: page y 2.3..1.7 (pixels 165.6 .. 122.4) at x 129.6;
    // X = 5, Y 70..90: pixels 100.8 .. 57.6 at x 216.
    EXPECT_GT(image.Ink(128, 130, 132, 160), 0);
    EXPECT_EQ(image.Ink(0, 0, 200, 118), 0);
    EXPECT_EQ(image.Ink(0, 170, 432, 288), 0);
    EXPECT_GT(image.Ink(214, 65, 218, 95), 0);
    EXPECT_EQ(image.Ink(200, 0, 432, 54), 0);
    EXPECT_EQ(image.Ink(200, 104, 432, 288), 0);
}

TEST_F(PlotDecorations, TheRainbowColoursEachColumnByItsWavelength)
{
    // X axis 400..700 nm over page x 1..5.
    graph->xAxis.min = 400.0;
    graph->xAxis.max = 700.0;
    graph->drawRainbow = true;
    GraphImage image(432, 288);
    graph->XDrawRainbow(&image.context, GRealRect(1.0, 0.5, 5.0, 3.5));
    auto near = [](uint32_t rgb, double nm) {
        const GColor c = GUIGraph2D::GetSpectrumColor(nm);
        const int want[3] = {c.red >> 8, c.green >> 8, c.blue >> 8};
        const int got[3] = {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
        for (int i = 0; i < 3; ++i)
            if (std::abs(want[i] - got[i]) > 10)
                return false;
        return true;
    };
    // Pixel column 72 + k covers 400 + k * 300 / 288 nm onward (the strips'
    // outlines reach half a pixel into their neighbours).
    for (int k : {67, 211, 278})   // about 470, 620 and 690 nm
    {
        const int x = 72 + k;
        EXPECT_TRUE(near(image.RGB(x, 150), 400.0 + (k + 0.5) * 300.0 / 288.0)) << k << " " << std::hex
                                                                               << image.RGB(x, 150);
        EXPECT_EQ(image.RGB(x, 40), image.RGB(x, 240));   // the whole height
    }
    EXPECT_FALSE(image.IsInk(60, 150));   // outside the data area
    graph->drawRainbow = false;
    GraphImage none(432, 288);
    graph->XDrawRainbow(&none.context, GRealRect(1.0, 0.5, 5.0, 3.5));
    EXPECT_EQ(none.Ink(), 0);
}

TEST_F(Decorations, TheWaitingTextSaysWhatTheCollectionWaitsFor)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    ASSERT_NE(coordinator, nullptr);
    EXPECT_EQ(coordinator->GetWaitingForDataText(), S(L"IDSX_WAITING_FOR_DATA"));
    coordinator->SetWaitingForTriggerFlag(true);
    EXPECT_EQ(coordinator->GetWaitingForDataText(), S(L"IDSX_WAITING_FOR_TRIGGER_OR_DATA"));
    coordinator->GetCollectionRecord().FastStart = true;
    EXPECT_EQ(coordinator->GetWaitingForDataText(), S(L"IDSX_WAITING_FOR_KEYBOARD_TRIGGER"));
    coordinator->SetWaitingForTriggerFlag(false);
    coordinator->GetCollectionRecord().FastStart = false;
}
