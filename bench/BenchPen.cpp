// One graph trace drawn through the pen into a 1000 x 700 image, beside the
// same points drawn with plain cairo calls (the limit).  BM_PenTraceRatio
// prints pen / plain cairo for each trace length.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "core/resources/GColor.h"
#include "core/foundation/GRect.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStPen.h"

namespace
{
constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr double kPixelsPerInch = 72.0;

// A noisy damped wave across the whole image, in logical units (inches).
const std::vector<GRealPoint>& Trace(size_t count)
{
    static std::map<size_t, std::vector<GRealPoint>> traces;
    const auto found = traces.find(count);
    if (found != traces.end())
        return found->second;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<GRealPoint> trace;
    trace.reserve(count);
    const double width = kWidth / kPixelsPerInch;
    const double middle = kHeight / kPixelsPerInch / 2.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double x = width * double(i) / double(count - 1);
        trace.emplace_back(x, middle - 3.5 * std::sin(x * 2.0) * std::exp(-x * 0.1) + noise(random));
    }
    return traces[count] = std::move(trace);
}

// A white image with a drawing context at 72 device pixels per inch.
struct Canvas
{
    Canvas()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        cairo = cairo_create(surface);
        context.SetTransformation(GRealRect(0, 0, kWidth / kPixelsPerInch, kHeight / kPixelsPerInch),
                                  GRealRect(0, 0, kWidth, kHeight));
        context.SetCairo(cairo);
    }
    ~Canvas()
    {
        context.SetCairo(nullptr);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    void Clear()
    {
        cairo_save(cairo);
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_restore(cairo);
    }
    void Finish() { cairo_surface_flush(surface); }

    cairo_surface_t* surface;
    cairo_t* cairo;
    GXDrawingContext context;
};

const GColor kTraceColor(0xE000, 0x1000, 0x1000, 0xFFFF, 0);

// As a graph draws its trace: one pen, a move and a line to every point.
void DrawWithPen(Canvas& canvas, const std::vector<GRealPoint>& points)
{
    GXStPen pen(&canvas.context, kTraceColor, 0.0, 1, kTraceColor, 0);
    pen.OSMoveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        pen.OSLineTo(points[i]);
}

// The same with cairo alone: scale to device units, one path, one stroke.
void DrawWithCairo(Canvas& canvas, const std::vector<GRealPoint>& points)
{
    cairo_t* cr = canvas.cairo;
    cairo_save(cr);
    cairo_set_source_rgba(cr, kTraceColor.red / 65535.0, kTraceColor.green / 65535.0, kTraceColor.blue / 65535.0,
                          1.0);
    cairo_set_line_width(cr, 1.0);
    cairo_set_miter_limit(cr, 1.0);
    cairo_move_to(cr, points[0].x * kPixelsPerInch, points[0].y * kPixelsPerInch);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x * kPixelsPerInch, points[i].y * kPixelsPerInch);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Pixels painted by either canvas (not white), and those of them whose
// channels differ by more than 16 between the two.
void ComparePixels(Canvas& a, Canvas& b, size_t* painted, size_t* differing)
{
    a.Finish();
    b.Finish();
    const unsigned char* pa = cairo_image_surface_get_data(a.surface);
    const unsigned char* pb = cairo_image_surface_get_data(b.surface);
    const int stride = cairo_image_surface_get_stride(a.surface);
    *painted = *differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const unsigned char* u = pa + y * stride + x * 4;
            const unsigned char* v = pb + y * stride + x * 4;
            bool white = true, differs = false;
            for (int k = 0; k < 4; ++k)
            {
                white = white && u[k] == 255 && v[k] == 255;
                differs = differs || std::abs(int(u[k]) - int(v[k])) > 16;
            }
            *painted += white ? 0 : 1;
            *differing += differs ? 1 : 0;
        }
}

// The canvas holds the trace as the other way draws it: all but a few edge
// pixels the same (the pen rounds device positions to single precision).
bool SameTraceAsOtherWay(Canvas& canvas, void (*other)(Canvas&, const std::vector<GRealPoint>&),
                         const std::vector<GRealPoint>& points, size_t* painted, size_t* differing)
{
    Canvas reference;
    reference.Clear();
    other(reference, points);
    ComparePixels(canvas, reference, painted, differing);
    return *painted > 0 && double(*differing) <= 0.005 * double(*painted);
}

template <void (*Draw)(Canvas&, const std::vector<GRealPoint>&),
          void (*Other)(Canvas&, const std::vector<GRealPoint>&)>
void BM_Trace(benchmark::State& state)
{
    const std::vector<GRealPoint>& points = Trace(size_t(state.range(0)));
    Canvas canvas;
    for (auto _ : state)
    {
        state.PauseTiming();
        canvas.Clear();
        state.ResumeTiming();
        Draw(canvas, points);
        canvas.Finish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    size_t painted = 0, differing = 0;
    if (!SameTraceAsOtherWay(canvas, Other, points, &painted, &differing))
    {
        std::printf("Trace of %ld points: %zu of %zu painted pixels differ\n", long(state.range(0)), differing,
                    painted);
        state.SkipWithError("the pen and plain cairo drew different pixels");
    }
}

void BM_PenTrace(benchmark::State& state) { BM_Trace<DrawWithPen, DrawWithCairo>(state); }
void BM_CairoTrace(benchmark::State& state) { BM_Trace<DrawWithCairo, DrawWithPen>(state); }

double BestSeconds(void (*draw)(Canvas&, const std::vector<GRealPoint>&), Canvas& canvas,
                   const std::vector<GRealPoint>& points, int runs)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run)
    {
        canvas.Clear();
        canvas.Finish();
        const auto start = std::chrono::steady_clock::now();
        draw(canvas, points);
        canvas.Finish();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Both ways in the same run, alternating, best of each; both must paint the
// same pixels (all but a few edge pixels: the pen rounds device positions
// to single precision).
void BM_PenTraceRatio(benchmark::State& state)
{
    const std::vector<GRealPoint>& points = Trace(size_t(state.range(0)));
    const int runs = state.range(0) >= 1000000 ? 2 : 5;
    Canvas canvas;
    {
        canvas.Clear();
        DrawWithPen(canvas, points);
        size_t painted = 0, differing = 0;
        if (!SameTraceAsOtherWay(canvas, DrawWithCairo, points, &painted, &differing))
        {
            std::printf("Trace of %ld points: %zu of %zu painted pixels differ\n", long(state.range(0)), differing,
                        painted);
            state.SkipWithError("the pen and plain cairo drew different pixels");
            return;
        }
    }
    double pen = 1e300, plain = 1e300;
    for (auto _ : state)
    {
        pen = std::min(pen, BestSeconds(DrawWithPen, canvas, points, runs));
        plain = std::min(plain, BestSeconds(DrawWithCairo, canvas, points, runs));
    }
    const double ratio = pen / plain;
    state.counters["pen/cairo"] = ratio;
    std::printf("Trace of %7ld points into %d x %d: pen %9.3f ms, plain cairo %9.3f ms, ratio %.3f\n",
                long(state.range(0)), kWidth, kHeight, pen * 1e3, plain * 1e3, ratio);
}
}

BENCHMARK(BM_PenTrace)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoTrace)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PenTraceRatio)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
