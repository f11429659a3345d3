// A whole collection in the test process: the simulated USB sensor interface
// with a temperature sensor found by the start-up scan, its live reading in
// the column, a run started by the coordinator's Collect, saved and opened
// again, and the interface pulled out during a second run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GFileRef.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/objects/GMessages.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/PluggedInterfaceTest.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

namespace whole_collection
{
const uint32_t kVendor = PluggedInterfaceTest::kPluggedVendor;
const uint32_t kInterface = PluggedInterfaceTest::kPluggedInterface;
const char kPath[] = "/dev/usb/whole-interface";
// The signal: a thermistor's voltage on a sine inside the sensor's 0 V to
// 5 V, so that it is a temperature at any clock time (live readouts on the
// free clock move it thousands of times faster than real time, and the
// first look at a reading may come hours of that clock after the plug).
const double kVolts = 2.1;
const double kSwingVolts = 0.3;
const double kPeriodSeconds = 20.0;
const int64_t kPlugMs = PluggedInterfaceTest::kPluggedAtMs;

class WholeCollection : public PluggedInterfaceTest
{
protected:
    WholeCollection()
        : PluggedInterfaceTest(kPath, DRAVIO_SIM_SIGNAL_SINE, {kVolts, kSwingVolts, kPeriodSeconds}, "kelmora-whole-")
    {
    }

    // File › New: the scan finds the interface, the automatic set-up it
    // posts connects the sensor and starts live readouts.
    GMBLWendleSource* StartUp()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        return Source();
    }
    GMBLWendleSource* Source() const
    {
        for (uint32_t id : fCoordinator->GetConnectedMBLSourceIDs(0))
            if (auto* source = dynamic_cast<GMBLWendleSource*>(fCoordinator->GetSourceByID(id, false)))
                return source;
        return nullptr;
    }
    GMBLSensor* Sensor() const
    {
        const std::vector<GMBLSensor*> sensors = fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0);
        return sensors.size() == 1 ? sensors.front() : nullptr;
    }
    GColumn* SensorColumn() const
    {
        GMBLSensor* sensor = Sensor();
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        if (sensor == nullptr || sensor->columns.empty() || latest == nullptr)
            return nullptr;
        return latest->GetColumn(sensor->columns.front().columnID);
    }
    static std::vector<double> Values(const GColumn* column)
    {
        return column != nullptr ? CellValues(column) : std::vector<double>();
    }
    GColumn* TimeColumn() const
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr ? latest->FindColumnByName(L"Time") : nullptr;
    }
    void TimeBased(double deltaT, double seconds) { SetTimedRun(fCoordinator->GetCollectionRecord(), deltaT, seconds); }
    // Experiment › Collect; the clock (ms) when it was chosen.
    int64_t Collect()
    {
        const int64_t now = WorkerPacedClock::NowMs();
        EXPECT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
        EXPECT_TRUE(fCoordinator->GetCollectingFlag());
        return now;
    }
    // The coordinator's 30 ms ticks, with the messages posted meanwhile
    // delivered, until the run ends; false when it did not end within a
    // minute of real time.  The collection thread's sleeps move the clock,
    // as fast as it runs, so several ticks' worth of rows may wait at a tick.
    bool TickUntilTheEnd()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (fCoordinator->GetCollectingFlag() && std::chrono::steady_clock::now() < limit)
        {
            fCoordinator->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return !fCoordinator->GetCollectingFlag();
    }
    // Live-data ticks of the coordinator, as the program's timer sends them,
    // until the column holds a reading; false when none came within
    // WaitForWork's bound.
    bool WaitForLiveReading(GColumn* column)
    {
        return WaitForWork([&] {
            fCoordinator->Message(kMsgLiveDataTick, nullptr);
            return std::isfinite(column->GetCachedValue());
        });
    }
    // The sensor's reading of the signal at that clock time, as the
    // interface measures it on its 0 V to 5 V input.
    double ReadingAt(int64_t ms) const
    {
        const double seconds = double(ms - kPlugMs) / 1000.0;
        const double volts = kVolts + kSwingVolts * std::sin(2.0 * M_PI * seconds / kPeriodSeconds);
        const double raw = std::round((volts - 2.5) * 65536.0 / 5.0);
        return Sensor()->CalibrateValue(2.5 + raw * 5.0 / 65536.0);
    }
    // The lowest and highest readings of the signal from one clock time to
    // another (ms).
    std::pair<double, double> ReadingRange(int64_t from, int64_t to) const
    {
        std::pair<double, double> range(HUGE_VAL, -HUGE_VAL);
        const int64_t end = std::min(to, from + int64_t(kPeriodSeconds * 1000.0));
        for (int64_t ms = from; ms <= end; ++ms)
        {
            const double reading = ReadingAt(ms);
            range.first = std::min(range.first, reading);
            range.second = std::max(range.second, reading);
        }
        return range;
    }
    // The value is a reading of the signal from that clock time to now.
    void ExpectAReadingSince(double value, int64_t fromMs) const
    {
        const std::pair<double, double> range = ReadingRange(fromMs, WorkerPacedClock::NowMs());
        EXPECT_GE(value, range.first - 0.05);
        EXPECT_LE(value, range.second + 0.05);
    }
    // The earliest clock time (ms) from which the signal every 50 ms fits
    // the rows best, searched from one time to another; -1 when at none
    // every row is below the tolerance.
    int64_t FirstRowTime(const std::vector<double>& readings, int64_t from, int64_t to, double tolerance) const
    {
        int64_t first = -1;
        double best = tolerance;
        for (int64_t ms = from; ms <= to && !readings.empty(); ++ms)
        {
            double worst = std::fabs(ReadingAt(ms) - readings[0]);
            for (size_t i = 1; i < readings.size() && worst < best; ++i)
                worst = std::max(worst, std::fabs(ReadingAt(ms + int64_t(i) * 50) - readings[i]));
            if (worst < best)
            {
                best = worst;
                first = ms;
            }
        }
        return first;
    }
};

