// The examine of a graph on a trace of 1,000,000 points, with X sorted and
// with X shuffled: the nearest-point search and the whole examine update
// (nearest rows, and interpolated between the bracketing rows), each beside
// a plain linear scan of the same cells for the nearest X in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/graphs/GUIGraph2D.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr uint32_t kPoints = 1000000;
constexpr int kLookups = 200;

// A graph of one trace of the points, X in row order or shuffled.
struct ExamineScene
{
    GUIGraph2D* graph = nullptr;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    std::vector<double> xs;
    std::vector<double> ys;
};

ExamineScene MakeScene(bool sorted)
{
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);

    ExamineScene scene;
    scene.xs.resize(kPoints);
    scene.ys.resize(kPoints);
    for (uint32_t i = 0; i < kPoints; ++i)
        scene.xs[i] = 0.001 * i;
    if (!sorted)
    {
        // A fixed shuffle, the same every run.
        uint64_t state = 88172645463325252ull;
        for (uint32_t i = kPoints - 1; i > 0; --i)
        {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            std::swap(scene.xs[i], scene.xs[state % (i + 1)]);
        }
    }
    for (uint32_t i = 0; i < kPoints; ++i)
        scene.ys[i] = std::sin(scene.xs[i]);

    GDataSet* run = world->NewDataSet(L"Run 1");
    scene.x = run->NewColumn(L"Time");
    scene.y = run->NewColumn(L"Signal");
    scene.x->SetValuesFrom(0, scene.xs);
    scene.y->SetValuesFrom(0, scene.ys);

    scene.graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    scene.graph->SetXBounds(GRealRect(0.5, 0.5, 8.5, 6.5));
    page->AppendChild(scene.graph);
    scene.graph->SetBaseColumnID(scene.x->GetID(), true);
    scene.graph->AddTrace(scene.y->GetID(), scene.x->GetID());
    scene.graph->showPoints = true;
    return scene;
}

// The examined X of lookup i, spread over the data.
double LookupX(int i) { return 0.001 * kPoints * (double(i) + 0.37) / double(kLookups); }

// The yardstick: the row of the nearest X, one plain pass over the cells of
// both columns (rows where both hold a number).
int64_t ScanNearest(const GColumn* xColumn, const GColumn* yColumn, double target)
{
    const auto& xs = xColumn->GetCells();
    const auto& ys = yColumn->GetCells();
    const size_t count = std::min(xs.size(), ys.size());
    int64_t best = -1;
    double distance = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const GCell x = xs[i];
        if (x.state != kCellStateValid || GCell(ys[i]).state != kCellStateValid)
            continue;
        const double d = std::fabs(x.value - target);
        if (best < 0 || d < distance)
            best = int64_t(i), distance = d;
    }
    return best;
}

// The examine update's point on the trace at x: the nearest row's point,
// or (interpolated) the point at x on the line between the rows whose X
// values bracket it, X spaced by 0.001.  Null when it is there.
const char* CheckExamined(const ExamineScene& scene, const GTracePair& trace, double x, bool interpolated)
{
    const GExamineEntry* entry = nullptr;
    for (const GExamineEntry& e : scene.graph->examinePoints)
        if (e.trace == trace)
            entry = &e;
    if (entry == nullptr)
        return "nothing was examined";
    if (interpolated)
    {
        const double x0 = 0.001 * std::floor(x / 0.001), x1 = x0 + 0.001;
        const double y = std::sin(x0) + (std::sin(x1) - std::sin(x0)) * (x - x0) / (x1 - x0);
        if (entry->row != -1 || entry->point.x != x || !(std::fabs(entry->point.y - y) <= 1e-9))
            return "the interpolated point is not on the line between the bracketing rows";
        return nullptr;
    }
    const int64_t best = ScanNearest(scene.x, scene.y, x);
    if (entry->row < 0 || best < 0 ||
        std::fabs(scene.xs[size_t(entry->row)] - x) != std::fabs(scene.xs[size_t(best)] - x) ||
        entry->point.x != scene.xs[size_t(entry->row)] || entry->point.y != scene.ys[size_t(entry->row)])
        return "the examined point is not the nearest row's";
    return nullptr;
}

