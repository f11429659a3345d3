// One kept point of an events-with-entry collection, the prompt answered
// through the dialog-answer hook, into a latest run whose columns already
// hold N rows, beside appending the same two values with GColumn's own
// append; and the question whether to ask before erasing a latest run whose
// time column holds N valid points.  The goal of both: a cost flat in N.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
constexpr int kKeepsPerSize = 200;

// A scripted handler without its thread: nothing arrives while keeping.
class KeepBenchHandler : public ScriptedCollectHandler
{
public:
    using ScriptedCollectHandler::ScriptedCollectHandler;
    int32_t PrepareForStart() override { return GMBLCollectHandler::PrepareForStart(); }
};

// An events-with-entry collection of one entry column and one sensor,
// started by the Collect command, its columns filled with the rows.
class KeepBenchRun
{
public:
    explicit KeepBenchRun(uint32_t rows)
    {
        EnsureBenchAppBrain();
        GetBenchDocument();
        fCoordinator = GetAppBrain()->GetMBLBrain();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        fCoordinator->CreateDefaultCollectionRecord();
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        fSource = new ScriptedSource(kStdTypeSourceMBLTessora, server);
        server->AddSource(fSource);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/bench-keep", L"Bench", 2295, 1));
        device->fastestPeriod = 0.0001;
        fSource->AttachDevice(device);
        SensorRecord entry;
        GetSensorRecordByName(L"V10", &entry);
        auto* sensor = new GMBLSensor(entry, fSource->GetID(), 1, entry.GetDefaultCalibration(entry.BaseID));
        fCoordinator->InsertSensor(sensor);
        sensorColumn = latest->NewColumn(L"Potential");
        sensorColumn->SetName(L"Potential", false);
        sensorColumn->userCreated = false;
        sensorColumn->sensorColumn = true;
        sensorColumn->sensorInputColumn = true;
        sensorColumn->SetDataSourceID(fSource->GetID());
        sensor->SetSensorColumnIDs({sensorColumn->GetID()});

        // Experiment > Data Collection Setup: events with entry, one column.
        SetDialogAnswerHook([](const GShownDialog&) { return -5; });
        SetDataCollectionDialogEditor([](GCollectionRecord* record) {
            record->UserCollectMode = kCollectModeEventsWithEntry;
            record->NumEWEColumns = 1;
            record->SetEWEColumnHeader(0, {L"Trial", L"T", L"cm"});
        });
        DispatchMenuCommand(L"xCfg", false);
        SetDataCollectionDialogEditor(nullptr);
        fSource->SetCollectHandler(new KeepBenchHandler(fSource));
        SetCollectWarningDialogEditor([](SCollectWarning* warning) { warning->choice = 1; });
        started = MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr) == 0 && fCoordinator->GetCollectingFlag();
        SetCollectWarningDialogEditor(nullptr);
        latest = GMBLBrain::GetLatestDataSetPtr();
        for (uint32_t id : latest->GetColumnIDs(true))
            if (GColumn* column = latest->GetColumn(id); column != nullptr && column->matchTag == L"EWE1")
                entryColumn = column;
        if (entryColumn == nullptr)
            started = false;
        if (!started)
            return;
        for (GColumn* column : {entryColumn, sensorColumn})
        {
            column->ReserveCells(rows + kKeepsPerSize + 1);
            for (uint32_t row = 0; row < rows; ++row)
                column->AppendValue(double(row % 1000) * 0.5);
        }
        sensorColumn->SetCachedValue(2.5);
        SetEventsWithEntryDialogEditor([](SEventsWithEntry* record) { record->valueTexts[0] = L"12.5"; });
    }
    ~KeepBenchRun()
    {
        SetEventsWithEntryDialogEditor(nullptr);
        SetDialogAnswerHook(nullptr);
        if (fCoordinator->GetCollectingFlag())
            MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
    }
    // Experiment > Keep as the dispatcher hands it to the coordinator.
    void Keep() { MessageToID(kStdTypeMBLBrain, kMsgKeepValue, nullptr); }

    bool started = false;
    GColumn* entryColumn = nullptr;
    GColumn* sensorColumn = nullptr;

private:
    GMBLBrain* fCoordinator = nullptr;
    ScriptedSource* fSource = nullptr;
};
}   // namespace

// The keeps of a turn at each size.
constexpr int kKeepsPerTurn = 20;

// Whether the column's rows from `first` on are `count` kept rows: the
// entered value and the sensor's reading.
bool HoldsKeptRows(const GColumn* entry, const GColumn* sensor, uint32_t first, uint32_t count)
{
    bool kept = entry->GetCellCount() == first + count && sensor->GetCellCount() == first + count;
    for (uint32_t row = first; kept && row < first + count; ++row)
    {
        double entered = 0.0, reading = 0.0;
        kept = entry->GetValue(row, &entered, true) && entered == 12.5 && sensor->GetValue(row, &reading, true) &&
               reading == 2.5;
    }
    return kept;
}

// A keep over the plain appends of its two values, the median of the turns;
// beside a run of 10^6 rows both sides slow, the appends more (22-32 x).
double KeepOverAppendsGoal(uint32_t rows) { return rows >= 1000000 ? 40.0 : 70.0; }

