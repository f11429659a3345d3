// The plot drawing of a 2-D graph on an image surface: a trace of 10^6
// points drawn whole (its points gathered and converted anew, and repainted
// from the trace cache) beside the same polyline drawn with plain cairo calls
// in the same run; and the paint and the cached picture's repaint after one
// appended batch of 30 points into a graph already holding N points, each by
// turns beside the same trace drawn with plain cairo from a reduction of its
// own that takes the batch's points.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cairo.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXTraceCache.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr int kImageWidth = 864;    // 12 x 8 units at 72 pixels a unit
constexpr int kImageHeight = 576;
const GRealRect kDataArea(1.0, 0.5, 11.0, 7.5);


// The same curve over X 0..span (10, the whole axis, unless given) whatever
// the number of points.
double WaveX(size_t i, size_t n, double span = 10.0) { return span * double(i) / double(n); }
double WaveY(double x) { return 50.0 + 40.0 * std::sin(0.7 * x) + 3.0 * std::sin(40.0 * x); }

struct BenchPlot
{
    // The N points fill X from 0 to the span; the axis shows 0 to 10.
    explicit BenchPlot(size_t n, double span = 10.0)
    {
        page = EmptyBenchPage(&world);
        GDataSet* run = world->NewDataSet(L"Run 1");
        x = run->NewColumn(L"Time");
        y = run->NewColumn(L"Signal");
        x->ReserveCells(uint32_t(n + 100000));
        y->ReserveCells(uint32_t(n + 100000));
        for (size_t i = 0; i < n; ++i)
        {
            x->AppendValue(WaveX(i, n, span));
            y->AppendValue(WaveY(WaveX(i, n, span)));
        }
        lastX = n > 0 ? WaveX(n - 1, n, span) : 0.0;
        y->SetColor(GColor(0xFFFF, 0, 0, 0xFFFF, -1));
        graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(GRealRect(0.0, 0.0, 12.0, 8.0));
        page->AppendChild(graph);
        graph->SetTraceIDPairs({{x->GetID(), y->GetID()}}, true);
        graph->baseColumnID = x->GetID();
        graph->showPointProtectors = false;
        graph->xAxis.min = 0.0;
        graph->xAxis.max = 10.0;
        graph->yAxis.min = 0.0;
        graph->yAxis.max = 100.0;
        graph->xAxis.axisRect = GRealRect(kDataArea.left, kDataArea.bottom, kDataArea.right, 8.0);
        graph->yAxis.axisRect = GRealRect(0.5, kDataArea.top, kDataArea.left, kDataArea.bottom);
        graph->Area(kAreaGraph2DDataArea).rect = kDataArea;
        count = n;
    }
    ~BenchPlot()
    {
        page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
        world->DeleteAllChildren();
    }
    // Rows appended to both columns, announced as a collection does: each
    // X the step past the last, so that the trace grows at the right.
    void Append(size_t rows, double step)
    {
        AppendedRowsRecord xs, ys;
        xs.columnID = int32_t(x->GetID());
        ys.columnID = int32_t(y->GetID());
        xs.firstRow = ys.firstRow = int32_t(x->GetCellCount());
        batchX.clear();
        batchY.clear();
        for (size_t i = 0; i < rows; ++i, ++count)
        {
            lastX += step;
            batchX.push_back(lastX);
            batchY.push_back(WaveY(lastX));
            x->AppendValue(lastX);
            y->AppendValue(WaveY(lastX));
        }
        xs.lastRow = ys.lastRow = int32_t(x->GetCellCount()) - 1;
        xs.appendedOnly = ys.appendedOnly = 1;
        x->Broadcast(kMsgRowsAppended, &xs);
        y->Broadcast(kMsgRowsAppended, &ys);
    }

    GDataWorld* world = nullptr;
    GPage* page = nullptr;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    GUIGraph2D* graph = nullptr;
    size_t count = 0;
    double lastX = 0.0;
    // The values of the last batch appended.
    std::vector<double> batchX, batchY;
};

