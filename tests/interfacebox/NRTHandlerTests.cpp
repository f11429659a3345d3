// The interface box's non-real-time handler over the simulated box: runs
// started by Experiment › Collect, the box sampling into its memory on the
// test clock, the handler's worker fetching the stored columns and handing
// the whole run to the shared lists; its refusals, the lock it may miss and
// the repeat requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerNRT.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GStringTable.h"
#include "core/interfacebox/GMBLTessoraNRTMultiQuery.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GTLXThread.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/interfacebox/BoxRunSupport.h"

namespace nrt_handler
{
using namespace box_run;

class NRTHandlerTest : public BoxRunTest
{
protected:
    static constexpr double kPeriod = 0.001;
    // The auto-ID of the +-10 V probe.
    static constexpr int32_t kVoltageProbeID = 2;

    // A time-based run as the collection dialog leaves it; the box source's
    // handler, the non-real-time one for these periods.
    GMBLCollectHandlerNRT* TimedRun(double seconds, bool sampleAtZero = true, double deltaT = kPeriod)
    {
        SetTimedRun(Record(), deltaT, seconds, sampleAtZero);
        fSource->ValidateSettings();
        return Handler();
    }
    GMBLCollectHandlerNRT* Handler() const
    {
        return dynamic_cast<GMBLCollectHandlerNRT*>(fSource->GetCollectHandler());
    }
};

// --- The run's points and its start command ------------------------------------------------

TEST_F(NRTHandlerTest, ARunOfOneSecondAtAMillisecondStoresOnePointMoreWithSampleAtZeroOrATrigger)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kConstant, {1.0}));
    struct Case
    {
        bool sampleAtZero;
        bool triggered;
        uint32_t points;
    };
    for (const Case& c : {Case{true, false, 1001}, Case{false, false, 1000}, Case{false, true, 1001}})
    {
        SCOPED_TRACE(testing::Message() << c.sampleAtZero << " " << c.triggered);
        GMBLCollectHandlerNRT* handler = TimedRun(1.0, c.sampleAtZero);
        ASSERT_NE(handler, nullptr) << "the non-real-time handler";
        if (c.triggered)
            Trigger(2, 0, 0.0, 0);
        ASSERT_EQ(handler->PrepareForStart(), 1);
        EXPECT_EQ(handler->GetNumPoints(), c.points);
        EXPECT_EQ(handler->GetNumColumns(), 1);
        EXPECT_DOUBLE_EQ(handler->GetRealDeltaT(), kPeriod);
        EXPECT_EQ(handler->GetStartCommand().rfind("s{3,0.001," + std::to_string(c.points) + ",", 0), 0u)
            << handler->GetStartCommand();
        handler->StopCollection();
        Record().TriggerEnabled = false;
    }
}

// The percent before the trigger is PreTriggerPoints of NumSamples; the
// points before it are that share of the run's points.
TEST_F(NRTHandlerTest, TheShareBeforeTheTriggerIsAPercentOfTheSamples)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kConstant, {1.0}));
    GMBLCollectHandlerNRT* handler = TimedRun(1.0);
    ASSERT_NE(handler, nullptr);
    Trigger(2, 0, 2.0, 10);
    Record().NumSamples = 101;
    TakeCommands();
    ASSERT_EQ(handler->PrepareForStart(), 1);
    EXPECT_EQ(handler->GetNumPoints(), 1001u);
    // The command sends the whole percent, 10: the box keeps trunc(1001 x 10 / 100).
    EXPECT_EQ(handler->GetPointsBeforeTrigger(), 100u);
    GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 2);
    EXPECT_EQ(handler->GetStartCommand(),
              MakeTriggeredCollectCommand(kPeriod, 1001, 2, 2, sensor->UnCalibrateValue(2.0), 1000.0 / 101.0, false));
    const Texts sent = TakeCommands();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& text) { return text.rfind("s{3,", 0) == 0; }),
              0)
        << "the start command waits for the worker";
    handler->StopCollection();

    // No samples to divide by: nothing before the trigger, and a trace line.
    Record().NumSamples = 0;
    TraceCapture traces;
    ASSERT_EQ(handler->PrepareForStart(), 1);
    EXPECT_EQ(handler->GetPointsBeforeTrigger(), 0u);
    EXPECT_EQ(handler->GetStartCommand(),
              MakeTriggeredCollectCommand(kPeriod, 1001, 2, 2, sensor->UnCalibrateValue(2.0), 0.0, false));
    EXPECT_NE(traces.Text().find(L"GMBLCollectHandlerNRT PrepareForStart"), cppstring::npos) << traces.Text();
    handler->StopCollection();
}

