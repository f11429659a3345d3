// A real-time run of the handheld logger over the simulated handheld, on a
// clock of the benchmark's own: four 0-5 V sensors ("V5" on channels 1-4)
// measured every 0.0001 s (the fastest period of several sensors) for 10 s
// of data; every 30 ms of data the real-time handler's DoRetrieveData
// reads what waits through ReadMeasurements, converts and calibrates it and
// hands the rows to the point processing, and the coordinator's tick takes
// them into the latest run's time and sensor columns.  All on the
// benchmark's thread: the handler's thread is never started.  Beside it the
// same times and values appended with GColumn::AppendValue; the ratio run /
// append is the counter "ratio", both sides checked row by row.  Goal: the
// run's processor time against the appends', the median of the runs' ratios
// ("cpu_ratio"); its share of one core over the 10 s of data, "cpu_share",
// is printed.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerBrevantaRT.h"
#include "core/data/GColumn.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GTextUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "platform/MERNIO/MERNIOSimulation.h"

namespace
{
const char kHandheldRunName[] = "BenchHH";
constexpr int kHandheldRunSensors = 4;
constexpr double kHandheldRunPeriod = 0.0001;
constexpr int64_t kHandheldRunSeconds = 10;
// The raw counts each channel repeats.
constexpr int kHandheldRunCycle = 4000;
constexpr int kHandheldRunTickMs = 30;
// The run's processor time over that of the same rows appended, the
// median of the runs' ratios: 2.6-3.0 measured (1.9 while other cores load
// the memory, which slows the appends more), so a run twice as slow misses
// it.
constexpr double kHandheldRunGoalCpuRatio = 3.7;

constexpr int64_t kHandheldRunStartMicros = 1000000000;
// Timed runs of both sides after one untimed.
constexpr int kHandheldRuns = 9;

int32_t HandheldRunRaw(int channel, int64_t reading) { return int32_t((reading * 37 + channel * 911) % 65536); }

// The handheld's source with its four sensors into the latest run's
// columns, the real-time run prepared and started without its thread; the
// program's clock and sleeps, and the simulation's, on the benchmark's clock.
class HandheldRun : public BenchDeviceRun
{
public:
    HandheldRun()
    {
        MERNIOSim_PlugHandheld(kHandheldRunName);
        for (int c = 1; c <= kHandheldRunSensors; ++c)
        {
            std::vector<int32_t> raws(kHandheldRunCycle);
            for (int k = 0; k < kHandheldRunCycle; ++k)
                raws[size_t(k)] = HandheldRunRaw(c, k);
            MERNIOSim_SetRawValues(kHandheldRunName, c, raws.data(), int32_t(raws.size()));
        }

        StartLatestRun(kHandheldRunPeriod);
        fCoordinator->GetCollectionRecord().Oversampling = false;
        const cppstring name = ConvertUTF8ToWide(kHandheldRunName);
        source = new GMBLBrevantaSource(GetAppBrain()->GetSourceServer());
        if (!AddSource(source, GPortRef(12, name, name, 0, 0), "the handheld's source did not open") ||
            !AddVoltageSensors(source, kHandheldRunSensors, &sensors, &values))
            return;
        columns = values;
        columns.push_back(time);
        source->MBLCreateCollectHandler();
        handler = dynamic_cast<GMBLCollectHandlerBrevantaRT*>(source->GetCollectHandler());
        if (!Fail(handler != nullptr && source->MBLPrepareForStart() == 0 &&
                      std::fabs(source->GetBasePeriod() - kHandheldRunPeriod) < 1e-12,
                  "the handheld's source did not prepare a real-time run at 0.0001 s"))
            return;
        handler->SynchronizedStart();
        Fail(MERNIOSim_IsMeasuring(kHandheldRunName) == 1 && source->MBLStartCollection() == 0,
             "the handheld's source did not start a real-time run at 0.0001 s");
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        fStartMicros = fClock.Now();
    }
    ~HandheldRun() { EndRun(source); }

    // 30 ms more of data (never past the run's end), the worker's pass and
    // the coordinator's tick.
    void Pass()
    {
        const int64_t end = fStartMicros + kHandheldRunSeconds * 1000000;
        fClock.Set(std::min(end, fClock.Now() + kHandheldRunTickMs * 1000));
        const auto start = std::chrono::steady_clock::now();
        handler->DoRetrieveData();
        passSeconds += BenchSecondsSince(start);
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
    }
    // The part of the run the worker's passes took.
    double passSeconds = 0.0;
    int Passes() const { return int(kHandheldRunSeconds * 1000 / kHandheldRunTickMs) + 1; }

