// Whole collections from the handheld logger as a person starts them:
// Experiment › Collect over the simulated handheld with a temperature sensor
// on CH1, a motion detector on DIG1 and the built-in sensor; real-time runs
// with the motion detector's own period, a slow run of burst means,
// unplugging during a run, and File › Save and File › Open of the rows.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"
#include "core/collection/GMBLCollectHandlerBrevantaRT.h"
#include "core/collection/GMBLCollectHandlerBrevantaSlow.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/support/CollectionRunSupport.h"

namespace handheld_collection
{
using handheld_connection::HandheldConnection;
using handheld_connection::kName;

// The motion detector's target (m).
constexpr double kDistance = 1.2;
const char kLines[] = "handheld Handheld-1\n"
                      "firmware 53 1\n"
                      // A thermistor whose voltage falls: the temperature rises.
                      "channel CH1 10 analog ramp 1.9 -0.01\n"
                      "channel DIG1 2 motion constant 1.2\n"
                      "builtin on constant 1.05\n";

class HandheldCollection : public HandheldConnection
{
protected:
    ~HandheldCollection() override
    {
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
    }
    GMBLBrevantaSource* PlugIn(const std::string& lines = kLines)
    {
        Rewrite(lines);
        Poll();
        return OnlyHandheld();
    }
    GColumn* ColumnOn(GMBLBrevantaSource* handheld, int32_t channel) const
    {
        return SensorColumnOf(Coordinator(), handheld, channel);
    }
    static GColumn* TimeColumn() { return LatestTimeColumn(); }
    static std::vector<double> Values(const GColumn* column) { return ColumnValues(column); }
    // A timed run set up and collected.
    void Collect(double deltaT, double seconds, bool oversampling = false)
    {
        SetUpAndCollect([=](GCollectionRecord* record) {
            SetTimedRun(*record, deltaT, seconds);
            record->Oversampling = oversampling;
        });
        EXPECT_TRUE(Coordinator()->GetCollectingFlag() || !Values(TimeColumn()).empty()) << "the run started";
    }
    // Experiment › Data Collection Setup… in digital-events mode ending
    // after that many events, then Experiment › Collect.
    void CollectEvents(uint32_t events)
    {
        SetUpAndCollect([=](GCollectionRecord* record) {
            record->UserCollectMode = kCollectModeDigitalEvents;
            record->EndDigitalAfterNum = true;
            record->NumDigitalEvents = events;
        });
    }
    // The settings made in Experiment › Data Collection Setup…, then
    // Experiment › Collect, with the step given just before it.
    void SetUpAndCollect(const std::function<void(GCollectionRecord*)>& settings,
                         const std::function<void()>& beforeCollect = nullptr)
    {
        SetDataCollectionDialogEditor(settings);
        {
            ScriptedDialogs dialogs;
            Choose("EXPR", "xCfg");
        }
        SetDataCollectionDialogEditor(nullptr);
        if (beforeCollect)
            beforeCollect();
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
    }
    // The coordinator's ticks until the run ends (true) or the look says stop.
    bool TickUntil(const std::function<bool()>& done) { return TickCollectionUntil(Coordinator(), done); }
    // The coordinator's ticks until one that began that many microseconds of
    // the test clock after from: the table holds the rows the run handed
    // over until then, however long the machine took between the tick and
    // this look.
    bool TickThrough(int64_t from, int64_t microseconds)
    {
        return WaitForWork([&] {
            const int64_t begun = fNow->load();
            Coordinator()->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
            return begun - from >= microseconds;
        });
    }
    bool TickUntilTheEnd()
    {
        return TickUntil([&] { return !Coordinator()->GetCollectingFlag(); });
    }
    static double EchoTicks(double metres) { return std::round(2.0 * metres / 343.0 / 0.000001); }

    // Other threads' sleeps stop short of the limit on the test clock (none
    // while it is unset) while the test looks at the run, counted in held
    // while they wait there; a wait for a thread (the stop's) lets them go
    // on.
    struct ClockHold
    {
        std::atomic<int64_t> limit{std::numeric_limits<int64_t>::max()};
        std::atomic<int> held{0};
    };
    std::shared_ptr<ClockHold> HoldTheClock()
    {
        auto hold = std::make_shared<ClockHold>();
        SetSleepHook([now = fNow, hold, test = std::this_thread::get_id()](int milliseconds) {
            const auto past = [&] { return now->load() + int64_t(milliseconds) * 1000 > hold->limit.load(); };
            if (std::this_thread::get_id() != test && past())
            {
                ++hold->held;
                while (past() && !IsThreadWaitUnderWay())
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                --hold->held;
            }
            Sleep(*now, test, milliseconds);
        });
        return hold;
    }
};

TEST_F(HandheldCollection, ARealTimeRunFillsEveryColumnAndSurvivesSaveAndOpen)
{
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    GMBLSensor* motion = SensorOn(handheld, 5);
    ASSERT_NE(motion, nullptr);
    ASSERT_NE(SensorOn(handheld, 1), nullptr);
    ASSERT_NE(SensorOn(handheld, 7), nullptr);

    // 10 s at 0.05 s: 201 rows, and the run ends by itself.
    Collect(0.05, 10.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerBrevantaRT*>(handheld->GetCollectHandler()), nullptr);
    EXPECT_EQ(handheld->GetMotionDetectorMultiplier(), 1u);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), 201u);
    for (size_t i = 0; i < times.size(); ++i)
        ASSERT_NEAR(times[i], 0.05 * double(i), 1e-9) << i;
    const std::vector<double> temperatures = Values(ColumnOn(handheld, 1));
    ASSERT_EQ(temperatures.size(), times.size());
    EXPECT_GT(temperatures.back(), temperatures.front() + 1.0) << "the thermistor warms";
    const std::vector<double> builtIn = Values(ColumnOn(handheld, 7));
    ASSERT_EQ(builtIn.size(), times.size());
    for (double value : builtIn)
        ASSERT_NEAR(value, 21.5, 0.05);
    const std::vector<double> distances = Values(ColumnOn(handheld, 5));
    ASSERT_EQ(distances.size(), times.size());
    for (double d : distances)
        ASSERT_NEAR(d, motion->CalibrateValue(EchoTicks(kDistance)), 1e-9);

    // File › Save, File › Open: the same rows.
    const cppstring temperatureName = ColumnOn(handheld, 1)->GetName();
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "handheld-run.cmbl"));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    const std::vector<double> storedTimes = Values(reopened->FindColumnByName(L"Time"));
    ASSERT_EQ(storedTimes.size(), times.size());
    const std::vector<double> stored = Values(reopened->FindColumnByName(temperatureName));
    ASSERT_EQ(stored.size(), temperatures.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_NEAR(stored[i], temperatures[i], 1e-6) << i;
}