// The box compares raw readings: a calibration that falls turns the
// crossing round.
TEST_F(NRTHandlerTest, ARisingTriggerOnAFallingCalibrationAsksTheBoxForAFallingOne)
{
    GMBLSensor* acidity = Connect(L"PH", 1, Signal(SimulatedSignal::kConstant, {1.6}));
    GMBLSensor* volts = Connect(L"V10", 2, Signal(SimulatedSignal::kConstant, {1.0}));
    ASSERT_NE(acidity, nullptr);
    ASSERT_NE(volts, nullptr);
    ASSERT_FALSE(acidity->IsCalibrationIncreasing());
    ASSERT_TRUE(volts->IsCalibrationIncreasing());
    struct Case
    {
        int32_t channel;
        int32_t type;
        int32_t code;
    };
    for (const Case& c : {Case{1, 0, 3}, Case{2, 0, 2}, Case{1, 1, 2}, Case{2, 1, 3}})
    {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " type " << c.type);
        GMBLCollectHandlerNRT* handler = TimedRun(0.5);
        ASSERT_NE(handler, nullptr);
        Trigger(c.channel, c.type, 7.0, 0);
        ASSERT_EQ(handler->PrepareForStart(), 1);
        GMBLSensor* sensor = c.channel == 1 ? acidity : volts;
        EXPECT_EQ(handler->GetStartCommand(), MakeTriggeredCollectCommand(kPeriod, 501, c.code, c.channel,
                                                                          sensor->UnCalibrateValue(7.0), 0.0, false));
        handler->StopCollection();
    }
}

TEST_F(NRTHandlerTest, OnlyAKeyboardTriggerOfATimedRunIsRefused)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kConstant, {1.0}));
    GMBLCollectHandlerNRT* handler = TimedRun(1.0);
    ASSERT_NE(handler, nullptr);
    struct Case
    {
        int32_t mode;
        bool triggered;
        bool fastStart;
        bool refused;
    };
    const Case cases[] = {{kCollectModeTimeBased, true, true, true},
                          {kCollectModeTimeBased, true, false, false},
                          {kCollectModeTimeBased, false, true, false},
                          {kCollectModeDigitalEvents, true, true, false}};
    for (const Case& c : cases)
    {
        GCollectionRecord record = Record();
        record.UserCollectMode = c.mode;
        record.TriggerEnabled = c.triggered;
        record.FastStart = c.fastStart;
        EXPECT_EQ(handler->CheckConfigForCollect(record),
                  c.refused ? GetStringByKey(L"IDSX_CANT_NRT_WITH_KEYBOARD_TRIGGER") : cppstring())
            << c.mode << c.triggered << c.fastStart;
    }
    EXPECT_FALSE(GetStringByKey(L"IDSX_CANT_NRT_WITH_KEYBOARD_TRIGGER").empty());
}

// --- A collection ----------------------------------------------------------------------------

// The first pass sends the start command once and asks for the first
// column; while the box samples, nothing comes and nothing is stored.
TEST_F(NRTHandlerTest, WhileTheBoxSamplesTheRunNothingArrives)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kRamp, {-5.0, 1.0}));
    GMBLCollectHandlerNRT* handler = TimedRun(1.0, false);
    ASSERT_NE(handler, nullptr);
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 500));
    EXPECT_EQ(Sent("s{3,0.001,1000,0}\r"), 1u);
    EXPECT_TRUE(handler->GetStartCommand().empty());
    ASSERT_NE(handler->GetStoredDataQuery(), nullptr);
    EXPECT_EQ(handler->GetStoredDataQuery()->GetColumnCount(), 1u);
    EXPECT_EQ(handler->GetStoredDataQuery()->GetColumnsDone(), 0);
    EXPECT_EQ(Sent("g\r"), 0u) << "no column asked for before the run's length";
    EXPECT_EQ(fBox->GetStoredRun(), Run::kSampling);
    EXPECT_EQ(fBox->ColumnsSent(), 0) << "no g answered";
    for (const std::vector<double>& values : SharedValues())
        EXPECT_TRUE(values.empty());
    Tick();
    EXPECT_TRUE(Values(TimeColumn()).empty());
    EXPECT_TRUE(Values(ColumnOf(2)).empty());
    EXPECT_TRUE(fCoordinator->GetCollectingFlag());
}

