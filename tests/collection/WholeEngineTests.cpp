// The whole collection engine headless: scripted sources whose handlers'
// worker threads sample scripted devices on the test clock, the points
// handed to the latest run on the 30 ms tick and live values on the 500 ms
// tick, runs started and stopped by Experiment › Collect.
#include "tests/collection/HarnessSupport.h"

#include <cmath>
#include <limits>

namespace
{
using WholeEngine = CollectionHarness;

// DFS's default calibration: newtons from the raw reading.
double Newtons(double raw) { return -12.25 + 4.9 * raw; }
}

TEST_F(WholeEngine, ATimeBasedRunFillsEveryRowUpToItsExactLength)
{
    struct Case
    {
        const char* name;
        bool sampleAtZero;
        ScriptedDevice::TimeStamps stamps;
        size_t rows;
        double firstTime;
    };
    const Case cases[] = {
        {"sample at zero", true, ScriptedDevice::kNoTimeStamps, 10001, 0.0},
        {"no sample at zero", false, ScriptedDevice::kNoTimeStamps, 10000, 0.001},
        {"device times", true, ScriptedDevice::kAbsoluteTimeStamps, 10001, 0.0},
        {"device times, no sample at zero", false, ScriptedDevice::kAbsoluteTimeStamps, 10000, 0.001},
        {"device time steps", true, ScriptedDevice::kDeltaTimeStamps, 10001, 0.0},
        {"device time steps, no sample at zero", false, ScriptedDevice::kDeltaTimeStamps, 10000, 0.001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        World()->DeleteAllChildren();
        Coordinator()->DeleteAllSensors();
        ScriptedSource* source = AddSource();
        source->Device()->timeStamps = c.stamps;
        GMBLSensor* volts = AddSensor(source, L"V10", 1, Ramp(0.0, 1.0));
        GMBLSensor* force = AddSensor(source, L"DFS", 2, Constant(3.0));
        GMBLSensor* falling = AddSensor(source, L"V5", 3, Ramp(2.0, -0.1));
        TimeBased(0.001, 10.0, c.sampleAtZero);

        ASSERT_TRUE(StartRun());
        EXPECT_TRUE(source->IsCollecting());
        ASSERT_TRUE(RunToEnd(11.0)) << "the run did not end by its length";
        EXPECT_FALSE(source->IsCollecting()) << "the worker was stopped";

        const std::vector<double> times = Values(TimeColumn());
        ASSERT_EQ(times.size(), c.rows);
        EXPECT_EQ(times.front(), c.firstTime);
        EXPECT_EQ(times.back(), 10.0) << "the last time is the run's length exactly";
        const std::vector<double> v = Values(ColumnOf(volts));
        const std::vector<double> f = Values(ColumnOf(force));
        const std::vector<double> s = Values(ColumnOf(falling));
        ASSERT_EQ(v.size(), c.rows);
        ASSERT_EQ(f.size(), c.rows);
        ASSERT_EQ(s.size(), c.rows);
        for (size_t row = 0; row < c.rows; ++row)
        {
            // The device sampled at its own times; each row shows the sample
            // taken at the row's time, calibrated.
            const double t = c.firstTime + 0.001 * double(row);
            ASSERT_NEAR(times[row], t, 1e-9) << "row " << row;
            ASSERT_NEAR(v[row], t, 1e-9) << "row " << row;
            ASSERT_NEAR(f[row], Newtons(3.0), 1e-12) << "row " << row;
            ASSERT_NEAR(s[row], 2.0 - 0.1 * t, 1e-9) << "row " << row;
        }
        fSources.clear();
        Server()->DeleteAllSources();
    }
}

TEST_F(WholeEngine, ATriggeredRunKeepsItsPreTriggerPointsBeforeTimeZero)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* volts = AddSensor(source, L"V10", 1, Ramp(0.0, 1.0));
    GMBLSensor* force = AddSensor(source, L"DFS", 2, Constant(3.0));
    volts->isTriggerSensor = true;
    // Identified on its channel: a trigger sensor must be connected.
    volts->autoIDValue = volts->sensorRecord.BaseID;
    TimeBased(0.01, 1.0);
    GCollectionRecord& record = Record();
    record.TriggerEnabled = true;
    record.Trigger.TriggerType = 0;
    record.Trigger.TriggerValue = 4.995;
    record.Trigger.PreTriggerPoints = 5;
    record.RecalculateNumSamples();

    ASSERT_TRUE(StartRun());
    // Before the ramp crosses the level nothing is stored; the columns show
    // the newest values.
    PumpUntil([] { return false; }, 3.0);
    EXPECT_TRUE(Coordinator()->GetWaitingForTriggerFlag());
    EXPECT_EQ(TimeColumn()->GetCellCount(), 0u);
    EXPECT_EQ(ColumnOf(volts)->GetCellCount(), 0u);
    EXPECT_NEAR(ColumnOf(volts)->GetCachedValue(), 3.0, 0.1);
    EXPECT_NEAR(ColumnOf(force)->GetCachedValue(), Newtons(3.0), 1e-12);

    ASSERT_TRUE(RunToEnd(5.0));
    EXPECT_FALSE(Coordinator()->GetWaitingForTriggerFlag());
    const std::vector<double> times = Values(TimeColumn());
    const std::vector<double> v = Values(ColumnOf(volts));
    // The run's length takes in its pre-trigger points: 5 before the
    // trigger, 96 from 0 to 0.95 s.
    ASSERT_EQ(times.size(), 101u);
    ASSERT_EQ(v.size(), times.size());
    EXPECT_NEAR(times.front(), -5 * 0.01, 1e-9);
    EXPECT_NEAR(times[5], 0.0, 1e-9) << "the trigger row";
    EXPECT_EQ(times.back(), 0.95);
    EXPECT_LT(v[4], 4.995);
    EXPECT_GE(v[5], 4.995) << "the first value at or above the level";
    EXPECT_NEAR(v[5], 5.0, 1e-9);
    for (size_t row = 0; row < v.size(); ++row)
        ASSERT_NEAR(v[row], 4.95 + 0.01 * double(row), 1e-9) << "row " << row;
}