// The appended benchmarks: the N points fill the left half of the axis, and
// the batches (the timed ones and one untimed before them) share the right
// half, each landing past the last.
constexpr double kAppendSpan = 5.0;
constexpr size_t kAppendBatch = 30;
double AppendStep(const benchmark::State& state)
{
    return (10.0 - kAppendSpan) / double((state.max_iterations + 2) * kAppendBatch);
}
// Every batch joined the columns, the last X past the N points and still on
// the axis, rising row by row; the last X, or -1.
double GrownAtTheRight(const BenchPlot& plot, size_t n, size_t batches)
{
    if (plot.x->GetCellCount() != uint32_t(n + kAppendBatch * batches))
        return -1.0;
    double previous = -1.0, value = 0.0;
    for (uint32_t row = uint32_t(n > 0 ? n - 1 : 0); row < plot.x->GetCellCount(); ++row)
    {
        if (!plot.x->GetValue(row, &value, true) || value <= previous)
            return -1.0;
        previous = value;
    }
    return previous > kAppendSpan && previous <= 10.0 ? previous : -1.0;
}

// The same polyline with plain cairo calls: the device points as the graph
// maps them, clipped to the data area, one pixel wide.
double DrawPlainCairo(BenchImage& image, const std::vector<double>& xs, const std::vector<double>& ys)
{
    const auto start = std::chrono::steady_clock::now();
    cairo_t* cr = image.cairo;
    cairo_save(cr);
    cairo_rectangle(cr, kDataArea.left * 72.0, kDataArea.top * 72.0, kDataArea.GetWidth() * 72.0,
                    kDataArea.GetHeight() * 72.0);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1.0, 0.0, 0.0, 1.0);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, xs[0], ys[0]);
    for (size_t i = 1; i < xs.size(); ++i)
        cairo_line_to(cr, xs[i], ys[i]);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_surface_flush(image.surface);
    return BenchSecondsSince(start);
}

void BM_MillionPointTraceBesidePlainCairo(benchmark::State& state)
{
    constexpr size_t kPoints = 1000000;
    BenchPlot plot(kPoints);
    BenchImage image(kImageWidth, kImageHeight);
    std::vector<double> xs(kPoints), ys(kPoints);
    for (size_t i = 0; i < kPoints; ++i)
    {
        xs[i] = (kDataArea.left + WaveX(i, kPoints) * kDataArea.GetWidth() / 10.0) * 72.0;
        ys[i] = (kDataArea.bottom - WaveY(WaveX(i, kPoints)) * kDataArea.GetHeight() / 100.0) * 72.0;
    }
    double rebuildSeconds = 0.0, cachedSeconds = 0.0, cairoSeconds = 0.0, penSeconds = 0.0;
    for (auto _ : state)
    {
        image.Clear();
        cairoSeconds += DrawPlainCairo(image, xs, ys);

        // Every segment through the graph's pen, as a trace of fewer points
        // than four a pixel is drawn.
        if (const GXTraceCache* entry = plot.graph->traceCache.FindCache(int32_t(plot.x->GetID()),
                                                                          int32_t(plot.y->GetID())))
        {
            image.Clear();
            std::vector<GRealPoint> line;
            entry->fPositions.CopyTo(0, entry->fPositions.size(), &line);
            const auto start = std::chrono::steady_clock::now();
            {
                GXStClip clip(&image.context, kDataArea);
                GXStPen pen(&image.context, GColor(0xFFFF, 0, 0, 0xFFFF, -1), 1.0 / 72.0, 1,
                            GColor(0xFFFF, 0, 0, 0xFFFF, -1), 1);
                pen.OSPolyline(line.data(), line.size());
            }
            cairo_surface_flush(image.surface);
            penSeconds += BenchSecondsSince(start);
        }

        image.Clear();
        auto start = std::chrono::steady_clock::now();
        plot.graph->InvalidateCachedTraces(plot.y->GetID());   // gathered and converted anew
        plot.graph->XDrawPlotData(&image.context);
        cairo_surface_flush(image.surface);
        rebuildSeconds += BenchSecondsSince(start);

        image.Clear();
        start = std::chrono::steady_clock::now();
        plot.graph->XDrawPlotData(&image.context);   // from the trace cache
        cairo_surface_flush(image.surface);
        cachedSeconds += BenchSecondsSince(start);
    }
    const double runs = double(state.iterations());
    state.counters["cairo_ms"] = 1000.0 * cairoSeconds / runs;
    state.counters["rebuild_ms"] = 1000.0 * rebuildSeconds / runs;
    state.counters["cached_ms"] = 1000.0 * cachedSeconds / runs;
    state.counters["pen_ms"] = 1000.0 * penSeconds / runs;
    std::printf("Trace of 10^6 points: plain cairo %.2f ms; graph rebuilt %.2f ms (ratio %.2f), from the cache "
                "%.2f ms (ratio %.2f); every segment through the pen %.2f ms (ratio %.2f)\n",
                1000.0 * cairoSeconds / runs, 1000.0 * rebuildSeconds / runs, rebuildSeconds / cairoSeconds,
                1000.0 * cachedSeconds / runs, cachedSeconds / cairoSeconds, 1000.0 * penSeconds / runs,
                penSeconds / cairoSeconds);
}

