// A one-hour walk of a simulated Garmin receiver (a round of 20 m a minute)
// on the simulated serial port, collected at 1 s: the GPS source connected
// as the coordinator connects it, its Garmin core reading the receiver's
// position records, the GPS collect handler's passes every 40 ms of the
// simulation's clock and the coordinator's update every 30 ms taking the
// rows into the latest run's latitude, longitude and altitude columns; the
// passes run on the benchmark's thread.  Beside it, the same 3,600 rows
// handed over plainly at the same cadence (a look under a lock every pass,
// the rows taken under it and appended every tick).  Goal: the run's
// processor time against the hand-over's, the median of the runs' ratios;
// its share of the hour it collects is printed.  Every row is checked against the
// receiver's position at its poll (within the way walked in a second), and
// the appended rows against the collected ones: a difference ends the
// benchmark with an error.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "platform/Dravio/DravioSimulation.h"
#include "platform/Serial/SimulatedGarminReceiver.h"
#include "platform/Serial/SimulatedSerialDriver.h"
#include "tests/usb/DravioTestClock.h"

namespace
{
const char kGPSBenchPort[] = "/dev/ttySIM0";
constexpr int kGPSBenchRows = 3600;
constexpr double kGPSBenchPeriod = 1.0;
constexpr int kGPSBenchTickMs = 30;
constexpr int kGPSBenchPassMs = 40;
// The run's processor time over that of the plain hand-over of its rows,
// the median of the runs' ratios: 32-46 measured, so a run twice as slow
// misses it.
constexpr double kGPSBenchGoalCpuRatio = 60.0;
// Timed runs of both sides after one untimed.
constexpr int kGPSBenchRuns = 9;
// A round of 20 m a minute: about 2.1 m, 1.9e-5 degrees, walked in a second.
constexpr double kGPSBenchRadius = 20.0;
constexpr double kGPSBenchRoundSeconds = 60.0;
constexpr double kGPSBenchDegreesPerSecond = 2.0e-5;

struct GPSBenchUIAllowed
{
    GPSBenchUIAllowed() { SetCanUpdateUIHook([] { return true; }); }
    ~GPSBenchUIAllowed() { SetCanUpdateUIHook(nullptr); }
};

// A running time-based run of a GPS source on the simulated receiver, its
// three sensors connected, started as the coordinator starts one, without
// the handler's thread: the passes come from the benchmark's thread.
class GPSBenchRun
{
public:
    GPSBenchRun()
    {
        EnsureBenchAppBrain();
        GetBenchDocument();
        RegisterDeviceSourceClasses();
        fClock = std::make_unique<DravioTestClock>(int64_t(1000000) * 1000000);
        SimulatedGarminReceiver::Settings settings;
        settings.latitude = 47.3769;
        settings.longitude = 8.5417;
        settings.circleRadius = kGPSBenchRadius;
        settings.circlePeriod = kGPSBenchRoundSeconds;
        settings.altitude = 450.0;
        receiver = std::make_shared<SimulatedGarminReceiver>(settings, DravioSim_GetClockMicroseconds() / 1000);
        fDriver.AddPort(kGPSBenchPort, receiver);

        fCoordinator = GetAppBrain()->GetMBLBrain();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        SetLongTimeBasedRun(fCoordinator, kGPSBenchPeriod);
        fCoordinator->FindOrCreateLatestDataSet();
        const cppstring path = ConvertUTF8ToWide(kGPSBenchPort);
        const GPortRef port(0, path, path, 0, 0);
        const uint32_t id = GetAppBrain()->GetSourceServer()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port);
        step = "connect";
        if (id == 0 || fCoordinator->ConnectMBLSource(id) != 0)
            return;
        source = dynamic_cast<GMBLGPSGarminSource*>(fCoordinator->GetSourceByID(id, false));
        fSourceID = id;
        if (source == nullptr)
            return;
        source->MBLStopLiveReadouts();
        DeleteAllPendingMessages();
        step = "sensors";
        for (int32_t channel = 1; channel <= 3; ++channel)
            fCoordinator->ConnectSensorToChannel(id, channel,
                                                 GMBLGPSGarminSource::GetSensorIDNameFromChannelIndex(channel),
                                                 104 + channel, false);
        source->MBLStopLiveReadouts();
        DeleteAllPendingMessages();
        FindColumns();
        handler = source->GetCollectHandler();
        if (handler == nullptr || !HasColumns())
            return;
        handler->SetStartTime(0.0);
        handler->SetStartedFlag(false);
        step = "prepare";
        if (source->MBLPrepareForStart() != 0)
            return;
        handler->StopRetrievalThread();
        handler->SynchronizedStart();
        step = "start";
        if (source->MBLStartCollection() != 0)
            return;
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        FindColumns();
        step = "columns";
        fReady = HasColumns();
    }
    ~GPSBenchRun()
    {
        fCoordinator->SetCollectingFlag(false);
        if (GMBLSource* still = fSourceID != 0 ? fCoordinator->GetSourceByID(fSourceID, false) : nullptr)
            still->MBLStopCollection();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        fClock.reset();
    }
    bool Ready() const { return fReady; }
    bool HasColumns() const { return columns[0] != nullptr && columns[1] != nullptr && columns[2] != nullptr; }
    void FindColumns()
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        for (int32_t channel = 1; channel <= 3; ++channel)
        {
            GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(fSourceID, channel);
            columns[channel - 1] = latest != nullptr && sensor != nullptr && !sensor->columns.empty()
                                       ? latest->GetColumn(sensor->columns.front().columnID)
                                       : nullptr;
        }
    }
    // The worker's passes of one tick, then the coordinator's update.
    void Tick()
    {
        fTickEnd += int64_t(kGPSBenchTickMs) * 1000;
        while (DravioSim_GetClockMicroseconds() < fTickEnd)
        {
            handler->DoRetrieveData();
            fClock->Advance(uint32_t(kGPSBenchPassMs));
        }
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
    }

    const char* step = "";
    std::shared_ptr<SimulatedGarminReceiver> receiver;
    GMBLGPSGarminSource* source = nullptr;
    GMBLCollectHandler* handler = nullptr;
    GColumn* columns[3] = {nullptr, nullptr, nullptr};

