// One 500 ms tick of a live calibration on the calibration dialog's
// "Calibrate" page, with 1, 4 and 8 ticked candidate sensors spread over two
// scripted device sources whose live readouts run, while the latest run
// holds 10^3, 10^5 and 10^6 points in every sensor's column (goal: flat in
// N), beside the sources' MBLProcessLiveReadoutData alone (the tick's own
// share is its walk of the newest points and the four rows it refreshes;
// "ratio" is the tick over the plain pass, printed).  As in the dialog, the sources do not apply their
// live readouts to the columns.  Each tick is followed by one run of a
// yardstick of plain C++ of a tick's kind, timed apart, and what is compared
// across N is the median round of ten ticks over its ten yardsticks: a
// machine that slows between one N and the next (a neighbour on the core in
// a whole suite) slows both alike.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCalibrateLivePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
constexpr int kLiveCalBenchSources = 2;
constexpr int kLiveCalBenchRounds = 50;
constexpr int kLiveCalBenchTicksARound = 10;

// Plain C++ of a tick's kind, the machine's speed of the moment: a mutex
// taken, the newest of eight values copied out, four readouts formatted
// into wide texts kept by control number.
class TickYardstick
{
public:
    TickYardstick() : fValues(8, std::vector<double>(1, 1.0)) {}
    void Run()
    {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fNewest.clear();
            for (const std::vector<double>& values : fValues)
                fNewest.push_back(values.back());
        }
        for (int r = 0; r < 4; ++r)
        {
            char digits[32];
            std::snprintf(digits, sizeof digits, "%.2f", fNewest[size_t(r)]);
            std::wstring text(digits, digits + std::strlen(digits));
            text += L" V";
            fTexts[r] = text;
        }
        for (std::vector<double>& values : fValues)
            values.back() += 0.001;
    }
    // Each of the four texts, "1.00 V" and on.
    bool Wrote() const { return fTexts.size() == 4 && fTexts.begin()->second.size() > 2; }

private:
    std::mutex fMutex;
    std::vector<std::vector<double>> fValues;
    std::vector<double> fNewest;
    std::map<int, std::wstring> fTexts;
};