// A data point's position on the page as the graph maps it and its trace
// cache keeps it (in floats), each axis clamped to ten widths beyond it.
struct PlainMapping
{
    explicit PlainMapping(const GUIGraph2D& graph)
        : xa(graph.xAxis.min), xb(graph.xAxis.max), ya(graph.yAxis.min), yb(graph.yAxis.max),
          xs0(graph.xAxis.axisRect.left), xspan(graph.xAxis.axisRect.GetWidth()), ys0(graph.yAxis.axisRect.bottom),
          yspan(-graph.yAxis.axisRect.GetHeight()), data(graph.GetDataAreaRect())
    {
        const double xw = std::fabs(xb - xa), yw = std::fabs(yb - ya);
        xlo = std::min(xa, xb) - 10.0 * xw;
        xhi = std::max(xa, xb) + 10.0 * xw;
        ylo = std::min(ya, yb) - 10.0 * yw;
        yhi = std::max(ya, yb) + 10.0 * yw;
    }
    void Map(double x, double y, double* lx, double* ly) const
    {
        x = std::min(std::max(x, xlo), xhi);
        y = std::min(std::max(y, ylo), yhi);
        *lx = double(float(xs0 + (x - xa) * xspan / (xb - xa)));
        *ly = double(float(ys0 + (y - ya) * yspan / (yb - ya)));
    }

    double xa, xb, ya, yb, xs0, xspan, ys0, yspan;
    // The graph's data area, which clips its traces.
    GRealRect data;
    double xlo = 0.0, xhi = 0.0, ylo = 0.0, yhi = 0.0;
};