private:
    SimulatedSerialDriver fDriver;
    std::unique_ptr<DravioTestClock> fClock;
    GMBLBrain* fCoordinator = nullptr;
    int64_t fTickEnd = int64_t(1000000) * 1000000;
    uint32_t fSourceID = 0;
    bool fReady = false;
};

std::vector<double> GPSBenchCells(const GColumn* column)
{
    std::vector<double> values;
    for (const GCell& cell : column->GetCells())
        values.push_back(cell.value);
    return values;
}

// The plain hand-over of the same rows at the run's cadence, the reference:
// every 40 ms pass the worker's look under a lock, the rows whose second
// has come handed over; every 30 ms tick the main thread takes them under
// the lock and appends them to the columns.
void GPSBenchPlainHandOver(const std::vector<std::vector<double>>& rows, int ticks, GColumn* const* direct)
{
    std::mutex lock;
    std::vector<double> shared;
    std::vector<double> taken;
    shared.reserve(3 * 16);
    taken.reserve(3 * 16);
    const size_t count = rows[0].size();
    size_t next = 0;
    int64_t passMs = 0;
    int64_t tickEndMs = 0;
    for (int t = 0; t < ticks; ++t)
    {
        tickEndMs += kGPSBenchTickMs;
        for (; passMs < tickEndMs; passMs += kGPSBenchPassMs)
        {
            const std::lock_guard<std::mutex> hold(lock);
            for (; next < count && int64_t(next) * 1000 <= passMs; ++next)
                for (int c = 0; c < 3; ++c)
                    shared.push_back(rows[size_t(c)][next]);
        }
        {
            const std::lock_guard<std::mutex> hold(lock);
            taken.swap(shared);
        }
        for (size_t k = 0; k + 2 < taken.size(); k += 3)
            for (int c = 0; c < 3; ++c)
                direct[c]->AppendValue(taken[k + size_t(c)]);
        taken.clear();
    }
}

