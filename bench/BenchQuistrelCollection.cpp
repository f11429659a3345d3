// A run of the wireless sensor system over the simulated unit: 10 s at
// 0.002 s (the fastest the source collects four channels at) with its force
// sensor and three accelerations.  The unit streams on a test clock; between
// the passes it delivers what is due, and the receive path unpacks it into
// the channel rings (not timed here).  Timed: the collect handler's passes,
// which take every channel's new readings from the rings, convert and
// calibrate them and hand them on as rows, and the coordinator's 30 ms
// update that takes them into the latest run's columns.  The passes run on
// the benchmark's thread, in the order the worker and the main thread take
// turns.  Reported as points per second of processor time and as the share
// of one core, over the run's rows had they come at the unit's top rate of
// 0.001 s, every column checked to hold its rows of readings; after each
// tick the rows it added appended to plain columns with
// GColumn::AppendValue, and the run's time against the appends' is the
// goal.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/SimulatedQuistrelUnit.h"

namespace
{
// The fastest period the source collects four channels at.
constexpr double kQuistrelBenchPeriod = 0.002;
// The unit's fastest period (fewer than four channels), the run's share of
// one core taken over the run's rows at that period.
constexpr double kQuistrelBenchTopPeriod = 0.001;
// The run's passes and ticks over the appends of their rows after each
// tick, the median of the runs' ratios: 6.1-8.2 measured, so a run twice as
// slow misses it.
constexpr double kQuistrelBenchGoalCpuRatio = 10.5;
// Timed runs of both sides after one untimed.
constexpr int kQuistrelBenchRuns = 9;
constexpr double kQuistrelBenchSeconds = 10.0;
constexpr size_t kQuistrelBenchRows = 5001;
// The channels of the force sensor and the three accelerations, enabled
// in the unit (bit c for channel c).
constexpr uint8_t kQuistrelBenchChannels = 0xF0;
constexpr size_t kQuistrelBenchSensors = 4;
// The coordinator's display timer: a pass and a tick every 30 ms.
constexpr int kQuistrelBenchTickMs = 30;

double QuistrelBenchVolts(int channel, double seconds)
{
    return 2.5 + 2.0 * std::sin(seconds * (3.0 + channel));
}
double QuistrelBenchForce(double seconds) { return 8.0 * std::sin(seconds * 2.0); }

struct QuistrelBenchUIAllowed
{
    QuistrelBenchUIAllowed() { SetCanUpdateUIHook([] { return true; }); }
    ~QuistrelBenchUIAllowed() { SetCanUpdateUIHook(nullptr); }
};

// The clock seam at a time only sleeps and the benchmark move; each move
// waits until the unit has delivered what is due.
class QuistrelBenchClock
{
public:
    explicit QuistrelBenchClock(SimulatedQuistrelUnit* unit) : fUnit(unit)
    {
        SetClockHook([this] { return fMicroseconds.load(); });
        SetSleepHook([this](int ms) {
            if (fUnit->IsDeliveryThread())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            else
                Advance(ms);
        });
    }
    ~QuistrelBenchClock()
    {
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }
    void Advance(int ms)
    {
        if (ms <= 0)
            return;
        fMicroseconds += int64_t(ms) * 1000;
        fUnit->Settle();
    }

private:
    SimulatedQuistrelUnit* fUnit;
    std::atomic<int64_t> fMicroseconds{1000000000};
};

// A running collection of the unit's source, connected as the coordinator
// connects one, with the sensors of its force and acceleration channels.
class QuistrelBenchRun
{
public:
    QuistrelBenchRun() : fClock(&fUnit), fPlatform(&fUnit)
    {
        EnsureBenchAppBrain();
        GetBenchDocument();
        RegisterDeviceSourceClasses();
        for (int channel = 4; channel <= 6; ++channel)
            fUnit.SetSignal(channel, [channel](double seconds) { return QuistrelBenchVolts(channel, seconds); });
        fUnit.SetForceSignal(QuistrelBenchForce);
        fUnit.SetMemory(0xFF, SimulatedQuistrelUnit::kMainMemorySize - 1, {kQuistrelBenchChannels});

        fCoordinator = GetAppBrain()->GetMBLBrain();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        SetLongTimeBasedRun(fCoordinator, kQuistrelBenchPeriod);
        fCoordinator->FindOrCreateLatestDataSet();
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        const GPortRef port = fUnit.GetPort();
        const uint32_t id = server->NewMBLSource(kStdTypeSourceMBLQuistrel, &port);
        step = "connect";
        if (id == 0 || fCoordinator->ConnectMBLSource(id) != 0)
            return;
        fSourceID = id;
        // What the connection posted is not this benchmark's.
        DeleteAllPendingMessages();
        source = dynamic_cast<GMBLQuistrelSource*>(fCoordinator->GetSourceByID(id, false));
        step = "sensors";
        if (source == nullptr)
            return;
        source->MBLCreateCollectHandler();
        // The unit's sensors, as the automatic set-up connects them.
        const struct
        {
            int32_t channel;
            const wchar_t* name;
        } sensors[] = {{4, L"QSX-3DY"}, {5, L"QSX-3DX"}, {6, L"QSX-3DZ"}, {7, L"QSX-FS"}};
        for (const auto& sensor : sensors)
            fCoordinator->ConnectSensorToChannel(id, sensor.channel, sensor.name, 0, false);
        if (fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, id).size() != kQuistrelBenchSensors)
            return;
        source->MBLStopLiveReadouts();
        DeleteAllPendingMessages();
        handler = source->GetCollectHandler();
        step = "handler";
        if (handler == nullptr)
            return;
        handler->SetStartTime(0.0);
        handler->SetStartedFlag(false);
        // The coordinator's start without the thread: the passes come from
        // this thread, which keeps the device.
        step = "prepare";
        if (source->MBLPrepareForStart() != 0)
            return;
        handler->SynchronizedStart();
        // The start's answer, as the clean-up takes it.
        step = "start";
        if (source->GetNextResponse(nullptr, nullptr, 2000) != 0 || source->MBLStartCollection() != 0)
            return;
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        step = "columns";
        FindColumns();
        fReady = columns.size() == kQuistrelBenchSensors && time != nullptr;
    }
    ~QuistrelBenchRun()
    {
        fCoordinator->SetCollectingFlag(false);
        if (GMBLSource* still = fSourceID != 0 ? fCoordinator->GetSourceByID(fSourceID, false) : nullptr)
            still->MBLStopCollection();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        GMBLQuistrelSource::GetKnownDevices().clear();
    }
    bool Ready() const { return fReady; }

