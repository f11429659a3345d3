// A device-timed run of the USB motion detector over the simulated library,
// on the simulation's clock: the detector measures every 0.04 s (its
// fastest period), the detector's collect handler reads the raw distances,
// converts and calibrates them and hands them to the point processing, and
// every 30 ms the coordinator's update takes them into the latest run's time
// and position columns and its calculated velocity and acceleration.  The
// passes run on the benchmark's thread, in the order the worker and the
// main thread take turns.  Reported as points per second of processor time
// and as the share of one core the run takes at the detector's top rate,
// every row checked against what the detector measured; beside it the same
// times and distances handed over plainly at the same cadence (a look under
// a lock every pass, the rows taken under it and appended every tick), and
// the run's processor time against the hand-over's is the goal; the same run in
// batches (a pass a second, a tick every 3 s) shows the cost per value apart
// from the cost per pass and tick.  And the coordinator's 30 ms tick with
// 10^3 and 10^5 rows already collected, as its processor share of the
// tick's interval.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/usb/DravioTestClock.h"

namespace
{
const char kPellquinBenchPath[] = "/dev/usb/bench-detector";
constexpr double kPellquinBenchPeriod = 0.04;
constexpr int64_t kPellquinBenchRows = 100000;
constexpr int kPellquinBenchSignalLength = 1000;
// The coordinator's display timer, and the thread's pause after a pass.
constexpr int kPellquinBenchTickMs = 30;
constexpr int kPellquinBenchThreadPauseMs = 30;
// The same run in batches: a pass a second, a tick every 3 s.
constexpr int kPellquinBenchBatchTickMs = 3000;
constexpr int kPellquinBenchBatchThreadPauseMs = 1000;
// The run's processor time over that of the plain hand-over of its rows,
// the median of the runs' ratios (197-211 measured, so a run twice as slow
// misses it; the ticks calculate the velocity and acceleration, which the
// hand-over does not), and the tick's median over its yardstick.
constexpr double kPellquinBenchGoalCpuRatio = 320.0;
// Timed runs of both sides after one untimed.
constexpr int kPellquinBenchRuns = 9;
// The tick over a plain tick of the same rows and derivatives, the median
// of the turns' ratios.
constexpr double kPellquinBenchGoalTickOverYardstick = 13.0;
// Untimed ticks before the timed ones.
constexpr int kPellquinBenchWarmTicks = 200;

// Whole micrometres from 0.5 m on, swinging, so every distance is exact.
double PellquinBenchMetres(int index) { return 0.5 + double((index * 37) % 1000) * 0.001; }

struct PellquinBenchUIAllowed
{
    PellquinBenchUIAllowed() { SetCanUpdateUIHook([] { return true; }); }
    ~PellquinBenchUIAllowed() { SetCanUpdateUIHook(nullptr); }
};

// A running device-timed collection of the detector's source, connected as
// the coordinator connects one, with its built-in position sensor.
class PellquinBenchRun
{
public:
    PellquinBenchRun()
    {
        EnsureBenchAppBrain();
        GetBenchDocument();
        RegisterDeviceSourceClasses();
        Dravio_Init();
        DravioSim_Reset();
        fClock = std::make_unique<DravioTestClock>(1000000);
        DravioSim_PlugDevice(2295, 4, kPellquinBenchPath);
        std::vector<double> signal;
        for (int i = 0; i < kPellquinBenchSignalLength; ++i)
            signal.push_back(PellquinBenchMetres(i));
        DravioSim_SetSignal(2295, 4, kPellquinBenchPath, DRAVIO_SIM_SIGNAL_LIST, signal.data(),
                            uint32_t(signal.size()));

        fCoordinator = GetAppBrain()->GetMBLBrain();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        SetLongTimeBasedRun(fCoordinator, kPellquinBenchPeriod);
        fCoordinator->FindOrCreateLatestDataSet();
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        const cppstring path = ConvertUTF8ToWide(kPellquinBenchPath);
        const GPortRef port(2, path, path, 2295, 4);
        const uint32_t id = server->NewMBLSource(kStdTypeSourceMBLPellquin, &port);
        step = "connect";
        fReady = id != 0 && fCoordinator->ConnectMBLSource(id) == 0;
        source = fReady ? fCoordinator->GetSourceByID(id, false) : nullptr;
        fSourceID = source != nullptr ? id : 0;
        fReady = source != nullptr;
        if (!fReady)
            return;
        source->MBLStopLiveReadouts();
        // What the live readouts' start posted is not this benchmark's.
        DeleteAllPendingMessages();
        step = "source gone";
        source = fCoordinator->GetSourceByID(id, false);
        if (source == nullptr)
        {
            fSourceID = 0;
            fReady = false;
            return;
        }
        // Its built-in sensor, as the automatic set-up connects it.
        if (fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, id).empty())
            fCoordinator->ConnectSensorToChannel(id, 1, source->GetBuiltInSensorName(), 0, false);
        source->MBLStopLiveReadouts();
        const std::vector<GMBLSensor*> sensors = fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, id);
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        step = "sensor";
        fReady = sensors.size() == 1 && !sensors.front()->columns.empty() && latest != nullptr;
        if (!fReady)
            return;
        sensor = sensors.front();
        handler = source->GetCollectHandler();
        fReady = handler != nullptr;
        if (!fReady)
            return;
        handler->SetStartTime(0.0);
        handler->SetStartedFlag(false);
        // The coordinator's start without the thread: the passes come from
        // this thread, which keeps the device.
        step = "prepare";
        fReady = source->MBLPrepareForStart() == 0;
        if (!fReady)
            return;
        handler->SynchronizedStart();
        step = "start";
        fReady = source->MBLStartCollection() == 0;
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        if (fReady)
            step = "columns";
        FindColumns();
        fReady = fReady && sensor != nullptr && position != nullptr && time != nullptr && velocity != nullptr && acceleration != nullptr;
    }
    // The latest run's columns, found again (the run's start may make them anew).
    void FindColumns()
    {
        const std::vector<GMBLSensor*> sensors = fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSourceID);
        sensor = sensors.size() == 1 ? sensors.front() : nullptr;
        position = time = velocity = acceleration = nullptr;
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        if (latest == nullptr || sensor == nullptr || sensor->columns.empty())
            return;
        position = latest->GetColumn(sensor->columns.front().columnID);
        time = latest->FindColumnByName(L"Time");
        velocity = latest->FindColumnByName(L"Velocity");
        acceleration = latest->FindColumnByName(L"Acceleration");
    }
    ~PellquinBenchRun()
    {
        fCoordinator->SetCollectingFlag(false);
        // The source may be gone (a lost device is removed).
        if (GMBLSource* still = fSourceID != 0 ? fCoordinator->GetSourceByID(fSourceID, false) : nullptr)
            still->MBLStopCollection();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        fClock.reset();
        DravioSim_Reset();
    }
    bool Ready() const { return fReady; }

    // The worker's passes of one tick of the simulated clock.
    void WorkerPasses(int tickMs = kPellquinBenchTickMs, int pauseMs = kPellquinBenchThreadPauseMs)
    {
        fTickEnd += int64_t(tickMs) * 1000;
        while (DravioSim_GetClockMicroseconds() < fTickEnd)
        {
            handler->DoRetrieveData();
            fClock->Advance(uint32_t(pauseMs));
        }
    }
    void CoordinatorTick() { fCoordinator->Message(kMsgCollectionUITick, nullptr); }
    // Ticks until the run holds the rows; false when it stops growing.
    bool CollectRows(int64_t rows)
    {
        int idle = 0;
        while (int64_t(position->GetCellCount()) < rows)
        {
            const uint32_t before = position->GetCellCount();
            WorkerPasses();
            CoordinatorTick();
            idle = position->GetCellCount() == before ? idle + 1 : 0;
            if (idle > 1000)
                return false;
        }
        return true;
    }

    const char* step = "";
    GMBLSource* source = nullptr;
    GMBLSensor* sensor = nullptr;
    GMBLCollectHandler* handler = nullptr;
    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GColumn* velocity = nullptr;
    GColumn* acceleration = nullptr;