// A trace's line reduced per device pixel column to the column's first,
// lowest, highest and last points in row order, taken point by point: the
// columns a point has left are kept, the open one is added when the line is
// asked for.
class PlainReducedLine
{
public:
    void Clear()
    {
        fLine.clear();
        fStable = 0;
        fCount = 0;
    }
    // The next point, in page units.
    void Add(double lx, double ly)
    {
        const double here = std::floor(lx * 72.0);
        const size_t i = fCount++;
        if (i == 0 || here != fColumn)
        {
            if (i != 0)
            {
                fLine.resize(fStable);
                AddOpenColumn();
                fStable = fLine.size();
            }
            fColumn = here;
            fFirst = fLow = fHigh = fLast = i;
            for (int k = 0; k < 4; ++k)
                fX[k] = lx, fY[k] = ly;
            return;
        }
        if (ly < fY[1])
            fLow = i, fX[1] = lx, fY[1] = ly;
        if (ly > fY[2])
            fHigh = i, fX[2] = lx, fY[2] = ly;
        fLast = i, fX[3] = lx, fY[3] = ly;
    }
    // The line in device pixels, x and y by turns.
    const std::vector<float>& Points()
    {
        fLine.resize(fStable);
        if (fCount > 0)
            AddOpenColumn();
        return fLine;
    }

private:
    void AddPoint(int k)
    {
        fLine.push_back(float(fX[k] * 72.0));
        fLine.push_back(float(fY[k] * 72.0));
    }
    void AddOpenColumn()
    {
        AddPoint(0);
        const int first = fLow < fHigh ? 1 : 2, second = fLow < fHigh ? 2 : 1;
        const size_t firstRow = std::min(fLow, fHigh), secondRow = std::max(fLow, fHigh);
        if (firstRow != fFirst && firstRow != fLast)
            AddPoint(first);
        if (secondRow != fFirst && secondRow != fLast && secondRow != firstRow)
            AddPoint(second);
        if (fLast != fFirst)
            AddPoint(3);
    }

    std::vector<float> fLine;
    size_t fStable = 0;   // the points of the columns left
    size_t fCount = 0;
    double fColumn = 0.0;
    size_t fFirst = 0, fLow = 0, fHigh = 0, fLast = 0;
    double fX[4] = {}, fY[4] = {};   // first, lowest, highest, last
};

// The reduced line drawn as the graph draws a trace: a one-pixel dot at the
// first point, then the polyline one pixel wide, clipped to the data area.
void StrokePlainLine(BenchImage& image, const GRealRect& data, const std::vector<float>& line)
{
    cairo_t* cr = image.cairo;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, float(data.left * 72.0), float(data.top * 72.0), float(data.GetWidth() * 72.0),
                    float(data.GetHeight() * 72.0));
    cairo_clip(cr);
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1.0, 0.0, 0.0, 1.0);
    cairo_rectangle(cr, line[0], line[1], 1.0, 1.0);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_set_miter_limit(cr, 1.0);
    cairo_set_source_rgba(cr, 1.0, 0.0, 0.0, 1.0);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, line[0], line[1]);
    for (size_t k = 2; k + 1 < line.size(); k += 2)
        cairo_line_to(cr, line[k], line[k + 1]);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_restore(cr);
    cairo_surface_flush(image.surface);
}

// The reference of a whole trace: the columns' own values, each point
// mapped as the graph maps it into an array of float positions (as its
// trace cache keeps them), reduced from there and drawn with plain cairo
// calls: the memory a rebuild must read and write, so that a machine whose
// memory other cores load slows both sides alike.
double DrawReducedPlainCairo(BenchImage& image, const GUIGraph2D& graph, const GColumn& x, const GColumn& y,
                             std::vector<float>& positions, PlainReducedLine& line)
{
    const auto start = std::chrono::steady_clock::now();
    const PlainMapping mapping(graph);
    const double* xs = x.GetFiniteNumberValues();
    const double* ys = y.GetFiniteNumberValues();
    const size_t n = std::min(x.GetCellCount(), y.GetCellCount());
    if (xs == nullptr || ys == nullptr || n == 0)
        return -1.0;
    positions.resize(2 * n);
    for (size_t i = 0; i < n; ++i)
    {
        double lx = 0.0, ly = 0.0;
        mapping.Map(xs[i], ys[i], &lx, &ly);
        positions[2 * i] = float(lx);
        positions[2 * i + 1] = float(ly);
    }
    line.Clear();
    for (size_t i = 0; i < n; ++i)
        line.Add(positions[2 * i], positions[2 * i + 1]);
    StrokePlainLine(image, mapping.data, line.Points());
    return BenchSecondsSince(start);
}

