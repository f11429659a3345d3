// A run of the one-channel USB sensor interface over the simulated library,
// on the simulation's clock: the device measures every 0.005 s (its fastest
// period), the direct collect handler's passes (each ending in its 10 ms
// sleep, then the thread's 10 ms pause) read the raw values with
// ReadRawMeasurements, convert and calibrate them and hand them to the point
// processing, and every 30 ms the main thread takes them into the latest
// run's time and sensor columns.  The passes run on the benchmark's thread,
// in the order the worker and the main thread take turns, so the figures
// hold the program's work and no thread switches.  Reported as points per
// second of processor time and as the share of one core the run takes at
// the device's top rate, every row checked against what the device
// measured; beside each run the same values appended with
// GColumn::AppendValue, the run's processor time against the appends' the
// goal; and the same run in batches (a pass a second, a
// tick every 3 s) shows the cost per value apart from the cost per pass and
// tick.  And the coordinator's 30 ms tick with 10^3, 10^4 and 10^5 rows
// already collected, as its processor share of the tick's interval.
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
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "core/sensors/GMBLSensorMap.h"
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/usb/DravioTestClock.h"

namespace
{
const char kWendleBenchPath[] = "/dev/usb/bench-interface";
constexpr double kWendleBenchPeriod = 0.005;
constexpr int64_t kWendleBenchRows = 100000;
// The ±10 V sensor's auto-ID, and the raw counts its list signal repeats.
constexpr int32_t kWendleBenchSensorAutoID = 2;
constexpr int kWendleBenchSignalLength = 1000;
// The coordinator's display timer and the worker's cadence: a pass ends in
// the handler's 10 ms sleep, then the thread pauses 10 ms.
constexpr int kWendleBenchTickMs = 30;
constexpr int kWendleBenchThreadPauseMs = 10;
// The same run in batches: a pass a second, a tick every 3 s.
constexpr int kWendleBenchBatchTickMs = 3000;
constexpr int kWendleBenchBatchThreadPauseMs = 990;
// The run's processor time over that of the same rows appended, the median
// of the runs' ratios: 10.7-15.5 measured, so a run twice as slow misses it.
constexpr double kWendleBenchGoalCpuRatio = 20.0;
// Timed runs of both sides after one untimed.
constexpr int kWendleBenchRuns = 9;
// The tick's median over its yardstick: 2.12 measured.
constexpr double kWendleBenchGoalTickOverYardstick = 3.2;
// Untimed ticks before the timed ones.
constexpr int kWendleBenchWarmTicks = 2000;

// Volts that the ±10 V range turns into these raw counts exactly.
double WendleBenchVolts(int index) { return double((index * 37) % 60000 - 30000) * 20.0 / 65536.0; }

// A running collection of the interface's source with its one ±10 V sensor
// into the latest run's time and sensor columns.
class WendleBenchRun : public BenchDeviceRun
{
public:
    WendleBenchRun()
    {
        Dravio_Init();
        DravioSim_Reset();
        fClock = std::make_unique<DravioTestClock>(1000000);
        DravioSim_PlugDevice(2295, 3, kWendleBenchPath);
        DravioSim_SetSensor(2295, 3, kWendleBenchPath, kWendleBenchSensorAutoID);
        std::vector<double> signal;
        for (int i = 0; i < kWendleBenchSignalLength; ++i)
            signal.push_back(WendleBenchVolts(i));
        DravioSim_SetSignal(2295, 3, kWendleBenchPath, DRAVIO_SIM_SIGNAL_LIST, signal.data(), uint32_t(signal.size()));

        StartLatestRun(kWendleBenchPeriod);
        source = new GMBLWendleSource(GetAppBrain()->GetSourceServer());
        GetAppBrain()->GetSourceServer()->AddSource(source);
        const cppstring path = ConvertUTF8ToWide(kWendleBenchPath);
        SensorRecord entry;
        if (!Fail(source->InitDevice(GPortRef(2, path, path, 2295, 3)) == 0 &&
                      FindSensorRecordByAutoID(kWendleBenchSensorAutoID, false, &entry),
                  "the interface's source found no device with a ±10 V sensor"))
            return;
        sensor = new GMBLSensor(entry, source->GetID(), 1, entry.GetDefaultCalibration(entry.BaseID));
        fCoordinator->InsertSensor(sensor);
        source->SetupSensor(sensor);
        value = AddBenchSensorColumn(latest, sensor, L"Potential");

        source->MBLCreateCollectHandler();
        handler = source->GetCollectHandler();
        if (!Fail(handler != nullptr, "the interface's source made no collect handler"))
            return;
        handler->SetStartTime(0.0);
        handler->SetStartedFlag(false);
        // The coordinator's start without the thread: the passes come from
        // this thread, which keeps the device.
        if (!Fail(source->MBLPrepareForStart() == 0, "the interface's run was not prepared"))
            return;
        handler->SynchronizedStart();
        Fail(source->MBLStartCollection() == 0, "the interface's run was not started");
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
    }
    ~WendleBenchRun()
    {
        EndRun(source);
        fClock.reset();
        DravioSim_Reset();
    }

