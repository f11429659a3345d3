// A photogate's events from the simulated handheld: a photogate ("KRT") on
// DIG1 alone in a digital-events run, its channel changing state at every
// reading of the default 20 ms period, so the handheld holds 10,000 events
// (1 blocked, 0 unblocked) with their stamps once the clock has moved 200 s.
// The run is prepared, started (command 24) and the events made untimed.
// Timed: the digital-events handler's pass (DoRetrieveData: the count, the
// read of values and stamps, the rows, the point processing) and the
// coordinator's tick into the latest run's time and gate columns.  Beside it
// the same events read untimed are turned into times from the first event
// and appended with GColumn::AppendValue; the ratio run / append is the
// counter "ratio" (goal <= 3), both sides checked row by row.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "platform/MERNIO/MERNIO.h"
#include "platform/MERNIO/MERNIOSimulation.h"

namespace
{
const char kHandheldName[] = "BH";
constexpr int32_t kGateChannel = 5;   // DIG1
constexpr int64_t kGateEvents = 10000;
constexpr double kGatePeriod = 0.02;   // the digital-events period
constexpr double kGateGoalRatio = 3.0;
constexpr int kGateRuns = 50;

// The clock and sleeps of the program and of the stand-in library.
std::atomic<int64_t> gNowMicros{1700000000000000};

GPortRef HandheldPort() { return GPortRef(12, L"BH", L"BH", 0, 0); }

class GateRun
{
public:
    GateRun()
    {
        EnsureBenchAppBrain();
        GetBenchDocument();
        SetTraceDumpStream(&fTraces);
        SetClockHook([] { return gNowMicros.load(); });
        SetSleepHook([](int milliseconds) { gNowMicros += int64_t(milliseconds) * 1000; });
        MERNIOSim_Reset();
        // The stand-in's own log is no part of the program's work.
        MERNIOSim_SetCallLog(0);
        MERNIOSim_SetTimeHooks([] { return GetClockMicroseconds(); }, [](int32_t ms) { OSSleepMilliseconds(ms); });
        const double steps[] = {kGatePeriod, 0.0, 1.0};
        if (!Fail(MERNIOSim_PlugHandheld(kHandheldName) == 0 &&
                      MERNIOSim_SetChannel(kHandheldName, kGateChannel, 0, MERNIOSIM_GATE) == 0 &&
                      MERNIOSim_SetChannelSignal(kHandheldName, kGateChannel, 3, steps, 3) == 0,
                  "the simulated handheld did not take the gate"))
            return;

        fCoordinator = GetAppBrain()->GetMBLBrain();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        SetLongTimeBasedRun(fCoordinator, kGatePeriod);
        fCoordinator->GetCollectionRecord().UserCollectMode = kCollectModeDigitalEvents;
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        time = AddBenchColumn(latest, L"Time");
        time->userCreated = false;
        time->matchTag = L"Time";

        GSourceServer* server = GetAppBrain()->GetSourceServer();
        source = new GMBLBrevantaSource(server);
        server->AddSource(source);
        source->InitDevice(HandheldPort());
        if (!Fail(source->OpenDevice(HandheldPort()) == 0, "the handheld's source did not open"))
            return;
        fCoordinator->ConnectSensorToChannel(source->GetID(), kGateChannel, L"KRT", 0, false);
        source->MBLStopLiveReadouts();
        DeliverAllPendingMessages();
        source->MBLStopLiveReadouts();
        gate = FindColumnByID(fCoordinator->GetColumnIDForChannel(source->GetID(), kGateChannel));
        Fail(gate != nullptr, "the photogate got no column");
        columns = {time, gate};
        source->MBLCreateCollectHandler();
        handler = dynamic_cast<GMBLCollectHandlerBrevantaDigitalEvents*>(source->GetCollectHandler());
        Fail(handler != nullptr, "the run did not get the digital-events handler");
    }
    ~GateRun()
    {
        fCoordinator->SetCollectingFlag(false);
        if (source != nullptr)
            source->MBLStopCollection();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        MERNIOSim_Reset();
        MERNIOSim_SetCallLog(1);
        MERNIOSim_SetTimeHooks(nullptr, nullptr);
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
        SetTraceDumpStream(nullptr);
    }
    bool Ready() const { return fReady; }
    const std::string& Error() const { return fError; }

    // A new run: the previous one stopped, the columns emptied, the handler
    // the source made for the run prepared and started without its thread,
    // and the handheld's 10,000 events made.
    void Prepare()
    {
        fCoordinator->SetCollectingFlag(false);
        source->MBLStopCollection();
        for (GColumn* column : columns)
            column->ClearData();
        handler->SetStartTime(0.0);
        handler->SetStartedFlag(false);
        if (!Fail(source->MBLPrepareForStart() == 0, "the run was not prepared"))
            return;
        handler->SynchronizedStart();
        handler->StartCollection();
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        gNowMicros += int64_t(std::llround((double(kGateEvents) + 0.5) * kGatePeriod * 1e6));
        Fail(source->GetNumMeasurementsAvailable(kGateChannel) == kGateEvents, "the handheld holds no 10,000 events");
    }

