// One keystroke in the rate entry of the collection dialog's time-based page:
// the page recounts the samples and rebuilds its warnings from 1, 2 or 4
// connected sources (two sensors each), with N points in the latest run.
// Beside each keystroke, timed just after it, the plain count:
// RecalculateNumSamples and the count's text.  Goals: the keystroke over the
// plain count, and a cost flat in N, against the same scene with its latest
// run cut to 10^3 points, typed into by turns with it.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataCollectionTimePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
constexpr int kWarningsSensorsPerSource = 2;

using WarningsPanel = GDataCollectionTimePanel;

// Sources, sensors and the latest run of N points, and the page on a host of
// its controls.
class WarningsScene
{
public:
    WarningsScene(int sources, int64_t points)
    {
        GDataWorld* world = nullptr;
        EmptyBenchPage(&world);
        fCoordinator = GetAppBrain()->GetMBLBrain();
        SetLongTimeBasedRun(fCoordinator, 0.01);
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        std::vector<GColumn*> columns{latest->NewColumn(L"Time")};
        SensorRecord entry;
        GetSensorRecordByName(L"V10", &entry);
        for (int s = 0; s < sources; ++s)
        {
            // The first is the interface box, whose own checks then run too.
            auto* source = new ScriptedSource(s == 0 ? kStdTypeSourceMBLTessora : kStdTypeSourceMBLQuistrel, server);
            server->AddSource(source);
            auto* device = new ScriptedDevice(GPortRef(2, L"/dev/bench-warnings", L"Bench", 2295, 1));
            device->fastestPeriod = 0.001;
            source->AttachDevice(device);
            source->MBLCreateCollectHandler();
            for (int c = 1; c <= kWarningsSensorsPerSource; ++c)
            {
                auto* sensor = new GMBLSensor(entry, source->GetID(), c, entry.GetDefaultCalibration(entry.BaseID));
                sensor->sensorRecord.MaxDelta = 0.02;
                fCoordinator->InsertSensor(sensor);
                GColumn* column = latest->NewColumn(L"V" + std::to_wstring(s) + L"." + std::to_wstring(c));
                column->sensorColumn = true;
                column->SetDataSourceID(source->GetID());
                sensor->SetSensorColumnIDs({column->GetID()});
                columns.push_back(column);
            }
        }
        latestColumns = columns;
        for (size_t c = 0; c < columns.size(); ++c)
        {
            columns[c]->ReserveCells(uint32_t(points));
            for (int64_t row = 0; row < points; ++row)
                columns[c]->AppendValue(c == 0 ? double(row) * 0.01 : double(row % 1000) * 0.01);
        }

        using Kind = HeadlessDialog::Kind;
        for (int id : {WarningsPanel::kModeComboID, WarningsPanel::kTimeUnitComboID})
            host.Add(id, Kind::kCombo);
        for (int id : {WarningsPanel::kLengthEditID, WarningsPanel::kRateEditID, WarningsPanel::kPeriodEditID})
            host.Add(id, Kind::kEntry);
        for (int id : {WarningsPanel::kSampleAtZeroCheckID, WarningsPanel::kContinuousCheckID,
                       WarningsPanel::kRepeatCheckID, WarningsPanel::kOversamplingCheckID})
            host.Add(id, Kind::kCheck);
        for (int id : {WarningsPanel::kLengthLabelID, WarningsPanel::kSamplesPerUnitLabelID,
                       WarningsPanel::kUnitsPerSampleLabelID, WarningsPanel::kSamplesCaptionLabelID,
                       WarningsPanel::kSamplesLabelID, WarningsPanel::kTooManySamplesLabelID,
                       WarningsPanel::kTriggerStateLabelID})
            host.Add(id, Kind::kLabel);
        host.Add(WarningsPanel::kWarningsTextID, Kind::kTextView);
        host.Add(kDialogOKControl, Kind::kButton, L"OK");
        host.OnChange(WarningsPanel::kRateEditID, [this] { panel.OnRateChanged(); });
        record = fCoordinator->GetCollectionRecord();
        record.TriggerEnabled = true;
        panel.Initialize(host.GetPlatformWindow(), &record);
    }
    ~WarningsScene()
    {
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GDataWorld* world = nullptr;
        EmptyBenchPage(&world);
        DeleteAllPendingMessages();
    }

    HeadlessDialog host;
    WarningsPanel panel;
    GCollectionRecord record;
    std::vector<GColumn*> latestColumns;

private:
    GMBLBrain* fCoordinator = nullptr;
};

// Keystrokes at each size a turn.
constexpr int kWarningsTurnKeys = 200;
// Plain counts timed after each keystroke.
constexpr int kWarningsPlainTurn = 50;
// A keystroke over the plain count, the median, for 1, 2 and 4 sources.
double KeystrokeGoal(int sources) { return sources == 1 ? 75.0 : sources == 2 ? 80.0 : 105.0; }