// Once the run is complete the columns come one after the other; the lists
// get every calibrated value and a NaN, the times one closing entry.
TEST_F(NRTHandlerTest, AFinishedRunReachesTheListsAtOnce)
{
    // Connected in the other order than the box sends their columns.
    GMBLSensor* volts = Connect(L"V10", 2, Signal(SimulatedSignal::kRamp, {-5.0, 1.0}));
    GMBLSensor* thermistor = Connect(L"TMP", 1, Signal(SimulatedSignal::kRamp, {1.6, -0.1}));
    GMBLCollectHandlerNRT* handler = TimedRun(1.0, false);
    ASSERT_NE(handler, nullptr);
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 2000));
    const int64_t start = RunStartMs();
    ASSERT_GE(start, 0);
    EXPECT_EQ(fBox->GetStoredRun(), Run::kComplete);
    EXPECT_EQ(fBox->ColumnsSent(), 2) << "the sensors' columns, not the times";
    EXPECT_TRUE(handler->GetRetrievedColumns().empty()) << "handed over";

    const std::vector<std::vector<double>> lists = SharedValues();
    ASSERT_EQ(lists.size(), 3u);
    const std::vector<double>& times = lists[0];
    ASSERT_EQ(times.size(), 1001u);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_NEAR(times[i], double(i + 1) * kPeriod, 1e-12) << i;
    EXPECT_NEAR(times[1000], 1001.0 * kPeriod + kPeriod, 1e-12) << "(NumPoints + 1) x dt + t0";
    for (size_t k = 1; k < 3; ++k)
    {
        ASSERT_EQ(lists[k].size(), 1001u) << k;
        EXPECT_TRUE(std::isnan(lists[k].back())) << k;
    }
    // Sample i was taken at the run's start + i x dt.
    for (size_t i = 0; i < 1000; ++i)
    {
        const double seconds = double(start) / 1000.0 + double(i) * kPeriod;
        const double lsb = 20.0 / 4095.0;
        ASSERT_NEAR(lists[2][i], volts->CalibrateValue(PlusMinusTen(-5.0 + seconds)), 1.5 * lsb) << i;
        const double one = thermistor->CalibrateValue(ZeroToFive(1.6 - 0.1 * seconds) + 1.5 * 5.0 / 4095.0);
        const double other = thermistor->CalibrateValue(ZeroToFive(1.6 - 0.1 * seconds) - 1.5 * 5.0 / 4095.0);
        ASSERT_GE(lists[1][i], std::min(one, other)) << i;
        ASSERT_LE(lists[1][i], std::max(one, other)) << i;
    }

    // The coordinator's update moves the run into the table and ends it.
    Tick();
    const std::vector<double> rows = Values(TimeColumn());
    ASSERT_GE(rows.size(), 1000u);
    EXPECT_NEAR(rows.front(), kPeriod, 1e-12);
    EXPECT_NEAR(rows[999], 1.0, 1e-12);
    const std::vector<double> readings = Values(ColumnOf(2));
    ASSERT_GE(readings.size(), 1000u);
    EXPECT_EQ(readings[500], lists[2][500]);
    ASSERT_GE(Values(ColumnOf(1)).size(), 1000u);
    EXPECT_EQ(Values(ColumnOf(1))[500], lists[1][500]);

    // The worker keeps polling harmlessly once the run has been handed over;
    // the next update ends the run.
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 500));
    for (const std::vector<double>& values : SharedValues())
        EXPECT_TRUE(values.empty());
    EXPECT_EQ(fBox->ColumnsSent(), 2);
    Tick();
    EXPECT_FALSE(fCoordinator->GetCollectingFlag()) << "the run ended by itself";
    EXPECT_EQ(Values(TimeColumn()).size(), rows.size());
}