TEST_F(WholeCollection, ATemperatureRunFillsTheColumnsFollowingTheSignalAndSurvivesSaveAndOpen)
{
    GMBLWendleSource* source = StartUp();
    ASSERT_NE(source, nullptr) << "the scan made a connected source";
    ASSERT_NE(Sensor(), nullptr);
    EXPECT_EQ(Sensor()->sensorRecord.IDName, L"TMP") << "identified through command 40 and the sensor map";
    GColumn* column = SensorColumn();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetName(), L"Temperature");

    // The live reading arrives in the column.
    ASSERT_TRUE(fCoordinator->AreLiveReadoutsRunning());
    ASSERT_TRUE(WaitForLiveReading(column));
    // A reading of the signal since it was plugged in.
    ExpectAReadingSince(column->GetCachedValue(), kPlugMs);

    // A 10 s run at 0.05 s.
    TimeBased(0.05, 10.0);
    const int64_t start = Collect();
    ASSERT_TRUE(TickUntilTheEnd()) << "the run ends by itself";
    const std::vector<double> times = Values(TimeColumn());
    const std::vector<double> readings = Values(SensorColumn());
    ASSERT_EQ(times.size(), 201u) << "0 to 10 s at 0.05 s";
    ASSERT_EQ(readings.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], 0.05 * double(i), 1e-9) << i;
    // The rows are consecutive measurements of the signal, one every 50 ms
    // from the first one the run kept (the collection thread may have run
    // ahead of the start a while: on a loaded machine the sleeps of other
    // threads move the clock too, by many seconds).  The run spans half the
    // sine's period: a stale reading, or a row lost or repeated on its
    // flanks, fits no first time.
    const int64_t first = FirstRowTime(readings, start, start + 120000, 0.005);
    ASSERT_GE(first, start) << "the rows are not the signal every 50 ms";
    for (size_t i = 0; i < readings.size(); ++i)
        EXPECT_NEAR(readings[i], ReadingAt(first + int64_t(i) * 50), 0.005) << i;

    // File › Save, then File › Open of the saved file: the same rows.
    std::filesystem::create_directories(fFolder);
    const std::string file = fFolder + "/run.cmbl";
    ASSERT_TRUE(SaveAndReopen(file));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    GColumn* temperature = reopened->FindColumnByName(L"Temperature");
    ASSERT_NE(temperature, nullptr);
    const std::vector<double> storedTimes = Values(reopened->FindColumnByName(L"Time"));
    const std::vector<double> stored = Values(temperature);
    ASSERT_EQ(storedTimes.size(), times.size());
    ASSERT_EQ(stored.size(), readings.size());
    // The file keeps the values to their stored precision.
    for (size_t i = 0; i < times.size(); ++i)
    {
        EXPECT_NEAR(storedTimes[i], times[i], 1e-9) << i;
        EXPECT_NEAR(stored[i], readings[i], 1e-9 * std::fabs(readings[i])) << i;
    }
}

