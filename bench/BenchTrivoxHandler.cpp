// The DAQ box's collect handler moving 65,536 interleaved samples of four
// channels from the simulated box into the latest run's rows: the handler's
// passes read, calibrate and hand the rows to the point processing (its
// 10 ms sleeps take no time here), and after each pass the main thread takes
// the rows into the four sensor columns and the time column.  The passes run
// on the benchmark's thread, so the figures hold the program's work and no
// thread cadence.  Beside it, a plain loop that de-interleaves the same
// values into four vectors.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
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
constexpr double kTrivoxBenchPeriod = 0.001;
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
        SetLongTimeBasedRun(fCoordinator, kTrivoxBenchPeriod);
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
    // collection thread: the passes come from this thread, each followed by
    // the main thread's take, until the box has handed out every frame and
    // the rows stop coming; false when the frames are not read.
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
        for (int pass = 0; pass < 100000; ++pass)
        {
            const bool allRead = fBox.GetFramesRead() == kTrivoxBenchFrames;
            handler->DoRetrieveData();
            source->MBLProcessCollectedData();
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

private:
    SimulatedTrivoxBox fBox;
    GMBLBrain* fCoordinator = nullptr;
    bool fReady = false;
};

void BM_TrivoxHandlerBesideDeinterleaving(benchmark::State& state)
{
    double handlerSeconds = 0.0;
    double loopSeconds = 0.0;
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
        auto start = std::chrono::steady_clock::now();
        const bool collected = run.Collect();
        handlerSeconds += BenchSecondsSince(start);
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
    const double ratio = loopSeconds > 0.0 ? handlerSeconds / loopSeconds : 0.0;
    state.counters["ratio"] = ratio;
    std::printf("DAQ box, %u interleaved samples of %d channels through the handler into rows: %.2f ms; "
                "plain de-interleaving into four vectors %.3f ms; ratio %.1f (goal <= 3); "
                "%llu rows of the start's delay dropped\n",
                kTrivoxBenchFrames, kTrivoxBenchChannels, 1000.0 * handlerSeconds / runs,
                1000.0 * loopSeconds / runs, ratio, static_cast<unsigned long long>(droppedRows));
}
BENCHMARK(BM_TrivoxHandlerBesideDeinterleaving)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
}