    // The latest run's sensor columns and its time column.
    void FindColumns()
    {
        columns.clear();
        time = nullptr;
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        if (latest == nullptr)
            return;
        for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSourceID))
            if (!sensor->columns.empty())
                if (GColumn* column = latest->GetColumn(sensor->columns.front().columnID))
                    columns.push_back(column);
        time = latest->FindColumnByName(L"Time");
    }
    // The run's passes and ticks until the columns hold the rows; the
    // seconds of the passes and of the ticks alone are added to *passes
    // and *ticks, their processor time to *cpu.  After each tick, the
    // reference: the rows it added to the time and sensor columns appended
    // to `plain` (as many columns, time first) with GColumn::AppendValue,
    // their seconds added to *plainSeconds.  False when the rows stop
    // growing.
    bool Collect(size_t rows, double* passes, double* ticks, double* cpu, const std::vector<GColumn*>& plain,
                 double* plainSeconds)
    {
        std::vector<GColumn*> all{time};
        all.insert(all.end(), columns.begin(), columns.end());
        std::vector<uint32_t> counts(all.size());
        std::vector<std::vector<double>> added(all.size());
        int idle = 0;
        while (columns.front()->GetCellCount() < rows)
        {
            const uint32_t before = columns.front()->GetCellCount();
            for (size_t c = 0; c < all.size(); ++c)
                counts[c] = all[c]->GetCellCount();
            // The unit's stream of the thread's pause, delivered untimed.
            fClock.Advance(kQuistrelBenchTickMs);
            const double cpuStart = BenchThreadCpuSeconds();
            auto start = std::chrono::steady_clock::now();
            handler->DoRetrieveData();
            *passes += BenchSecondsSince(start);
            start = std::chrono::steady_clock::now();
            fCoordinator->Message(kMsgCollectionUITick, nullptr);
            *ticks += BenchSecondsSince(start);
            *cpu += BenchThreadCpuSeconds() - cpuStart;
            for (size_t c = 0; c < all.size(); ++c)
            {
                added[c].clear();
                for (uint32_t k = counts[c]; k < all[c]->GetCellCount(); ++k)
                    added[c].push_back(all[c]->GetCells()[k].value);
            }
            start = std::chrono::steady_clock::now();
            for (size_t c = 0; c < all.size() && c < plain.size(); ++c)
                for (double value : added[c])
                    plain[c]->AppendValue(value);
            *plainSeconds += BenchSecondsSince(start);
            idle = columns.front()->GetCellCount() == before ? idle + 1 : 0;
            if (idle > 1000)
                return false;
        }
        return true;
    }

    const char* step = "";
    GMBLQuistrelSource* source = nullptr;
    GMBLCollectHandler* handler = nullptr;
    GColumn* time = nullptr;
    std::vector<GColumn*> columns;

