// The live-readout bar's label refresh for 1, 4 and 8 device sources of
// three columns each, while every column holds 10^3, 10^5 and 10^6 points
// (goal: flat in N), beside a plain reference that formats the same latest
// values with the program's number formatting, joins them with U+2022 and
// sets the button labels (goal: at most LiveReadoutBarBenchGoal(sources)
// times, set so that a refresh twice as slow misses it).  Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "gui/windows/LXLiveReadoutManager.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// The bar's median refresh over the reference's at most this, per count of
// sources.
double LiveReadoutBarBenchGoal(int sources) { return sources <= 1 ? 1.35 : sources <= 4 ? 1.5 : 1.8; }
constexpr int kLiveReadoutBarBenchColumns = 3;

// Sources of USB sensor interfaces without their device, three temperature
// sensors on each whose columns hold the points, and a button for each.
class LiveReadoutBarBenchSetUp
{
public:
    LiveReadoutBarBenchSetUp(int sources, uint32_t points)
    {
        GDataWorld* world = nullptr;
        EmptyBenchPage(&world);
        GApplicationBrain* brain = GetAppBrain();
        fCoordinator = brain->GetMBLBrain();
        fCoordinator->SetLiveReadoutsEnabled(true);
        SensorRecord entry;
        if (!GetSensorRecordByName(L"TMP", &entry))
            return;
        GSourceServer* server = brain->GetSourceServer();
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        bar = std::make_unique<LXLiveReadoutManager>();
        for (int s = 0; s < sources; ++s)
        {
            auto* source = new PlainDeviceSource(kStdTypeSourceMBLWendle, server);
            server->AddSource(source);
            for (int channel = 1; channel <= kLiveReadoutBarBenchColumns; ++channel)
            {
                auto* sensor =
                    new GMBLSensor(entry, source->GetID(), channel, entry.GetDefaultCalibration(entry.BaseID));
                fCoordinator->InsertSensor(sensor);
                GColumn* column =
                    latest->NewColumn(L"Temperature " + std::to_wstring(s + 1) + L"." + std::to_wstring(channel));
                column->userCreated = false;
                column->sensorColumn = true;
                column->sensorInputColumn = true;
                column->SetDataSourceID(source->GetID());
                column->SetUnits(L"\u00B0C");
                column->SetSensorPreferenceFlag(true);
                column->ReserveCells(points);
                for (uint32_t row = 0; row < points; ++row)
                    column->AppendValue(20.0 + double(row % 1000) * 0.01);
                sensor->SetSensorColumnIDs({column->GetID()});
                columns.push_back(column);
            }
            sourceIDs.push_back(int32_t(source->GetID()));
            bar->CreateButtonForSource(int32_t(source->GetID()));
        }
        for (size_t i = 0; i < sourceIDs.size(); ++i)
            references.push_back(std::make_unique<Gtk::Button>());
    }
    ~LiveReadoutBarBenchSetUp()
    {
        bar.reset();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
    }
    // A live tick's new value in every column.
    void NewValues(int64_t tick)
    {
        for (size_t k = 0; k < columns.size(); ++k)
            columns[k]->SetCachedValue(20.0 + 0.001 * double(tick % 5000) + 0.1 * double(k));
    }

    std::unique_ptr<LXLiveReadoutManager> bar;
    std::vector<int32_t> sourceIDs;
    // In source order, three for each source.
    std::vector<GColumn*> columns;
    std::vector<std::unique_ptr<Gtk::Button>> references;

private:
    GMBLBrain* fCoordinator = nullptr;
};
}   // namespace