// The plain side of the appended benchmarks: the N points' line, reduced
// once, untimed; each batch's points mapped and taken into it, and the
// whole line drawn.
struct PlainAppendedTrace
{
    explicit PlainAppendedTrace(const BenchPlot& plot) : mapping(*plot.graph)
    {
        for (uint32_t row = 0; row < plot.x->GetCellCount(); ++row)
        {
            double x = 0.0, y = 0.0;
            plot.x->GetValue(row, &x, true);
            plot.y->GetValue(row, &y, true);
            Take(x, y);
        }
    }
    void Take(double x, double y)
    {
        double lx = 0.0, ly = 0.0;
        mapping.Map(x, y, &lx, &ly);
        line.Add(lx, ly);
    }
    void Draw(const BenchPlot& plot, BenchImage& image)
    {
        for (size_t i = 0; i < plot.batchX.size(); ++i)
            Take(plot.batchX[i], plot.batchY[i]);
        StrokePlainLine(image, mapping.data, line.Points());
    }

    const PlainMapping mapping;
    PlainReducedLine line;
};

// Whether the graph strokes its one trace through a reduced line of the
// plain line's points, in device pixels.
bool SameReducedLine(const GUIGraph2D& graph, const std::vector<float>& line)
{
    if (graph.plotStrokes.size() != 1)
        return false;
    const std::vector<GRealPoint>& points = graph.plotStrokes.begin()->second.points;
    if (2 * points.size() != line.size())
        return false;
    for (size_t k = 0; k < points.size(); ++k)
        if (float(points[k].x * 72.0) != line[2 * k] || float(points[k].y * 72.0) != line[2 * k + 1])
            return false;
    return true;
}

// The pixels of two images of one size that differ.
size_t CountDifferentPixels(cairo_surface_t* a, cairo_surface_t* b)
{
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    const int stride = cairo_image_surface_get_stride(a);
    size_t different = 0;
    for (int row = 0; row < kImageHeight; ++row)
        for (int column = 0; column < kImageWidth; ++column)
            different += std::memcmp(pa + row * stride + 4 * column, pb + row * stride + 4 * column, 4) != 0;
    return different;
}

// The rebuilt trace over the reference, the summed times of the passes.
constexpr double kRebuildGoal = 1.6;

// A whole trace of N points drawn by the graph, its points gathered,
// converted and reduced anew as after a zoom or an autoscale, and repainted
// from its cache, beside the reference above, with the drawn pixels of both
// compared.
void BM_WholeTraceBesideItsReductionInPlainCairo(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    BenchPlot plot(n);
    BenchImage reference(kImageWidth, kImageHeight), drawn(kImageWidth, kImageHeight);
    std::vector<float> positions(2 * n);
    PlainReducedLine line;
    double referenceSeconds = 0.0, rebuildSeconds = 0.0, cachedSeconds = 0.0;
    size_t different = 0;
    bool read = true;
    for (auto _ : state)
    {
        reference.Clear();
        const double seconds = DrawReducedPlainCairo(reference, *plot.graph, *plot.x, *plot.y, positions, line);
        read = read && seconds >= 0.0;
        referenceSeconds += seconds;

        drawn.Clear();
        auto start = std::chrono::steady_clock::now();
        plot.graph->InvalidateCachedTraces(plot.y->GetID());
        plot.graph->XDrawPlotData(&drawn.context);
        cairo_surface_flush(drawn.surface);
        rebuildSeconds += BenchSecondsSince(start);
        different = std::max(different, CountDifferentPixels(reference.surface, drawn.surface));

        drawn.Clear();
        start = std::chrono::steady_clock::now();
        plot.graph->XDrawPlotData(&drawn.context);
        cairo_surface_flush(drawn.surface);
        cachedSeconds += BenchSecondsSince(start);
        different = std::max(different, CountDifferentPixels(reference.surface, drawn.surface));
    }
    const double runs = double(state.iterations());
    state.counters["reference_ms"] = 1000.0 * referenceSeconds / runs;
    state.counters["rebuild_ms"] = 1000.0 * rebuildSeconds / runs;
    state.counters["cached_ms"] = 1000.0 * cachedSeconds / runs;
    state.counters["rebuild/reference"] = rebuildSeconds / referenceSeconds;
    state.counters["cached/reference"] = cachedSeconds / referenceSeconds;
    if (!read)
        state.SkipWithError("the reference found cells that are no finite numbers");
    else if (different != 0)
        state.SkipWithError("the graph's pixels differ from the reduced reference's");
    std::printf("Whole trace of %zu points: reduced plain cairo %.2f ms; graph rebuilt %.2f ms, ratio %.2f (goal "
                "<= %.1f); from the cache %.2f ms, ratio %.2f; %zu pixels differ\n",
                n, 1000.0 * referenceSeconds / runs, 1000.0 * rebuildSeconds / runs, rebuildSeconds / referenceSeconds,
                kRebuildGoal, 1000.0 * cachedSeconds / runs, cachedSeconds / referenceSeconds, different);
    CheckBenchGoal(state, "BM_WholeTraceBesideItsReductionInPlainCairo/" + std::to_string(n) + " rebuilt",
                   rebuildSeconds / referenceSeconds, kRebuildGoal);
}

