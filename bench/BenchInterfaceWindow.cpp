// A visible USB sensor-interface window refreshed while its sensor's column
// holds 10^3, 10^5 and 10^6 points (goal: the refresh flat in N), beside a
// plain window doing the same with toolkit calls alone: the reading
// formatted with its units, three labels set, two controls enabled, the
// site's picture path made and found the one shown.  Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <chrono>
#include <cwchar>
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
// A refresh twice as slow misses it (see bench/README.md).
constexpr double kInterfaceWindowBenchGoal = 2.3;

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
        idName = entry.IDName;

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
    cppstring idName;

private:
    GMBLBrain* fCoordinator = nullptr;
};
}   // namespace

static void BM_InterfaceWindowRefreshBesidePlainLabels(benchmark::State& state)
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
    // The reference: a plain shown window of three labels and two buttons;
    // each refresh is followed by one, so that the two meet the same moments
    // of the machine.  It formats the reading with as many decimals as the
    // window shows, and finds the site's picture already shown by its path.
    Gtk::Window plainWindow;
    Gtk::VBox plainBox;
    Gtk::Label labels[3];
    Gtk::Button site("site"), identify("Identify");
    for (Gtk::Label& label : labels)
        plainBox.add(label);
    plainBox.add(site);
    plainBox.add(identify);
    plainWindow.add(plainBox);
    plainWindow.show_all();
    setUp.face->OSUpdateControls();
    DrainInterfaceWindowBench();
    const Glib::ustring shownName = setUp.Label(LXMBLWendleInterfaceWindowDlg::kSensorNameID);
    const Glib::ustring shownReading = setUp.Label(LXMBLWendleInterfaceWindowDlg::kLiveReadingID);
    const Glib::ustring shownVersion = setUp.Label(LXMBLWendleInterfaceWindowDlg::kVersionTextID);
    const std::string readingText = shownReading;
    const size_t point = readingText.find('.');
    const size_t space = readingText.find(' ');
    const int decimals = point == std::string::npos ? 0 : int(std::min(space, readingText.size()) - point - 1);
    const cppstring name = ConvertUTF8ToWide(shownName);
    const cppstring units = space == std::string::npos ? cppstring() : ConvertUTF8ToWide(readingText.substr(space + 1));
    const cppstring version = ConvertUTF8ToWide(shownVersion);
    const cppstring iconsFolder = OSGetIconsFolder();
    const cppstring keptPath = iconsFolder + L"sensor_" + setUp.idName + L".bmp";
    const double latest = setUp.column->GetCachedValue();
    site.set_size_request(50, 50);
    const int siteWidth = 50;
    bool sameSite = true;
    const auto reference = [&]() {
        const auto start = std::chrono::steady_clock::now();
        wchar_t digits[64];
        std::swprintf(digits, 64, L"%.*f", decimals, latest);
        cppstring reading = digits;
        if (!units.empty())
            reading += L" " + units;
        labels[0].set_text(ConvertWideToUTF8(name));
        labels[1].set_text(ConvertWideToUTF8(reading));
        labels[2].set_text(ConvertWideToUTF8(version));
        site.set_sensitive(true);
        identify.set_sensitive(false);
        int width = 0, height = 0;
        site.get_size_request(width, height);
        const cppstring path = iconsFolder + L"sensor_" + setUp.idName + L".bmp";
        sameSite = sameSite && path == keptPath && width == siteWidth;
        return BenchSecondsSince(start);
    };
    double refreshSeconds = 0.0, referenceSeconds = 0.0;
    std::vector<double> ratios;
    ratios.reserve(size_t(state.max_iterations));
    // Untimed, so that no N (the smallest least of all) pays the first
    // refresh's one-time costs; the same for the reference.
    setUp.face->OSUpdateControls();
    reference();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        setUp.face->OSUpdateControls();
        const double refresh = BenchSecondsSince(start);
        const double plain = reference();
        refreshSeconds += refresh;
        referenceSeconds += plain;
        if (plain > 0.0)
            ratios.push_back(refresh / plain);
    }
    const Glib::ustring nameAfter = setUp.Label(LXMBLWendleInterfaceWindowDlg::kSensorNameID);
    const Glib::ustring readingAfter = setUp.Label(LXMBLWendleInterfaceWindowDlg::kLiveReadingID);
    if (nameAfter.empty() || readingAfter.empty())
    {
        state.SkipWithError("the refresh left the name or the reading empty");
        return;
    }
    if (labels[0].get_text() != nameAfter || labels[1].get_text() != readingAfter ||
        labels[2].get_text() != setUp.Label(LXMBLWendleInterfaceWindowDlg::kVersionTextID) || !sameSite)
    {
        state.SkipWithError("the window and the plain labels show different texts");
        return;
    }
    const double ratio = BenchMedian(ratios);
    const double iterations = double(state.iterations());
    state.counters["points"] = double(points);
    state.counters["refresh_us"] = 1e6 * refreshSeconds / iterations;
    state.counters["reference_us"] = 1e6 * referenceSeconds / iterations;
    state.counters["refresh_over_reference"] = ratio;
    CheckBenchGoal(state, "BM_InterfaceWindowRefreshBesidePlainLabels/" + std::to_string(points), ratio,
                   kInterfaceWindowBenchGoal);
    // Flat in N: the median refresh over its reference (which does not
    // depend on N, and meets the same moments) against that at 10^3.
    static double ratioAt1000 = 0.0;
    CheckBenchFlat(state, "BM_InterfaceWindowRefreshBesidePlainLabels/" + std::to_string(points) + " against 10^3",
                   ratio, points == 1000, &ratioAt1000);
}
// A fixed count: each N is compared over a whole run, never over the
// one-refresh probe that would otherwise end the benchmark on a miss.
BENCHMARK(BM_InterfaceWindowRefreshBesidePlainLabels)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
