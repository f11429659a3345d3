// A fast run of the interface box through its memory: four 0-5 V sensors
// ("V5" on CH1-CH4) at 0.001 s, the whole memory (12287 points shared by
// four channels: 3071 points each).  The box's columns come from the
// simulated box on the test clock: a box of the same set-up on a node of its
// own stores the run (the clock moved past its end) and sends a column for
// each "g\r"; its transfers are handed to the program's USB device through
// the read callback as the listener hands them, a column after each "g\r"
// the handler sends.  Timed: the non-real-time handler's passes
// (DoRetrieveData: the start command, the stored-data query, the binary
// stream, FinishRetrieval into the shared lists) and the coordinator's tick
// moving the lists into the latest run's columns.  Beside it the same column
// bytes decoded from a buffer in a plain loop (big-endian 16-bit fields,
// volts, the sensors' calibration) and appended with GColumn::AppendValue;
// the ratio run / append is the counter "ratio" (goal <= 3), both sides
// checked row by row.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerNRT.h"
#include "core/data/GColumn.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GHooks.h"
#include "core/interfacebox/GMBLTessoraNRTMultiQuery.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"

namespace
{
const char kStoredNode[] = "/dev/tlxusbstored";
const char kStoredSourceNode[] = "/dev/tlxusbstoredsource";
constexpr double kStoredPeriod = 0.001;
constexpr int kStoredSensors = 4;
// The memory shared by the four channels.
constexpr int64_t kStoredPoints = GMBLTessoraSource::kMaxDevicePoints / kStoredSensors;
constexpr double kStoredSeconds = double(kStoredPoints - 1) * kStoredPeriod;
constexpr double kStoredGoalRatio = 3.0;
// Timed runs of both sides after one untimed.
constexpr int kStoredRuns = 200;
constexpr int kStoredWaitMs = 5000;   // real milliseconds, a bound only

using Bytes = BenchBoxLink::Bytes;

GPortRef StoredPort(const char* node) { return GPortRef(2, ConvertUTF8ToWide(node), L"Box", 2295, 1); }

// Each channel a sine of its own across most of 0-5 V.
SimulatedSignal StoredSignal(int channel)
{
    SimulatedSignal signal;
    signal.kind = SimulatedSignal::kSine;
    signal.values = {2.5, 2.0 + 0.1 * channel, 0.37 + 0.29 * channel};
    return signal;
}

// The box's source over the simulated driver and box, four 0-5 V sensors
// into the latest run's columns, a fast time-based run over the whole
// memory, the box's columns fetched once from a box of the same set-up.
// The program's own box is told to start its run by the first pass; the
// handler asks for the first column only once the run's length has passed
// by the clock, so the rig moves the clock past the run's end after that
// pass.  The program's own box is silent while the program fetches: it
// takes each "g\r" and sends nothing; the columns come through the read
// callback.
class StoredRun : public BenchDeviceRun
{
public:
    StoredRun()
    {
        SetClockHook([now = fNow] { return now->load(); });
        // The waits of the preparation go by the test clock, once the
        // listener has taken what the box sent.
        SetSleepHook([this, now = fNow](int milliseconds) {
            ++fSleeps;
            if (fDriver.OpenNodeDescriptors() > 0)
                fDriver.WaitForReaderWaiting(kStoredSourceNode, kStoredWaitMs);
            *now += int64_t(milliseconds) * 1000;
        });
        fDriver.AddNode(kStoredSourceNode);
        fDriver.AddNode(kStoredNode);
        fDriver.SetReadTimeOutOverride(0);
        fBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kStoredSourceNode);
        fMemoryBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kStoredNode);
        // The program's own box stores its run unsent: a constant keeps its
        // sampling cheap beside the passes.
        for (int c = 1; c <= kStoredSensors; ++c)
        {
            fBox->SetChannel(c, 0, SimulatedSignal());
            fMemoryBox->SetChannel(c, 0, StoredSignal(c));
        }

