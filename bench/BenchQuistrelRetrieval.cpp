// Retrieving a run the wireless unit logged, of 10,000 and of 122,752
// points on one channel (acceleration X), from the simulated unit: the
// source's retrieval asks for the points in requests of 2000, the unit
// sends them as measurement blobs, the receive path unpacks them into the
// channel ring, the retrieval takes them from the ring into the run's value
// column in volts, and the column goes into a document column.  Beside it,
// the same data work in a plain loop: the codes packed into blobs of as
// many samples as the unit's, each with its header and checksum, unpacked
// again into volts and set into a document column.
// Timed as processor time of the whole process (the unit's delivery thread
// too, not the threads earlier benchmarks left), so the waits for the
// unit's thread are not counted; "caller_ms" is
// the retrieving thread's part alone.  The two sides by turns; goal: the
// median of the runs' ratios ours / plain (the counter "ratio") within a
// bound per count set so that a retrieval twice as slow misses it.  Each
// count runs in a fresh copy of the benchmark program: in a whole run the
// heap and the process that earlier benchmarks left moved the ratio at
// 122,752 points from 5-6.5 to 7.9-12.4.
#include <benchmark/benchmark.h>

#include "bench/BenchFreshCopy.h"
#include "bench/BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/SimulatedQuistrelUnit.h"

namespace
{
constexpr uint32_t kQuistrelRetrievalBenchRun = 7;
constexpr uint8_t kQuistrelRetrievalBenchMask = 0x20;   // acceleration X
constexpr int kQuistrelRetrievalBenchPerBlob = 123;     // as many as a blob holds
// The whole process's processor time of the retrieval over that of the
// column copy, the median of the runs (the simulated unit's own work and its
// thread's hand-offs counted with the retrieval): at 10,000 and at 122,752
// points.
constexpr double kQuistrelRetrievalBenchGoalSmall = 11.0;
constexpr double kQuistrelRetrievalBenchGoalFull = 8.0;

// The threads the process already had (in a whole run, earlier
// benchmarks' leftovers), the benchmark's own excepted: no part of the
// retrieval, though the process's clock counts them.
std::vector<pid_t> QuistrelRetrievalBenchEarlierThreads()
{
    std::vector<pid_t> tids;
    const pid_t self = pid_t(syscall(SYS_gettid));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        const pid_t tid = pid_t(std::strtol(entry.path().filename().c_str(), nullptr, 10));
        if (tid > 0 && tid != self)
            tids.push_back(tid);
    }
    return tids;
}