// Keeps into N rows, by turns with keeps into the same run cut to 10^3 rows.
static void BM_EventsWithEntryKeepBesideAppendValue(benchmark::State& state)
{
    const uint32_t rows = uint32_t(state.range(0));
    const bool turns = rows > 1000;
    double keepSeconds = 0.0;
    double appendSeconds = 0.0;
    std::vector<double> atN, atBase;
    // Each turn's keeps over its reference's appends.
    std::vector<double> overAppends;
    for (auto _ : state)
    {
        KeepBenchRun run(rows);
        if (!run.started)
        {
            state.SkipWithError("the events collection did not start");
            break;
        }
        BenchRowsByTurns sizes(turns ? std::vector<GColumn*>{run.entryColumn, run.sensorColumn}
                                     : std::vector<GColumn*>(),
                               1000);
        // The reference's two plain columns, of 10^3 rows at every N: the
        // appends of a few values into columns of 10^5 or more rows swung
        // with where the new cells lay (31-45 x at 10^5), and the keeps'
        // growth with N is the flat check's.
        GDataSet* plainSet = GetAppBrain()->GetDataWorld()->NewDataSet(L"Plain");
        GColumn* plain[2] = {plainSet->NewDefaultColumn(), plainSet->NewDefaultColumn()};
        const uint32_t plainRows = std::min<uint32_t>(rows, 1000);
        for (GColumn* column : plain)
        {
            column->ReserveCells(plainRows + kKeepsPerSize + 1);
            for (uint32_t row = 0; row < plainRows; ++row)
                column->AppendValue(double(row % 1000) * 0.5);
        }
        const auto keep = [&run]() {
            const auto start = std::chrono::steady_clock::now();
            run.Keep();
            return BenchSecondsSince(start);
        };
        for (int turn = 0; turn < kKeepsPerSize / kKeepsPerTurn; ++turn)
        {
            if (turns)
            {
                sizes.UseBase(true);
                for (int i = 0; i < kKeepsPerTurn; ++i)
                    atBase.push_back(keep());
                sizes.UseBase(false);
            }
            double turnKeeps = 0.0;
            for (int i = 0; i < kKeepsPerTurn; ++i)
            {
                atN.push_back(keep());
                keepSeconds += atN.back();
                turnKeeps += atN.back();
            }
            // The reference, just after the turn's keeps: their values
            // appended to two plain columns of N rows.
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kKeepsPerTurn; ++i)
            {
                plain[0]->AppendValue(12.5);
                plain[1]->AppendValue(2.5);
            }
            const double turnAppends = BenchSecondsSince(start);
            appendSeconds += turnAppends;
            if (turnAppends > 0.0)
                overAppends.push_back(turnKeeps / turnAppends);
        }
        // Each keep's row: the entered value and the sensor's reading.
        bool kept = HoldsKeptRows(run.entryColumn, run.sensorColumn, rows, kKeepsPerSize);
        if (turns)
        {
            sizes.UseBase(true);
            kept = kept && HoldsKeptRows(run.entryColumn, run.sensorColumn, 1000, kKeepsPerSize);
            sizes.UseBase(false);
        }
        if (!kept)
        {
            state.SkipWithError("a keep did not add its row");
            break;
        }
        if (plain[0]->GetCellCount() != plainRows + kKeepsPerSize || plain[1]->GetCellCount() != plainRows + kKeepsPerSize)
        {
            state.SkipWithError("the reference did not append its rows");
            break;
        }
    }
    const double keeps = double(state.iterations()) * kKeepsPerSize;
    const double ratio = BenchMedian(overAppends);
    state.counters["keep_us"] = 1e6 * keepSeconds / keeps;
    state.counters["ratio"] = ratio;
    std::printf("Events-with-entry keep into %u rows: %.2f us a keep, AppendValue of its two values %.3f us, "
                "ratio %.0f (median of the turns; goal <= %.0f)",
                rows, 1e6 * keepSeconds / keeps, 1e6 * appendSeconds / keeps, ratio, KeepOverAppendsGoal(rows));
    if (!state.error_occurred())
        CheckBenchGoal(state, "BM_EventsWithEntryKeepBesideAppendValue/" + std::to_string(rows) + " against its appends",
                       ratio, KeepOverAppendsGoal(rows));
    if (turns)
    {
        const double flat = BenchMedianTurnRatio(atN, atBase, kKeepsPerTurn);
        state.counters["ratio to 10^3"] = flat;
        std::printf("; %.2f x a keep into 10^3 rows by turns with it (goal: flat in N)\n", flat);
        CheckBenchGoal(state, "BM_EventsWithEntryKeepBesideAppendValue/" + std::to_string(rows) + " against 10^3",
                       flat, kBenchFlatGoal);
    }
    else
        std::printf("\n");
}
BENCHMARK(BM_EventsWithEntryKeepBesideAppendValue)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

// The question over the plain question, each the quickest of its batches.
constexpr double kShouldAskGoal = 7.0;

