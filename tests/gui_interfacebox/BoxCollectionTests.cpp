// Whole real-time collections from the simulated interface box, as a person
// runs them: the box plugged in through its device file, its sensors read
// live into their columns, Experiment › Collect filling the latest run from
// the box's streamed records until the run ends by itself, the rows kept
// through File › Save and File › Open, an oversampled run, a motion detector
// undersampled beside a voltage probe, the heat pulser counted during a
// run, and the box unplugged in the middle of one.
#include "tests/gui_interfacebox/BoxConnectionSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerDigitalRT.h"
#include "core/collection/GMBLCollectHandlerRT.h"
#include "core/collection/GMBLCollectHandlerNRT.h"
#include "core/collection/GMBLCollectHandlerSlowRT.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/interfacebox/GMBLTessoraDigitalQuery.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"
#include "core/objects/GTLXThread.h"
#include "core/menus/GCommandDispatch.h"
#include "core/menus/GMenuRefresh.h"
#include "core/resources/GPreferences.h"
#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDataCollectionTimePanel.h"
#include "core/dialogs/GCalibrateDropCounterDlg.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GStringTable.h"
#include "gui/dialogs/LXCalibrateDropCounterDlg.h"
#include "gui/windows/LXLiveReadoutManager.h"
#include "tests/support/DialogViewActions.h"
#include "tests/gui_collectiondialog/CollectionViewSupport.h"
#include "tests/support/CollectionRunSupport.h"
#include "tests/support/AssertionSupport.h"

namespace box_collection
{
using box_connection::BoxConnection;
using box_connection::kNode;

// The list the voltage probe on CH2 reads, one value a record.
const std::vector<double> kVoltages = {-8.0, -6.5, -4.0, -2.5, 0.0, 1.5, 3.0, 4.5, 6.0, 9.0};
const char kVoltageList[] = "list -8 -6.5 -4 -2.5 0 1.5 3 4.5 6 9";
// The motion detector's target (m).
constexpr double kDistance = 1.2;

std::string Lines(bool motionDetector, bool heatPulser)
{
    std::string lines = "box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\n"
                        // A thermistor whose voltage falls: the temperature rises.
                        "channel 1 10 ramp 1.6 -0.01\n"
                        "channel 2 2 ";
    lines += kVoltageList;
    lines += "\n";
    if (motionDetector)
        lines += "channel 5 2 constant 1.2\n";
    if (heatPulser)
        lines += "channel 6 11 constant 0\n";
    return lines;
}

class BoxCollection : public BoxConnection
{
protected:
    // The run's time column: that many rows, one every step from 0.
    static void ExpectEvenTimes(const std::vector<double>& times, size_t rows, double step)
    {
        ASSERT_EQ(times.size(), rows) << "the run's length";
        for (size_t i = 0; i < times.size(); ++i)
            ASSERT_NEAR(times[i], step * double(i), 1e-9) << i;
    }
    BoxCollection()
    {
        // Each sleep first lets the box send what is due and the device take
        // it, so the records of a moment reach the program before it goes on.
        // The cap is shared: a live readout's copy of the hook may run after
        // the fixture's members are gone.
        SetSleepHook([this, clockCap = fClockCap](int milliseconds) {
            ++fInHook;
            // An unplugged box has no reader to wait for.
            if (fSimulation != nullptr && fSimulation->OpenNodeDescriptors() > 0 && fSimulation->Box(kNode) != nullptr)
            {
                if (SimulatedInterfaceBox* box = fSampling.load())
                    box->WaitForSamplerPass(5000);
                fSimulation->WaitForReaderWaiting(kNode, 5000);
            }
            // The clock stands at the cap a test sets.
            const int64_t cap = clockCap->load();
            if (fNow->load() < cap)
                *fNow = std::min(cap, fNow->load() + int64_t(milliseconds) * 1000);
            --fInHook;
        });
    }
    ~BoxCollection() override
    {
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        ForgetBox();
        SetSleepHook([now = fNow, simulation = fSimulation.get()](int milliseconds) {
            if (simulation != nullptr && simulation->OpenNodeDescriptors() > 0)
                simulation->WaitForReaderWaiting(kNode, 5000);
            *now += int64_t(milliseconds) * 1000;
        });
    }

    // The box of the lines, plugged in and connected; its sensors identified.
    GMBLTessoraSource* PlugIn(const std::string& lines)
    {
        Rewrite("# nothing plugged in\n");
        Choose("FILE", "FNew");
        // The start-up's look for a recovery file is over before any run.
        DeliverAllPendingMessages();
        Rewrite(lines);
        Poll();
        const std::vector<GMBLTessoraSource*> boxes = Boxes();
        if (boxes.size() != 1)
            return nullptr;
        fSampling = Box();
        return boxes.front();
    }
    // The sleeps look at the box no more (before its line goes).
    void ForgetBox()
    {
        fSampling = nullptr;
        while (fInHook.load() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    GColumn* ColumnOn(GMBLTessoraSource* box, int32_t channel) const
    {
        return SensorColumnOf(Coordinator(), box, channel);
    }
    static GColumn* TimeColumn() { return LatestTimeColumn(); }
    static std::vector<double> Values(const GColumn* column) { return ColumnValues(column); }
    // Experiment › Collect for a timed run (the settings as the collection
    // dialog leaves them).
    void Collect(double deltaT, double seconds, bool oversampling = false)
    {
        SetTimedRun(Coordinator()->GetCollectionRecord(), deltaT, seconds);
        Coordinator()->GetCollectionRecord().Oversampling = oversampling;
        for (GMBLTessoraSource* box : Boxes())
            box->ValidateSettings();
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
        // A short run may already be over on a busy machine: the clock moves
        // with the worker's sleeps.
        EXPECT_TRUE(Coordinator()->GetCollectingFlag() || !Values(TimeColumn()).empty()) << "the run started";
    }
    // The coordinator's ticks until the run ends (true) or the look says
    // stop; a minute of real time at most.
    bool TickUntil(const std::function<bool()>& done) { return TickCollectionUntil(Coordinator(), done); }
    bool TickUntilTheEnd()
    {
        return TickUntil([&] { return !Coordinator()->GetCollectingFlag(); });
    }
    // The ticks until the look says stop, the clock standing at its cap. The
    // collection timer's ticks come its interval apart on the clock, so at a
    // standing clock a page drawn would hold the rows back for ever: a tick
    // that finds the clock at the cap moves both on by the interval.
    bool TickUntilAtCap(const std::function<bool()>& done)
    {
        return TickUntil([&] {
            if (fNow->load() >= fClockCap->load())
            {
                fClockCap->store(fClockCap->load() + kCollectionUITimerMs * 1000);
                fNow->store(fClockCap->load());
            }
            return done();
        });
    }
    // The live readouts until every column holds a reading.
    bool LiveValuesIn(const std::vector<GColumn*>& columns) { return ::LiveValuesIn(Coordinator(), columns); }
    // From now on only the main thread's sleeps move the clock: a worker's
    // return at once, so no worker sees time pass that the test did not give.
    void MoveClockOnMainOnly()
    {
        SetSleepHook([now = fNow, simulation = fSimulation.get(), main = std::this_thread::get_id()](int slept) {
            if (simulation != nullptr && simulation->OpenNodeDescriptors() > 0 && simulation->Box(kNode) != nullptr)
                simulation->WaitForReaderWaiting(kNode, 5000);
            if (std::this_thread::get_id() == main)
                *now += int64_t(slept) * 1000;
        });
    }
    // Experiment › Stop of a run under way.  Only the main thread's sleeps
    // move the clock from now on, the cap lifted for the fetch after Stop:
    // a worker's sleeps while the main thread waits for its turn would take
    // the box past the moment of Stop, and a timed run past its length.
    void StopTheRun()
    {
        MoveClockOnMainOnly();
        fClockCap->store(std::numeric_limits<int64_t>::max());
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
    }
    // The probe's calibrated reading of a voltage, as the box's 12-bit
    // reading of +-10 V gives it.
    static double TenVoltReading(GMBLSensor* sensor, double volts)
    {
        const double code = std::round((volts + 10.0) / 20.0 * 4095.0);
        return sensor->CalibrateValue(code * 20.0 / 4095.0 - 10.0);
    }
    // The position in the list of the first row's voltage (-1: none).
    static int ListPosition(GMBLSensor* sensor, double first)
    {
        for (size_t i = 0; i < kVoltages.size(); ++i)
            if (std::fabs(TenVoltReading(sensor, kVoltages[i]) - first) < 1e-9)
                return int(i);
        return -1;
    }
    // The rows follow the list from the first one on, none lost or doubled.
    static void ExpectListRows(GMBLSensor* sensor, const std::vector<double>& rows)
    {
        ASSERT_FALSE(rows.empty());
        const int first = ListPosition(sensor, rows.front());
        ASSERT_GE(first, 0) << rows.front();
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_NEAR(rows[i], TenVoltReading(sensor, kVoltages[(size_t(first) + i) % kVoltages.size()]), 1e-9)
                << "row " << i;
    }

    // The box of the lines plugged in: the sensor on CH2 and the columns of
    // CH1 and CH2 (no sensor: the box or its sensor is missing).
    struct ProbesOfBox
    {
        GMBLSensor* volts = nullptr;
        uint32_t temperatureID = 0;
        uint32_t voltsID = 0;
    };
    ProbesOfBox PlugInProbes(const std::string& lines)
    {
        ProbesOfBox probes;
        GMBLTessoraSource* box = PlugIn(lines);
        probes.volts = box != nullptr ? SensorOn(box, 2) : nullptr;
        if (probes.volts != nullptr)
        {
            probes.temperatureID = ColumnOn(box, 1)->GetID();
            probes.voltsID = ColumnOn(box, 2)->GetID();
        }
        return probes;
    }
    // The box of the lines falls silent 3 s into a run, which ends with one
    // message; the box is then left to its port's watch.
    void SilentDuringRun(const std::string& lines)
    {
        ASSERT_NE(PlugIn(lines), nullptr);
        Collect(0.05, 30.0);
        ASSERT_TRUE(TickUntil([&] { return Values(TimeColumn()).size() >= 60; })) << "3 s of the run";
        ScriptedDialogs dialogs;
        Rewrite(lines + "fault silent\n");
        Poll();
        ASSERT_TRUE(TickUntil([&] { return !Coordinator()->GetCollectingFlag(); })) << "the silent box ends the run";
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        ForgetBox();
        TakeCommands();
    }
    // No ask of a port's watch under way on its thread.
    bool WatchAsksEnded() const
    {
        for (const auto& watch : Coordinator()->GetPortWatches())
            if (watch->thread != nullptr && watch->thread->IsAlive())
                return false;
        return true;
    }
    // The person waits, a second at a time: the main window's poll and the
    // retry timer's tick.  The ticks count the seconds (the clock also moves
    // with the asks' own waits); the number of ticks until connected.
    int WaitSeconds(int ticks, bool stopWhenConnected)
    {
        for (int tick = 1; tick <= ticks; ++tick)
        {
            Poll();
            *fNow += int64_t(GMBLBrain::kPlugInRetryMilliseconds) * 1000;
            if (Coordinator()->GetPlugInRetryTimer().IsRunning())
                Coordinator()->GetPlugInRetryTimer().SendTimerMessage();
            DeliverAllPendingMessages();
            DrainEvents();
            Coordinator()->StopAllLiveReadouts();
            if (stopWhenConnected && !Boxes().empty())
                return tick;
            // The ask under way ends on the worker before the next tick.
            EXPECT_TRUE(WaitForWork([&] { return WatchAsksEnded(); }));
        }
        return ticks + 1;
    }

    std::atomic<SimulatedInterfaceBox*> fSampling{nullptr};
    std::atomic<int> fInHook{0};
    std::shared_ptr<std::atomic<int64_t>> fClockCap =
        std::make_shared<std::atomic<int64_t>>(std::numeric_limits<int64_t>::max());
};

TEST_F(BoxCollection, LiveReadingsThenARunAtTwentyASecondFillsTheColumnsAndSurvivesSaveAndOpen)
{
    GMBLTessoraSource* box = PlugIn(Lines(true, false));
    ASSERT_NE(box, nullptr);
    GMBLSensor* temperature = SensorOn(box, 1);
    GMBLSensor* volts = SensorOn(box, 2);
    GMBLSensor* motion = SensorOn(box, 5);
    ASSERT_NE(temperature, nullptr);
    ASSERT_NE(volts, nullptr);
    ASSERT_NE(motion, nullptr);
    ASSERT_EQ(motion->sensorRecord.IDName, L"MD");
    GColumn* distance = ColumnOn(box, 5);

    // The distance shows live as the preferences allow.
    GetAppPrefs()->EnableMDLiveReadouts = true;
    // Live: the temperature, a voltage of the list, and the distance read as
    // a reading of the box and its calibration give it.
    ASSERT_TRUE(LiveValuesIn({ColumnOn(box, 1), ColumnOn(box, 2), distance}));
    // A live reading averages ten readings: the whole list.
    double sum = 0.0;
    for (double v : kVoltages)
        sum += v;
    EXPECT_NEAR(ColumnOn(box, 2)->GetCachedValue(), volts->CalibrateValue(sum / double(kVoltages.size())), 1e-6);
    EXPECT_NEAR(distance->GetCachedValue(), motion->CalibrateValue(motion->UnCalibrateValue(kDistance)), 1e-6);

    // A 10 s run at 0.05 s: 201 rows, the run ends by itself.
    Collect(0.05, 10.0);
    auto* handler = dynamic_cast<GMBLCollectHandlerRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr) << "the real-time handler collects";
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_NO_FATAL_FAILURE(ExpectEvenTimes(times, 201u, 0.05));
    const std::vector<double> voltages = Values(ColumnOn(box, 2));
    ASSERT_EQ(voltages.size(), times.size());
    ExpectListRows(volts, voltages);
    const std::vector<double> temperatures = Values(ColumnOn(box, 1));
    ASSERT_EQ(temperatures.size(), times.size());
    EXPECT_GT(temperatures.back(), temperatures.front() + 1.0) << "the thermistor warms";
    const std::vector<double> distances = Values(distance);
    ASSERT_EQ(distances.size(), times.size());
    const double echo = std::round(2.0 * kDistance / 343.0 / 1.6e-6);
    for (double d : distances)
        ASSERT_NEAR(d, motion->CalibrateValue(echo), 1e-9);
    EXPECT_EQ(Box()->SamplingPeriod(), 0.05);
    EXPECT_FALSE(Box()->IsSampling()) << "the end of the run stopped the box";

    // File › Save, File › Open: the same rows.
    const cppstring voltsName = ColumnOn(box, 2)->GetName();
    const std::string file = fFiles.Path() + "box-run.cmbl";
    ForgetBox();
    ASSERT_TRUE(SaveAndReopen(file));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    const std::vector<double> storedTimes = Values(reopened->FindColumnByName(L"Time"));
    ASSERT_EQ(storedTimes.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(storedTimes[i], times[i], 1e-9) << i;
    GColumn* storedVolts = reopened->FindColumnByName(voltsName);
    ASSERT_NE(storedVolts, nullptr);
    const std::vector<double> stored = Values(storedVolts);
    ASSERT_EQ(stored.size(), voltages.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_NEAR(stored[i], voltages[i], 1e-6) << i;
}

TEST_F(BoxCollection, AHundredASecondKeepsEveryRecordAndAnOversampledRunAveragesFourOfThem)
{
    GMBLTessoraSource* box = PlugIn(Lines(false, false));
    ASSERT_NE(box, nullptr);
    GMBLSensor* volts = SensorOn(box, 2);
    ASSERT_NE(volts, nullptr);

    Collect(0.01, 2.0);
    ASSERT_TRUE(TickUntilTheEnd());
    EXPECT_EQ(Values(TimeColumn()).size(), 201u);
    const std::vector<double> fast = Values(ColumnOn(box, 2));
    ASSERT_EQ(fast.size(), 201u);
    ExpectListRows(volts, fast);

    // Oversampled at 0.04 s: the box samples at 0.01 s, the first point
    // alone, then four points averaged a row, from its binary records.
    Box()->ClearLog();
    Collect(0.04, 2.0, true);
    auto* handler = dynamic_cast<GMBLCollectHandlerRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetOversampleCount(), 4);
    EXPECT_DOUBLE_EQ(Box()->SamplingPeriod(), 0.01);
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "s{4,0,-1}\r"), commands.end())
        << "the box streams binary records";
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_NO_FATAL_FAILURE(ExpectEvenTimes(times, 51u, 0.04));
    const std::vector<double> averaged = Values(ColumnOn(box, 2));
    ASSERT_EQ(averaged.size(), times.size());
    const int first = ListPosition(volts, averaged.front());
    ASSERT_GE(first, 0) << "the first row is one record";
    for (size_t row = 1; row < averaged.size(); ++row)
    {
        double sum = 0.0;
        for (size_t k = 4 * row - 3; k <= 4 * row; ++k)
        {
            const double code = std::round((kVoltages[(size_t(first) + k) % kVoltages.size()] + 10.0) / 20.0 * 4095.0);
            sum += code * 20.0 / 4095.0 - 10.0;
        }
        ASSERT_NEAR(averaged[row], volts->CalibrateValue(sum / 4.0), 1e-9) << "row " << row;
    }
}

TEST_F(BoxCollection, AMotionDetectorBesideAVoltageProbeAtFiftyASecondReadsEveryOtherRecord)
{
    GMBLTessoraSource* box = PlugIn(Lines(true, false));
    ASSERT_NE(box, nullptr);
    GMBLSensor* volts = SensorOn(box, 2);
    GMBLSensor* motion = SensorOn(box, 5);
    ASSERT_NE(motion, nullptr);
    Collect(0.02, 1.0);
    auto* handler = dynamic_cast<GMBLCollectHandlerRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetUndersampleFactor(), 2);
    ASSERT_TRUE(TickUntilTheEnd());
    // The box was told to read the detector every other record; the end of
    // the run (which may come before the test looks) sets it back.
    const std::string undersample = MakeMotionDetectorUndersampleCommand(5, 2);
    bool told = false;
    for (const SimulatedInterfaceBox::LoggedCommand& command : Box()->Log())
        told = told || command.text == undersample;
    EXPECT_TRUE(told) << undersample;
    EXPECT_DOUBLE_EQ(Box()->UndersampleFactor(5), 1.0);
    const std::vector<double> distances = Values(ColumnOn(box, 5));
    ASSERT_EQ(distances.size(), 51u);
    const double echo = std::round(2.0 * kDistance / 343.0 / 1.6e-6);
    for (size_t i = 0; i < distances.size(); ++i)
    {
        if (i % 2 == 0)
            EXPECT_NEAR(distances[i], motion->CalibrateValue(echo), 1e-9) << i;
        else
            EXPECT_TRUE(std::isnan(distances[i])) << "a gap: " << i;
    }
    ExpectListRows(volts, Values(ColumnOn(box, 2)));
    EXPECT_DOUBLE_EQ(Box()->UndersampleFactor(5), 1.0) << "the end of the run put it back";
}

