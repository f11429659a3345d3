// The collection engine's hand-over: rows processed by a scripted handler
// (DoProcessMultiplePoints into the shared lists) and taken into the latest
// run's columns by MBLProcessCollectedData, as points per second and as the
// processor share of one core the run takes at the device's top rate (goal:
// under 1 %), every stored value checked against plain appends; and the main
// thread's cost of one 30 ms tick with many rows already collected, for one
// source and for two sources sharing the time column, as its processor share
// of the tick's interval and against a yardstick of the same rows appended
// and announced (goal), flat in N against the same run cut to 10^3 rows,
// ticked by turns with it.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
constexpr double kPeriod = 0.001;
constexpr int kSensors = BenchCollectionEngine::kSensors;
// One 30 ms tick at 1 kHz.
constexpr int kTickRows = 30;
// The scripted device's fastest period (10 kHz), and the goal at that rate.
constexpr double kTopPeriod = 0.0001;
constexpr double kGoalCpuShare = 0.01;
// The coordinator's tick: its interval, its goal as a share of it, the
// untimed ticks before the timed ones, and the base case of the flat check.
constexpr int kTickMs = 30;
// The tick's median over its yardstick (the same rows appended and
// announced), for one and two sources: 1.29 and 2.06 measured, so a tick
// twice as slow misses it.
constexpr double kGoalTickOverYardstick[] = {2.0, 3.0};
constexpr int kWarmTicks = 1000;

std::vector<double> CellValues(const GColumn* column)
{
    std::vector<double> values;
    values.reserve(column->GetCellCount());
    for (const GCell& cell : column->GetCells())
        values.push_back(cell.value);
    return values;
}

// A latest run with a time column, one or two scripted sources of three
// sensor columns each, prepared and started, at the bench's period and the
// scripted device's top rate.
class Engine : public BenchCollectionEngine
{
public:
    Engine(int sources, double startTime) : BenchCollectionEngine(sources, startTime, kPeriod, kTopPeriod) {}
};

bool SameCells(const GColumn* a, const std::vector<double>& b)
{
    if (a->GetCellCount() != b.size())
        return false;
    const std::vector<double> cells = CellValues(a);
    for (size_t i = 0; i < b.size(); ++i)
        if (!(std::fabs(cells[i] - b[i]) <= 1e-9))
            return false;
    return true;
}

constexpr int64_t kRunRows = 1000000;