// Seconds per lookup of the graph's operation and of the scan.
void Run(benchmark::State& state, bool sorted, int mode, const char* what)
{
    ExamineScene scene = MakeScene(sorted);
    scene.graph->interpolate = mode == 2;
    if (scene.x->IsSorted() != sorted)
        state.SkipWithError("the X column is not as meant");
    const GTracePair trace(scene.x->GetID(), scene.y->GetID());
    // Both sides find a row equally near each examined X, untimed; the
    // examine update shows the point meant.
    for (int i = 0; i < kLookups && mode != 0; ++i)
    {
        scene.graph->SetExaminePoint(GRealPoint(LookupX(i), 0.0));
        if (const char* error = CheckExamined(scene, trace, LookupX(i), mode == 2))
        {
            state.SkipWithError(error);
            break;
        }
    }
    for (int i = 0; i < kLookups; ++i)
    {
        GRealPoint point;
        int32_t row = -1;
        scene.graph->GetNearestTracePoint(trace, LookupX(i), &point, &row);
        const int64_t best = ScanNearest(scene.x, scene.y, LookupX(i));
        if (row < 0 || best < 0 ||
            std::fabs(scene.xs[size_t(row)] - LookupX(i)) != std::fabs(scene.xs[size_t(best)] - LookupX(i)))
        {
            state.SkipWithError("the graph and the scan found different nearest points");
            break;
        }
    }
    double graphSeconds = 0.0;
    double scanSeconds = 0.0;
    int64_t lookups = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; ++i)
        {
            if (mode == 0)
            {
                GRealPoint point;
                int32_t row = -1;
                scene.graph->GetNearestTracePoint(trace, LookupX(i), &point, &row);
                benchmark::DoNotOptimize(row);
            }
            else
            {
                scene.graph->SetExaminePoint(GRealPoint(LookupX(i), 0.0));
                benchmark::DoNotOptimize(scene.graph->examinePoints.data());
            }
        }
        graphSeconds += BenchSecondsSince(start);

        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(ScanNearest(scene.x, scene.y, LookupX(i)));
        scanSeconds += BenchSecondsSince(start);
        lookups += kLookups;
    }
    if (mode != 0)
        if (const char* error = CheckExamined(scene, trace, LookupX(kLookups - 1), mode == 2))
            state.SkipWithError(error);

    const double perGraph = 1e6 * graphSeconds / double(lookups);
    const double perScan = 1e6 * scanSeconds / double(lookups);
    const double ratio = scanSeconds > 0.0 ? graphSeconds / scanSeconds : 0.0;
    state.counters["graph_us"] = perGraph;
    state.counters["scan_us"] = perScan;
    state.counters["graph/scan"] = ratio;
    std::printf("%s, %s X, %u points: %.2f us per lookup, linear scan %.1f us, ratio %.4f\n", what,
                sorted ? "sorted" : "shuffled", kPoints, perGraph, perScan, ratio);

    GApplicationBrain* brain = GetAppBrain();
    BenchActivePage()->DeleteGUIObjects(BenchActivePage()->GetObjectIDsOfType(0));
    brain->GetDataWorld()->DeleteAllChildren();
}

void BM_NearestPointSorted(benchmark::State& state) { Run(state, true, 0, "Nearest point"); }
void BM_NearestPointShuffled(benchmark::State& state) { Run(state, false, 0, "Nearest point"); }
void BM_ExamineUpdateSorted(benchmark::State& state) { Run(state, true, 1, "Examine update"); }
void BM_ExamineUpdateShuffled(benchmark::State& state) { Run(state, false, 1, "Examine update"); }
void BM_InterpolatedExamineSorted(benchmark::State& state) { Run(state, true, 2, "Interpolated examine"); }
void BM_InterpolatedExamineShuffled(benchmark::State& state) { Run(state, false, 2, "Interpolated examine"); }

BENCHMARK(BM_NearestPointSorted)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_NearestPointShuffled)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExamineUpdateSorted)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExamineUpdateShuffled)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_InterpolatedExamineSorted)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InterpolatedExamineShuffled)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}   // namespace