// The motion detector 1.2 m from its target reads the same distance live,
// in a slow run (single readings) and in a real-time run (echo times).
TEST_F(BoxCollection, TheMotionDetectorReadsOneDistanceLiveInASlowRunAndInARealTimeRun)
{
    GMBLTessoraSource* box = PlugIn("box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\nchannel 5 2 constant 1.2\n");
    ASSERT_NE(box, nullptr);
    GMBLSensor* motion = SensorOn(box, 5);
    ASSERT_NE(motion, nullptr);
    GColumn* distance = ColumnOn(box, 5);
    GetAppPrefs()->EnableMDLiveReadouts = true;
    ASSERT_TRUE(LiveValuesIn({distance}));
    const double live = distance->GetCachedValue();

    Collect(2.0, 4.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerSlowRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> slow = Values(distance);
    ASSERT_EQ(slow.size(), 3u);

    Collect(0.05, 1.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> fast = Values(distance);
    ASSERT_EQ(fast.size(), 21u);

    // Within the echo time's step (0.3 mm) of each other and of the target.
    EXPECT_NEAR(live, kDistance, 0.001);
    for (double d : slow)
        EXPECT_NEAR(d, live, 0.001) << "slow";
    for (double d : fast)
        EXPECT_NEAR(d, live, 0.001) << "real time";
}

TEST_F(BoxCollection, EachHeatPulseDuringARunCountsInTheHeatersLatestRow)
{
    GMBLTessoraSource* box = PlugIn(Lines(false, true));
    ASSERT_NE(box, nullptr);
    GMBLSensor* heater = SensorOn(box, 6);
    ASSERT_NE(heater, nullptr);
    ASSERT_EQ(heater->sensorRecord.IDName, L"HP");
    GColumn* heat = ColumnOn(box, 6);
    ASSERT_NE(heat, nullptr);
    // The clock stands 3 s into the run until the pulse is given: the run
    // cannot reach its last row first, however slow the main thread is.
    fClockCap->store(fNow->load() + 3000000);
    Collect(0.05, 20.0);
    ASSERT_TRUE(TickUntilAtCap([&] { return Values(TimeColumn()).size() >= 10; }));
    ASSERT_TRUE(Coordinator()->GetCollectingFlag()) << "the run is still going";
    // A pulse counts 1 in the latest row.
    const size_t before = Values(TimeColumn()).size();
    DispatchMenuCommand(L"Heat", false);
    DeliverAllPendingMessages();
    fClockCap->store(std::numeric_limits<int64_t>::max());
    const auto pulseRows = [&] {
        std::vector<size_t> rows;
        const std::vector<double> counts = Values(heat);
        for (size_t i = 0; i < counts.size(); ++i)
            if (std::isfinite(counts[i]))
            {
                EXPECT_EQ(counts[i], 1.0) << i;
                rows.push_back(i);
            }
        return rows;
    };
    const std::vector<size_t> pulsed = pulseRows();
    ASSERT_EQ(pulsed.size(), 1u);
    EXPECT_GE(pulsed.front() + 1, before) << "the latest row when the pulse came";
    ASSERT_TRUE(TickUntilTheEnd());
    EXPECT_EQ(pulseRows(), pulsed) << "the pulse is kept, and no other row counts one";
    const size_t last = Values(TimeColumn()).size() - 1;
    double count = 0.0;
    EXPECT_TRUE(!heat->GetValue(uint32_t(last), &count, true) || std::isnan(count))
        << "the run's last row had no pulse";
    EXPECT_EQ(Values(TimeColumn()).size(), 401u);
    // The heater's column spans the run: its first and last rows are there,
    // empty.
    EXPECT_EQ(heat->GetCellCount(), Values(TimeColumn()).size());
    double first = 0.0;
    EXPECT_TRUE(heat->GetValue(0, &first, false) && std::isnan(first)) << "the first row is empty";
}

// The shipped box, its heat pulser on DIG2: the heater's column starts with
// the run, its first row empty.  A pulse is given when the latest row is
// the last one the run has so far (the clock stands, nothing more is
// sampled), then Experiment › Stop: at once, or after half a second of rows
// the box sent and the table has not taken yet, which the stop adds as the
// run's last, whether the run's worker read them or they still wait in the
// input.  The heater's column spans the run and keeps the pulse in its
// row, also in the saved document opened again.
class HeatPulseAtStop : public BoxCollection
{
protected:
    // From now on the run's worker stays in its next sleep until its thread
    // is told to end; no sleep moves the clock.
    void HoldWorkerUntilStop(GMBLTessoraSource* box)
    {
        GTLXThread* thread = box->GetCollectHandler() != nullptr ? box->GetCollectHandler()->GetThread() : nullptr;
        ASSERT_NE(thread, nullptr);
        SetSleepHook([thread, hold = fHold, main = std::this_thread::get_id()](int) {
            std::unique_lock<std::mutex> lock(hold->mutex);
            // Only the first thread to sleep, the run's worker, and only
            // until its stop: the threads after the run pass.
            if (std::this_thread::get_id() == main || hold->released ||
                (hold->held && std::this_thread::get_id() != hold->worker))
                return;
            hold->held = true;
            hold->worker = std::this_thread::get_id();
            while (!thread->ShouldQuit())
            {
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                lock.lock();
            }
            hold->released = true;
        });
        ASSERT_TRUE(WaitForWork([&] { return WorkerHeld(); })) << "the worker sleeps";
    }
    bool WorkerHeld() const
    {
        std::lock_guard<std::mutex> lock(fHold->mutex);
        return fHold->held;
    }
    struct Hold
    {
        std::mutex mutex;
        bool held = false;
        bool released = false;
        std::thread::id worker;
    };
    // Shared: a thread may sleep after the test's members are gone.
    std::shared_ptr<Hold> fHold = std::make_shared<Hold>();
    // workerHeld: the run's worker sleeps through the records after the
    // pulse until Stop tells it to end, so they wait unread in the input.
    void PulseThenStop(int rowsAfterPulse, bool workerHeld = false)
    {
        GMBLTessoraSource* box = PlugIn(ShippedDeviceFile());
        ASSERT_NE(box, nullptr);
        GMBLSensor* heater = SensorOn(box, 6);
        ASSERT_NE(heater, nullptr);
        ASSERT_EQ(heater->sensorRecord.IDName, L"HP");
        fClockCap->store(fNow->load() + 3000000);
        Collect(0.05, 20.0);
        ASSERT_TRUE(TickUntilAtCap([&] { return Values(TimeColumn()).size() >= 10; }));
        // Before any pulse the heater's column has the run's first row, empty.
        const std::vector<double> started = Values(ColumnOn(box, 6));
        ASSERT_FALSE(started.empty()) << "the heater's column starts with the run";
        EXPECT_TRUE(std::isnan(started.front()));
        // The clock stands: every record the box sent becomes a row, and no
        // other comes.
        fClockCap->store(fNow->load());
        ASSERT_TRUE(TickUntil([&] {
            return Box()->WaitForSamplerPass(5000) && int64_t(Values(TimeColumn()).size()) == Box()->RecordsSent();
        }));
        ASSERT_TRUE(Coordinator()->GetCollectingFlag()) << "the run is still going";
        const size_t pulseRow = Values(TimeColumn()).size() - 1;
        DispatchMenuCommand(L"Heat", false);
        DeliverAllPendingMessages();
        if (rowsAfterPulse > 0)
        {
            // The box samples on and the run's worker reads the records (or
            // sleeps through them); no tick hands them to the table.
            const int64_t sent = Box()->RecordsSent();
            if (workerHeld)
                HoldWorkerUntilStop(box);
            fClockCap->store(fNow->load() + int64_t(rowsAfterPulse) * 50000);
            if (workerHeld)
                fNow->store(fClockCap->load());
            ASSERT_TRUE(WaitForWork([&] {
                return fNow->load() >= fClockCap->load() && Box()->WaitForSamplerPass(5000) &&
                       Box()->RecordsSent() >= sent + rowsAfterPulse && fSimulation->WaitForReaderWaiting(kNode, 5000);
            }));
            ASSERT_EQ(Values(TimeColumn()).size(), pulseRow + 1) << "the table took no row yet";
            ASSERT_TRUE(!workerHeld || WorkerHeld()) << "the worker slept through the records";
        }
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DeliverAllPendingMessages();
        ASSERT_FALSE(Coordinator()->GetCollectingFlag()) << "Stop ended the run";
        const size_t rows = Values(TimeColumn()).size();
        ASSERT_EQ(rows, pulseRow + 1 + size_t(rowsAfterPulse));
        const auto expectPulseKept = [rows, pulseRow](GColumn* heat, const char* where) {
            ASSERT_NE(heat, nullptr) << where;
            const std::vector<double> counts = ColumnValues(heat);
            ASSERT_EQ(counts.size(), rows) << where << ": the heater's column spans the run";
            EXPECT_TRUE(std::isnan(counts.front())) << where << ": the first row is empty";
            EXPECT_EQ(counts[pulseRow], 1.0) << where << ": the pulse in its row";
            EXPECT_EQ(std::count_if(counts.begin(), counts.end(), [](double v) { return std::isfinite(v); }), 1)
                << where << ": one row counts";
        };
        expectPulseKept(ColumnOn(box, 6), "in the run");
        const cppstring heatName = ColumnOn(box, 6)->GetName();
        ForgetBox();
        ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "pulse-at-stop.cmbl"));
        GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
        ASSERT_NE(reopened, nullptr);
        expectPulseKept(reopened->FindColumnByName(heatName), "in the saved document");
    }
};

TEST_F(HeatPulseAtStop, AtOnceThePulseIsTheLastRow) { PulseThenStop(0); }

TEST_F(HeatPulseAtStop, AfterRowsTheTableHasNotTakenTheHeatersColumnEndsWithThem) { PulseThenStop(10); }

TEST_F(HeatPulseAtStop, AfterRecordsTheWorkerHasNotReadTheyAreTheRunsLastRows) { PulseThenStop(10, true); }

// A fast run stored, then Edit › Undo and Redo: the heat pulser keeps its
// column, so the readout bar still names it and the next run counts its
// pulses.
TEST_F(BoxCollection, UndoingAStoredRunKeepsTheHeatPulserInTheReadoutBarAndItsColumn)
{
    LXLiveReadoutManager bar;
    GMBLTessoraSource* box = PlugIn(Lines(true, true));
    ASSERT_NE(box, nullptr);
    GMBLSensor* heater = SensorOn(box, 6);
    ASSERT_NE(heater, nullptr);
    const std::vector<uint32_t> heaterColumns = heater->GetColumnIDs();
    ASSERT_EQ(heaterColumns.size(), 1u);
    const auto barText = [&] {
        Gtk::Label* label = LXLiveReadoutManager::GetButtonLabel(bar.GetButton(int32_t(box->GetID())));
        return label != nullptr ? label->get_text().raw() : std::string("<no button>");
    };
    const auto expectHeaterShown = [&](const char* step) {
        SCOPED_TRACE(step);
        DeliverAllPendingMessages();
        EXPECT_NE(barText().find("Heat Pulser"), std::string::npos) << barText();
        ASSERT_EQ(heater->GetColumnIDs(), heaterColumns);
    };
    Collect(0.001, 0.5);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    ASSERT_EQ(Values(TimeColumn()).size(), 501u);
    Choose("EXPR", "SvRn");
    ASSERT_TRUE(Values(TimeColumn()).empty()) << "the run was stored";
    ASSERT_NO_FATAL_FAILURE(expectHeaterShown("stored"));
    Choose("EDIT", "Undo");
    ASSERT_EQ(Values(TimeColumn()).size(), 501u) << "the run is the latest again";
    ASSERT_NO_FATAL_FAILURE(expectHeaterShown("undone"));
    Choose("EDIT", "Redo");
    ASSERT_TRUE(Values(TimeColumn()).empty());
    ASSERT_NO_FATAL_FAILURE(expectHeaterShown("redone"));

    // A pulse during the next run counts in the heater's column; the clock
    // stands 3 s into it until the pulse is given.
    fClockCap->store(fNow->load() + 3000000);
    Collect(0.05, 20.0);
    ASSERT_TRUE(TickUntilAtCap([&] { return Values(TimeColumn()).size() >= 10; }));
    ASSERT_TRUE(Coordinator()->GetCollectingFlag()) << "the run is still going";
    DispatchMenuCommand(L"Heat", false);
    DeliverAllPendingMessages();
    fClockCap->store(std::numeric_limits<int64_t>::max());
    GColumn* heat = ColumnOn(box, 6);
    ASSERT_NE(heat, nullptr);
    const std::vector<double> counts = Values(heat);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 1.0), 1) << "the pulse counted once";
    ASSERT_TRUE(TickUntilTheEnd());
}

TEST_F(BoxCollection, UnpluggingTheBoxDuringARunEndsItAndKeepsItsRows)
{
    GMBLTessoraSource* box = PlugIn(Lines(false, false));
    ASSERT_NE(box, nullptr);
    const uint32_t columnID = ColumnOn(box, 2)->GetID();
    Collect(0.05, 30.0);
    ASSERT_TRUE(TickUntil([&] { return Values(TimeColumn()).size() >= 20; }));
    // The clock stands still until the box has gone: no silence before it.
    fClockCap->store(fNow->load());
    ForgetBox();
    Rewrite("# unplugged\n");
    ScriptedDialogs dialogs;
    Poll();
    fClockCap->store(std::numeric_limits<int64_t>::max());
    ASSERT_TRUE(TickUntil([&] { return Boxes().empty() && !Coordinator()->GetCollectingFlag(); }))
        << "the box is reported lost and the run ends";
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_NE(dialogs.Shown().front().text.find(L"was disconnected"), cppstring::npos);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    const std::vector<double> kept = Values(latest->GetColumn(columnID));
    EXPECT_GE(kept.size(), 20u);
    EXPECT_EQ(Values(TimeColumn()).size(), kept.size());
}

