// Connecting 10, 30 and 100 simulated USB sensor interfaces plugged in at
// once, each with a temperature sensor: the poll of the device list, then
// every message it causes (a source, its connection, the automatic set-up
// of its sensor with its column, the live readouts).  Measured on the main
// thread, where the person waits: its processor time, and the sleeps it
// would take (counted by the sleep seam, not slept; the devices' threads
// sleep as they do).  The time per device is printed beside the time per
// device of the smallest count (goal: flat, 1), each count measured after an
// untimed connection of its own.  Each count must leave every
// interface connected with its sensor and the sensor's column.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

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
    double workSeconds = 0.0, wallSeconds = 0.0;
    int64_t sleptMs = 0;
    for (auto _ : state)
    {
        if (!connectAll(&workSeconds, &wallSeconds, &sleptMs))
        {
            state.SkipWithError("not every interface was connected with its sensor and column");
            break;
        }
    }
    SetSleepHook(nullptr);

    const double runs = double(state.iterations());
    const double workMs = 1e3 * workSeconds / runs;
    const double sleepMs = double(sleptMs) / runs;
    const double perDevice = (workMs + sleepMs) / double(count);
    if (SmallestPerDevice() == 0.0)
        SmallestPerDevice() = perDevice;
    const double growth = perDevice / SmallestPerDevice();
    state.counters["work_ms"] = workMs;
    state.counters["sleep_ms"] = sleepMs;
    state.counters["ms_per_device"] = perDevice;
    state.counters["per_device/smallest"] = growth;
    std::printf("Connecting %d interfaces: main thread %.1f ms of work and %.0f ms of sleeps (%.1f ms wall), "
                "%.2f ms a device, ratio %.2f to the smallest count's (goal: flat, 1)\n",
                count, workMs, sleepMs, 1e3 * wallSeconds / runs, perDevice, growth);
    if (growth != 1.0)
        CheckBenchGoal(state, "BM_ConnectManyDevices/" + std::to_string(count) + " cost a device against the smallest count",
                       growth, kBenchFlatGoal);
}
BENCHMARK(BM_ConnectManyDevices)->Arg(10)->Arg(30)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
}   // namespace