void BM_CollectedRowsIntoTheLatestRunBesideAppendValue(benchmark::State& state)
{
    double engineSeconds = 0.0;
    // The worker's share of it: the rows through DoProcessMultiplePoints.
    double handSeconds = 0.0;
    // Processor time of the handler's passes and the main thread's takes.
    double cpuSeconds = 0.0;
    double appendSeconds = 0.0;
    for (auto _ : state)
    {
        Engine engine(1, 0.0);
        std::vector<GColumn*> all{engine.time};
        all.insert(all.end(), engine.columns.begin(), engine.columns.end());
        // Both sides find the columns' storage reserved and touched.
        for (GColumn* column : all)
        {
            column->ReserveCells(uint32_t(kRunRows));
            for (int64_t row = 0; row < kRunRows; ++row)
                column->AppendValue(0.0);
            column->ClearData();
        }

        auto start = std::chrono::steady_clock::now();
        const double cpuStart = BenchThreadCpuSeconds();
        for (int64_t first = 0; first < kRunRows; first += kTickRows)
        {
            const auto handStart = std::chrono::steady_clock::now();
            engine.HandRows(first, int(std::min<int64_t>(kTickRows, kRunRows - first)));
            handSeconds += BenchSecondsSince(handStart);
            engine.TakeRows();
        }
        engineSeconds += BenchSecondsSince(start);
        cpuSeconds += BenchThreadCpuSeconds() - cpuStart;
        // What the engine stored, to check the plain appends against.
        std::vector<std::vector<double>> stored;
        for (GColumn* column : all)
            stored.push_back(CellValues(column));
        for (GColumn* column : all)
            column->ClearData();

        start = std::chrono::steady_clock::now();
        double t = -kPeriod;
        for (int64_t row = 0; row < kRunRows; ++row)
        {
            t += kPeriod;
            engine.time->AppendValue(t);
            for (int s = 0; s < kSensors; ++s)
                engine.columns[size_t(s)]->AppendValue(BenchSensorValue(s, row));
        }
        appendSeconds += BenchSecondsSince(start);
        for (size_t i = 0; i < all.size(); ++i)
            if (stored[i].size() != size_t(kRunRows) || !SameCells(all[i], stored[i]))
            {
                state.SkipWithError("the engine stored other values than the plain appends");
                break;
            }
    }
    const double runs = double(state.iterations());
    // The run's length had the device sent its rows at its top rate.
    const double simulated = double(kRunRows) * kTopPeriod * runs;
    const double points = double(kRunRows) * (1 + kSensors) * runs;
    const double share = cpuSeconds / simulated;
    state.counters["points/s"] = points / engineSeconds;
    state.counters["top-rate points/s"] = double(1 + kSensors) / kTopPeriod;
    state.counters["cpu share"] = share;
    state.counters["goal cpu share"] = kGoalCpuShare;
    state.counters["worker share"] = engineSeconds > 0.0 ? handSeconds / engineSeconds : 0.0;
    // For information: the engine beside bare appends of the same values.
    state.counters["engine/append"] = appendSeconds > 0.0 ? engineSeconds / appendSeconds : 0.0;
    std::printf("Collected rows (time and %d sensors, %lld rows, %.0f s at the top rate of %.0f Hz): %.2f M points/s "
                "(the device sends %.0f k points/s); processor %.1f ms (worker side %.1f ms of %.1f ms), %.2f %% of "
                "one core (goal < %.0f %%); AppendValue %.1f ms\n",
                kSensors, static_cast<long long>(kRunRows), simulated / runs, 1.0 / kTopPeriod,
                1e-6 * points / engineSeconds, 1e-3 * double(1 + kSensors) / kTopPeriod, 1000.0 * cpuSeconds / runs,
                1000.0 * handSeconds / runs, 1000.0 * engineSeconds / runs, 100.0 * share, 100.0 * kGoalCpuShare,
                1000.0 * appendSeconds / runs);
    CheckBenchGoal(state, "BM_CollectedRowsIntoTheLatestRunBesideAppendValue share of a core at the top rate", share,
                   kGoalCpuShare, BenchUnit::Share);
}
BENCHMARK(BM_CollectedRowsIntoTheLatestRunBesideAppendValue)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One tick's main-thread work with N rows already in the run, by turns with
// the same run cut to 10^3 rows: the rows the tick adds are taken out again
// afterwards (outside the timing), so every tick meets N rows.  The ticks
// of an untimed run come first, so the first case measured is as warm as
// the others.  The time of a tick is its processor time, also shown as its
// share of the tick's 30 ms interval.
void BM_CollectionTickWithRowsCollected(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const int sources = int(state.range(1));
    Engine engine(sources, double(n) * kPeriod);
    engine.time->ReserveCells(uint32_t(n + kTickRows));
    for (int64_t row = 0; row < n; ++row)
        engine.time->AppendValue(double(row) * kPeriod);
    for (size_t c = 0; c < engine.columns.size(); ++c)
    {
        engine.columns[c]->ReserveCells(uint32_t(n + kTickRows));
        for (int64_t row = 0; row < n; ++row)
            engine.columns[c]->AppendValue(BenchSensorValue(int(c % kSensors), row));
    }
    BenchTickRun run;
    run.columns = {engine.time};
    run.columns.insert(run.columns.end(), engine.columns.begin(), engine.columns.end());
    int64_t next = n;
    run.pass = [&] {
        engine.HandRows(next, kTickRows);
        next += kTickRows;
    };
    run.tick = [&] { engine.TakeRows(); };
    run.warm = kWarmTicks;
    const std::string name = "Collection tick, " + std::to_string(sources) + " source(s)";
    TimeTicksAtRows(state, n, run, name.c_str(), kTickMs, kGoalTickOverYardstick[sources == 1 ? 0 : 1]);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTickRows * (1 + kSensors * sources));
}
BENCHMARK(BM_CollectionTickWithRowsCollected)
    ->ArgNames({"rows", "sources"})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Args({1000, 2})
    ->Args({100000, 2})
    ->Args({1000000, 2})
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}