// A box that falls silent in the middle of a run, still plugged in: the run
// ends keeping its rows, and the message says the box stopped answering, not
// that it was disconnected.
TEST_F(BoxCollection, ABoxSilentInTheMiddleOfARunIsSaidToHaveStoppedAnsweringAndItsRowsStay)
{
    const std::string lines = Lines(false, false);
    GMBLTessoraSource* box = PlugIn(lines);
    ASSERT_NE(box, nullptr);
    const uint32_t columnID = ColumnOn(box, 2)->GetID();
    Collect(0.05, 30.0);
    ASSERT_TRUE(TickUntil([&] { return Values(TimeColumn()).size() >= 20; }));
    ScriptedDialogs dialogs;
    Rewrite(lines + "fault silent\n");
    Poll();
    ASSERT_TRUE(TickUntil([&] { return !Coordinator()->GetCollectingFlag(); })) << "the silent box ends the run";
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const cppstring& text = dialogs.Shown().front().text;
    EXPECT_NE(text.find(L"stopped answering"), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_EQ(text.find(L"disconnected"), cppstring::npos) << ConvertWideToUTF8(text);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    const std::vector<double> kept = Values(latest->GetColumn(columnID));
    EXPECT_GE(kept.size(), 20u);
    EXPECT_EQ(Values(TimeColumn()).size(), kept.size());
    ForgetBox();
}

// A box silent for 20 s from 3 s into a run, its node still there: once the
// run has ended and the plug-in tries found it still silent, it is asked
// again every few seconds, and connected as at a plug-in within seconds of
// answering; Collect is offered again.
TEST_F(BoxCollection, ABoxSilentForTwentySecondsIsConnectedAgainOnceItAnswers)
{
    const std::string lines = Lines(false, false);
    ASSERT_NO_FATAL_FAILURE(SilentDuringRun(lines));
    WaitSeconds(20, false);
    EXPECT_TRUE(Boxes().empty()) << "nothing connected while the box is silent";
    EXPECT_TRUE(Coordinator()->IsPortWatched(ConvertUTF8ToWide(kNode))) << "the silent box is still asked";
    const std::vector<std::string> asked = TakeCommands();
    EXPECT_GE(std::count(asked.begin(), asked.end(), std::string(kTessoraStatusCommand)), 4)
        << "the box was asked for its status again and again while silent";

    Rewrite(lines);
    const int ticks = WaitSeconds(15, true);
    ASSERT_EQ(Boxes().size(), 1u) << "the box answering again is connected";
    EXPECT_LE(ticks, GMBLBrain::kPortWatchMilliseconds / 1000 + 2) << "within seconds of answering";
    ExpectConnected(Boxes().front(), "after the silence");
    EXPECT_FALSE(Coordinator()->IsPortWatched(ConvertUTF8ToWide(kNode)));
    fMenus.OnMenuActivate("EXPR");
    EXPECT_TRUE(fMenus.GetAction("Coll")->is_sensitive()) << "Collect is offered again";
}

// The watch's ask of a silent box reports the box silent from its thread
// and reads on: the report is the ask's own.  The program's loop delivers
// it while the ask still reads, and again once the ask is over: the ask's
// device stays its own (no internal check ends the program), nothing is
// said, no port counts as lost, and the box answering again is connected.
TEST_F(BoxCollection, AWatchsAskOfASilentBoxKeepsItsDeviceWhileTheProgramDeliversItsReport)
{
    const std::string lines = Lines(false, false);
    ASSERT_NO_FATAL_FAILURE(SilentDuringRun(lines));
    // The person waits until the plug-in tries are over and the port is
    // watched; the reports of the asks so far are delivered.
    for (int second = 0; second < 20 && !Coordinator()->IsPortWatched(ConvertUTF8ToWide(kNode)); ++second)
        WaitSeconds(1, false);
    ASSERT_TRUE(Coordinator()->IsPortWatched(ConvertUTF8ToWide(kNode)));
    DeliverAllPendingMessages();
    // The ask's thread stays in its second sleep after its report, the one
    // inside its next read, until released.
    struct Hold
    {
        std::mutex mutex;
        std::condition_variable changed;
        int sleepsAfterReport = 0;
        bool held = false;
        bool released = false;
    };
    const auto hold = std::make_shared<Hold>();
    SetSleepHook([hold, now = fNow, simulation = fSimulation.get(), main = std::this_thread::get_id()](int slept) {
        if (std::this_thread::get_id() != main && IsMessagePending(kMsgTroubleCommunicating))
        {
            std::unique_lock<std::mutex> lock(hold->mutex);
            if (!hold->released && ++hold->sleepsAfterReport == 2)
            {
                hold->held = true;
                hold->changed.notify_all();
                hold->changed.wait(lock, [&] { return hold->released; });
            }
        }
        if (simulation->OpenNodeDescriptors() > 0 && simulation->Box(kNode) != nullptr)
            simulation->WaitForReaderWaiting(kNode, 5000);
        *now += int64_t(slept) * 1000;
    });
    const auto release = [hold] {
        std::lock_guard<std::mutex> lock(hold->mutex);
        hold->released = true;
        hold->changed.notify_all();
    };
    const auto held = [hold] {
        std::lock_guard<std::mutex> lock(hold->mutex);
        return hold->held;
    };
    // The watch's next ask, at the retry timer's tick.
    *fNow += int64_t(GMBLBrain::kPortWatchMilliseconds) * 1000;
    ASSERT_TRUE(Coordinator()->GetPlugInRetryTimer().IsRunning());
    Coordinator()->GetPlugInRetryTimer().SendTimerMessage();
    const bool asking = WaitForWork(held);
    if (!asking)
        release();
    ASSERT_TRUE(asking) << "the ask reported the box silent and reads on";
    const bool checkFailed = EndsInAssertion([] { DeliverAllPendingMessages(); });
    release();
    EXPECT_FALSE(checkFailed) << "the report delivered while the ask reads";
    ASSERT_TRUE(WaitForWork([&] { return WatchAsksEnded(); }));
    // The ask's last report, before the watch lets its probe go.
    ScriptedDialogs dialogs;
    DeliverAllPendingMessages();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(Coordinator()->TakeLostUSBPorts().empty()) << "no port counts as lost";
    EXPECT_TRUE(Coordinator()->IsPortWatched(ConvertUTF8ToWide(kNode)));
    EXPECT_TRUE(Boxes().empty());

    Rewrite(lines);
    ASSERT_LE(WaitSeconds(15, true), GMBLBrain::kPortWatchMilliseconds / 1000 + 2) << "connected once it answers";
    ExpectConnected(Boxes().front(), "after the silence");
}
}   // namespace box_collection

namespace box_collection
{
TEST_F(BoxCollection, ARecordWithAZeroTimeStepInTheMiddleOfARunMakesNoRowOfItsOwn)
{
    // Record 0's step is 0 too: it keeps its values.  Record 5 says it came
    // with record 4; record 6 a period after it.
    GMBLTessoraSource* box = PlugIn(Lines(false, false) + "fault zero-step 5\n");
    ASSERT_NE(box, nullptr);
    GMBLSensor* volts = SensorOn(box, 2);
    TraceCapture trace;
    Collect(0.05, 1.0);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    const std::vector<double> rows = Values(ColumnOn(box, 2));
    ASSERT_EQ(times.size(), 21u);
    ASSERT_EQ(rows.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], 0.05 * double(i), 1e-9) << i;
    const int first = ListPosition(volts, rows.front());
    ASSERT_GE(first, 0);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const size_t record = i < 5 ? i : i + 1;
        EXPECT_NEAR(rows[i], TenVoltReading(volts, kVoltages[(size_t(first) + record) % kVoltages.size()]), 1e-9) << i;
    }
    EXPECT_NE(trace.Text().find(L"without a time step makes no row"), cppstring::npos);
}

}   // namespace box_collection

namespace box_collection
{
TEST_F(BoxCollection, ASlowRunWithoutOversamplingReadsEachChannelOnceEveryTwoSeconds)
{
    GMBLTessoraSource* box = PlugIn(Lines(false, false));
    ASSERT_NE(box, nullptr);
    GMBLSensor* volts = SensorOn(box, 2);
    ASSERT_NE(volts, nullptr);
    Collect(2.0, 10.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerSlowRT*>(box->GetCollectHandler()), nullptr) << "the slow handler";
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), 6u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], 2.0 * double(i), 1e-9) << i;
    // One text reading of the list a point: the next value each time.
    const std::vector<double> rows = Values(ColumnOn(box, 2));
    ASSERT_EQ(rows.size(), times.size());
    int first = -1;
    for (size_t i = 0; i < kVoltages.size(); ++i)
        if (std::fabs(volts->CalibrateValue(kVoltages[i]) - rows.front()) < 1e-6)
            first = int(i);
    ASSERT_GE(first, 0) << rows.front();
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i], volts->CalibrateValue(kVoltages[(size_t(first) + i) % kVoltages.size()]), 1e-6) << i;
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::string("s{3,0.001,100,0}\r")), 0)
        << "no burst without oversampling";
}
}   // namespace box_collection

namespace box_collection
{
// A thermistor on CH1 and a +-10 V probe on CH2 whose voltage rises 1 V a
// second from -9 V.
std::string RampLines(const std::string& faults = std::string(), const std::string& probe = "ramp -9 1")
{
    return "box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\n"
           "channel 1 10 ramp 1.6 -0.01\n"
           "channel 2 2 " + probe + "\n"
           "channel 5 2 constant 1.2\n" +
           faults;
}

// The raw voltage of a row of the probe, as the box's 12-bit reading gives it.
double RawVolts(GMBLSensor* sensor, double row) { return sensor->UnCalibrateValue(row); }
constexpr double kTenVoltStep = 20.0 / 4095.0;

TEST_F(BoxCollection, ASlowOversampledRunStoresTheMeanOfEachBurstEveryTwoSeconds)
{
    GMBLTessoraSource* box = PlugIn(Lines(false, false));
    ASSERT_NE(box, nullptr);
    GMBLSensor* volts = SensorOn(box, 2);
    ASSERT_NE(volts, nullptr);
    Collect(2.0, 10.0, true);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerSlowRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), 6u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], 2.0 * double(i), 1e-9) << i;
    // A burst of 100 stored samples takes the list ten times over.
    double sum = 0.0;
    for (double v : kVoltages)
        sum += std::round((v + 10.0) / 20.0 * 4095.0) * kTenVoltStep - 10.0;
    const std::vector<double> rows = Values(ColumnOn(box, 2));
    ASSERT_EQ(rows.size(), times.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i], volts->CalibrateValue(sum / double(kVoltages.size())), 1e-9) << i;
    const std::vector<std::string> commands = TakeCommands();
    // The worker may take the next burst before the run's end is seen.
    EXPECT_GE(std::count(commands.begin(), commands.end(), std::string("s{3,0.001,100,0}\r")), 6);
}

TEST_F(BoxCollection, ARunFasterThanTheBoxStreamsFillsTheTableAtOnceWhenTheBoxHasSampledIt)
{
    // A slow ramp: however long the set-up takes on a busy machine, it is
    // far from the top of the probe's range when the run comes.
    constexpr double kSlope = 0.1;
    GMBLTessoraSource* box = PlugIn(RampLines(std::string(), "ramp -9.9 0.1"));
    ASSERT_NE(box, nullptr);
    GMBLSensor* temperature = SensorOn(box, 1);
    GMBLSensor* volts = SensorOn(box, 2);
    ASSERT_NE(temperature, nullptr);
    ASSERT_NE(volts, nullptr);
    const int64_t started = *fNow / 1000;
    Collect(0.0005, 1.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler()), nullptr);
    // Nothing while the box samples; then the whole run in one tick.
    size_t firstRows = 0;
    int64_t firstAt = 0;
    ASSERT_TRUE(TickUntil([&] {
        const size_t rows = Values(TimeColumn()).size();
        if (rows > 0 && firstRows == 0)
        {
            firstRows = rows;
            firstAt = *fNow / 1000;
        }
        return !Coordinator()->GetCollectingFlag();
    }));
    EXPECT_GE(firstAt - started, 1000) << "no row before the box's run was over";
    EXPECT_EQ(firstRows, 2001u);
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_NO_FATAL_FAILURE(ExpectEvenTimes(times, 2001u, 0.0005));
    const std::vector<double> rows = Values(ColumnOn(box, 2));
    ASSERT_EQ(rows.size(), times.size());
    // The ramp at each row's time, within a step of the 12-bit reading.
    const double start = RawVolts(volts, rows.front());
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_NEAR(RawVolts(volts, rows[i]), start + kSlope * times[i], 1.5 * kTenVoltStep) << i;
    const std::vector<double> temperatures = Values(ColumnOn(box, 1));
    ASSERT_EQ(temperatures.size(), times.size());
    for (double t : temperatures)
        ASSERT_TRUE(std::isfinite(t));
    EXPECT_FALSE(Box()->IsSampling());
    // The motion detector beside them is read every f-th sample, at its
    // distance; the rows between are gaps.
    auto* handler = dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    const int32_t factor = handler->GetUndersampleFactor();
    ASSERT_GT(factor, 1);
    GMBLSensor* motion = SensorOn(box, 5);
    ASSERT_NE(motion, nullptr);
    const std::vector<double> positions = Values(ColumnOn(box, 5));
    ASSERT_EQ(positions.size(), times.size());
    const double echo = std::round(2.0 * kDistance / 343.0 / 1.6e-6);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        if (i % size_t(factor) == 0)
            ASSERT_NEAR(positions[i], motion->CalibrateValue(echo), 1e-9) << i;
        else
            ASSERT_TRUE(std::isnan(positions[i])) << i;
    }
}

// Four 0-5 V sensors at 0.001 s over the box's whole memory (12287 points
// shared by four channels: 3071 each): every cell of every column comes.
TEST_F(BoxCollection, AFastRunOfFourSensorsOverTheWholeMemoryKeepsEveryCell)
{
    constexpr size_t kPoints = 3071;
    std::string lines = "box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\n";
    for (int c = 1; c <= 4; ++c)
        lines += "channel " + std::to_string(c) + " 1 sine 2.5 " + std::to_string(2.0 + 0.1 * c) + " " +
                 std::to_string(0.37 + 0.29 * c) + "\n";
    GMBLTessoraSource* box = PlugIn(lines);
    ASSERT_NE(box, nullptr);
    for (int c = 1; c <= 4; ++c)
        ASSERT_NE(SensorOn(box, c), nullptr) << c;
    ScriptedDialogs dialogs;
    Collect(0.001, double(kPoints - 1) * 0.001);
    auto* handler = dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetNumPoints(), kPoints);
    ASSERT_TRUE(TickUntilTheEnd());
    ASSERT_FALSE(Boxes().empty()) << "the box was not lost";
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), kPoints);
    for (size_t i = 0; i < times.size(); ++i)
        ASSERT_NEAR(times[i], 0.001 * double(i), 1e-9) << i;
    for (int c = 1; c <= 4; ++c)
    {
        const std::vector<double> cells = Values(ColumnOn(box, c));
        ASSERT_EQ(cells.size(), kPoints) << c;
        for (size_t i = 0; i < cells.size(); ++i)
            ASSERT_TRUE(std::isfinite(cells[i]) && cells[i] >= 0.0 && cells[i] <= 5.0) << c << " " << i;
        const auto range = std::minmax_element(cells.begin(), cells.end());
        EXPECT_GT(*range.second - *range.first, 3.0) << c;
    }
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(BoxCollection, ATriggeredFastRunStartsItsRowsAtTheirTimesBeforeTheTrigger)
{
    // 4 V about 0 V, a period of 2 s: through 2 V rising once a period.
    GMBLTessoraSource* box = PlugIn(RampLines(std::string(), "sine 0 4 2"));
    ASSERT_NE(box, nullptr);
    GMBLSensor* volts = SensorOn(box, 2);
    ASSERT_NE(volts, nullptr);
    // CH2 rising through 2 V, a tenth of the run before the trigger.
    GCollectionRecord& record = Coordinator()->GetCollectionRecord();
    SetTimedRun(record, 0.0005, 1.0);
    record.TriggerEnabled = true;
    record.FastStart = false;
    record.Trigger.TriggerType = 0;
    record.Trigger.TriggerValue = 2.0;
    record.Trigger.PreTriggerPoints = record.NumSamples / 10;
    volts->isTriggerSensor = true;
    box->ValidateSettings();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    DrainEvents();
    // On a busy machine the run may already be over.
    ASSERT_TRUE(Coordinator()->GetCollectingFlag() || !Values(TimeColumn()).empty());
    auto* handler = dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    const uint32_t before = handler->GetPointsBeforeTrigger();
    EXPECT_EQ(before, uint32_t(2001.0 * (double(record.NumSamples / 10) * 100.0 / double(record.NumSamples)) / 100.0));
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_GE(times.size(), 2000u);
    for (size_t i = 0; i < times.size(); ++i)
        ASSERT_NEAR(times[i], 0.0005 * (double(i) - double(before)), 1e-9) << i;
    const std::vector<double> rows = Values(ColumnOn(box, 2));
    ASSERT_EQ(rows.size(), times.size());
    // The row at time 0 is the first at or above 2 V.
    EXPECT_LT(RawVolts(volts, rows[before - 1]), 2.0);
    EXPECT_GE(RawVolts(volts, rows[before]), 2.0);
    // Each row a sample of the sine: a step at most its steepest rise.
    const double steepest = 4.0 * 2.0 * M_PI / 2.0 * 0.0005;
    for (size_t i = 1; i < rows.size(); ++i)
        ASSERT_LE(std::fabs(RawVolts(volts, rows[i]) - RawVolts(volts, rows[i - 1])), steepest + 1.5 * kTenVoltStep) << i;
}

TEST_F(BoxCollection, UnpluggingTheBoxDuringItsFastRunSaysTheRunInTheBoxIsLost)
{
    // A heat pulser on DIG2 beside the sensors the box stores.
    GMBLTessoraSource* box = PlugIn(RampLines("channel 6 11 constant 0\n"));
    ASSERT_NE(box, nullptr);
    // The clock stands still while the box samples its run into its memory.
    fClockCap->store(fNow->load());
    Collect(0.0005, 1.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntil([&] { return Box()->GetStoredRun() == SimulatedInterfaceBox::StoredRun::kSampling; }));
    ForgetBox();
    Rewrite("# unplugged\n");
    ScriptedDialogs dialogs;
    Poll();
    ASSERT_TRUE(TickUntil([&] { return Boxes().empty() && !Coordinator()->GetCollectingFlag(); }))
        << "the box is reported lost and the run ends";
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const cppstring& text = dialogs.Shown().front().text;
    EXPECT_NE(text.find(L"was disconnected"), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_NE(text.find(L"still in the box and are lost"), cppstring::npos) << ConvertWideToUTF8(text);
    // Not a row, empty cells or not, in any column, nor in the saved file.
    const auto expectNoRow = [](const char* where) {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        ASSERT_NE(latest, nullptr) << where;
        for (uint32_t id : latest->GetColumnIDs(true))
            EXPECT_EQ(latest->GetColumn(id)->GetCellCount(), 0u)
                << ConvertWideToUTF8(latest->GetColumn(id)->GetName()) << " " << where;
    };
    expectNoRow("in the run");
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "lost-stored-run.cmbl"));
    expectNoRow("in the saved document");
}

// The run saved and opened again: the latest run's column of the sensor,
// read from the document.
std::vector<double> StoredColumn(const std::string& file, const cppstring& name)
{
    EXPECT_TRUE(SaveAndReopen(file));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    EXPECT_NE(reopened, nullptr);
    return reopened != nullptr ? ColumnValues(reopened->FindColumnByName(name)) : std::vector<double>();
}

