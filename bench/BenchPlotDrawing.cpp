// The plot drawing of a 2-D graph on an image surface: a trace of 10^6
// points drawn whole (its points gathered and converted anew, and repainted
// from the trace cache) beside the same polyline drawn with plain cairo calls
// in the same run; and the paint after one appended batch of 30 points into
// a graph already holding N points.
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
        for (size_t i = 0; i < rows; ++i, ++count)
        {
            lastX += step;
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

// The reference of a whole trace: from the data values, each point mapped
// as the graph maps it, the points of each device pixel column reduced to
// their first, lowest, highest and last, drawn as one polyline with plain
// cairo calls (a one-pixel dot at the first point, the data area clipped).
double DrawReducedPlainCairo(BenchImage& image, const GUIGraph2D& graph, const std::vector<double>& xs,
                             const std::vector<double>& ys, std::vector<float>& line)
{
    const auto start = std::chrono::steady_clock::now();
    const double xa = graph.xAxis.min, xb = graph.xAxis.max, ya = graph.yAxis.min, yb = graph.yAxis.max;
    const double xw = std::fabs(xb - xa), yw = std::fabs(yb - ya);
    const double xlo = std::min(xa, xb) - 10.0 * xw, xhi = std::max(xa, xb) + 10.0 * xw;
    const double ylo = std::min(ya, yb) - 10.0 * yw, yhi = std::max(ya, yb) + 10.0 * yw;
    const double xs0 = graph.xAxis.axisRect.left, xspan = graph.xAxis.axisRect.GetWidth();
    const double ys0 = graph.yAxis.axisRect.bottom, yspan = -graph.yAxis.axisRect.GetHeight();
    line.clear();
    double column = 0.0;
    size_t runFirst = 0;
    double px[4] = {0, 0, 0, 0}, py[4] = {0, 0, 0, 0};   // first, low, high, last of the run
    size_t low = 0, high = 0, last = 0;
    auto flush = [&]() {
        line.push_back(float(px[0] * 72.0));
        line.push_back(float(py[0] * 72.0));
        const int first = low < high ? 1 : 2, second = low < high ? 2 : 1;
        const size_t firstRow = low < high ? low : high, secondRow = low < high ? high : low;
        if (firstRow != runFirst && firstRow != last)
        {
            line.push_back(float(px[first] * 72.0));
            line.push_back(float(py[first] * 72.0));
        }
        if (secondRow != runFirst && secondRow != last && secondRow != firstRow)
        {
            line.push_back(float(px[second] * 72.0));
            line.push_back(float(py[second] * 72.0));
        }
        if (last != runFirst)
        {
            line.push_back(float(px[3] * 72.0));
            line.push_back(float(py[3] * 72.0));
        }
    };
    for (size_t i = 0; i < xs.size(); ++i)
    {
        const double x = std::min(std::max(xs[i], xlo), xhi), y = std::min(std::max(ys[i], ylo), yhi);
        // The positions as the graph's trace cache keeps them: in floats.
        const double lx = double(float(xs0 + (x - xa) * xspan / (xb - xa)));
        const double ly = double(float(ys0 + (y - ya) * yspan / (yb - ya)));
        const double here = std::floor(lx * 72.0);
        if (i == 0 || here != column)
        {
            if (i != 0)
                flush();
            column = here;
            runFirst = low = high = last = i;
            px[0] = px[1] = px[2] = px[3] = lx;
            py[0] = py[1] = py[2] = py[3] = ly;
            continue;
        }
        if (ly < py[1])
            low = i, px[1] = lx, py[1] = ly;
        if (ly > py[2])
            high = i, px[2] = lx, py[2] = ly;
        last = i, px[3] = lx, py[3] = ly;
    }
    flush();

    cairo_t* cr = image.cairo;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, float(kDataArea.left * 72.0), float(kDataArea.top * 72.0), float(kDataArea.GetWidth() * 72.0),
                    float(kDataArea.GetHeight() * 72.0));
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
    return BenchSecondsSince(start);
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

// A whole trace of N points drawn by the graph, its points gathered,
// converted and reduced anew as after a zoom or an autoscale, and repainted
// from its cache, beside the reference above, with the drawn pixels of both
// compared.
void BM_WholeTraceBesideItsReductionInPlainCairo(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    BenchPlot plot(n);
    BenchImage reference(kImageWidth, kImageHeight), drawn(kImageWidth, kImageHeight);
    std::vector<double> xs(n), ys(n);
    for (size_t i = 0; i < n; ++i)
    {
        xs[i] = WaveX(i, n);
        ys[i] = WaveY(xs[i]);
    }
    std::vector<float> line;
    line.reserve(8 * size_t(kImageWidth));
    double referenceSeconds = 0.0, rebuildSeconds = 0.0, cachedSeconds = 0.0;
    size_t different = 0;
    for (auto _ : state)
    {
        reference.Clear();
        referenceSeconds += DrawReducedPlainCairo(reference, *plot.graph, xs, ys, line);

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
    if (different != 0)
        state.SkipWithError("the graph's pixels differ from the reduced reference's");
    std::printf("Whole trace of %zu points: reduced plain cairo %.2f ms; graph rebuilt %.2f ms, ratio %.2f (goal "
                "<= 1.5); from the cache %.2f ms, ratio %.2f; %zu pixels differ\n",
                n, 1000.0 * referenceSeconds / runs, 1000.0 * rebuildSeconds / runs, rebuildSeconds / referenceSeconds,
                1000.0 * cachedSeconds / runs, cachedSeconds / referenceSeconds, different);
    CheckBenchGoal(state, "BM_WholeTraceBesideItsReductionInPlainCairo/" + std::to_string(n) + " rebuilt",
                   rebuildSeconds / referenceSeconds, 1.5);
}

void BM_PaintAfterAnAppendedBatchOf30(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    BenchPlot plot(n, kAppendSpan);
    BenchImage image(kImageWidth, kImageHeight);
    const double step = AppendStep(state);
    plot.graph->XDrawPlotData(&image.context);   // the cache holds the N points
    // Untimed, so that no N (the smallest least of all) pays the first
    // appended batch's one-time costs.
    plot.Append(kAppendBatch, step);
    image.Clear();
    plot.graph->XDrawPlotData(&image.context);
    double seconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        plot.Append(kAppendBatch, step);
        image.Clear();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        plot.graph->XDrawPlotData(&image.context);
        cairo_surface_flush(image.surface);
        seconds += BenchSecondsSince(start);
    }
    const double runs = double(state.iterations());
    state.counters["paint_us"] = 1e6 * seconds / runs;
    const double last = GrownAtTheRight(plot, n, size_t(runs) + 1);
    if (last < 0.0)
        state.SkipWithError("the batches did not extend the trace at the right");
    std::printf("Paint after 30 appended points into N = %zu (the trace grown from X = %.1f to %.2f): %.1f us\n", n,
                kAppendSpan, last, 1e6 * seconds / runs);
    static double paintAtSmallest = 0.0;
    CheckBenchFlat(state, "BM_PaintAfterAnAppendedBatchOf30/" + std::to_string(n) + " against N = 10^4", seconds / runs,
                   n == 10000, &paintAtSmallest);
}

// The graph's cached picture after a batch of 30 appended points: redrawn
// where the points land (as the page window repaints it), beside the whole
// graph redrawn, with both pictures compared pixel by pixel.
// A batch's repaint over the whole graph's, the median of the batches.
constexpr double kAreaOverWholeGoal = 0.19;

void BM_AppendedBatchRepaintBesideTheWholeGraph(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    BenchPlot plot(n, kAppendSpan);
    BenchImage image(kImageWidth, kImageHeight);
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
    // Untimed, so that no N (the smallest least of all) pays the first
    // appended batch's one-time costs.
    plot.Append(kAppendBatch, step);
    plot.graph->XDraw(&image.context);
    const size_t bytes = size_t(kImageHeight) * size_t(cairo_image_surface_get_stride(image.surface));
    std::vector<unsigned char> areaPicture(bytes);
    double areaSeconds = 0.0, wholeSeconds = 0.0;
    // Each batch's repaint over the whole graph's, drawn just after it.
    std::vector<double> areaOverWhole;
    size_t different = 0;
    const uint32_t areaDrawsBefore = plot.graph->GetAreaRenderCount();
    const uint32_t wholeDrawsBefore = plot.graph->GetRenderCount();
    for (auto _ : state)
    {
        plot.Append(kAppendBatch, step);
        auto start = std::chrono::steady_clock::now();
        plot.graph->XDraw(&image.context);
        const double area = BenchSecondsSince(start);
        areaSeconds += area;

        cairo_surface_t* picture = plot.graph->OSGetOffscreenSurface();
        cairo_surface_flush(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        const int height = cairo_image_surface_get_height(picture);
        const size_t size = size_t(stride) * size_t(height);
        areaPicture.assign(cairo_image_surface_get_data(picture), cairo_image_surface_get_data(picture) + size);

        start = std::chrono::steady_clock::now();
        plot.graph->XInvalidate();
        plot.graph->XDraw(&image.context);
        const double wholeTime = BenchSecondsSince(start);
        wholeSeconds += wholeTime;
        if (wholeTime > 0.0)
            areaOverWhole.push_back(area / wholeTime);
        picture = plot.graph->OSGetOffscreenSurface();
        cairo_surface_flush(picture);
        const unsigned char* whole = cairo_image_surface_get_data(picture);
        for (size_t i = 0; i + 4 <= size; i += 4)
            different += std::memcmp(whole + i, areaPicture.data() + i, 4) != 0;
    }
    plot.page->ChangePageBounds(pageBounds);
    const double runs = double(state.iterations());
    const double last = GrownAtTheRight(plot, n, size_t(runs) + 1);
    const uint32_t areaDraws = plot.graph->GetAreaRenderCount() - areaDrawsBefore;
    const uint32_t wholeDraws = plot.graph->GetRenderCount() - wholeDrawsBefore;
    state.counters["area_ms"] = 1000.0 * areaSeconds / runs;
    state.counters["whole_ms"] = 1000.0 * wholeSeconds / runs;
    state.counters["area/whole"] = areaSeconds / wholeSeconds;
    if (last < 0.0)
        state.SkipWithError("the batches did not extend the trace at the right");
    else if (different != 0)
        state.SkipWithError("the picture redrawn where the points land differs from the whole graph's");
    else if (areaDraws != uint32_t(state.iterations()) || wholeDraws != uint32_t(state.iterations()))
        state.SkipWithError("the batch did not redraw only where its points land");
    const double areaShare = BenchMedian(areaOverWhole);
    state.counters["area/whole median"] = areaShare;
    std::printf("Repaint after 30 appended points into N = %zu (the trace grown from X = %.1f to %.2f): where they "
                "land %.2f ms, whole graph %.2f ms, ratio %.2f, median of the batches %.3f (goal <= %.2f, and flat in "
                "N); %zu pixels differ\n",
                n, kAppendSpan, last, 1000.0 * areaSeconds / runs, 1000.0 * wholeSeconds / runs, areaSeconds / wholeSeconds,
                areaShare, kAreaOverWholeGoal, different);
    if (!state.error_occurred())
        CheckBenchGoal(state, "BM_AppendedBatchRepaintBesideTheWholeGraph/" + std::to_string(n) + " area/whole",
                       areaShare, kAreaOverWholeGoal);
    static double areaShareAtSmallest = 0.0;
    CheckBenchFlat(state, "BM_AppendedBatchRepaintBesideTheWholeGraph/" + std::to_string(n) + " area/whole against N = 10^4",
                   areaSeconds / wholeSeconds, n == 10000, &areaShareAtSmallest);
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
    ->Iterations(50);
BENCHMARK(BM_PaintAfterAnAppendedBatchOf30)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
