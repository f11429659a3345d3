// A visible USB sensor-interface window refreshed while its sensor's column
// holds 10^3, 10^5 and 10^6 points (goal: the refresh flat in N), beside a
// plain reference that loads and scales the site's picture with gdk-pixbuf
// and sets three labels (goal: at most 1.5x).  Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/windows/GMBLWendleInterface.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "gui/windows/LXMBLWendleInterfaceWindowDlg.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
constexpr double kInterfaceWindowBenchGoal = 1.5;
// The site's picture: 50 pixels less the default inset of 12.
constexpr int kInterfaceWindowBenchPicture = 38;

void DrainInterfaceWindowBench()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

// The picture the site shows for the sensor, or empty when the icons
// folder has none.
std::string InterfaceWindowBenchPicture(const cppstring& idName)
{
    for (const cppstring& name : {cppstring(L"sensor_" + idName + L".bmp"), cppstring(L"empty_sensor.png")})
    {
        const std::string path = ConvertWideToUTF8(OSGetIconsFolder() + name);
        if (std::filesystem::exists(path))
            return path;
    }
    return std::string();
}

// A USB sensor interface without its device, a temperature sensor on
// channel 1 whose column holds the points, and the interface's window shown.
class InterfaceWindowBenchSetUp
{
public:
    explicit InterfaceWindowBenchSetUp(uint32_t points)
    {
        GDataWorld* world = nullptr;
        EmptyBenchPage(&world);
        SetCanUpdateUIHook([] { return true; });
        GApplicationBrain* brain = GetAppBrain();
        fCoordinator = brain->GetMBLBrain();
        GStdObject* mainWindow = brain->GetMainWindowObject();
        if (mainWindow == nullptr)
        {
            mainWindow = new GMainWindow(brain);
            brain->SetOwnedObjectForTesting(kStdTypeMainWindow, mainWindow);
        }
        GSourceServer* server = brain->GetSourceServer();
        auto* source = new PlainDeviceSource(kStdTypeSourceMBLWendle, server);
        server->AddSource(source);
        SensorRecord entry;
        if (!GetSensorRecordByName(L"TMP", &entry))
            return;
        auto* sensor = new GMBLSensor(entry, source->GetID(), 1, entry.GetDefaultCalibration(entry.BaseID));
        fCoordinator->InsertSensor(sensor);
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        column = latest->NewColumn(L"Temperature");
        column->userCreated = false;
        column->sensorColumn = true;
        column->sensorInputColumn = true;
        column->SetDataSourceID(source->GetID());
        column->ReserveCells(points);
        for (uint32_t row = 0; row < points; ++row)
            column->AppendValue(20.0 + double(row % 1000) * 0.01);
        column->SetCachedValue(22.5);
        sensor->SetSensorColumnIDs({column->GetID()});
        picture = InterfaceWindowBenchPicture(entry.IDName);

        face = new GMBLWendleInterface(mainWindow, source->GetID());
        face->OSBuildSensorCatalogMenus();
        face->Show();
        DrainInterfaceWindowBench();
        window = dynamic_cast<LXMBLWendleInterfaceWindowDlg*>(face->GetPlatformWindow());
    }
    ~InterfaceWindowBenchSetUp()
    {
        delete face;
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        SetCanUpdateUIHook(nullptr);
        DrainInterfaceWindowBench();
    }
    // The text of a label of the window.
    Glib::ustring Label(int controlID) const
    {
        auto* label = dynamic_cast<Gtk::Label*>(window->GetView()->GetControl(controlID));
        return label != nullptr ? label->get_text() : Glib::ustring();
    }

    GMBLWendleInterface* face = nullptr;
    LXMBLWendleInterfaceWindowDlg* window = nullptr;
    GColumn* column = nullptr;
    std::string picture;

private:
    GMBLBrain* fCoordinator = nullptr;
};
}   // namespace

