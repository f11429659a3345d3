// The statistics box of a graph over a trace of 1,000,000 points: its whole
// recalculation (the points in range, minimum, maximum, mean, median,
// deviation and the lines of text) beside a plain loop over the same doubles
// doing the same statistics, in the same run.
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
#include "core/analysis/GUIHelperDataStatistics.h"

// MakeScene puts a graph with one trace and a statistics object on an empty page and returns
// pointers to them along with its own copies of the coordinates. The benchmark times
// UpdateCalculation on that object and PlainStatistics on the copies by turns within each
// iteration, so both meet the same state of the machine. The results are compared after the timed
// loop, and a mismatch marks the run as failed. The page and the data world are emptied last, so
// the scene's pointers must not be used past that point.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr uint32_t kPoints = 1000000;

struct StatisticsScene
{
    // Plain pointers that this struct does not delete: MakeScene appends the graph to the page and
    // hands the box to the graph.
    GUIGraph2D* graph = nullptr;
    GUIHelperDataStatistics* box = nullptr;
    std::vector<double> xs;
    std::vector<double> ys;
};

StatisticsScene MakeScene()
{
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);

    StatisticsScene scene;
    scene.xs.resize(kPoints);
    scene.ys.resize(kPoints);
    // The fixed seed gives the same points in every run. It must not be zero, since shifts and
    // xors would keep a zero state at zero.
    uint64_t state = 88172645463325252ull;
    for (uint32_t i = 0; i < kPoints; ++i)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // X rises from 0 to 999.999, so front() and back() are also the least and greatest X.
        scene.xs[i] = 0.001 * i;
        scene.ys[i] = std::sin(scene.xs[i]) + double(state % 1000) / 1000.0;
    }

    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* x = run->NewColumn(L"Time");
    GColumn* y = run->NewColumn(L"Signal");
    x->SetValuesFrom(0, scene.xs);
    y->SetValuesFrom(0, scene.ys);

    scene.graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    scene.graph->SetXBounds(GRealRect(0.5, 0.5, 8.5, 6.5));
    page->AppendChild(scene.graph);
    scene.graph->SetBaseColumnID(x->GetID(), true);
    scene.graph->AddTrace(y->GetID(), x->GetID());

    scene.box = dynamic_cast<GUIHelperDataStatistics*>(CreateUIObjectByType(kStdTypePageHelperDataStatistics, page));
    scene.graph->AddSubordinateObject(scene.box);
    // The range runs from the first X to the last, which the later check of the count against
    // kPoints relies on.
    scene.box->SetTraceAndRange(scene.xs.front(), scene.xs.back(), y->GetID());
    return scene;
}

// The yardstick: the points with X in [start, end], then the same
// statistics by plain loops.
GHelperStatistics PlainStatistics(const std::vector<double>& xs, const std::vector<double>& ys, double start,
                                  double end, std::vector<double>* work)
{
    GHelperStatistics s;
    // Clearing keeps the capacity, so calls after the first with the same vector need no new
    // allocation.
    work->clear();
    double sum = 0.0;
    for (size_t i = 0; i < xs.size(); ++i)
    {
        if (xs[i] < start || xs[i] > end)
            continue;
        const double v = ys[i];
        // The first accepted point seeds both extremes, whatever the struct started with. The
        // strict comparisons keep the X of the earliest of equal values.
        if (work->empty() || v < s.minimum)
            s.minimum = v, s.minimumX = xs[i];
        if (work->empty() || v > s.maximum)
            s.maximum = v, s.maximumX = xs[i];
        sum += v;
        work->push_back(v);
    }
    s.count = uint32_t(work->size());
    // With no point in range the count is 0 and the divisions below are not reached.
    if (work->empty())
        return s;
    s.mean = sum / double(work->size());
    double squares = 0.0;
    for (double v : *work)
        squares += (v - s.mean) * (v - s.mean);
    // Divides by n - 1: the values 1, 2, 3 have squares 2 and deviation 1. A single point gives 0.
    s.standardDeviation = work->size() > 1 ? std::sqrt(squares / double(work->size() - 1)) : 0.0;
    const size_t middle = work->size() / 2;
    // Afterwards nothing before the middle exceeds it, so for an even count the lower middle value
    // is the maximum of the front half. With 4, 1, 3, 2 the middle element is 3, the front half's
    // maximum 2 and the median 2.5.
    std::nth_element(work->begin(), work->begin() + long(middle), work->end());
    s.median = (*work)[middle];
    if (work->size() % 2 == 0)
        s.median = (*std::max_element(work->begin(), work->begin() + long(middle)) + s.median) / 2.0;
    return s;
}

void BM_StatisticsBox(benchmark::State& state)
{
    StatisticsScene scene = MakeScene();
    const double start = scene.xs.front();
    const double end = scene.xs.back();
    std::vector<double> work;
    // One untimed run of each first: the first touch of fresh memory costs
    // more than the work here (it is printed beside the others).
    auto begin = std::chrono::steady_clock::now();
    scene.box->UpdateCalculation();
    const double coldBox = BenchSecondsSince(begin);
    begin = std::chrono::steady_clock::now();
    GHelperStatistics plain = PlainStatistics(scene.xs, scene.ys, start, end, &work);
    const double coldPlain = BenchSecondsSince(begin);
    double boxSeconds = 0.0;
    double plainSeconds = 0.0;
    int64_t runs = 0;
    for (auto _ : state)
    {
        begin = std::chrono::steady_clock::now();
        scene.box->UpdateCalculation();
        benchmark::DoNotOptimize(scene.box->statistics.median);
        boxSeconds += BenchSecondsSince(begin);

        begin = std::chrono::steady_clock::now();
        plain = PlainStatistics(scene.xs, scene.ys, start, end, &work);
        benchmark::DoNotOptimize(plain.median);
        plainSeconds += BenchSecondsSince(begin);
        ++runs;
    }
    const GHelperStatistics& got = scene.box->statistics;
    // The absolute term covers values near zero; for b = 0.5 the allowance is 5.01e-10.
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b) + 1e-12; };
    // Counts, extremes and median do not depend on the order of the additions and must match
    // exactly, while the two values built from long sums may differ by rounding. SkipWithError
    // does not return, so the cleanup below still runs.
    if (got.count != plain.count || got.count != kPoints || got.median != plain.median ||
        got.minimum != plain.minimum || got.maximum != plain.maximum || got.minimumX != plain.minimumX ||
        got.maximumX != plain.maximumX || !near(got.mean, plain.mean) ||
        !near(got.standardDeviation, plain.standardDeviation))
        state.SkipWithError("the box and the plain loop disagree");

    const double perBox = 1e3 * boxSeconds / double(runs);
    const double perPlain = 1e3 * plainSeconds / double(runs);
    const double ratio = plainSeconds > 0.0 ? boxSeconds / plainSeconds : 0.0;
    state.counters["box_ms"] = perBox;
    state.counters["plain_ms"] = perPlain;
    state.counters["box/plain"] = ratio;
    std::printf("Statistics box, %u points: %.2f ms per recalculation, plain loop %.2f ms, ratio %.2f "
                "(first runs: box %.1f ms, plain loop %.1f ms)\n",
                kPoints, perBox, perPlain, ratio, 1e3 * coldBox, 1e3 * coldPlain);

    GApplicationBrain* brain = GetAppBrain();
    BenchActivePage()->DeleteGUIObjects(BenchActivePage()->GetObjectIDsOfType(0));
    brain->GetDataWorld()->DeleteAllChildren();
}

BENCHMARK(BM_StatisticsBox)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
}   // namespace