static void BM_ShouldAskToStoreLatestRun(benchmark::State& state)
{
    const uint32_t rows = uint32_t(state.range(0));
    EnsureBenchAppBrain();
    GetBenchDocument();
    GMBLBrain* coordinator = GetAppBrain()->GetMBLBrain();
    GetAppBrain()->GetDataWorld()->DeleteAllChildren();
    GDataSet* latest = coordinator->FindOrCreateLatestDataSet();
    GColumn* time = latest->NewColumn(L"Time");
    time->SetName(L"Time", false);
    time->matchTag = L"Time";
    time->userCreated = false;
    time->SetUnits(L"s");
    const auto fill = [time](uint32_t count) {
        time->ClearData();
        time->ReserveCells(count);
        for (uint32_t row = 0; row < count; ++row)
            time->AppendValue(double(row) * 0.01);
    };
    bool asked = false;
    // The quickest of a few fixed batches in the thread's processor time:
    // each call of the benchmark measures the same work, whatever the
    // iterations the library chose for it, and a core shared with other work
    // does not count.
    const auto quickestOf = [](const std::function<bool()>& question, bool* answer) {
        constexpr int kBatches = 5;
        constexpr int kCallsABatch = 2000;
        double each = 0.0;
        for (int batch = 0; batch < kBatches; ++batch)
        {
            const double start = BenchThreadCpuSeconds();
            for (int call = 0; call < kCallsABatch; ++call)
            {
                *answer = question();
                benchmark::DoNotOptimize(*answer);
            }
            const double seconds = (BenchThreadCpuSeconds() - start) / kCallsABatch;
            each = batch == 0 ? seconds : std::min(each, seconds);
        }
        return each;
    };
    const auto quickest = [&] { return quickestOf([coordinator] { return coordinator->ShouldAskToStoreLatestRun(); }, &asked); };
    // The plain question: the latest run's time column found by a walk of
    // the data world's columns, and its span against a minute.
    bool plainAsked = false;
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const auto plainQuestion = [world, latest] {
        for (uint32_t id : world->GetColumnIDs())
        {
            const GColumn* column = world->GetColumn(id);
            if (column == nullptr || column->GetParent() != latest || column->matchTag != L"Time")
                continue;
            const uint32_t count = column->GetCellCount();
            double last = 0.0, first = 0.0;
            return count > 0 && column->GetValue(count - 1, &last, true) && column->GetValue(0, &first, true) &&
                   last - first >= 60.0;
        }
        return false;
    };
    // N rows and 10^3 rows in turn, three times, in this call: both meet the
    // same load.  The first question after the run was filled is shown apart.
    double each = 0.0, atThousand = 0.0, first = 0.0, plainEach = 0.0;
    for (int round = 0; round < 3; ++round)
    {
        fill(rows);
        const double start = BenchThreadCpuSeconds();
        asked = coordinator->ShouldAskToStoreLatestRun();
        first = BenchThreadCpuSeconds() - start;
        const double atRows = quickest();
        each = round == 0 ? atRows : std::min(each, atRows);
        const double plainAtRows = quickestOf(plainQuestion, &plainAsked);
        plainEach = round == 0 ? plainAtRows : std::min(plainEach, plainAtRows);
        if (rows == 1000)
            continue;
        fill(1000);
        const double small = quickest();
        atThousand = round == 0 ? small : std::min(atThousand, small);
    }
    fill(rows);
    for (auto _ : state)
    {
        asked = coordinator->ShouldAskToStoreLatestRun();
        benchmark::DoNotOptimize(asked);
    }
    const bool expected = double(rows - 1) * 0.01 >= 60.0;
    if (latest->GetTimeColumnID() != time->GetID() || asked != expected)
        state.SkipWithError("the question did not follow the run's length");
    else if (plainQuestion() != expected)
        state.SkipWithError("the plain question did not follow the run's length");
    state.counters["call_ns"] = each * 1e9;
    state.counters["first_call_ns"] = first * 1e9;
    state.counters["plain_ns"] = plainEach * 1e9;
    const double overPlain = plainEach > 0.0 ? each / plainEach : 0.0;
    state.counters["over_plain"] = overPlain;
    std::printf("Should ask to store the latest run of %u rows: %.1f ns, the plain question %.1f ns (the quickest "
                "batches), ratio %.2f (goal <= %.1f)\n",
                rows, each * 1e9, plainEach * 1e9, overPlain, kShouldAskGoal);
    if (!state.error_occurred())
        CheckBenchGoal(state, "BM_ShouldAskToStoreLatestRun/" + std::to_string(rows) + " against the plain question",
                       overPlain, kShouldAskGoal);
    if (rows != 1000)
    {
        state.counters["call_ns_at_10^3"] = atThousand * 1e9;
        CheckBenchGoal(state, "BM_ShouldAskToStoreLatestRun/" + std::to_string(rows) + " against 10^3",
                       each / atThousand, kBenchFlatGoal);
    }
    GetAppBrain()->GetDataWorld()->DeleteAllChildren();
}
BENCHMARK(BM_ShouldAskToStoreLatestRun)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(200000)
    ->Unit(benchmark::kNanosecond);
