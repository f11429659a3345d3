// A visible interface-box window refreshed with six sensors and live
// readouts on (the live-readout tick refreshes it twice a second, a
// collection's ticks thirty times), beside six refreshes of a shown
// one-channel window (its site, labels, Identify and version text): the
// box's refresh does six channels' work (goal: at most 1.5x).  Needs a
// display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/windows/GMBLTessoraInterface.h"
#include "core/windows/GMBLWendleInterface.h"
#include "core/foundation/GHooks.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "gui/windows/LXMBLTessoraInterfaceWindow.h"
#include "gui/windows/LXMBLWendleInterfaceWindowDlg.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
constexpr double kTessoraWindowBenchGoal = 1.5;
// This count sizes the box's names table and sets how many one-channel refreshes make up one
// reference turn, so the table needs a name for each channel when it changes.
constexpr int kTessoraWindowBenchChannels = 6;

void DrainTessoraWindowBench()
{
    // gtk_main_iteration blocks when nothing is queued, so each call is made only after
    // gtk_events_pending has said yes; no main loop runs here to handle the events.
    while (gtk_events_pending())
        gtk_main_iteration();
}

// An offline interface box with a sensor on each of its six channels, a
// USB sensor interface with one, each sensor's column holding a reading,
// and both interfaces' windows shown.
class TessoraWindowBenchSetUp
{
public:
    // A sensor name that isn't found ends the set-up early with both window pointers still null.
    // Shown() then answers false, and the destructor still runs, because the constructor returned
    // normally.
    TessoraWindowBenchSetUp()
    {
        GDataWorld* world = nullptr;
        EmptyBenchPage(&world);
        SetCanUpdateUIHook([] { return true; });
        GApplicationBrain* brain = GetAppBrain();
        fCoordinator = brain->GetMBLBrain();
        fCoordinator->SetLiveReadoutsEnabled(true);
        // The motion detector reads live too: every channel shows a reading.
        fMotionLive = GetAppPrefs()->EnableMDLiveReadouts;
        GetAppPrefs()->EnableMDLiveReadouts = true;
        GStdObject* mainWindow = brain->GetMainWindowObject();
        if (mainWindow == nullptr)
        {
            mainWindow = new GMainWindow(brain);
            brain->SetOwnedObjectForTesting(kStdTypeMainWindow, mainWindow);
        }
        GSourceServer* server = brain->GetSourceServer();
        auto* box = new GMBLTessoraSource(server);
        server->AddSource(box);
        auto* single = new PlainDeviceSource(kStdTypeSourceMBLWendle, server);
        server->AddSource(single);
        // Indexed by channel - 1: channel 1 takes the first TMP, channel 5 takes MD and channel 6
        // takes HP.
        const wchar_t* names[kTessoraWindowBenchChannels] = {L"TMP", L"V10", L"TMP", L"V10", L"MD", L"HP"};
        for (int channel = 1; channel <= kTessoraWindowBenchChannels; ++channel)
            if (!AddSensor(box->GetID(), channel, names[channel - 1]))
                return;
        if (!AddSensor(single->GetID(), 1, L"TMP"))
            return;

        // The sensors and their readings are already in place when the interfaces are built on the
        // two source IDs.
        boxFace = std::make_unique<GMBLTessoraInterface>(mainWindow, box->GetID());
        boxFace->OSBuildSensorCatalogMenus();
        boxFace->Show();
        singleFace = std::make_unique<GMBLWendleInterface>(mainWindow, single->GetID());
        singleFace->OSBuildSensorCatalogMenus();
        singleFace->Show();
        DrainTessoraWindowBench();
        // The casts give null for a missing window or one of another type, which Shown() reports
        // as not shown.
        boxWindow = dynamic_cast<LXMBLTessoraInterfaceWindow*>(boxFace->GetPlatformWindow());
        singleWindow = dynamic_cast<LXMBLWendleInterfaceWindowDlg*>(singleFace->GetPlatformWindow());
    }
    // The interfaces go first, while the sensors and sources they were built on still exist. The
    // hook and the preference are global state, so they are reset here for whatever runs next in
    // the process.
    ~TessoraWindowBenchSetUp()
    {
        boxFace.reset();
        singleFace.reset();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        SetCanUpdateUIHook(nullptr);
        GetAppPrefs()->EnableMDLiveReadouts = fMotionLive;
        DrainTessoraWindowBench();
    }
    // Returns empty text both for a control that isn't a label and for a label without text; the
    // benchmark treats the two alike. The window and its view must exist, so call this only after
    // Shown() has answered true.
    static Glib::ustring Label(const LXUtilityWindow* window, int controlID)
    {
        auto* label = dynamic_cast<Gtk::Label*>(window->GetView()->GetControl(controlID));
        return label != nullptr ? label->get_text() : Glib::ustring();
    }
    bool Shown() const
    {
        // The window pointers are set only after both interfaces exist, so testing them first also
        // guards the calls through boxFace and singleFace.
        return boxWindow != nullptr && boxWindow->GetView() != nullptr && boxFace->OSIsWindowVisible() &&
               singleWindow != nullptr && singleWindow->GetView() != nullptr && singleFace->OSIsWindowVisible();
    }