// A triggered run's times count from the points before the trigger; the
// trigger's own time is exactly 0.
TEST_F(NRTHandlerTest, ATriggeredRunStartsAtItsNegativeTimes)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kConstant, {-10.0}), kVoltageProbeID);
    GMBLCollectHandlerNRT* handler = TimedRun(1.0);
    ASSERT_NE(handler, nullptr);
    Trigger(2, 0, 2.0, 10);
    Record().NumSamples = 101;
    Collect();
    // From -10 V to +10 V half a second from now, for two seconds.
    const double stepSeconds = double(fBox->Milliseconds()) / 1000.0 + 0.5;
    fBox->SetChannel(2, kVoltageProbeID, Signal(SimulatedSignal::kSteps, {stepSeconds, -10.0, 10.0, 10.0, 10.0, 10.0}));
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 3000));
    EXPECT_EQ(fBox->GetStoredRun(), Run::kComplete);
    EXPECT_EQ(handler->GetPointsBeforeTrigger(), 100u);
    const std::vector<std::vector<double>> lists = SharedValues();
    ASSERT_EQ(lists.size(), 2u);
    const std::vector<double>& times = lists[0];
    ASSERT_EQ(times.size(), 1002u);
    EXPECT_NEAR(times.front(), -100.0 * kPeriod, 1e-12);
    EXPECT_EQ(times[100], 0.0);
    EXPECT_FALSE(std::signbit(times[100]));
    EXPECT_NEAR(times[1000], 900.0 * kPeriod, 1e-12);
    // Past the run's end (1 s less the 10 points of 0.001 s before the
    // trigger): the run ends with its last row.
    EXPECT_NEAR(times[1001], std::max(902.0 * kPeriod, fCoordinator->GetRunEndTime() + kPeriod), 1e-12);
    EXPECT_GT(times[1001], fCoordinator->GetRunEndTime());
    ASSERT_EQ(lists[1].size(), 1002u);
    EXPECT_TRUE(std::isnan(lists[1].back()));
    EXPECT_NEAR(lists[1].front(), -10.0, 1e-9) << "before the trigger";
    EXPECT_NEAR(lists[1][1000], 10.0, 1e-9) << "after it";

    // The table's rows start at their negative times.
    Tick();
    const std::vector<double> rows = Values(TimeColumn());
    ASSERT_EQ(rows.size(), 1001u) << "no row for the closing entry";
    Tick();
    EXPECT_FALSE(fCoordinator->GetCollectingFlag()) << "the next update ends the run";
    EXPECT_NEAR(rows.front(), -100.0 * kPeriod, 1e-12);
    EXPECT_NEAR(rows[1000], 900.0 * kPeriod, 1e-12);
    const std::vector<double> readings = Values(ColumnOf(2));
    ASSERT_GE(readings.size(), 1001u);
    EXPECT_EQ(readings[1000], lists[1][1000]);

}

// The times are in the run's time unit.
TEST_F(NRTHandlerTest, TheTimesAreInTheRunsTimeUnit)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kRamp, {-5.0, 1.0}));
    GMBLCollectHandlerNRT* handler = TimedRun(0.2);
    ASSERT_NE(handler, nullptr);
    Record().TimeUnit = 0;   // milliseconds
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 1000));
    const std::vector<std::vector<double>> lists = SharedValues();
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0].size(), 202u);
    EXPECT_EQ(lists[0][0], 0.0);
    EXPECT_NEAR(lists[0][1], 1.0, 1e-9);
    EXPECT_NEAR(lists[0][200], 200.0, 1e-9);
    EXPECT_NEAR(lists[0][201], 202.0, 1e-9);
}

// A lock missed for 100 ms ends the worker; the columns stay retrieved.
TEST_F(NRTHandlerTest, AMissedLockEndsTheWorkerAndKeepsTheColumns)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kRamp, {-5.0, 1.0}));
    GMBLCollectHandlerNRT* handler = TimedRun(0.2, false);
    ASSERT_NE(handler, nullptr);
    Collect();
    ASSERT_TRUE(handler->LockSharedData(0));
    const int64_t began = NowMs();
    ASSERT_TRUE(RunWorkerUntil(began + 2000));
    ASSERT_NE(handler->GetThread(), nullptr);
    EXPECT_FALSE(handler->GetThread()->IsAlive()) << "-1 ended the worker";
    ASSERT_EQ(handler->GetRetrievedColumns().size(), 1u);
    EXPECT_EQ(handler->GetRetrievedColumns()[0].size(), 200u);
    for (const SharedDataElement& element : handler->SharedData())
        EXPECT_TRUE(element.Values.empty()) << "nothing stored";
    handler->UnlockSharedData();
    Tick();
    EXPECT_TRUE(Values(TimeColumn()).empty());
}

// --- Refusals --------------------------------------------------------------------------------

TEST_F(NRTHandlerTest, AClosedDeviceOrAMissingQueryDoNothing)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kConstant, {1.0}));
    GMBLCollectHandlerNRT* handler = TimedRun(1.0);
    ASSERT_NE(handler, nullptr);
    fSource->GetDevice()->Close();
    TakeCommands();
    EXPECT_EQ(handler->PrepareForStart(), -1);
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_EQ(handler->GetStoredDataQuery(), nullptr);

    EXPECT_EQ(fSource->OpenDevice(Port()), 0);
    ASSERT_EQ(handler->PrepareForStart(), 1);
    handler->StopCollection();
    EXPECT_EQ(handler->GetStoredDataQuery(), nullptr) << "the stop deletes the query";
    TakeCommands();
    EXPECT_EQ(handler->DoRetrieveData(), 0);
    EXPECT_TRUE(TakeCommands().empty());
}

