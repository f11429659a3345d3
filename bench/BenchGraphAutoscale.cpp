// Autoscale of a graph of 1,000,000 points, the graph as made new (its
// error-bar switches on, no column with error values): from the columns'
// kept extremes, by turns with the same autoscale of a graph of 1,000
// points (kept extremes cost the same whatever the points), and after an
// edit that makes a column scan its cells again, beside a plain min/max
// loop over the same values, in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/graphs/GUIGraph.h"
#include "core/graphs/GUIGraph2D.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr int kPoints = 1000000;
constexpr int kFewPoints = 1000;
// The autoscale that rescans at most this many times the loop over the
// columns' values (bench/README.md).
constexpr double kRescanGoal = 0.6;
// Autoscales from the kept extremes of each graph a pass, by turns.
constexpr int kKeptTurns = 10;

// The reference: the extent of the values in one pass.
void MinMax(const double* xs, const double* ys, size_t count, double* out)
{
    double xmin = xs[0], xmax = xs[0], ymin = ys[0], ymax = ys[0];
    for (size_t i = 1; i < count; ++i)
    {
        xmin = std::min(xmin, xs[i]);
        xmax = std::max(xmax, xs[i]);
        ymin = std::min(ymin, ys[i]);
        ymax = std::max(ymax, ys[i]);
    }
    out[0] = xmin;
    out[1] = xmax;
    out[2] = ymin;
    out[3] = ymax;
}