void BM_GPSWalkRunBesideAppendValue(benchmark::State& state)
{
    const GPSBenchUIAllowed allowed;
    std::unique_ptr<GPSBenchRun> run;
    int64_t startMs = 0;
    int ticksRun = 0;
    std::vector<std::vector<double>> collected(3);
    GColumn* direct[3] = {nullptr, nullptr, nullptr};
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.reset();
        run = std::make_unique<GPSBenchRun>();
        if (!run->Ready())
            return std::string("the GPS source did not start a run: ") + run->step;
        startMs = DravioSim_GetClockMicroseconds() / 1000;
        return std::string();
    };
    steps.run = [&](double*) {
        // The first row waits for the receiver's next fix (up to a period):
        // the hour's rows end up to a period later.
        const int ticks = int(double(kGPSBenchRows + 2) * kGPSBenchPeriod * 1000.0 / kGPSBenchTickMs) + 10;
        ticksRun = 0;
        for (; ticksRun < ticks && run->columns[0]->GetCellCount() < uint32_t(kGPSBenchRows); ++ticksRun)
            run->Tick();
        return true;
    };
    steps.keep = [&](bool) -> std::string {
        for (int c = 0; c < 3; ++c)
            collected[size_t(c)] = GPSBenchCells(run->columns[c]);
        if (collected[0].size() < size_t(kGPSBenchRows) || collected[1].size() != collected[0].size() ||
            collected[2].size() != collected[0].size())
            return "the run stored " + std::to_string(collected[0].size()) + " rows, not " +
                   std::to_string(kGPSBenchRows);
        // Row k took the fix after k s of the run, or the one after it.
        for (size_t k = 0; k < size_t(kGPSBenchRows); ++k)
        {
            double latitude = 0.0, longitude = 0.0, altitude = 0.0;
            run->receiver->PositionAt(startMs + int64_t(k) * 1000, &latitude, &longitude, &altitude);
            if (!(std::fabs(collected[0][k] - latitude) <= 2 * kGPSBenchDegreesPerSecond) ||
                !(std::fabs(collected[1][k] - longitude) <= 3 * kGPSBenchDegreesPerSecond) ||
                !(std::fabs(collected[2][k] - altitude) <= 1.0))
                return "row " + std::to_string(k) + " is not where the receiver walked";
        }
        for (std::vector<double>& column : collected)
            column.resize(size_t(kGPSBenchRows));
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        for (GColumn*& column : direct)
            column = latest->NewDefaultColumn();
        ReserveBenchCells({direct[0], direct[1], direct[2]}, size_t(kGPSBenchRows));
        return std::string();
    };
    steps.reference = [&] { GPSBenchPlainHandOver(collected, ticksRun, direct); };
    steps.compare = [&] {
        return FirstBenchDifference(TakeBenchColumnCells({direct[0], direct[1], direct[2]}), collected,
                                    {"latitude", "longitude", "altitude"}, "the plain hand-over");
    };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kGPSBenchRuns, steps, &totals))
        return;
    run.reset();
    totals.SetCounters(state);
    state.counters["rows"] = kGPSBenchRows;
    const double share = totals.PerRunMilliseconds(totals.runCpuSeconds) * 1e-3 / (kGPSBenchRows * kGPSBenchPeriod);
    const double cpuRatio = totals.MedianCpuRatio();
    state.counters["share_of_the_hour"] = share;
    state.counters["cpu_ratio"] = cpuRatio;
    std::printf("GPS walk, %d fixes at %.0f s through the Garmin core, the GPS handler's passes every %d ms and the "
                "coordinator's update every %d ms: processor %.2f ms a run (%.5f %% of a core over the hour); the "
                "plain hand-over %.3f ms; processor time %.2f x the hand-over's, the median of %zu runs "
                "(goal <= %.0f)\n",
                kGPSBenchRows, kGPSBenchPeriod, kGPSBenchPassMs, kGPSBenchTickMs,
                totals.PerRunMilliseconds(totals.runCpuSeconds), 100.0 * share,
                totals.PerRunMilliseconds(totals.referenceSeconds), cpuRatio, totals.cpuRatios.size(),
                kGPSBenchGoalCpuRatio);
    CheckBenchGoal(state, "BM_GPSWalkRunBesideAppendValue processor time over the plain hand-over's", cpuRatio,
                   kGPSBenchGoalCpuRatio);
}
}   // namespace

BENCHMARK(BM_GPSWalkRunBesideAppendValue)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
