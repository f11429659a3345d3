// A photogate's events from the simulated handheld: a photogate ("KRT") on
// DIG1 alone in a digital-events run, its channel changing state at every
// reading of the default 20 ms period, so the handheld holds 10,000 events
// (1 blocked, 0 unblocked) with their stamps once the clock has moved 200 s.
// The run is prepared, started (command 24) and the events made untimed.
// Timed: the digital-events handler's pass (DoRetrieveData: the reads of
// values and stamps without the count, the rows, the point processing) and
// the coordinator's tick into the latest run's time and gate columns.
// Beside it the same events read untimed are turned into times from the
// first event and appended with GColumn::AppendValue; the ratio run / append
// is the counter "ratio" (goal <= 2.6), both sides checked row by row.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"
#include "core/data/GColumn.h"
#include "core/devices/GPortRef.h"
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
constexpr double kGateGoalRatio = 2.6;
constexpr int kGateRuns = 50;

constexpr int64_t kGateStartMicros = 1700000000000000;

GPortRef HandheldPort() { return GPortRef(12, L"BH", L"BH", 0, 0); }

class GateRun : public BenchDeviceRun
{
public:
    GateRun()
    {
        const double steps[] = {kGatePeriod, 0.0, 1.0};
        if (!Fail(MERNIOSim_PlugHandheld(kHandheldName) == 0 &&
                      MERNIOSim_SetChannel(kHandheldName, kGateChannel, 0, MERNIOSIM_GATE) == 0 &&
                      MERNIOSim_SetChannelSignal(kHandheldName, kGateChannel, 3, steps, 3) == 0,
                  "the simulated handheld did not take the gate"))
            return;

        StartLatestRun(kGatePeriod);
        fCoordinator->GetCollectionRecord().UserCollectMode = kCollectModeDigitalEvents;
        source = new GMBLBrevantaSource(GetAppBrain()->GetSourceServer());
        if (!AddSource(source, HandheldPort(), "the handheld's source did not open"))
            return;
        gate = ConnectPhotogate(source, kGateChannel, 0);
        columns = {time, gate};
        source->MBLCreateCollectHandler();
        handler = dynamic_cast<GMBLCollectHandlerBrevantaDigitalEvents*>(source->GetCollectHandler());
        Fail(handler != nullptr, "the run did not get the digital-events handler");
    }
    ~GateRun() { EndRun(source); }

    // A new run: the previous one stopped, the columns emptied, the handler
    // the source made for the run prepared and started without its thread,
    // and the handheld's 10,000 events made.
    void Prepare()
    {
        StopRun(source, handler, columns);
        if (!Fail(source->MBLPrepareForStart() == 0, "the run was not prepared"))
            return;
        handler->SynchronizedStart();
        handler->StartCollection();
        fCoordinator->SetCollectingFlag(true);
        DeliverAllPendingMessages();
        fClock.Advance(int64_t(std::llround((double(kGateEvents) + 0.5) * kGatePeriod * 1e6)));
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
    GColumn* gate = nullptr;
    std::vector<GColumn*> columns;

private:
    BenchHandheldClock fClock{kGateStartMicros};
    std::vector<int32_t> fValues;
    std::vector<int64_t> fStamps;
    double fTick = 0.0;
};

void BM_HandheldPhotogateEventsBesideAppendValue(benchmark::State& state)
{
    const BenchUIAllowed allowed;
    GateRun run;
    if (run.Skips(state))
        return;
    std::vector<std::vector<double>> program;
    BenchRunBesideReference steps;
    steps.prepare = [&] {
        run.Prepare();
        return run.Problem();
    };
    steps.run = [&](double* passes) { return run.Fetch(passes); };
    steps.keep = [&](bool fetched) {
        if (!fetched)
            return std::string("the pass did not take every event");
        program = TakeBenchColumnCells(run.columns);
        // The same events again for the reference.
        run.Prepare();
        if (!run.Ready())
            return run.Error();
        return run.ReadEvents() ? std::string() : std::string("the reference's read failed");
    };
    steps.reference = [&] { run.TimeAndAppend(); };
    steps.compare = [&] {
        const std::vector<std::vector<double>> reference = TakeBenchColumnCells(run.columns);
        std::string difference = FirstBenchDifference(program, reference, {"time", "gate"}, "the reference");
        if (difference.empty() && reference[0].size() != size_t(kGateEvents))
            difference = "the reference holds no 10,000 rows";
        return difference;
    };
    BenchRunTotals totals;
    if (!TimeRunsBesideReference(state, kGateRuns, steps, &totals))
        return;
    state.counters["events"] = double(kGateEvents);
    totals.SetCounters(state, kGateGoalRatio);
    std::printf("Photogate on DIG1 alone, %lld events read from the simulated handheld by the digital-events "
                "handler's pass and taken by the coordinator's tick: %.1f us a run (processor %.1f us; pass %.1f us, "
                "tick %.1f us); timed from the stamps and appended %.1f us; ratio %.2f (goal <= %.1f)\n",
                (long long)kGateEvents, totals.PerRunMicroseconds(totals.runSeconds),
                totals.PerRunMicroseconds(totals.runCpuSeconds), totals.PerRunMicroseconds(totals.passSeconds),
                totals.PerRunMicroseconds(totals.runSeconds - totals.passSeconds),
                totals.PerRunMicroseconds(totals.referenceSeconds), totals.Ratio(), kGateGoalRatio);
    CheckBenchGoal(state, "BM_HandheldPhotogateEventsBesideAppendValue", totals.Ratio(), kGateGoalRatio);
}
BENCHMARK(BM_HandheldPhotogateEventsBesideAppendValue)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}   // namespace