// Two connected scripted sources, the candidates' light sensors taking
// turns between them, each with its column of the points; the page's
// controls on a headless host; a run started with every candidate ticked.
class LiveCalibrationBenchSetUp
{
public:
    LiveCalibrationBenchSetUp(int candidates, uint32_t points)
    {
        GDataWorld* world = nullptr;
        EmptyBenchPage(&world);
        GApplicationBrain* brain = GetAppBrain();
        fCoordinator = brain->GetMBLBrain();
        SensorRecord entry;
        if (!GetSensorRecordByName(L"LGT", &entry))
            return;
        GSourceServer* server = brain->GetSourceServer();
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        for (int s = 0; s < kLiveCalBenchSources; ++s)
        {
            auto* source = new ScriptedSource(kStdTypeSourceMBLQuistrel, server);
            server->AddSource(source);
            auto* device = new ScriptedDevice();
            for (int channel = 1; channel <= 4; ++channel)
            {
                ScriptedChannel& signal = device->channels[channel];
                signal.start = 1.0 + 0.1 * channel;
            }
            source->AttachDevice(device);
            source->broadcastLiveValues = false;
            source->MBLCreateCollectHandler();
            sources.push_back(source);
        }
        for (int c = 0; c < candidates; ++c)
        {
            GMBLSource* source = sources[size_t(c % kLiveCalBenchSources)];
            auto* sensor =
                new GMBLSensor(entry, source->GetID(), 1 + c / kLiveCalBenchSources, entry.GetDefaultCalibration(entry.BaseID));
            fCoordinator->InsertSensor(sensor);
            GColumn* column = latest->NewColumn(L"Illumination " + std::to_wstring(c + 1));
            column->userCreated = false;
            column->sensorColumn = true;
            column->sensorInputColumn = true;
            column->SetDataSourceID(source->GetID());
            column->SetSensorPreferenceFlag(true);
            column->ReserveCells(points);
            for (uint32_t row = 0; row < points; ++row)
                column->AppendValue(double(row % 1000));
            sensor->SetSensorColumnIDs({column->GetID()});
            sensors.push_back(sensor);
        }
        AddControls();
        record.sensor = sensors.front();
        record.autoID = record.sensor->GetSensorAutoID();
        record.calibrations = record.sensor->GetCalibrationList();
        record.currentCalibration = 0;
        panel = std::make_unique<GCalibrateLivePanel>();
        panel->Initialize(host.GetPlatformWindow(), &record);
        panel->SetControls();
        for (size_t c = 1; c < sensors.size() && c < 4; ++c)
            panel->OnSensorCheck(int(c));
        // Candidates past the first four rows are ticked from their scrolled view.
        if (sensors.size() > 4)
        {
            OSSetScrollPosition(host.GetPlatformWindow(), GCalibrateLivePanel::kScrollBarID, int(sensors.size()) - 4);
            panel->OnScroll();
            for (int r = 0; r < 4; ++r)
                if (!panel->GetSensorTicked()[size_t(panel->GetFirstShownRow() + r)])
                    panel->OnSensorCheck(r);
            OSSetScrollPosition(host.GetPlatformWindow(), GCalibrateLivePanel::kScrollBarID, 0);
            panel->OnScroll();
        }
        panel->OnCalibrateNow();
    }
    ~LiveCalibrationBenchSetUp()
    {
        panel.reset();
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
    }
    bool AllTicked() const
    {
        for (bool ticked : panel->GetSensorTicked())
            if (!ticked)
                return false;
        return panel->GetSensorTicked().size() == sensors.size();
    }
    // Every candidate read by the workers, within a real-time bound.
    bool WaitForReadings()
    {
        for (int i = 0; i < 2000; ++i)
        {
            Tick();
            bool all = true;
            for (double raw : panel->GetRawValues())
                all = all && raw > 0.5;
            if (all)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void Tick() { GMessageTimer::OSTimerFired(panel->GetLiveTimer().GetTimerID()); }

    std::vector<GMBLSource*> sources;
    std::vector<GMBLSensor*> sensors;
    HeadlessDialog host;
    SCalibrateDlgOptions record;
    std::unique_ptr<GCalibrateLivePanel> panel;

private:
    void AddControls()
    {
        using P = GCalibrateLivePanel;
        using K = HeadlessDialog::Kind;
        host.Add(P::kSensorNameLabelID, K::kLabel);
        host.Add(P::kCalibrationComboID, K::kCombo);
        host.Add(P::kCalibrateNowButtonID, K::kButton);
        host.Add(P::kUnitsEditID, K::kEntry);
        host.Add(P::kOnePointCheckID, K::kTriState);
        host.Add(P::kScrollBarID, K::kScrollbar);
        for (int r = 0; r < P::kSensorRowCount; ++r)
        {
            host.Add(P::kSensorCheck0ID + r, K::kTriState);
            host.Add(P::kReadoutLabel0ID + r, K::kLabel);
        }
        for (int r = 0; r < P::kReadingRowCount; ++r)
        {
            host.Add(P::kReadingFrame0ID + r, K::kOther);
            host.Add(P::kReadingCaption0ID + r, K::kLabel);
            host.Add(P::kValueEdit0ID + r, K::kEntry);
            host.Add(P::kValueUnits0ID + r, K::kLabel);
            host.Add(P::kKeep0ID + r, K::kButton);
        }
    }

    GMBLBrain* fCoordinator = nullptr;
};
}   // namespace

// The median round's tick over its yardstick, for 1, 4 and 8 candidates.
double LiveTickGoal(int candidates) { return candidates <= 1 ? 1.3 : candidates <= 4 ? 2.3 : 2.5; }

static void BM_LiveCalibrationTickBesideLiveReadoutData(benchmark::State& state)
{
    const int candidates = int(state.range(0));
    const uint32_t points = uint32_t(state.range(1));
    LiveCalibrationBenchSetUp setUp(candidates, points);
    if (setUp.sensors.size() != size_t(candidates) || !setUp.panel || !setUp.panel->IsCalibrating() ||
        !setUp.AllTicked())
    {
        state.SkipWithError("the candidates were not made, ticked or started");
        return;
    }
    if (!setUp.WaitForReadings())
    {
        state.SkipWithError("the live readouts brought no readings");
        return;
    }
    double tickSeconds = 0.0;
    double yardstickSeconds = 0.0;
    std::vector<double> quotients;
    TickYardstick yardstick;
    // A round untimed: no N pays the first tick's one-time costs.
    for (int k = 0; k < kLiveCalBenchTicksARound; ++k)
    {
        setUp.Tick();
        yardstick.Run();
    }
    for (auto _ : state)
    {
        // A tick and a yardstick in turn, so that both meet the same machine.
        double round = 0.0;
        double yard = 0.0;
        for (int k = 0; k < kLiveCalBenchTicksARound; ++k)
        {
            const auto start = std::chrono::steady_clock::now();
            setUp.Tick();
            const auto middle = std::chrono::steady_clock::now();
            yardstick.Run();
            round += std::chrono::duration<double>(middle - start).count();
            yard += BenchSecondsSince(middle);
        }
        tickSeconds += round;
        yardstickSeconds += yard;
        quotients.push_back(yard > 0.0 ? round / yard : 0.0);
        state.SetIterationTime(round / kLiveCalBenchTicksARound);
    }
    if (!yardstick.Wrote())
    {
        state.SkipWithError("the yardstick wrote no texts");
        return;
    }
    const int64_t ticks = int64_t(state.iterations()) * kLiveCalBenchTicksARound;
    const std::vector<GMBLSource*> live = setUp.panel->GetLiveSources();
    double plainSeconds = 0.0;
    for (int64_t k = 0; k < ticks; ++k)
    {
        const auto start = std::chrono::steady_clock::now();
        for (GMBLSource* source : live)
            source->MBLProcessLiveReadoutData(nullptr);
        plainSeconds += BenchSecondsSince(start);
    }
    // The rows show what the workers read.
    for (size_t i = 0; i < setUp.sensors.size(); ++i)
        if (!(setUp.panel->GetRawValues()[i] > 0.5))
        {
            state.SkipWithError("a candidate lost its reading");
            return;
        }
    const double count = double(ticks);
    const double ratio = plainSeconds > 0.0 ? tickSeconds / plainSeconds : 0.0;
    const double perYardstick = BenchMedian(quotients);
    state.counters["candidates"] = double(candidates);
    state.counters["sources"] = double(live.size());
    state.counters["points"] = double(points);
    state.counters["tick_us"] = tickSeconds / count * 1e6;
    state.counters["plain_us"] = plainSeconds / count * 1e6;
    state.counters["yardstick_us"] = yardstickSeconds / count * 1e6;
    state.counters["ratio"] = ratio;
    state.counters["tick_per_yardstick"] = perYardstick;
    CheckBenchGoal(state,
                   "BM_LiveCalibrationTickBesideLiveReadoutData/" + std::to_string(candidates) + "/" +
                       std::to_string(points) + " tick/yardstick",
                   perYardstick, LiveTickGoal(candidates));
    static std::map<int, double> baseAt1000;
    CheckBenchFlat(state,
                   "BM_LiveCalibrationTickBesideLiveReadoutData/" + std::to_string(candidates) + "/" +
                       std::to_string(points) + " tick/yardstick against 10^3",
                   perYardstick, points == 1000, &baseAt1000[candidates]);
}
// A fixed count: each N is compared over a whole run, never over the
// one-round probe that would otherwise end the benchmark on a miss.  The
// time shown is a tick's.
BENCHMARK(BM_LiveCalibrationTickBesideLiveReadoutData)
    ->ArgsProduct({{1, 4, 8}, {1000, 100000, 1000000}})
    ->Iterations(kLiveCalBenchRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