TEST_F(HandheldCollection, AtAHundredASecondTheMotionDetectorMeasuresEveryFourthRow)
{
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    GMBLSensor* motion = SensorOn(handheld, 5);
    ASSERT_NE(motion, nullptr);
    Collect(0.01, 2.0);
    EXPECT_EQ(handheld->GetMotionDetectorMultiplier(), 4u);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), 201u);
    const std::vector<double> distances = Values(ColumnOn(handheld, 5));
    ASSERT_EQ(distances.size(), times.size());
    size_t echoes = 0;
    for (double d : distances)
        if (std::isfinite(d) && std::fabs(d - motion->CalibrateValue(EchoTicks(kDistance))) < 1e-9)
            ++echoes;
    EXPECT_NEAR(double(echoes), double(distances.size()) / 4.0, 1.0) << "an echo every fourth reading";
    EXPECT_EQ(Values(ColumnOn(handheld, 1)).size(), times.size()) << "the temperature every row";
}

TEST_F(HandheldCollection, ASlowRunStoresOneBurstMeanASecond)
{
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    Collect(1.0, 10.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerBrevantaSlow*>(handheld->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), 11u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], double(i), 1e-9) << i;
    const std::vector<double> temperatures = Values(ColumnOn(handheld, 1));
    ASSERT_EQ(temperatures.size(), times.size());
    // The logger starts afresh for each burst; the thermistor warms on.
    for (size_t i = 1; i < temperatures.size(); ++i)
        EXPECT_GT(temperatures[i], temperatures[i - 1]) << "the thermistor warms: " << i;
    const std::vector<double> builtIn = Values(ColumnOn(handheld, 7));
    ASSERT_EQ(builtIn.size(), times.size());
    for (double value : builtIn)
        EXPECT_NEAR(value, 21.5, 0.05);
}