        StartLatestRun(kStoredPeriod);
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.Oversampling = false;
        record.SetMaxDuration(kStoredSeconds);
        source = new GMBLTessoraSource(GetAppBrain()->GetSourceServer());
        const char* const unopened = "the box's source did not open over the simulated driver";
        if (!AddSource(source, StoredPort(kStoredSourceNode), unopened))
            return;
        device = dynamic_cast<GUSBTessoraDevice*>(source->GetDevice());
        if (!Fail(device != nullptr, unopened) || !AddVoltageSensors(source, kStoredSensors, &sensors, &values))
            return;
        // The period checked against the memory; the fast handler.
        source->ValidateSettings();
        fCoordinator->SetRunEndTime(record.MaxDuration);
        handler = dynamic_cast<GMBLCollectHandlerNRT*>(source->GetCollectHandler());
        if (!Fail(handler != nullptr && record.DeltaT == kStoredPeriod,
                  "the run did not get the non-real-time handler at 0.001 s"))
            return;
        columns = values;
        columns.push_back(time);
        Prepare();
        if (!Ready())
            return;
        for (int c = 1; c <= kStoredSensors; ++c)
            if (!Fail(fBox->ChannelOperation(c) != 0 && fBox->IsBinary(),
                      "the preparation did not set the box's channels up for binary output"))
                return;
        FetchBoxMemory();
    }
    ~StoredRun()
    {
        EndRun(source);
        fMemoryBox.reset();
        fBox.reset();
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }
    int Sleeps() const { return fSleeps.load(); }

    // A new run: the previous one stopped, the columns emptied (their cells
    // kept), the handler's run prepared and started without its thread.
    void Prepare()
    {
        fBox->SetSilent(false);
        StopRun(source, handler, columns);
        if (!Fail(source->MBLPrepareForStart() >= 0, "the fast run was not prepared"))
            return;
        // The coordinator's start without the worker: its passes are the
        // benchmark's, on this thread, which takes the device lock back.
        handler->StopRetrievalThread();
        Fail(source->MBLStartCollection() == 0 && handler->GetNumPoints() == uint32_t(kStoredPoints) &&
                          handler->GetNumColumns() == kStoredSensors && !handler->GetStartCommand().empty() &&
                          handler->GetStoredDataQuery() != nullptr,
                      "the fast run was not started over the whole memory");
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        fBox->SetSilent(true);
    }

    // The passes until FinishRetrieval has stored the run, the column asked
    // for handed to the device after each pass; then the coordinator's tick.
    // False when the run was not stored.
    // The passes' seconds go to *passSeconds.
    bool Fetch(double* passSeconds)
    {
        const auto start = std::chrono::steady_clock::now();
        size_t handed = 0;
        handler->DoRetrieveData();
        // The run's length and the handler's margin pass before its first
        // "g\r".
        *fNow += (int64_t(std::ceil(double(kStoredPoints) * kStoredPeriod * 1000.0)) +
                  GMBLCollectHandlerNRT::kRunEndMarginMs + 1) *
                 1000;
        for (int pass = 0; pass < 2 * kStoredSensors && !handler->GetRetrievedColumns().empty(); ++pass)
        {
            // The "g\r" the program's box took, each answered by its column.
            const size_t asked = size_t(fBox->ColumnsSent());
            if (asked > handed && handed < fTransfers.size())
            {
                for (Bytes& transfer : fTransfers[handed])
                    GUSBTessoraDevice::XReadCallback(transfer.data(), int32_t(transfer.size()), device);
                ++handed;
            }
            handler->DoRetrieveData();
        }
        const bool stored = handler->GetRetrievedColumns().empty() && handed == fTransfers.size();
        *passSeconds = BenchSecondsSince(start);
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        return stored;
    }

    // The reference: the same column bytes decoded from their buffers,
    // calibrated as the sensors calibrate, appended to the same columns.
    void DecodeAndAppend()
    {
        for (int64_t i = 0; i < kStoredPoints; ++i)
            time->AppendValue(double(i) * kStoredPeriod);
        for (size_t c = 0; c < size_t(kStoredSensors); ++c)
        {
            const uint8_t* at = fColumnBytes[c].data();
            GMBLSensor* sensor = sensors[c];
            GColumn* column = values[c];
            for (int64_t i = 0; i < kStoredPoints; ++i, at += 2)
            {
                const unsigned field = unsigned(at[0]) << 8 | at[1];
                column->AppendValue(sensor->CalibrateValue(double(field >> 4) * (5.0 / 4095.0)));
            }
        }
    }

    // The column bytes as the box sent them: that many bytes in total.
    size_t ColumnBytes() const
    {
        size_t bytes = 0;
        for (const Bytes& column : fColumnBytes)
            bytes += column.size();
        return bytes;
    }
    size_t Transfers() const
    {
        size_t count = 0;
        for (const std::vector<Bytes>& column : fTransfers)
            count += column.size();
        return count;
    }
    // The "g\r" the program's own box took (silent, it sends nothing).
    int ProgramBoxColumns() const { return fBox->ColumnsSent(); }

    GMBLTessoraSource* source = nullptr;
    GUSBTessoraDevice* device = nullptr;
    GMBLCollectHandlerNRT* handler = nullptr;
    std::vector<GMBLSensor*> sensors;
    std::vector<GColumn*> values;
    // The sensor columns, then the time column.
    std::vector<GColumn*> columns;