void BM_AutoscaleOfAMillionPointsBesideAMinMaxLoop(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);

    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(L"Time");
    GColumn* signal = run->NewColumn(L"Signal");
    std::vector<double> xs, ys;
    xs.reserve(kPoints);
    ys.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
    {
        xs.push_back(0.001 * i);
        ys.push_back(100.0 * std::sin(0.0007 * i) + 0.01 * (i % 97));
        time->AppendValue(xs.back());
        signal->AppendValue(ys.back());
    }

    auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    graph->SetXBounds(GRealRect(0.5, 0.5, 8.5, 6.5));
    page->AppendChild(graph);
    graph->SetBaseColumnID(time->GetID(), true);
    graph->AddTrace(signal->GetID(), time->GetID());

    // The same graph over the first 1,000 points.
    GDataSet* few = world->NewDataSet(L"Run 2");
    GColumn* fewTime = few->NewColumn(L"Time");
    GColumn* fewSignal = few->NewColumn(L"Signal");
    for (int i = 0; i < kFewPoints; ++i)
    {
        fewTime->AppendValue(xs[size_t(i)]);
        fewSignal->AppendValue(ys[size_t(i)]);
    }
    auto* fewGraph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    fewGraph->SetXBounds(GRealRect(0.5, 0.5, 8.5, 6.5));
    page->AppendChild(fewGraph);
    fewGraph->SetBaseColumnID(fewTime->GetID(), true);
    fewGraph->AddTrace(fewSignal->GetID(), fewTime->GetID());

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 900, 700);
    cairo_t* cairo = cairo_create(surface);
    GXDrawingContext context;
    context.SetCairo(cairo);
    context.SetTransformation(GRealRect(0.0, 0.0, 9.0, 7.0), GRealRect(0.0, 0.0, 900.0, 700.0));
    for (GUIGraph2D* shown : {graph, fewGraph})
    {
        shown->ResizeElementAreas(&context);
        // The graph is on show: its columns keep their plotted values.
        shown->XDrawPlotData(&context);
        // A new graph shows error bars of columns that have them.
        shown->showTraceErrorBars = shown->showBaseErrorBars = true;
    }
    std::vector<double> keptRatios;
    double fewSeconds = 0.0;
    bool fewAgree = true;

    double autoscaleSeconds = 0.0;
    double rescanSeconds = 0.0;
    double loopSeconds = 0.0;
    double extent[4] = {0.0, 0.0, 0.0, 0.0};
    bool agree = true;
    // The limits the graph must take: the extent of the loop made nice.
    auto check = [&]() {
        const auto x = ComputeNiceAxisRange(extent[0], extent[1], false);
        const auto y = ComputeNiceAxisRange(extent[2], extent[3], false);
        agree = agree && graph->GetXMin() == x.first && graph->GetXMax() == x.second &&
                graph->yAxis.min == y.first && graph->yAxis.max == y.second;
    };
    const size_t last = ys.size() - 1;
    MinMax(xs.data(), ys.data(), xs.size(), extent);
    const auto fewX = ComputeNiceAxisRange(xs[0], xs[size_t(kFewPoints - 1)], false);
    // Each graph once untimed first.
    for (GUIGraph2D* shown : {graph, fewGraph})
    {
        shown->SetRanges(GRealRect(0.0, 0.0, 1.0, 1.0));
        shown->Autoscale(5, nullptr);
    }
    for (auto _ : state)
    {
        // Away from the data, so that every pass sets new limits.
        double many = 0.0, some = 0.0;
        for (int turn = 0; turn < kKeptTurns; ++turn)
        {
            graph->SetRanges(GRealRect(0.0, 0.0, 1.0, 1.0));
            auto start = std::chrono::steady_clock::now();
            graph->Autoscale(5, nullptr);
            many += BenchSecondsSince(start);
            fewGraph->SetRanges(GRealRect(0.0, 0.0, 1.0, 1.0));
            start = std::chrono::steady_clock::now();
            fewGraph->Autoscale(5, nullptr);
            some += BenchSecondsSince(start);
        }
        autoscaleSeconds += many;
        fewSeconds += some;
        if (some > 0.0)
            keptRatios.push_back(many / some);
        fewAgree = fewAgree && fewGraph->GetXMin() == fewX.first && fewGraph->GetXMax() == fewX.second;
        // Over the columns' own values, so that both sides read the same
        // memory: over two vectors of their own the loop ran at one of two
        // speeds by how the process's memory was given (0.57-0.66 or
        // 1.14-1.19 ms).
        const double* times = time->GetFiniteNumberValues();
        const double* signals = signal->GetFiniteNumberValues();
        if (times == nullptr || signals == nullptr)
        {
            state.SkipWithError("the columns do not hold their values as numbers");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        MinMax(times, signals, size_t(kPoints), extent);
        benchmark::DoNotOptimize(extent);
        loopSeconds += BenchSecondsSince(start);
        check();

        // The last value moved past the largest, then back: the column
        // scans its cells again at the next autoscale.
        state.PauseTiming();
        signal->SetValueAt(uint32_t(last), 1000.0);
        graph->Autoscale(5, nullptr);
        signal->SetValueAt(uint32_t(last), ys[last]);
        graph->SetRanges(GRealRect(0.0, 0.0, 1.0, 1.0));
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        graph->Autoscale(5, nullptr);
        rescanSeconds += BenchSecondsSince(start);
        check();
    }

    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    world->DeleteAllChildren();

    const double runs = double(state.iterations());
    const double ratio = loopSeconds > 0.0 ? autoscaleSeconds / kKeptTurns / loopSeconds : 0.0;
    const double flat = BenchMedian(keptRatios);
    const double rescanRatio = loopSeconds > 0.0 ? rescanSeconds / loopSeconds : 0.0;
    state.counters["autoscale_ms"] = 1000.0 * autoscaleSeconds / kKeptTurns / runs;
    state.counters["autoscale_1000_ms"] = 1000.0 * fewSeconds / kKeptTurns / runs;
    state.counters["kept/1000 points"] = flat;
    state.counters["rescan_ms"] = 1000.0 * rescanSeconds / runs;
    state.counters["minmax_ms"] = 1000.0 * loopSeconds / runs;
    state.counters["autoscale/minmax"] = ratio;
    state.counters["rescan/minmax"] = rescanRatio;
    if (!agree || !fewAgree)
        state.SkipWithError("the autoscaled limits are not the nice limits of the min/max loop");
    else
    {
        CheckBenchGoal(state, "BM_AutoscaleOfAMillionPointsBesideAMinMaxLoop kept extremes against 1000 points", flat,
                       kBenchFlatGoal);
        CheckBenchGoal(state, "BM_AutoscaleOfAMillionPointsBesideAMinMaxLoop after an edit", rescanRatio, kRescanGoal);
    }
    std::printf("Autoscale of %d points from the kept extremes: %.4f ms, of %d points %.4f ms by turns, %.2f x "
                "(goal: flat); min/max loop %.3f ms (ratio %.4f); after an edit that rescans %.3f ms, ratio %.2f "
                "(goal <= %.2f)\n",
                kPoints, 1000.0 * autoscaleSeconds / kKeptTurns / runs, kFewPoints,
                1000.0 * fewSeconds / kKeptTurns / runs, flat, 1000.0 * loopSeconds / runs, ratio,
                1000.0 * rescanSeconds / runs, rescanRatio, kRescanGoal);
}
}   // namespace

// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_AutoscaleOfAMillionPointsBesideAMinMaxLoop)->Unit(benchmark::kMillisecond)->Iterations(100);