TEST_F(WholeEngine, SourcesOfDifferentStartLatencyStayRowAligned)
{
    // The second device starts measuring 30 ms after the first: the first
    // source drops its first three rows, and both then see the same ramp at
    // the same times.
    ScriptedSource* fast = AddSource(0);
    ScriptedSource* slow = AddSource(30);
    GMBLSensor* a = AddSensor(fast, L"V10", 1, Ramp(0.0, 1.0));
    GMBLSensor* b = AddSensor(slow, L"V10", 1, Ramp(0.0, 1.0));
    TimeBased(0.01, 2.0);

    ASSERT_TRUE(StartRun());
    ASSERT_TRUE(RunToEnd(3.0));
    const std::vector<double> times = Values(TimeColumn());
    const std::vector<double> first = Values(ColumnOf(a));
    const std::vector<double> second = Values(ColumnOf(b));
    ASSERT_EQ(times.size(), 201u) << "one time column for both";
    ASSERT_EQ(first.size(), times.size());
    ASSERT_EQ(second.size(), times.size());
    EXPECT_NEAR(first.front(), 0.03, 1e-9) << "the first source's first three samples are dropped";
    for (size_t row = 0; row < times.size(); ++row)
    {
        ASSERT_NEAR(times[row], 0.01 * double(row), 1e-9) << "row " << row;
        ASSERT_NEAR(first[row], second[row], 1e-9) << "row " << row;
    }
}

