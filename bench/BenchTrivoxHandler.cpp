// The DAQ box's collect handler moving 65,536 interleaved samples of four
// channels from the simulated box into the latest run's rows at the box's
// top rate for four channels (12 kHz): the handler's passes read, calibrate
// and hand the rows to the point processing, one every 50 ms as the worker
// makes them (its 10 ms sleep, the thread's 10 ms sleep and 30 ms pause,
// none taking time here), each finding the frames of those 50 ms, and every
// 30 ms the main thread takes the rows into the four sensor columns and the
// time column.  The passes run on the benchmark's thread, so the figures
// hold the program's work and no thread switches.  Reported as points per
// second of processor time and as the share of one core the run takes at
// the top rate, every row of each column checked against the calibrated
// value the box sent.  Beside each run a plain loop de-interleaves the same
// calibrated frames into the same columns with GColumn::AppendValue, and the
// run's processor time against the loop's is the goal.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/GMBLTrivoxSource.h"
#include "core/devices/GPortRef.h"
#include "core/devices/GTrivoxCommon.h"
#include "core/devices/GTrivoxDevice.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/SimulatedTrivoxBox.h"

namespace
{
constexpr uint32_t kTrivoxBenchFrames = 65536;
constexpr int32_t kTrivoxBenchChannels = 4;
// The worker's pass and the coordinator's take, in ms.
constexpr int kTrivoxBenchPassMs = 50;
constexpr int kTrivoxBenchTakeMs = 30;
// The run's processor time over that of the same calibrated frames
// de-interleaved into the columns, the median of the runs' ratios: 1.5-1.9
// measured (1.26 while other cores load the memory, which slows the loop
// more), so a run twice as slow misses it.
constexpr double kTrivoxBenchGoalCpuRatio = 2.4;
// Timed runs of both sides after one untimed.
constexpr int kTrivoxBenchRuns = 9;
// The 0 V to 5 V sensor.
constexpr int32_t kTrivoxBenchAutoID = 1;

double TrivoxBenchValue(int32_t channel, uint64_t sample) { return double(channel) + double(sample % 5000) * 1e-3; }

GColumn* TrivoxBenchColumn(GDataSet* latest, const cppstring& name)
{
    GColumn* column = latest->NewColumn(name);
    column->SetName(name, false);
    column->userCreated = false;
    return column;
}

// A prepared run of a DAQ box source with four sensors over the simulated
// box, the frames staged in the box.
class TrivoxBenchRun
{
public:
    TrivoxBenchRun()
    {
        EnsureBenchAppBrain();
        GetBenchDocument();
        SetSleepHook([](int) { std::this_thread::yield(); });
        fCoordinator = GetAppBrain()->GetMBLBrain();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        SetLongTimeBasedRun(fCoordinator, 1.0);
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        time = TrivoxBenchColumn(latest, L"Time");
        time->matchTag = L"Time";

        GSourceServer* server = GetAppBrain()->GetSourceServer();
        source = new GMBLTrivoxSource(server);
        server->AddSource(source);
        fReady = source->InitDevice(GPortRef(1, L"Dev1", L"Dev1", 14627, 29388)) == 0 && source->GetDevice() != nullptr;
        SensorRecord entry;
        fReady = fReady && FindSensorRecordByAutoID(kTrivoxBenchAutoID, false, &entry);
        if (!fReady)
            return;
        for (int32_t channel = 1; channel <= kTrivoxBenchChannels; ++channel)
        {
            auto* sensor = new GMBLSensor(entry, source->GetID(), channel, entry.GetDefaultCalibration(entry.BaseID));
            fCoordinator->InsertSensor(sensor);
            source->SetupSensor(sensor);
            GColumn* value = TrivoxBenchColumn(latest, L"Potential " + std::to_wstring(channel));
            value->sensorColumn = true;
            value->sensorInputColumn = true;
            value->SetDataSourceID(source->GetID());
            sensor->SetSensorColumnIDs({value->GetID()});
            sensors.push_back(sensor);
            values.push_back(value);
            fBox.SetSignal(channel - 1, [channel](uint64_t sample) { return TrivoxBenchValue(channel - 1, sample); });
        }
        // The run at the fastest period of the four channels.
        topPeriod = GTrivoxCommon::GetAllowableDeltaT(source->GetMinimumSamplePeriod());
        fCoordinator->GetCollectionRecord().SetDeltaT(topPeriod);
        // A pass finds the frames its interval made.
        const double framesPerPass = std::floor(1e-3 * kTrivoxBenchPassMs / topPeriod + 0.5);
        fBox.SetReadLimit(int32_t(framesPerPass) * kTrivoxBenchChannels);
        for (GColumn* column : values)
            column->ReserveCells(kTrivoxBenchFrames + 16);
        time->ReserveCells(kTrivoxBenchFrames + 16);
        fBox.SetStartFrames(0);
        fBox.StageFrames(kTrivoxBenchFrames);
        source->MBLCreateCollectHandler();
        handler = source->GetCollectHandler();
        fReady = handler != nullptr;
        if (!fReady)
            return;
        handler->SetStartTime(0.0);
        handler->SetStartedFlag(false);
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
    }
    ~TrivoxBenchRun()
    {
        fCoordinator->SetCollectingFlag(false);
        if (handler != nullptr)
            handler->GMBLCollectHandler::StopCollection();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        SetSleepHook(nullptr);
    }
    bool Ready() const { return fReady; }