TEST_F(BoxCollection, AColumnTheBoxSendsShortKeepsThePointsThatCameAndSaysWhichCameShort)
{
    GMBLTessoraSource* box = PlugIn(RampLines("fault column-short 100\n", "ramp -9.9 0.1"));
    ASSERT_NE(box, nullptr);
    GMBLSensor* temperature = SensorOn(box, 1);
    GMBLSensor* volts = SensorOn(box, 2);
    ASSERT_NE(temperature, nullptr);
    ASSERT_NE(volts, nullptr);
    ScriptedDialogs dialogs;
    Collect(0.0005, 1.0);
    auto* handler = dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    const size_t points = handler->GetNumPoints();
    ASSERT_EQ(points, 2001u);
    ASSERT_TRUE(TickUntilTheEnd());
    ASSERT_FALSE(Boxes().empty()) << "the box was not lost";
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_NO_FATAL_FAILURE(ExpectEvenTimes(times, points, 0.0005));
    // The box's first column (CH1) lacks its last 100 points; the others came whole.
    const std::vector<double> warm = Values(ColumnOn(box, 1));
    ASSERT_EQ(warm.size(), points);
    for (size_t i = 0; i < points; ++i)
        ASSERT_EQ(std::isfinite(warm[i]), i < points - 100) << i;
    const std::vector<double> rows = Values(ColumnOn(box, 2));
    ASSERT_EQ(rows.size(), points);
    const double start = RawVolts(volts, rows.front());
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_NEAR(RawVolts(volts, rows[i]), start + 0.1 * times[i], 1.5 * kTenVoltStep) << i;
    // One message: what happened, for which sensor.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const cppstring& text = dialogs.Shown().front().text;
    EXPECT_NE(text.find(L"fewer points than it measured"), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_NE(text.find(temperature->sensorRecord.LocalName), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_NE(text.find(L"1901 of 2001"), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_EQ(text.find(L"was disconnected"), cppstring::npos) << ConvertWideToUTF8(text);

    // File › Save, File › Open: the points kept, the missing ones empty cells.
    const cppstring name = ColumnOn(box, 1)->GetName();
    ForgetBox();
    const std::vector<double> stored = StoredColumn(fFiles.Path() + "short-column.cmbl", name);
    ASSERT_EQ(stored.size(), points);
    for (size_t i = 0; i < points; ++i)
    {
        if (i < points - 100)
            ASSERT_NEAR(stored[i], warm[i], 1e-6) << i;
        else
            ASSERT_TRUE(std::isnan(stored[i])) << i;
    }
}

// Experiment › Data Collection Setup in its real view at a rate the box's
// memory cannot hold for the run, typed with the box plugged in or while it
// is out and then plugged in again: the fields read again, the count and
// the run Collect starts, saved and opened again, all have the period the
// box stores at.
TEST_F(BoxCollection, TheDialogAtARateAboveTheBoxsStoredRunShowsAndKeepsThePeriodTheRunUses)
{
    using TP = GDataCollectionTimePanel;
    const std::string lines = RampLines("fault column-short 100\n", "ramp -9.9 0.1");
    for (bool typedWhileOut : {false, true})
    {
        SCOPED_TRACE(typedWhileOut ? "typed while the box is out" : "typed with the box");
        // The box of the case before is unplugged first.
        Rewrite("# unplugged\n");
        Poll();
        GMBLTessoraSource* box = PlugIn(lines);
        ASSERT_NE(box, nullptr);
        SetTimedRun(Coordinator()->GetCollectionRecord(), 0.05, 180.0);
        if (typedWhileOut)
        {
            ForgetBox();
            Rewrite("# unplugged\n");
            Poll();
            ASSERT_TRUE(Boxes().empty());
        }
        bool opened = false;
        std::string count;
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = true;
            TypeCollectionViewKeys(view, TP::kLengthEditID, "3.5");
            TypeCollectionViewKeys(view, TP::kRateEditID, "10000");
            count = ReadText(view, TP::kSamplesLabelID);
            EndWithOK(view);
        });
        ChooseMenuItem(fMenus, "EXPR", "xCfg");
        SetNextDialogViewScript(nullptr);
        DrainEvents();
        ASSERT_TRUE(opened);
        if (typedWhileOut)
        {
            Rewrite(lines);
            Poll();
            ASSERT_EQ(Boxes().size(), 1u);
            box = Boxes().front();
            fSampling = Box();
        }
        GCollectionRecord probe = Coordinator()->GetCollectionRecord();
        const double runPeriod = box->GetCollectionDeltaT(probe);
        EXPECT_NEAR(runPeriod, 0.0009, 1e-12) << "three memory sensors: 4095 points each for 3.5 s";
        EXPECT_NEAR(Coordinator()->GetCollectionRecord().DeltaT, runPeriod, 1e-12) << "the record holds the run's period";

        std::string rate, period, shownCount, warnings;
        SetNextDialogViewScript([&](LXDialog& view) {
            rate = ReadText(view, TP::kRateEditID);
            period = ReadText(view, TP::kPeriodEditID);
            shownCount = ReadText(view, TP::kSamplesLabelID);
            warnings = ReadText(view, TP::kWarningsTextID);
            EndWithCancel(view);
        });
        ChooseMenuItem(fMenus, "EXPR", "xCfg");
        SetNextDialogViewScript(nullptr);
        DrainEvents();
        EXPECT_NEAR(std::stod(period), runPeriod, 1e-9) << period;
        EXPECT_NEAR(std::stod(rate), 1.0 / runPeriod, 1e-3) << rate;
        // The box reads the thermistor at the run's rate: no limit of it.
        const cppstring sensorLimit = GetStringByKey(L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_WARNING");
        const cppstring sensorSub = GetStringByKey(L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_MAX_SENSOR_SUB");
        const std::string limitText = ConvertWideToUTF8(sensorLimit.substr(sensorLimit.find(sensorSub) + sensorSub.size(), 12));
        EXPECT_EQ(warnings.find(limitText), std::string::npos) << warnings;

        ScriptedDialogs dialogs;
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
        ASSERT_TRUE(TickUntilTheEnd());
        EXPECT_NEAR(Coordinator()->GetCollectionRecord().DeltaT, runPeriod, 1e-12) << "the run kept the period shown";
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_NE(dialogs.Shown().front().text.find(L"fewer points than it measured"), cppstring::npos);
        const cppstring name = TimeColumn()->GetName();
        ForgetBox();
        const std::vector<double> times =
            StoredColumn(fFiles.Path() + (typedWhileOut ? "fast-replugged.cmbl" : "fast-dialog-run.cmbl"), name);
        ASSERT_GE(times.size(), 2u);
        EXPECT_EQ(shownCount, std::to_string(times.size())) << "the count shown is the run's";
        if (!typedWhileOut)
        {
            EXPECT_EQ(count, shownCount);
        }
        EXPECT_NEAR(times[1] - times[0], runPeriod, 1e-9);
    }
}

// Records the box leaves out of a real-time run: every later row holds what
// the box measured at its own time, the rows of the records left out stay
// empty, one trace line counts them, and the run ends at its length.
TEST_F(BoxCollection, RecordsTheBoxDoesNotSendLeaveTheirRowsEmptyAndTheLaterRowsAtTheirTimes)
{
    GMBLTessoraSource* box = PlugIn(RampLines("fault drop 60 40\n", "ramp -9 0.5"));
    ASSERT_NE(box, nullptr);
    GMBLSensor* volts = SensorOn(box, 2);
    ASSERT_NE(volts, nullptr);
    TraceCapture trace;
    Collect(0.05, 10.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_NO_FATAL_FAILURE(ExpectEvenTimes(times, 201u, 0.05));
    const std::vector<double> rows = Values(ColumnOn(box, 2));
    ASSERT_EQ(rows.size(), times.size());
    // The ramp at each row's own time, within a step of the 12-bit reading.
    const double start = RawVolts(volts, rows.front());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (i >= 60 && i < 100)
            ASSERT_TRUE(std::isnan(rows[i])) << "a record left out: " << i;
        else
            ASSERT_NEAR(RawVolts(volts, rows[i]), start + 0.5 * times[i], 1.5 * kTenVoltStep) << i;
    }
    const cppstring text = trace.Text();
    const size_t at = text.find(L"did not send 40 records");
    EXPECT_NE(at, cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_EQ(text.find(L"did not send", at + 1), cppstring::npos) << "one line";

    // The same cells in the saved document.
    const cppstring name = ColumnOn(box, 2)->GetName();
    ForgetBox();
    const std::vector<double> stored = StoredColumn(fFiles.Path() + "dropped-records.cmbl", name);
    ASSERT_EQ(stored.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (std::isnan(rows[i]))
            ASSERT_TRUE(std::isnan(stored[i])) << i;
        else
            ASSERT_NEAR(stored[i], rows[i], 1e-6) << i;
    }
}

// A worker held at its first sleep of a length once armed, until the main
// thread waits for a worker to end; that worker's sleeps after it are
// counted (a later thread of the same id is another), so a test sees how
// long the worker went on after its stop was asked, by the test clock.
thread_local bool tHeldByGate = false;
struct WorkerGate
{
    std::atomic<bool> armed{false};
    std::atomic<bool> arrived{false};
    std::atomic<int64_t> sleptAfterMs{0};
    // The main thread's sleeps.
    std::atomic<int64_t> mainSleptMs{0};
    int length = -1;
};

class BoxStop : public BoxCollection
{
protected:
    // The box's sleeps as the fixture's, the gate looked at first (a
    // length of -1 holds no worker).
    void HoldWorkersAt(int milliseconds)
    {
        fGate->length = milliseconds;
        SetSleepHook([now = fNow, simulation = fSimulation.get(), gate = fGate,
                      main = std::this_thread::get_id()](int slept) {
            const bool onMain = std::this_thread::get_id() == main;
            if (!onMain && gate->armed.load() && slept == gate->length && !gate->arrived.load() &&
                !gate->arrived.exchange(true))
            {
                tHeldByGate = true;
                const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                while (!IsThreadWaitUnderWay() && std::chrono::steady_clock::now() < limit)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            else if (tHeldByGate)
                gate->sleptAfterMs += slept;
            if (onMain)
                gate->mainSleptMs += slept;
            if (simulation != nullptr && simulation->OpenNodeDescriptors() > 0 && simulation->Box(kNode) != nullptr)
                simulation->WaitForReaderWaiting(kNode, 5000);
            *now += int64_t(slept) * 1000;
        });
    }
    // The box falls silent as its device file says; the program's USB poll
    // reads the file.  The trouble a worker may report meanwhile is left
    // for the next delivery.
    void Silence(const std::string& lines)
    {
        Rewrite(lines + "fault silent\n");
        EXPECT_TRUE(PollForUSBDevices());
    }

    std::shared_ptr<WorkerGate> fGate = std::make_shared<WorkerGate>();
};

// Live readings of a box that falls silent: Experiment › Collect stops them
// without waiting for every reading's replies that never come.
TEST_F(BoxStop, LiveReadingsOfASilentBoxEndAtOnceWhenCollectStopsThem)
{
    const std::string lines = Lines(false, false);
    Rewrite("# nothing plugged in\n");
    Choose("FILE", "FNew");
    DeliverAllPendingMessages();
    Rewrite(lines);
    EXPECT_TRUE(PollForUSBDevices());
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_EQ(Boxes().size(), 1u);
    ASSERT_TRUE(Coordinator()->AreLiveReadoutsRunning());

    // The live thread is held at a poll for a reading's reply.  The silent
    // box may be reported lost meanwhile: its message is answered.
    ScriptedDialogs dialogs;
    HoldWorkersAt(50);
    Silence(lines);
    fGate->armed = true;
    ASSERT_TRUE(WaitForWork([&] { return fGate->arrived.load(); })) << "a live reading waits for its reply";

    SetTimedRun(Coordinator()->GetCollectionRecord(), 0.05, 10.0);
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    DrainEvents();
    EXPECT_FALSE(Coordinator()->AreLiveReadoutsRunning());
    EXPECT_LE(fGate->sleptAfterMs.load(), 100) << "the live thread went on for " << fGate->sleptAfterMs.load()
                                               << " ms of the test clock after Collect stopped it";
    if (Coordinator()->GetCollectingFlag())
        ChooseMenuItem(fMenus, "EXPR", "Coll");
    DeliverAllPendingMessages();
    DrainEvents();
}

// A slow oversampled run whose box falls silent while it waits for a burst:
// Experiment › Stop ends the wait at once.
TEST_F(BoxStop, StopEndsTheWaitForASilentBoxsBurstAtOnce)
{
    const std::string lines = Lines(false, false);
    GMBLTessoraSource* box = PlugIn(lines);
    ASSERT_NE(box, nullptr);
    Collect(2.0, 60.0, true);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerSlowRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntil([&] { return !Values(TimeColumn()).empty(); })) << "a first burst came";

    // The worker is held at a poll of the burst that does not come.  The
    // silent box may be reported lost after the run: its message is answered.
    ScriptedDialogs dialogs;
    HoldWorkersAt(GMBLCollectHandlerSlowRT::kBurstPollMs);
    Silence(lines);
    fGate->armed = true;
    ASSERT_TRUE(WaitForWork([&] { return fGate->arrived.load(); })) << "the run waits for a burst";

    ChooseMenuItem(fMenus, "EXPR", "Coll");
    DrainEvents();
    EXPECT_FALSE(Coordinator()->GetCollectingFlag()) << "Stop answers";
    EXPECT_LE(fGate->sleptAfterMs.load(), int64_t(GMBLCollectHandlerSlowRT::kBurstPollMs))
        << "the worker went on for " << fGate->sleptAfterMs.load() << " ms of the test clock after Stop";
    DeliverAllPendingMessages();
    DrainEvents();
}

// A photogate run whose box falls silent: Experiment › Stop answers after
// the box's reply time-out (1 s) and the stop's commands, though the box
// never sends the events it still owes.
TEST_F(BoxStop, StopOfAPhotogateRunWhoseBoxFellSilentAnswersAfterOneReplyTimeOut)
{
    const std::string lines = ShippedDeviceFile("interface-box-photogate.txt");
    GMBLTessoraSource* box = PlugIn(lines);
    ASSERT_NE(box, nullptr);
    Collect(0.1, 60.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerDigitalRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntil([&] { return Values(TimeColumn()).size() > 10; }));
    ScriptedDialogs dialogs;
    HoldWorkersAt(-1);
    Silence(lines);
    const int64_t before = fGate->mainSleptMs.load();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    const double seconds = double(fGate->mainSleptMs.load() - before) * 1e-3;
    EXPECT_FALSE(Coordinator()->GetCollectingFlag()) << "Stop answers";
    EXPECT_LT(seconds, 2.0) << "Stop answered after " << seconds << " s of the main thread's test clock";
    DeliverAllPendingMessages();
    DrainEvents();
}

// Experiment › Stop during a run through the box's memory (the shipped
// device file, 0.0001 s asked for 5 s, the box storing every 0.0013 s):
// the box ends its run with what it sampled until Stop, the program fetches
// it, and the rows, at their times and with the box's readings, are the run
// and its saved document; a Stop after the run's length keeps the whole run.
// From the moment of Stop on the worker's sleeps move the clock no more, so
// they do not take the box past that moment.
class BoxStoredRunStop : public BoxStop
{
protected:
    struct Case
    {
        double stopAt;    // s of the run
        bool wholeRun;
    };
    void StopAndReadBack(const Case c)
    {
        constexpr double kPeriod = 0.0013;
        GMBLTessoraSource* box = PlugIn(ShippedDeviceFile());
        ASSERT_NE(box, nullptr);
        GMBLSensor* volts = SensorOn(box, 2);
        ASSERT_NE(volts, nullptr);
        ASSERT_NE(SensorOn(box, 1), nullptr);
        ScriptedDialogs dialogs;
        Box()->ClearLog();
        fClockCap->store(fNow->load() + int64_t(c.stopAt * 1e6));
        Collect(0.0001, 5.0);
        auto* handler = dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler());
        ASSERT_NE(handler, nullptr);
        ASSERT_NEAR(handler->GetRealDeltaT(), kPeriod, 1e-12);
        ASSERT_TRUE(TickUntil([&] { return fNow->load() >= fClockCap->load() || !Coordinator()->GetCollectingFlag(); }));
        // A loaded machine may start the box's run later after Collect: for
        // a Stop after the run's length the clock goes on until the box has
        // sampled the whole run.
        if (c.wholeRun)
        {
            ASSERT_TRUE(TickUntilAtCap(
                [&] { return Box()->StoredPointsTaken() >= 3847 || !Coordinator()->GetCollectingFlag(); }));
        }
        MoveClockOnMainOnly();
        fClockCap->store(std::numeric_limits<int64_t>::max());
        if (Coordinator()->GetCollectingFlag())
            ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
        DeliverAllPendingMessages();
        ASSERT_FALSE(Coordinator()->GetCollectingFlag()) << "Stop answers";
        EXPECT_TRUE(dialogs.Shown().empty()) << ConvertWideToUTF8(dialogs.Shown().front().text);

        // The box's own count of what it sampled, and when its run began and
        // when it was told to stop (ms of its clock).
        const int64_t taken = Box()->StoredPointsTaken();
        double runStart = -1.0;
        double stoppedAt = -1.0;
        for (const SimulatedInterfaceBox::LoggedCommand& command : Box()->Log())
        {
            if (command.text.rfind("s{3,", 0) == 0)
                runStart = double(command.milliseconds) * 1e-3;
            else if (runStart >= 0.0 && stoppedAt < 0.0 && command.text.rfind("s{6,0}", 0) == 0)
                stoppedAt = double(command.milliseconds) * 1e-3;
        }
        ASSERT_GE(runStart, 0.0) << "the box was told to start its run";
        if (c.wholeRun)
            EXPECT_EQ(taken, 3847);
        else
        {
            // The box sampled from its start until Stop told it to stop (a
            // loaded machine may start its run later after Collect); Stop
            // came well into the run.
            ASSERT_GT(stoppedAt, runStart) << "the box was told to stop";
            EXPECT_GT(stoppedAt - runStart, c.stopAt / 2.0);
            EXPECT_NEAR(double(taken), (stoppedAt - runStart) / kPeriod, 2.0);
            EXPECT_LT(taken, 3847);
        }
        const cppstring timeName = TimeColumn()->GetName();
        const cppstring warmName = ColumnOn(box, 1)->GetName();
        const cppstring voltName = ColumnOn(box, 2)->GetName();
        ForgetBox();
        const std::vector<double> times = Values(TimeColumn());
        const std::vector<double> warm = Values(ColumnOn(box, 1));
        const std::vector<double> rows = Values(ColumnOn(box, 2));
        ASSERT_EQ(times.size(), size_t(taken));
        ASSERT_EQ(warm.size(), times.size());
        ASSERT_EQ(rows.size(), times.size());
        for (size_t i = 0; i < times.size(); ++i)
        {
            ASSERT_NEAR(times[i], kPeriod * double(i), 1e-9) << i;
            ASSERT_TRUE(std::isfinite(warm[i])) << i;
            // The probe's sine (4 V, 20 s) at the sample's time on the box.
            const double expected = 4.0 * std::sin(2.0 * M_PI * (runStart + times[i]) / 20.0);
            ASSERT_NEAR(RawVolts(volts, rows[i]), expected, 1.5 * kTenVoltStep + 0.003) << i;
        }
        // File › Save, File › Open: the same rows.
        ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "stopped-stored-run.cmbl"));
        GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
        ASSERT_NE(reopened, nullptr);
        const std::pair<cppstring, const std::vector<double>*> saved[] = {
            {timeName, &times}, {warmName, &warm}, {voltName, &rows}};
        for (const auto& column : saved)
        {
            const std::vector<double> cells = ColumnValues(reopened->FindColumnByName(column.first));
            ASSERT_EQ(cells.size(), column.second->size()) << ConvertWideToUTF8(column.first);
            for (size_t i = 0; i < cells.size(); ++i)
                ASSERT_NEAR(cells[i], (*column.second)[i], 1e-6) << ConvertWideToUTF8(column.first) << " " << i;
        }
    }
};

TEST_F(BoxStoredRunStop, StopThreeSecondsIntoTheRunKeepsTheRowsTheBoxRecordedUntilStop)
{
    StopAndReadBack({3.0, false});
}

TEST_F(BoxStoredRunStop, StopJustAfterTheRunsLengthKeepsTheWholeRun)
{
    StopAndReadBack({5.2, true});
}


// A run through the memory of a box that falls silent 0.4 s into it, the
// person pressing Stop: the box sends nothing of its run, no row, empty or
// not, is left, and one message says the run in the box is lost, not that
// the data collected until then are kept.  The worker's sleeps move the
// clock no more from before the silence on, so Stop finds the silence
// first; or they go on until the worker has found the silence, and the
// person presses Stop before the program has told it.
class BoxStoredRunSilentAtStop : public BoxStop
{
protected:
    void SilenceThenStop(bool workerFindsItFirst, const char* told)
    {
        const std::string lines = RampLines();
        GMBLTessoraSource* box = PlugIn(lines);
        ASSERT_NE(box, nullptr);
        fClockCap->store(fNow->load() + 400000);
        Collect(0.002, 5.0);
        GMBLCollectHandler* handler = box->GetCollectHandler();
        ASSERT_NE(dynamic_cast<GMBLCollectHandlerNRT*>(handler), nullptr);
        ASSERT_TRUE(TickUntil([&] { return fNow->load() >= fClockCap->load(); }));
        ASSERT_EQ(Box()->GetStoredRun(), SimulatedInterfaceBox::StoredRun::kSampling);
        ScriptedDialogs dialogs;
        if (workerFindsItFirst)
        {
            Silence(lines);
            fClockCap->store(std::numeric_limits<int64_t>::max());
            // The worker's passes move the clock past the box's time-out;
            // what it posts waits until after Stop.
            ASSERT_TRUE(WaitForWork([&] { return handler->WasLostDuringLastRun(); }));
        }
        else
        {
            MoveClockOnMainOnly();
            Silence(lines);
            ASSERT_FALSE(handler->WasLostDuringLastRun());
        }
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
        DeliverAllPendingMessages();
        EXPECT_FALSE(Coordinator()->GetCollectingFlag()) << "Stop answers";
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        ASSERT_NE(latest, nullptr);
        for (uint32_t id : latest->GetColumnIDs(true))
            EXPECT_EQ(latest->GetColumn(id)->GetCellCount(), 0u)
                << ConvertWideToUTF8(latest->GetColumn(id)->GetName());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const std::string text = ConvertWideToUTF8(dialogs.Shown().front().text);
        EXPECT_NE(text.find(told), std::string::npos) << text;
        EXPECT_NE(text.find("still in the box and are lost"), std::string::npos) << text;
        EXPECT_EQ(text.find("are kept"), std::string::npos) << text;
    }
};

TEST_F(BoxStoredRunSilentAtStop, StopBeforeTheWorkerFindsTheSilenceSaysTheRunInTheBoxIsLostAtStop)
{
    SilenceThenStop(false, "when the data collection was stopped");
}

TEST_F(BoxStoredRunSilentAtStop, StopAfterTheWorkerFoundTheSilenceSaysTheBoxStoppedAnsweringAndItsRunIsLost)
{
    SilenceThenStop(true, "stopped answering");
}

// A box that falls silent while it samples a run into its memory: the run
// ends, and the message says the run in the box is lost, not that the data
// collected until then are kept.
TEST_F(BoxStop, ABoxSilentDuringARunThroughItsMemoryIsSaidToHaveLostTheRunInTheBox)
{
    const std::string lines = RampLines();
    GMBLTessoraSource* box = PlugIn(lines);
    ASSERT_NE(box, nullptr);
    fClockCap->store(fNow->load() + 400000);
    Collect(0.0005, 1.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntil([&] { return fNow->load() >= fClockCap->load(); }));
    ASSERT_EQ(Box()->GetStoredRun(), SimulatedInterfaceBox::StoredRun::kSampling);
    ScriptedDialogs dialogs;
    Silence(lines);
    fClockCap->store(std::numeric_limits<int64_t>::max());
    ASSERT_TRUE(TickUntil([&] { return !Coordinator()->GetCollectingFlag() && !dialogs.Shown().empty(); }))
        << "the silent box ends the run";
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const std::string text = ConvertWideToUTF8(dialogs.Shown().front().text);
    EXPECT_NE(text.find("stopped answering"), std::string::npos) << text;
    EXPECT_NE(text.find("still in the box and are lost"), std::string::npos) << text;
    EXPECT_EQ(text.find("are kept"), std::string::npos) << text;
}

// An oversampled run (five box records a row) whose box leaves records 60
// to 99 out: the row they begin holds the mean of its records that came, the
// rows they cover are empty, the row they end holds its one record, and every
// later row the mean of its own five, each at its own time.
TEST_F(BoxCollection, RecordsLeftOutOfAnOversampledRunLeaveEachRowWithItsOwnRecords)
{
    GMBLTessoraSource* box = PlugIn("box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\n"
                                    "channel 1 10 constant 1.6\nchannel 2 2 ramp -9 2\nfault drop 60 40\n");
    ASSERT_NE(box, nullptr);
    GMBLSensor* volts = SensorOn(box, 2);
    ASSERT_NE(volts, nullptr);
    TraceCapture trace;
    Collect(0.05, 2.0, true);
    auto* handler = dynamic_cast<GMBLCollectHandlerRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetOversampleCount(), 5) << "records every 0.01 s";
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_NO_FATAL_FAILURE(ExpectEvenTimes(times, 41u, 0.05));
    const std::vector<double> rows = Values(ColumnOn(box, 2));
    ASSERT_EQ(rows.size(), times.size());
    // Record k at k x 0.01 s; row 0 is record 0, row i records 5i-4 to 5i.
    const double start = RawVolts(volts, rows.front());
    const auto meanTime = [](int first, int last) { return 0.01 * double(first + last) / 2.0; };
    for (size_t i = 1; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        if (i >= 13 && i <= 19)
        {
            EXPECT_TRUE(std::isnan(rows[i])) << "records 61 to 95 left out";
            continue;
        }
        const int first = i == 20 ? 100 : 5 * int(i) - 4;
        const int last = i == 12 ? 59 : 5 * int(i);
        ASSERT_FALSE(std::isnan(rows[i]));
        EXPECT_NEAR(RawVolts(volts, rows[i]), start + 2.0 * meanTime(first, last), 1.5 * kTenVoltStep);
    }
    EXPECT_NE(trace.Text().find(L"did not send 40 records"), cppstring::npos) << "[" << ConvertWideToUTF8(trace.Text()) << "]";
}

