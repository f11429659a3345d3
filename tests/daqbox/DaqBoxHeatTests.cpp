// The DAQ box's heat pulser through the coordinator's heat message, as the
// Heat command sends it: the lines and their times, the queued pulses, the
// pulse length from the calibration, the heat column during a collection and
// the stop of a collection.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/daqbox/DaqBoxTestSupport.h"

namespace daqbox_heat
{
// Sends the heat message and follows its effect on the simulated box's output line, the source's
// pulse timer and queue, and the heat column. The first message raises the line and starts the
// timer; messages that arrive while a pulse runs are queued, and the timer's end starts the next
// one. Time moves only in steps: a test advances the clock and then ticks the heat timer itself.
class DaqBoxHeat : public DaqBoxTest
{
protected:
    // The box with the heat pulser on channel 4, its pulse length set.
    GMBLTrivoxSource* WithHeatPulser(const std::vector<double>& coefficients, int32_t firstAutoID = 0)
    {
        // The pulser takes the fourth slot, and firstAutoID fills the first; 0 leaves a slot
        // without a sensor.
        GMBLTrivoxSource* source = StartUp({firstAutoID, 0, 0, kHeatPulserAutoID});
        if (source == nullptr)
            return nullptr;
        const std::vector<GMBLSensor*> pulsers = fCoordinator->GetSensorPtrVector(cppstring(L"HP"), source->GetID());
        EXPECT_EQ(pulsers.size(), 1u);
        // The expectation above records a failure but does not leave the function, and a fatal
        // assertion cannot be used where a value is returned. Returning null lets the caller's own
        // check stop the test.
        if (pulsers.size() != 1)
            return nullptr;
        pulsers.front()->SetCalibrationCoefficients(coefficients);
        // Calls made during start-up are dropped, so the line writes seen later belong to the
        // test's own pulses.
        fBox.ClearRecords();
        return source;
    }
    GColumn* HeatColumn(GMBLTrivoxSource* source) const
    {
        return FindColumnByID(fCoordinator->GetColumnIDForChannel(source->GetID(), 4));
    }
    static void Heat() { MessageToID(kStdTypeMBLBrain, kMsgHeat, nullptr); }
};

TEST_F(DaqBoxHeat, ThreeQuickPulsesEachLastOneIntervalAndTheTimerEnds)
{
    GMBLTrivoxSource* source = WithHeatPulser({1.5});
    ASSERT_NE(source, nullptr);
    GColumn* heat = HeatColumn(source);
    ASSERT_NE(heat, nullptr);
    // Other timers may already be running, so the end is compared with this count and not with
    // zero.
    const size_t otherTimers = GetRunningTimerCount();
    const int64_t start = int64_t(OSGetMilliseconds());
    Heat();
    Heat();
    Heat();
    ASSERT_NE(source->GetHeatTimer(), nullptr);
    EXPECT_EQ(source->GetHeatTimer()->GetInterval(), 1500);
    // Of three requests one is running and two wait, and the line has been written only once.
    EXPECT_EQ(source->GetPendingHeatPulses(), 2);
    EXPECT_EQ(LineValues(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(heat->GetCachedValue(), 1.0);

    // After the second tick nothing is queued, yet the timer must still exist because the third
    // pulse is running.
    const int pendingAfter[] = {1, 0};
    for (int pulse = 0; pulse < 2; ++pulse)
    {
        fClock.Advance(1500);
        ASSERT_TRUE(TickHeatTimer(source));
        EXPECT_EQ(source->GetPendingHeatPulses(), pendingAfter[pulse]);
        EXPECT_NE(source->GetHeatTimer(), nullptr);
    }
    fClock.Advance(1500);
    ASSERT_TRUE(TickHeatTimer(source));
    EXPECT_EQ(source->GetHeatTimer(), nullptr);
    EXPECT_EQ(GetRunningTimerCount(), otherTimers);
    EXPECT_EQ(heat->GetCachedValue(), 0.0);

    const std::vector<SimulatedTrivoxBox::LineWrite> writes = fBox.GetLineWrites();
    // Where two pulses meet, the line goes to 0 and back to 2 in the same millisecond, so they
    // stay separate pulses. Three of 1500 ms end at 4500.
    const std::vector<std::pair<int64_t, uint32_t>> expected = {
        {0, 2}, {1500, 0}, {1500, 2}, {3000, 0}, {3000, 2}, {4500, 0}};
    ASSERT_EQ(writes.size(), expected.size());
    for (size_t i = 0; i < writes.size(); ++i)
    {
        EXPECT_EQ(writes[i].ms - start, expected[i].first) << i;
        EXPECT_EQ(writes[i].value, expected[i].second) << i;
    }
}

TEST_F(DaqBoxHeat, ThePulseLengthIsTheFirstCoefficientInSecondsOrOneSecond)
{
    struct Case
    {
        std::vector<double> coefficients;
        int32_t intervalMs;
    };
    // Zero, a negative value or no coefficient gives one second. 0.0004 is positive, so it is used
    // as it is, and its 0.4 ms becomes an interval of 0.
    const Case cases[] = {{{0.0}, 1000}, {{}, 1000}, {{-2.0}, 1000}, {{0.25}, 250}, {{1.5}, 1500}, {{0.0004}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.coefficients.empty() ? std::string("none") : std::to_string(c.coefficients.front()));
        GMBLTrivoxSource* source = WithHeatPulser(c.coefficients);
        ASSERT_NE(source, nullptr);
        Heat();
        ASSERT_NE(source->GetHeatTimer(), nullptr);
        EXPECT_EQ(source->GetHeatTimer()->GetInterval(), c.intervalMs);
        // The pulse, sensors, sources and pending messages are removed so that the next case
        // starts up without leftovers.
        source->StopHeatPulse();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
}

TEST_F(DaqBoxHeat, StoppingACollectionEndsThePulseAndForgetsTheQueuedOnes)
{
    GMBLTrivoxSource* source = WithHeatPulser({1.5});
    ASSERT_NE(source, nullptr);
    const size_t otherTimers = GetRunningTimerCount();
    Heat();
    Heat();
    source->StopHeat();
    EXPECT_EQ(source->GetHeatTimer(), nullptr);
    // The second request was still queued; had it survived, a pulse could start after the stop.
    EXPECT_EQ(source->GetPendingHeatPulses(), 0);
    EXPECT_EQ(GetRunningTimerCount(), otherTimers);
    EXPECT_EQ(LineValues(), (std::vector<uint32_t>{2, 0}));
    // A stop without a pulse writes nothing.
    source->StopHeatPulse();
    EXPECT_EQ(LineValues(), (std::vector<uint32_t>{2, 0}));
}

TEST_F(DaqBoxHeat, EachPulseDuringACollectionCountsInTheHeatColumnsLatestRow)
{
    // A voltage sensor to collect; the box sends no samples.
    GMBLTrivoxSource* source = WithHeatPulser({0.5}, kVoltageAutoID);
    ASSERT_NE(source, nullptr);
    GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    record.UserCollectMode = kCollectModeTimeBased;
    record.TriggerEnabled = false;
    record.SetSampleAtZero(true);
    record.SetDeltaT(1.0);
    record.SetMaxDuration(1000.0);
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    ASSERT_TRUE(fCoordinator->GetCollectingFlag());
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    GColumn* base = FindColumnByID(latest->GetBaseColumnID());
    GColumn* heat = HeatColumn(source);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(heat, nullptr);
    // Rows 0 and 1 of the time column, the heat cells empty.
    base->SetValueAt(0, 0.0);
    // The box sends no samples, so the rows are made by hand, and row 1 is the latest one for the
    // pulses to count in.
    base->SetValueAt(1, 1.0);
    Heat();
    fClock.Advance(500);
    ASSERT_TRUE(TickHeatTimer(source));
    Heat();
    Heat();
    fClock.Advance(500);
    // This tick ends the second pulse and starts the queued third. The count of 3 below therefore
    // includes a pulse that is still running: pulses count when they start.
    ASSERT_TRUE(TickHeatTimer(source));
    double count = 0.0;
    ASSERT_TRUE(heat->GetValue(1, &count, true));
    EXPECT_EQ(count, 3.0);
    EXPECT_FALSE(heat->GetValue(0, &count, true));
    MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    EXPECT_EQ(source->GetHeatTimer(), nullptr);
    // The third pulse was still on when the collection stopped, so the stop itself had to write
    // the 0.
    EXPECT_EQ(fBox.GetLineWrites().back().value, 0u);
}
}
