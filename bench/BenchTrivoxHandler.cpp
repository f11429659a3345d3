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
// the top rate (goal: under 2 %), every row of each column checked against
// the calibrated value the box sent; a plain loop that de-interleaves the
// same values into four vectors is kept for information.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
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
// The run's processor share of one core at the top rate.
constexpr double kTrivoxBenchGoalCpuShare = 0.02;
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
    double handlerSeconds = 0.0;
    // Processor time of the handler's passes and the main thread's takes.
    double cpuSeconds = 0.0;
    double loopSeconds = 0.0;
    double rowsStored = 0.0;
    double topPeriod = 0.0;
    int passes = 0;
    uint64_t droppedRows = 0;
    std::vector<double> interleaved;
    for (uint64_t frame = 0; frame < kTrivoxBenchFrames; ++frame)
        for (int32_t channel = 0; channel < kTrivoxBenchChannels; ++channel)
            interleaved.push_back(TrivoxBenchValue(channel, frame));
    for (auto _ : state)
    {
        TrivoxBenchRun run;
        if (!run.Ready())
        {
            state.SkipWithError("the DAQ box source did not prepare a run over the simulated box");
            return;
        }
        topPeriod = run.topPeriod;
        if (!(std::fabs(topPeriod - 1.0 / 12000.0) <= 1e-12))
        {
            state.SkipWithError("the run is not at the box's top rate for four channels");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        const double cpuStart = BenchThreadCpuSeconds();
        const bool collected = run.Collect();
        cpuSeconds += BenchThreadCpuSeconds() - cpuStart;
        handlerSeconds += BenchSecondsSince(start);
        passes = run.passes;
        if (!collected)
        {
            state.SkipWithError("the run did not take every frame");
            return;
        }
        // Row r holds frame r + dropped.
        const uint32_t rows = run.values.back()->GetCellCount();
        const uint64_t dropped = kTrivoxBenchFrames - rows;
        if (rows == 0 || rows > kTrivoxBenchFrames || dropped > 1000)
        {
            state.SkipWithError(("the run holds " + std::to_string(rows) + " rows").c_str());
            return;
        }
        droppedRows = dropped;
        rowsStored += double(rows);
        for (int32_t channel = 0; channel < kTrivoxBenchChannels; ++channel)
        {
            const std::vector<GCell>& cells = run.values[size_t(channel)]->GetCells();
            GMBLSensor* sensor = run.sensors[size_t(channel)];
            if (cells.size() != rows)
            {
                state.SkipWithError("the columns hold different numbers of rows");
                return;
            }
            for (uint64_t row = 0; row < rows; ++row)
                if (cells[row].value != sensor->CalibrateValue(TrivoxBenchValue(channel, row + dropped)))
                {
                    state.SkipWithError(("channel " + std::to_string(channel + 1) + " row " + std::to_string(row) +
                                         " holds another value than the box sent")
                                            .c_str());
                    return;
                }
        }

        start = std::chrono::steady_clock::now();
        std::vector<std::vector<double>> split(kTrivoxBenchChannels);
        for (std::vector<double>& channel : split)
            channel.reserve(kTrivoxBenchFrames);
        for (size_t i = 0; i < interleaved.size(); ++i)
            split[i % kTrivoxBenchChannels].push_back(interleaved[i]);
        benchmark::DoNotOptimize(split.data());
        benchmark::ClobberMemory();
        loopSeconds += BenchSecondsSince(start);
    }
    const double runs = double(state.iterations());
    // The time and sensor cells stored; the frames' length at the top rate.
    const double points = rowsStored * double(1 + kTrivoxBenchChannels);
    const double simulated = double(kTrivoxBenchFrames) * topPeriod * runs;
    const double share = ReportBenchRunShare(state, "the DAQ box's run", points, cpuSeconds,
                                             double(1 + kTrivoxBenchChannels), topPeriod, simulated,
                                             kTrivoxBenchGoalCpuShare);
    // For information: the run beside a plain de-interleaving loop.
    state.counters["handler/deinterleave"] = loopSeconds > 0.0 ? handlerSeconds / loopSeconds : 0.0;
    std::printf("DAQ box, %u interleaved samples of %d channels at %.0f Hz (%.2f s) through the handler into rows, "
                "%d passes: %.2f M points/s of processor time (the box sends %.0f k points/s); processor %.2f ms "
                "(wall %.2f ms), %.3f %% of one core (goal < %.0f %%); plain de-interleaving into four vectors "
                "%.3f ms; %llu rows of the start's delay dropped\n",
                kTrivoxBenchFrames, kTrivoxBenchChannels, topPeriod > 0.0 ? 1.0 / topPeriod : 0.0,
                simulated / runs, passes, cpuSeconds > 0.0 ? 1e-6 * points / cpuSeconds : 0.0,
                topPeriod > 0.0 ? 1e-3 * double(1 + kTrivoxBenchChannels) / topPeriod : 0.0,
                1000.0 * cpuSeconds / runs, 1000.0 * handlerSeconds / runs, 100.0 * share,
                100.0 * kTrivoxBenchGoalCpuShare, 1000.0 * loopSeconds / runs,
                static_cast<unsigned long long>(droppedRows));
}
BENCHMARK(BM_TrivoxHandlerBesideDeinterleaving)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
}