// The interface plugged in that many ms of the clock before File › New:
// the program's first look at its live reading comes late, as when the
// live readout's worker moved the clock far before the main thread ticked.
class WholeCollectionLateFirstLook : public WholeCollection, public ::testing::WithParamInterface<uint32_t>
{
};

TEST_P(WholeCollectionLateFirstLook, TheLiveReadingAndARunAreTheSignal)
{
    DravioSim_AdvanceClock(GetParam());
    ASSERT_NE(StartUp(), nullptr);
    GColumn* column = SensorColumn();
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(WaitForLiveReading(column)) << "no reading reached the sensor's column";
    ExpectAReadingSince(column->GetCachedValue(), kPlugMs);

    TimeBased(0.05, 2.0);
    const int64_t start = Collect();
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> readings = Values(SensorColumn());
    ASSERT_EQ(readings.size(), 41u);
    EXPECT_GE(FirstRowTime(readings, start, start + 120000, 0.005), start) << "the rows are not the signal every 50 ms";
}

INSTANTIATE_TEST_SUITE_P(Plugged, WholeCollectionLateFirstLook, ::testing::Values(600000u, 86400000u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return info.param == 600000u ? std::string("TenMinutesBefore")
                                                          : std::string("ADayBefore");
                         });

TEST_F(WholeCollection, AnInterfacePulledOutDuringASecondRunIsRemovedAndItsRowsStay)
{
    ASSERT_NE(StartUp(), nullptr);
    TimeBased(0.05, 2.0);
    Collect();
    ASSERT_TRUE(TickUntilTheEnd());
    ASSERT_EQ(Values(TimeColumn()).size(), 41u);

    // The second run on the clock the collection thread moves in 30 ms
    // steps, one coordinator tick each, so the unplug comes mid-run however
    // fast the machine is.
    TimeBased(0.05, 10.0);
    fCoordinator->StopAllLiveReadouts();
    fClock->HoldWorkers();
    Collect();
    ASSERT_TRUE(Values(TimeColumn()).empty()) << "the first run's rows made way";
    int64_t t = WorkerPacedClock::NowMs();
    bool unplugged = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (fCoordinator->GetCollectingFlag() && std::chrono::steady_clock::now() < limit)
    {
        t += 30;
        ASSERT_TRUE(fClock->RunWorkersUntil(t));
        // The removal the trouble report asks for stops the thread: from
        // then on its sleeps no longer wait for the clock.
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgTroubleCommunicating)
                fClock->Finish();
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        // Pulled out once the run holds ten rows.
        if (!unplugged && Values(TimeColumn()).size() >= 10)
        {
            ASSERT_EQ(DravioSim_UnplugDevice(kVendor, kInterface, kPath), 0);
            unplugged = true;
        }
    }
    EXPECT_TRUE(unplugged);
    EXPECT_FALSE(fCoordinator->GetCollectingFlag()) << "the run ends without its device";
    EXPECT_EQ(Source(), nullptr) << "the source is reported lost and removed";
    EXPECT_TRUE(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0).empty());
    // The rows measured before the unplug stay, sensor column included.
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    const std::vector<double> times = Values(latest->FindColumnByName(L"Time"));
    const std::vector<double> readings = Values(latest->FindColumnByName(L"Temperature"));
    EXPECT_GE(times.size(), 10u);
    EXPECT_LE(times.size(), 13u) << "none long after the unplug";
    EXPECT_EQ(readings.size(), times.size());
    for (double reading : readings)
        EXPECT_TRUE(std::isfinite(reading));
}