    // The worker's passes of one tick of the simulated clock.
    void WorkerPasses(int tickMs = kWendleBenchTickMs, int pauseMs = kWendleBenchThreadPauseMs)
    {
        fTickEnd += int64_t(tickMs) * 1000;
        while (DravioSim_GetClockMicroseconds() < fTickEnd)
        {
            handler->DoRetrieveData();
            fClock->Advance(uint32_t(pauseMs));
        }
    }
    // The main thread's side of the tick: the source's take, or the
    // coordinator's whole tick.
    void TakeRows() { source->MBLProcessCollectedData(); }
    void CoordinatorTick() { fCoordinator->Message(kMsgCollectionUITick, nullptr); }
    // Ticks until the run holds the rows; false when it stops growing.
    bool CollectRows(int64_t rows)
    {
        int idle = 0;
        while (int64_t(value->GetCellCount()) < rows)
        {
            const uint32_t before = value->GetCellCount();
            WorkerPasses();
            TakeRows();
            idle = value->GetCellCount() == before ? idle + 1 : 0;
            if (idle > 1000)
                return false;
        }
        return true;
    }

    GMBLWendleSource* source = nullptr;
    GMBLSensor* sensor = nullptr;
    GMBLCollectHandler* handler = nullptr;
    GColumn* value = nullptr;

private:
    std::unique_ptr<DravioTestClock> fClock;
    int64_t fTickEnd = 1000000;
};

// Arguments: the tick and the worker's pause in ms.
void BM_WendleDirectRunBesideAppendValue(benchmark::State& state)
{
    const int tickMs = int(state.range(0));
    const int pauseMs = int(state.range(1));
    std::unique_ptr<WendleBenchRun> run;
    // What the run should store: measurement k is list value k, raw counts
    // converted and calibrated, at k times the period.
    BenchRows expected;
    double topPeriod = 0.0;
    double workerSeconds = 0.0;
    // 100,000 measurements of 0.005 s are 500 s of the run.
    const int ticks = int(double(kWendleBenchRows) * kWendleBenchPeriod * 1000.0 / tickMs) + 1;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.reset();
        run = std::make_unique<WendleBenchRun>();
        if (!run->Ready())
            return run->Error();
        topPeriod = run->source->GetMinimumSamplePeriod();
        if (!(std::fabs(topPeriod - kWendleBenchPeriod) <= 1e-12))
            return std::string("the run is not at the device's fastest period");
        if (expected.Count() == 0)
        {
            expected.values.resize(1);
            double t = -kWendleBenchPeriod;
            for (int64_t k = 0; k < kWendleBenchRows; ++k)
            {
                t += kWendleBenchPeriod;
                expected.times.push_back(t);
                expected.values[0].push_back(
                    run->sensor->CalibrateValue(WendleBenchVolts(int(k % kWendleBenchSignalLength))));
            }
        }
        ReserveBenchCells({run->time, run->value}, size_t(kWendleBenchRows));
        workerSeconds = 0.0;
        return std::string();
    };
    steps.run = [&](double* passes) {
        for (int t = 0; t < ticks; ++t)
        {
            const auto start = std::chrono::steady_clock::now();
            run->WorkerPasses(tickMs, pauseMs);
            workerSeconds += BenchSecondsSince(start);
            run->TakeRows();
        }
        *passes = workerSeconds;
        return true;
    };
    steps.keep = [&](bool) -> std::string {
        const uint32_t rows = run->value->GetCellCount();
        if (rows < uint32_t(kWendleBenchRows) || run->time->GetCellCount() != rows)
            return "the run stored " + std::to_string(rows) + " rows, not " + std::to_string(kWendleBenchRows);
        // The rows past the 100,000 measured are left out of the check.
        const std::vector<double> times = BenchColumnCells(run->time);
        const std::vector<double> values = BenchColumnCells(run->value);
        run->time->ClearData();
        run->value->ClearData();
        for (size_t k = 0; k < size_t(kWendleBenchRows); ++k)
            if (!(std::fabs(values[k] - expected.values[0][k]) <= 1e-9) ||
                !(std::fabs(times[k] - expected.times[k]) <= 1e-6))
                return "row " + std::to_string(k) + " holds other values than the device measured";
        return std::string();
    };
    steps.reference = [&] { expected.AppendTo(run->time, {run->value}); };
    steps.compare = [&] { return expected.CheckAppended(run->time, {run->value}); };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kWendleBenchRuns, steps, &totals))
        return;
    run.reset();
    totals.SetCounters(state);
    const double cpuSeconds = totals.PerRunMilliseconds(totals.runCpuSeconds) * 1e-3;
    // The time and sensor cells stored; the run's length at the top rate.
    const double rowsStored = double(expected.Count());
    const double points = 2.0 * rowsStored;
    const double simulated = rowsStored * topPeriod;
    const bool cadence = tickMs == kWendleBenchTickMs;
    const double share = ReportBenchRunShare(state, "the interface's run", points, cpuSeconds, 2.0, topPeriod,
                                             simulated, 0.0);
    const double cpuRatio = totals.MedianCpuRatio();
    state.counters["cpu_ratio"] = cpuRatio;
    char goal[48] = "";
    if (cadence)
        std::snprintf(goal, sizeof(goal), " (goal <= %.1f)", kWendleBenchGoalCpuRatio);
    std::printf("USB sensor interface, %lld raw measurements at %.3f s (the top rate, %.0f s) through the direct "
                "handler into the run, a pass every %d ms, a tick every %d ms: %.2f M points/s of processor time "
                "(the device sends %.0f points/s); processor %.1f ms (wall %.1f ms, worker passes %.1f ms), "
                "%.4f %% of one core; AppendValue %.2f ms; processor time %.2f x AppendValue's, the median of %zu "
                "runs%s\n",
                static_cast<long long>(kWendleBenchRows), kWendleBenchPeriod, simulated, pauseMs + 10, tickMs,
                cpuSeconds > 0.0 ? 1e-6 * points / cpuSeconds : 0.0, topPeriod > 0.0 ? 2.0 / topPeriod : 0.0,
                1000.0 * cpuSeconds, totals.PerRunMilliseconds(totals.runSeconds),
                totals.PerRunMilliseconds(totals.passSeconds), 100.0 * share,
                totals.PerRunMilliseconds(totals.referenceSeconds), cpuRatio, totals.cpuRatios.size(), goal);
    if (cadence)
        CheckBenchGoal(state, "the interface's run processor time over AppendValue's", cpuRatio,
                       kWendleBenchGoalCpuRatio);
}
BENCHMARK(BM_WendleDirectRunBesideAppendValue)
    ->ArgNames({"tick_ms", "pause_ms"})
    ->Args({kWendleBenchTickMs, kWendleBenchThreadPauseMs})
    ->Args({kWendleBenchBatchTickMs, kWendleBenchBatchThreadPauseMs})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The coordinator's tick with N rows collected through the same path; the
// rows each tick adds go again afterwards (untimed), so every tick meets N.
// The ticks of an untimed run come first, so the first case measured is as
// warm as the others.  The time of a tick is its processor time.
void BM_WendleCoordinatorTickWithRowsCollected(benchmark::State& state)
{
    const int64_t n = state.range(0);
    // The tick asks whether the window may be updated.
    const BenchUIAllowed allowed;
    WendleBenchRun run;
    if (!run.Ready() || !run.CollectRows(n))
    {
        state.SkipWithError("the interface's run did not collect its rows");
        return;
    }
    BenchTickRun ticks;
    ticks.columns = {run.time, run.value};
    ticks.pass = [&] { run.WorkerPasses(); };
    ticks.tick = [&] { run.CoordinatorTick(); };
    ticks.warm = kWendleBenchWarmTicks;
    TimeTicksAtRows(state, n, ticks, "USB sensor interface run", kWendleBenchTickMs,
                    kWendleBenchGoalTickOverYardstick);
}
BENCHMARK(BM_WendleCoordinatorTickWithRowsCollected)
    ->ArgNames({"rows"})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}
