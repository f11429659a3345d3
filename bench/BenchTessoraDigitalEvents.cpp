// A photogate's events fetched from the interface box: a photogate ("KRT")
// on DIG1 alone in a time-based run, so the digital real-time handler runs
// photogates only and fetches the box's record in its stored-data transfers.
// The box records 10,000 raw states (1,000 a second for 10 s, a state now
// and then the same as the one before: no edge); each count the handler asks
// finds one second more, so the events come in ten ranges of 1,000 states
// and their times, 4-byte big-endian fields.  The replies come from a box of
// the same set-up on a node of its own that hears every command the
// program's box hears; its transfers are handed to the program's USB device
// through the read callback as the listener hands them, after the pass that
// sent the command.  The program's own box is silent.  Timed: the handler's
// passes (DoRetrieveData: the count, the ranges, the stored-data stream, the
// channel collector's edges, the point processing) and the coordinator's
// tick into the latest run's columns.  Beside it the same bytes decoded from
// a buffer in a plain loop (big-endian states and 0.4 us ticks, an edge kept
// when the level changes, the first state always) and appended with
// GColumn::AppendValue (the reference leaves out the commands, the box's
// stand-in and the handler's work), both sides checked row by row.  Goal:
// the median of the runs' processor-time ratios run / append (the counter
// "cpu_ratio") within a bound set so that a run twice as slow misses it.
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
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerDigitalRT.h"
#include "core/data/GColumn.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLMultiChannelQuery.h"
#include "core/interfacebox/GMBLTessoraDigitalQuery.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"

namespace
{
const char kEventsNode[] = "/dev/tlxusbevents";
const char kEventsReplyNode[] = "/dev/tlxusbeventsreply";
constexpr int32_t kEventsChannel = 5;   // DIG1
constexpr int32_t kEventsPhotogateID = 4;
constexpr int64_t kEventsCount = 10000;
// The box records 1,000 states a second; each count finds one second more.
constexpr int64_t kEventsPerSecond = 1000;
constexpr int64_t kEventsStepUs = 1000000;
// Every that many states, a state the same as the one before.
constexpr int64_t kEventsRepeatEvery = 16;
constexpr double kEventsTick = 4e-7;
constexpr double kEventsPeriod = 0.05;
// The run's processor time over the decode and append's, the median of the runs.
constexpr double kEventsGoalCpuRatio = 8.5;
// Timed runs of both sides after one untimed.
constexpr int kEventsRuns = 200;
constexpr int kEventsMaxPasses = 1000;
constexpr int kEventsWaitMs = 5000;   // real milliseconds, a bound only

using Bytes = BenchBoxLink::Bytes;

GPortRef EventsPort(const char* node) { return GPortRef(2, ConvertUTF8ToWide(node), L"Box", 2295, 1); }

// The raw states of the record: blocked (0) and unblocked (1) in turn, a
// repeat now and then; state i at a time of its own inside millisecond i.
SimulatedInterfaceBox::DigitalEvents EventsOfTheGate()
{
    std::vector<double> times;
    std::vector<double> states;
    double state = 1.0;
    for (int64_t i = 0; i < kEventsCount; ++i)
    {
        const int64_t microseconds = i * (kEventsStepUs / kEventsPerSecond) + 100 + (i * 389) % 700;
        times.push_back(double(microseconds) * 1e-6);
        if (i % kEventsRepeatEvery != kEventsRepeatEvery - 1)
            state = 1.0 - state;
        states.push_back(state);
    }
    return SimulatedInterfaceBox::DigitalEvents::States(times, states);
}

uint32_t BigEndian32(const uint8_t* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

Bytes Joined(const std::vector<Bytes>& transfers)
{
    Bytes joined;
    for (const Bytes& transfer : transfers)
        joined.insert(joined.end(), transfer.begin(), transfer.end());
    return joined;
}

// The photogate's source over the simulated driver, its state column and
// the time column in the latest run, a time-based run of photogates only.
// The program's passes run on this thread without the worker; its box stays
// silent, and what a box answers comes from the reply box.
class EventsRun : public BenchDeviceRun
{
public:
    EventsRun()
    {
        SetClockHook([now = fNow] { return now->load(); });
        // The preparation's waits go by the clock, once the listener has
        // taken what the box sent; the handler's pacing between passes
        // takes no time.
        SetSleepHook([this, now = fNow](int milliseconds) {
            ++fSleeps;
            if (fFetching)
                return;
            if (fDriver.OpenNodeDescriptors() > 0)
                fDriver.WaitForReaderWaiting(kEventsNode, kEventsWaitMs);
            *now += int64_t(milliseconds) * 1000;
        });
        fDriver.AddNode(kEventsNode);
        fDriver.AddNode(kEventsReplyNode);
        fDriver.SetReadTimeOutOverride(0);
        fBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kEventsNode);
        fReplyBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kEventsReplyNode);
        SimulatedSignal unblocked;
        unblocked.kind = SimulatedSignal::kConstant;
        unblocked.values = {1.0};
        const SimulatedInterfaceBox::DigitalEvents events = EventsOfTheGate();
        for (SimulatedInterfaceBox* box : {fBox.get(), fReplyBox.get()})
            if (!Fail(box->SetChannel(kEventsChannel, kEventsPhotogateID, unblocked) &&
                          box->SetChannelEvents(kEventsChannel, events),
                      "the boxes did not take the gate's events"))
                return;

        StartLatestRun(kEventsPeriod);
        source = new GMBLTessoraSource(GetAppBrain()->GetSourceServer());
        const char* const unopened = "the box's source did not open over the simulated driver";
        if (!AddSource(source, EventsPort(kEventsNode), unopened))
            return;
        device = dynamic_cast<GUSBTessoraDevice*>(source->GetDevice());
        if (!Fail(device != nullptr, unopened))
            return;
        gate = ConnectPhotogate(source, kEventsChannel, kEventsPhotogateID);
        source->ValidateSettings();
        handler = dynamic_cast<GMBLCollectHandlerDigitalRT*>(source->GetCollectHandler());
        if (!Fail(gate != nullptr && fCoordinator->GetSensorForChannelIndex(source->GetID(), kEventsChannel) != nullptr &&
                      handler != nullptr,
                  "the photogate did not get the digital real-time handler"))
            return;
        columns = {time, gate};
        fBox->SetSilent(true);
        fBox->ClearLog();
        Prepare();
        if (!Ready())
            return;
        if (!Fail(handler->HasOnlyDigitalProbes() && handler->DoQueriesUseStoredDataMode() &&
                      handler->GetDelayedQueries()->GetQueryCount() == 1 && fBox->ChannelOperation(kEventsChannel) != 0,
                  "the run is not one of photogates only fetched in stored-data transfers"))
            return;
        RecordReplies();
    }
    ~EventsRun()
    {
        EndRun(source);
        fLink.reset();
        fReplyBox.reset();
        fBox.reset();
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }

