// A real-time run of the handheld logger over the simulated handheld, on a
// clock of the benchmark's own: four 0-5 V sensors ("V5" on channels 1-4)
// measured every 0.0001 s (the fastest period of several sensors) for 10 s
// of data; every 30 ms of data the real-time handler's DoRetrieveData
// reads what waits through ReadMeasurements, converts and calibrates it and
// hands the rows to the point processing, and the coordinator's tick takes
// them into the latest run's time and sensor columns.  All on the
// benchmark's thread: the handler's thread is never started.  Beside it the
// same times and values appended with GColumn::AppendValue; the ratio run /
// append is the counter "ratio" (goal <= 3), both sides checked row by row.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerBrevantaRT.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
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
constexpr double kHandheldRunGoalRatio = 3.0;

std::atomic<int64_t>& HandheldRunMicros()
{
    static std::atomic<int64_t> micros{1000000000};
    return micros;
}

int32_t HandheldRunRaw(int channel, int64_t reading) { return int32_t((reading * 37 + channel * 911) % 65536); }

// The handheld's source with its four sensors into the latest run's
// columns, the real-time run prepared and started without its thread; the
// program's clock and sleeps, and the simulation's, on the benchmark's clock.
class HandheldRun
{
public:
    HandheldRun()
    {
        EnsureBenchAppBrain();
        GetBenchDocument();
        SetTraceDumpStream(&fTraces);
        SetClockHook([] { return HandheldRunMicros().load(); });
        SetSleepHook([](int ms) { HandheldRunMicros() += int64_t(ms > 0 ? ms : 0) * 1000; });
        MERNIOSim_SetTimeHooks([] { return GetClockMicroseconds(); }, [](int32_t ms) { OSSleepMilliseconds(ms); });
        // The stand-in's call log is the tests' record, no work of the library.
        MERNIOSim_SetCallLog(0);
        MERNIOSim_PlugHandheld(kHandheldRunName);
        for (int c = 1; c <= kHandheldRunSensors; ++c)
        {
            std::vector<int32_t> raws(kHandheldRunCycle);
            for (int k = 0; k < kHandheldRunCycle; ++k)
                raws[size_t(k)] = HandheldRunRaw(c, k);
            MERNIOSim_SetRawValues(kHandheldRunName, c, raws.data(), int32_t(raws.size()));
        }

        fCoordinator = GetAppBrain()->GetMBLBrain();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        SetLongTimeBasedRun(fCoordinator, kHandheldRunPeriod);
        fCoordinator->GetCollectionRecord().Oversampling = false;
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        time = AddBenchColumn(latest, L"Time");
        time->userCreated = false;
        time->matchTag = L"Time";

        const cppstring name = ConvertUTF8ToWide(kHandheldRunName);
        const GPortRef port(12, name, name, 0, 0);
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        source = new GMBLBrevantaSource(server);
        server->AddSource(source);
        source->InitDevice(port);
        SensorRecord entry;
        fReady = source->OpenDevice(port) == 0 && GetSensorRecordByName(L"V5", &entry);
        if (!fReady)
            return;
        for (int c = 1; c <= kHandheldRunSensors; ++c)
        {
            auto* sensor = new GMBLSensor(entry, source->GetID(), c, entry.GetDefaultCalibration(entry.BaseID));
            fCoordinator->InsertSensor(sensor);
            source->SetupSensor(sensor);
            sensors.push_back(sensor);
            values.push_back(AddBenchSensorColumn(latest, sensor, L"Potential " + ConvertLongToString(c)));
        }
        source->MBLCreateCollectHandler();
        handler = dynamic_cast<GMBLCollectHandlerBrevantaRT*>(source->GetCollectHandler());
        fReady = handler != nullptr && source->MBLPrepareForStart() == 0 &&
                 std::fabs(source->GetBasePeriod() - kHandheldRunPeriod) < 1e-12;
        if (!fReady)
            return;
        handler->SynchronizedStart();
        fReady = MERNIOSim_IsMeasuring(kHandheldRunName) == 1 && source->MBLStartCollection() == 0;
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        fStartMicros = HandheldRunMicros().load();
    }
    ~HandheldRun()
    {
        fCoordinator->SetCollectingFlag(false);
        if (source != nullptr)
            source->MBLStopCollection();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        MERNIOSim_UnplugHandheld(kHandheldRunName);
        MERNIOSim_SetCallLog(1);
        MERNIOSim_SetTimeHooks(nullptr, nullptr);
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
        SetTraceDumpStream(nullptr);
    }
    bool Ready() const { return fReady; }

    // 30 ms more of data (never past the run's end), the worker's pass and
    // the coordinator's tick.
    void Pass()
    {
        const int64_t end = fStartMicros + kHandheldRunSeconds * 1000000;
        HandheldRunMicros() = std::min(end, HandheldRunMicros().load() + kHandheldRunTickMs * 1000);
        const auto start = std::chrono::steady_clock::now();
        handler->DoRetrieveData();
        passSeconds += BenchSecondsSince(start);
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
    }
    // The part of the run the worker's passes took.
    double passSeconds = 0.0;
    int Passes() const { return int(kHandheldRunSeconds * 1000 / kHandheldRunTickMs) + 1; }

    GMBLBrevantaSource* source = nullptr;
    GMBLCollectHandlerBrevantaRT* handler = nullptr;
    std::vector<GMBLSensor*> sensors;
    GColumn* time = nullptr;
    std::vector<GColumn*> values;

private:
    std::wostringstream fTraces;
    GMBLBrain* fCoordinator = nullptr;
    int64_t fStartMicros = 0;
    bool fReady = false;
};

