// A real-time run of the interface box at its fastest period (0.004 s) with
// four 0-5 V sensors on CH1-CH4: 64-byte transfers of four 16-byte
// sub-packets (one record each: four 12-bit readings, then the time step)
// handed to the USB device's read callback as its listener hands them, the
// real-time handler's passes (DoRetrieveData: the stream, IsDataReady's
// calibration, the look at the box's sensors, answered by the simulated box
// between passes, the point processing) and the coordinator's 30 ms tick into
// the latest run's columns, at the program's cadence: a pass and a tick
// every 30 ms of data.  At that period the box takes one reading a record
// (no oversampling): a record is a row.  Everything runs on the benchmark's
// thread in the order the worker and the main thread take turns.  Beside it
// the same times and calibrated values appended with GColumn::AppendValue;
// the ratio run / append is the counter "ratio" (goal: the run's processor
// time against the appends'), both sides checked row by row.  And the
// coordinator's tick with 10^3, 10^4 and 10^5 rows already collected (goal:
// against its yardstick, and flat in N by turns with the run cut to 10^3).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerRT.h"
#include "core/data/GColumn.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"
#include "core/interfacebox/GMBLTessoraRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"

namespace
{
const char kBoxRunNode[] = "/dev/tlxusbboxrun";
constexpr double kBoxRunPeriod = 0.004;
constexpr int kBoxRunSensors = 4;
// 100 s of data at the period.
constexpr int kBoxRunRecords = 25000;
constexpr size_t kBoxRunPacketBytes = 64;
constexpr size_t kBoxRunSubPacketBytes = 16;
constexpr int kBoxRunRecordsPerPacket = 4;
// The coordinator's display timer; a pass of the worker per tick.
constexpr int kBoxRunTickMs = 30;
// The run's processor time over that of the same rows appended: 13.5-16.4
// measured with the box asked about its probes four times a second of data.
constexpr double kBoxRunGoalCpuRatio = 20.0;
// The tick's median over its yardstick: 1.59-1.92 measured (2.60 once);
// 1.30-1.33 since the box is asked about its probes by the run's clock.
constexpr double kBoxRunGoalTickOverYardstick = 2.5;
constexpr int kBoxRunWarmTicks = 2000;
// Passes before a tick at most: the box is asked about its probes every
// 0.25 s of data, about 9 passes.
constexpr int kBoxRunMostPassesATick = 64;
// Timed runs of both sides after one untimed.
constexpr int kBoxRuns = 9;

GPortRef BoxRunPort()
{
    const cppstring node = ConvertUTF8ToWide(kBoxRunNode);
    return GPortRef(2, node, L"Box", 2295, 1);
}

// The 12-bit reading of a channel in a record.
uint16_t BoxRunReading(int channel, int64_t record) { return uint16_t((record * 37 + channel * 911) % 4096); }

// The transfer of records [4p, 4p + 4): each sub-packet four readings in
// the top 12 bits of two big-endian bytes, then the time step in 0.1 ms
// units (0 for the run's first record, 40 after), big-endian.
void BoxRunPacket(int64_t packet, uint8_t* bytes)
{
    for (int s = 0; s < kBoxRunRecordsPerPacket; ++s)
    {
        const int64_t record = packet * kBoxRunRecordsPerPacket + s;
        uint8_t* at = bytes + size_t(s) * kBoxRunSubPacketBytes;
        for (int c = 0; c < kBoxRunSensors; ++c)
        {
            const uint16_t field = uint16_t(BoxRunReading(c, record) << 4);
            *at++ = uint8_t(field >> 8);
            *at++ = uint8_t(field & 0xff);
        }
        const uint32_t step = record == 0 ? 0u : 40u;
        *at++ = uint8_t(step >> 24);
        *at++ = uint8_t(step >> 16);
        *at++ = uint8_t(step >> 8);
        *at++ = uint8_t(step);
        for (; at < bytes + size_t(s + 1) * kBoxRunSubPacketBytes; ++at)
            *at = 0;
    }
}

// The box's source over the simulated bulk-pipe driver and box, four 0-5 V
// sensors into the latest run's columns, the real-time handler's run
// prepared and started without its thread.
class BoxRun : public BenchDeviceRun
{
public:
    BoxRun()
    {
        fDriver.AddNode(kBoxRunNode);
        fDriver.SetReadTimeOutOverride(0);
        fBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kBoxRunNode);

        StartLatestRun(kBoxRunPeriod);
        fCoordinator->GetCollectionRecord().Oversampling = false;
        source = new GMBLTessoraSource(GetAppBrain()->GetSourceServer());
        if (!AddSource(source, BoxRunPort(), "the box's source did not open over the simulated driver"))
            return;
        device = dynamic_cast<GUSBTessoraDevice*>(source->GetDevice());
        if (!Fail(device != nullptr, "the box's source has no USB device") ||
            !AddVoltageSensors(source, kBoxRunSensors, &sensors, &values))
            return;
        columns = values;
        columns.push_back(time);