// The paint over the plain trace's, the median of the turns.
constexpr double kPaintOverPlainGoal = 1.3;

void BM_PaintAfterAnAppendedBatchOf30(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    BenchPlot plot(n, kAppendSpan);
    BenchImage image(kImageWidth, kImageHeight), plainImage(kImageWidth, kImageHeight);
    const double step = AppendStep(state);
    plot.graph->XDrawPlotData(&image.context);   // the cache holds the N points
    PlainAppendedTrace plain(plot);
    // Each side paints after its own untimed step: the batch appended and
    // the graph's picture cleared; the plain picture cleared.
    const auto appended = [&] {
        plot.Append(kAppendBatch, step);
        image.Clear();
    };
    const auto paint = [&] {
        plot.graph->XDrawPlotData(&image.context);
        cairo_surface_flush(image.surface);
        return true;
    };
    const auto cleared = [&] { plainImage.Clear(); };
    const auto plainPaint = [&] {
        plain.Draw(plot, plainImage);
        return true;
    };
    // Untimed, so that no N (the smallest least of all) pays the first
    // appended batch's one-time costs.
    appended();
    cleared();
    BenchSidesByTurns turns;
    turns.Warm(paint, plainPaint);
    for (auto _ : state)
        turns.Turn(state, appended, paint, cleared, plainPaint);
    const double runs = double(state.iterations());
    const double overPlain = turns.MedianRatio();
    state.counters["paint_us"] = 1e6 * turns.ProgramMedian();
    state.counters["plain_us"] = 1e6 * turns.ReferenceMedian();
    state.counters["over_plain"] = overPlain;
    const double last = GrownAtTheRight(plot, n, size_t(runs) + 1);
    const size_t different = CountDifferentPixels(image.surface, plainImage.surface);
    if (last < 0.0)
        state.SkipWithError("the batches did not extend the trace at the right");
    else if (different != 0)
        state.SkipWithError("the graph's pixels differ from the plain trace's");
    std::printf("Paint after 30 appended points into N = %zu (the trace grown from X = %.1f to %.2f): %.1f us, plain "
                "cairo %.1f us (processor time, medians of %zu turns), ratio %.2f (goal <= %.2f, and flat in N); %zu "
                "pixels differ\n",
                n, kAppendSpan, last, 1e6 * turns.ProgramMedian(), 1e6 * turns.ReferenceMedian(), turns.Turns(),
                overPlain, kPaintOverPlainGoal, different);
    const std::string name = "BM_PaintAfterAnAppendedBatchOf30/" + std::to_string(n);
    CheckBenchGoal(state, name + " against plain cairo", overPlain, kPaintOverPlainGoal);
    // The ratio, not the time: the plain side's work is the same at every N.
    static double overPlainAtSmallest = 0.0;
    CheckBenchFlat(state, name + " against plain cairo, against N = 10^4", overPlain, n == 10000,
                   &overPlainAtSmallest);
}

