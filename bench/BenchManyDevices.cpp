// Connecting 10, 30 and 100 simulated USB sensor interfaces plugged in at
// once, each with a temperature sensor: the poll of the device list, then
// every message it causes (a source, its connection, the automatic set-up
// of its sensor with its column, the live readouts).  Measured on the main
// thread, where the person waits: its processor time, and the sleeps it
// would take (counted by the sleep seam, not slept; the devices' threads
// sleep as they do).  The reference is a plain loop doing a device's worth
// of allocations, look-ups by ID and casts for each device; the two take
// turns, so that the machine's load of the moment weighs on both alike.
// The figure is the median over the turns of the connection's time a device
// over the loop's, checked at every count: a connection that grew with the
// square of the devices, or one twice as slow, fails it.  Each connection
// must leave every interface connected with its sensor and the sensor's
// column, and the loop must give its sum at every turn.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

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

// The plain loop's objects: a device's source and its columns.
struct ReferenceObject
{
    virtual ~ReferenceObject() = default;
    uint32_t id = 0;
};
struct ReferenceSource : ReferenceObject
{
    std::wstring port;
};
struct ReferenceColumn : ReferenceObject
{
    std::wstring name;
    std::vector<double> cells;
};
constexpr int kReferenceObjectsADevice = 96;

// For each device a source and its columns made, named, kept by ID, and
// each new one's earlier objects of the same device looked up and cast, as
// a connection's set-up finds what it made; linear in the devices.  The sum
// of the names' lengths and the cells.
uint64_t ReferenceWork(int count)
{
    std::unordered_map<uint32_t, std::unique_ptr<ReferenceObject>> objects;
    uint64_t sum = 0;
    for (int device = 0; device < count; ++device)
    {
        const uint32_t first = uint32_t(device * kReferenceObjectsADevice + 1);
        for (int k = 0; k < kReferenceObjectsADevice; ++k)
        {
            std::unique_ptr<ReferenceObject> object;
            if (k == 0)
            {
                auto source = std::make_unique<ReferenceSource>();
                source->port = L"/dev/usb/reference-" + std::to_wstring(device);
                object = std::move(source);
            }
            else
            {
                auto column = std::make_unique<ReferenceColumn>();
                column->name = L"Temperature " + std::to_wstring(device) + L"." + std::to_wstring(k);
                column->cells.assign(16, double(k));
                object = std::move(column);
            }
            object->id = first + uint32_t(k);
            objects.emplace(object->id, std::move(object));
            for (uint32_t id = first; id <= first + uint32_t(k); ++id)
            {
                const auto found = objects.find(id);
                if (found == objects.end())
                    continue;
                if (const auto* column = dynamic_cast<const ReferenceColumn*>(found->second.get()))
                    sum += column->name.size() + uint64_t(column->cells.back());
                else if (const auto* source = dynamic_cast<const ReferenceSource*>(found->second.get()))
                    sum += source->port.size();
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    return sum;
}

// The connection's time a device over the loop's, at most this at each
// count (three pinned runs: see bench/README.md).
double GoalOverReference(int count)
{
    return count >= 100 ? 4.2 : count >= 30 ? 2.6 : 3.0;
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
    auto reference = [&](uint64_t* sum) {
        const double start = ThreadSeconds();
        *sum = ReferenceWork(count);
        return ThreadSeconds() - start;
    };

    // Untimed, so that neither side pays its first run's one-time costs.
    uint64_t expectedSum = 0;
    {
        double work = 0.0, wall = 0.0;
        int64_t sleeps = 0;
        connectAll(&work, &wall, &sleeps);
        reference(&expectedSum);
    }
    // About 600 interfaces connected in all at every count: one connection
    // of 10 lasts about 2 ms.
    const int turns = std::max(9, 600 / count);
    std::vector<double> ratios, perDevice, referencePerDevice;
    double sleepMs = 0.0, wallMs = 0.0;
    for (auto _ : state)
    {
        for (int turn = 0; turn < turns; ++turn)
        {
            double work = 0.0, wall = 0.0, loop = 0.0;
            int64_t sleeps = 0;
            uint64_t sum = 0;
            // The order changes every turn.
            if (turn % 2 == 1)
                loop = reference(&sum);
            const bool connected = connectAll(&work, &wall, &sleeps);
            if (turn % 2 == 0)
                loop = reference(&sum);
            if (!connected)
            {
                state.SkipWithError("not every interface was connected with its sensor and column");
                SetSleepHook(nullptr);
                return;
            }
            if (sum != expectedSum || loop <= 0.0)
            {
                state.SkipWithError("the plain loop gave another sum");
                SetSleepHook(nullptr);
                return;
            }
            const double connectMs = 1e3 * work + double(sleeps);
            perDevice.push_back(connectMs / double(count));
            referencePerDevice.push_back(1e3 * loop / double(count));
            ratios.push_back(connectMs / (1e3 * loop));
            sleepMs += double(sleeps);
            wallMs += 1e3 * wall;
        }
    }
    SetSleepHook(nullptr);

    const double ratio = BenchMedian(ratios);
    const double msADevice = BenchMedian(perDevice);
    state.counters["ms_per_device"] = msADevice;
    state.counters["reference_ms_per_device"] = BenchMedian(referencePerDevice);
    state.counters["over_reference"] = ratio;
    std::printf("Connecting %d interfaces: %.3f ms of the main thread a device (%.0f ms of sleeps and %.1f ms wall "
                "a connection), the plain loop %.3f ms a device; median of %d turns %.2f × the loop "
                "(goal: at most %.1f)\n",
                count, msADevice, sleepMs / double(turns), wallMs / double(turns), BenchMedian(referencePerDevice),
                turns, ratio, GoalOverReference(count));
    CheckBenchGoal(state, "BM_ConnectManyDevices/" + std::to_string(count) + " over the plain loop", ratio,
                   GoalOverReference(count));
}
BENCHMARK(BM_ConnectManyDevices)->Arg(10)->Arg(30)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
}   // namespace