        source->MBLCreateCollectHandler();
        handler = dynamic_cast<GMBLCollectHandlerRT*>(source->GetCollectHandler());
        if (!Fail(handler != nullptr, "the box's run did not get the real-time handler"))
            return;
        handler->SetStartTime(0.0);
        handler->SetStartedFlag(false);
        // The coordinator's start without the thread: the device lock the
        // worker's begin check takes stays with this thread, which makes the
        // passes.  The box is never told to sample; its records come from
        // the benchmark through the read callback.
        if (!Fail(source->MBLPrepareForStart() == 0, "the box's real-time run was not prepared"))
            return;
        stream = static_cast<GMBLTessoraRTBinaryInputStream*>(handler->GetBinaryInputStream());
        Fail(source->MBLStartCollection() == 0 && stream->GetRecordSize() == 12,
             "the box's real-time run was not started");
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        // Whatever the box answered during the preparation goes.
        device->ClearIO();
    }
    ~BoxRun()
    {
        EndRun(source);
        fBox.reset();
    }

    // The transfers whose records have all come by the end of the next
    // 30 ms of data, then the worker's pass.
    void WorkerPass()
    {
        ++fPasses;
        const int64_t due = int64_t(double(fPasses) * kBoxRunTickMs * 1e-3 / kBoxRunPeriod + 1e-9);
        while ((fPackets + 1) * kBoxRunRecordsPerPacket <= due && (fLimit < 0 || fPackets < fLimit))
        {
            BoxRunPacket(fPackets % fPacketCycle, fPacket);
            // The packet's time step: 0 for the run's first record only.
            if (fPackets != 0 && fPackets % fPacketCycle == 0)
                fPacket[kBoxRunSensors * 2 + 3] = 40;
            GUSBTessoraDevice::XReadCallback(fPacket, int32_t(kBoxRunPacketBytes), device);
            ++fPackets;
        }
        // The box's answer to the pass before's look at its sensors has come,
        // as it comes between the program's passes.
        fDriver.WaitForReaderWaiting(kBoxRunNode, 1000);
        const auto start = std::chrono::steady_clock::now();
        handler->DoRetrieveData();
        passSeconds += BenchSecondsSince(start);
    }
    void CoordinatorTick() { fCoordinator->Message(kMsgCollectionUITick, nullptr); }
    // Rows the passes handed over wait for the coordinator's tick.
    bool RowsWait()
    {
        StLockSharedData lock(handler, 0);
        return lock.locked && !handler->SharedData().empty() && !handler->SharedData().front().Values.empty();
    }
    int64_t PacketsHanded() const { return fPackets; }
    // No transfers past that many (-1: no end).
    void LimitPackets(int64_t packets) { fLimit = packets; }
    // Passes and ticks until the run holds the rows; false when it stops.
    bool CollectRows(int64_t rows)
    {
        int idle = 0;
        while (int64_t(values[0]->GetCellCount()) < rows)
        {
            const uint32_t before = values[0]->GetCellCount();
            WorkerPass();
            CoordinatorTick();
            idle = values[0]->GetCellCount() == before ? idle + 1 : 0;
            if (idle > 100)
                return false;
        }
        return true;
    }

    GMBLTessoraSource* source = nullptr;
    GUSBTessoraDevice* device = nullptr;
    GMBLCollectHandlerRT* handler = nullptr;
    GMBLTessoraRTBinaryInputStream* stream = nullptr;
    std::vector<GMBLSensor*> sensors;
    std::vector<GColumn*> values;
    // The sensor columns, then the time column.
    std::vector<GColumn*> columns;
    // The part of the run the worker's passes took.
    double passSeconds = 0.0;

private:
    SimulatedBulkPipeDriver fDriver;
    std::unique_ptr<SimulatedInterfaceBox> fBox;
    uint8_t fPacket[kBoxRunPacketBytes] = {};
    int64_t fPasses = 0;
    int64_t fPackets = 0;
    int64_t fLimit = -1;
    // The readings repeat every 4096 records: 1024 packets.
    const int64_t fPacketCycle = 1024;
};

// What the run stores: a row a record, each channel its converted reading
// calibrated, the time the sum of the time steps (the first record's zero
// step taken as the run's start).
BenchRows BoxRunExpectedRows(const BoxRun& run)
{
    BenchRows expected;
    expected.values.resize(kBoxRunSensors);
    std::vector<std::unique_ptr<GMBLInputStreamBinaryConverter>> converters;
    for (GMBLSensor* sensor : run.sensors)
        converters.emplace_back(MakeInputStreamBinaryConverter(sensor->GetSensorType()));
    for (int64_t record = 0; record < kBoxRunRecords; ++record)
    {
        for (int c = 0; c < kBoxRunSensors; ++c)
        {
            const uint16_t field = uint16_t(BoxRunReading(c, record % 4096) << 4);
            const uint8_t bytes[2] = {uint8_t(field >> 8), uint8_t(field & 0xff)};
            expected.values[size_t(c)].push_back(
                run.sensors[size_t(c)]->CalibrateValue(converters[size_t(c)]->Convert(bytes)));
        }
        expected.times.push_back(double(record) * kBoxRunPeriod);
    }
    return expected;
}