private:
    // The memory box set up as the preparation set the program's box up,
    // the handler's start command, the clock past the run's end, then a
    // "g\r" for each channel: the transfers its listener hands over.
    void FetchBoxMemory()
    {
        BenchBoxLink link(StoredPort(kStoredNode));
        if (!Fail(link.IsOpen(), "the memory box's node did not open"))
            return;
        bool written = true;
        for (int c = 1; c <= kStoredSensors; ++c)
            written = written && link.Write(MakeChannelSetupCommand(c, fBox->ChannelOperation(c)));
        written = written && link.Write(kTessoraBinaryModeCommand) && link.Write(handler->GetStartCommand());
        *fNow += int64_t(std::ceil(kStoredSeconds * 1000.0) + 10.0) * 1000;
        if (!Fail(written && fMemoryBox->WaitForSamplerPass(kStoredWaitMs) &&
                      fMemoryBox->GetStoredRun() == SimulatedInterfaceBox::StoredRun::kComplete &&
                      fMemoryBox->StoredPointsTaken() == kStoredPoints,
                  "the memory box did not store the run"))
            return;
        fDriver.WaitForReaderWaiting(kStoredNode, kStoredWaitMs);
        link.Take();
        for (int c = 0; c < kStoredSensors; ++c)
        {
            if (!Fail(link.Write(kTessoraGetDataCommand) && fDriver.WaitForReaderWaiting(kStoredNode, kStoredWaitMs),
                      "the memory box's column did not come"))
                return;
            fTransfers.push_back(link.Take());
            Bytes joined;
            for (const Bytes& transfer : fTransfers.back())
                joined.insert(joined.end(), transfer.begin(), transfer.end());
            if (!Fail(joined.size() == size_t(2 * kStoredPoints), "a column of the memory box has another size"))
                return;
            fColumnBytes.push_back(std::move(joined));
        }
    }

    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    std::atomic<int> fSleeps{0};
    SimulatedBulkPipeDriver fDriver;
    std::unique_ptr<SimulatedInterfaceBox> fBox;
    std::unique_ptr<SimulatedInterfaceBox> fMemoryBox;
    // Each column's transfers as the listener handed them, and joined.
    std::vector<std::vector<Bytes>> fTransfers;
    std::vector<Bytes> fColumnBytes;
};

void BM_TessoraStoredRunBesideDecodeAndAppend(benchmark::State& state)
{
    const BenchUIAllowed allowed;
    StoredRun run;
    if (run.Skips(state))
        return;
    int sleeps = 0;
    std::vector<std::vector<double>> program;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.Prepare();
        sleeps = run.Sleeps();
        return run.Problem();
    };
    steps.run = [&](double* passes) { return run.Fetch(passes); };
    steps.keep = [&](bool stored) {
        if (!stored)
            return std::string("the passes did not store the run");
        if (run.Sleeps() != sleeps)
            return std::string("the fetch slept");
        if (run.ProgramBoxColumns() != kStoredSensors)
            return "the handler asked for " + std::to_string(run.ProgramBoxColumns()) + " columns, not " +
                   std::to_string(kStoredSensors);
        program = TakeBenchColumnCells(run.columns);
        return std::string();
    };
    steps.reference = [&] { run.DecodeAndAppend(); };
    steps.compare = [&] {
        for (size_t c = 0; c < run.columns.size(); ++c)
        {
            const std::vector<double> reference = BenchColumnCells(run.columns[c]);
            if (program[c].size() != size_t(kStoredPoints) || reference.size() != size_t(kStoredPoints))
                return "a column of the run holds " + std::to_string(program[c].size()) + " rows, the reference " +
                       std::to_string(reference.size()) + ", not " + std::to_string(kStoredPoints);
            // The box's sines span most of 0-5 V: the rows differ.
            const auto range = std::minmax_element(reference.begin(), reference.end());
            if (!(*range.second - *range.first > 1.0))
                return "column " + std::to_string(c) + " spans " + std::to_string(*range.second - *range.first) +
                       " only";
            for (size_t k = 0; k < reference.size(); ++k)
                if (!(std::fabs(program[c][k] - reference[k]) <= 1e-9))
                    return "row " + std::to_string(k) + " of column " + std::to_string(c) + " holds " +
                           std::to_string(program[c][k]) + ", the box's bytes give " + std::to_string(reference[k]);
        }
        return std::string();
    };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kStoredRuns, steps, &totals))
        return;
    state.counters["rows"] = double(kStoredPoints);
    totals.SetCounters(state, kStoredGoalRatio);
    std::printf("Interface box memory, %d channels of %lld 0-5 V points at %.3f s (%zu column bytes in %zu transfers "
                "through the read callback), the fast handler's passes, FinishRetrieval and the coordinator's "
                "tick: %.1f us a run (processor %.1f us; passes %.1f us, tick %.1f us); decoded from a buffer and appended %.1f us; ratio %.2f "
                "(goal <= %.0f)\n",
                kStoredSensors, (long long)kStoredPoints, kStoredPeriod, run.ColumnBytes(), run.Transfers(),
                totals.PerRunMicroseconds(totals.runSeconds), totals.PerRunMicroseconds(totals.runCpuSeconds),
                totals.PerRunMicroseconds(totals.passSeconds),
                totals.PerRunMicroseconds(totals.runSeconds - totals.passSeconds),
                totals.PerRunMicroseconds(totals.referenceSeconds), totals.Ratio(), kStoredGoalRatio);
    CheckBenchGoal(state, "BM_TessoraStoredRunBesideDecodeAndAppend", totals.Ratio(), kStoredGoalRatio);
}
BENCHMARK(BM_TessoraStoredRunBesideDecodeAndAppend)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