private:
    std::unique_ptr<DravioTestClock> fClock;
    GMBLBrain* fCoordinator = nullptr;
    int64_t fTickEnd = 1000000;
    uint32_t fSourceID = 0;
    bool fReady = false;
};

std::vector<double> PellquinBenchCells(const GColumn* column)
{
    std::vector<double> values;
    values.reserve(column->GetCellCount());
    for (const GCell& cell : column->GetCells())
        values.push_back(cell.value);
    return values;
}

// The plain hand-over of the same rows at the run's cadence, the reference:
// every pass the worker's look under a lock, the rows whose time has come
// handed over; every tick the main thread takes them under the lock and
// appends them to the time and position columns.
void PellquinBenchPlainHandOver(const std::vector<double>& times, const std::vector<double>& values, int ticks,
                                int tickMs, int pauseMs, GColumn* time, GColumn* position)
{
    std::mutex lock;
    std::vector<double> shared;
    std::vector<double> taken;
    shared.reserve(2 * 256);
    taken.reserve(2 * 256);
    size_t next = 0;
    int64_t passMs = 0;
    int64_t tickEndMs = 0;
    for (int t = 0; t < ticks; ++t)
    {
        tickEndMs += tickMs;
        for (; passMs < tickEndMs; passMs += pauseMs)
        {
            const std::lock_guard<std::mutex> hold(lock);
            for (; next < times.size() && times[next] * 1000.0 <= double(passMs) + 1e-6; ++next)
            {
                shared.push_back(times[next]);
                shared.push_back(values[next]);
            }
        }
        {
            const std::lock_guard<std::mutex> hold(lock);
            taken.swap(shared);
        }
        for (size_t k = 0; k + 1 < taken.size(); k += 2)
        {
            time->AppendValue(taken[k]);
            position->AppendValue(taken[k + 1]);
        }
        taken.clear();
    }
}