static void BM_InterfaceWindowRefreshBesidePixbufAndLabels(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    const uint32_t points = uint32_t(state.range(0));
    InterfaceWindowBenchSetUp setUp(points);
    if (setUp.window == nullptr || setUp.window->GetView() == nullptr || !setUp.face->OSIsWindowVisible())
    {
        state.SkipWithError("the window was not shown");
        return;
    }
    if (setUp.picture.empty())
    {
        state.SkipWithError("the icons folder holds no picture of the sensor");
        return;
    }
    if (setUp.column->GetCellCount() != points)
    {
        state.SkipWithError("the column does not hold the points");
        return;
    }
    // The reference: the picture loaded and scaled, three labels set; each
    // refresh is followed by one, so that the two meet the same moments of
    // the machine.
    Gtk::Label labels[3];
    int scaled = 0;
    Glib::ustring name, reading, version;
    const auto reference = [&]() {
        const auto start = std::chrono::steady_clock::now();
        Glib::RefPtr<Gdk::Pixbuf> loaded = Gdk::Pixbuf::create_from_file(setUp.picture);
        Glib::RefPtr<Gdk::Pixbuf> picture = loaded->scale_simple(
            kInterfaceWindowBenchPicture, kInterfaceWindowBenchPicture, Gdk::INTERP_BILINEAR);
        labels[0].set_text(name);
        labels[1].set_text(reading);
        labels[2].set_text(version);
        scaled = picture->get_width();
        return BenchSecondsSince(start);
    };
    double refreshSeconds = 0.0, referenceSeconds = 0.0;
    std::vector<double> refreshes, references;
    // Untimed, so that no N (the smallest least of all) pays the first
    // refresh's one-time costs; the same for the reference.
    setUp.face->OSUpdateControls();
    name = setUp.Label(LXMBLWendleInterfaceWindowDlg::kSensorNameID);
    reading = setUp.Label(LXMBLWendleInterfaceWindowDlg::kLiveReadingID);
    version = setUp.Label(LXMBLWendleInterfaceWindowDlg::kVersionTextID);
    reference();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        setUp.face->OSUpdateControls();
        const double refresh = BenchSecondsSince(start);
        const double plain = reference();
        refreshSeconds += refresh;
        referenceSeconds += plain;
        refreshes.push_back(refresh);
        references.push_back(plain);
    }
    name = setUp.Label(LXMBLWendleInterfaceWindowDlg::kSensorNameID);
    reading = setUp.Label(LXMBLWendleInterfaceWindowDlg::kLiveReadingID);
    if (name.empty() || reading.empty())
    {
        state.SkipWithError("the refresh left the name or the reading empty");
        return;
    }
    if (scaled != kInterfaceWindowBenchPicture)
    {
        state.SkipWithError("the reference did not scale the picture");
        return;
    }
    const double ratio = BenchMedian(refreshes) / BenchMedian(references);
    const double iterations = double(state.iterations());
    state.counters["points"] = double(points);
    state.counters["refresh_us"] = 1e6 * refreshSeconds / iterations;
    state.counters["reference_us"] = 1e6 * referenceSeconds / iterations;
    state.counters["refresh_over_reference"] = ratio;
    CheckBenchGoal(state, "BM_InterfaceWindowRefreshBesidePixbufAndLabels/" + std::to_string(points), ratio,
                   kInterfaceWindowBenchGoal);
    // Flat in N: the median refresh over the median reference (which does
    // not depend on N, and meets the same moments) against that at 10^3.
    static double ratioAt1000 = 0.0;
    CheckBenchFlat(state, "BM_InterfaceWindowRefreshBesidePixbufAndLabels/" + std::to_string(points) + " against 10^3",
                   ratio, points == 1000, &ratioAt1000);
}
// A fixed count: each N is compared over a whole run, never over the
// one-refresh probe that would otherwise end the benchmark on a miss.
BENCHMARK(BM_InterfaceWindowRefreshBesidePixbufAndLabels)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
