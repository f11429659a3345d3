// Experiment › Collect with 1, 10 and 40 simulated interface boxes plugged
// in, each with a temperature sensor and its live readouts running: the
// command (its power-mode commands to every box, the run prepared and
// started on every box), measured on the main thread, where the person
// waits: its processor time and the sleeps it takes (counted by the sleep
// seam and slept).  Beside it the least Collect must do for the boxes: the
// live readouts stopped once, each box's power-mode command, the longest
// pause once, the readouts started again.  Both sides must send every box
// the same power-mode command.  The time per box of Collect is printed
// beside the smallest count's (goal: flat, 1) and beside the reference.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <fstream>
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
// Collect's main-thread milliseconds per box of the smallest count.
double& SmallestCollectPerBox()
{
    static double perBox = 0.0;
    return perBox;
}

std::string ManyBoxNode(int box) { return "/dev/tlxusbbench" + std::to_string(box); }

std::string ManyBoxLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "box " + ManyBoxNode(i) + "\nfirmware 6.13\ndeviceid " + std::to_string(200 + i) +
                 "\nchannel 1 10 constant 1.6\n";
    return lines;
}

// The power-mode commands each box received since its log was cleared, one
// text a box; empty when a box is missing.
std::vector<std::string> PowerCommands(BulkPipeSimulation& simulation, int count)
{
    std::vector<std::string> commands;
    for (int i = 0; i < count; ++i)
    {
        SimulatedInterfaceBox* box = simulation.Box(ManyBoxNode(i));
        if (box == nullptr)
            return {};
        std::string text;
        for (const SimulatedInterfaceBox::LoggedCommand& command : box->Log())
            if (command.text.rfind("s{102,", 0) == 0)
                text += command.text;
        commands.push_back(text);
    }
    return commands;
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

    // Experiment › Collect; false when the run did not start on every box.
    auto collect = [&](double* work, int64_t* sleeps, std::vector<std::string>* commands) {
        ClearBoxLogs(*simulation, count);
        slept = 0;
        const double start = BenchThreadCpuSeconds();
        DispatchMenuCommand(L"Coll", false);
        *work += BenchThreadCpuSeconds() - start;
        *sleeps += slept.load();
        *commands = PowerCommands(*simulation, count);
        const bool started = coordinator->GetCollectingFlag();
        // Stopped untimed; the live readouts come back as after a run.
        if (started)
            DispatchMenuCommand(L"Coll", false);
        DeliverEverything();
        coordinator->AreLiveReadoutsEnabled();
        return started;
    };
    // The reference: each box's power-mode command under one stop of the
    // live readouts, the longest pause once.
    auto reference = [&](double* work, int64_t* sleeps, std::vector<std::string>* commands) {
        ClearBoxLogs(*simulation, count);
        slept = 0;
        const double start = BenchThreadCpuSeconds();
        {
            StStopMBLActivity pause;
            int32_t wait = 0;
            for (uint32_t id : coordinator->GetMBLSourceIDs(kStdTypeSourceMBLTessora))
                if (GMBLSource* source = coordinator->GetSourceByID(id, false))
                    wait = std::max(wait, source->SavePowerMode());
            if (wait > 0)
                OSSleepMilliseconds(wait);
        }
        *work += BenchThreadCpuSeconds() - start;
        *sleeps += slept.load();
        *commands = PowerCommands(*simulation, count);
        DeliverEverything();
    };

    double collectWork = 0.0, referenceWork = 0.0;
    int64_t collectSleeps = 0, referenceSleeps = 0;
    std::vector<std::string> collectCommands, referenceCommands;
    std::string error = connected ? std::string() : "not every box was connected";
    // Untimed, so that no count (the smallest, the base of the ratios, least
    // of all) pays the first run's one-time costs.
    if (error.empty())
    {
        double work = 0.0;
        int64_t sleeps = 0;
        if (!collect(&work, &sleeps, &collectCommands))
            error = "the run did not start";
        reference(&work, &sleeps, &referenceCommands);
    }
    for (auto _ : state)
    {
        if (!error.empty())
            break;
        if (!collect(&collectWork, &collectSleeps, &collectCommands))
            error = "the run did not start";
        reference(&referenceWork, &referenceSleeps, &referenceCommands);
        if (error.empty() && (collectCommands.size() != size_t(count) || collectCommands != referenceCommands))
            error = "Collect and the reference sent the boxes different power-mode commands";
        for (const std::string& command : collectCommands)
            if (error.empty() && command.empty())
                error = "a box was not told its power mode";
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
    const double collectMs = 1e3 * collectWork / runs + double(collectSleeps) / runs;
    const double referenceMs = 1e3 * referenceWork / runs + double(referenceSleeps) / runs;
    const double perBox = collectMs / double(count);
    if (SmallestCollectPerBox() == 0.0)
        SmallestCollectPerBox() = perBox;
    const double growth = perBox / SmallestCollectPerBox();
    state.counters["collect_ms"] = collectMs;
    state.counters["collect_sleep_ms"] = double(collectSleeps) / runs;
    state.counters["reference_ms"] = referenceMs;
    state.counters["ms_per_box"] = perBox;
    state.counters["per_box/smallest"] = growth;
    state.counters["ratio"] = referenceMs > 0.0 ? collectMs / referenceMs : 0.0;
    std::printf("Collect with %d boxes: main thread %.1f ms (%.0f ms of it sleeps), %.2f ms a box, ratio %.2f to "
                "the smallest count's (goal: flat, 1); the power-mode commands alone %.1f ms (ratio %.2f)\n",
                count, collectMs, double(collectSleeps) / runs, perBox, growth, referenceMs,
                referenceMs > 0.0 ? collectMs / referenceMs : 0.0);
    if (count != 1)
        CheckBenchGoal(state, "BM_CollectManyBoxes/" + std::to_string(count) + " time a box against one box", growth,
                       kBenchFlatGoal);
}
BENCHMARK(BM_CollectManyBoxes)->Arg(1)->Arg(10)->Arg(40)->Iterations(3)->Unit(benchmark::kMillisecond);
}   // namespace