    // The run prepared and started as the handler does it, without its
    // collection thread: the passes and the main thread's takes come from
    // this thread in the order of their intervals, until the box has handed
    // out every frame and the rows stop coming; false when the frames are
    // not read.
    bool Collect()
    {
        auto* box = dynamic_cast<GTrivoxDevice*>(source->GetDevice());
        if (box == nullptr || handler->GMBLCollectHandler::PrepareForStart() != 0)
            return false;
        OSDAQConfigureAnalogInput(box, source->GetCollectionDeltaT(fCoordinator->GetCollectionRecord()),
                                  GTrivoxCommon::kCollectionSamples);
        OSDAQStartTask(box);
        handler->GMBLCollectHandler::StartCollection();
        uint32_t rows = 0;
        bool allRead = false;
        int64_t nextPass = 0;
        int64_t nextTake = kTrivoxBenchTakeMs;
        for (int step = 0; step < 100000; ++step)
        {
            if (nextPass <= nextTake)
            {
                allRead = fBox.GetFramesRead() == kTrivoxBenchFrames;
                handler->DoRetrieveData();
                ++passes;
                nextPass += kTrivoxBenchPassMs;
                continue;
            }
            source->MBLProcessCollectedData();
            nextTake += kTrivoxBenchTakeMs;
            const uint32_t now = values.back()->GetCellCount();
            if (allRead && now == rows && !source->HasNewCollectedPoints())
                return true;
            rows = now;
        }
        return false;
    }

