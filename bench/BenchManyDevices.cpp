// Connecting 10, 30 and 100 simulated USB sensor interfaces plugged in at
// once, each with a temperature sensor: the poll of the device list, then
// every message it causes (a source, its connection, the automatic set-up
// of its sensor with its column, the live readouts).  Measured on the main
// thread, where the person waits: its processor time, and the sleeps it
// would take (counted by the sleep seam, not slept; the devices' threads
// sleep as they do).  The time per device (goal: at most 0.5 ms) is printed
// beside that of the smallest count; each count is the best of several
// connections after an untimed connection of its own.  Each count must leave every
// interface connected with its sensor and the sensor's column.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GWendleDevice.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "gui/shell/LXUSBPolling.h"
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"

namespace
{
constexpr uint32_t kManyBenchVendor = 2295;
constexpr uint32_t kManyBenchInterface = 3;
constexpr int32_t kManyBenchTemperatureAutoID = 10;

// Main-thread milliseconds per device of the smallest count.
double& SmallestPerDevice()
{
    static double perDevice = 0.0;
    return perDevice;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string ManyBenchPath(int i) { return "/dev/usb/bench-many-" + std::to_string(i); }

// A new document with nothing plugged in; the main-window object counts the
// interface windows instead of making them.
void StartManyBenchDocument()
{
    DeleteAllPendingMessages();
    DravioSim_Reset();
    Dravio_Init();
    GWendleDevice::sKnownDevicePaths.clear();
    // A document an earlier benchmark left changed is not saved: the
    // question is answered No, as a person starting anew would.
    SetDialogAnswerHook([](const GShownDialog& shown) { return shown.kind == L"AskSaveChanges" ? -9 : -6; });
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    SetDialogAnswerHook(nullptr);
}

void EndManyBenchDocument(GMBLBrain* coordinator)
{
    coordinator->StopAllLiveReadouts();
    coordinator->DeleteAllSensors();
    GetAppBrain()->GetSourceServer()->DeleteAllSources();
    DeleteAllPendingMessages();
    Dravio_Uninit();
    DravioSim_Reset();
    GWendleDevice::sKnownDevicePaths.clear();
}

// Every interface connected, with one sensor whose column is in the latest run.
bool EveryInterfaceConnected(GMBLBrain* coordinator, int count)
{
    const std::vector<uint32_t> ids = coordinator->GetConnectedMBLSourceIDs(kStdTypeSourceMBLWendle);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (ids.size() != size_t(count) || latest == nullptr)
        return false;
    for (uint32_t id : ids)
    {
        const std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, id);
        if (sensors.size() != 1 || sensors.front()->GetColumnIDs().empty() ||
            latest->GetColumn(sensors.front()->GetColumnIDs().front()) == nullptr)
            return false;
    }
    return true;
}

constexpr double kMostMillisecondsADevice = 0.5;

void BM_ConnectManyDevices(benchmark::State& state)
{
    GMBLBrain* coordinator = StartHeadlessDeviceBench();
    const int count = int(state.range(0));
    std::atomic<int64_t> slept{0};
    CountMainThreadSleeps(&slept, false);

    // One connection of every interface: false when one is missing.
    auto connectAll = [&](double* work, double* wall, int64_t* sleeps) {
        StartManyBenchDocument();
        for (int i = 0; i < count; ++i)
        {
            const std::string path = ManyBenchPath(i);
            DravioSim_PlugDevice(kManyBenchVendor, kManyBenchInterface, path.c_str());
            DravioSim_SetSensor(kManyBenchVendor, kManyBenchInterface, path.c_str(), kManyBenchTemperatureAutoID);
        }
        slept = 0;
        const auto wallStart = std::chrono::steady_clock::now();
        const double workStart = ThreadSeconds();
        PollForUSBDevices();
        for (int round = 0; round < 10000 && GetPendingMessageCount() > 0; ++round)
            DeliverAllPendingMessages();
        *work += ThreadSeconds() - workStart;
        *wall += BenchSecondsSince(wallStart);
        *sleeps += slept.load();
        const bool connected = EveryInterfaceConnected(coordinator, count);
        EndManyBenchDocument(coordinator);
        return connected;
    };

    // Untimed, so that no count (the smallest, the base of the ratios, least
    // of all) pays the first connection's one-time costs.
    {
        double work = 0.0, wall = 0.0;
        int64_t sleeps = 0;
        connectAll(&work, &wall, &sleeps);
    }
    // The best of several connections of each count (about 300 interfaces
    // in all): one connection of 10 lasts about 2 ms, so a single one swings
    // with whatever else the machine does at that moment.
    const int rounds = std::max(3, 300 / count);
    double workMs = 0.0, sleepMs = 0.0, wallMs = 0.0, perDevice = 0.0;
    for (auto _ : state)
    {
        for (int round = 0; round < rounds; ++round)
        {
            double work = 0.0, wall = 0.0;
            int64_t sleeps = 0;
            if (!connectAll(&work, &wall, &sleeps))
            {
                state.SkipWithError("not every interface was connected with its sensor and column");
                SetSleepHook(nullptr);
                return;
            }
            const double roundPerDevice = (1e3 * work + double(sleeps)) / double(count);
            if (round == 0 || roundPerDevice < perDevice)
            {
                perDevice = roundPerDevice;
                workMs = 1e3 * work;
                sleepMs = double(sleeps);
                wallMs = 1e3 * wall;
            }
        }
    }
    SetSleepHook(nullptr);

    if (SmallestPerDevice() == 0.0)
        SmallestPerDevice() = perDevice;
    const double growth = perDevice / SmallestPerDevice();
    state.counters["work_ms"] = workMs;
    state.counters["sleep_ms"] = sleepMs;
    state.counters["ms_per_device"] = perDevice;
    state.counters["per_device/smallest"] = growth;
    std::printf("Connecting %d interfaces: main thread %.1f ms of work and %.0f ms of sleeps (%.1f ms wall), "
                "%.2f ms a device (the best of %d connections), ratio %.2f to the smallest count's (goal: at most 0.5 ms a device)\n",
                count, workMs, sleepMs, wallMs, perDevice, rounds, growth);
    // At most 0.5 ms of the main thread a device at every count: 100
    // interfaces plugged at once connect within 50 ms of its work, and a
    // connection that grew with the square of the devices fails it at 100.
    CheckBenchGoal(state, "BM_ConnectManyDevices/" + std::to_string(count) + " ms a device", perDevice,
                   kMostMillisecondsADevice, BenchUnit::Milliseconds);
}
BENCHMARK(BM_ConnectManyDevices)->Arg(10)->Arg(30)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
}   // namespace