private:
    SimulatedQuistrelUnit fUnit;
    QuistrelBenchClock fClock;
    SimulatedQuistrelPlatform fPlatform;
    GMBLBrain* fCoordinator = nullptr;
    uint32_t fSourceID = 0;
    bool fReady = false;
};

void BM_QuistrelCollectionBesideAppendValue(benchmark::State& state)
{
    const QuistrelBenchUIAllowed allowed;
    double tickSeconds = 0.0;
    double rowsStored = 0.0;
    double runPeriod = 0.0;
    // Each run's passes and ticks, each tick's rows appended to plain
    // columns right after it, both timed on this thread's steady clock
    // (the unit's deliveries between the passes are not the run's); the
    // first run untimed.
    BenchRunTotals totals;
    for (auto _ : state)
    {
        for (int r = 0; r <= kQuistrelBenchRuns; ++r)
        {
            QuistrelBenchRun run;
            if (!run.Ready())
            {
                state.SkipWithError(
                    (std::string("the wireless system's source did not start a run over the unit: ") + run.step)
                        .c_str());
                return;
            }
            runPeriod = run.handler->GetDeltaT();
            if (!(std::fabs(runPeriod - kQuistrelBenchPeriod) <= 1e-12) ||
                !(std::fabs(run.source->GetMinimumSamplePeriod() - runPeriod) <= 1e-12))
            {
                state.SkipWithError("the run is not at the fastest period of its channels");
                return;
            }
            double passes = 0.0;
            double ticks = 0.0;
            double cpu = 0.0;
            double plainSeconds = 0.0;
            // The plain columns of the reference: time, then the sensors.
            GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
            std::vector<GColumn*> plain;
            for (size_t c = 0; c <= kQuistrelBenchSensors; ++c)
                plain.push_back(latest->NewDefaultColumn());
            ReserveBenchCells(plain, 2 * kQuistrelBenchRows);
            if (!run.Collect(kQuistrelBenchRows, &passes, &ticks, &cpu, plain, &plainSeconds))
            {
                state.SkipWithError("the run stopped growing");
                return;
            }
            run.FindColumns();
            if (run.columns.size() != kQuistrelBenchSensors || run.time == nullptr ||
                run.time->GetCellCount() != run.columns.front()->GetCellCount())
            {
                state.SkipWithError("the run lost its columns or a row");
                return;
            }
            const double rows = double(run.time->GetCellCount());
            // The collected values, checked to be readings and to be the
            // rows the plain columns were given.
            for (const GColumn* column : run.columns)
            {
                for (const GCell& cell : column->GetCells())
                    if (!std::isfinite(cell.value))
                    {
                        state.SkipWithError("a row holds no reading");
                        return;
                    }
                if (column->GetCellCount() != run.time->GetCellCount())
                {
                    state.SkipWithError("the columns are not of one length");
                    return;
                }
            }
            std::vector<GColumn*> all{run.time};
            all.insert(all.end(), run.columns.begin(), run.columns.end());
            const std::string difference = FirstBenchDifference(
                TakeBenchColumnCells(plain), TakeBenchColumnCells(all),
                {"time", "sensor 1", "sensor 2", "sensor 3", "sensor 4"}, "the run");
            if (!difference.empty())
            {
                state.SkipWithError(("the plain columns differ: " + difference).c_str());
                return;
            }
            if (r == 0)
                continue;
            rowsStored += rows;
            tickSeconds += ticks;
            totals.runSeconds += passes + ticks;
            totals.passSeconds += passes;
            totals.runCpuSeconds += cpu;
            totals.referenceSeconds += plainSeconds;
            // The ratio of the steady clock's seconds: a read of the
            // thread's processor clock takes about as long as a tick's
            // appends.
            if (plainSeconds > 0.0)
                totals.cpuRatios.push_back((passes + ticks) / plainSeconds);
            ++totals.runs;
        }
    }
    totals.SetCounters(state);
    const double runs = double(totals.runs);
    const double cpuSeconds = totals.runCpuSeconds;
    // The time and sensor cells stored; the run's length had its rows come
    // at the unit's top rate (half its length at the run's period).
    const double points = rowsStored * double(1 + kQuistrelBenchSensors);
    const double simulated = rowsStored * kQuistrelBenchTopPeriod;
    const double share =
        ReportBenchRunShare(state, "the wireless system's run", points, cpuSeconds, double(1 + kQuistrelBenchSensors),
                            kQuistrelBenchTopPeriod, simulated, 0.0);
    const double runRatio = totals.MedianCpuRatio();
    state.counters["run_ratio"] = runRatio;
    // The share over the run's own length.
    state.counters["cpu_share_at_run_period"] = rowsStored > 0.0 ? cpuSeconds / (rowsStored * runPeriod) : 0.0;
    state.counters["pass share"] = totals.runSeconds > 0.0 ? totals.passSeconds / totals.runSeconds : 0.0;
    std::printf("Wireless sensor system, %.0f s at %.3f s with %zu sensors (%.0f s had its rows come at the top rate of "
                "%.3f s) from "
                "the channel rings through its handler into the columns: %.2f M points/s of processor time (the "
                "unit sends %.0f points/s); processor %.2f ms (wall %.2f ms: handler passes %.2f ms, coordinator "
                "ticks %.2f ms), %.3f %% of one core; AppendValue after each tick %.2f ms; the run %.2f x "
                "AppendValue's, the median of %zu runs (goal <= %.1f)\n",
                kQuistrelBenchSeconds, runPeriod, kQuistrelBenchSensors, simulated / runs, kQuistrelBenchTopPeriod,
                cpuSeconds > 0.0 ? 1e-6 * points / cpuSeconds : 0.0,
                double(1 + kQuistrelBenchSensors) / kQuistrelBenchTopPeriod, 1000.0 * cpuSeconds / runs,
                1000.0 * totals.runSeconds / runs, 1000.0 * totals.passSeconds / runs, 1000.0 * tickSeconds / runs,
                100.0 * share, 1000.0 * totals.referenceSeconds / runs, runRatio, totals.cpuRatios.size(),
                kQuistrelBenchGoalCpuRatio);
    CheckBenchGoal(state, "the wireless system's run time over AppendValue's", runRatio,
                   kQuistrelBenchGoalCpuRatio);
}
BENCHMARK(BM_QuistrelCollectionBesideAppendValue)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}   // namespace