// Events with entry kept from a saved document: Experiment › Keep, its
// entry dialog answered OK as it opened, adds one row with the live reading
// of the temperature and an empty entry cell.
TEST_F(WholeCollection, AKeptEventHoldsTheLiveTemperatureAndAnEmptyEntry)
{
    ASSERT_NE(StartUp(), nullptr);
    // Experiment › Data Collection Setup, edited as a person fills it in.
    SetDataCollectionDialogEditor([](GCollectionRecord* record) {
        record->UserCollectMode = kCollectModeEventsWithEntry;
        record->NumEWEColumns = 1;
        record->SetEWEColumnHeader(0, {L"Volume", L"V", L"mL"});
    });
    {
        ScriptedDialogs dialogs({-5});
        EXPECT_TRUE(DispatchMenuCommand(L"xCfg", false));
    }
    SetDataCollectionDialogEditor(nullptr);
    std::filesystem::create_directories(fFolder);
    if (const char* path = std::getenv("KELMORA_SAVE_EVENTS_DOCUMENT"))
    {
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name;
        ASSERT_TRUE(fBrain.Get()->GetDocument()->DoSaveCurrentFile(0, false, &target, name, true, true));
    }
    ASSERT_TRUE(SaveAndReopen(fFolder + "/events.cmbl"));
    ASSERT_EQ(fCoordinator->GetCollectionRecord().UserCollectMode, kCollectModeEventsWithEntry);
    ASSERT_NE(Source(), nullptr) << "the interface is found again for the opened document";

    // The run on the clock the collection thread moves in 30 ms steps, held
    // before the start.
    DeliverAllPendingMessages();
    fCoordinator->StopAllLiveReadouts();
    fClock->HoldWorkers();
    const int64_t collected = Collect();
    // The live reading reaches the column while the events collection runs.
    GColumn* column = nullptr;
    for (int64_t t = collected + 30;
         t <= collected + 3000 && !(column != nullptr && std::isfinite(column->GetCachedValue())); t += 30)
    {
        ASSERT_TRUE(fClock->RunWorkersUntil(t));
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        column = SensorColumn();
    }
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(std::isfinite(column->GetCachedValue()));
    const double reading = column->GetCachedValue();
    {
        ScriptedDialogs dialogs({-5});
        EXPECT_TRUE(DispatchMenuCommand(L"Keep", false));
        size_t entries = 0;
        for (const GShownDialog& shown : dialogs.Shown())
            entries += shown.kind == L"GEventsWithEntryDlg" ? 1 : 0;
        EXPECT_EQ(entries, 1u);
    }
    // The stop joins the collection thread at once.
    fClock->Finish();
    MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    const std::vector<double> kept = Values(SensorColumn());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NEAR(kept[0], reading, 0.05);
    // A reading of the signal while the collection ran.
    ExpectAReadingSince(kept[0], collected);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    GColumn* entry = latest->FindColumnByName(L"Volume");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->GetCellCount(), 1u);
    double value = 0.0;
    EXPECT_FALSE(entry->GetValue(0, &value, true)) << "the entry cell stays empty";
    EXPECT_EQ(entry->GetCellDisplayText(0), L"");
}

// Experiment › Stop while the run's clock holds the collection thread: the
// stop waits for the thread to end, and that wait lets the thread's sleeps
// return without moving the clock, so the stop never waits for the clock
// and the clock never passes the time the test let it run to.
TEST_F(WholeCollection, AStopWhileTheRunsClockHoldsItsThreadEndsTheRunWithoutMovingTheClock)
{
    ASSERT_NE(StartUp(), nullptr);
    TimeBased(0.05, 10.0);
    fCoordinator->StopAllLiveReadouts();
    fClock->HoldWorkers();
    Collect();
    const int64_t pause = WorkerPacedClock::NowMs() + 300;
    ASSERT_TRUE(fClock->RunWorkersUntil(pause));
    fCoordinator->Message(kMsgCollectionUITick, nullptr);
    DeliverAllPendingMessages();
    const size_t rows = Values(TimeColumn()).size();
    ASSERT_GT(rows, 0u);
    ASSERT_TRUE(DispatchMenuCommand(L"Coll", false)) << "Experiment › Stop";
    DeliverAllPendingMessages();
    EXPECT_FALSE(fCoordinator->GetCollectingFlag());
    EXPECT_LE(WorkerPacedClock::NowMs(), pause) << "the stop moved the clock past its pause";
    EXPECT_GE(Values(TimeColumn()).size(), rows) << "the rows measured before the stop stay";
}
}   // namespace whole_collection