// A slow run of the motion detector whose every other ping finds no echo
// (a target at 8 m, out of reach): each row's burst mean is the distance of
// the echoes that came, the missing ones left out.
TEST_F(HandheldCollection, ASlowRunsMotionBurstMeanLeavesOutTheMissingEchoes)
{
    GMBLBrevantaSource* handheld = PlugIn("handheld Handheld-1\n"
                                          "firmware 53 1\n"
                                          "channel DIG1 2 motion list 1.2 8\n");
    ASSERT_NE(handheld, nullptr);
    GMBLSensor* motion = SensorOn(handheld, 5);
    ASSERT_NE(motion, nullptr);
    Collect(1.0, 5.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerBrevantaSlow*>(handheld->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> distances = Values(ColumnOn(handheld, 5));
    ASSERT_EQ(distances.size(), 6u);
    for (double d : distances)
        EXPECT_NEAR(d, motion->CalibrateValue(EchoTicks(kDistance)), 1e-9);
}

// Each count of the burst comes back later than the burst's whole wait
// (0.5 s), telling what the handheld held when asked: the count asked past
// the limit finds the burst, and no row goes without its reading.  The
// probe's voltage stands still, so each row's reading is known however far
// the test clock has run before the run starts.
TEST_F(HandheldCollection, ASlowRunWhoseCountsComeLateStillReadsEveryBurst)
{
    TraceCapture trace;
    GMBLBrevantaSource* handheld = PlugIn("handheld Handheld-1\n"
                                          "firmware 53 1\n"
                                          "channel CH1 10 analog constant 1.9\n"
                                          "builtin off\n"
                                          "fault count-delay 600\n");
    ASSERT_NE(handheld, nullptr);
    GMBLSensor* probe = SensorOn(handheld, 1);
    ASSERT_NE(probe, nullptr);
    Collect(1.0, 10.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerBrevantaSlow*>(handheld->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    // 1.9 V of the 5 V range in the handheld's 16-bit counts.
    const int32_t counts = int32_t(std::lround(1.9 / 5.0 * 65535.0));
    const double expected = probe->CalibrateValue(handheld->ConvertToVoltage(counts, 1));
    ASSERT_TRUE(std::isfinite(expected));
    const std::vector<double> temperatures = Values(ColumnOn(handheld, 1));
    ASSERT_GE(temperatures.size(), 2u);
    EXPECT_EQ(temperatures.size(), Values(TimeColumn()).size());
    for (size_t i = 0; i < temperatures.size(); ++i)
        EXPECT_NEAR(temperatures[i], expected, 1e-9) << "row " << i;
    EXPECT_EQ(trace.Text().find(L"Couldn't get the requested number of points"), cppstring::npos);
}

TEST_F(HandheldCollection, UnpluggingDuringARunLosesTheHandheldAndKeepsTheRows)
{
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    Collect(0.05, 60.0);
    ASSERT_TRUE(TickUntil([&] { return Values(TimeColumn()).size() >= 20; }));
    ScriptedDialogs dialogs;
    Rewrite("# unplugged\n");
    ASSERT_TRUE(WaitForWork([&] {
        Coordinator()->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        return !Coordinator()->GetCollectingFlag() && Handhelds().empty();
    }));
    const std::vector<double> times = Values(TimeColumn());
    EXPECT_GE(times.size(), 20u) << "the rows collected are kept";
    for (size_t i = 0; i < times.size(); ++i)
        ASSERT_NEAR(times[i], 0.05 * double(i), 1e-9) << i;
}
// Experiment › Stop in the middle of a run: every reading the collection
// took from the handheld is a row of the table, whether it waited in the
// lists the table takes its rows from, or, their lock busy (the main thread
// in a tick of its own), in the collection's backlog.
struct StopCase
{
    const char* name;
    bool listsBusy;
};

class HandheldStop : public HandheldCollection, public ::testing::WithParamInterface<StopCase>
{
protected:
    // From now on other threads' sleeps stop short of that many seconds of
    // the test clock on while the test looks at the run: the run does not
    // reach its end, however long the test thread takes to look.
    void HoldTheClockBefore(double seconds) { HoldTheClock()->limit = fNow->load() + int64_t(seconds * 1e6); }
    // The readings of the channel the run took from the handheld until its
    // buffers were cleared after them, by the stand-in's log of the calls
    // from the run's start on.
    static size_t ReadingsOfTheRun(const std::vector<std::string>& calls, int32_t channel)
    {
        const std::string read =
            std::string("MERNIO_Device_ReadRawMeasurements(") + kName + ", " + std::to_string(channel) + ", ";
        const std::string stop = std::string("MERNIO_Device_ClearIO(") + kName + ", ";
        size_t readings = 0;
        for (const std::string& call : calls)
        {
            if (readings > 0 && call.find(stop) != std::string::npos)
                break;
            const size_t result = call.rfind(" = ");
            if (call.find(read) != std::string::npos && result != std::string::npos)
                readings += size_t(std::max(0, std::atoi(call.c_str() + result + 3)));
        }
        return readings;
    }
};

TEST_P(HandheldStop, StoppingARunKeepsEveryReadingTheTableHadNotTakenYet)
{
    const StopCase& c = GetParam();
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    HoldTheClockBefore(30.0);
    // The log from the run's start on: the set-up's live readings are no rows.
    SetUpAndCollect(
        [](GCollectionRecord* record) {
            SetTimedRun(*record, 0.05, 60.0);
            record->Oversampling = false;
        },
        [] { TakeCalls(); });
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    GMBLCollectHandler* handler = handheld->GetCollectHandler();
    ASSERT_NE(handler, nullptr);
    std::vector<std::string> calls;
    const auto keepCalls = [&] {
        const std::vector<std::string> more = TakeCalls();
        calls.insert(calls.end(), more.begin(), more.end());
    };
    {
        std::unique_ptr<StLockSharedData> busy;
        if (c.listsBusy)
        {
            busy = std::make_unique<StLockSharedData>(handler, 1000);
            ASSERT_TRUE(busy->locked);
        }
        // Two seconds of readings in the backlog, or rows handed over to
        // the lists that no tick has taken yet.
        ASSERT_TRUE(WaitForWork([&] {
            keepCalls();
            if (c.listsBusy)
                return ReadingsOfTheRun(calls, 1) >= 40;
            StLockSharedData lock(handler, 1000);
            return lock.locked && !handler->SharedData().empty() && handler->SharedData().front().Values.size() >= 5;
        }));
        // The lock stays busy through the stop.
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        DrainEvents();
    }
    keepCalls();
    const size_t readings = ReadingsOfTheRun(calls, 1);
    ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    const std::vector<double> times = Values(TimeColumn());
    EXPECT_EQ(times.size(), readings) << "every reading of the stopped run is a row of the table";
    for (size_t i = 0; i < times.size(); ++i)
        ASSERT_NEAR(times[i], 0.05 * double(i), 1e-9) << i;
    // Each row its own reading, in order: the thermistor warms at every
    // reading, so a row made twice would repeat a temperature.
    const std::vector<double> temperatures = Values(ColumnOn(handheld, 1));
    EXPECT_EQ(temperatures.size(), times.size());
    for (size_t i = 1; i < temperatures.size(); ++i)
        ASSERT_GT(temperatures[i], temperatures[i - 1]) << "row " << i;
    EXPECT_EQ(Values(ColumnOn(handheld, 7)).size(), times.size());
}

INSTANTIATE_TEST_SUITE_P(Stops, HandheldStop,
                         ::testing::Values(StopCase{"RowsHandedOverToTheLists", false},
                                           StopCase{"RowsHeldBackByABusyLock", true}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A handheld whose every count comes late (the shipped device file and the
// stand-in's count-delay line): the run reads what waits without asking
// the counts, Experiment › Stop answers within a second of the test clock,
// and every reading the handheld measured until the stop is a row of the
// saved run.
struct LateCountCase
{
    const char* name;
    int32_t delayMs;
};

// The collection's workers held up at will, as on a loaded machine.
class HandheldHeldWorkers : public HandheldCollection
{
protected:
    HandheldHeldWorkers()
    {
        SetSleepHook([now = fNow, park = fPark, test = std::this_thread::get_id()](int milliseconds) {
            if (std::this_thread::get_id() != test && park->on)
            {
                ++park->parked;
                while (park->on && !IsThreadWaitUnderWay())
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                --park->parked;
            }
            Sleep(*now, test, milliseconds);
        });
    }
    // From now until a thread wait (the stop's) other threads stop at their
    // next sleep; true once one has stopped there.
    bool ParkWorkers()
    {
        fPark->on = true;
        return WaitForWork([&] { return fPark->parked.load() > 0; });
    }
    void ReleaseWorkers() { fPark->on = false; }

    struct Park
    {
        std::atomic<bool> on{false};
        std::atomic<int> parked{0};
    };
    std::shared_ptr<Park> fPark = std::make_shared<Park>();

    // The clock's time of the first call of the stand-in's log holding the
    // text; -1 without one.
    static int64_t TimeOfCall(const std::vector<std::string>& calls, const std::string& part)
    {
        for (const std::string& call : calls)
            if (call.find(part) != std::string::npos)
                return std::atoll(call.c_str());
        return -1;
    }
};

class HandheldLateCounts : public HandheldHeldWorkers, public ::testing::WithParamInterface<LateCountCase>
{
};

TEST_P(HandheldLateCounts, StopAnswersAtOnceAndEveryReadingMeasuredUntilThenIsSaved)
{
    const LateCountCase& c = GetParam();
    GMBLBrevantaSource* handheld =
        PlugIn(ShippedDeviceFile() + "  fault count-delay " + std::to_string(c.delayMs) + "\n");
    ASSERT_NE(handheld, nullptr);
    // Only the length changed in the dialog: the run oversamples.
    SetUpAndCollect([](GCollectionRecord* record) { SetTimedRun(*record, 0.05, 60.0); });
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    const auto* handler = dynamic_cast<GMBLCollectHandlerBrevantaRT*>(handheld->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    const uint32_t k = handler->GetOversampleCount();
    const uint32_t m = handheld->GetMotionDetectorMultiplier();
    ASSERT_GT(k, 1u);
    ASSERT_GT(m, 1u);
    const int64_t start = fNow->load();
    ASSERT_TRUE(TickThrough(start, 8000000));
    EXPECT_GE(Values(TimeColumn()).size(), 100u) << "the rows come during the run";

    // The collection's worker held up (a loaded machine) while the handheld
    // measures half a second more: ten rows the run has not read at Stop.
    ASSERT_TRUE(ParkWorkers());
    *fNow += 500000;
    TakeCalls();
    const int64_t before = fNow->load();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    ReleaseWorkers();
    const int64_t cleared = TimeOfCall(TakeCalls(), std::string("MERNIO_Device_ClearIO(") + kName);
    DrainEvents();
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    ASSERT_GE(cleared, before) << "the handheld was stopped";
    EXPECT_LT(cleared - before, 1000000) << "Stop answers within 1 s of the clock";

    // Whole averages of what each channel measured until the stop: the
    // probe, the motion detector's pings of m base periods, the built-in
    // sensor.
    const int64_t readings = std::min({MERNIOSim_GetStoppedRunCount(kName, 1),
                                       MERNIOSim_GetStoppedRunCount(kName, 5) * int64_t(m),
                                       MERNIOSim_GetStoppedRunCount(kName, 7)});
    ASSERT_GT(readings, 0);
    const size_t rows = size_t(readings / int64_t(k));
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), rows);
    for (size_t i = 0; i < times.size(); ++i)
        ASSERT_NEAR(times[i], 0.05 * double(i), 1e-9) << i;
    for (int32_t channel : {1, 5, 7})
        EXPECT_EQ(Values(ColumnOn(handheld, channel)).size(), rows) << channel;

    // File › Save, File › Open: the same rows.
    const cppstring distanceName = ColumnOn(handheld, 5)->GetName();
    const std::vector<double> distances = Values(ColumnOn(handheld, 5));
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "late-counts.cmbl"));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Values(reopened->FindColumnByName(L"Time")).size(), rows);
    const std::vector<double> stored = Values(reopened->FindColumnByName(distanceName));
    ASSERT_EQ(stored.size(), distances.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_NEAR(stored[i], distances[i], 1e-6) << i;
}

// Collect while the live readouts wait for late counts (a photogate on
// DIG2 beside the shipped sensors): the run starts at once on the test
// clock, not once the live readouts' count calls have come back.
TEST_P(HandheldLateCounts, CollectStartsAtOnceWhileTheLiveReadoutsRead)
{
    const LateCountCase& c = GetParam();
    GMBLBrevantaSource* handheld = PlugIn(ShippedDeviceFile() + "channel DIG2 4 gate steps 0.5 0 1\n" +
                                          "  fault count-delay " + std::to_string(c.delayMs) + "\n");
    ASSERT_NE(handheld, nullptr);
    SetDataCollectionDialogEditor([](GCollectionRecord* record) { SetTimedRun(*record, 0.05, 60.0); });
    {
        ScriptedDialogs dialogs;
        Choose("EXPR", "xCfg");
    }
    SetDataCollectionDialogEditor(nullptr);
    GMBLCollectHandler* handler = handheld->GetCollectHandler();
    ASSERT_NE(handler, nullptr);
    // Until they are asked to stop, the live readouts' sleeps wait even
    // while the main thread waits for a thread (as for a worker's start):
    // the clock follows the stops alone, however busy the machine.
    SetSleepHook([now = fNow, handler, test = std::this_thread::get_id()](int milliseconds) {
        if (std::this_thread::get_id() != test)
            while (handler->AreLiveReadoutsOn() && !handler->IsStopLiveRequested() && !IsTestWaitingForWork())
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        Sleep(*now, test, milliseconds);
    });
    // The handler's hook goes before the handler does.
    const std::shared_ptr<void> plainSleeps(nullptr, [now = fNow, test = std::this_thread::get_id()](void*) {
        SetSleepHook([now, test](int milliseconds) { Sleep(*now, test, milliseconds); });
    });
    // The readout bar reads the sensors, as it does before a person's Collect.
    GMBLSensor* probe = SensorOn(handheld, 1);
    ASSERT_TRUE(probe != nullptr && !probe->columns.empty());
    ASSERT_TRUE(LiveValuesIn(Coordinator(), {dynamic_cast<GColumn*>(FindObjectByID(probe->columns.front().columnID))}));
    ASSERT_TRUE(handheld->AreLiveReadoutsRunning());

    TakeCalls();
    const int64_t before = fNow->load();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    const int64_t started = TimeOfCall(TakeCalls(), std::string("MERNIO_Device_SendCmd(") + kName + ", 24,");
    DrainEvents();
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    ASSERT_EQ(handheld->GetCollectHandler(), handler);
    ASSERT_GE(started, before) << "the start command was sent";
    EXPECT_LT(started - before, 1000000) << "Collect starts within 1 s of the clock";
    ASSERT_TRUE(TickUntil([&] { return Values(TimeColumn()).size() >= 20; })) << "the run collects";
}

INSTANTIATE_TEST_SUITE_P(Delays, HandheldLateCounts,
                         ::testing::Values(LateCountCase{"CountsAnswered800msLate", 800},
                                           LateCountCase{"CountsAnswered2000msLate", 2000}),
                         [](const ::testing::TestParamInfo<LateCountCase>& info) { return std::string(info.param.name); });

// Photogates and drop counters whose counts come late (the stand-in's
// count-delay line): their events are read without asking the counts,
// Experiment › Stop answers within a second of the test clock, and every
// event the handheld measured until the stop is a row of the saved run.
enum class EventRun
{
    kTimedWithGate,
    kEventsWithGate,
    kEventsWithDropCounter
};

struct LateEventCase
{
    const char* name;
    EventRun run;
    int32_t delayMs;
};

class HandheldLateEventCounts : public HandheldHeldWorkers, public ::testing::WithParamInterface<LateEventCase>
{
};

TEST_P(HandheldLateEventCounts, StopAnswersAtOnceAndEveryEventMeasuredUntilThenIsSaved)
{
    const LateEventCase& c = GetParam();
    const bool timed = c.run == EventRun::kTimedWithGate;
    const bool drops = c.run == EventRun::kEventsWithDropCounter;
    // DIG2: a photogate blocked and unblocked in turn every 0.5 s, or a drop
    // every 0.5 s.
    const std::string dig2 = drops ? "channel DIG2 8 gate steps 0.25 0 1\n" : "channel DIG2 4 gate steps 0.5 0 1\n";
    GMBLBrevantaSource* handheld =
        PlugIn(ShippedDeviceFile() + dig2 + "  fault count-delay " + std::to_string(c.delayMs) + "\n");
    ASSERT_NE(handheld, nullptr);
    GMBLSensor* events = SensorOn(handheld, 6);
    ASSERT_NE(events, nullptr);
    SetUpAndCollect([&](GCollectionRecord* record) {
        if (timed)
            SetTimedRun(*record, 0.05, 60.0);
        else
        {
            record->UserCollectMode = kCollectModeDigitalEvents;
            record->EndDigitalAfterNum = false;
        }
    });
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    const auto* handler = dynamic_cast<GMBLCollectHandlerBrevanta*>(handheld->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    // The run's motion-detector multiplier: the live readouts after the
    // stop set their own.
    const int64_t m = int64_t(handheld->GetMotionDetectorMultiplier());
    const auto finite = [](const std::vector<double>& values) {
        return size_t(std::count_if(values.begin(), values.end(), [](double v) { return std::isfinite(v); }));
    };
    const int64_t start = fNow->load();
    ASSERT_TRUE(TickThrough(start, 8000000));
    EXPECT_GE(finite(Values(ColumnOn(handheld, 6))), 8u) << "the events come during the run";

    // The worker held up while the handheld measures half a second more.
    ASSERT_TRUE(ParkWorkers());
    *fNow += 500000;
    TakeCalls();
    const int64_t before = fNow->load();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    ReleaseWorkers();
    const int64_t measured = MERNIOSim_GetStoppedRunCount(kName, 6);
    const int64_t readings = std::min({MERNIOSim_GetStoppedRunCount(kName, 1),
                                       MERNIOSim_GetStoppedRunCount(kName, 5) * m,
                                       MERNIOSim_GetStoppedRunCount(kName, 7)});
    const int64_t cleared = TimeOfCall(TakeCalls(), std::string("MERNIO_Device_ClearIO(") + kName);
    DrainEvents();
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    ASSERT_GE(cleared, before) << "the handheld was stopped";
    EXPECT_LT(cleared - before, 1000000) << "Stop answers within 1 s of the clock";

    // Every edge of the gate, or every drop, the handheld measured.
    ASSERT_GE(measured, 16);
    const std::vector<double> values = Values(ColumnOn(handheld, 6));
    const std::vector<double> times = Values(TimeColumn());
    std::vector<double> eventValues;
    std::vector<double> eventTimes;
    for (size_t i = 0; i < values.size(); ++i)
        if (std::isfinite(values[i]))
        {
            eventValues.push_back(values[i]);
            eventTimes.push_back(i < times.size() ? times[i] : NAN);
        }
    ASSERT_EQ(eventValues.size(), size_t(drops ? (measured + 1) / 2 : measured));
    for (size_t i = 0; i < eventValues.size(); ++i)
    {
        ASSERT_EQ(eventValues[i], drops ? events->CalibrateValue(double(i + 1)) : double((i + 1) % 2)) << i;
        // A drop counter's run counts no time.
        if (!drops)
            ASSERT_NEAR(eventTimes[i], (timed ? 0.5 : 0.02) + 0.5 * double(i), 1e-6) << i;
    }
    // The stream's rows beside the gate, whole averages of every reading.
    if (timed)
        EXPECT_EQ(finite(Values(ColumnOn(handheld, 1))), size_t(readings / int64_t(handler->GetOversampleCount())));

    // File › Save, File › Open: the same cells.
    const cppstring name = ColumnOn(handheld, 6)->GetName();
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "late-event-counts.cmbl"));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    const std::vector<double> stored = Values(reopened->FindColumnByName(name));
    ASSERT_EQ(stored.size(), values.size());
    for (size_t i = 0; i < stored.size(); ++i)
        ASSERT_TRUE(stored[i] == values[i] || (std::isnan(stored[i]) && std::isnan(values[i]))) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Delays, HandheldLateEventCounts,
    ::testing::Values(LateEventCase{"PhotogateInATimedRunCountsAnswered800msLate", EventRun::kTimedWithGate, 800},
                      LateEventCase{"PhotogateInATimedRunCountsAnswered2000msLate", EventRun::kTimedWithGate, 2000},
                      LateEventCase{"PhotogateInAnEventsRunCountsAnswered800msLate", EventRun::kEventsWithGate, 800},
                      LateEventCase{"PhotogateInAnEventsRunCountsAnswered2000msLate", EventRun::kEventsWithGate, 2000},
                      LateEventCase{"DropCounterInAnEventsRunCountsAnswered2000msLate",
                                    EventRun::kEventsWithDropCounter, 2000}),
    [](const ::testing::TestParamInfo<LateEventCase>& info) { return std::string(info.param.name); });

// A handheld that fails at Stop, before its last readings are read: the
// person is told, and the rows read until then stay.
struct FailAtStopCase
{
    const char* name;
    std::function<int32_t()> fault;
    // A digital-events run of a photogate on DIG2, else a timed run.
    bool events;
};

class HandheldFailingAtStop : public HandheldCollection, public ::testing::WithParamInterface<FailAtStopCase>
{
};

TEST_P(HandheldFailingAtStop, SaysItsLastReadingsWereNotReadAndKeepsTheRest)
{
    const bool events = GetParam().events;
    GMBLBrevantaSource* handheld = PlugIn(std::string(kLines) + (events ? "channel DIG2 4 gate steps 0.1 0 1\n" : ""));
    ASSERT_NE(handheld, nullptr);
    const cppstring description = handheld->GetSourceDescription(false);
    if (events)
        SetUpAndCollect([](GCollectionRecord* record) {
            record->UserCollectMode = kCollectModeDigitalEvents;
            record->EndDigitalAfterNum = false;
        });
    else
        Collect(0.05, 60.0);
    ASSERT_TRUE(TickUntil([&] { return Values(TimeColumn()).size() >= 20; }));
    const std::vector<double> collected = Values(TimeColumn());
    ScriptedDialogs dialogs;
    ASSERT_EQ(GetParam().fault(), 0);
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    DrainEvents();
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown().front().text, GetStringByKeyReplacing(L"IDSX_BREVANTA_RUN_END_NOT_READ",
                                                                    L"IDSX_DEVICE_LOST_DURING_COLLECTION_SUB",
                                                                    description));
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_GE(times.size(), collected.size()) << "the rows collected are kept";
    for (size_t i = 0; i < times.size(); ++i)
        ASSERT_NEAR(times[i], events ? 0.02 + 0.1 * double(i) : 0.05 * double(i), 1e-6) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HandheldFailingAtStop,
    ::testing::Values(FailAtStopCase{"FallsSilent", [] { return MERNIOSim_SetSilent(kName, 1); }, false},
                      FailAtStopCase{"RefusesToStop",
                                     [] { return MERNIOSim_SetCommandFault(kName, 25, MERNIO_ERROR_REFUSED); }, false},
                      FailAtStopCase{"FallsSilentInAnEventsRun", [] { return MERNIOSim_SetSilent(kName, 1); }, true},
                      FailAtStopCase{"RefusesToStopInAnEventsRun",
                                     [] { return MERNIOSim_SetCommandFault(kName, 25, MERNIO_ERROR_REFUSED); },
                                     true}),
    [](const ::testing::TestParamInfo<FailAtStopCase>& info) { return std::string(info.param.name); });

// A slow run whose burst lasts half a minute: Experiment › Stop in the
// middle of the second burst ends its wait at once on the test clock, and
// the run's rows stay.
TEST_F(HandheldCollection, StopDuringALongBurstAnswersAtOnce)
{
    // 1500 echoes at 0.02 s: each burst takes 30 s.
    ScopedStrings settings("IDSX_BREVANTA_OVERSAMPLE_NUM_POINTS_MD \"1500\"\n");
    ASSERT_TRUE(settings.IsRead());
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    // The second burst lasts from 45 s to 75 s of the run: the worker is
    // held at its middle, however fast it runs while the test looks.
    const int64_t start = fNow->load();
    const std::shared_ptr<ClockHold> hold = HoldTheClock();
    hold->limit = start + 60000000;
    TakeCalls();
    Collect(60.0, 3600.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerBrevantaSlow*>(handheld->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntil([&] { return Values(TimeColumn()).size() >= 1; }));
    // The collection thread reads the next burst (its calls come 40 s or
    // more after the first burst's) and is held in it.
    bool read = false;
    ASSERT_TRUE(WaitForWork([&] {
        for (const std::string& call : TakeCalls())
            read = read || (call.find("MERNIO_Device_ReadRawMeasurements") != std::string::npos &&
                            std::atoll(call.c_str()) >= start + 40000000);
        return read && hold->held.load() > 0;
    }));
    ASSERT_EQ(Values(TimeColumn()).size(), 1u) << "held in the second burst";
    ScriptedDialogs dialogs;
    const int64_t before = fNow->load();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    DrainEvents();
    EXPECT_LT(fNow->load() - before, 200000) << "Stop answers within 0.2 s of the clock";
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_EQ(Values(TimeColumn()).size(), 1u) << "the rows collected are kept, the burst cut short is none";
    EXPECT_TRUE(dialogs.Shown().empty());
}

// A slow run of the shipped handheld whose counts come 2 s late (bursts of
// ten readings 20 ms apart centred on each second): the bursts are read
// without asking the counts, Experiment › Stop in the fourth burst answers
// within a second of the test clock, and the samples measured until Stop
// are the rows of the saved run: the burst Stop cut short is none, one the
// handheld measured while the worker was held up is one.  A handheld that
// refuses to stop in a burst is told of; one that refuses after its burst
// was measured keeps that sample, and nothing is missing.
struct SlowStopCase
{
    const char* name;
    // The clock moved while the worker is held in the burst.
    int64_t movedUs;
    std::function<int32_t()> fault;
    size_t rows;
    bool told;
};

class HandheldSlowLateCounts : public HandheldHeldWorkers, public ::testing::WithParamInterface<SlowStopCase>
{
};

TEST_P(HandheldSlowLateCounts, StopInABurstAnswersAtOnceAndKeepsEverySampleMeasured)
{
    const SlowStopCase& c = GetParam();
    GMBLBrevantaSource* handheld = PlugIn(ShippedDeviceFile() + "  fault count-delay 2000\n");
    ASSERT_NE(handheld, nullptr);
    // The worker held half a second after Collect, past its first burst.
    const std::shared_ptr<ClockHold> hold = HoldTheClock();
    SetUpAndCollect([](GCollectionRecord* record) { SetTimedRun(*record, 1.0, 60.0); },
                    [&] {
                        TakeCalls();
                        hold->limit = fNow->load() + 500000;
                    });
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    const auto* handler = dynamic_cast<GMBLCollectHandlerBrevantaSlow*>(handheld->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetBurstPoints(), 10u);
    ASSERT_NEAR(handler->GetBurstPeriod(), 0.02, 1e-12);

    // The first burst starts the run; the worker is held 3 s on, in the
    // burst of sample 3 (from 2.9 s on, 0.2 s long).
    std::vector<std::string> calls;
    const std::string burst = std::string("MERNIO_Device_SendCmdAndGetResponse(") + kName + ", 24,";
    const auto bursts = [&] {
        const std::vector<std::string> more = TakeCalls();
        calls.insert(calls.end(), more.begin(), more.end());
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& call) { return call.find(burst) != std::string::npos; });
    };
    ASSERT_TRUE(WaitForWork([&] { return bursts() == 1 && hold->held.load() > 0; }));
    hold->limit = TimeOfCall(calls, burst) + 3000000;
    ASSERT_TRUE(WaitForWork([&] { return bursts() == 4 && hold->held.load() > 0; }));
    ASSERT_EQ(bursts(), 4) << "held in the fourth burst";
    *fNow += c.movedUs;
    if (c.fault)
    {
        ASSERT_EQ(c.fault(), 0);
    }

    // A handheld refusing to stop is let go after the run: what it leaves
    // is known before the stop.
    const cppstring description = handheld->GetSourceDescription(false);
    std::vector<cppstring> names;
    for (int32_t channel : {1, 5, 7})
        names.push_back(ColumnOn(handheld, channel)->GetName());
    ScriptedDialogs dialogs;
    TakeCalls();
    const int64_t before = fNow->load();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    const int64_t stopped = fNow->load();
    DrainEvents();
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_LT(stopped - before, 1000000) << "Stop answers within 1 s of the clock";
    if (c.told)
    {
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown().front().text,
                  GetStringByKeyReplacing(L"IDSX_BREVANTA_RUN_END_NOT_READ", L"IDSX_DEVICE_LOST_DURING_COLLECTION_SUB",
                                          description));
    }
    else
        EXPECT_TRUE(dialogs.Shown().empty());

    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(times.size(), c.rows);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], double(i), 1e-9) << i;
    // Every sensor's burst mean in every row: the temperature, the cart
    // (within the detector's reach) and the built-in sensor.
    GDataSet* run = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(run, nullptr);
    std::vector<std::vector<double>> columns;
    for (const cppstring& name : names)
    {
        columns.push_back(Values(run->FindColumnByName(name)));
        ASSERT_EQ(columns.back().size(), c.rows) << ConvertWideToUTF8(name);
        for (double value : columns.back())
            EXPECT_TRUE(std::isfinite(value)) << ConvertWideToUTF8(name);
    }

    // File › Save, File › Open: the same rows.
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "slow-late-counts.cmbl"));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Values(reopened->FindColumnByName(L"Time")).size(), c.rows);
    for (size_t k = 0; k < names.size(); ++k)
    {
        const std::vector<double> stored = Values(reopened->FindColumnByName(names[k]));
        ASSERT_EQ(stored.size(), columns[k].size()) << ConvertWideToUTF8(names[k]);
        for (size_t i = 0; i < stored.size(); ++i)
            EXPECT_NEAR(stored[i], columns[k][i], 1e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Delays, HandheldSlowLateCounts,
    ::testing::Values(SlowStopCase{"StopInTheMiddleOfABurst", 0, nullptr, 3, false},
                      SlowStopCase{"StopAfterABurstTheHeldWorkerHadNotRead", 300000, nullptr, 4, false},
                      SlowStopCase{"StopInABurstOfAHandheldRefusingToStop", 0,
                                   [] { return MERNIOSim_SetCommandFault(kName, 25, MERNIO_ERROR_REFUSED); }, 3, true},
                      SlowStopCase{"StopAfterABurstOfAHandheldRefusingToStop", 300000,
                                   [] { return MERNIOSim_SetCommandFault(kName, 25, MERNIO_ERROR_REFUSED); }, 4, false}),
    [](const ::testing::TestParamInfo<SlowStopCase>& info) { return std::string(info.param.name); });

TEST_F(HandheldCollection, ADigitalEventsRunGivesARowPerGateEdgeWithTheTemperatureBeside)
{
    // A photogate on DIG2 blocked and unblocked every 0.5 s, beside a
    // temperature standing at 1.9 V.
    std::string lines = kLines;
    lines.replace(lines.find("ramp 1.9 -0.01"), std::string("ramp 1.9 -0.01").size(), "constant 1.9");
    GMBLBrevantaSource* handheld = PlugIn(lines + "channel DIG2 4 gate steps 0.5 0 1\n");
    ASSERT_NE(handheld, nullptr);
    GMBLSensor* gate = SensorOn(handheld, 6);
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->sensorRecord.IDName, L"KRT");

    CollectEvents(6);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerBrevantaDigitalEvents*>(handheld->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());

    // The first edge at DeltaT (0.02 s), the others at their distance from
    // it: blocked (1) and unblocked (0) in turn.
    const std::vector<double> times = Values(TimeColumn());
    const std::vector<double> states = Values(ColumnOn(handheld, 6));
    const std::vector<double> temperatures = Values(ColumnOn(handheld, 1));
    ASSERT_EQ(times.size(), 6u);
    ASSERT_EQ(states.size(), times.size());
    ASSERT_EQ(temperatures.size(), times.size());
    const double standing = temperatures.front();
    EXPECT_GT(standing, 15.0);
    EXPECT_LT(standing, 35.0);
    for (size_t i = 0; i < times.size(); ++i)
    {
        EXPECT_NEAR(times[i], 0.02 + 0.5 * double(i), 1e-6) << i;
        EXPECT_EQ(states[i], i % 2 == 0 ? 1.0 : 0.0) << i;
        EXPECT_NEAR(temperatures[i], standing, 1e-9) << "the temperature beside: " << i;
    }
}