    // A new run: the previous one stopped, the columns emptied (their cells
    // kept), the handler's run prepared and started without its thread.
    void Prepare()
    {
        fBox->ClearLog();
        StopRun(source, handler, columns);
        if (!Fail(source->MBLPrepareForStart() >= 0, "the photogate's run was not prepared"))
            return;
        // The coordinator's start without the worker: its passes are the
        // benchmark's, on this thread, which takes the device lock back.
        handler->StopRetrievalThread();
        Fail(source->MBLStartCollection() == 0 && handler->GetStartCommand() == "s{3,15000,-1,0}\r",
             "the photogate's run was not started");
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        fPrepareCommands = LoggedCommands();
        fBox->ClearLog();
        fSleeps = 0;
    }

    // The passes until the query has handed over every event, the replies
    // of the commands a pass sent handed to the device after it; then the
    // coordinator's tick.  The passes' seconds go to *passSeconds.  False
    // when the events did not all come.
    bool Fetch(double* passSeconds)
    {
        const auto start = std::chrono::steady_clock::now();
        fFetching = true;
        int pass = 0;
        for (; pass < kEventsMaxPasses; ++pass)
        {
            handler->DoRetrieveData();
            if (AllFetched() || size_t(pass) >= fScript.size())
                break;
            Step& step = fScript[size_t(pass)];
            *fNow += step.clockUs;
            for (Bytes& transfer : step.transfers)
                GUSBTessoraDevice::XReadCallback(transfer.data(), int32_t(transfer.size()), device);
        }
        fFetching = false;
        *passSeconds = BenchSecondsSince(start);
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        fPasses = pass + 1;
        return AllFetched();
    }

    // The commands of the last fetch were those the replies answer.
    bool SameCommands() const { return LoggedCommands() == fCommands; }