// The graph's cached picture after a batch of 30 appended points: redrawn
// where the points land (as the page window repaints it) and shown, by
// turns with the same trace drawn whole with plain cairo and shown; the
// whole graph redrawn between the two, and its picture compared with the
// repaint's pixel by pixel.
// The repaint over the plain trace's, and over the whole graph's redraw,
// the medians of the batches.
constexpr double kAreaOverPlainGoal = 0.25;
constexpr double kAreaOverWholeGoal = 0.19;

void BM_AppendedBatchRepaintBesideTheWholeGraph(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    BenchPlot plot(n, kAppendSpan);
    BenchImage image(kImageWidth, kImageHeight);
    // The plain trace's picture, and the output it is shown on.
    BenchImage plainPicture(kImageWidth, kImageHeight), plainShown(kImageWidth, kImageHeight);
    const double step = AppendStep(state);
    image.context.OnScreen = true;
    // The page measures a pixel as the window does, and holds the graph.
    const GRealRect pageBounds = plot.page->GetXBounds();
    plot.page->ChangePageBounds(GRealRect(0.0, 0.0, kImageWidth / 72.0, kImageHeight / 72.0));
    plot.page->GetDrawingContext()->SetTransformation(image.context.LogicalRect, image.context.DeviceRect);
    plot.graph->XDraw(&image.context);
    if (plot.graph->OSGetOffscreenSurface() == nullptr)
    {
        plot.page->ChangePageBounds(pageBounds);
        state.SkipWithError("the graph keeps no picture");
        return;
    }
    PlainAppendedTrace plain(plot);
    std::vector<unsigned char> areaPicture;
    std::vector<double> wholeTimes;
    size_t different = 0;
    const auto appended = [&] { plot.Append(kAppendBatch, step); };
    const auto repaint = [&] {
        plot.graph->XDraw(&image.context);
        return true;
    };
    // Between the two sides: the repainted picture kept, the whole graph
    // redrawn (timed apart) and compared with it, the plain picture cleared.
    const auto between = [&] {
        cairo_surface_t* picture = plot.graph->OSGetOffscreenSurface();
        cairo_surface_flush(picture);
        const size_t size =
            size_t(cairo_image_surface_get_stride(picture)) * size_t(cairo_image_surface_get_height(picture));
        areaPicture.assign(cairo_image_surface_get_data(picture), cairo_image_surface_get_data(picture) + size);
        const double start = BenchThreadCpuSeconds();
        plot.graph->XInvalidate();
        plot.graph->XDraw(&image.context);
        wholeTimes.push_back(BenchThreadCpuSeconds() - start);
        picture = plot.graph->OSGetOffscreenSurface();
        cairo_surface_flush(picture);
        const unsigned char* whole = cairo_image_surface_get_data(picture);
        for (size_t i = 0; i + 4 <= size; i += 4)
            different += std::memcmp(whole + i, areaPicture.data() + i, 4) != 0;
        plainPicture.Clear();
    };
    const auto plainRepaint = [&] {
        plain.Draw(plot, plainPicture);
        cairo_set_source_surface(plainShown.cairo, plainPicture.surface, 0.0, 0.0);
        cairo_paint(plainShown.cairo);
        cairo_surface_flush(plainShown.surface);
        return true;
    };
    // Untimed, so that no N (the smallest least of all) pays the first
    // appended batch's one-time costs.
    appended();
    BenchSidesByTurns turns;
    turns.Warm(repaint, [&] {
        between();
        return plainRepaint();
    });
    wholeTimes.clear();
    different = 0;
    const uint32_t areaDrawsBefore = plot.graph->GetAreaRenderCount();
    const uint32_t wholeDrawsBefore = plot.graph->GetRenderCount();
    for (auto _ : state)
        turns.Turn(state, appended, repaint, between, plainRepaint);
    const uint32_t areaDraws = plot.graph->GetAreaRenderCount() - areaDrawsBefore;
    const uint32_t wholeDraws = plot.graph->GetRenderCount() - wholeDrawsBefore;
    // The plain side's line is the graph's, point for point.
    const bool sameLine = SameReducedLine(*plot.graph, plain.line.Points());
    plot.page->ChangePageBounds(pageBounds);
    const double runs = double(state.iterations());
    const double last = GrownAtTheRight(plot, n, size_t(runs) + 1);
    std::vector<double> areaOverWhole;
    double wholeSeconds = 0.0, areaSeconds = 0.0;
    for (size_t i = 0; i < turns.Turns() && i < wholeTimes.size(); ++i)
    {
        areaSeconds += turns.ProgramTimes()[i];
        wholeSeconds += wholeTimes[i];
        if (wholeTimes[i] > 0.0)
            areaOverWhole.push_back(turns.ProgramTimes()[i] / wholeTimes[i]);
    }
    const double areaShare = BenchMedian(areaOverWhole);
    const double overPlain = turns.MedianRatio();
    state.counters["area_ms"] = 1000.0 * turns.ProgramMedian();
    state.counters["whole_ms"] = 1000.0 * BenchMedian(wholeTimes);
    state.counters["plain_ms"] = 1000.0 * turns.ReferenceMedian();
    state.counters["area/whole median"] = areaShare;
    state.counters["area/plain median"] = overPlain;
    if (last < 0.0)
        state.SkipWithError("the batches did not extend the trace at the right");
    else if (different != 0)
        state.SkipWithError("the picture redrawn where the points land differs from the whole graph's");
    else if (areaDraws != uint32_t(state.iterations()) || wholeDraws != uint32_t(state.iterations()))
        state.SkipWithError("the batch did not redraw only where its points land");
    else if (!sameLine)
        state.SkipWithError("the plain trace's line is not the graph's reduced line");
    std::printf("Repaint after 30 appended points into N = %zu (the trace grown from X = %.1f to %.2f): where they "
                "land %.3f ms, whole graph %.3f ms, plain cairo trace shown %.3f ms (processor time, medians of %zu "
                "turns); over the plain trace %.3f (goal <= %.2f), over the whole graph %.3f (goal <= %.2f, and flat "
                "in N); %zu pixels differ\n",
                n, kAppendSpan, last, 1000.0 * turns.ProgramMedian(), 1000.0 * BenchMedian(wholeTimes),
                1000.0 * turns.ReferenceMedian(), turns.Turns(), overPlain, kAreaOverPlainGoal, areaShare,
                kAreaOverWholeGoal, different);
    const std::string name = "BM_AppendedBatchRepaintBesideTheWholeGraph/" + std::to_string(n);
    CheckBenchGoal(state, name + " area/plain cairo", overPlain, kAreaOverPlainGoal);
    CheckBenchGoal(state, name + " area/whole", areaShare, kAreaOverWholeGoal);
    static double areaShareAtSmallest = 0.0;
    CheckBenchFlat(state, name + " area/whole against N = 10^4", wholeSeconds > 0.0 ? areaSeconds / wholeSeconds : 0.0,
                   n == 10000, &areaShareAtSmallest);
}
}   // namespace

BENCHMARK(BM_MillionPointTraceBesidePlainCairo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WholeTraceBesideItsReductionInPlainCairo)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_AppendedBatchRepaintBesideTheWholeGraph)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->UseManualTime();
BENCHMARK(BM_PaintAfterAnAppendedBatchOf30)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->UseManualTime();