void BM_RateKeystrokeWarnings(benchmark::State& state)
{
    // Before the scene: its panel reads the strings as it is made.
    EnsureBenchAppBrain();
    const int sources = int(state.range(0));
    const int64_t points = state.range(1);
    WarningsScene scene(sources, points);
    // The same scene with its latest run cut to 10^3 points, by turns.
    const bool turns = points > 1000;
    BenchRowsByTurns sizes(turns ? scene.latestColumns : std::vector<GColumn*>(), 1000);
    // Rates on both sides of the sensors' 50 per second and of the box's 250.
    const cppstring rates[] = {L"40", L"300", L"60", L"250"};
    double keySeconds = 0.0;
    double plainSeconds = 0.0;
    int64_t keys = 0;
    size_t next = 0;
    std::vector<double> atN, atBase;
    // Each keystroke over the plain count timed just after it.
    std::vector<double> overPlain;
    GCollectionRecord plainTurn = scene.record;
    cppstring plainText;
    bool warned = true;
    const auto key = [&]() {
        const auto start = std::chrono::steady_clock::now();
        scene.host.UserType(WarningsPanel::kRateEditID, rates[next]);
        const double seconds = BenchSecondsSince(start);
        next = (next + 1) % 4;
        warned = warned && !(scene.host.Get(WarningsPanel::kWarningsTextID).text.empty() && next == 2);
        return seconds;
    };
    // Untimed, so that no N (N = 1000, the base of the comparison, least of
    // all) pays the first keystroke's one-time costs.
    for (int side = 0; side < (turns ? 2 : 1); ++side)
    {
        sizes.UseBase(side == 1);
        for (int k = 0; k < 4; ++k)
            key();
    }
    sizes.UseBase(false);
    for (auto _ : state)
    {
        if (turns && keys % kWarningsTurnKeys == 0)
        {
            sizes.UseBase(true);
            for (int k = 0; k < kWarningsTurnKeys; ++k)
                atBase.push_back(key());
            sizes.UseBase(false);
        }
        const double seconds = key();
        state.SetIterationTime(seconds);
        keySeconds += seconds;
        atN.push_back(seconds);
        ++keys;
        // The plain count just after it, as many times as it takes to time.
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < kWarningsPlainTurn; ++r)
        {
            plainTurn.DeltaT = (r & 1) != 0 ? 0.025 : 1.0 / 300.0;
            plainTurn.RecalculateNumSamples();
            plainText = ConvertUnsignedLongToString(plainTurn.NumSamples);
            benchmark::DoNotOptimize(plainText);
        }
        const double plainKey = BenchSecondsSince(start) / kWarningsPlainTurn;
        plainSeconds += plainKey;
        if (plainKey > 0.0)
            overPlain.push_back(seconds / plainKey);
        if (!warned)
        {
            state.SkipWithError("a rate of 300 per second gave no warning");
            return;
        }
    }
    sizes.UseBase(false);
    const double keyMicros = keys > 0 ? 1e6 * keySeconds / double(keys) : 0.0;
    const double plainMicros = keys > 0 ? 1e6 * plainSeconds / double(keys) : 0.0;
    const double ratio = BenchMedian(overPlain);
    state.counters["key_us"] = keyMicros;
    state.counters["plain_us"] = plainMicros;
    state.counters["ratio"] = ratio;
    std::printf("Rate keystroke, %d source(s), N = %lld: %.2f us; plain count %.3f us; ratio %.0f (the median of "
                "the keystrokes, each beside the plain count just after it; goal <= %.0f)",
                sources, static_cast<long long>(points), keyMicros, plainMicros, ratio, KeystrokeGoal(sources));
    CheckBenchGoal(state,
                   "BM_RateKeystrokeWarnings/" + std::to_string(sources) + "/" + std::to_string(points) +
                       " against the plain count",
                   ratio, KeystrokeGoal(sources));
    if (turns)
    {
        const double flat = BenchMedianTurnRatio(atN, atBase, kWarningsTurnKeys);
        state.counters["ratio to 10^3"] = flat;
        std::printf("; %.2fx the keystroke at N = 1000, typed by turns with it (median %.2f us)", flat,
                    1e6 * BenchMedian(atBase));
        std::printf("\n");
        CheckBenchGoal(state,
                       "BM_RateKeystrokeWarnings/" + std::to_string(sources) + "/" + std::to_string(points) +
                           " against N = 1000",
                       flat, kBenchFlatGoal);
    }
    else
        std::printf("\n");
}
}   // namespace

BENCHMARK(BM_RateKeystrokeWarnings)
    ->ArgsProduct({{1, 2, 4}, {1000, 100000, 1000000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000);