    // The reference: the range replies' bytes decoded in a plain loop, an
    // edge at each change of level, appended to the same columns.
    void DecodeAndAppend()
    {
        bool first = true;
        bool blocked = false;
        for (size_t r = 0; r < fStates.size(); ++r)
        {
            const uint8_t* states = fStates[r].data();
            const uint8_t* ticks = fTimes[r].data();
            const size_t count = fStates[r].size() / 4;
            for (size_t i = 0; i < count; ++i, states += 4, ticks += 4)
            {
                const bool level = (BigEndian32(states) & 1u) == 0;
                if (!first && level == blocked)
                    continue;
                first = false;
                blocked = level;
                time->AppendValue(double(BigEndian32(ticks)) * kEventsTick);
                gate->AppendValue(level ? 1.0 : 0.0);
            }
        }
    }

    int Passes() const { return fPasses; }
    int Sleeps() const { return fSleeps.load(); }
    size_t Ranges() const { return fStates.size(); }
    size_t RangeBytes() const
    {
        size_t bytes = 0;
        for (size_t r = 0; r < fStates.size(); ++r)
            bytes += fStates[r].size() + fTimes[r].size();
        return bytes;
    }
    size_t Transfers() const
    {
        size_t count = 0;
        for (const Step& step : fScript)
            count += step.transfers.size();
        return count;
    }
    // The records the program's own box sent (it must send none).
    int64_t ProgramBoxRecords() const { return fBox->RecordsSent(); }

    GMBLTessoraSource* source = nullptr;
    GUSBTessoraDevice* device = nullptr;
    GMBLCollectHandlerDigitalRT* handler = nullptr;
    GColumn* gate = nullptr;
    // The time column, then the gate's.
    std::vector<GColumn*> columns;

private:
    // What follows a pass: the clock moved for the box's count, then the
    // transfers of its replies.
    struct Step
    {
        int64_t clockUs = 0;
        std::vector<Bytes> transfers;
    };

    std::vector<std::string> LoggedCommands() const
    {
        std::vector<std::string> texts;
        for (const SimulatedInterfaceBox::LoggedCommand& command : fBox->Log())
            texts.push_back(command.text);
        return texts;
    }
    bool AllFetched() const
    {
        const GMBLTessoraDigitalQuery* query = handler->GetDelayedQueries()->GetCurrentQuery();
        return query != nullptr && query->GetReceived() >= kEventsCount;
    }
    // The reply box hears the command; the transfers it answers with.
    bool Relay(const std::string& command, std::vector<Bytes>* transfers)
    {
        if (!fLink->Write(command))
            return false;
        if (command == handler->GetStartCommand() && !fReplyBox->WaitForSamplerPass(kEventsWaitMs))
            return false;
        if (!fDriver.WaitForReaderWaiting(kEventsReplyNode, kEventsWaitMs))
            return false;
        std::vector<Bytes> taken = fLink->Take();
        transfers->insert(transfers->end(), taken.begin(), taken.end());
        return true;
    }
    // The untimed first fetch: the reply box hears what the preparation
    // sent, then each pass's commands (one second more of events before a
    // count); its replies are handed as the timed passes will hand them.
    void RecordReplies()
    {
        fLink = std::make_unique<BenchBoxLink>(EventsPort(kEventsReplyNode));
        if (!Fail(fLink->IsOpen(), "the reply box's node did not open"))
            return;
        std::vector<Bytes> ignored;
        for (const std::string& command : fPrepareCommands)
            if (!Fail(Relay(command, &ignored), "the reply box did not hear the preparation"))
                return;
        fFetching = true;
        const std::string count = MakeDigitalCountQueryCommand(kEventsChannel);
        size_t logged = 0;
        for (int pass = 0; pass < kEventsMaxPasses && !AllFetched(); ++pass)
        {
            handler->DoRetrieveData();
            if (AllFetched())
                break;
            const std::vector<SimulatedInterfaceBox::LoggedCommand> log = fBox->Log();
            Step step;
            for (; logged < log.size(); ++logged)
            {
                const std::string& command = log[logged].text;
                fCommands.push_back(command);
                if (command == count)
                {
                    step.clockUs += kEventsStepUs;
                    *fNow += kEventsStepUs;
                }
                std::vector<Bytes> transfers;
                if (!Fail(Relay(command, &transfers), "the reply box did not answer"))
                    return;
                // The ranges of states (form -3) and of their times (-2).
                if (command.rfind("s{12,41,-3,", 0) == 0)
                    fStates.push_back(Joined(transfers));
                else if (command.rfind("s{12,41,-2,", 0) == 0)
                    fTimes.push_back(Joined(transfers));
                step.transfers.insert(step.transfers.end(), transfers.begin(), transfers.end());
            }
            for (Bytes& transfer : step.transfers)
                GUSBTessoraDevice::XReadCallback(transfer.data(), int32_t(transfer.size()), device);
            fScript.push_back(std::move(step));
        }
        fFetching = false;
        size_t states = 0;
        for (size_t r = 0; r < fStates.size(); ++r)
            states += fStates[r].size() == fTimes[r].size() ? fStates[r].size() / 4 : 0;
        Fail(AllFetched() && fStates.size() == fTimes.size() && states == size_t(kEventsCount),
             "the recorded fetch did not bring every event in whole ranges");
    }

    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    std::atomic<int> fSleeps{0};
    std::atomic<bool> fFetching{false};
    SimulatedBulkPipeDriver fDriver;
    std::unique_ptr<SimulatedInterfaceBox> fBox;
    std::unique_ptr<SimulatedInterfaceBox> fReplyBox;
    std::unique_ptr<BenchBoxLink> fLink;
    // The commands of the first preparation, and of a fetch.
    std::vector<std::string> fPrepareCommands;
    std::vector<std::string> fCommands;
    std::vector<Step> fScript;
    // Each range's states and times as the reply box sent them.
    std::vector<Bytes> fStates;
    std::vector<Bytes> fTimes;
    int fPasses = 0;
};