// Arguments: the tick and the thread's pause in ms.
void BM_PellquinDeviceTimedRunBesideAppendValue(benchmark::State& state)
{
    const int tickMs = int(state.range(0));
    const int pauseMs = int(state.range(1));
    const PellquinBenchUIAllowed allowed;
    std::unique_ptr<PellquinBenchRun> run;
    std::vector<double> expected;
    // The time and position of every measurement, as the run stored them.
    std::vector<double> times;
    std::vector<double> values;
    // The cells stored in the four columns, the rows, and the detector's
    // fastest period, of the last run.
    double cellsStored = 0.0;
    double rowsStored = 0.0;
    double topPeriod = 0.0;
    double workerSeconds = 0.0;
    // The empty row and 100,000 measurements of 0.04 s.
    const int ticks = int(double(kPellquinBenchRows) * kPellquinBenchPeriod * 1000.0 / tickMs) + 10;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.reset();
        run = std::make_unique<PellquinBenchRun>();
        if (!run->Ready())
            return std::string("the detector's source did not start a run over the simulation: ") + run->step;
        topPeriod = run->source->GetMinimumSamplePeriod();
        if (!(std::fabs(topPeriod - kPellquinBenchPeriod) <= 1e-12) ||
            !(std::fabs(run->handler->GetDeltaT() - topPeriod) <= 1e-12))
            return std::string("the run is not at the detector's fastest period");
        // Row 0 is the run's empty first row; row k + 1 holds measurement k.
        if (expected.empty())
            for (int64_t k = 0; k < kPellquinBenchRows; ++k)
                expected.push_back(run->sensor->CalibrateValue(PellquinBenchMetres(int(k % kPellquinBenchSignalLength))));
        workerSeconds = 0.0;
        return std::string();
    };
    steps.run = [&](double* passes) {
        for (int t = 0; t < ticks; ++t)
        {
            const auto start = std::chrono::steady_clock::now();
            run->WorkerPasses(tickMs, pauseMs);
            workerSeconds += BenchSecondsSince(start);
            run->CoordinatorTick();
        }
        *passes = workerSeconds;
        return true;
    };
    steps.keep = [&](bool) -> std::string {
        run->FindColumns();
        if (run->position == nullptr || run->time == nullptr || run->velocity == nullptr ||
            run->acceleration == nullptr)
            return "the run lost its columns";
        times = PellquinBenchCells(run->time);
        values = PellquinBenchCells(run->position);
        if (values.size() < size_t(kPellquinBenchRows) + 1 || times.size() != values.size() ||
            run->velocity->GetCellCount() != values.size() || run->acceleration->GetCellCount() != values.size())
            return "the run stored " + std::to_string(values.size()) + " rows (velocity " +
                   std::to_string(run->velocity->GetCellCount()) + ", acceleration " +
                   std::to_string(run->acceleration->GetCellCount()) + "), not " +
                   std::to_string(kPellquinBenchRows + 1) + " at " + std::to_string(run->handler->GetDeltaT()) +
                   " s, last time " + std::to_string(times.empty() ? 0.0 : times.back());
        for (size_t k = 0; k < size_t(kPellquinBenchRows); ++k)
            if (!(std::fabs(values[k + 1] - expected[k]) <= 1e-9) ||
                !(std::fabs(times[k + 1] - double(k + 1) * kPellquinBenchPeriod) <= 1e-6))
                return "row " + std::to_string(k + 1) + " holds other values than the detector measured";
        double v = 0.0;
        if (!run->velocity->GetValue(uint32_t(kPellquinBenchRows / 2), &v, true) || !std::isfinite(v))
            return "the velocity column was not calculated";
        rowsStored = double(values.size());
        cellsStored = double(values.size() + times.size() + run->velocity->GetCellCount() +
                             run->acceleration->GetCellCount());
        // The measurements, without the empty first row.
        times.erase(times.begin());
        values.erase(values.begin());
        ReserveBenchCells({run->time, run->position}, times.size());
        return std::string();
    };
    steps.reference = [&] {
        PellquinBenchPlainHandOver(times, values, ticks, tickMs, pauseMs, run->time, run->position);
    };
    steps.compare = [&] {
        return FirstBenchDifference(TakeBenchColumnCells({run->time, run->position}), {times, values},
                                    {"time", "position"}, "the plain hand-over");
    };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kPellquinBenchRuns, steps, &totals))
        return;
    run.reset();
    totals.SetCounters(state);
    const double cpuSeconds = totals.PerRunMilliseconds(totals.runCpuSeconds) * 1e-3;
    // The run's length at the top rate.
    const double simulated = rowsStored * topPeriod;
    const bool cadence = tickMs == kPellquinBenchTickMs;
    ReportBenchRunShare(state, "the detector's run", cellsStored, cpuSeconds, 4.0, topPeriod, simulated, 0.0);
    const double cpuRatio = totals.MedianCpuRatio();
    state.counters["cpu_ratio"] = cpuRatio;
    char goal[48] = "";
    if (cadence)
        std::snprintf(goal, sizeof(goal), " (goal <= %.0f)", kPellquinBenchGoalCpuRatio);
    std::printf("USB motion detector, %lld measurements at %.2f s (the top rate, %.0f s) device-timed through its "
                "handler into time, position, velocity and acceleration, a pass every %d ms, a tick every %d ms: "
                "%.2f M points/s of processor time (the detector sends %.0f points/s); processor %.1f ms (wall "
                "%.1f ms, worker passes %.1f ms), %.4f %% of one core; the plain hand-over of time and position "
                "%.2f ms; processor time %.1f x the hand-over's, the median of %zu runs%s\n",
                static_cast<long long>(kPellquinBenchRows), kPellquinBenchPeriod, simulated, pauseMs, tickMs,
                cpuSeconds > 0.0 ? 1e-6 * cellsStored / cpuSeconds : 0.0, topPeriod > 0.0 ? 4.0 / topPeriod : 0.0,
                1000.0 * cpuSeconds, totals.PerRunMilliseconds(totals.runSeconds),
                totals.PerRunMilliseconds(totals.passSeconds), 100.0 * cpuSeconds / simulated,
                totals.PerRunMilliseconds(totals.referenceSeconds), cpuRatio, totals.cpuRatios.size(), goal);
    if (cadence)
        CheckBenchGoal(state, "the detector's run processor time over the plain hand-over's", cpuRatio,
                       kPellquinBenchGoalCpuRatio);
}
BENCHMARK(BM_PellquinDeviceTimedRunBesideAppendValue)
    ->ArgNames({"tick_ms", "pause_ms"})
    ->Args({kPellquinBenchTickMs, kPellquinBenchThreadPauseMs})
    ->Args({kPellquinBenchBatchTickMs, kPellquinBenchBatchThreadPauseMs})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The yardstick of the detector's tick: the tick's rows appended to plain