    GMBLTrivoxSource* source = nullptr;
    GMBLCollectHandler* handler = nullptr;
    std::vector<GMBLSensor*> sensors;
    std::vector<GColumn*> values;
    GColumn* time = nullptr;
    double topPeriod = 0.0;
    int passes = 0;

private:
    SimulatedTrivoxBox fBox;
    GMBLBrain* fCoordinator = nullptr;
    bool fReady = false;
};

void BM_TrivoxHandlerBesideDeinterleaving(benchmark::State& state)
{
    std::unique_ptr<TrivoxBenchRun> run;
    double rowsStored = 0.0;
    double topPeriod = 0.0;
    int passes = 0;
    uint64_t droppedRows = 0;
    // The box's samples calibrated, frame by frame, and what the run stored.
    std::vector<double> interleaved;
    BenchRows expected;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.reset();
        run = std::make_unique<TrivoxBenchRun>();
        if (!run->Ready())
            return std::string("the DAQ box source did not prepare a run over the simulated box");
        topPeriod = run->topPeriod;
        if (!(std::fabs(topPeriod - 1.0 / 12000.0) <= 1e-12))
            return std::string("the run is not at the box's top rate for four channels");
        if (interleaved.empty())
            for (uint64_t frame = 0; frame < kTrivoxBenchFrames; ++frame)
                for (int32_t channel = 0; channel < kTrivoxBenchChannels; ++channel)
                    interleaved.push_back(
                        run->sensors[size_t(channel)]->CalibrateValue(TrivoxBenchValue(channel, frame)));
        return std::string();
    };
    steps.run = [&](double*) { return run->Collect(); };
    steps.keep = [&](bool collected) -> std::string {
        passes = run->passes;
        if (!collected)
            return "the run did not take every frame";
        // Row r holds frame r + dropped.
        const uint32_t rows = run->values.back()->GetCellCount();
        const uint64_t dropped = kTrivoxBenchFrames - rows;
        if (rows == 0 || rows > kTrivoxBenchFrames || dropped > 1000 || run->time->GetCellCount() != rows)
            return "the run holds " + std::to_string(rows) + " rows, " + std::to_string(run->time->GetCellCount()) +
                   " times";
        droppedRows = dropped;
        rowsStored = double(rows);
        expected = BenchRows();
        expected.times = BenchColumnCells(run->time);
        expected.values.resize(kTrivoxBenchChannels);
        for (int32_t channel = 0; channel < kTrivoxBenchChannels; ++channel)
        {
            const std::vector<GCell>& cells = run->values[size_t(channel)]->GetCells();
            if (cells.size() != rows)
                return "the columns hold different numbers of rows";
            for (uint64_t row = 0; row < rows; ++row)
            {
                const double value = interleaved[size_t(row + dropped) * kTrivoxBenchChannels + size_t(channel)];
                if (cells[row].value != value)
                    return "channel " + std::to_string(channel + 1) + " row " + std::to_string(row) +
                           " holds another value than the box sent";
                expected.values[size_t(channel)].push_back(value);
            }
        }
        run->time->ClearData();
        for (GColumn* column : run->values)
            column->ClearData();
        return std::string();
    };
    steps.reference = [&] {
        const size_t first = size_t(droppedRows) * kTrivoxBenchChannels;
        for (size_t row = 0; row < expected.times.size(); ++row)
        {
            run->time->AppendValue(expected.times[row]);
            const double* frame = interleaved.data() + first + row * kTrivoxBenchChannels;
            for (int32_t channel = 0; channel < kTrivoxBenchChannels; ++channel)
                run->values[size_t(channel)]->AppendValue(frame[channel]);
        }
    };
    steps.compare = [&] { return expected.CheckAppended(run->time, run->values); };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kTrivoxBenchRuns, steps, &totals))
        return;
    run.reset();
    totals.SetCounters(state);
    const double cpuSeconds = totals.PerRunMilliseconds(totals.runCpuSeconds) * 1e-3;
    // The time and sensor cells stored; the frames' length at the top rate.
    const double points = rowsStored * double(1 + kTrivoxBenchChannels);
    const double simulated = double(kTrivoxBenchFrames) * topPeriod;
    const double share = ReportBenchRunShare(state, "the DAQ box's run", points, cpuSeconds,
                                             double(1 + kTrivoxBenchChannels), topPeriod, simulated, 0.0);
    const double cpuRatio = totals.MedianCpuRatio();
    state.counters["cpu_ratio"] = cpuRatio;
    std::printf("DAQ box, %u interleaved samples of %d channels at %.0f Hz (%.2f s) through the handler into rows, "
                "%d passes: %.2f M points/s of processor time (the box sends %.0f k points/s); processor %.2f ms "
                "(wall %.2f ms), %.3f %% of one core; the calibrated frames de-interleaved into the columns with "
                "AppendValue %.3f ms; processor time %.2f x the de-interleaving's, the median of %zu runs (goal <= "
                "%.1f); %llu rows of the start's delay dropped\n",
                kTrivoxBenchFrames, kTrivoxBenchChannels, topPeriod > 0.0 ? 1.0 / topPeriod : 0.0, simulated,
                passes, cpuSeconds > 0.0 ? 1e-6 * points / cpuSeconds : 0.0,
                topPeriod > 0.0 ? 1e-3 * double(1 + kTrivoxBenchChannels) / topPeriod : 0.0, 1000.0 * cpuSeconds,
                totals.PerRunMilliseconds(totals.runSeconds), 100.0 * share,
                totals.PerRunMilliseconds(totals.referenceSeconds), cpuRatio, totals.cpuRatios.size(),
                kTrivoxBenchGoalCpuRatio, static_cast<unsigned long long>(droppedRows));
    CheckBenchGoal(state, "the DAQ box's run processor time over the de-interleaving's", cpuRatio,
                   kTrivoxBenchGoalCpuRatio);
}
BENCHMARK(BM_TrivoxHandlerBesideDeinterleaving)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
