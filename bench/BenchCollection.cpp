// The collection engine's hand-over: rows processed by a scripted handler
// (DoProcessMultiplePoints into the shared lists) and taken into the latest
// run's columns by MBLProcessCollectedData, as points per second and as the
// processor share of one core the run takes at the device's top rate, every
// stored value checked against plain appends of the same rows, its processor
// time against theirs (goal), the two timed by turns; and the main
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
#include <memory>
#include <string>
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
// The scripted device's fastest period (10 kHz).
constexpr double kTopPeriod = 0.0001;
// The coordinator's tick: its interval, its goal as a share of it, the
// untimed ticks before the timed ones, and the base case of the flat check.
constexpr int kTickMs = 30;
// The tick's median over its yardstick (the same rows appended and
// announced), for one and two sources: 1.29 and 2.06 measured, so a tick
// twice as slow misses it.
constexpr double kGoalTickOverYardstick[] = {2.0, 3.0};
constexpr int kWarmTicks = 1000;

// A latest run with a time column, one or two scripted sources of three
// sensor columns each, prepared and started, at the bench's period and the
// scripted device's top rate.
class Engine : public BenchCollectionEngine
{
public:
    Engine(int sources, double startTime) : BenchCollectionEngine(sources, startTime, kPeriod, kTopPeriod) {}
};

constexpr int64_t kRunRows = 1000000;
// The run's processor time over that of the same rows appended, the median
// of the runs' ratios: 1.7-2.2 measured, so a run twice as slow misses it.
constexpr double kGoalCpuRatio = 3.0;
// Timed runs of both sides after one untimed.
constexpr int kRuns = 9;

void BM_CollectedRowsIntoTheLatestRunBesideAppendValue(benchmark::State& state)
{
    BenchRows expected;
    expected.values.resize(kSensors);
    double t = -kPeriod;
    for (int64_t row = 0; row < kRunRows; ++row)
    {
        t += kPeriod;
        expected.times.push_back(t);
        for (int s = 0; s < kSensors; ++s)
            expected.values[size_t(s)].push_back(BenchSensorValue(s, row));
    }
    std::unique_ptr<Engine> engine;
    std::vector<GColumn*> all;
    // The worker's share of a run: the rows through DoProcessMultiplePoints.
    double handSeconds = 0.0;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        engine.reset();
        engine = std::make_unique<Engine>(1, 0.0);
        all = {engine->time};
        all.insert(all.end(), engine->columns.begin(), engine->columns.end());
        // Both sides find the columns' storage reserved and touched.
        ReserveBenchCells(all, size_t(kRunRows));
        handSeconds = 0.0;
        return std::string();
    };
    steps.run = [&](double* passes) {
        for (int64_t first = 0; first < kRunRows; first += kTickRows)
        {
            const auto handStart = std::chrono::steady_clock::now();
            engine->HandRows(first, int(std::min<int64_t>(kTickRows, kRunRows - first)));
            handSeconds += BenchSecondsSince(handStart);
            engine->TakeRows();
        }
        *passes = handSeconds;
        return true;
    };
    steps.keep = [&](bool) { return expected.CheckAndEmpty(engine->time, engine->columns, "the handler was handed"); };
    steps.reference = [&] { expected.AppendTo(engine->time, engine->columns); };
    steps.compare = [&] { return expected.CheckAppended(engine->time, engine->columns); };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kRuns, steps, &totals))
        return;
    engine.reset();
    totals.SetCounters(state);
    // The run's length had the device sent its rows at its top rate.
    const double simulated = double(kRunRows) * kTopPeriod;
    const double points = double(kRunRows) * (1 + kSensors);
    const double cpu = totals.PerRunMilliseconds(totals.runCpuSeconds) * 1e-3;
    const double share = cpu / simulated;
    const double cpuRatio = totals.MedianCpuRatio();
    state.counters["points/s"] = points / (totals.PerRunMilliseconds(totals.runSeconds) * 1e-3);
    state.counters["top-rate points/s"] = double(1 + kSensors) / kTopPeriod;
    state.counters["cpu share"] = share;
    state.counters["cpu_ratio"] = cpuRatio;
    std::printf("Collected rows (time and %d sensors, %lld rows, %.0f s at the top rate of %.0f Hz): %.2f M points/s "
                "(the device sends %.0f k points/s); processor %.1f ms (worker side %.1f ms of %.1f ms), %.3f %% of "
                "one core; AppendValue %.1f ms; processor time %.2f x AppendValue's, the median of %zu runs "
                "(goal <= %.2f)\n",
                kSensors, static_cast<long long>(kRunRows), simulated, 1.0 / kTopPeriod,
                1e-6 * points / (totals.PerRunMilliseconds(totals.runSeconds) * 1e-3),
                1e-3 * double(1 + kSensors) / kTopPeriod, 1000.0 * cpu, totals.PerRunMilliseconds(totals.passSeconds),
                totals.PerRunMilliseconds(totals.runSeconds), 100.0 * share,
                totals.PerRunMilliseconds(totals.referenceSeconds), cpuRatio, totals.cpuRatios.size(), kGoalCpuRatio);
    CheckBenchGoal(state, "BM_CollectedRowsIntoTheLatestRunBesideAppendValue processor time over AppendValue's",
                   cpuRatio, kGoalCpuRatio);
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