// A photogate on DIG2 blocked and unblocked every 0.505 s, between the
// samples of a run at 0.1 s; the logger stamps its edges by its clock.
std::string WithGateEvery0505()
{
    std::string lines = kLines;
    lines.replace(lines.find("ramp 1.9 -0.01"), std::string("ramp 1.9 -0.01").size(), "constant 1.9");
    return lines + "channel DIG2 4 gate steps 0.505 0 1\n";
}

// The gate's edges between the samples show all their decimals, up to the
// logger's clock, beside the samples' times; so after File › Save and
// File › Open.
TEST_F(HandheldCollection, GateEdgesBetweenTheSamplesShowTheDecimalsTheyNeed)
{
    GMBLBrevantaSource* handheld = PlugIn(WithGateEvery0505());
    ASSERT_NE(handheld, nullptr);
    Collect(0.1, 3.0);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerBrevantaRT*>(handheld->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    const std::vector<double> gate = Values(ColumnOn(handheld, 6));
    const std::vector<double> times = Values(TimeColumn());
    ASSERT_EQ(gate.size(), times.size());
    std::vector<double> edges;
    for (size_t i = 0; i < times.size(); ++i)
        if (std::isfinite(gate[i]))
            edges.push_back(times[i]);
    ASSERT_EQ(edges.size(), 5u);
    for (size_t i = 0; i < edges.size(); ++i)
        EXPECT_NEAR(edges[i], 0.505 * double(i + 1), 1e-9) << i;
    EXPECT_EQ(ShownTimes(TimeColumn(), {0.5, 0.505, 1.0, 1.01, 2.5, 2.525}),
              (std::vector<std::string>{"0.500", "0.505", "1.000", "1.010", "2.500", "2.525"}));
    EXPECT_EQ(RowsThatLookAlike(TimeColumn()), "");

    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "handheld-gate.cmbl"));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(ShownTimes(reopened->FindColumnByName(L"Time"), {0.5, 0.505, 2.525}),
              (std::vector<std::string>{"0.500", "0.505", "2.525"}));
}