// A counter alone is held by no memory limit of the period, but 4 bytes a
// point of 20001 points do not fit the stream buffer: the run is refused
// before the box hears of it.
TEST_F(NRTHandlerTest, ColumnsTooLargeForTheStreamBufferAreRefusedBeforeAnythingIsSent)
{
    Connect(L"QSB", 6, Signal(SimulatedSignal::kConstant, {0.0}));
    GMBLCollectHandlerNRT* handler = TimedRun(2.0, true, 0.0001);
    ASSERT_NE(handler, nullptr);
    TakeCommands();
    TraceCapture traces;
    EXPECT_EQ(handler->PrepareForStart(), -1);
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_EQ(handler->GetNumPoints(), 20001u);
    EXPECT_NE(traces.Text().find(L"stream buffer"), cppstring::npos) << traces.Text();
    EXPECT_EQ(handler->GetThread(), nullptr) << "no worker";

    // A run that fits is taken.
    handler = TimedRun(1.0, true, 0.0001);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->PrepareForStart(), 1);
    handler->StopCollection();
}

// --- Repeat runs -------------------------------------------------------------------------------

// A repeated run: at the end of each run the coordinator asks the worker to
// stop and to start again; the worker arms the box's repeat of the set-up
// with a new query, and the next run is fetched like the first.
TEST_F(NRTHandlerTest, ARepeatStartTakenByTheWorkerRunsTheSetUpAgain)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kRamp, {-5.0, 1.0}));
    GMBLCollectHandlerNRT* handler = TimedRun(0.2);
    ASSERT_NE(handler, nullptr);
    Record().Repeat = true;
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 1000));
    ASSERT_EQ(fBox->ColumnsSent(), 1);
    Tick();
    ASSERT_EQ(Values(ColumnOf(2)).size(), 201u);
    const double firstRun = Values(ColumnOf(2)).front();
    const GMBLTessoraNRTMultiQuery* first = handler->GetStoredDataQuery();

    const int64_t until = NowMs() + 3000;
    KeepStep();
    TraceCapture traces;
    Tick();
    EXPECT_TRUE(fCoordinator->GetCollectingFlag()) << "the run goes on";
    EXPECT_EQ(traces.Text().find(L"Hung in"), cppstring::npos) << traces.Text();
    ASSERT_TRUE(RunWorkerUntil(until));
    EXPECT_EQ(Sent("s{3,-1}\r"), 1u);
    EXPECT_NE(handler->GetStoredDataQuery(), first) << "a new query";
    EXPECT_EQ(fBox->GetStoredRun(), Run::kComplete);
    EXPECT_EQ(fBox->ColumnsSent(), 1) << "the repeated run fetched";
    const std::vector<std::vector<double>> lists = SharedValues();
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[1].size(), 202u);
    EXPECT_GT(lists[1].front(), firstRun + 0.5) << "sampled later on the ramp";
    // With the sample at zero the times start at 0.
    ASSERT_EQ(lists[0].size(), 202u);
    EXPECT_EQ(lists[0].front(), 0.0);
    EXPECT_NEAR(lists[0][200], 0.2, 1e-12);
    EXPECT_NEAR(lists[0].back(), 202.0 * kPeriod, 1e-12);
}

// A worker that never takes the requests: each wait ends after 3000 ms of
// the clock with its trace line, and the source leaves the run.
TEST_F(NRTHandlerTest, ARepeatTheWorkerNeverTakesFailsAfterThreeSeconds)
{
    Connect(L"V10", 2, Signal(SimulatedSignal::kRamp, {-5.0, 1.0}));
    GMBLCollectHandlerNRT* handler = TimedRun(0.2, false);
    ASSERT_NE(handler, nullptr);
    Record().Repeat = true;
    Collect();
    ASSERT_TRUE(RunWorkerUntil(NowMs() + 1000));
    Tick();
    ASSERT_EQ(Values(ColumnOf(2)).size(), 200u);

    const int64_t asked = NowMs();
    TraceCapture traces;
    Tick();
    const int64_t waited = NowMs() - asked;
    EXPECT_GE(waited, 6000) << "two waits of 3000 ms";
    EXPECT_LT(waited, 6500) << "and the stop's pauses";
    EXPECT_NE(traces.Text().find(L"Hung in RepeatStop!"), cppstring::npos) << traces.Text();
    EXPECT_NE(traces.Text().find(L"Hung in RepeatStart!"), cppstring::npos) << traces.Text();
    EXPECT_FALSE(fCoordinator->GetCollectingFlag()) << "no source is left in the run";
    EXPECT_EQ(Sent("s{3,-1}\r"), 0u);
}
}   // namespace nrt_handler
