// One tick of the sensor confirmation's one-second timer while nothing
// changes, with 1, 2 and 4 connected interfaces and 1, 5 and 20 undetected
// document sensors, beside the re-identification alone that the tick runs
// (the coordinator's auto-ID pass and comparison).  An unchanged tick
// rebuilds no list or menu; "ratio" is the tick's time over the
// re-identification's (goal <= 1.2).  Headless: the dialog runs on a host
// of its controls.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCommon.h"
#include "core/dialogs/GSensorConflictDialog.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
constexpr double kSensorConflictTickGoal = 1.2;

// A scripted interface with channels 1 to n, all free.
class ConflictTickSource : public ScriptedSource
{
public:
    explicit ConflictTickSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLWendle, parent) {}
    int32_t GetLastChannel() override { return lastChannel; }
    // Set after construction: 4 on each interface, the row count on the document's source, so that
    // one class serves for both.
    int32_t lastChannel = 1;
};

// The re-identification a tick runs, alone.
void ReidentifyForConflictTick(GMBLBrain* coordinator, std::vector<SensorConflict>* fresh)
{
    // Each call works on what the ones before it left: the auto-ID pass is handed the empty lists,
    // which are then adjusted and compared, together with the connected sources' own values, into
    // the caller's vector. Change these steps only along with the dialog's tick, or the ratio
    // compares two different jobs.
    std::vector<std::vector<AutoIDValue>> lists;
    coordinator->AutoIDAllSources(&lists, false, false);
    std::vector<std::vector<AutoIDValue>> extra;
    coordinator->GetAutoIDValuesForConnectedSources(&extra);
    FixSourcesWithChangableSensors(&lists);
    IdentifySensorConflicts(&lists, &extra, fresh);
}

// Stands in for the platform's side of the dialog: Create gives it headless controls, and Run
// calls the benchmark's function where a real host would wait for a person.
class ConflictTickHost : public GSensorConflictDialogHost
{
public:
    std::function<void(GSensorConflictDialog&)> run;
    void Create(GSensorConflictDialog* dialog) override
    {
        // The controls are added and the window handed over before InitControls is called, so that
        // the dialog's set-up has them to work on.
        fView = std::make_unique<HeadlessDialog>();
        for (int id : {int(GSensorConflictDialog::kInfoLabelID), int(GSensorConflictDialog::kActiveSensorsLabelID),
                       int(GSensorConflictDialog::kWirelessLabelID)})
            fView->Add(id, HeadlessDialog::Kind::kLabel);
        fView->Add(GSensorConflictDialog::kUndetectedListID, HeadlessDialog::Kind::kList);
        fView->Add(GSensorConflictDialog::kChannelMenuID, HeadlessDialog::Kind::kCombo);
        fView->Add(GSensorConflictDialog::kSensorMenuID, HeadlessDialog::Kind::kCombo);
        fView->Add(GSensorConflictDialog::kConnectButtonID, HeadlessDialog::Kind::kButton);
        fView->Add(GSensorConflictDialog::kWirelessScanButtonID, HeadlessDialog::Kind::kButton);
        dialog->SetPlatformWindow(fView->GetPlatformWindow());
        dialog->InitControls();
    }
    void Run(GSensorConflictDialog* dialog) override
    {
        // Calling an empty std::function throws, so a host without one returns at once.
        if (run)
            run(*dialog);
    }
    // Records the request and leaves the controls in place until Destroy; the benchmark reads the
    // flag after its loop, since a dialog that closed midway was not ticking unchanged.
    void Close(GSensorConflictDialog*) override { closed = true; }
    void Destroy(GSensorConflictDialog*) override { fView.reset(); }
    bool closed = false;

private:
    std::unique_ptr<HeadlessDialog> fView;
};