    std::unique_ptr<GMBLTessoraInterface> boxFace;
    std::unique_ptr<GMBLWendleInterface> singleFace;
    // Borrowed from the interfaces above; neither pointer may be used once its interface is reset.
    LXMBLTessoraInterfaceWindow* boxWindow = nullptr;
    LXMBLWendleInterfaceWindowDlg* singleWindow = nullptr;

private:
    // Fails only when the name has no sensor record, and then before anything has been inserted.
    bool AddSensor(uint32_t sourceID, int32_t channel, const wchar_t* name)
    {
        SensorRecord entry;
        if (!GetSensorRecordByName(name, &entry))
            return false;
        auto* sensor = new GMBLSensor(entry, sourceID, channel, entry.GetDefaultCalibration(entry.BaseID));
        fCoordinator->InsertSensor(sensor);
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        // Source ID and channel together keep the names apart: channel 3 of source 7 gets "Reading
        // 7.3".
        GColumn* column = latest->NewColumn(L"Reading " + std::to_wstring(sourceID) + L"." + std::to_wstring(channel));
        column->userCreated = false;
        column->sensorColumn = true;
        column->sensorInputColumn = true;
        column->SetDataSourceID(sourceID);
        // The reading depends on the channel, from 1.25 on channel 1 to 7.5 on channel 6.
        column->SetCachedValue(1.25 * channel);
        // The sensor finds its column by ID, so this has to follow the column's creation.
        sensor->SetSensorColumnIDs({column->GetID()});
        return true;
    }

    GMBLBrain* fCoordinator = nullptr;
    bool fMotionLive = false;
};
}   // namespace

static void BM_TessoraWindowRefreshBesideSixOneChannelRefreshes(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    TessoraWindowBenchSetUp setUp;
    // Also the way out when a sensor name was not found, since the windows were then never
    // created.
    if (!setUp.Shown())
    {
        state.SkipWithError("the windows were not shown");
        return;
    }
    // Untimed, so that neither side pays its first refresh's one-time costs.
    setUp.boxFace->OSUpdateControls();
    setUp.singleFace->OSUpdateControls();
    // The goal's figure from a fixed number of turns, both sides in turn, in
    // the thread's processor time: the same work in every call of the
    // benchmark whatever its iterations, and load weighs on both alike.
    constexpr int kTurns = 300;
    double boxSeconds = 0.0;
    double singleSeconds = 0.0;
    for (int turn = 0; turn < kTurns; ++turn)
    {
        // The clock is read afresh before each side, so a turn's box time never runs into its
        // one-channel time.
        double start = BenchThreadCpuSeconds();
        setUp.boxFace->OSUpdateControls();
        boxSeconds += BenchThreadCpuSeconds() - start;
        start = BenchThreadCpuSeconds();
        for (int channel = 0; channel < kTessoraWindowBenchChannels; ++channel)
            setUp.singleFace->OSUpdateControls();
        singleSeconds += BenchThreadCpuSeconds() - start;
    }
    // This loop supplies the library's own time per iteration; the counters and the goal don't use
    // it.
    for (auto _ : state)
        setUp.boxFace->OSUpdateControls();
    // Control IDs are a base plus the channel, counted from 1. An empty name or reading would mean
    // the refresh had skipped work, so the run ends before any ratio is reported.
    for (int channel = 1; channel <= kTessoraWindowBenchChannels; ++channel)
        if (TessoraWindowBenchSetUp::Label(setUp.boxWindow, LXMBLTessoraInterfaceWindow::kSensorNameBaseID + channel)
                .empty() ||
            TessoraWindowBenchSetUp::Label(setUp.boxWindow, LXMBLTessoraInterfaceWindow::kLiveReadingBaseID + channel)
                .empty())
        {
            state.SkipWithError("the box's refresh left a channel's name or reading empty");
            return;
        }
    // The same check on the reference side, as a refresh that showed no reading would be too cheap
    // to compare with.
    if (TessoraWindowBenchSetUp::Label(setUp.singleWindow, LXMBLWendleInterfaceWindowDlg::kLiveReadingID).empty())
    {
        state.SkipWithError("the one-channel refresh left its reading empty");
        return;
    }
    // Both times are per turn: 0.06 s for the box over 300 turns gives 200 us, 0.048 s for the six
    // refreshes gives 160 us, and the ratio is 1.25.
    state.counters["refresh_us"] = 1e6 * boxSeconds / kTurns;
    state.counters["six_one_channel_us"] = 1e6 * singleSeconds / kTurns;
    state.counters["refresh_over_reference"] = boxSeconds / singleSeconds;
    CheckBenchGoal(state, "BM_TessoraWindowRefreshBesideSixOneChannelRefreshes", boxSeconds / singleSeconds,
                   kTessoraWindowBenchGoal);
}
// With no fixed iteration count the library may call the function several times while it settles
// on one; each call builds the set-up anew and checks the goal again.
BENCHMARK(BM_TessoraWindowRefreshBesideSixOneChannelRefreshes)->Unit(benchmark::kMicrosecond);