// The box leaves its first stored column out, or sends it without points:
// each later column stays with its own sensor, the first sensor's column
// is empty, and the person is told which sensor got no data.
class BoxFirstColumnMissing : public BoxCollection, public testing::WithParamInterface<const char*>
{
};

TEST_P(BoxFirstColumnMissing, EachSensorKeepsItsOwnValuesAndTheMessageNamesTheOneWithout)
{
    GMBLTessoraSource* box = PlugIn(RampLines(std::string("fault ") + GetParam() + "\n", "ramp -9.9 0.1"));
    ASSERT_NE(box, nullptr);
    GMBLSensor* temperature = SensorOn(box, 1);
    GMBLSensor* volts = SensorOn(box, 2);
    GMBLSensor* motion = SensorOn(box, 5);
    ASSERT_NE(temperature, nullptr);
    ASSERT_NE(volts, nullptr);
    ASSERT_NE(motion, nullptr);
    ScriptedDialogs dialogs;
    Collect(0.0005, 1.0);
    auto* handler = dynamic_cast<GMBLCollectHandlerNRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    const int32_t factor = handler->GetUndersampleFactor();
    ASSERT_GT(factor, 1);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), 2001u);
    const std::string file = fFiles.Path() + "missing-column.cmbl";
    const cppstring names[] = {ColumnOn(box, 1)->GetName(), ColumnOn(box, 2)->GetName(), ColumnOn(box, 5)->GetName()};
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const cppstring text = dialogs.Shown().front().text;
    EXPECT_NE(text.find(L"sent no data for"), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_NE(text.find(temperature->sensorRecord.LocalName), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_EQ(text.find(volts->sensorRecord.LocalName), cppstring::npos) << ConvertWideToUTF8(text);
    const double echo = motion->CalibrateValue(std::round(2.0 * kDistance / 343.0 / 1.6e-6));
    const std::vector<double> warm = Values(ColumnOn(box, 1));
    const std::vector<double> rows = Values(ColumnOn(box, 2));
    const std::vector<double> positions = Values(ColumnOn(box, 5));
    ASSERT_EQ(warm.size(), times.size());
    ASSERT_EQ(rows.size(), times.size());
    ASSERT_EQ(positions.size(), times.size());
    for (double t : warm)
        ASSERT_TRUE(std::isnan(t)) << "no temperature from another channel";
    // The probe's own ramp, within a step of its 12-bit reading; it runs from
    // the box's making, so the run starts on it as late as the box's clock
    // has gone on meanwhile.
    const double voltStart = RawVolts(volts, rows.front());
    EXPECT_GE(voltStart, -9.9 - 1.5 * kTenVoltStep);
    EXPECT_LT(voltStart, 9.0);
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_NEAR(RawVolts(volts, rows[i]), voltStart + 0.1 * times[i], 1.5 * kTenVoltStep) << i;
    // The detector's own distance on every f-th row.
    for (size_t i = 0; i < positions.size(); ++i)
    {
        if (i % size_t(factor) == 0)
            ASSERT_NEAR(positions[i], echo, 1e-9) << i;
        else
            ASSERT_TRUE(std::isnan(positions[i])) << i;
    }

    // The same cells in the saved document.
    ForgetBox();
    ASSERT_TRUE(SaveAndReopen(file));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    const std::vector<double>* columns[] = {&warm, &rows, &positions};
    for (size_t c = 0; c < 3; ++c)
    {
        const std::vector<double> stored = ColumnValues(reopened->FindColumnByName(names[c]));
        ASSERT_EQ(stored.size(), times.size()) << c;
        for (size_t i = 0; i < stored.size(); ++i)
        {
            const double kept = (*columns[c])[i];
            if (std::isnan(kept))
                ASSERT_TRUE(std::isnan(stored[i])) << c << " " << i;
            else
                ASSERT_NEAR(stored[i], kept, 1e-6) << c << " " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxFirstColumnMissing, testing::Values("column-absent", "column-empty"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "column-absent" ? "Absent" : "Empty";
                         });

// Experiment › Data Collection Setup in its real view: the box's "at most"
// warning follows the length typed in the dialog, not the run set before:
// 2000 a second fits the box's memory for 1 s but not for 180 s.
TEST_F(BoxCollection, TheDialogsBoxRateWarningFollowsTheTypedLength)
{
    GMBLTessoraSource* box = PlugIn(Lines(false, false));
    ASSERT_NE(box, nullptr);
    SetTimedRun(Coordinator()->GetCollectionRecord(), 0.05, 180.0);
    const cppstring name = box->GetSourceDescription(false);
    auto boxWarned = [&](LXDialog& view) {
        auto* text = dynamic_cast<Gtk::TextView*>(FindControl(view, GDataCollectionTimePanel::kWarningsTextID));
        EXPECT_NE(text, nullptr);
        return text != nullptr && ConvertUTF8ToWide(text->get_buffer()->get_text()).find(name) != cppstring::npos;
    };
    bool opened = false, warnedAtOneSecond = true, warnedAt180 = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        opened = true;
        TypeCollectionViewKeys(view, GDataCollectionTimePanel::kLengthEditID, "1");
        TypeCollectionViewKeys(view, GDataCollectionTimePanel::kRateEditID, "2000");
        warnedAtOneSecond = boxWarned(view);
        TypeCollectionViewKeys(view, GDataCollectionTimePanel::kLengthEditID, "180");
        warnedAt180 = boxWarned(view);
        EndWithCancel(view);
    });
    ChooseMenuItem(fMenus, "EXPR", "xCfg");
    SetNextDialogViewScript(nullptr);
    DrainEvents();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(warnedAtOneSecond);
    EXPECT_TRUE(warnedAt180);
}

// The shipped photogate box: a time-based run fills the temperature rows
// and the gate's edges at their box times; a digital-events run of six
// events gives a row for each; both kept through File › Save and Open.
TEST_F(BoxCollection, ThePhotogateBoxCollectsTimedAndDigitalEventsRunsThatSurviveSaveAndOpen)
{
    GMBLTessoraSource* box = PlugIn(ShippedDeviceFile("interface-box-photogate.txt"));
    ASSERT_NE(box, nullptr);
    GMBLSensor* gate = SensorOn(box, 5);
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->sensorRecord.IDName, L"KRT");
    const auto rowsOf = [&](const GColumn* column) {
        std::vector<std::pair<double, double>> rows;
        const std::vector<double> times = Values(TimeColumn());
        const std::vector<double> values = Values(column);
        for (size_t i = 0; i < values.size() && i < times.size(); ++i)
            if (std::isfinite(values[i]))
                rows.emplace_back(times[i], values[i]);
        return rows;
    };
    const auto edges = [](int count) {
        std::vector<std::pair<double, double>> rows;
        for (int i = 0; i < count; ++i)
            rows.emplace_back(0.5 * (i / 2 + 1) + (i % 2 == 1 ? 0.1 : 0.0), i % 2 == 0 ? 1.0 : 0.0);
        return rows;
    };
    const auto expectRows = [](const std::vector<std::pair<double, double>>& rows,
                               const std::vector<std::pair<double, double>>& expected) {
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_NEAR(rows[i].first, expected[i].first, 1e-9) << i;
            EXPECT_EQ(rows[i].second, expected[i].second) << i;
        }
    };

    Collect(0.1, 3.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerDigitalRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    EXPECT_EQ(rowsOf(ColumnOn(box, 1)).size(), 31u) << "the temperature every 0.1 s from 0 to 3 s";
    // The edge at the run's last instant (3 s) comes only when a query of
    // the gate was still on its way as the run ended.
    const std::vector<std::pair<double, double>> timed = rowsOf(ColumnOn(box, 5));
    expectRows(timed, edges(timed.size() == 11 ? 11 : 10));

    // Digital events, ending after six.
    GCollectionRecord& record = Coordinator()->GetCollectionRecord();
    record.UserCollectMode = kCollectModeDigitalEvents;
    record.EndDigitalAfterNum = true;
    record.NumDigitalEvents = 6;
    box->ValidateSettings();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    DrainEvents();
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<std::pair<double, double>> events = rowsOf(ColumnOn(box, 5));
    expectRows(events, edges(6));
    EXPECT_EQ(Values(TimeColumn()).size(), 6u) << "a row for each event, none for the live records";

    const cppstring gateName = ColumnOn(box, 5)->GetName();
    ForgetBox();
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "photogate-events.cmbl"));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    const std::vector<double> times = Values(reopened->FindColumnByName(L"Time"));
    const std::vector<double> states = Values(reopened->FindColumnByName(gateName));
    ASSERT_EQ(times.size(), events.size());
    ASSERT_EQ(states.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_NEAR(times[i], events[i].first, 1e-9) << i;
        EXPECT_EQ(states[i], events[i].second) << i;
    }
}