std::vector<double> HandheldRunCells(const GColumn* column)
{
    std::vector<double> cells;
    cells.reserve(column->GetCellCount());
    for (const GCell& cell : column->GetCells())
        cells.push_back(cell.value);
    return cells;
}

// Row k: time k x the period; each channel's raw count of reading k
// converted for its sensor's type and calibrated.
struct HandheldRunExpected
{
    std::vector<double> times;
    std::vector<std::vector<double>> values;
};

HandheldRunExpected HandheldRunExpectedRows(HandheldRun& run, size_t rows)
{
    HandheldRunExpected expected;
    expected.values.resize(kHandheldRunSensors);
    for (size_t k = 0; k < rows; ++k)
    {
        expected.times.push_back(double(k) * kHandheldRunPeriod);
        for (int c = 0; c < kHandheldRunSensors; ++c)
        {
            GMBLSensor* sensor = run.sensors[size_t(c)];
            const int32_t raw = HandheldRunRaw(c + 1, int64_t(k % kHandheldRunCycle));
            expected.values[size_t(c)].push_back(sensor->CalibrateValue(
                run.source->ConvertToVoltage(raw, c + 1, sensor->sensorRecord.SensorType, false)));
        }
    }
    return expected;
}

void BM_BrevantaRealTimeRunBesideAppendValue(benchmark::State& state)
{
    const BenchUIAllowed allowed;
    double runSeconds = 0.0, runCpuSeconds = 0.0, passSeconds = 0.0, appendSeconds = 0.0;
    size_t rows = 0;
    const size_t least = size_t(std::llround(double(kHandheldRunSeconds) / kHandheldRunPeriod));
    for (auto _ : state)
    {
        state.PauseTiming();
        HandheldRun run;
        if (!run.Ready())
        {
            state.SkipWithError("the handheld's source did not start a real-time run at 0.0001 s");
            return;
        }
        std::vector<GColumn*> columns = run.values;
        columns.push_back(run.time);
        for (GColumn* column : columns)
        {
            column->ReserveCells(uint32_t(least + 1000));
            for (size_t row = 0; row < least; ++row)
                column->AppendValue(0.0);
            column->ClearData();
        }
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        const double cpuStart = BenchThreadCpuSeconds();
        for (int p = 0; p < run.Passes(); ++p)
            run.Pass();
        runCpuSeconds += BenchThreadCpuSeconds() - cpuStart;
        runSeconds += BenchSecondsSince(start);
        passSeconds += run.passSeconds;

        state.PauseTiming();
        const std::vector<double> times = HandheldRunCells(run.time);
        rows = times.size();
        if (rows < least)
        {
            state.SkipWithError(("the run stored " + std::to_string(rows) + " rows, not " + std::to_string(least))
                                    .c_str());
            return;
        }
        const HandheldRunExpected expected = HandheldRunExpectedRows(run, rows);
        std::vector<std::vector<double>> stored;
        for (GColumn* column : run.values)
            stored.push_back(HandheldRunCells(column));
        for (size_t k = 0; k < rows; ++k)
        {
            bool same = std::fabs(times[k] - expected.times[k]) <= 1e-9;
            for (int c = 0; c < kHandheldRunSensors; ++c)
                same = same && stored[size_t(c)].size() == rows &&
                       std::fabs(stored[size_t(c)][k] - expected.values[size_t(c)][k]) <= 1e-9;
            if (!same)
            {
                state.SkipWithError(
                    ("row " + std::to_string(k) + " holds other values than the handheld measured").c_str());
                return;
            }
        }
        for (GColumn* column : columns)
            column->ClearData();
        state.ResumeTiming();

        // The reference: the same rows appended to the same columns.
        start = std::chrono::steady_clock::now();
        for (size_t k = 0; k < rows; ++k)
        {
            run.time->AppendValue(expected.times[k]);
            for (int c = 0; c < kHandheldRunSensors; ++c)
                run.values[size_t(c)]->AppendValue(expected.values[size_t(c)][k]);
        }
        appendSeconds += BenchSecondsSince(start);

        state.PauseTiming();
        bool same = HandheldRunCells(run.time) == expected.times;
        for (int c = 0; c < kHandheldRunSensors; ++c)
            same = same && HandheldRunCells(run.values[size_t(c)]) == expected.values[size_t(c)];
        if (!same)
        {
            state.SkipWithError("the appended columns hold other rows than the run");
            return;
        }
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    const double ratio = appendSeconds > 0.0 ? runSeconds / appendSeconds : 0.0;
    state.counters["rows"] = double(rows);
    state.counters["run_ms"] = 1000.0 * runSeconds / runs;
    state.counters["run_cpu_ms"] = 1000.0 * runCpuSeconds / runs;
    state.counters["passes_ms"] = 1000.0 * passSeconds / runs;
    state.counters["append_ms"] = 1000.0 * appendSeconds / runs;
    state.counters["ratio"] = ratio;
    state.counters["goal_ratio"] = kHandheldRunGoalRatio;
    std::printf("Handheld logger, %d 0-5 V sensors at %.4f s for %lld s of data through ReadMeasurements, the "
                "real-time handler, the point processing and the coordinator's tick every %d ms: %zu rows in "
                "%.2f ms (processor %.2f ms; the passes %.2f ms, the ticks the rest); AppendValue %.3f ms; ratio %.2f "
                "(goal <= %.0f)\n",
                kHandheldRunSensors, kHandheldRunPeriod, static_cast<long long>(kHandheldRunSeconds),
                kHandheldRunTickMs, rows, 1000.0 * runSeconds / runs, 1000.0 * runCpuSeconds / runs,
                1000.0 * passSeconds / runs, 1000.0 * appendSeconds / runs, ratio, kHandheldRunGoalRatio);
}
BENCHMARK(BM_BrevantaRealTimeRunBesideAppendValue)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
}