void BM_TessoraRealTimeRunBesideAppendValue(benchmark::State& state)
{
    const BenchUIAllowed allowed;
    std::unique_ptr<BoxRun> run;
    BenchRows expected;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.reset();
        run = std::make_unique<BoxRun>();
        if (!run->Ready())
            return run->Error();
        expected = BoxRunExpectedRows(*run);
        ReserveBenchCells(run->columns, expected.Count());
        return std::string();
    };
    steps.run = [&](double* passes) {
        // 100 s of data in 30 ms passes: the last pass brings the last transfer.
        const int count = int(std::ceil(double(kBoxRunRecords) * kBoxRunPeriod * 1000.0 / kBoxRunTickMs - 1e-9));
        run->LimitPackets(kBoxRunRecords / kBoxRunRecordsPerPacket);
        for (int p = 0; p < count; ++p)
        {
            run->WorkerPass();
            run->CoordinatorTick();
        }
        // The last records' rows wait a few passes more for the box's
        // answer about its sensors.
        for (int p = 0; p < 10 && int64_t(run->values[0]->GetCellCount()) < kBoxRunRecords; ++p)
        {
            run->WorkerPass();
            run->CoordinatorTick();
        }
        *passes = run->passSeconds;
        return run->PacketsHanded() * kBoxRunRecordsPerPacket == kBoxRunRecords;
    };
    steps.keep = [&](bool handed) {
        if (!handed)
            return "the run handed " + std::to_string(run->PacketsHanded()) + " transfers, not " +
                   std::to_string(kBoxRunRecords / kBoxRunRecordsPerPacket);
        return expected.CheckAndEmpty(run->time, run->values, "the box sent");
    };
    steps.reference = [&] { expected.AppendTo(run->time, run->values); };
    steps.compare = [&] { return expected.CheckAppended(run->time, run->values); };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kBoxRuns, steps, &totals))
        return;
    run.reset();
    state.counters["rows"] = double(expected.Count());
    totals.SetCounters(state);
    const double share = totals.PerRunMilliseconds(totals.runCpuSeconds) * 1e-3 / (kBoxRunRecords * kBoxRunPeriod);
    const double cpuRatio = totals.MedianCpuRatio();
    state.counters["cpu_share"] = share;
    state.counters["cpu_ratio"] = cpuRatio;
    CheckBenchGoal(state, "BM_TessoraRealTimeRunBesideAppendValue processor time over AppendValue's", cpuRatio,
                   kBoxRunGoalCpuRatio);
    std::printf("Interface box, %d records of %d 0-5 V readings at %.3f s (%.0f s) from 64-byte transfers through "
                "the read callback, the real-time stream (a row a record), IsDataReady, the point "
                "processing and the coordinator's tick every %d ms: %zu rows in %.2f ms (processor %.2f ms; the "
                "passes %.2f ms, the ticks the rest); AppendValue %.3f ms; ratio %.2f; %.3f %% of a core; processor time "
                "%.2f x AppendValue's, the median of %zu runs (goal <= %.1f)\n",
                kBoxRunRecords, kBoxRunSensors, kBoxRunPeriod, kBoxRunRecords * kBoxRunPeriod,
                kBoxRunTickMs, expected.Count(), totals.PerRunMilliseconds(totals.runSeconds),
                totals.PerRunMilliseconds(totals.runCpuSeconds), totals.PerRunMilliseconds(totals.passSeconds),
                totals.PerRunMilliseconds(totals.referenceSeconds), totals.Ratio(), 100.0 * share, cpuRatio,
                totals.cpuRatios.size(), kBoxRunGoalCpuRatio);
}
BENCHMARK(BM_TessoraRealTimeRunBesideAppendValue)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The coordinator's tick with N rows collected through the same path; the
// rows each tick adds go again afterwards (untimed), so every tick meets N.
void BM_TessoraCoordinatorTickWithRowsCollected(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const BenchUIAllowed allowed;
    BoxRun run;
    if (!run.Ready() || !run.CollectRows(n))
    {
        state.SkipWithError("the box's run did not collect its rows");
        return;
    }
    BenchTickRun ticks;
    ticks.columns = {run.time};
    ticks.columns.insert(ticks.columns.end(), run.values.begin(), run.values.end());
    // The rows come in with the box's answer about its probes, asked by the
    // run's clock: the passes go on until rows wait for the tick, so every
    // tick takes the rows of one question (the rows waiting when it was
    // asked), whatever the listener's timing.
    ticks.pass = [&] {
        for (int p = 0; p < kBoxRunMostPassesATick && !run.RowsWait(); ++p)
            run.WorkerPass();
    };
    ticks.tick = [&] { run.CoordinatorTick(); };
    ticks.warm = kBoxRunWarmTicks;
    TimeTicksAtRows(state, n, ticks, "interface box real-time run", kBoxRunTickMs, kBoxRunGoalTickOverYardstick);
}
BENCHMARK(BM_TessoraCoordinatorTickWithRowsCollected)
    ->ArgNames({"rows"})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}