void BM_TessoraPhotogateEventsBesideDecodeAndAppend(benchmark::State& state)
{
    const BenchUIAllowed allowed;
    EventsRun run;
    if (run.Skips(state))
        return;
    size_t rows = 0;
    std::vector<std::vector<double>> program;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.Prepare();
        return run.Problem();
    };
    steps.run = [&](double* passes) { return run.Fetch(passes); };
    steps.keep = [&](bool fetched) {
        if (!fetched)
            return std::string("the passes did not fetch every event");
        if (!run.SameCommands())
            return std::string("the passes sent other commands than the recorded fetch");
        if (run.ProgramBoxRecords() != 0)
            return std::string("the program's own box sent a record");
        program = TakeBenchColumnCells(run.columns);
        return std::string();
    };
    steps.reference = [&] { run.DecodeAndAppend(); };
    steps.compare = [&] {
        const std::vector<std::vector<double>> reference = TakeBenchColumnCells(run.columns);
        std::string difference = FirstBenchDifference(program, reference, {"time", "gate"}, "the box's bytes give");
        // Blocked and unblocked rows both, across the whole run.
        const std::vector<double>& levels = reference[1];
        const int64_t blocked = std::count(levels.begin(), levels.end(), 1.0);
        if (difference.empty() && !(blocked > 0 && size_t(blocked) < levels.size() && reference[0].back() > 9.0))
            difference = "the reference's rows do not span the gate's run";
        rows = levels.size();
        return difference;
    };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kEventsRuns, steps, &totals))
        return;
    state.counters["events"] = double(kEventsCount);
    state.counters["rows"] = double(rows);
    state.counters["passes"] = double(run.Passes());
    totals.SetCounters(state);
    const double cpuMsPer1000 = totals.PerRunMilliseconds(totals.runCpuSeconds) * 1000.0 / double(kEventsCount);
    const double cpuRatio = totals.MedianCpuRatio();
    state.counters["cpu_ms_per_1000_events"] = cpuMsPer1000;
    state.counters["cpu_ratio"] = cpuRatio;
    std::printf("Photogate on DIG1 alone, %lld events (%zu edges) in %zu ranges of states and times (%zu bytes in %zu "
                "transfers through the read callback), the digital handler's %d passes (%d pacing sleeps, no time) "
                "and the coordinator's tick: %.1f us a run (processor %.1f us; passes %.1f us, tick %.1f us); "
                "decoded from a buffer and appended %.1f us; ratio %.2f; processor %.3f ms per 1,000 events; processor time "
                "%.2f x the decode and append's, the median of %zu runs (goal <= %.2f)\n",
                (long long)kEventsCount, rows, run.Ranges(), run.RangeBytes(), run.Transfers(), run.Passes(),
                run.Sleeps(), totals.PerRunMicroseconds(totals.runSeconds),
                totals.PerRunMicroseconds(totals.runCpuSeconds), totals.PerRunMicroseconds(totals.passSeconds),
                totals.PerRunMicroseconds(totals.runSeconds - totals.passSeconds),
                totals.PerRunMicroseconds(totals.referenceSeconds), totals.Ratio(), cpuMsPer1000, cpuRatio,
                totals.cpuRatios.size(), kEventsGoalCpuRatio);
    CheckBenchGoal(state, "BM_TessoraPhotogateEventsBesideDecodeAndAppend processor time over the decode and append's",
                   cpuRatio, kEventsGoalCpuRatio);
}
BENCHMARK(BM_TessoraPhotogateEventsBesideDecodeAndAppend)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}   // namespace
