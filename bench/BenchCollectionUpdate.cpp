// The coordinator's whole 30 ms collection update (message 294): one scripted
// source of three sensors hands a tick's rows to the latest run, whose
// columns a graph plots, a table shows and two meters read, with N rows
// already collected.  Goal: flat in N.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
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
#include "core/foundation/GHooks.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIMeter.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "core/table/GUITable.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
constexpr double kPeriod = 0.001;
constexpr int kSensors = 3;
constexpr int kTickRows = 30;

double SensorValue(int sensor, int64_t row) { return double(row % 4000) * 0.025 - 20.0 + double(sensor); }

// The handler without its thread: the benchmark hands it the rows as its
// worker would.
class UpdateBenchHandler : public ScriptedCollectHandler
{
public:
    using ScriptedCollectHandler::ScriptedCollectHandler;
    int32_t PrepareForStart() override { return GMBLCollectHandler::PrepareForStart(); }
};

GColumn* RunColumn(GDataSet* latest, const cppstring& name)
{
    GColumn* column = latest->NewColumn(name);
    column->SetName(name, false);
    column->userCreated = false;
    return column;
}

// A running collection of one source with three sensors, N rows in, and the
// page objects that listen to its columns.
class UpdateScene
{
public:
    explicit UpdateScene(int64_t rows)
    {
        GDataWorld* world = nullptr;
        GPage* page = EmptyBenchPage(&world);
        fCoordinator = GetAppBrain()->GetMBLBrain();
        SetLongTimeBasedRun(fCoordinator, kPeriod);

        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        time = RunColumn(latest, L"Time");
        time->matchTag = L"Time";
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        source = new ScriptedSource(kStdTypeSourceMBLTessora, server);
        server->AddSource(source);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/bench", L"Bench", 2295, 1));
        device->fastestPeriod = 0.0001;
        source->AttachDevice(device);
        SensorRecord entry;
        GetSensorRecordByName(L"V10", &entry);
        for (int c = 1; c <= kSensors; ++c)
        {
            auto* sensor = new GMBLSensor(entry, source->GetID(), c, entry.GetDefaultCalibration(entry.BaseID));
            fCoordinator->InsertSensor(sensor);
            GColumn* column = RunColumn(latest, L"V" + std::to_wstring(c));
            column->sensorColumn = true;
            column->sensorInputColumn = true;
            column->SetDataSourceID(source->GetID());
            sensor->SetSensorColumnIDs({column->GetID()});
            columns.push_back(column);
        }
        all.push_back(time);
        all.insert(all.end(), columns.begin(), columns.end());
        for (size_t c = 0; c < all.size(); ++c)
        {
            all[c]->ReserveCells(uint32_t(rows + kTickRows));
            for (int64_t row = 0; row < rows; ++row)
                all[c]->AppendValue(c == 0 ? double(row) * kPeriod : SensorValue(int(c - 1), row));
        }

        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(GRealRect(0.5, 0.5, 6.5, 4.5));
        page->AppendChild(graph);
        graph->SetBaseColumnID(time->GetID(), true);
        for (GColumn* column : columns)
            graph->AddTrace(column->GetID(), time->GetID());
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        table->SetXBounds(GRealRect(6.5, 0.5, 9.5, 6.5));
        page->AppendChild(table);
        std::vector<uint32_t> ids;
        for (GColumn* column : all)
            ids.push_back(column->GetID());
        table->SetShownColumns(ids, true);
        const int meterTypes[] = {kStdTypePageDigitalMeter, kStdTypePageGauge};
        for (int m = 0; m < 2; ++m)
        {
            auto* meter = dynamic_cast<GUIMeter*>(CreateUIObjectByType(meterTypes[m], page));
            page->AppendChild(meter);
            meter->SetColumnID(columns[size_t(m)]->GetID());
        }

        handler = new UpdateBenchHandler(source);
        source->SetCollectHandler(handler);
        handler->SetStartTime(double(rows) * kPeriod);
        source->MBLPrepareForStart();
        source->MBLStartCollection();
        fCoordinator->SetCollectingFlag(true);
        SetCanUpdateUIHook([] { return true; });
        DeliverAllPendingMessages();
    }
    ~UpdateScene()
    {
        SetCanUpdateUIHook(nullptr);
        source->MBLStopCollection();
        fCoordinator->SetCollectingFlag(false);
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GDataWorld* world = nullptr;
        EmptyBenchPage(&world);
        DeleteAllPendingMessages();
    }
    // The worker's share of a tick.
    void HandRows(int64_t first)
    {
        fRows.clear();
        for (int64_t row = first; row < first + kTickRows; ++row)
            for (int s = 0; s < kSensors; ++s)
                fRows.push_back(SensorValue(s, row));
        handler->DoProcessMultiplePoints(fRows, false, false);
    }
    // The timer's message.
    void Update() { fCoordinator->Message(kMsgCollectionUITick, nullptr); }

    ScriptedSource* source = nullptr;
    UpdateBenchHandler* handler = nullptr;
    GColumn* time = nullptr;
    std::vector<GColumn*> columns;
    std::vector<GColumn*> all;

private:
    GMBLBrain* fCoordinator = nullptr;
    std::vector<double> fRows;
};

std::map<int64_t, double>& MeanTickMicros()
{
    static std::map<int64_t, double> means;
    return means;
}

void BM_CollectionUpdateWithListeners(benchmark::State& state)
{
    const int64_t n = state.range(0);
    UpdateScene scene(n);
    int64_t next = n;
    double seconds = 0.0;
    for (auto _ : state)
    {
        scene.HandRows(next);
        next += kTickRows;
        const auto start = std::chrono::steady_clock::now();
        scene.Update();
        const double tick = BenchSecondsSince(start);
        state.SetIterationTime(tick);
        seconds += tick;
        // Every tick meets N rows: the rows it added go again, untimed.
        for (GColumn* column : scene.all)
        {
            if (column->GetCellCount() != uint32_t(n + kTickRows))
            {
                state.SkipWithError("the update did not add the tick's rows");
                return;
            }
            column->DeleteCells(uint32_t(n), uint32_t(n + kTickRows - 1));
        }
        DeleteAllPendingMessages();
    }
    const double mean = state.iterations() > 0 ? 1e6 * seconds / double(state.iterations()) : 0.0;
    MeanTickMicros()[n] = mean;
    state.counters["rows"] = double(n);
    const auto& means = MeanTickMicros();
    if (n != 1000 && means.count(1000) != 0 && means.at(1000) > 0.0)
    {
        state.counters["ratio to 10^3"] = mean / means.at(1000);
        std::printf("Collection update with a graph, a table and two meters: %.1f us at %lld rows, %.2f x the "
                    "time at 1000 rows (goal: flat)\n",
                    mean, static_cast<long long>(n), mean / means.at(1000));
    }
}
BENCHMARK(BM_CollectionUpdateWithListeners)
    ->ArgNames({"rows"})
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}