// The photogate box whose gate is blocked at 0.55 s and 1.505 s, between
// the samples of a run at 0.1 s.
class BoxPhotogateTimes : public BoxCollection
{
protected:
    GMBLTessoraSource* PlugInGate()
    {
        std::string lines = ShippedDeviceFile("interface-box-photogate.txt");
        const size_t at = lines.find("events 5 gate 0.5 0.1");
        EXPECT_NE(at, std::string::npos);
        if (at == std::string::npos)
            return nullptr;
        lines.replace(at, std::string("events 5 gate 0.5 0.1").size(), "events 5 states 0.55 0 0.65 1 1.505 0 1.6 1");
        return PlugIn(lines);
    }
    // Experiment › Data Collection: 3 s at 10 samples a second, then OK.
    void SetUpTenASecondInTheDialog()
    {
        bool opened = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = true;
            TypeCollectionViewKeys(view, GDataCollectionTimePanel::kLengthEditID, "3");
            TypeCollectionViewKeys(view, GDataCollectionTimePanel::kRateEditID, "10");
            EndWithOK(view);
        });
        ChooseMenuItem(fMenus, "EXPR", "xCfg");
        SetNextDialogViewScript(nullptr);
        DrainEvents();
        ASSERT_TRUE(opened);
        ASSERT_NEAR(Coordinator()->GetCollectionRecord().DeltaT, 0.1, 1e-12);
    }
    // Experiment › Collect, to the run's end.
    void CollectToTheEnd()
    {
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
        ASSERT_TRUE(TickUntilTheEnd());
    }
    // Data › Column Options › Time, its decimal places chosen, then OK.
    void SetTimeDecimalsInColumnOptions(const char* places)
    {
        bool ran = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            ran = true;
            dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(1);
            auto* list = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(GColumnOptionsPanel::kPrecisionID));
            ASSERT_NE(nullptr, list);
            bool picked = false;
            for (int row = 0; row < int(list->get_model()->children().size()) && !picked; ++row)
            {
                list->set_active(row);
                picked = list->get_active_text() == places;
            }
            EXPECT_TRUE(picked) << "no row " << places;
            EndWithOK(view);
        });
        fMenus.OnMenuActivate("DATA");
        const std::vector<cppstring> entries =
            GetDataMenuEntries(*GetAppBrain()->GetDataWorld(), EDataMenuGroup::ColumnOptions);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == TimeColumn()->GetName())
            {
                Glib::RefPtr<Gtk::Action> action =
                    fMenus.GetAction(ConvertWideToUTF8(GetDataMenuItemName(EDataMenuGroup::ColumnOptions, int(i))));
                ASSERT_TRUE(bool(action));
                action->activate();
                DrainEvents();
                break;
            }
        SetNextDialogViewScript(nullptr);
        ASSERT_TRUE(ran) << "no Column Options for the time column";
    }
};

// The gate's edges between the samples show all their decimals, up to the
// box's clock, and no two rows of different times look the same; so the
// document opens again.
TEST_F(BoxPhotogateTimes, EdgesBetweenTheSamplesShowTheDecimalsTheyNeed)
{
    GMBLTessoraSource* box = PlugInGate();
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(SetUpTenASecondInTheDialog());
    ASSERT_NO_FATAL_FAILURE(CollectToTheEnd());
    GColumn* time = TimeColumn();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(ShownTimes(time, {0.55, 0.6, 0.65, 1.5, 1.505, 1.6}),
              (std::vector<std::string>{"0.550", "0.600", "0.650", "1.500", "1.505", "1.600"}));
    EXPECT_EQ(RowsThatLookAlike(time), "");

    ForgetBox();
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "photogate-times.cmbl"));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(ShownTimes(reopened->FindColumnByName(L"Time"), {0.55, 1.505}),
              (std::vector<std::string>{"0.550", "1.505"}));
}

// Decimals the person set in Column Options stay, whatever the edges need.
TEST_F(BoxPhotogateTimes, DecimalsThePersonSetForTheTimeColumnStay)
{
    GMBLTessoraSource* box = PlugInGate();
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(SetUpTenASecondInTheDialog());
    ASSERT_NO_FATAL_FAILURE(SetTimeDecimalsInColumnOptions("2"));
    ASSERT_EQ(TimeColumn()->GetPrecision(), 2);
    ASSERT_NO_FATAL_FAILURE(CollectToTheEnd());
    EXPECT_EQ(TimeColumn()->GetPrecision(), 2);
    EXPECT_EQ(ShownTimes(TimeColumn(), {0.55, 0.6}), (std::vector<std::string>{"0.55", "0.60"}));
}

// The photogate box at 20 a second, whose gate events the box keeps until
// Stop: the gate's rows and what the run left.
class BoxPhotogateFetch : public BoxCollection
{
protected:
    // Collect, and Experiment › Stop once the run is 6 s long; the lines
    // replace the device file 2 s into the run, or just before Stop.  At 20
    // a second the events are fetched after Stop, at 10 also during the run.
    void RunAndStop(GMBLTessoraSource* box, const std::string& atTwoSeconds, const std::string& beforeStop,
                    double deltaT = 0.05)
    {
        ASSERT_NE(box, nullptr);
        // The clock stands 8 s on until Stop: on a busy machine the worker's
        // sleeps could otherwise take the run past its end first.
        fClockCap->store(fNow->load() + 8000000);
        Collect(deltaT, 60.0);
        auto* handler = dynamic_cast<GMBLCollectHandlerDigitalRT*>(box->GetCollectHandler());
        ASSERT_NE(handler, nullptr);
        ASSERT_EQ(handler->AreQueriesHeldUntilEnd(), deltaT < 0.1) << "the events are fetched after Stop";
        const auto lasting = [&](double seconds) {
            return TickUntilAtCap([&] {
                const std::vector<double> times = Values(TimeColumn());
                return !times.empty() && times.back() >= seconds;
            });
        };
        if (!atTwoSeconds.empty())
        {
            ASSERT_TRUE(lasting(2.0));
            Rewrite(atTwoSeconds);
            Poll();
        }
        ASSERT_TRUE(lasting(6.0));
        if (!beforeStop.empty())
        {
            Rewrite(beforeStop);
            Poll();
        }
        // The fetch after Stop awaits its replies by the clock.
        StopTheRun();
        DeliverAllPendingMessages();
        ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    }
    // The rows whose cell of the column holds a value: (time, value).
    static std::vector<std::pair<double, double>> RowsWithValues(const std::vector<double>& times,
                                                                 const std::vector<double>& values)
    {
        std::vector<std::pair<double, double>> rows;
        for (size_t i = 0; i < values.size() && i < times.size(); ++i)
            if (std::isfinite(values[i]))
                rows.emplace_back(times[i], values[i]);
        return rows;
    }
    // The gate's first edges: blocked every 0.5 s, unblocked 0.1 s later.
    static void ExpectEdges(const std::vector<std::pair<double, double>>& rows, size_t count)
    {
        ASSERT_EQ(rows.size(), count);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_NEAR(rows[i].first, 0.5 * double(i / 2 + 1) + (i % 2 == 1 ? 0.1 : 0.0), 1e-9) << i;
            EXPECT_EQ(rows[i].second, i % 2 == 0 ? 1.0 : 0.0) << i;
        }
    }
    // The gate's column holds every edge the box recorded, at its time, also
    // after File › Save and File › Open of the run.
    void ExpectEveryEdgeThroughSaveAndOpen(GMBLTessoraSource* box, size_t recorded, const std::string& file)
    {
        ExpectEdges(RowsWithValues(Values(TimeColumn()), Values(ColumnOn(box, 5))), recorded);
        const cppstring gateName = ColumnOn(box, 5)->GetName();
        ForgetBox();
        ASSERT_TRUE(SaveAndReopen(fFiles.Path() + file));
        GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
        ASSERT_NE(reopened, nullptr);
        ExpectEdges(RowsWithValues(Values(reopened->FindColumnByName(L"Time")), Values(reopened->FindColumnByName(gateName))),
                    recorded);
    }
    // The digital queries (s{12,...}) the box received since its log was cleared.
    size_t QueriesOfForm(const std::string& form)
    {
        size_t count = 0;
        for (const SimulatedInterfaceBox::LoggedCommand& command : Box()->Log())
            count += command.text.rfind("s{12,", 0) == 0 &&
                             command.text.find("," + form + "}") != std::string::npos
                         ? 1
                         : 0;
        return count;
    }
};

struct ReplyFault
{
    const char* name;
    const char* line;
    // The line put in 2 s into the run, not at its start.
    bool duringRun;
};
void PrintTo(const ReplyFault& fault, std::ostream* out) { *out << fault.line; }

class BoxPhotogateReplyFault : public BoxPhotogateFetch, public testing::WithParamInterface<ReplyFault>
{
};

// One reply of the box disturbed (short, long, a status record inside it):
// the reply is asked for again and every event the box recorded is in the
// gate's column, at its time, also after File › Save and File › Open.
TEST_P(BoxPhotogateReplyFault, EveryEventTheBoxRecordedIsKeptThroughSaveAndOpen)
{
    const std::string lines = ShippedDeviceFile("interface-box-photogate.txt");
    const std::string faulty = lines + "fault " + GetParam().line + "\n";
    GMBLTessoraSource* box = PlugIn(GetParam().duringRun ? lines : faulty);
    TraceCapture trace;
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(RunAndStop(box, GetParam().duringRun ? faulty : "", ""));
    const size_t recorded = size_t(Box()->RecordedEvents(5));
    ASSERT_GE(recorded, 22u) << "the box recorded the gate for 6 s";
    EXPECT_TRUE(dialogs.Shown().empty()) << ConvertWideToUTF8(dialogs.Shown().front().text);
    EXPECT_NE(trace.Text().find(L"asked for again"), cppstring::npos) << ConvertWideToUTF8(trace.Text());
    EXPECT_GE(RowsWithValues(Values(TimeColumn()), Values(ColumnOn(box, 1))).size(), 121u)
        << "a temperature every 0.05 s for 6 s";
    ExpectEveryEdgeThroughSaveAndOpen(box, recorded, "photogate-disturbed.cmbl");
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxPhotogateReplyFault,
                         testing::Values(ReplyFault{"CountShort", "digital-length 1", false},
                                         ReplyFault{"CountThreeShort", "digital-length 3", false},
                                         ReplyFault{"CountTwoLong", "digital-length -2", false},
                                         ReplyFault{"StatusInsideTheCount", "digital-status 2", false},
                                         ReplyFault{"CountShortFromTwoSeconds", "digital-length 1", true},
                                         ReplyFault{"EventsShort", "digital-length 3 events", false},
                                         ReplyFault{"StatusInsideTheEvents", "digital-status 1 events", false},
                                         ReplyFault{"TimesShort", "digital-length 1 times", false}),
                         [](const testing::TestParamInfo<ReplyFault>& info) { return std::string(info.param.name); });

struct LostReplies
{
    const char* name;
    const char* line;
    // The count queries after Stop: the first and its resends.
    size_t countQueries;
};
void PrintTo(const LostReplies& lost, std::ostream* out) { *out << lost.line; }

class BoxPhotogateRepliesLost : public BoxPhotogateFetch, public testing::WithParamInterface<LostReplies>
{
};

// From Stop on, the box answers no query or only with replies of the wrong
// size: the count is asked for once more after each disturbed reply, up to
// the query's resends, none after silence; then the person is told the
// gate's events could not be read, and the temperatures stay.
TEST_P(BoxPhotogateRepliesLost, ThePersonIsToldTheEventsCouldNotBeReadAndTheTemperaturesStay)
{
    const std::string lines = ShippedDeviceFile("interface-box-photogate.txt");
    GMBLTessoraSource* box = PlugIn(lines);
    ScriptedDialogs dialogs;
    ASSERT_NE(box, nullptr);
    const cppstring gateName = SensorOn(box, 5)->GetNameWithSourcePrefix(true, false);
    Box()->ClearLog();
    ASSERT_NO_FATAL_FAILURE(RunAndStop(box, "", lines + GetParam().line + "\n"));
    ASSERT_EQ(dialogs.Shown().size(), 1u) << [&] {
        std::string texts;
        for (const GShownDialog& shown : dialogs.Shown())
            texts += ConvertWideToUTF8(shown.text) + "\n";
        return texts;
    }();
    const cppstring& text = dialogs.Shown().front().text;
    EXPECT_NE(text.find(L"did not send all the events it recorded for " + gateName), cppstring::npos)
        << ConvertWideToUTF8(text);
    EXPECT_EQ(QueriesOfForm("0"), GetParam().countQueries);
    EXPECT_TRUE(RowsWithValues(Values(TimeColumn()), Values(ColumnOn(box, 5))).empty());
    EXPECT_GE(RowsWithValues(Values(TimeColumn()), Values(ColumnOn(box, 1))).size(), 121u)
        << "a temperature every 0.05 s for 6 s";
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxPhotogateRepliesLost,
                         testing::Values(LostReplies{"Silent", "fault silent-command 12", 1},
                                         LostReplies{"EveryReplyOfThreeValues", "fault count 3",
                                                     1 + size_t(GMBLTessoraDigitalQuery::kMostResends)}),
                         [](const testing::TestParamInfo<LostReplies>& info) { return std::string(info.param.name); });

struct LateAnswers
{
    const char* name;
    const char* lines;
    double deltaT;
};
void PrintTo(const LateAnswers& late, std::ostream* out) { *out << late.lines << "at " << late.deltaT << " s"; }

class BoxPhotogateLateAnswers : public BoxPhotogateFetch, public testing::WithParamInterface<LateAnswers>
{
};

// Answers to questions asked before Stop (a channel's reading, the sensors
// on the channels) that come only after Stop has cleared the box's input
// are no reply of the gate's: every event the box recorded is in the gate's
// column, at its time, also after File › Save and File › Open.
TEST_P(BoxPhotogateLateAnswers, EveryEventTheBoxRecordedIsKeptThroughSaveAndOpen)
{
    GMBLTessoraSource* box = PlugIn(ShippedDeviceFile("interface-box-photogate.txt") + GetParam().lines);
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(RunAndStop(box, "", "", GetParam().deltaT));
    const size_t recorded = size_t(Box()->RecordedEvents(5));
    ASSERT_GE(recorded, 22u) << "the box recorded the gate for 6 s";
    EXPECT_TRUE(dialogs.Shown().empty()) << ConvertWideToUTF8(dialogs.Shown().front().text);
    EXPECT_GE(RowsWithValues(Values(TimeColumn()), Values(ColumnOn(box, 1))).size(),
              size_t(std::lround(6.0 / GetParam().deltaT)) + 1)
        << "a temperature every " << GetParam().deltaT << " s for 6 s";
    ExpectEveryEdgeThroughSaveAndOpen(box, recorded, "photogate-late-answers.cmbl");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxPhotogateLateAnswers,
    testing::Values(LateAnswers{"AReading", "fault late-reply 1\n", 0.05},
                    LateAnswers{"TwoReadings", "fault late-reply 1\nfault late-reply 1\n", 0.05},
                    LateAnswers{"AReadingThenTheSensors", "fault late-reply 1\nfault late-reply 6\n", 0.05},
                    LateAnswers{"AReadingInTextRecords", "fault late-reply 1\n", 0.1}),
    [](const testing::TestParamInfo<LateAnswers>& info) { return std::string(info.param.name); });

// A drop counter on DIG1 whose drops come every 0.5 s: its channel's
// Calibrate opens "Calibrate Drop Counter"; Automatic and Start count the
// box's drops, 20 of them over 1 mL give 20 drops per mL through the
// coordinator, and OK stops the count and restores the run mode.
TEST_F(BoxCollection, TheBoxsDropCounterIsCalibratedByCountingItsDrops)
{
    using D = GCalibrateDropCounterDlg;
    const std::string lines = "box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\n"
                              "channel 5 8 constant 0\nevents 5 counter 0.5\n";
    GMBLTessoraSource* box = PlugIn(lines);
    ASSERT_NE(box, nullptr);
    GMBLSensor* counter = SensorOn(box, 5);
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->sensorRecord.IDName, L"QSB");
    GCollectionRecord& record = Coordinator()->GetCollectionRecord();
    const int32_t mode = record.UserCollectMode;

    const auto dropsText = [](const wchar_t* n) {
        return ConvertWideToUTF8(ReplaceAll(GetStringByKey(L"IDSX_DROPS"), GetStringByKey(L"IDSX_DROPS_SUB"), n));
    };
    std::string title, drops, result;
    bool counting = false, digitalHandler = false, okEnabled = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, D::kAutomaticRadioID);
        // The clock stands about 10.25 s after the start: drops at 0.5 s to 10 s.
        fClockCap->store(fNow->load() + 10250000);
        Click(view, D::kStartButtonID);
        counting = Coordinator()->IsDropCounterCalibrating();
        digitalHandler = dynamic_cast<GMBLCollectHandlerDigitalRT*>(box->GetCollectHandler()) != nullptr;
        GCalibrateDropCounterDlg& logic = dynamic_cast<LXCalibrateDropCounterDlg&>(view).GetLogic();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ReadText(view, D::kDropsLabelID) != dropsText(L"20") && std::chrono::steady_clock::now() < deadline)
        {
            logic.OnTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        drops = ReadText(view, D::kDropsLabelID);
        fClockCap->store(std::numeric_limits<int64_t>::max());
        Type(view, D::kVolumeEntryID, "1");
        result = ReadText(view, D::kResultLabelID);
        okEnabled = FindControl(view, kDialogOKControl)->is_sensitive();
        EndWithOK(view);
    });
    GMBLInterface::DoActionFromCalibrationMenu(box->GetID(), 5, {}, GetStringByKey(L"IDSX_SENSOR_MENU_CALIBRATE"));
    SetNextDialogViewScript(nullptr);
    DrainEvents();
    EXPECT_EQ(title, "Calibrate Drop Counter");
    EXPECT_TRUE(counting);
    EXPECT_TRUE(digitalHandler) << "the box's digital handler counts";
    EXPECT_EQ(drops, dropsText(L"20"));
    EXPECT_NE(result.find("20.00"), std::string::npos) << result;
    EXPECT_TRUE(okEnabled);
    const std::vector<double> k = counter->GetCalibrationCoefficients();
    ASSERT_EQ(k.size(), 2u);
    EXPECT_DOUBLE_EQ(k[0], 0.0);
    EXPECT_DOUBLE_EQ(k[1], 20.0);
    EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_EQ(record.UserCollectMode, mode) << "the run mode restored";

    EXPECT_EQ(dynamic_cast<GMBLCollectHandlerDigitalRT*>(box->GetCollectHandler()), nullptr)
        << "the time-based run's handler again";
    ASSERT_NE(box->GetCollectHandler(), nullptr);
    EXPECT_TRUE(box->GetCollectHandler()->AreLiveReadoutsOn()) << "the readouts go on";
    Coordinator()->StopAllLiveReadouts();
}

