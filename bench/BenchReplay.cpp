// A replay tick that puts 30 rows back and announces them (message 95),
// deep into data sets of 10^4, 10^5 and 10^6 rows (time, a value and a
// calculated column): its cost should not grow with the data set.  The
// set-up of a replay (copies of every column) and its stop (every column
// restored, the calculated column recomputed once) are timed once beside it.
// A whole replay of 10^5 rows through the replay window, its controls on a
// live view set at each tick, beside the same replay by a bare source
// (goal: at most 1.2x).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <vector>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/sources/GReplaySource.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GStdTypes.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/objects/GMessageTimer.h"

namespace
{
constexpr double kSamplePeriod = 0.01;     // seconds between rows
constexpr uint32_t kTickMs = 300;          // 30 rows per tick at real time

int64_t gClockMicros = int64_t(1) << 40;

// The replay window lives with the application's main-window object (which
// stays a real one: the undo of a later benchmark needs it); it stays for
// the run.
GReplayWindow* EnsureReplayWindow()
{
    static GReplayWindow* window = nullptr;
    if (window == nullptr)
    {
        GStdObject* mainWindow = GetAppBrain()->GetMainWindowObject();
        if (mainWindow == nullptr)
        {
            mainWindow = new GMainWindow(GetAppBrain());
            GetAppBrain()->SetOwnedObjectForTesting(kStdTypeMainWindow, mainWindow);
        }
        window = new GReplayWindow(mainWindow);
        SetClockHook([] { return gClockMicros; });
        SetCanUpdateUIHook([] { return true; });
    }
    return window;
}

uint32_t NowTick() { return uint32_t(uint64_t(gClockMicros / 1000)); }

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReplayTickDeepIntoADataSet(benchmark::State& state)
{
    EnsureBenchAppBrain();
    EnsureReplayWindow();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const uint32_t rows = uint32_t(state.range(0));
    GDataSet* dataSet = world->NewDataSet(L"Replayed");
    GColumn* time = dataSet->NewColumn(L"Time");
    time->SetName(L"Time", false);
    GColumn* y = dataSet->NewColumn(L"Y");
    y->SetName(L"Y", false);
    for (uint32_t i = 0; i < rows; ++i)
    {
        time->AppendValue(double(i) * kSamplePeriod);
        y->AppendValue(std::sin(double(i) * 0.01));
    }
    dataSet->AddNewCalculatedColumn(L"Scaled", L"S", L"", L"\"Y\"*2+1");

    auto configureStart = std::chrono::steady_clock::now();
    auto source = std::make_unique<GReplaySource>(GetAppBrain()->GetSourceServer());
    ReplayRequest request = MakeReplayInterval(int32_t(dataSet->GetID()), 1.0, false);
    request.startTick = NowTick();
    source->Configure(&request);
    source->GenerateData(nullptr);
    const double configureSeconds = SecondsSince(configureStart);

    // The measured ticks run in the last fifth of the data set.
    double startTime = -double(rows) * 0.8 * kSamplePeriod;
    source->Message(kMsgSetReplayOffset, &startTime);
    gClockMicros += 1000;
    source->Message(55, nullptr);

    for (auto _ : state)
    {
        gClockMicros += int64_t(kTickMs) * 1000;
        source->Message(55, nullptr);
        benchmark::DoNotOptimize(y->GetCellCount());
    }
    const uint32_t replayedRows = source->GetNextRow();
    // The columns hold the rows put back, each the stored one: the measured
    // ticks' 30 rows each after the fifth of the rows the offset skipped.
    const uint32_t expectedRows = uint32_t(std::llround(0.8 * rows)) + uint32_t(state.iterations()) * (kTickMs / 10);
    auto holdsRows = [&](uint32_t count) {
        if (time->GetCellCount() != count || y->GetCellCount() != count)
            return false;
        for (uint32_t i = count > 100 ? count - 100 : 0; i < count; ++i)
        {
            double t = 0.0, v = 0.0;
            if (!time->GetValue(i, &t, true) || !y->GetValue(i, &v, true) || t != double(i) * kSamplePeriod ||
                v != std::sin(double(i) * 0.01))
                return false;
        }
        return true;
    };
    const bool replayedWell =
        replayedRows + 2 >= expectedRows && replayedRows <= expectedRows + 2 && holdsRows(replayedRows);

    auto stopStart = std::chrono::steady_clock::now();
    source->StopGeneratingData();
    source.reset();
    const double stopSeconds = SecondsSince(stopStart);
    const bool restored = holdsRows(rows);
    world->DeleteChildByID(dataSet->GetID());
    if (!replayedWell)
        state.SkipWithError("the ticks did not put back the rows due");
    else if (!restored)
        state.SkipWithError("the stop did not give every row back");

    state.counters["setup_ms"] = 1e3 * configureSeconds;
    state.counters["stop_ms"] = 1e3 * stopSeconds;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kTickMs / 10));
    std::printf("Replay, N=%u: reached row %u; set-up %.2f ms, stop %.2f ms\n", rows, replayedRows,
                1e3 * configureSeconds, 1e3 * stopSeconds);
}
BENCHMARK(BM_ReplayTickDeepIntoADataSet)
    ->ArgNames({"rows"})
    ->Args({10000})
    ->Args({100000})
    ->Args({1000000})
    ->Iterations(60)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The main-window object's replay window with a live view: one made before