// Sets up interfaces and document sensors in the shared application brain, measures inside the
// dialog's Run, clears the brain again and only then reports.
void BM_SensorConflictTickBesideReidentification(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const int sources = int(state.range(0));
    const int rows = int(state.range(1));
    GApplicationBrain* brain = GetAppBrain();
    GMBLBrain* coordinator = brain->GetMBLBrain();
    GSourceServer* server = brain->GetSourceServer();
    for (int n = 0; n < sources; ++n)
    {
        auto* source = new ConflictTickSource(server);
        server->AddSource(source);
        // Four channels whatever the row count, each without an auto-ID, so that the hardware side
        // offers nothing that answers to the document's sensors.
        source->lastChannel = 4;
        const cppstring location = L"/dev/conflict-tick" + std::to_wstring(n);
        auto* device = new ScriptedDevice(GPortRef(2, location, L"USB " + location, 2295, 3));
        for (int32_t channel = 1; channel <= 4; ++channel)
            device->channels[channel].autoID = 0;
        source->AttachDevice(device);
        source->MBLTestConnection();
    }
    // The document's sensors on a source no hardware stands for.
    auto* document = new ConflictTickSource(server);
    server->AddSource(document);
    // The sensors below take channels 1 to rows, so the source must reach that far: 20 rows need
    // channels 1 to 20.
    document->lastChannel = rows;
    SensorRecord record;
    GetSensorRecordByName(L"TMP", &record);
    for (int32_t channel = 1; channel <= rows; ++channel)
        coordinator->InsertSensor(
            new GMBLSensor(record, document->GetID(), channel, record.GetDefaultCalibration(record.BaseID)));

    std::vector<SensorConflict> conflicts;
    ReidentifyForConflictTick(coordinator, &conflicts);
    std::vector<std::vector<AutoIDValue>> lists;
    // The request holds plain pointers to these locals, which therefore have to outlive the
    // dialog.
    SensorConflictRequest request;
    request.conflicts = &conflicts;
    request.autoIDLists = &lists;

    using Clock = std::chrono::steady_clock;
    // The braces matter: without them a duration starts with an indeterminate value, and both are
    // summed into.
    Clock::duration tickTime{}, reidentifyTime{};
    std::vector<double> tickTimes, reidentifyTimes;
    // Kept until the end instead of reported on the spot, so that a failed run still clears the
    // brain for the next one.
    std::string error;
    ConflictTickHost host;
    host.run = [&](GSensorConflictDialog& dialog) {
        // Taken before the untimed tick, so that a rebuild in that tick counts as an error too.
        const int32_t updates = dialog.GetListUpdateCount();
        const size_t rowCount = dialog.GetRows().size();
        // One tick and re-identification untimed: the first of each pays
        // one-time costs no tick of a running dialog pays.
        {
            // Fires the dialog's timer by its ID, without waiting out the second.
            GMessageTimer::OSTimerFired(dialog.GetTimer().GetTimerID());
            std::vector<SensorConflict> fresh;
            ReidentifyForConflictTick(coordinator, &fresh);
            DeliverPendingMessagesNow();
        }
        for (auto _ : state)
        {
            // Both parts are timed back to back in the same iteration, so a slow spell of the
            // machine tends to touch both. With readings at 0, 110 and 210 us the tick took 110
            // and the re-identification 100, a ratio of 1.1.
            const Clock::time_point start = Clock::now();
            GMessageTimer::OSTimerFired(dialog.GetTimer().GetTimerID());
            const Clock::time_point middle = Clock::now();
            // A new vector each time, so that conflicts do not pile up from one iteration to the
            // next.
            std::vector<SensorConflict> fresh;
            ReidentifyForConflictTick(coordinator, &fresh);
            DeliverPendingMessagesNow();
            const Clock::time_point end = Clock::now();
            benchmark::DoNotOptimize(fresh.data());
            tickTime += middle - start;
            reidentifyTime += end - middle;
            // Stored after the last clock reading, so a growing vector is charged to neither part.
            tickTimes.push_back(std::chrono::duration<double>(middle - start).count());
            reidentifyTimes.push_back(std::chrono::duration<double>(end - middle).count());
        }
        if (dialog.GetListUpdateCount() != updates || dialog.GetRows().size() != rowCount || host.closed)
            error = "an unchanged tick rebuilt the lists or changed the rows";
    };
    // The host is a local: it is set before the dialog is made and taken back once the block has
    // ended the dialog, so no pointer to it is left behind.
    SetSensorConflictDialogHost(&host);
    {
        GSensorConflictDialog dialog(&request);
        if (dialog.GetRows().size() != size_t(rows))
            error = "the rows are not the document's undetected sensors";
    }
    SetSensorConflictDialogHost(nullptr);
    // The brain is shared by all the argument pairs: one sensor left here could make the next run
    // of 5 rows find 6.
    coordinator->DeleteAllSensors();
    server->DeleteAllSources();
    DeleteAllPendingMessages();

    const double ticks = double(state.iterations());
    // Averages per tick: 500,000,000 ns over 5000 ticks give 100 us.
    const auto microseconds = [ticks](Clock::duration total) {
        return ticks > 0 ? 1e-3 * double(std::chrono::duration_cast<std::chrono::nanoseconds>(total).count()) / ticks
                         : 0.0;
    };
    const double tickUs = microseconds(tickTime);
    const double reidentifyUs = microseconds(reidentifyTime);
    // The medians: a few ticks the machine took the core from leave them alone.
    const double reidentifyMedian = BenchMedian(reidentifyTimes);
    // Made from the medians, so it need not equal the quotient of the two printed averages: ticks
    // of 100, 100 and 400 us average 200 but have a median of 100. A zero median gives 0 instead
    // of a division by zero.
    const double ratio = reidentifyMedian > 0.0 ? BenchMedian(tickTimes) / reidentifyMedian : 0.0;
    state.counters["tick_us"] = tickUs;
    state.counters["reidentify_us"] = reidentifyUs;
    state.counters["ratio"] = ratio;
    std::printf("Sensor confirmation tick, %d interfaces, %d rows: %.1f us, re-identification %.1f us; ratio %.2f "
                "(goal <= %.1f)\n",
                sources, rows, tickUs, reidentifyUs, ratio, kSensorConflictTickGoal);
    if (!error.empty())
        state.SkipWithError(error.c_str());
    CheckBenchGoal(state,
                   "BM_SensorConflictTickBesideReidentification/" + std::to_string(sources) + "/" + std::to_string(rows),
                   ratio, kSensorConflictTickGoal);
}
// A fixed count: the goal is checked over a whole run, never over the
// one-tick probe that would otherwise end the benchmark on a miss.
BENCHMARK(BM_SensorConflictTickBesideReidentification)
    ->ArgNames({"interfaces", "rows"})
    ->ArgsProduct({{1, 2, 4}, {1, 5, 20}})
    ->Iterations(5000);
}   // namespace