// A run stored, and the next run: each time column shows the decimals of
// its own edges.
TEST_F(HandheldCollection, AStoredGateRunAndTheNextBothShowTheDecimalsOfTheirEdges)
{
    GMBLBrevantaSource* handheld = PlugIn(WithGateEvery0505());
    ASSERT_NE(handheld, nullptr);
    Collect(0.1, 2.0);
    ASSERT_TRUE(TickUntilTheEnd());
    ChooseMenuItem(fMenus, "EXPR", "SvRn");
    DrainEvents();
    ASSERT_TRUE(Values(TimeColumn()).empty()) << "the run was stored";
    GColumn* stored = nullptr;
    for (GStdObject* child : fBrain.Get()->GetDataWorld()->GetChildren())
        if (auto* run = dynamic_cast<GDataSet*>(child); run != nullptr && run != GMBLBrain::GetLatestDataSetPtr())
            stored = run->FindColumnByName(L"Time");
    ASSERT_NE(stored, nullptr);
    Collect(0.1, 2.0);
    ASSERT_TRUE(TickUntilTheEnd());
    for (GColumn* time : {stored, TimeColumn()})
    {
        EXPECT_EQ(ShownTimes(time, {0.5, 0.505, 1.01}), (std::vector<std::string>{"0.500", "0.505", "1.010"}));
        EXPECT_EQ(RowsThatLookAlike(time), "");
    }
}