    // Row k: time k x the period; each channel's raw count of reading k
    // converted for its sensor's type and calibrated.
    BenchRows ExpectedRows(size_t rows) const
    {
        BenchRows expected;
        expected.values.resize(kHandheldRunSensors);
        for (size_t k = 0; k < rows; ++k)
        {
            expected.times.push_back(double(k) * kHandheldRunPeriod);
            for (int c = 0; c < kHandheldRunSensors; ++c)
            {
                GMBLSensor* sensor = sensors[size_t(c)];
                const int32_t raw = HandheldRunRaw(c + 1, int64_t(k % kHandheldRunCycle));
                expected.values[size_t(c)].push_back(sensor->CalibrateValue(
                    source->ConvertToVoltage(raw, c + 1, sensor->sensorRecord.SensorType, false)));
            }
        }
        return expected;
    }

    GMBLBrevantaSource* source = nullptr;
    GMBLCollectHandlerBrevantaRT* handler = nullptr;
    std::vector<GMBLSensor*> sensors;
    std::vector<GColumn*> values;
    // The sensor columns, then the time column.
    std::vector<GColumn*> columns;

private:
    BenchHandheldClock fClock{kHandheldRunStartMicros};
    int64_t fStartMicros = 0;
};

void BM_BrevantaRealTimeRunBesideAppendValue(benchmark::State& state)
{
    const BenchUIAllowed allowed;
    const size_t least = size_t(std::llround(double(kHandheldRunSeconds) / kHandheldRunPeriod));
    std::unique_ptr<HandheldRun> run;
    BenchRows expected;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.reset();
        run = std::make_unique<HandheldRun>();
        if (run->Ready())
            ReserveBenchCells(run->columns, least);
        return run->Problem();
    };
    steps.run = [&](double* passes) {
        for (int p = 0; p < run->Passes(); ++p)
            run->Pass();
        *passes = run->passSeconds;
        return true;
    };
    steps.keep = [&](bool) {
        const size_t rows = run->time->GetCellCount();
        if (rows < least)
            return "the run stored " + std::to_string(rows) + " rows, not " + std::to_string(least);
        expected = run->ExpectedRows(rows);
        return expected.CheckAndEmpty(run->time, run->values, "the handheld measured");
    };
    steps.reference = [&] { expected.AppendTo(run->time, run->values); };
    steps.compare = [&] { return expected.CheckAppended(run->time, run->values); };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kHandheldRuns, steps, &totals))
        return;
    run.reset();
    state.counters["rows"] = double(expected.Count());
    totals.SetCounters(state);
    const double coreShare = 0.1 * totals.PerRunMilliseconds(totals.runCpuSeconds) / double(kHandheldRunSeconds);
    const double cpuRatio = totals.MedianCpuRatio();
    state.counters["cpu_share"] = coreShare;
    state.counters["cpu_ratio"] = cpuRatio;
    std::printf("Handheld logger, %d 0-5 V sensors at %.4f s for %lld s of data through ReadMeasurements, the "
                "real-time handler, the point processing and the coordinator's tick every %d ms: %zu rows in "
                "%.2f ms (processor %.2f ms; the passes %.2f ms, the ticks the rest); AppendValue %.3f ms; ratio %.2f; "
                "%.3f %% of one core; processor time %.2f x AppendValue's, the median of %zu runs (goal <= %.1f)\n",
                kHandheldRunSensors, kHandheldRunPeriod, static_cast<long long>(kHandheldRunSeconds),
                kHandheldRunTickMs, expected.Count(), totals.PerRunMilliseconds(totals.runSeconds),
                totals.PerRunMilliseconds(totals.runCpuSeconds), totals.PerRunMilliseconds(totals.passSeconds),
                totals.PerRunMilliseconds(totals.referenceSeconds), totals.Ratio(), coreShare, cpuRatio,
                totals.cpuRatios.size(), kHandheldRunGoalCpuRatio);
    CheckBenchGoal(state, "BM_BrevantaRealTimeRunBesideAppendValue processor time over AppendValue's", cpuRatio,
                   kHandheldRunGoalCpuRatio);
}
BENCHMARK(BM_BrevantaRealTimeRunBesideAppendValue)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