// The drop-counter count started on each probe of a box with a
// temperature sensor, a photogate on DIG1 and a drop counter on DIG2 fails
// no check: only the drop counter's drops count, not the gate's edges, and
// each stop restores the run mode and the handler.
TEST_F(BoxCollection, ACountOnAnyProbeFailsNoCheckAndOnlyTheCounterCounts)
{
    GMBLTessoraSource* box = PlugIn("box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\n"
                                    "channel 1 10 constant 1.6\n"
                                    "channel 5 4 constant 1\nevents 5 gate 0.25 0.1\n"
                                    "channel 6 8 constant 0\nevents 6 counter 0.5\n");
    ASSERT_NE(box, nullptr);
    const int32_t mode = Coordinator()->GetCollectionRecord().UserCollectMode;
    for (const int32_t channel : {6, 5, 1})
    {
        SCOPED_TRACE(channel);
        ASSERT_NE(SensorOn(box, channel), nullptr);
        // The clock stands about 2.25 s after the start: four drops.
        fClockCap->store(fNow->load() + 2250000);
        Coordinator()->StartDropCounterCalibration(box->GetID(), channel);
        EXPECT_TRUE(Coordinator()->IsDropCounterCalibrating());
        int32_t drops = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (channel == 6 && drops < 4 && std::chrono::steady_clock::now() < deadline)
        {
            drops += Coordinator()->GetDropCounterNumDrops();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        drops += Coordinator()->GetDropCounterNumDrops();
        Coordinator()->StopDropCounterCalibration();
        fClockCap->store(std::numeric_limits<int64_t>::max());
        EXPECT_EQ(drops, channel == 6 ? 4 : 0);
        EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
        EXPECT_FALSE(Coordinator()->GetCollectingFlag());
        EXPECT_EQ(Coordinator()->GetCollectionRecord().UserCollectMode, mode);
        EXPECT_NE(box->GetCollectHandler(), nullptr);
    }
}
}   // namespace box_collection

namespace box_collection
{
// A drop counter on DIG1 whose drops come every 0.5 s, calibrated by
// counting to 20 drops per mL, then timed runs set up in Experiment › Data
// Collection Setup at 10 and 2 samples a second: every row holds the volume
// of the counter's running count, (drops - 1) / 20, none empty: the slow
// handler's single readings answer the count, and the calibration's count
// leaves channel 1 as it found it for the real-time handler's records.
TEST_F(BoxCollection, ATimedRunOfTheDropCounterHoldsTheVolumeOfItsRunningCount)
{
    GMBLTessoraSource* box = PlugIn("box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\n"
                                    "channel 5 8 constant 0\nevents 5 counter 0.5\n");
    ASSERT_NE(box, nullptr);
    GMBLSensor* counter = SensorOn(box, 5);
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->sensorRecord.IDName, L"QSB");
    // Calibrated as a person does: Automatic, Start, 20 drops over 1 mL.
    SetNextDialogViewScript([&](LXDialog& view) {
        using D = GCalibrateDropCounterDlg;
        Click(view, D::kAutomaticRadioID);
        fClockCap->store(fNow->load() + 10250000);
        Click(view, D::kStartButtonID);
        GCalibrateDropCounterDlg& logic = dynamic_cast<LXCalibrateDropCounterDlg&>(view).GetLogic();
        const cppstring twenty =
            ReplaceAll(GetStringByKey(L"IDSX_DROPS"), GetStringByKey(L"IDSX_DROPS_SUB"), L"20");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ReadText(view, D::kDropsLabelID) != ConvertWideToUTF8(twenty) &&
               std::chrono::steady_clock::now() < deadline)
        {
            logic.OnTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        fClockCap->store(std::numeric_limits<int64_t>::max());
        Type(view, D::kVolumeEntryID, "1");
        EndWithOK(view);
    });
    GMBLInterface::DoActionFromCalibrationMenu(box->GetID(), 5, {}, GetStringByKey(L"IDSX_SENSOR_MENU_CALIBRATE"));
    SetNextDialogViewScript(nullptr);
    DrainEvents();
    const std::vector<double> k = counter->GetCalibrationCoefficients();
    ASSERT_EQ(k.size(), 2u);
    ASSERT_DOUBLE_EQ(k[1], 20.0);
    struct Case
    {
        const char* rate;
        const char* length;
        double deltaT;
        size_t rows;
        bool slow;
    };
    for (const Case& c : {Case{"10", "2", 0.1, 20, false}, Case{"2", "10", 0.5, 20, true}})
    {
        SCOPED_TRACE(c.rate);
        bool opened = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = true;
            TypeCollectionViewKeys(view, GDataCollectionTimePanel::kLengthEditID, c.length);
            TypeCollectionViewKeys(view, GDataCollectionTimePanel::kRateEditID, c.rate);
            EndWithOK(view);
        });
        ChooseMenuItem(fMenus, "EXPR", "xCfg");
        SetNextDialogViewScript(nullptr);
        DrainEvents();
        ASSERT_TRUE(opened);
        ASSERT_NEAR(Coordinator()->GetCollectionRecord().DeltaT, c.deltaT, 1e-9);
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
        // The slow handler reads the count once a point; the real-time one
        // takes it from the live records.
        if (c.slow)
            EXPECT_NE(dynamic_cast<GMBLCollectHandlerSlowRT*>(box->GetCollectHandler()), nullptr);
        else
            EXPECT_NE(dynamic_cast<GMBLCollectHandlerRT*>(box->GetCollectHandler()), nullptr);
        ASSERT_TRUE(TickUntilTheEnd());
        const std::vector<double> times = Values(TimeColumn());
        const std::vector<double> volumes = Values(ColumnOn(box, 5));
        std::string shown;
        for (size_t i = 0; i < times.size(); ++i)
            shown += std::to_string(times[i]) + ":" + (i < volumes.size() ? std::to_string(volumes[i]) : "-") + " ";
        // A counting run leaves its first record out: rows from one period on.
        ASSERT_EQ(times.size(), c.rows) << shown;
        ASSERT_EQ(volumes.size(), times.size()) << shown;
        for (size_t i = 0; i < times.size(); ++i)
        {
            EXPECT_NEAR(times[i], c.deltaT * double(i + 1), 1e-9) << i;
            // The drops by the row's time: one each 0.5 s from 0.5 s on.
            const double drops = std::floor(times[i] / 0.5 + 1e-9);
            EXPECT_NEAR(volumes[i], (drops - 1.0) / 20.0, 1e-9) << "row " << i;
        }
    }
}
}   // namespace box_collection

