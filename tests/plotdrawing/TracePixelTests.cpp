// Column traces on an image: lines, the plus marks, point protectors by
// interval, bucket or another column, bars, error bars, the spectrum's
// shadow, thick and hosted line widths.
#include "tests/plotdrawing/PlotDrawingTestSupport.h"

#include <algorithm>

#include "core/data/GCell.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
int PixelChannel(uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

class TracePixels : public PlotTest
{
protected:
    void Paint(GraphImage& image)
    {
        graph->InvalidateCachedTraces(graph->GetBaseColumnID());
        graph->XDrawPlotData(&image.context);
    }
    // Points at y along X from x0 on, step apart; the graph's trace.
    std::pair<GColumn*, GColumn*> Row(size_t n, double x0, double step, double y = 50.0)
    {
        std::vector<double> xs, ys;
        for (size_t i = 0; i < n; ++i)
        {
            xs.push_back(x0 + step * double(i));
            ys.push_back(y);
        }
        return AddTrace(xs, ys);
    }
    // The points of a Row (at y = 50, pixel row 144) that carry a symbol of
    // size 2 (five pixels across): only a symbol inks the row two pixels
    // above the line.
    static std::vector<size_t> Marked(GraphImage& image, size_t n, double x0, double step)
    {
        std::vector<size_t> marked;
        for (size_t i = 0; i < n; ++i)
        {
            const int px = PixelX(x0 + step * double(i));
            if (image.Ink(px - 1, 142, px + 2, 143) > 0)
                marked.push_back(i);
        }
        return marked;
    }
    // Rows inked in the pixel column.
    static int InkedRows(GraphImage& image, int x, int top, int bottom) { return image.Ink(x, top, x + 1, bottom); }
};

TEST_F(TracePixels, ConnectedPointsDrawALineBetweenThem)
{
    AddTrace({1.0, 9.0}, {20.0, 20.0});
    GraphImage image(432, 288);
    Paint(image);
    // y = 20 is pixel row 208.8.
    for (double x : {1.5, 5.0, 8.5})
        EXPECT_TRUE(IsRed(image.RGB(PixelX(x), 208))) << x << " " << std::hex << image.RGB(PixelX(x), 208);
    EXPECT_EQ(image.Ink(0, 0, 432, 206), 0);
    EXPECT_EQ(image.Ink(0, 211, 432, 288), 0);
    EXPECT_EQ(image.Ink(PixelX(9.0) + 3, 0, 432, 288), 0);
    EXPECT_EQ(image.Ink(0, 0, PixelX(1.0) - 2, 288), 0);
}

TEST_F(TracePixels, WhatLiesOutsideTheDataAreaIsClipped)
{
    AddTrace({-5.0, 15.0}, {50.0, 50.0});
    GraphImage image(432, 288);
    Paint(image);
    EXPECT_GT(image.Ink(72, 142, 360, 146), 0);
    EXPECT_EQ(image.Ink(0, 0, 72, 288), 0);
    EXPECT_EQ(image.Ink(360, 0, 432, 288), 0);
}

// Without lines a point shows a plus of one pixel each way; an outlined
// symbol keeps it in its hollow middle, a filled one covers it.
TEST_F(TracePixels, UnconnectedPointsShowAPlusUnlessAFilledSymbolCoversThem)
{
    graph->connectLines = false;
    graph->showPointProtectors = true;
    const auto trace = AddTrace({5.0}, {50.0});   // pixel (216, 144)
    struct Case
    {
        int32_t symbol;
        bool centre;   // ink at the point
        bool inside;   // ink between the point and the symbol's edge
        bool ring;     // ink five pixels out
    };
    const Case cases[] = {
        {kSymbolNone, true, false, false},
        {kSymbolSquareOutline, true, false, true},
        {kSymbolSquare, true, true, true},
    };
    for (const Case& c : cases)
    {
        trace.second->ppStyle = c.symbol;
        trace.second->ppSize = 4;   // 0.14: ten pixels across
        GraphImage image(432, 288);
        Paint(image);
        EXPECT_EQ(image.IsInk(216, 144) && image.IsInk(215, 144) && image.IsInk(216, 143), c.centre) << c.symbol;
        EXPECT_EQ(image.IsInk(219, 141), c.inside) << c.symbol;
        EXPECT_EQ(image.Ink(220, 139, 223, 150) > 0, c.ring) << c.symbol;
    }
}

TEST_F(TracePixels, ProtectorsFollowTheIntervalOrTheCollectionMode)
{
    graph->showPointProtectors = true;
    const auto trace = Row(12, 0.5, 0.75);
    trace.second->ppStyle = kSymbolSquare;
    trace.second->ppSize = 2;
    struct Case
    {
        int32_t interval;
        bool automatic;
        uint32_t collectedMode;
        std::vector<size_t> marked;
    };
    const Case cases[] = {
        {3, false, 0, {2, 5, 8, 11}},   // points 3, 6, 9, 12 counting from 1
        {1, false, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {5, false, 0, {4, 9}},
        // Events collected with entry, or selected events: every point.
        {3, false, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {4, true, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases)
    {
        trace.second->ppInterval = c.interval;
        trace.second->ppIntervalAuto = c.automatic;
        trace.second->lastDataCollectedMode = c.collectedMode;
        GraphImage image(432, 288);
        Paint(image);
        EXPECT_EQ(Marked(image, 12, 0.5, 0.75), c.marked) << c.interval << " " << c.collectedMode;
    }
    // Protectors switched off on the graph: none.
    graph->showPointProtectors = false;
    GraphImage image(432, 288);
    Paint(image);
    EXPECT_TRUE(Marked(image, 12, 0.5, 0.75).empty());
}

// Automatic protectors: the first point in each of the setting's strips
// across the data area.  Points every 7.2 pixels from pixel 75.6 on.
TEST_F(TracePixels, AutomaticProtectorsMarkOnePointInEachStrip)
{
    graph->showPointProtectors = true;
    const auto trace = Row(40, 0.125, 0.25);
    trace.second->ppStyle = kSymbolSquare;
    trace.second->ppSize = 2;
    trace.second->ppIntervalAuto = true;
    auto every = [](size_t from, size_t step) {
        std::vector<size_t> v;
        for (size_t i = from; i < 40; i += step)
            v.push_back(i);
        return v;
    };
    struct Case
    {
        const char* setting;
        int32_t buckets;
        std::vector<size_t> marked;
    };
    const Case cases[] = {
        {"0", 8, every(0, 5)},
        {"501", 8, every(0, 5)},
        {"many", 8, every(0, 5)},
        {"500", 500, every(0, 1)},
        {"3", 3, {0, 13, 27}},
    };
    for (const Case& c : cases)
    {
        ScopedStrings setting(std::string("IDSX_NORMAL_PT_PROTECTORS_PER_GRAPH \"") + c.setting + "\"\n");
        EXPECT_EQ(GUIGraph2D::GetPointProtectorBucketCount(), c.buckets) << c.setting;
        GraphImage image(432, 288);
        Paint(image);
        EXPECT_EQ(Marked(image, 40, 0.125, 0.25), c.marked) << c.setting;
    }
}

TEST_F(TracePixels, ProtectorsFromAnotherColumnMarkItsNonEmptyCellsThatStand)
{
    graph->showPointProtectors = true;
    const auto trace = Row(5, 1.0, 1.5);
    GColumn* marks = NewColumn(run, L"Marks");
    for (const wchar_t* text : {L"", L"a", L"b", L"", L"c"})
        marks->AppendText(text);
    marks->StrikeThroughCells(2, 2, true, false);
    trace.second->ppStyle = kSymbolSquare;
    trace.second->ppSize = 2;
    trace.second->ppFromColumn = true;
    ASSERT_TRUE(trace.second->SetPPColumnID(marks->GetID()));
    GraphImage image(432, 288);
    Paint(image);
    EXPECT_EQ(Marked(image, 5, 1.0, 1.5), (std::vector<size_t>{1, 4}));
}

// Rows left out by a struck-out cell, a text cell, a value of no finite
// number or (on a log axis) of no logarithm: the error bars and the
// protectors of another column take the rows of the points, before and
// after a collection appends more, as the same trace without those rows
// draws them.
TEST_F(TracePixels, SkippedRowsDrawAsTheTraceWithoutThem)
{
    graph->showPointProtectors = true;
    graph->showTraceErrorBars = true;
    struct Case
    {
        const char* what;
        bool logY;
        bool bars;
    };
    const Case cases[] = {{"linear", false, false}, {"log", true, false}, {"bars", false, true}};
    int made = 0;
    // X, Y, its errors and its marks; skipped rows hold text in Y.
    struct Trace
    {
        GColumn* x;
        GColumn* y;
        GColumn* errors;
        GColumn* marks;
    };
    auto make = [&](const std::vector<int>& rows, const std::vector<int>& struck, const std::vector<int>& text) {
        const std::wstring n = std::to_wstring(made++);
        Trace t{NewColumn(run, L"X" + n), NewColumn(run, L"Y" + n), NewColumn(run, L"E" + n),
                NewColumn(run, L"M" + n)};
        for (int row : rows)
        {
            t.x->AppendValue(0.3 + 0.6 * row);
            t.y->AppendValue(row == 7 ? -3.0 : 20.0 + 5.0 * row);
            t.errors->AppendValue(1.0 + row);
            t.marks->AppendText(row % 3 == 0 ? L"m" : L"");
        }
        for (int row : text)
            t.y->SetTextAt(uint32_t(row), L"n/a");
        for (int row : struck)
            t.y->StrikeThroughCells(uint32_t(row), uint32_t(row), true, false);
        t.y->SetColor(GColor(0xFFFF, 0, 0, 0xFFFF, kStandardColorRed));
        t.y->ppStyle = kSymbolSquare;
        t.y->ppSize = 2;
        t.y->ppFromColumn = true;
        EXPECT_TRUE(t.y->SetPPColumnID(t.marks->GetID()));
        t.y->useErrorCalculations = true;
        t.y->errorConstant = false;
        EXPECT_TRUE(t.y->SetErrorColumnID(t.errors->GetID()));
        return t;
    };
    auto show = [&](const Trace& t) {
        graph->SetTraceIDPairs({{t.x->GetID(), t.y->GetID()}}, true);
        graph->baseColumnID = t.x->GetID();
    };
    auto differing = [](GraphImage& a, GraphImage& b) {
        int n = 0;
        for (int y = 0; y < 288; ++y)
            for (int x = 0; x < 432; ++x)
                n += a.RGB(x, y) != b.RGB(x, y) ? 1 : 0;
        return n;
    };
    for (const Case& c : cases)
    {
        graph->barGraph = c.bars;
        graph->yAxis.isLog = c.logY;
        graph->yAxis.min = c.logY ? 1.0 : 0.0;
        std::vector<int> kept = {0, 1, 3, 4, 6, 7, 8, 9, 10, 11};
        if (c.logY)
            kept.erase(std::find(kept.begin(), kept.end(), 7));
        const Trace full = make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {2}, {5});
        const Trace alone = make(kept, {}, {});

        show(alone);
        GraphImage before(432, 288);
        Paint(before);
        EXPECT_GT(before.Ink(0, 0, 432, 288), 0) << c.what;

        // The full trace drawn, then a tick appends a non-finite row and two more.
        show(full);
        GraphImage first(432, 288);
        Paint(first);
        ASSERT_EQ(Cache(full.x, full.y)->fPositions.size(), kept.size()) << c.what;
        EXPECT_EQ(differing(first, before), 0) << c.what;
        for (double e : {50.0, 2.0, 3.0})
            full.errors->AppendValue(e);
        for (const wchar_t* m : {L"m", L"", L"m"})
            full.marks->AppendText(m);
        AppendRows(full.x, {0.3 + 0.6 * 12, 0.3 + 0.6 * 13, 0.3 + 0.6 * 14});
        AppendRows(full.y, {kNaN, 90.0, 95.0});
        ASSERT_EQ(Cache(full.x, full.y)->fState, kTraceCacheAppend) << c.what;
        GraphImage appended(432, 288);
        graph->XDrawPlotData(&appended.context);

        // The trace without the skipped rows, the appended ones included.
        alone.x->AppendValue(0.3 + 0.6 * 13);
        alone.x->AppendValue(0.3 + 0.6 * 14);
        alone.y->AppendValue(90.0);
        alone.y->AppendValue(95.0);
        alone.errors->AppendValue(2.0);
        alone.errors->AppendValue(3.0);
        alone.marks->AppendText(L"");
        alone.marks->AppendText(L"m");
        show(alone);
        GraphImage reference(432, 288);
        Paint(reference);
        EXPECT_EQ(differing(appended, reference), 0) << c.what;
    }
}

TEST_F(TracePixels, BarsOfTwoTracesStandSideBySideOnTheBaseline)
{
    graph->barGraph = true;
    AddTrace({2.0, 5.0}, {50.0, 80.0});
    AddTrace({2.0, 5.0}, {30.0, 10.0}, GColor(0, 0, 0xFFFF, 0xFFFF, kStandardColorBlue));
    GraphImage image(432, 288);
    Paint(image);
    // X = 5 at pixel 216: red left of it up to y = 80 (79.2), blue right of
    // it up to y = 10 (230.4), both down to y = 0 (252).
    EXPECT_TRUE(IsRed(image.RGB(210, 100)));
    EXPECT_TRUE(IsRed(image.RGB(210, 248)));
    EXPECT_FALSE(image.IsInk(210, 75));
    EXPECT_TRUE(IsBlue(image.RGB(222, 240)));
    EXPECT_FALSE(IsBlue(image.RGB(222, 226)));
}

TEST_F(TracePixels, ErrorBarsNeedAnErrorAboveTheSmallestMagnitude)
{
    graph->connectLines = false;
    graph->showTraceErrorBars = true;
    const auto trace = AddTrace({5.0}, {50.0});   // pixel (216, 144)
    trace.second->useErrorCalculations = true;
    trace.second->errorConstant = true;
    trace.second->errorFixed = true;
    struct Case
    {
        double error;
        bool caps;   // the caps, 0.1 (7.2 pixels) across, show beside the plus
    };
    for (const Case c : {Case{10.0, true}, Case{1.2e-99, true}, Case{1.1e-99, false}, Case{0.0, false}})
    {
        trace.second->errorValue = c.error;
        GraphImage image(432, 288);
        Paint(image);
        const int capRow = c.error == 10.0 ? PixelY(60.0) : 144;
        EXPECT_EQ(image.Ink(219, capRow - 1, 221, capRow + 2) > 0, c.caps) << c.error;
    }
    // Error 10: from y 40 (165.6) to 60 (122.4) along the point's X.
    trace.second->errorValue = 10.0;
    GraphImage image(432, 288);
    Paint(image);
    EXPECT_EQ(InkedRows(image, 216, 120, 170) >= 42, true);
    EXPECT_EQ(image.Ink(0, 0, 432, 120), 0);
    EXPECT_EQ(image.Ink(0, 168, 432, 288), 0);
    // Switched off on the graph, or not used by the column: none.
    graph->showTraceErrorBars = false;
    GraphImage off(432, 288);
    Paint(off);
    EXPECT_EQ(off.Ink(0, 0, 432, 140), 0);
}

TEST_F(TracePixels, BaseErrorBarsComeFromTheErrorColumn)
{
    graph->connectLines = false;
    graph->showBaseErrorBars = true;
    const auto trace = AddTrace({5.0}, {50.0});
    GColumn* errors = NewColumn(run, L"dX", {1.0});
    trace.first->useErrorCalculations = true;
    trace.first->errorConstant = false;
    ASSERT_TRUE(trace.first->SetErrorColumnID(errors->GetID()));
    GraphImage image(432, 288);
    Paint(image);
    // X 4..6: pixels 187.2 .. 244.8 along row 144.
    EXPECT_GT(image.Ink(190, 142, 242, 146), 45);
    EXPECT_EQ(image.Ink(0, 0, 184, 288), 0);
    EXPECT_EQ(image.Ink(248, 0, 432, 288), 0);
}

TEST_F(TracePixels, LineWidthsFollowThickLinesAndTheHost)
{
    const auto trace = AddTrace({0.0, 10.0}, {50.0, 50.0});   // along row 144
    GPreferences* preferences = Brain()->GetPreferences();
    ASSERT_NE(preferences, nullptr);
    const bool thickPreference = preferences->ThickGraphLines;
    int dummyWidget = 0;
    struct Case
    {
        bool thickColumn;
        bool thickPreference;
        bool hosted;
        int rows;   // inked rows of a pixel column through the line
    };
    const Case cases[] = {
        {false, false, false, 2},   // 1/72: one pixel, half on each of two rows
        {true, false, false, 4},    // plus two pixels
        {false, true, false, 4},    // 3/72
        {true, true, true, 2},      // one pixel in a dialog
        {true, false, true, 2},
    };
    for (const Case& c : cases)
    {
        trace.second->SetThickLines(c.thickColumn);
        preferences->ThickGraphLines = c.thickPreference;
        graph->SetHostWidget(c.hosted ? reinterpret_cast<GtkWidget*>(&dummyWidget) : nullptr);
        GraphImage image(432, 288);
        Paint(image);
        graph->SetHostWidget(nullptr);
        EXPECT_EQ(InkedRows(image, 216, 130, 160), c.rows)
            << c.thickColumn << c.thickPreference << c.hosted;
    }
    preferences->ThickGraphLines = thickPreference;
    EXPECT_DOUBLE_EQ(GUIGraph2D::GetBaseTraceWidth(), thickPreference ? 3.0 / 72.0 : 1.0 / 72.0);
}

TEST_F(TracePixels, OverAFullSpectrumEachSegmentHasABlackShadow)
{
    AddTrace({0.0, 10.0}, {50.0, 50.0});   // row 144, its shadow a pixel lower
    GraphImage plain(432, 288);
    Paint(plain);
    EXPECT_FALSE(plain.IsInk(216, 145));
    graph->drawRainbow = true;
    GraphImage shadowed(432, 288);
    Paint(shadowed);
    const uint32_t below = shadowed.RGB(216, 145);
    EXPECT_TRUE(((below >> 16) & 0xFF) < 0xA0 && ((below >> 8) & 0xFF) < 0xA0 && (below & 0xFF) < 0xA0)
        << std::hex << below;
    const uint32_t line = shadowed.RGB(216, 143);
    EXPECT_TRUE(PixelChannel(line, 16) > 0xE0 && PixelChannel(line, 8) < 0xA0) << std::hex << line;
    // A spectrum drawn as a strip leaves the trace without a shadow.
    ScopedStrings strip("IDSX_SPECTROMETER_DRAW_RAINBOW_AS_STRIP \"yes\"\n");
    GraphImage stripped(432, 288);
    Paint(stripped);
    EXPECT_FALSE(stripped.IsInk(216, 145));
}
}   // namespace

namespace
{
// A trace of many more points than pixels across is stroked through its
// reduced line: the same pixels as every segment drawn with plain cairo,
// and the same line whether it grew batch by batch or was reduced at once.
class LongTrace : public PlotTest
{
protected:
    static double Wave(size_t i) { return 50.0 + 30.0 * std::sin(double(i) * 0.01) + 10.0 * std::sin(double(i) * 0.7); }
    static void StrokeAll(GraphImage& image, const std::vector<double>& xs, const std::vector<double>& ys)
    {
        cairo_t* cr = image.context.GetCairo();
        cairo_save(cr);
        cairo_rectangle(cr, 72.0, 36.0, 288.0, 216.0);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 1.0, 0.0, 0.0);
        cairo_set_line_width(cr, 1.0);
        for (size_t i = 0; i < xs.size(); ++i)
        {
            const double px = 72.0 + 28.8 * xs[i], py = 252.0 - 2.16 * ys[i];
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
};

TEST_F(LongTrace, TheReducedLineInksThePixelsOfEverySegment)
{
    constexpr size_t kPoints = 6000;
    std::vector<double> xs, ys;
    for (size_t i = 0; i < kPoints; ++i)
    {
        xs.push_back(10.0 * double(i) / double(kPoints));
        ys.push_back(Wave(i));
    }
    const auto trace = AddTrace(xs, ys);
    GraphImage drawn(432, 288);
    graph->XDrawPlotData(&drawn.context);
    const auto found = graph->plotStrokes.find(GTracePair(trace.first->GetID(), trace.second->GetID()));
    ASSERT_NE(found, graph->plotStrokes.end());
    EXPECT_LE(found->second.points.size(), 4u * 289u);

    GraphImage plain(432, 288);
    StrokeAll(plain, xs, ys);
    // Pixels the line covers at least half in one image but barely in the other.
    int differing = 0, inked = 0;
    auto cover = [](uint32_t rgb) { return 1.0 - PixelChannel(rgb, 8) / 255.0; };
    for (int y = 36; y < 252; ++y)
        for (int x = 72; x < 360; ++x)
        {
            const double a = cover(plain.RGB(x, y)), b = cover(drawn.RGB(x, y));
            inked += a >= 0.5 ? 1 : 0;
            differing += (a >= 0.5 && b < 0.2) || (b >= 0.5 && a < 0.2) ? 1 : 0;
        }
    ASSERT_GT(inked, 1000);
    EXPECT_LT(differing, inked / 100) << differing << " of " << inked;
}

TEST_F(LongTrace, ALineThatGrowsIsReducedAsIfAtOnce)
{
    std::vector<double> xs, ys;
    for (size_t i = 0; i < 2000; ++i)
    {
        xs.push_back(double(i) * 0.001);
        ys.push_back(Wave(i));
    }
    const auto trace = AddTrace(xs, ys);
    const GTracePair key(trace.first->GetID(), trace.second->GetID());
    GraphImage image(432, 288);
    graph->XDrawPlotData(&image.context);
    size_t next = 2000;
    for (int batch = 0; batch < 40; ++batch)
    {
        std::vector<double> bx, by;
        for (int k = 0; k < 37; ++k, ++next)
        {
            bx.push_back(double(next) * 0.001);
            by.push_back(Wave(next));
        }
        AppendRows(trace.first, bx);
        AppendRows(trace.second, by);
        graph->XDrawPlotData(&image.context);
    }
    const std::vector<GRealPoint> grown = graph->plotStrokes[key].points;
    graph->InvalidateCachedTraces(trace.second->GetID());
    graph->XDrawPlotData(&image.context);
    const std::vector<GRealPoint>& fresh = graph->plotStrokes[key].points;
    ASSERT_EQ(grown.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i)
        ASSERT_EQ(grown[i], fresh[i]) << i;
}

// Batches of 30 appended as a collection does, some rows without a finite
// number: after each tenth batch the graph drawn from its grown cache has
// the pixels of the same graph drawn anew from every row.
TEST_F(LongTrace, AppendedBatchesDrawThePixelsOfAFreshlyDrawnGraph)
{
    auto xAt = [](size_t i) { return double(i) * 0.0025; };
    auto yAt = [](size_t i) { return i % 97 == 5 ? kNaN : Wave(i); };
    std::vector<double> xs, ys;
    size_t next = 0;
    for (; next < 1500; ++next)
    {
        xs.push_back(xAt(next));
        ys.push_back(yAt(next));
    }
    const auto trace = AddTrace(xs, ys);
    {
        GraphImage first(432, 288);
        graph->XDrawPlotData(&first.context);
    }
    auto pixels = [](GraphImage& image) {
        std::vector<uint32_t> all;
        for (int y = 0; y < 288; ++y)
            for (int x = 0; x < 432; ++x)
                all.push_back(image.RGB(x, y));
        return all;
    };
    for (int batch = 1; batch <= 60; ++batch)
    {
        std::vector<double> bx, by;
        for (int k = 0; k < 30; ++k, ++next)
        {
            bx.push_back(xAt(next));
            by.push_back(yAt(next));
        }
        AppendRows(trace.first, bx);
        AppendRows(trace.second, by);
        GraphImage grown(432, 288);
        graph->XDrawPlotData(&grown.context);
        if (batch % 10 != 0)
            continue;
        const std::vector<uint32_t> grownPixels = pixels(grown);
        graph->InvalidateCachedTraces(trace.second->GetID());
        GraphImage fresh(432, 288);
        graph->XDrawPlotData(&fresh.context);
        const std::vector<uint32_t> freshPixels = pixels(fresh);
        size_t differing = 0, inked = 0;
        for (size_t i = 0; i < freshPixels.size(); ++i)
        {
            differing += grownPixels[i] != freshPixels[i] ? 1 : 0;
            inked += freshPixels[i] != 0xFFFFFFu ? 1 : 0;
        }
        ASSERT_GT(inked, 500u) << "batch " << batch;
        ASSERT_EQ(differing, 0u) << "batch " << batch << ": " << differing << " pixels differ";
    }
}

// Points on and beside pixel-column edges: the reduced line keeps, for each
// run of points whose device x has one floor, its first, lowest, highest
// and last point, as a reduction by floor of every point does.
TEST_F(LongTrace, TheReductionSplitsRunsWhereTheFloorOfTheDeviceXChanges)
{
    uint32_t seed = 99;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 8; ++round)
    {
        for (const GTracePair& pair : graph->GetTraceIDPairs())
            graph->RemoveTrace(pair.second);
        graph->baseColumnID = 0;
        std::vector<double> xs, ys;
        for (size_t i = 0; i < 4000; ++i)
        {
            // Device x 72 + 28.8 x: whole pixels, a hair either side, or between.
            const double pixel = double(i / 12);
            const double nudge = next(3) == 0 ? 0.0 : next(2) == 0 ? 1e-12 : -1e-12;
            const double x = next(4) == 0 ? (pixel + 0.5) / 28.8 : pixel / 28.8 + nudge;
            xs.push_back(x);
            ys.push_back(double(next(100)));
        }
        const auto trace = AddTrace(xs, ys);
        GraphImage image(432, 288);
        graph->XDrawPlotData(&image.context);
        const GXTraceCache* entry = Cache(trace.first, trace.second);
        ASSERT_NE(entry, nullptr);
        std::vector<GRealPoint> p;
        entry->fPositions.CopyTo(0, entry->fPositions.size(), &p);
        std::vector<GRealPoint> expected;
        for (size_t i = 0; i < p.size();)
        {
            const double here = std::floor(p[i].x * 72.0);
            size_t j = i + 1, low = i, high = i;
            for (; j < p.size() && std::floor(p[j].x * 72.0) == here; ++j)
            {
                low = p[j].y < p[low].y ? j : low;
                high = p[j].y > p[high].y ? j : high;
            }
            const size_t last = j - 1, first = std::min(low, high), second = std::max(low, high);
            expected.push_back(p[i]);
            if (first != i && first != last)
                expected.push_back(p[first]);
            if (second != i && second != last && second != first)
                expected.push_back(p[second]);
            if (last != i)
                expected.push_back(p[last]);
            i = j;
        }
        const std::vector<GRealPoint>& reduced =
            graph->plotStrokes[GTracePair(trace.first->GetID(), trace.second->GetID())].points;
        ASSERT_EQ(reduced.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(reduced[i], expected[i]) << "round " << round << " point " << i;
    }
}
}   // namespace

namespace
{
class StraightTrace : public LongTrace
{
};

// The whole polyline through the graph's own pens, with the dot at its first
// point, clipped to the data area.
void StrokeWholeLine(GraphImage& image, const GRealRect& data, const std::vector<GRealPoint>& line,
                     const GColor& color)
{
    GXStClip clip(&image.context, data);
    {
        GXStPen dot(&image.context, GColor(0, 0, 0, 0, kColorIndexCustom), 0.0, 1, color, 0);
        dot.OSSetPixel(line[0]);
    }
    GXStPen pen(&image.context, color, GUIGraph2D::GetBaseTraceWidth(), 1, color, 1);
    pen.OSPolyline(line.data(), line.size());
}

// Within each pixel column the points of a straight line run from the
// first to the last: the reduced line is every segment's path, so its
// pixels agree with the whole polyline's drawn through the graph's own pens.
TEST_F(StraightTrace, AReducedStraightLineInksExactlyThePixelsOfEverySegment)
{
    const GColor red(0xFFFF, 0, 0, 0xFFFF, kStandardColorRed);
    struct Case
    {
        const char* name;
        double y0, y1;
        size_t points;
        int slack;   // the largest channel difference allowed, of 255
    };
    for (const Case& c : {Case{"rising", 10.0, 90.0, 6000, 4}, Case{"falling", 95.0, 5.0, 20000, 4},
                          Case{"level", 50.0, 50.0, 3000, 0}})
    {
        for (const GTracePair& pair : graph->GetTraceIDPairs())
            graph->RemoveTrace(pair.second);
        graph->baseColumnID = 0;
        std::vector<double> xs, ys;
        for (size_t i = 0; i < c.points; ++i)
        {
            xs.push_back(10.0 * double(i) / double(c.points));
            ys.push_back(c.y0 + (c.y1 - c.y0) * double(i) / double(c.points));
        }
        const auto trace = AddTrace(xs, ys, red);
        GraphImage reduced(432, 288);
        graph->XDrawPlotData(&reduced.context);
        const auto stroke = graph->plotStrokes.find(GTracePair(trace.first->GetID(), trace.second->GetID()));
        ASSERT_NE(stroke, graph->plotStrokes.end()) << c.name;
        ASSERT_LT(stroke->second.points.size(), c.points / 4) << c.name << ": the line was reduced";
        const GXTraceCache* entry =
            graph->traceCache.FindCache(int32_t(trace.first->GetID()), int32_t(trace.second->GetID()));
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->fPositions.size(), c.points);

        std::vector<GRealPoint> line;
        entry->fPositions.CopyTo(0, entry->fPositions.size(), &line);
        GraphImage whole(432, 288);
        StrokeWholeLine(whole, graph->GetDataAreaRect(), line, red);
        int differing = 0, most = 0;
        for (int y = 0; y < 288; ++y)
            for (int x = 0; x < 432; ++x)
            {
                const uint32_t a = reduced.RGB(x, y), b = whole.RGB(x, y);
                differing += a != b ? 1 : 0;
                for (int shift : {0, 8, 16})
                    most = std::max(most, std::abs(PixelChannel(a, shift) - PixelChannel(b, shift)));
            }
        // A sloped line's many short segments round their coverage a little
        // differently from its few long ones; a level line's not at all.
        EXPECT_LE(most, c.slack) << c.name;
        if (c.slack == 0)
        {
            EXPECT_EQ(differing, 0) << c.name;
        }
        graph->RemoveTrace(trace.second->GetID());
    }
}
}   // namespace

namespace
{
class FarTrace : public PlotTest
{
};

// Times of 10^6 s, zoomed in until the ends of a line lie tens of thousands
// of inches off the page, and the same line unzoomed: the graph inks the
// pixels of the line through its points' exact positions.
TEST_F(FarTrace, ALineInksThePixelsOfItsExactPositionsAtAnyZoom)
{
    const GColor red(0xFFFF, 0, 0, 0xFFFF, kStandardColorRed);
    struct Case
    {
        const char* name;
        double xMin, xMax, yMin, yMax;
    };
    // A straight line through three points, the middle one 0.4 ms after the first.
    const double t = 1.0e6, x0 = t + 0.0123457, x1 = t + 0.9876543, y0 = 3.21, y1 = 96.87;
    auto at = [&](double x) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
    const std::vector<double> xs{x0, x0 + 0.0004, x1}, ys{y0, at(x0 + 0.0004), y1};
    const double middle = t + 0.5;
    for (const Case& c : {Case{"unzoomed", t - 0.25, t + 1.25, -10.0, 110.0},
                          Case{"zoomed far in", middle - 2e-5, middle + 2e-5, at(middle) - 1.5e-3,
                               at(middle) + 1.5e-3}})
    {
        for (const GTracePair& pair : graph->GetTraceIDPairs())
            graph->RemoveTrace(pair.second);
        graph->baseColumnID = 0;
        SetLimits(c.xMin, c.xMax, c.yMin, c.yMax);
        AddTrace(xs, ys, red);
        GraphImage drawn(432, 288);
        graph->XDrawPlotData(&drawn.context);

        const GAxisMapping mapX = graph->xAxis.GetMapping(), mapY = graph->yAxis.GetMapping();
        std::vector<GRealPoint> exact;
        for (size_t i = 0; i < xs.size(); ++i)
            exact.emplace_back(mapX.Map(xs[i]), mapY.Map(ys[i]));
        GraphImage whole(432, 288);
        StrokeWholeLine(whole, graph->GetDataAreaRect(), exact, red);
        int differing = 0;
        for (int y = 0; y < 288; ++y)
            for (int x = 0; x < 432; ++x)
                differing += drawn.RGB(x, y) != whole.RGB(x, y) ? 1 : 0;
        EXPECT_GT(whole.Ink(72, 36, 360, 252), 0) << c.name << ": the line crosses the data area";
        EXPECT_EQ(differing, 0) << c.name;
    }
}
}   // namespace
