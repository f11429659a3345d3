// Experiment › Collect, then Experiment › Stop, with 1, 10 and 40 simulated
// interface boxes plugged in, each with a temperature sensor and its live
// readouts running, measured on the main thread, where the person waits:
// its processor time and the sleeps it takes (counted by the sleep seam and
// slept).  Collect: its power-mode commands to every box, the run prepared
// and started on every box.  Stop: every box's worker ended, every box told
// to stop and to keep its power, the run finished (the live readouts it
// starts again afterwards are not timed).  Beside Collect the least it must
// do for the boxes: the live readouts stopped once, each box's power-mode
// command, the longest pause once, the readouts started again.  Beside Stop
// the least it must do: each box's stop command, the longest pause once,
// each box's wake and power commands with their pause once (the live
// readouts stopped around it untimed).  Both sides of each must send every
// box the same commands.  Goals: each within its goal of its reference, and
// Stop with N boxes within 2 x Stop with one box.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "gui/shell/LXUSBPolling.h"
#include "platform/BulkPipe/BulkPipeSimulation.h"

namespace
{
// Collect's main-thread milliseconds per box, and Stop's milliseconds, of
// the smallest count.
double& SmallestCollectPerBox()
{
    static double perBox = 0.0;
    return perBox;
}
double& SmallestStop()
{
    static double stop = 0.0;
    return stop;
}
// Collect within this many times the least it must do: measured 1.3-1.9
// (the one pause is shared, each box's live readouts stopped and started
// again on both sides), so Collect twice as slow misses at every count.
constexpr double kCollectGoal = 2.5;
// Stop within this many times its least: measured about 1.0-1.1 (the one
// stop pause is most of both sides).
constexpr double kStopGoal = 1.5;
// Stop with N boxes within this many times Stop with one box.
constexpr double kStopFlatGoal = kBenchFlatGoal;

std::string ManyBoxNode(int box) { return "/dev/tlxusbbench" + std::to_string(box); }

std::string ManyBoxLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "box " + ManyBoxNode(i) + "\nfirmware 6.13\ndeviceid " + std::to_string(200 + i) +
                 "\nchannel 1 10 constant 1.6\n";
    return lines;
}

// The commands of one kind each box received since its log was cleared, one
// text a box, each command once; empty when a box is missing.
std::vector<std::string> BoxCommands(BulkPipeSimulation& simulation, int count, const std::vector<std::string>& kinds)
{
    std::vector<std::string> commands;
    for (int i = 0; i < count; ++i)
    {
        SimulatedInterfaceBox* box = simulation.Box(ManyBoxNode(i));
        if (box == nullptr)
            return {};
        std::string text;
        for (const std::string& kind : kinds)
            for (const SimulatedInterfaceBox::LoggedCommand& command : box->Log())
                if (command.text.rfind(kind, 0) == 0)
                {
                    text += command.text;
                    break;
                }
        commands.push_back(text);
    }
    return commands;
}
std::vector<std::string> PowerCommands(BulkPipeSimulation& simulation, int count)
{
    return BoxCommands(simulation, count, {"s{102,"});
}
// What Stop must tell every box: to stop sampling and to keep its power.
std::vector<std::string> StopCommands(BulkPipeSimulation& simulation, int count)
{
    return BoxCommands(simulation, count, {"s{6,0}", "s{102,-1}"});
}

void ClearBoxLogs(BulkPipeSimulation& simulation, int count)
{
    for (int i = 0; i < count; ++i)
        if (SimulatedInterfaceBox* box = simulation.Box(ManyBoxNode(i)))
            box->ClearLog();
}

void DeliverEverything()
{
    for (int round = 0; round < 10000 && GetPendingMessageCount() > 0; ++round)
        DeliverAllPendingMessages();
}