TEST_F(WholeEngine, ADeviceThatStopsAnsweringEndsTheWorkerWithOneTroubleReport)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* volts = AddSensor(source, L"V10", 1, Ramp(0.0, 1.0));
    TimeBased(0.01, 10.0);
    ScriptedDevice* device = source->Device();
    device->silentAtSeconds = device->RunSeconds() + 1.0;
    ScriptedCollectHandler* handler = HandlerOf(source);
    // Read switches live readouts off: no live worker follows a stop.
    ASSERT_TRUE(DispatchMenuCommand(L"Read", false));
    ASSERT_FALSE(Coordinator()->GetLiveReadoutsEnabled());

    ASSERT_TRUE(StartRun());
    ASSERT_TRUE(PumpUntil([&] { return !handler->GetThread()->IsAlive(); }, 2.0)) << "the worker went on";
    Deliver();
    EXPECT_EQ(fTroubleIDs, std::vector<uint32_t>{source->GetID()});
    EXPECT_EQ(handler->FailedPasses(), 1);
    const size_t rows = TimeColumn()->GetCellCount();
    EXPECT_EQ(ColumnOf(volts)->GetCellCount(), rows);
    ASSERT_GT(rows, 0u);
    const double last = Values(TimeColumn()).back();
    EXPECT_GT(last, 0.9) << "what the device sent before it fell silent is kept";
    EXPECT_LT(last, 1.0);

    // The ended worker sends nothing more; the stop still joins it.
    PumpUntil([] { return false; }, 1.0);
    EXPECT_EQ(TimeColumn()->GetCellCount(), rows);
    EXPECT_EQ(fTroubleIDs.size(), 1u);
    StopRun();
    EXPECT_FALSE(source->IsCollecting());
    EXPECT_EQ(handler->GetThread(), nullptr);

    // Another run on the silent device fails again, and reports once again.
    ASSERT_TRUE(StartRun());
    ASSERT_TRUE(PumpUntil([&] { return handler->GetThread() == nullptr || !handler->GetThread()->IsAlive(); }, 1.0));
    StopRun();
    EXPECT_EQ(fTroubleIDs, (std::vector<uint32_t>{source->GetID(), source->GetID()}));
    EXPECT_EQ(handler->FailedPasses(), 2);
}

TEST_F(WholeEngine, LiveReadoutsReachTheColumnsAndTheLatestValuesOnTheLiveTick)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* volts = AddSensor(source, L"V10", 1, Constant(1.5));
    GMBLSensor* force = AddSensor(source, L"DFS", 2, Constant(3.0));
    ScriptedDevice* device = source->Device();

    source->MBLStartLiveReadouts();
    ASSERT_TRUE(source->AreLiveReadoutsRunning());
    // A query of the second pass: the first pass has stored both values.
    ASSERT_TRUE(WaitFor([&] { return device->liveQueries.load() > 2; }));
    for (int tick = 0; tick < kLiveTickMs / kCollectionTickMs; ++tick)
        Tick();
    EXPECT_EQ(fLiveTicks, 0);
    EXPECT_TRUE(std::isnan(ColumnOf(force)->GetCachedValue())) << "nothing before the live tick";
    EXPECT_TRUE(source->latestLiveValues.empty());

    Tick();
    ASSERT_EQ(fLiveTicks, 1);
    EXPECT_DOUBLE_EQ(ColumnOf(volts)->GetCachedValue(), 1.5);
    EXPECT_DOUBLE_EQ(ColumnOf(force)->GetCachedValue(), Newtons(3.0));
    EXPECT_TRUE(std::isnan(TimeColumn()->GetCachedValue())) << "the time column has no live value";
    ASSERT_EQ(source->latestLiveValues.size(), 2u);
    const LiveValueRecord& first = source->latestLiveValues[0];
    const LiveValueRecord& second = source->latestLiveValues[1];
    EXPECT_EQ(first.channel, 1);
    EXPECT_DOUBLE_EQ(first.value, 1.5);
    EXPECT_EQ(first.columnID, int32_t(ColumnOf(volts)->GetID()));
    EXPECT_EQ(second.channel, 2);
    EXPECT_DOUBLE_EQ(second.value, Newtons(3.0));
    EXPECT_DOUBLE_EQ(second.rawValue, 3.0);
    EXPECT_EQ(second.sourceID, int32_t(source->GetID()));
    EXPECT_EQ(second.columnID, int32_t(ColumnOf(force)->GetID()));
    EXPECT_FALSE(fSensorsChanged);

    source->MBLStopLiveReadouts();
    EXPECT_FALSE(source->AreLiveReadoutsRunning());
    EXPECT_EQ(HandlerOf(source)->GetThread(), nullptr);
}