static void BM_LiveReadoutBarLabelsBesidePlainJoin(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    const int sources = int(state.range(0));
    const uint32_t points = uint32_t(state.range(1));
    LiveReadoutBarBenchSetUp setUp(sources, points);
    if (setUp.columns.size() != size_t(sources * kLiveReadoutBarBenchColumns) ||
        setUp.columns.front()->GetCellCount() != points)
    {
        state.SkipWithError("the sources or their columns were not made");
        return;
    }
    int64_t tick = 0;
    // The reference: the same latest values formatted, joined and set.
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    const cppstring equals = GetStringByKey(L"IDSX_EQUALS");
    auto reference = [&] {
        for (int s = 0; s < sources; ++s)
        {
            cppstring text;
            for (int c = 0; c < kLiveReadoutBarBenchColumns; ++c)
            {
                GColumn* column = setUp.columns[size_t(s * kLiveReadoutBarBenchColumns + c)];
                if (!text.empty())
                    text += L'\u2022';
                text += column->GetName() + space + equals +
                        ConvertRealToDisplayString(column->GetCachedValue(), column->GetPrecision(),
                                                   column->GetPrecisionDecimal()) +
                        space + column->GetUnits() + space;
            }
            setUp.references[size_t(s)]->set_label(ConvertWideToUTF8(text));
        }
    };
    // Untimed, so that no N (the smallest least of all) pays the first
    // labels' one-time costs: both sides once.
    setUp.NewValues(++tick);
    setUp.bar->UpdateButtonLabels();
    reference();
    // The two sides by turns, so that both meet the same load of the
    // machine; each side's median refresh is compared.
    std::vector<double> barTimes, referenceTimes;
    for (auto _ : state)
    {
        setUp.NewValues(++tick);
        auto start = std::chrono::steady_clock::now();
        setUp.bar->UpdateButtonLabels();
        barTimes.push_back(BenchSecondsSince(start));
        setUp.NewValues(++tick);
        start = std::chrono::steady_clock::now();
        reference();
        referenceTimes.push_back(BenchSecondsSince(start));
    }
    const double barSeconds = BenchMedian(barTimes);
    const double referenceSeconds = BenchMedian(referenceTimes);
    // Both show the last values the same way.
    setUp.NewValues(++tick);
    setUp.bar->UpdateButtonLabels();
    for (int s = 0; s < sources; ++s)
    {
        Gtk::Label* label = LXLiveReadoutManager::GetButtonLabel(setUp.bar->GetButton(setUp.sourceIDs[size_t(s)]));
        const std::string shown = label != nullptr ? label->get_text().raw() : std::string();
        size_t bullets = 0;
        for (size_t at = shown.find("\u2022"); at != std::string::npos; at = shown.find("\u2022", at + 1))
            ++bullets;
        for (int c = 0; c < kLiveReadoutBarBenchColumns; ++c)
        {
            GColumn* column = setUp.columns[size_t(s * kLiveReadoutBarBenchColumns + c)];
            const std::string value = ConvertWideToUTF8(ConvertRealToDisplayString(
                column->GetCachedValue(), column->GetPrecision(), column->GetPrecisionDecimal()));
            if (shown.find(value) == std::string::npos)
            {
                state.SkipWithError("a button does not show the latest value");
                return;
            }
        }
        if (bullets != kLiveReadoutBarBenchColumns - 1)
        {
            state.SkipWithError("a button does not show three readings");
            return;
        }
    }
    state.counters["sources"] = double(sources);
    state.counters["points"] = double(points);
    state.counters["bar_us"] = 1e6 * barSeconds;
    state.counters["reference_us"] = 1e6 * referenceSeconds;
    state.counters["bar_over_reference"] = barSeconds / referenceSeconds;
    const std::string name = "BM_LiveReadoutBarLabelsBesidePlainJoin/" + std::to_string(sources) + "/" + std::to_string(points);
    CheckBenchGoal(state, name, barSeconds / referenceSeconds, LiveReadoutBarBenchGoal(sources));
    // Flat in N: the bar's time over the reference's (which reads the latest
    // values alone, whatever N) at N against at 10^3, so that a machine
    // slower at one N than at another moves both sides alike.
    // Without the 10^3 case's figure (filtered out, or ended with an
    // error) the larger N is an error, not a pass.
    static std::map<int, double> ratioAt1000;
    CheckBenchFlat(state, name + " against 10^3", barSeconds / referenceSeconds, points == 1000,
                   &ratioAt1000[sources]);
}
// A fixed count of refreshes: a machine that stalls the first probe for
// long would otherwise leave one refresh to measure.
BENCHMARK(BM_LiveReadoutBarLabelsBesidePlainJoin)
    ->ArgsProduct({{1, 4, 8}, {1000, 100000, 1000000}})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