void BM_CollectManyBoxes(benchmark::State& state)
{
    GMBLBrain* coordinator = StartHeadlessDeviceBench();
    GApplicationBrain* brain = GetAppBrain();
    const int count = int(state.range(0));
    // The main thread's sleeps are slept: the boxes answer in their time.
    std::atomic<int64_t> slept{0};
    CountMainThreadSleeps(&slept, true);

    // The boxes plugged in and found, their live readouts running.
    const std::string folder = MakeBenchFolder("kelmora-bench-boxes");
    const std::string file = folder + "boxes.txt";
    std::ofstream(file) << ManyBoxLines(count);
    DeleteAllPendingMessages();
    GUSBTessoraDevice::sKnownDevicePaths.clear();
    // The run an earlier count left is not saved: No, as a person starting
    // anew would answer.
    const GDialogAnswerHook answer = [](const GShownDialog& shown) {
        return shown.kind == L"AskSaveChanges" ? -9 : -6;
    };
    SetDialogAnswerHook(answer);
    SetHeadlessMessageHook(answer);
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverEverything();
    auto simulation = std::make_unique<BulkPipeSimulation>(file);
    PollForUSBDevices();
    DeliverEverything();
    const bool connected = coordinator->GetConnectedMBLSourceIDs(kStdTypeSourceMBLTessora).size() == size_t(count);
    coordinator->AreLiveReadoutsEnabled();

    GCollectionRecord& record = coordinator->GetCollectionRecord();
    record.UserCollectMode = kCollectModeTimeBased;
    record.TimeUnit = 1;
    record.Continuous = false;
    record.TriggerEnabled = false;
    record.SetSampleAtZero(true);
    record.SetDeltaT(0.5);
    record.SetMaxDuration(10.0);

    // Experiment › Collect, then Experiment › Stop once the boxes have sent
    // a few records; false when the run did not start on every box.
    struct Side
    {
        double work = 0.0;
        int64_t sleeps = 0;
        std::vector<std::string> commands;
    };
    const auto timed = [&](Side* side, const std::function<void()>& step) {
        ClearBoxLogs(*simulation, count);
        slept = 0;
        const double start = BenchThreadCpuSeconds();
        step();
        side->work += BenchThreadCpuSeconds() - start;
        side->sleeps += slept.load();
    };
    auto collect = [&](Side* collected, Side* stopped) {
        timed(collected, [] { DispatchMenuCommand(L"Coll", false); });
        collected->commands = PowerCommands(*simulation, count);
        const bool started = coordinator->GetCollectingFlag();
        if (started)
        {
            // Untimed: the boxes' records a moment of the run.
            OSSleepMilliseconds(100);
            DeliverEverything();
            timed(stopped, [] { DispatchMenuCommand(L"Coll", false); });
            stopped->commands = StopCommands(*simulation, count);
        }
        // The live readouts come back as after a run, untimed.
        DeliverEverything();
        coordinator->AreLiveReadoutsEnabled();
        return started && !coordinator->GetCollectingFlag();
    };
    // The reference of Collect: each box's power-mode command under one stop
    // of the live readouts, the longest pause once.
    auto reference = [&](Side* side) {
        timed(side, [&] {
            StStopMBLActivity pause;
            int32_t wait = 0;
            for (uint32_t id : coordinator->GetMBLSourceIDs(kStdTypeSourceMBLTessora))
                if (GMBLSource* source = coordinator->GetSourceByID(id, false))
                    wait = std::max(wait, source->SavePowerMode());
            if (wait > 0)
                OSSleepMilliseconds(wait);
        });
        side->commands = PowerCommands(*simulation, count);
        DeliverEverything();
    };
    // The reference of Stop: each box's stop command, the longest pause once,
    // then each box's wake and power commands, each with its pause once; the
    // live readouts stopped before and started after, untimed.
    auto stopReference = [&](Side* side) {
        {
            StStopMBLActivity pause;
            std::vector<GMBLSource*> boxes;
            for (uint32_t id : coordinator->GetMBLSourceIDs(kStdTypeSourceMBLTessora))
                if (GMBLSource* source = coordinator->GetSourceByID(id, false))
                    boxes.push_back(source);
            timed(side, [&] {
                for (int32_t (GMBLSource::*command)() :
                     {&GMBLSource::SendStopAhead, &GMBLSource::WakeForPowerAhead, &GMBLSource::PowerAlwaysOnAhead})
                {
                    int32_t wait = 0;
                    for (GMBLSource* box : boxes)
                        wait = std::max(wait, (box->*command)());
                    if (wait > 0)
                        OSSleepMilliseconds(wait);
                }
            });
            for (GMBLSource* box : boxes)
                box->EndStopAhead();
            side->commands = StopCommands(*simulation, count);
        }
        DeliverEverything();
        coordinator->AreLiveReadoutsEnabled();
    };

    Side collectSide, referenceSide, stopSide, stopReferenceSide;
    std::string error = connected ? std::string() : "not every box was connected";
    // Untimed, so that no count (the smallest, the base of the ratios, least
    // of all) pays the first run's one-time costs.
    if (error.empty())
    {
        Side warm;
        if (!collect(&warm, &warm))
            error = "the run did not start, or Stop did not end it";
        reference(&warm);
        stopReference(&warm);
    }
    const auto toldEveryBox = [&](const std::vector<std::string>& commands) {
        return commands.size() == size_t(count) &&
               std::none_of(commands.begin(), commands.end(), [](const std::string& c) { return c.empty(); });
    };
    for (auto _ : state)
    {
        if (!error.empty())
            break;
        if (!collect(&collectSide, &stopSide))
            error = "the run did not start, or Stop did not end it";
        reference(&referenceSide);
        stopReference(&stopReferenceSide);
        if (error.empty() && (!toldEveryBox(collectSide.commands) || collectSide.commands != referenceSide.commands))
            error = "Collect and the reference sent the boxes different power-mode commands";
        if (error.empty() && (!toldEveryBox(stopSide.commands) || stopSide.commands != stopReferenceSide.commands))
            error = "Stop and its reference did not tell every box the same: to stop and to keep its power";
    }
    SetDialogAnswerHook(nullptr);
    SetHeadlessMessageHook(nullptr);
    coordinator->hotPlugAccepted = false;
    coordinator->StopAllLiveReadouts();
    coordinator->DeleteAllSensors();
    brain->GetSourceServer()->DeleteAllSources();
    DeleteAllPendingMessages();
    simulation.reset();
    std::remove(file.c_str());
    rmdir(folder.c_str());
    GUSBTessoraDevice::sKnownDevicePaths.clear();
    SetSleepHook(nullptr);
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }

    const double runs = double(state.iterations());
    const auto milliseconds = [runs](const Side& side) {
        return 1e3 * side.work / runs + double(side.sleeps) / runs;
    };
    const double collectMs = milliseconds(collectSide);
    const double referenceMs = milliseconds(referenceSide);
    const double stopMs = milliseconds(stopSide);
    const double stopReferenceMs = milliseconds(stopReferenceSide);
    const double perBox = collectMs / double(count);
    if (count == 1)
    {
        SmallestCollectPerBox() = perBox;
        SmallestStop() = stopMs;
    }
    const double growth = SmallestCollectPerBox() > 0.0 ? perBox / SmallestCollectPerBox() : 0.0;
    const double collectRatio = referenceMs > 0.0 ? collectMs / referenceMs : 0.0;
    const double stopRatio = stopReferenceMs > 0.0 ? stopMs / stopReferenceMs : 0.0;
    const double stopGrowth = SmallestStop() > 0.0 ? stopMs / SmallestStop() : 0.0;
    state.counters["collect_ms"] = collectMs;
    state.counters["collect_sleep_ms"] = double(collectSide.sleeps) / runs;
    state.counters["reference_ms"] = referenceMs;
    state.counters["ms_per_box"] = perBox;
    state.counters["per_box/smallest"] = growth;
    state.counters["ratio"] = collectRatio;
    state.counters["stop_ms"] = stopMs;
    state.counters["stop_sleep_ms"] = double(stopSide.sleeps) / runs;
    state.counters["stop_reference_ms"] = stopReferenceMs;
    state.counters["stop_ratio"] = stopRatio;
    state.counters["stop/one_box"] = stopGrowth;
    std::printf("Collect with %d boxes: main thread %.1f ms (%.0f ms of it sleeps), %.2f ms a box (%.2f x the "
                "smallest count's); the power-mode commands alone %.1f ms, ratio %.2f (goal %.1f)\n",
                count, collectMs, double(collectSide.sleeps) / runs, perBox, growth, referenceMs, collectRatio,
                kCollectGoal);
    std::printf("Stop with %d boxes: main thread %.1f ms (%.0f ms of it sleeps), %.2f x one box's (goal %.1f); the "
                "stop and power commands alone %.1f ms, ratio %.2f (goal %.1f)\n",
                count, stopMs, double(stopSide.sleeps) / runs, stopGrowth, kStopFlatGoal, stopReferenceMs, stopRatio,
                kStopGoal);
    const std::string name = "BM_CollectManyBoxes/" + std::to_string(count);
    CheckBenchGoal(state, name + " Collect against its least", collectRatio, kCollectGoal);
    CheckBenchGoal(state, name + " Stop against its least", stopRatio, kStopGoal);
    if (count != 1)
    {
        if (SmallestStop() <= 0.0)
            state.SkipWithError("Stop with one box was not measured before");
        else
            CheckBenchGoal(state, name + " Stop against Stop with one box", stopGrowth, kStopFlatGoal);
    }
}
BENCHMARK(BM_CollectManyBoxes)->Arg(1)->Arg(10)->Arg(40)->Iterations(3)->Unit(benchmark::kMillisecond);
}   // namespace