// the toolkit started has none and is replaced.
GReplayWindow* ReplayWindowWithView()
{
    GApplicationBrain* brain = GetAppBrain();
    auto* main = dynamic_cast<GMainWindow*>(brain->GetMainWindowObject());
    if (main == nullptr)
        return nullptr;
    GReplayWindow* window = brain->GetReplayWindow();
    if (window == nullptr || window->GetControlWindow() == nullptr || main->GetReplayWindow() != window)
    {
        main->ReplaceToolWindows(new GDataBrowser(main), new GReplayWindow(main));
        window = brain->GetReplayWindow();
    }
    SetClockHook([] { return gClockMicros; });
    SetCanUpdateUIHook([] { return true; });
    return window != nullptr && window->GetControlWindow() != nullptr ? window : nullptr;
}

constexpr uint32_t kWholeRunRows = 100000;
constexpr double kWholeRunSpeed = 100.0;   // 350 rows a tick

// Ticks until every row is back; the ticks taken.
uint32_t TickBareSourceToTheEnd(GReplaySource* source, uint32_t rows)
{
    uint32_t ticks = 0;
    while (source->GetNextRow() < rows && ticks < 100000)
    {
        gClockMicros += int64_t(kReplayTickInterval) * 1000;
        source->Message(55, nullptr);
        ++ticks;
    }
    return ticks;
}

void BM_ReplayWindowWholeRun(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    EnsureBenchAppBrain();
    GReplayWindow* window = ReplayWindowWithView();
    if (window == nullptr)
    {
        state.SkipWithError("no replay window with a view");
        return;
    }
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    GDataSet* dataSet = world->NewDataSet(L"Whole run");
    GColumn* time = dataSet->NewColumn(L"Time");
    GColumn* y = dataSet->NewColumn(L"Y");
    for (uint32_t i = 0; i < kWholeRunRows; ++i)
    {
        time->AppendValue(double(i) * kSamplePeriod);
        y->AppendValue(std::sin(double(i) * 0.01));
    }
    window->SetSpeed(kWholeRunSpeed);
    double bareSeconds = 0.0, windowSeconds = 0.0;
    uint32_t bareTicks = 0, windowTicks = 0;
    bool same = true;
    // Each pass's window over its bare replay, timed a moment apart.
    std::vector<double> ratios;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        double bare = 0.0;
        {
            GReplaySource source(GetAppBrain()->GetSourceServer());
            ReplayRequest request = MakeReplayInterval(int32_t(dataSet->GetID()), kWholeRunSpeed, false);
            request.startTick = NowTick();
            source.Configure(&request);
            source.GenerateData(nullptr);
            bareTicks = TickBareSourceToTheEnd(&source, kWholeRunRows);
            same = same && source.GetNextRow() == kWholeRunRows;
            source.StopGeneratingData();
        }
        bare = SecondsSince(start);
        bareSeconds += bare;

        start = std::chrono::steady_clock::now();
        ReplayRequest request = MakeReplayInterval(int32_t(dataSet->GetID()), kWholeRunSpeed, false);
        request.startTick = NowTick();
        window->Message(kMsgReplayStarting, &request);
        windowTicks = 0;
        GMessageTimer* timer = window->GetReplayTimer();
        while (window->IsReplaying() && windowTicks < 100000)
        {
            gClockMicros += int64_t(kReplayTickInterval) * 1000;
            GMessageTimer::OSTimerFired(timer->GetTimerID());
            window->UpdateButtons();
            window->UpdateSpeedControls();
            ++windowTicks;
        }
        const double shown = SecondsSince(start);
        windowSeconds += shown;
        ratios.push_back(bare > 0.0 ? shown / bare : 0.0);
        same = same && !window->IsReplaying() && y->GetCellCount() == kWholeRunRows;
    }
    world->DeleteChildByID(dataSet->GetID());
    // The window's run ends on the tick after its last rows.
    same = same && windowTicks >= bareTicks && windowTicks <= bareTicks + 1;
    if (!same)
        state.SkipWithError("the two replays differ");
    const double ratio = BenchMedian(ratios);
    state.counters["bare_ms"] = 1e3 * bareSeconds / double(state.iterations());
    state.counters["window_ms"] = 1e3 * windowSeconds / double(state.iterations());
    state.counters["ratio"] = ratio;
    std::printf("Replay of %u rows in %u ticks: window with its controls %.2f ms, bare %.2f ms, median ratio of the passes %.3f (goal <= 1.2)\n",
                kWholeRunRows, windowTicks, 1e3 * windowSeconds / double(state.iterations()),
                1e3 * bareSeconds / double(state.iterations()), ratio);
    CheckBenchGoal(state, "BM_ReplayWindowWholeRun", ratio, 1.2);
}
BENCHMARK(BM_ReplayWindowWholeRun)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();
}   // namespace