// time and position columns and announced, and the velocity and
// acceleration of the readings they change computed plainly (the weighted
// derivative over the readings, the document's window) and written into
// plain velocity and acceleration columns, as the calculated columns must.
class PlainDerivativeTick
{
public:
    PlainDerivativeTick(GColumn* time, GColumn* position)
        : fTime(time), fPosition(position), fWindow(GetDocumentDerivativePoints())
    {
        for (auto& column : fColumns)
        {
            column = std::make_unique<GColumn>(nullptr);
            column->ReserveCells(kMostPoints + 64);
        }
    }
    // Processor seconds of the plain tick of rows [first, end) of the run.
    double Time(uint32_t first, uint32_t end)
    {
        fNew.clear();
        for (uint32_t row = first; row < end; ++row)
            fNew.push_back({fTime->GetCells()[row].value, fPosition->GetCells()[row].value});
        const double start = BenchThreadCpuSeconds();
        const size_t firstNew = fPositions.size();
        const uint32_t at = fColumns[0]->GetCellCount();
        for (const GDerivativePoint& point : fNew)
        {
            fColumns[0]->AppendValue(point.x);
            fColumns[1]->AppendValue(point.y);
            fColumns[2]->AppendValue(std::nan(""));
            fColumns[3]->AppendValue(std::nan(""));
            fPositions.push_back(point);
            fVelocities.push_back({point.x, 0.0});
        }
        AnnounceBenchAppendedRows(fColumns[0].get(), at, fColumns[0]->GetCellCount() - 1);
        AnnounceBenchAppendedRows(fColumns[1].get(), at, fColumns[1]->GetCellCount() - 1);
        const size_t from = firstNew > fWindow ? firstNew - fWindow : 0;
        for (size_t k = from; k < fPositions.size(); ++k)
        {
            fVelocities[k].y = WeightedDerivativeAtPoint(fPositions, uint32_t(k), fWindow);
            fColumns[2]->SetValueAt(uint32_t(k), fVelocities[k].y);
        }
        for (size_t k = from > fWindow ? from - fWindow : 0; k < fVelocities.size(); ++k)
            fColumns[3]->SetValueAt(uint32_t(k), WeightedDerivativeAtPoint(fVelocities, uint32_t(k), fWindow));
        const double cpu = BenchThreadCpuSeconds() - start;
        if (fPositions.size() > kMostPoints)
            KeepLast(4 * size_t(fWindow) + 64);
        return cpu;
    }
    // The last rows' velocity and acceleration, plain and the run's: where
    // they first differ, or nothing.
    std::string Difference(const GColumn* velocity, const GColumn* acceleration, uint32_t rows) const
    {
        const uint32_t plainRows = fColumns[0]->GetCellCount();
        if (plainRows < rows || velocity->GetCellCount() < rows || acceleration->GetCellCount() < rows)
            return "fewer rows than compared";
        auto last = [rows](const GColumn* column) {
            const uint32_t count = column->GetCellCount();
            return column->GetValuesWithGapsInRange(count - rows, count);
        };
        return FirstBenchDifference({last(velocity), last(acceleration)},
                                    {last(fColumns[2].get()), last(fColumns[3].get())}, {"velocity", "acceleration"},
                                    "the plain tick");
    }

private:
    static constexpr size_t kMostPoints = 4096;