namespace box_collection
{
// A run at the box's top real-time rate with a moving target: the detector
// is read every few records, so its column holds gaps.  Each tick computes
// the velocity and acceleration of the new rows only (a mark left in an
// early cell stays), and at the end they equal the derivatives of the whole
// columns.
TEST_F(BoxCollection, AMotionDetectorsVelocityAndAccelerationGrowWithTheRowsOfARealTimeRun)
{
    GMBLTessoraSource* box = PlugIn("box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\n"
                                    "channel 2 2 sine 0 4 3\nchannel 5 2 sine 1.2 0.3 2\n");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(SensorOn(box, 5), nullptr);
    // The clock stands 3 s into the run until the early cells are marked:
    // the run cannot end first.
    const int64_t start = fNow->load();
    fClockCap->store(start + 3000000);
    Collect(0.004, 6.0);
    auto* handler = dynamic_cast<GMBLCollectHandlerRT*>(box->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    ASSERT_GT(handler->GetUndersampleFactor(), 1) << "the detector's column has gaps";
    GDataSet* run = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(run, nullptr);
    GColumn* velocity = run->FindColumnByName(L"Velocity");
    GColumn* acceleration = run->FindColumnByName(L"Acceleration");
    ASSERT_NE(velocity, nullptr);
    ASSERT_NE(acceleration, nullptr);
    ASSERT_TRUE(TickUntilAtCap([&] { return acceleration->GetCellCount() >= 300 || !Coordinator()->GetCollectingFlag(); }));
    ASSERT_TRUE(Coordinator()->GetCollectingFlag()) << "the run is still going";
    // A mark in a finite early cell of each, written silently.
    constexpr double kMark = 12345.0;
    const std::vector<double> early = Values(acceleration);
    uint32_t marked = 50;
    while (marked < 100 && !std::isfinite(early[marked]))
        ++marked;
    ASSERT_TRUE(std::isfinite(Values(velocity)[marked]));
    for (GColumn* column : {velocity, acceleration})
    {
        const int count = column->GetBroadcastEnableCount();
        column->SetBroadcastEnableCount(0);
        column->SetValueAt(marked, kMark);
        column->SetBroadcastEnableCount(count);
    }
    fClockCap->store(std::numeric_limits<int64_t>::max());
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    const std::vector<double> positions = Values(ColumnOn(box, 5));
    ASSERT_EQ(times.size(), 1501u);
    std::vector<double> v = Values(velocity);
    std::vector<double> a = Values(acceleration);
    EXPECT_EQ(v[marked], kMark) << "the velocity's earlier rows were computed again";
    EXPECT_EQ(a[marked], kMark) << "the acceleration's earlier rows were computed again";
    // The whole columns' derivatives, the mark aside.
    const uint32_t points = GetDocumentDerivativePoints();
    std::vector<double> wholeV = DerivativeColumn(positions, times, points);
    const std::vector<double> wholeA = DerivativeColumn(wholeV, times, points);
    v[marked] = wholeV[marked];
    a[marked] = wholeA[marked];
    ASSERT_EQ(v.size(), wholeV.size());
    ASSERT_EQ(a.size(), wholeA.size());
    size_t finite = 0;
    for (size_t i = 0; i < v.size(); ++i)
    {
        ASSERT_EQ(std::isfinite(v[i]), std::isfinite(wholeV[i])) << i;
        if (std::isfinite(v[i]))
        {
            ++finite;
            ASSERT_EQ(v[i], wholeV[i]) << i;
        }
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_EQ(std::isfinite(a[i]), std::isfinite(wholeA[i])) << i;
        if (std::isfinite(a[i]))
        {
            ASSERT_EQ(a[i], wholeA[i]) << i;
        }
    }
    EXPECT_GT(finite, 100u);
}
}   // namespace box_collection

namespace box_collection
{
// The box of Lines without the motion detector, CH1's and CH2's lines as
// given (an empty one: nothing on the channel).
std::string ChannelLines(const std::string& channel1, const std::string& channel2)
{
    std::string lines = "box /dev/tlxusb0\nfirmware 6.13\ndeviceid 41\n";
    if (!channel1.empty())
        lines += "channel 1 " + channel1 + "\n";
    if (!channel2.empty())
        lines += "channel 2 " + channel2 + "\n";
    return lines;
}
const char kThermistor[] = "10 ramp 1.6 -0.01";
const std::string kVoltageProbe = std::string("2 ") + kVoltageList;

// The cells of a column of the latest run, found by its ID.
std::vector<double> ColumnCells(uint32_t id)
{
    return ColumnValues(dynamic_cast<GColumn*>(FindObjectByID(id)));
}

// The temperature probe on CH1 swapped for a voltage probe reading 4.0 V,
// 3 s into a real-time run (CH1's line of the device file changed): the run
// stops with one message naming the channel and both probes; no cell of the
// temperature column holds the voltage probe's 4.0 V read as a temperature,
// the temperatures until the swap stay, and so does every row of the
// voltage probe on CH2, each the ramp at its time; the saved file holds the
// same.
TEST_F(BoxCollection, AProbeSwappedDuringARunStopsItAndNoReadingOfTheNewProbeIsFiledUnderTheOld)
{
    const std::string ramp = "2 ramp -9 0.5";
    GMBLTessoraSource* box = PlugIn(ChannelLines(kThermistor, ramp));
    ASSERT_NE(box, nullptr);
    GMBLSensor* temperature = SensorOn(box, 1);
    GMBLSensor* volts = SensorOn(box, 2);
    ASSERT_NE(temperature, nullptr);
    ASSERT_NE(volts, nullptr);
    ASSERT_EQ(temperature->sensorRecord.IDName, L"TMP");
    const cppstring probeName = temperature->sensorRecord.LocalName;
    const uint32_t temperatureID = ColumnOn(box, 1)->GetID();
    const uint32_t voltsID = ColumnOn(box, 2)->GetID();
    const cppstring temperatureName = ColumnOn(box, 1)->GetName();
    // 4.0 V through the thermistor's calibration, as the box's 12-bit reading gives it.
    const double fourVolts = temperature->CalibrateValue(std::round(4.0 / 5.0 * 4095.0) * 5.0 / 4095.0);
    // The ramp's temperatures over the run (1.6 V falling 0.01 V a second).
    const double coolest = temperature->CalibrateValue(1.6);
    const double warmest = temperature->CalibrateValue(1.6 - 0.01 * 12.0);
    ASSERT_GT(std::fabs(fourVolts - coolest), 10.0) << "the swap would show";

    // The clock stands 3 s into the run while the probe is swapped, and at
    // 8 s until the run has stopped.
    const int64_t start = fNow->load();
    fClockCap->store(start + 3000000);
    Collect(0.05, 10.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerRT*>(box->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilAtCap([&] { return Values(TimeColumn()).size() >= 55; }));
    const size_t beforeSwap = Values(TimeColumn()).size();
    ScriptedDialogs dialogs;
    Rewrite(ChannelLines("2 constant 4.0", ramp));
    Poll();
    fClockCap->store(start + 8000000);
    ASSERT_TRUE(TickUntilTheEnd());
    fClockCap->store(std::numeric_limits<int64_t>::max());

    const std::vector<double> times = Values(TimeColumn());
    ASSERT_LT(times.size(), 161u) << "the run stopped before its end";
    ASSERT_GE(times.size(), beforeSwap);
    ASSERT_NO_FATAL_FAILURE(ExpectEvenTimes(times, times.size(), 0.05));
    const std::vector<double> temperatures = ColumnCells(temperatureID);
    ASSERT_EQ(temperatures.size(), times.size());
    size_t kept = 0;
    while (kept < temperatures.size() && std::isfinite(temperatures[kept]))
        ++kept;
    EXPECT_GE(kept, beforeSwap) << "the temperatures until the swap stay";
    for (size_t i = 0; i < temperatures.size(); ++i)
    {
        if (i >= kept)
        {
            ASSERT_TRUE(std::isnan(temperatures[i])) << "after the swap: " << i;
            continue;
        }
        ASSERT_GT(std::fabs(temperatures[i] - fourVolts), 1.0) << "the voltage probe's reading: " << i;
        ASSERT_GE(temperatures[i], coolest - 0.5) << i;
        ASSERT_LE(temperatures[i], warmest + 0.5) << i;
    }
    const std::vector<double> voltages = ColumnCells(voltsID);
    ASSERT_EQ(voltages.size(), times.size());
    const double firstVolts = RawVolts(volts, voltages.front());
    for (size_t i = 0; i < voltages.size(); ++i)
        ASSERT_NEAR(RawVolts(volts, voltages[i]), firstVolts + 0.5 * times[i], 1.5 * kTenVoltStep) << i;

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const cppstring& text = dialogs.Shown().front().text;
    EXPECT_NE(text.find(L"CH1"), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_NE(text.find(probeName), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_NE(text.find(L"Voltage Probe"), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_EQ(text.find(L"was disconnected"), cppstring::npos) << ConvertWideToUTF8(text);

    // File › Save, File › Open: the same cells.
    ForgetBox();
    const std::vector<double> stored = StoredColumn(fFiles.Path() + "swapped-probe.cmbl", temperatureName);
    ASSERT_EQ(stored.size(), temperatures.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        if (std::isnan(temperatures[i]))
            ASSERT_TRUE(std::isnan(stored[i])) << i;
        else
            ASSERT_NEAR(stored[i], temperatures[i], 1e-6) << i;
    }
}

// The voltage probe on CH2 pulled out in the middle of a real-time run and
// plugged in again (its line taken out of the device file, or left as an
// open input that reads 7.77 V, then put back): the run goes on to its end
// with no message; the rows filed before the pull hold the probe's values,
// those filed while it is out are empty (the box reads 0 V or the open
// input's volts on an empty channel), those after it is back hold values
// again; the thermistor's column is whole.
class BoxPulledProbe : public BoxCollection
{
protected:
    // The run's 10 s at 20 a second, with no message, and the probe's cells
    // on CH2 row for row.
    static void TakeTheRun(const ScriptedDialogs& dialogs, uint32_t voltsID, std::vector<double>* times,
                           std::vector<double>* voltages)
    {
        *times = Values(TimeColumn());
        ASSERT_NO_FATAL_FAILURE(ExpectEvenTimes(*times, 201u, 0.05));
        EXPECT_TRUE(dialogs.Shown().empty()) << "a probe pulled out is no other probe";
        *voltages = ColumnCells(voltsID);
        ASSERT_EQ(voltages->size(), times->size());
    }
    // The first cell from `from` on that is empty (empty) or holds a value
    // (!empty); the cells' count when there is none.
    static size_t FirstCell(const std::vector<double>& cells, size_t from, bool empty)
    {
        while (from < cells.size() && std::isfinite(cells[from]) == empty)
            ++from;
        return from;
    }
    // No reading of the empty channel is filed under the probe: each value
    // is one of its list (the rows' times moved back by the shift).
    static void ExpectOnlyTheProbesValues(GMBLSensor* volts, const std::vector<double>& times,
                                          const std::vector<double>& voltages, double shift)
    {
        for (size_t i = 0; i < voltages.size(); ++i)
        {
            if (std::isfinite(voltages[i]))
            {
                ASSERT_GE(ListPosition(volts, voltages[i]), 0) << "a value of the list: " << times[i] - shift;
            }
        }
    }
    // CH2 an open input that reads 7.77 V from each of the run's times for
    // that long; the box's fault line; the cells that far before a pull may
    // be empty.
    void PullDuring(const std::vector<double>& pulls, double out, const std::string& fault, double before)
    {
        std::string lines = ChannelLines(kThermistor, kVoltageProbe) + fault;
        for (double at : pulls)
            lines += "change " + std::to_string(at) + " 2 0 constant 7.77\nchange " + std::to_string(at + out) +
                     " 2 " + kVoltageProbe + "\n";
        GMBLTessoraSource* box = PlugIn(lines);
        ASSERT_NE(box, nullptr);
        GMBLSensor* volts = SensorOn(box, 2);
        ASSERT_NE(volts, nullptr);
        const uint32_t voltsID = ColumnOn(box, 2)->GetID();
        ScriptedDialogs dialogs;
        Collect(0.05, 10.0);
        ASSERT_TRUE(TickUntilTheEnd());
        std::vector<double> times;
        std::vector<double> voltages;
        ASSERT_NO_FATAL_FAILURE(TakeTheRun(dialogs, voltsID, &times, &voltages));
        // The run's rows begin a little after the box's run (the sources'
        // common start): the first empty cell tells by how much, within the
        // looks' reach.
        const size_t first = FirstCell(voltages, 0, true);
        ASSERT_LT(first, voltages.size());
        const double shift = times[first] - pulls.front();
        ASSERT_GT(shift, -1.0);
        ASSERT_LT(shift, 0.4);
        for (size_t i = 0; i < voltages.size(); ++i)
        {
            const double t = times[i] - shift;
            const bool isOut = std::any_of(pulls.begin(), pulls.end(),
                                           [&](double at) { return t >= at + 0.4 && t < at + out - 0.4; });
            const bool isIn = std::all_of(pulls.begin(), pulls.end(),
                                          [&](double at) { return t < at - before || t >= at + out + 0.7; });
            if (isOut)
            {
                ASSERT_TRUE(std::isnan(voltages[i])) << "the probe out: " << t;
            }
            if (isIn)
            {
                ASSERT_TRUE(std::isfinite(voltages[i])) << "the probe in: " << t;
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectOnlyTheProbesValues(volts, times, voltages, shift));
    }
    // CH2's line while the probe is out (empty: none).
    void PullAndPutBack(const std::string& pulled)
    {
        const std::string lines = ChannelLines(kThermistor, kVoltageProbe);
        const auto [volts, temperatureID, voltsID] = PlugInProbes(lines);
        ASSERT_NE(volts, nullptr) << "the box with its probe";
        ScriptedDialogs dialogs;
        // The clock stands 3 s into the run while the probe is pulled out, and
        // 6 s into it while it is plugged in again.
        const int64_t start = fNow->load();
        fClockCap->store(start + 3000000);
        Collect(0.05, 10.0);
        ASSERT_TRUE(TickUntilAtCap([&] { return Values(TimeColumn()).size() >= 55; }));
        Rewrite(ChannelLines(kThermistor, pulled));
        Poll();
        fClockCap->store(start + 6000000);
        ASSERT_TRUE(TickUntilAtCap([&] { return Values(TimeColumn()).size() >= 110; }));
        Rewrite(lines);
        Poll();
        fClockCap->store(std::numeric_limits<int64_t>::max());
        ASSERT_TRUE(TickUntilTheEnd());

        std::vector<double> times;
        std::vector<double> voltages;
        ASSERT_NO_FATAL_FAILURE(TakeTheRun(dialogs, voltsID, &times, &voltages));
        // One stretch of empty cells, about as long as the probe was out (3 s
        // of the clock; the records the box had not yet sent, and those a look
        // at the probes covers across the pull, empty too); the run began a
        // little after the clock's start.
        const size_t out = FirstCell(voltages, 0, true);
        const size_t back = FirstCell(voltages, out, false);
        ASSERT_LT(back, voltages.size());
        EXPECT_GE(times[out], 2.0);
        EXPECT_LE(times[out], 3.2);
        EXPECT_NEAR(times[back] - times[out], 3.0, 0.5);
        for (size_t i = back; i < voltages.size(); ++i)
            ASSERT_TRUE(std::isfinite(voltages[i])) << "the probe back: " << times[i];
        ASSERT_NO_FATAL_FAILURE(ExpectOnlyTheProbesValues(volts, times, voltages, 0.0));
        for (double t : ColumnCells(temperatureID))
            ASSERT_TRUE(std::isfinite(t));
    }
};

TEST_F(BoxPulledProbe, AProbePulledDuringARunLeavesItsCellsEmptyUntilItIsBack) { PullAndPutBack(std::string()); }

TEST_F(BoxPulledProbe, AProbePulledAsAnOpenInputLeavesItsCellsEmptyUntilItIsBack)
{
    PullAndPutBack("0 constant 7.77");
}

// The probe pulled out during the run, each time for a while, its channel an
// open input that reads 7.77 V meanwhile (the box's own change lines, at
// times of the run the looks at the probes do not know): the cells between
// two looks that did not both find the probe are empty, so no reading of
// the open input is filed under the probe.  The box may answer the question
// which probes it holds a while after it came (fault slow-sensors MS), the
// records it took meanwhile coming before the answer; the cells that far
// before a pull may be empty too.
TEST_F(BoxPulledProbe, AnOpenInputsReadingsWhileTheProbeIsOutAreNotFiledUnderIt)
{
    PullDuring({1.1, 4.1, 7.1}, 1.5, std::string(), 0.4);
}

// The box slow to tell its probes: a probe put back while a question waits
// for its answer is found, and the records the box took before, while it
// was out, come after the question.
TEST_F(BoxPulledProbe, ReadingsTakenBeforeASlowAnswerFindsTheProbeBackAreNotFiledUnderIt)
{
    PullDuring({1.1, 3.1, 5.1, 7.1}, 1.0, "fault slow-sensors 200\n", 0.55);
}
}   // namespace box_collection

namespace box_collection
{
// A box that stops answering the question which probes its channels hold
// (its replies to that command left out from 2 s into a real-time run on):
// the rows wait a moment for each answer, then come as before, every cell
// with its value, and one trace line says they are filed unchecked.
TEST_F(BoxCollection, ABoxThatDoesNotTellItsProbesDuringARunLosesNoRow)
{
    const std::string lines = ChannelLines(kThermistor, "2 ramp -9 0.5");
    const auto [volts, temperatureID, voltsID] = PlugInProbes(lines);
    ASSERT_NE(volts, nullptr) << "the box with its probe";
    TraceCapture trace;
    ScriptedDialogs dialogs;
    const int64_t start = fNow->load();
    fClockCap->store(start + 2000000);
    Collect(0.05, 10.0);
    ASSERT_TRUE(TickUntilAtCap([&] { return Values(TimeColumn()).size() >= 35; }));
    Rewrite(lines + "fault silent-command 80\n");
    Poll();
    fClockCap->store(std::numeric_limits<int64_t>::max());
    ASSERT_TRUE(TickUntilTheEnd());

    const std::vector<double> times = Values(TimeColumn());
    ASSERT_NO_FATAL_FAILURE(ExpectEvenTimes(times, 201u, 0.05));
    EXPECT_TRUE(dialogs.Shown().empty());
    const std::vector<double> voltages = ColumnCells(voltsID);
    ASSERT_EQ(voltages.size(), times.size());
    const double firstVolts = RawVolts(volts, voltages.front());
    for (size_t i = 0; i < voltages.size(); ++i)
        ASSERT_NEAR(RawVolts(volts, voltages[i]), firstVolts + 0.5 * times[i], 1.5 * kTenVoltStep) << i;
    for (double t : ColumnCells(temperatureID))
        ASSERT_TRUE(std::isfinite(t));
    const cppstring text = trace.Text();
    const size_t at = text.find(L"filed unchecked");
    EXPECT_NE(at, cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_EQ(text.find(L"filed unchecked", at + 1), cppstring::npos) << "one line";
}
}   // namespace box_collection
namespace box_collection
{
// CH1's temperature probe swapped for a voltage probe reading 4.0 V, 3 s
// into a run the program cannot stop at the change (through the box's
// memory, or beside a photogate: text records at 10 a second, binary ones
// at 20 with the gate's events fetched after Stop), maybe put back 1.5 s
// later; the run left to its end or stopped after Collect: once it is
// over one message tells that CH1's readings after the change are not the
// temperature probe's.  Beside the photogate the temperature cells from
// the change until the probe is back are empty, none holds the voltage
// probe's reading, and every gate event the box recorded is a row; the
// saved document holds the same cells.
struct SwapCase
{
    const char* name;
    const char* file;
    double deltaT;
    double seconds;
    double stopAt;    // s after Collect (-1: the run ends by itself)
    double backAt;    // s into the box's run (-1: never)
    bool watched;     // the run looks at the sensors as it goes
};
void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

class BoxSwappedProbe : public BoxCollection, public testing::WithParamInterface<SwapCase>
{
};

TEST_P(BoxSwappedProbe, TheChangeIsToldAtTheRunsEndAndNoReadingOfTheNewProbeIsFiledUnderTheOld)
{
    const SwapCase& c = GetParam();
    const std::string ramp = "10 ramp 1.60 -0.002";
    std::string lines = ShippedDeviceFile(c.file) + "change 3 1 2 constant 4.0\n";
    if (c.backAt > 0.0)
        lines += "change " + std::to_string(c.backAt) + " 1 " + ramp + "\n";
    GMBLTessoraSource* box = PlugIn(lines);
    ASSERT_NE(box, nullptr);
    GMBLSensor* temperature = SensorOn(box, 1);
    ASSERT_NE(temperature, nullptr);
    const cppstring probe = temperature->sensorRecord.LocalName;
    // The columns by their IDs: after the run the live readouts may find the
    // voltage probe on CH1 and give it a column of its own.
    const uint32_t temperatureID = ColumnOn(box, 1)->GetID();
    const cppstring temperatureName = ColumnOn(box, 1)->GetName();
    GColumn* gateColumn = c.watched ? ColumnOn(box, 5) : nullptr;
    ASSERT_TRUE(gateColumn != nullptr || !c.watched) << "the photogate on DIG1";
    const uint32_t gateID = gateColumn != nullptr ? gateColumn->GetID() : 0;
    const cppstring gateName = gateColumn != nullptr ? gateColumn->GetName() : cppstring();
    // 4.0 V through the thermistor's calibration, as the box's 12-bit
    // reading gives it, and the ramp's temperatures over a minute.
    const double fourVolts = temperature->CalibrateValue(std::round(4.0 / 5.0 * 4095.0) * 5.0 / 4095.0);
    const double coolest = temperature->CalibrateValue(1.6);
    const double warmest = temperature->CalibrateValue(1.6 - 0.002 * 60.0);
    ASSERT_GT(std::fabs(fourVolts - coolest), 10.0) << "the swap would show";
    ScriptedDialogs dialogs;
    const int64_t start = fNow->load();
    Collect(c.deltaT, c.seconds);
    if (c.watched)
    {
        ASSERT_NE(dynamic_cast<GMBLCollectHandlerDigitalRT*>(box->GetCollectHandler()), nullptr);
    }
    // The clock stands at each moment until the test has acted; Stop's
    // fetch awaits its replies by the clock.
    const auto tickUntil = [&](double seconds) {
        fClockCap->store(start + int64_t(seconds * 1e6));
        return TickUntil([&] { return fNow->load() >= fClockCap->load(); });
    };
    if (c.stopAt > 0.0)
    {
        ASSERT_TRUE(tickUntil(c.stopAt));
        StopTheRun();
    }
    ASSERT_TRUE(TickUntilTheEnd());
    DeliverAllPendingMessages();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const cppstring& text = dialogs.Shown().front().text;
    EXPECT_EQ(text.find(L"The sensor on CH1"), 0u) << ConvertWideToUTF8(text);
    EXPECT_NE(text.find(L"changed during the run"), cppstring::npos) << ConvertWideToUTF8(text);
    EXPECT_NE(text.find(L"are not the " + probe + L"'s"), cppstring::npos) << ConvertWideToUTF8(text);
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_FALSE(times.empty()) << "the run is kept";
    if (!c.watched)
        return;

    // The looks at the sensors come a few times a second: the cells just
    // before the change and just after the probe is back may be empty too.
    // A row of a gate event alone has no temperature.
    const std::vector<double> temperatures = ColumnCells(temperatureID);
    const std::vector<double> gate = ColumnCells(gateID);
    ASSERT_EQ(temperatures.size(), times.size());
    ASSERT_EQ(gate.size(), times.size());
    size_t filled = 0;
    for (size_t i = 0; i < times.size(); ++i)
    {
        const double t = times[i];
        const bool out = t >= 3.0 - 1e-6 && (c.backAt < 0.0 || t < c.backAt - 1e-6);
        const bool in = t < 2.0 || (c.backAt > 0.0 && t >= c.backAt + 1.0);
        if (std::isnan(temperatures[i]))
        {
            ASSERT_FALSE(in && std::isnan(gate[i])) << "the probe on CH1 at " << t;
            continue;
        }
        ++filled;
        ASSERT_FALSE(out) << "the voltage probe on CH1 at " << t << ": " << temperatures[i];
        ASSERT_GT(std::fabs(temperatures[i] - fourVolts), 1.0) << t;
        ASSERT_GE(temperatures[i], coolest - 0.5) << t;
        ASSERT_LE(temperatures[i], warmest + 0.5) << t;
    }
    EXPECT_GE(filled, size_t(2.0 / c.deltaT)) << "the temperatures before the change stay";
    ASSERT_GT(times.back(), 5.0) << "the run went on past the change";
    // Every gate event the box recorded, blocked every 0.5 s for 0.1 s.
    std::vector<std::pair<double, double>> edges;
    for (size_t i = 0; i < times.size(); ++i)
        if (std::isfinite(gate[i]))
            edges.emplace_back(times[i], gate[i]);
    ASSERT_EQ(int64_t(edges.size()), Box()->RecordedEvents(5));
    for (size_t i = 0; i < edges.size(); ++i)
    {
        ASSERT_NEAR(edges[i].first, 0.5 * double(i / 2 + 1) + (i % 2 == 1 ? 0.1 : 0.0), 1e-9) << i;
        ASSERT_EQ(edges[i].second, i % 2 == 0 ? 1.0 : 0.0) << i;
    }

    // File › Save, File › Open: the same cells.
    ForgetBox();
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "swapped-beside-a-gate.cmbl"));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    const std::pair<cppstring, const std::vector<double>*> saved[] = {
        {L"Time", &times}, {temperatureName, &temperatures}, {gateName, &gate}};
    for (const auto& column : saved)
    {
        const std::vector<double> cells = ColumnValues(reopened->FindColumnByName(column.first));
        ASSERT_EQ(cells.size(), column.second->size()) << ConvertWideToUTF8(column.first);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            if (std::isnan((*column.second)[i]))
                ASSERT_TRUE(std::isnan(cells[i])) << ConvertWideToUTF8(column.first) << " " << i;
            else
                ASSERT_NEAR(cells[i], (*column.second)[i], 1e-6) << ConvertWideToUTF8(column.first) << " " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BoxSwappedProbe,
    testing::Values(SwapCase{"ThroughTheBoxsMemory", "interface-box.txt", 0.0001, 5.0, -1.0, -1.0, false},
                    SwapCase{"BesideAGateInText", "interface-box-photogate.txt", 0.1, 60.0, 6.0, -1.0, true},
                    SwapCase{"BesideAGateInBinary", "interface-box-photogate.txt", 0.05, 60.0, 6.0, -1.0, true},
                    SwapCase{"BesideAGateAndPutBack", "interface-box-photogate.txt", 0.1, 60.0, 6.5, 4.5, true}),
    [](const testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });
}   // namespace box_collection