// A digital-events run times its rows from the first edge alone: they show
// the decimals the edges need.
TEST_F(HandheldCollection, ADigitalEventsRunShowsTheDecimalsOfItsEdges)
{
    GMBLBrevantaSource* handheld = PlugIn(WithGateEvery0505());
    ASSERT_NE(handheld, nullptr);
    CollectEvents(4);
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerBrevantaDigitalEvents*>(handheld->GetCollectHandler()), nullptr);
    ASSERT_TRUE(TickUntilTheEnd());
    ASSERT_EQ(Values(TimeColumn()).size(), 4u);
    EXPECT_EQ(ShownTimes(TimeColumn(), {0.02, 0.525, 1.03, 1.535}),
              (std::vector<std::string>{"0.020", "0.525", "1.030", "1.535"}));
}
}   // namespace handheld_collection

namespace handheld_collection
{
TEST_F(HandheldCollection, ADropCountersEventsRunNumbersItsDropsWithoutRepeats)
{
    // A drop every 0.5 s on DIG2, beside a temperature standing at 1.9 V, so
    // that the rows do not depend on how far the clock ran before.
    std::string lines = kLines;
    lines.replace(lines.find("ramp 1.9 -0.01"), std::string("ramp 1.9 -0.01").size(), "constant 1.9");
    GMBLBrevantaSource* handheld = PlugIn(lines + "channel DIG2 8 gate steps 0.25 0 1\n");
    ASSERT_NE(handheld, nullptr);
    GMBLSensor* drops = SensorOn(handheld, 6);
    ASSERT_NE(drops, nullptr);
    ASSERT_EQ(drops->sensorRecord.IDName, L"QSB");

    CollectEvents(5);
    auto* handler = dynamic_cast<GMBLCollectHandlerBrevantaDigitalEvents*>(handheld->GetCollectHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetDigitalSensors(), std::vector<GMBLSensor*>{drops}) << "each drop is an event";
    ASSERT_TRUE(TickUntilTheEnd());

    // Drops 1 to 5 in the counter's calibration, each beside a temperature.
    const std::vector<double> volumes = Values(ColumnOn(handheld, 6));
    ASSERT_EQ(volumes.size(), 5u);
    for (size_t i = 0; i < volumes.size(); ++i)
        EXPECT_NEAR(volumes[i], drops->CalibrateValue(double(i + 1)), 1e-12) << i;
    const std::vector<double> temperatures = Values(ColumnOn(handheld, 1));
    ASSERT_EQ(temperatures.size(), volumes.size());
    for (double value : temperatures)
        EXPECT_TRUE(value > 15.0 && value < 35.0) << value;
    EXPECT_FALSE(handheld->IsTroubleReported()) << "a drop counter has no live value, and no fault";
}

TEST_F(HandheldCollection, AStartReplyThatNeverComesLeavesTheHandheldCollecting)
{
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    ASSERT_EQ(MERNIOSim_SetStartReplyWithheld(kName, 1), 0);
    Collect(0.05, 1.0);
    ASSERT_TRUE(TickUntilTheEnd());
    EXPECT_EQ(Values(TimeColumn()).size(), 21u);
    EXPECT_EQ(Handhelds().size(), 1u) << "the handheld is still connected";
    EXPECT_FALSE(handheld->IsTroubleReported());
}
}   // namespace handheld_collection