// A thread's processor clock, by its ID (as the kernel numbers them).
double QuistrelRetrievalBenchThreadClock(pid_t tid)
{
    const clockid_t clock = clockid_t((~uint32_t(tid) << 3) | 6u);
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return NAN;
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The process's processor time less that of the earlier threads.
class QuistrelRetrievalBenchCpu
{
public:
    explicit QuistrelRetrievalBenchCpu(std::vector<pid_t> earlier) : fEarlier(std::move(earlier)) {}
    void Start()
    {
        fStart = BenchProcessCpuSeconds();
        fEarlierStart.clear();
        for (pid_t tid : fEarlier)
            fEarlierStart.push_back(QuistrelRetrievalBenchThreadClock(tid));
    }
    double Seconds() const
    {
        double seconds = BenchProcessCpuSeconds() - fStart;
        for (size_t i = 0; i < fEarlier.size(); ++i)
        {
            const double now = QuistrelRetrievalBenchThreadClock(fEarlier[i]);
            if (std::isfinite(now) && std::isfinite(fEarlierStart[i]))
                seconds -= now - fEarlierStart[i];
        }
        return seconds;
    }

private:
    std::vector<pid_t> fEarlier;
    std::vector<double> fEarlierStart;
    double fStart = 0.0;
};

// The clock seam at a time only the program's sleeps move; each sleep waits
// until the unit has delivered what it sent.
class QuistrelRetrievalBenchClock
{
public:
    explicit QuistrelRetrievalBenchClock(SimulatedQuistrelUnit* unit) : fUnit(unit)
    {
        SetClockHook([this] { return fMicroseconds.load(); });
        SetSleepHook([this](int ms) {
            if (fUnit->IsDeliveryThread())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            else
            {
                fMicroseconds += int64_t(std::max(ms, 0)) * 1000;
                fUnit->Settle();
            }
        });
    }
    ~QuistrelRetrievalBenchClock()
    {
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }

private:
    SimulatedQuistrelUnit* fUnit;
    std::atomic<int64_t> fMicroseconds{1000000000};
};

// The plain loop's blobs: the codes packed as the unit's measurement blobs
// carry them (8 header bytes, the checksum, two bytes a sample), then read
// back into volts.
void QuistrelRetrievalPlainBlobs(const std::vector<uint16_t>& codes, std::vector<uint8_t>* bytes,
                                 std::vector<double>* volts)
{
    bytes->clear();
    for (size_t first = 0; first < codes.size(); first += kQuistrelRetrievalBenchPerBlob)
    {
        const size_t n = std::min<size_t>(kQuistrelRetrievalBenchPerBlob, codes.size() - first);
        const size_t at = bytes->size();
        bytes->resize(at + 8 + 2 * n);
        uint8_t* blob = bytes->data() + at;
        blob[0] = 0x20;
        blob[1] = uint8_t(8 + 2 * n);
        blob[2] = uint8_t(first);
        blob[4] = uint8_t(first);
        blob[5] = uint8_t(first >> 8);
        blob[6] = kQuistrelRetrievalBenchMask;
        blob[7] = uint8_t(n);
        uint32_t sum = uint32_t(blob[0]) + blob[1] + blob[2] + blob[4] + blob[5] + blob[6] + blob[7];
        for (size_t s = 0; s < n; ++s)
        {
            blob[8 + 2 * s] = uint8_t(codes[first + s]);
            blob[9 + 2 * s] = uint8_t(codes[first + s] >> 8);
            sum += uint32_t(blob[8 + 2 * s]) + blob[9 + 2 * s];
        }
        blob[3] = uint8_t(sum);
    }
    volts->clear();
    for (size_t at = 0; at < bytes->size();)
    {
        const uint8_t* blob = bytes->data() + at;
        uint32_t sum = uint32_t(blob[0]) + blob[1] + blob[2];
        for (size_t k = 4; k < blob[1]; ++k)
            sum += blob[k];
        if (uint8_t(sum) == blob[3])
            for (size_t s = 0; s < blob[7]; ++s)
                volts->push_back(double(uint32_t(blob[8 + 2 * s] | (blob[9 + 2 * s] << 8)) * 16u) * (5.0 / 65536.0));
        at += blob[1];
    }
}

std::vector<uint16_t> QuistrelRetrievalBenchCodes(uint32_t points)
{
    std::vector<uint16_t> codes(points);
    for (uint32_t i = 0; i < points; ++i)
        codes[i] = uint16_t((i * 37u) & 0xFFFu);
    return codes;
}

void BM_QuistrelRetrievalBesidePlainBlobs(benchmark::State& state)
{
    const uint32_t points = uint32_t(state.range(0));
    BenchFreshCopy fresh(state, "BM_QuistrelRetrievalBesidePlainBlobs/" + std::to_string(points));
    EnsureBenchAppBrain();
    GetBenchDocument();
    RegisterDeviceSourceClasses();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    world->DeleteAllChildren();
    GMBLBrain* coordinator = GetAppBrain()->GetMBLBrain();
    QuistrelRetrievalBenchCpu cpu(QuistrelRetrievalBenchEarlierThreads());
    {
        SimulatedQuistrelUnit unit;
        QuistrelRetrievalBenchClock clock(&unit);
        SimulatedQuistrelPlatform platform(&unit);
        unit.SetSamplesPerBlob(kQuistrelRetrievalBenchPerBlob);
        std::vector<uint8_t> parameters(30, 0);
        for (int b = 0; b < 4; ++b)
        {
            parameters[size_t(10 + b)] = uint8_t(points >> (8 * b));
            parameters[size_t(22 + b)] = uint8_t(10u >> (8 * b));
        }
        parameters[18] = kQuistrelRetrievalBenchMask;
        unit.AddLoggedRun(kQuistrelRetrievalBenchRun, parameters, 64);
        const std::vector<uint16_t> codes = QuistrelRetrievalBenchCodes(points);
        unit.SetLoggedRunCodes(kQuistrelRetrievalBenchRun, 5, codes);

        GSourceServer* server = GetAppBrain()->GetSourceServer();
        const GPortRef port = unit.GetPort();
        const uint32_t id = server->NewMBLSource(kStdTypeSourceMBLQuistrel, &port);
        auto* source = id != 0 && coordinator->ConnectMBLSource(id) == 0
                           ? dynamic_cast<GMBLQuistrelSource*>(coordinator->GetSourceByID(id, false))
                           : nullptr;
        DeleteAllPendingMessages();
        if (source == nullptr)
        {
            BenchFreshFail(state, "the wireless system's source did not connect to the unit");
            server->DeleteAllSources();
            return;
        }
        source->MBLStopLiveReadouts();
        SetQuistrelRetrieveDialogEditor([](RemoteRetrieveDialogData* data) { data->retrieveSelection = {true}; });
        SetDialogAnswerHook([](const GShownDialog&) { return -5; });

        GDataSet* set = world->NewDataSet(L"Bench");
        GColumn* ours = set->NewDefaultColumn();
        GColumn* plain = set->NewDefaultColumn();
        std::vector<double> volts(points);
        for (uint32_t i = 0; i < points; ++i)
            volts[i] = codes[i] * 5.0 / 4096.0;

        double oursSeconds = 0.0, plainSeconds = 0.0, callerSeconds = 0.0;
        std::vector<double> ratios;
        std::vector<uint8_t> plainBytes;
        std::vector<double> plainVolts;
        plainVolts.reserve(points);
        bool same = true;
        // Untimed, so that no count (the smallest least of all) pays the
        // first retrieval's one-time costs: both sides once.
        {
            std::vector<RemoteRunData> runs;
            cppstring error;
            source->DoRetrieve(true, &runs, &error);
            if (runs.size() == 1 && runs[0].values.size() == 2)
                ours->SetValues(runs[0].values[1], 0, kValuesEnd);
            QuistrelRetrievalPlainBlobs(codes, &plainBytes, &plainVolts);
            plain->SetValues(plainVolts, 0, kValuesEnd);
        }
        for (auto _ : state)
        {
            cpu.Start();
            const double threadStart = BenchThreadCpuSeconds();
            std::vector<RemoteRunData> runs;
            cppstring error;
            source->DoRetrieve(true, &runs, &error);
            if (runs.size() == 1 && runs[0].values.size() == 2)
                ours->SetValues(runs[0].values[1], 0, kValuesEnd);
            callerSeconds += BenchThreadCpuSeconds() - threadStart;
            const double oursRun = cpu.Seconds();
            oursSeconds += oursRun;
            same = same && runs.size() == 1 && runs[0].values.size() == 2 && runs[0].values[1] == volts;

            cpu.Start();
            QuistrelRetrievalPlainBlobs(codes, &plainBytes, &plainVolts);
            plain->SetValues(plainVolts, 0, kValuesEnd);
            const double plainRun = cpu.Seconds();
            plainSeconds += plainRun;
            if (plainRun > 0.0)
                ratios.push_back(oursRun / plainRun);
            benchmark::DoNotOptimize(plain);
        }
        SetDialogAnswerHook(nullptr);
        SetQuistrelRetrieveDialogEditor(GQuistrelRetrieveDialogEditor());
        if (same && BenchColumnCells(plain) != volts)
            BenchFreshFail(state, "the plain loop's column differs from the stored points");
        else if (!same)
            BenchFreshFail(state, "the retrieved run differs from the stored points");
        const double runs = double(state.iterations());
        BenchFreshCounter(state, "ours_ms", 1e3 * oursSeconds / runs);
        BenchFreshCounter(state, "plain_ms", 1e3 * plainSeconds / runs);
        // The retrieving thread alone: requests, rings into the column.
        BenchFreshCounter(state, "caller_ms", 1e3 * callerSeconds / runs);
        const double ratio = BenchMedian(ratios);
        const double goal = points <= 10000 ? kQuistrelRetrievalBenchGoalSmall : kQuistrelRetrievalBenchGoalFull;
        BenchFreshCounter(state, "ratio", ratio);
        BenchFreshCounter(state, "ns_per_point", 1e9 * oursSeconds / runs / double(points));
        BenchFreshSay("Wireless unit's logged run of %u points retrieved: %.3f ms of processor time (%.0f ns a point), "
                      "the plain loop %.3f ms; median ratio %.2f of %zu runs (goal <= %.1f)",
                      points, 1e3 * oursSeconds / runs, 1e9 * oursSeconds / runs / double(points),
                      1e3 * plainSeconds / runs, ratio, ratios.size(), goal);
        if (same)
            BenchFreshGoal(state, "BM_QuistrelRetrievalBesidePlainBlobs/" + std::to_string(points) + " over the plain loop",
                           ratio, goal);
        coordinator->DeleteAllSensors();
        server->DeleteAllSources();
        DeleteAllPendingMessages();
        GMBLQuistrelSource::GetKnownDevices().clear();
    }
    world->DeleteAllChildren();
}
// A fixed count: the goal is checked once, on the measured run.
BENCHMARK(BM_QuistrelRetrievalBesidePlainBlobs)
    ->Arg(10000)
    ->Arg(122752)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(25)
    ->UseRealTime();
}