    // Untimed: the last points kept, the plain columns holding them alone.
    void KeepLast(size_t keep)
    {
        const size_t drop = fPositions.size() - keep;
        std::vector<double> acceleration = fColumns[3]->GetValuesWithGapsInRange(uint32_t(drop), uint32_t(fPositions.size()));
        fPositions.erase(fPositions.begin(), fPositions.begin() + std::ptrdiff_t(drop));
        fVelocities.erase(fVelocities.begin(), fVelocities.begin() + std::ptrdiff_t(drop));
        for (auto& column : fColumns)
            column->ClearCells(false);
        for (size_t k = 0; k < keep; ++k)
        {
            fColumns[0]->AppendValue(fPositions[k].x);
            fColumns[1]->AppendValue(fPositions[k].y);
            fColumns[2]->AppendValue(fVelocities[k].y);
            fColumns[3]->AppendValue(acceleration[k]);
        }
    }

    GColumn* fTime;
    GColumn* fPosition;
    const uint32_t fWindow;
    // Time, position, velocity, acceleration.
    std::unique_ptr<GColumn> fColumns[4];
    std::vector<GDerivativePoint> fPositions, fVelocities, fNew;
};

// The coordinator's tick with N rows collected through the same path, by
// turns with the same run cut to 10^3 rows; the rows of the ticks stay (a
// few thousand beside N), as in a run: removing them would make the
// calculated columns start over.  The ticks of an untimed run come first, so
// the first case measured is as warm as the others.  The time of a tick is
// its processor time.
void BM_PellquinCoordinatorTickWithRowsCollected(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const PellquinBenchUIAllowed allowed;
    PellquinBenchRun run;
    if (!run.Ready() || !run.CollectRows(n))
    {
        state.SkipWithError("the detector's run did not collect its rows");
        return;
    }
    run.FindColumns();
    run.CoordinatorTick();
    BenchTickRun ticks;
    ticks.columns = {run.position, run.time, run.velocity};
    ticks.others = {run.acceleration};
    // Two ticks of passes: at 0.04 s at least one measurement waits.
    ticks.pass = [&] {
        run.WorkerPasses();
        run.WorkerPasses();
    };
    ticks.tick = [&] { run.CoordinatorTick(); };
    ticks.keepRows = true;
    ticks.warm = kPellquinBenchWarmTicks;
    ticks.turnTicks = 50;
    PlainDerivativeTick plain(run.time, run.position);
    ticks.yardstick = [&](uint32_t first, uint32_t end) { return plain.Time(first, end); };
    TimeTicksAtRows(state, n, ticks, "USB motion detector run", kPellquinBenchTickMs,
                    kPellquinBenchGoalTickOverYardstick);
    // The last turn's rows: the calculated columns hold what the plain tick computed.
    const std::string differs = plain.Difference(run.velocity, run.acceleration, 20);
    if (!differs.empty() && !state.error_occurred())
    {
        std::printf("USB motion detector run at %lld rows: %s\n", static_cast<long long>(n), differs.c_str());
        state.SkipWithError("the calculated columns differ from the plain tick's");
    }
}
BENCHMARK(BM_PellquinCoordinatorTickWithRowsCollected)
    ->ArgNames({"rows"})
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}