namespace handheld_collection
{
// The largest distance of the points from the least-squares fit of
// c + a sin(wt) + b cos(wt) with the period given.
double LargestSineResidual(const std::vector<double>& times, const std::vector<double>& values, double period)
{
    const double w = 2.0 * M_PI / period;
    // The normal equations of the three terms.
    double m[3][4] = {};
    for (size_t i = 0; i < times.size(); ++i)
    {
        if (!std::isfinite(values[i]))
            continue;
        const double f[3] = {1.0, std::sin(w * times[i]), std::cos(w * times[i])};
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                m[r][c] += f[r] * f[c];
            m[r][3] += f[r] * values[i];
        }
    }
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 3; ++r)
            if (r != p)
            {
                const double factor = m[r][p] / m[p][p];
                for (int c = 0; c < 4; ++c)
                    m[r][c] -= factor * m[p][c];
            }
    const double k[3] = {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
    double largest = 0.0;
    for (size_t i = 0; i < times.size(); ++i)
        if (std::isfinite(values[i]))
            largest = std::max(largest, std::fabs(values[i] - (k[0] + k[1] * std::sin(w * times[i]) +
                                                               k[2] * std::cos(w * times[i]))));
    return largest;
}

// The shipped device file's cart, moving as a sine of 10 s, collected at
// 20 samples/s for 10 s: every saved position lies on the sine.
TEST_F(HandheldCollection, ACartMovingAsASineGivesPositionsOnTheSine)
{
    GMBLBrevantaSource* handheld = PlugIn(ShippedDeviceFile());
    ASSERT_NE(handheld, nullptr);
    ASSERT_NE(SensorOn(handheld, 5), nullptr);
    // Only the length changed in the dialog: the run oversamples, as the
    // program's settings have it.
    SetUpAndCollect([](GCollectionRecord* record) { SetTimedRun(*record, 0.05, 10.0); });
    ASSERT_TRUE(Coordinator()->GetCollectionRecord().Oversampling);
    ASSERT_TRUE(TickUntilTheEnd());
    const cppstring positionName = ColumnOn(handheld, 5)->GetName();
    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "sine-run.cmbl"));
    GDataSet* reopened = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(reopened, nullptr);
    const std::vector<double> times = Values(reopened->FindColumnByName(L"Time"));
    const std::vector<double> positions = Values(reopened->FindColumnByName(positionName));
    ASSERT_EQ(times.size(), 201u);
    ASSERT_EQ(positions.size(), times.size());
    EXPECT_LT(LargestSineResidual(times, positions, 10.0), 0.001);
}
}   // namespace handheld_collection