    // The handler's pass, then the coordinator's tick; the pass's seconds.
    bool Fetch(double* passSeconds)
    {
        const auto start = std::chrono::steady_clock::now();
        const int32_t result = handler->DoRetrieveData();
        handler->FlushWaitingRows();
        *passSeconds = BenchSecondsSince(start);
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        return result == 0 && source->GetNumMeasurementsAvailable(kGateChannel) == 0;
    }

    // The events as the library gives them, read untimed for the reference.
    bool ReadEvents()
    {
        fValues.assign(size_t(kGateEvents), 0);
        fStamps.assign(size_t(kGateEvents), 0);
        uint32_t read = 0;
        const bool ok = source->ReadMeasurements(kGateChannel, fValues.data(), fStamps.data(),
                                                 uint32_t(kGateEvents), &read) == 0 &&
                        read == uint32_t(kGateEvents);
        fTick = source->GetMeasurementTick(kGateChannel);
        return ok;
    }
    // The reference: each event's time from the first (which is at the
    // period) and its state, appended.
    void TimeAndAppend()
    {
        const double origin = double(fStamps.front()) * fTick - kGatePeriod;
        for (size_t i = 0; i < fValues.size(); ++i)
        {
            time->AppendValue(double(fStamps[i]) * fTick - origin);
            gate->AppendValue(double(fValues[i]));
        }
    }

    GMBLBrevantaSource* source = nullptr;
    GMBLCollectHandlerBrevantaDigitalEvents* handler = nullptr;
    GColumn* time = nullptr;
    GColumn* gate = nullptr;
    std::vector<GColumn*> columns;

private:
    bool Fail(bool ok, const char* error)
    {
        if (!ok && fError.empty())
            fError = error;
        fReady = fReady && ok;
        return ok;
    }

    std::wostringstream fTraces;
    GMBLBrain* fCoordinator = nullptr;
    std::vector<int32_t> fValues;
    std::vector<int64_t> fStamps;
    double fTick = 0.0;
    bool fReady = true;
    std::string fError;
};

// Where the program's rows and the reference's first differ; empty when
// they hold the same rows.
std::string FirstDifference(const std::vector<std::vector<double>>& program,
                            const std::vector<std::vector<double>>& reference)
{
    static const char* const names[] = {"time", "gate"};
    for (size_t c = 0; c < program.size(); ++c)
    {
        if (program[c].size() != reference[c].size())
            return std::string("the ") + names[c] + " column holds " + std::to_string(program[c].size()) +
                   " rows, the reference " + std::to_string(reference[c].size());
        for (size_t k = 0; k < program[c].size(); ++k)
            if (!(std::fabs(program[c][k] - reference[c][k]) <= 1e-9))
                return "row " + std::to_string(k) + " of the " + names[c] + " column holds " +
                       std::to_string(program[c][k]) + ", the reference " + std::to_string(reference[c][k]);
    }
    return std::string();
}

void BM_HandheldPhotogateEventsBesideAppendValue(benchmark::State& state)
{
    const BenchUIAllowed allowed;
    GateRun run;
    if (!run.Ready())
    {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    std::vector<std::vector<double>> program;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.Prepare();
        return run.Ready() ? std::string() : run.Error();
    };
    steps.run = [&](double* passes) { return run.Fetch(passes); };
    steps.keep = [&](bool fetched) {
        if (!fetched)
            return std::string("the pass did not take every event");
        program.clear();
        for (GColumn* column : run.columns)
        {
            program.push_back(BenchColumnCells(column));
            column->ClearData();
        }
        // The same events again for the reference.
        run.Prepare();
        if (!run.Ready())
            return run.Error();
        return run.ReadEvents() ? std::string() : std::string("the reference's read failed");
    };
    steps.reference = [&] { run.TimeAndAppend(); };
    steps.compare = [&] {
        std::vector<std::vector<double>> reference;
        for (GColumn* column : run.columns)
            reference.push_back(BenchColumnCells(column));
        std::string difference = FirstDifference(program, reference);
        if (difference.empty() && reference[0].size() != size_t(kGateEvents))
            difference = "the reference holds no 10,000 rows";
        return difference;
    };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kGateRuns, steps, &totals))
        return;
    state.counters["events"] = double(kGateEvents);
    totals.SetCounters(state);
    state.counters["goal_ratio"] = kGateGoalRatio;
    std::printf("Photogate on DIG1 alone, %lld events read from the simulated handheld by the digital-events "
                "handler's pass and taken by the coordinator's tick: %.1f us a run (processor %.1f us; pass %.1f us, "
                "tick %.1f us); timed from the stamps and appended %.1f us; ratio %.2f (goal <= %.0f)\n",
                (long long)kGateEvents, totals.PerRunMicroseconds(totals.runSeconds),
                totals.PerRunMicroseconds(totals.runCpuSeconds), totals.PerRunMicroseconds(totals.passSeconds),
                totals.PerRunMicroseconds(totals.runSeconds - totals.passSeconds),
                totals.PerRunMicroseconds(totals.referenceSeconds), totals.Ratio(), kGateGoalRatio);
}
BENCHMARK(BM_HandheldPhotogateEventsBesideAppendValue)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}   // namespace
