// The handheld source's sensors over the simulated handheld: identification
// with the built-in sensor, the channel set-ups, the smart-sensor memory,
// live readings on the caller's thread and on the live-readout worker, and
// zeroing.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "tests/handheld/BrevantaSourceSupport.h"

namespace brevanta_sensors
{
// Adds two lookups to the source fixture: from a sensor to the column its live value lands in, and
// from a trace to a part of its text.
class BrevantaSensors : public BrevantaSourceTest
{
protected:
    // Follows the ID of the sensor's first column into the latest data set. The result is null
    // when the sensor or the data set is missing or the sensor has no columns, so a caller asserts
    // on it before reading a value.
    GColumn* ColumnOf(GMBLSensor* sensor)
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return sensor != nullptr && latest != nullptr && !sensor->columns.empty()
                   ? latest->GetColumn(sensor->columns.front().columnID)
                   : nullptr;
    }
    static bool Contains(const cppstring& text, const wchar_t* part) { return text.find(part) != cppstring::npos; }
};

TEST_F(BrevantaSensors, TheBuiltInChannelIsIdentifiedWhenTheMapEnablesItOrEveryChannelIsAsked)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {1.0}, 10);
    Simulate(3, MERNIOSIM_ANALOG, 0, {1.0}, 2);
    // With channel 7 off the list still has an entry for each of channels 1 to 6, the empty ones
    // included: channel 2 comes back with an empty name.
    fSource->SetInternalSensorEnabled(7, false);
    std::vector<AutoIDValue> values;
    fSource->AutoIDAllChannels(&values, false);
    ASSERT_EQ(values.size(), 6u);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i].channel, int32_t(i + 1));
    EXPECT_EQ(values[0].sensorName, L"TMP");
    EXPECT_EQ(values[0].autoID, 10);
    EXPECT_EQ(values[1].sensorName, L"");
    EXPECT_EQ(values[2].sensorName, L"V10");

    // The same vector is passed again and again, so its size also shows that each call replaces
    // the old entries: 6 becomes 7, not 13. Channel 7 is still disabled here and is listed all the
    // same.
    fSource->AutoIDEveryChannel(&values);
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(values[6].channel, 7);
    EXPECT_EQ(values[6].autoID, 110);
    EXPECT_EQ(values[6].sensorName, L"BREVANTA_TMP");

    fSource->SetInternalSensorEnabled(7, true);
    fSource->AutoIDAllChannels(&values, false);
    EXPECT_EQ(values.size(), 7u);
    // Channel 7 is now enabled and listed, yet the last ID query sent is the one for channel 6:
    // the built-in sensor's ID comes without asking the handheld.
    EXPECT_EQ(LastParameters(40), std::vector<uint8_t>{6}) << "the digital channels too, never channel 7";

    // The vector holds seven entries at this point, so an empty one afterwards means that a source
    // in trouble clears the list rather than leaving old results in it.
    fSource->HandleTroubleCommunicating();
    fSource->AutoIDEveryChannel(&values);
    EXPECT_TRUE(values.empty());
}

TEST_F(BrevantaSensors, AChannelsAutoIDIsTheFourByteReplyAndAnyOtherLengthIsTrouble)
{
    Simulate(2, MERNIOSIM_ANALOG, 0, {1.0}, 10);
    // Starting from -1 tells a written 0 from an output that was never touched.
    int32_t id = -1;
    EXPECT_EQ(fSource->QueryChannelForID(2, &id), 1);
    EXPECT_EQ(id, 10);
    EXPECT_EQ(LastParameters(40), std::vector<uint8_t>{2});
    EXPECT_EQ(fSource->QueryChannelForID(1, &id), 0) << "nothing there";
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(fSource->IsTroubleReported());

    // One byte short of the four expected: the ID is written as 0, as for an empty channel, but
    // this time trouble is reported.
    ASSERT_EQ(MERNIOSim_SetReplyLength(kName, 40, 3), 0);
    id = -1;
    EXPECT_EQ(fSource->QueryChannelForID(2, &id), 0);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(fSource->IsTroubleReported());
    id = -1;
    EXPECT_EQ(fSource->QueryChannelForID(7, &id), 0) << "in trouble";
    // Once in trouble the query gives up before it writes, so the -1 survives, unlike the 0
    // written by the bad reply above.
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(BrevantaSensors, EachKindOfSensorSetsItsChannelUpAndTheBuiltInSensorNone)
{
    struct Case
    {
        int32_t channel;
        const wchar_t* idName;
        bool x4;
        uint8_t command;
        std::vector<uint8_t> parameters;
    };
    // Each parameter list is the channel followed by its setting. Channels 5 and 6 are set up with
    // command 41, channels 2 and 3 with command 33. x4Mode changes the second byte for RMS: 5 with
    // it on channel 5, 4 without it on channel 6.
    const std::vector<Case> cases{{5, L"RMS", true, 41, {5, 5}}, {6, L"RMS", false, 41, {6, 4}},
                                  {2, L"V10", false, 33, {2, 4}}, {3, L"V5", false, 33, {3, 0}},
                                  {5, L"MD", false, 41, {5, 3}},  {6, L"QSB", false, 41, {6, 2}}};
    for (const Case& c : cases)
    {
        GMBLSensor* sensor = Attach(c.channel, c.idName);
        ASSERT_NE(sensor, nullptr);
        sensor->x4Mode = c.x4;
        // Cleared after the attachment, so that the one command counted below is SetupSensor's
        // own, whatever attaching sent.
        MERNIOSim_ClearCallLog();
        fSource->SetupSensor(sensor);
        const std::vector<std::string> sent = Calls("MERNIO_Device_SendCmdAndGetResponse");
        ASSERT_EQ(sent.size(), 1u) << c.idName;
        const std::string prefix = "MERNIO_Device_SendCmdAndGetResponse(HH, " + std::to_string(c.command) + ",";
        EXPECT_EQ(sent[0].compare(0, prefix.size(), prefix), 0) << sent[0];
        EXPECT_EQ(LastParameters(c.command), c.parameters) << c.idName;
    }
    // The 4 sent for V10 arrived as the channel's range; the later cases use other channels and
    // leave it alone.
    EXPECT_EQ(MERNIOSim_GetChannelRange(kName, 2), 4);

    GMBLSensor* builtIn = Attach(7, L"BREVANTA_TMP");
    ASSERT_NE(builtIn, nullptr);
    // The check below takes the whole call log, so the built-in sensor may cause no library call
    // of any kind, not just no set-up command.
    MERNIOSim_ClearCallLog();
    fSource->SetupSensor(builtIn);
    EXPECT_TRUE(Calls().empty());

    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 41, MERNIO_ERROR_REFUSED), 0);
    TraceCapture trace;
    // Channel 5 was last given the MD sensor, whose set-up goes out as command 41, the one now
    // refused.
    fSource->SetupSensor(SensorOn(5));
    EXPECT_TRUE(Contains(trace.Text(), L"Error sending MERNIO_CMD_ID_SET_SAMPLING_MODE on: "));
}

TEST_F(BrevantaSensors, TheSmartSensorRecordIsWrittenAndReadWholeAtAddressZero)
{
    // 3 * i + 1 gives 128 different bytes even after wrapping at 256 (i = 85 gives 0), so a
    // shifted or swapped byte can't go unnoticed.
    std::vector<uint8_t> record(128);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = uint8_t(3 * i + 1);
    ASSERT_EQ(fSource->MBLWriteSensorDDSMemoryBlock(2, record.data(), nullptr, -1), 0);
    // Six bytes go ahead of the record: the channel, zeros for the address and the length 128,
    // which makes 134 in all.
    std::vector<uint8_t> written{2, 0, 0, 0, 0, 128};
    written.insert(written.end(), record.begin(), record.end());
    EXPECT_EQ(LastParameters(38), written);

    std::vector<uint8_t> back(128, 0);
    ASSERT_EQ(fSource->MBLReadSensorDDSMemoryBlock(2, back.data(), -1), 0);
    EXPECT_EQ(back, record);
    EXPECT_EQ(LastParameters(39), (std::vector<uint8_t>{2, 0, 0, 0, 0, 128, 0}));

    ASSERT_EQ(MERNIOSim_SetReplyLength(kName, 39, 100), 0);
    // The filler shows that a failed read leaves the caller's buffer alone: not even the 100 bytes
    // that did come are copied.
    std::vector<uint8_t> untouched(128, 0xEE);
    EXPECT_EQ(fSource->MBLReadSensorDDSMemoryBlock(2, untouched.data(), -1), -1) << "a short record";
    EXPECT_EQ(untouched, std::vector<uint8_t>(128, 0xEE));
    EXPECT_EQ(fSource->MBLReadSensorDDSMemoryBlock(7, untouched.data(), -1), -1) << "the handheld refuses";
}

TEST_F(BrevantaSensors, AMotionDetectorsLiveReadingAveragesTheEchoesThatCame)
{
    // A distance of 0.0 is a ping without an echo. The first reading uses the first value; of the
    // ten after it, four have no echo and six do.
    const std::vector<double> metres{1.0, 1.0, 0.0, 1.2, 0.0, 1.4, 1.6, 0.0, 1.8, 0.0, 2.0};
    Simulate(5, MERNIOSIM_MOTION, 4, metres);
    fBrain.Get()->GetPreferences()->EnableMDLiveReadouts = true;
    Attach(5, L"MD");
    fSource->MBLStartLiveReadouts();
    double value = NAN;
    ASSERT_EQ(fSource->QueryForLiveData(5, &value), 1);
    EXPECT_EQ(value, EchoTicks(1.0)) << "the first ping's echo";
    // 0.25 / 0.02 is 12.5, cut to 12, so a ping comes every 0.24 s and the 2500 ms below hold ten
    // of them.
    EXPECT_EQ(fSource->GetMotionDetectorMultiplier(), 12u) << "0.25 s of 0.02 s";
    EXPECT_FALSE(fSource->IsLiveRestartPending());

    fClock.AdvanceMs(2500);   // ten more pings, four without an echo
    ASSERT_EQ(fSource->QueryForLiveData(5, &value), 1);
    // The average is taken over whole ticks with an integer division, so the sum is built the same
    // way here. The six echoes add up to 9.0 m, about 1.5 m on average; counting the four empty
    // pings would give about 0.9 m.
    int64_t sum = 0;
    for (double m : {1.0, 1.2, 1.4, 1.6, 1.8, 2.0})
        sum += EchoTicks(m);
    EXPECT_EQ(value, double(sum / 6));
}

TEST_F(BrevantaSensors, APhotogateNeverBlockedHasNoLiveValueAndTheHandheldStays)
{
    Simulate(5, MERNIOSIM_GATE, 0, {0.0});
    Attach(5, L"KRT");
    fSource->MBLStartLiveReadouts();
    double value = 0.0;
    // No event has come from the gate yet. That is a normal state: the call returns 0 and
    // overwrites the 0.0 with NaN, but reports no trouble. The same return value after the
    // unplugging below does come with trouble.
    EXPECT_EQ(fSource->QueryForLiveData(5, &value), 0);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_FALSE(fSource->IsTroubleReported());
    EXPECT_FALSE(SourceRemovedAfterMessages());

    Simulate(5, MERNIOSIM_GATE, 0, {1.0});
    fClock.AdvanceMs(20);
    EXPECT_EQ(fSource->QueryForLiveData(5, &value), 1);
    EXPECT_EQ(value, 1.0) << "blocked";

    ASSERT_EQ(MERNIOSim_UnplugHandheld(kName), 0);
    EXPECT_EQ(fSource->QueryForLiveData(5, &value), 0);
    EXPECT_TRUE(fSource->IsTroubleReported()) << "a failing library call";
}

TEST_F(BrevantaSensors, ALiveReadingWaitsAtMostItsLimitOnTheTestClockAndThenReportsTrouble)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {1.0});
    Attach(1, L"V5");
    // Every read short of what waits: no reading comes.
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 1000), 0);
    fSource->MBLStartLiveReadouts();
    TraceCapture trace;
    const int64_t before = fClock.Micros();
    double value = 0.0;
    EXPECT_EQ(fSource->QueryForLiveData(1, &value), 0);
    // The test clock allows a narrow window: the upper bound is the limit itself, the lower one
    // proves that the reading didn't give up early.
    const int64_t waitedMs = (fClock.Micros() - before) / 1000;
    EXPECT_LE(waitedMs, 1400);
    EXPECT_GE(waitedMs, 1390);
    EXPECT_TRUE(Contains(trace.Text(), L"Couldn't get livereadouts on: "));
    EXPECT_TRUE(Contains(trace.Text(), L"Expected: 10 Got: 0"));
    EXPECT_TRUE(fSource->IsTroubleReported());
}

TEST_F(BrevantaSensors, AZeroWaitsAtMostItsLimitOnTheTestClockAndEndsWithTheMeasurementsStopped)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {1.0});
    Attach(1, L"V5");
    // Every read short of what waits: no reading comes.
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 1000), 0);
    TraceCapture trace;
    const int64_t before = fClock.Micros();
    fSource->MBLZeroSensors({1});
    const int64_t waitedMs = (fClock.Micros() - before) / 1000;
    EXPECT_LE(waitedMs, 400);
    EXPECT_GE(waitedMs, 390);
    EXPECT_TRUE(Contains(trace.Text(), L"Couldn't get zero on: "));
    // Unlike a live reading that runs out of time, a zero that gets no readings only traces, and
    // the source stays usable.
    EXPECT_FALSE(fSource->IsTroubleReported());
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0);
}

// Counts that come late (a busy bus) hold up neither a live reading nor a
// zero: the readings are taken as they come, their counts never asked.
TEST_F(BrevantaSensors, LateCountsHoldUpNeitherALiveReadingNorAZero)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {1.0});
    GMBLSensor* probe = Attach(1, L"V5");
    Simulate(5, MERNIOSIM_GATE, 0, {0.0});
    Attach(5, L"KRT");
    ASSERT_EQ(MERNIOSim_SetCountDelay(kName, 2000), 0);
    fSource->MBLStartLiveReadouts();
    double value = NAN;
    // The steps run in order on one source. What before does lies outside the timed span, so the
    // 20 ms the gate needs for its event are not charged to its reading.
    struct Step
    {
        const char* name;
        std::function<void()> before;
        std::function<void()> run;
        std::function<bool()> done;
        int64_t mostMs;
    };
    const Step steps[] = {
        {"the probe's live reading", [] {}, [&] { EXPECT_EQ(fSource->QueryForLiveData(1, &value), 1); },
         [&] { return std::fabs(value - 1.0) < 0.001; }, 400},
        {"the photogate's live reading",
         [&] {
             // Blocked: one event waits.
             Simulate(5, MERNIOSIM_GATE, 0, {1.0});
             fClock.AdvanceMs(20);
         },
         [&] { EXPECT_EQ(fSource->QueryForLiveData(5, &value), 1); }, [&] { return value == 1.0; }, 20},
        {"the probe's zero", [] {}, [&] { fSource->MBLZeroSensors({1}); },
         [&] { return std::fabs(probe->CalibrateValue(1.0)) < 0.001; }, 400},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.before();
        // NaN fails every comparison in done, so a value left by an earlier step can't pass for a
        // new one. The zero step ignores it and is judged by the probe's calibration, where 1 V
        // must now give about 0.
        value = NAN;
        const int64_t before = fClock.Micros();
        step.run();
        EXPECT_LE((fClock.Micros() - before) / 1000, step.mostMs);
        EXPECT_TRUE(step.done()) << value;
    }
    EXPECT_FALSE(fSource->IsTroubleReported());
}

TEST_F(BrevantaSensors, ZeroingAMotionDetectorWithAnOffsetMakesItsReadingZeroInEitherDirection)
{
    Simulate(5, MERNIOSIM_MOTION, 0, {1.0});
    GMBLSensor* md = Attach(5, L"MD");
    ASSERT_NE(md, nullptr);
    for (bool reverse : {true, false})
    {
        // Zeroing changes the calibration, so each direction begins again from the same offset.
        md->channelOffset = 0.1;
        md->reverse = reverse;
        // Makes sure the reading is well away from zero beforehand; otherwise the check after
        // zeroing would prove nothing.
        ASSERT_GT(std::fabs(md->CalibrateValue(double(EchoTicks(1.0)))), 0.5);
        fSource->MBLZeroSensors({5});
        EXPECT_NEAR(md->CalibrateValue(double(EchoTicks(1.0))), 0.0, 1e-9) << reverse;
        // Half a metre beyond the zeroed distance must read 0.5, or -0.5 when reversed: zeroing
        // moves the origin and keeps the direction.
        EXPECT_NEAR(md->CalibrateValue(double(EchoTicks(1.5))), reverse ? -0.5 : 0.5, 1e-3) << reverse;
        EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0);
    }
    EXPECT_FALSE(fSource->IsTroubleReported());
}

TEST_F(BrevantaSensors, AZeroThatCannotStartOnlyTraces)
{
    Attach(1, L"V5");
    TraceCapture trace;
    // With no channel named there is nothing to measure, so the start itself fails.
    fSource->MBLZeroSensors({});
    EXPECT_TRUE(Contains(trace.Text(), L"Can't start zero measurements on: "));
    EXPECT_FALSE(fSource->IsTroubleReported());
}

TEST_F(BrevantaSensors, ActivationAttachesTheBuiltInSensorWhoseLiveReadingTheWorkerDelivers)
{
    fSource->ActivateSource();
    GMBLSensor* builtIn = SensorOn(7);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->sensorRecord.IDName, L"BREVANTA_TMP");
    GColumn* column = ColumnOf(builtIn);
    ASSERT_NE(column, nullptr);

    fSource->MBLCreateCollectHandler();
    ASSERT_NE(fSource->GetCollectHandler(), nullptr);
    // Closed before the live readouts start, so that the worker halts at its sleep and the loop
    // below moves it on one step at a time.
    fClock.CloseGate();
    fSource->MBLStartLiveReadouts();
    fClock.AwaitSleeperAtGate();
    // The worker's reading reaches the column only through the coordinator's tick, handled on this
    // thread, so each step is followed by one. The bound of 400 turns a value that never comes
    // into a failed check instead of an endless loop.
    for (int step = 0; step < 400 && !std::isfinite(column->GetCachedValue()); ++step)
    {
        fClock.Step();
        Coordinator()->Message(kMsgLiveDataTick, nullptr);
    }
    EXPECT_NEAR(column->GetCachedValue(), 20.0, 1e-6) << "1 V of the stand-in's built-in signal";
    // 0x80 is 1 << 7: the built-in channel alone is measured.
    EXPECT_EQ(MERNIOSim_GetChannelMask(kName), 0x80);

    // The main thread reads the tables while the worker goes on.
    fClock.OpenGate();
    // Both answers are known whatever the worker is doing: channel 3 has no sensor and so no
    // value, and channel 7 is no motion detector.
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_TRUE(std::isnan(fSource->GetLatestChannelValue(3)));
        EXPECT_FALSE(fSource->IsMotionDetectorChannel(7));
    }
    fSource->MBLStopLiveReadouts();
    // The handler outlives the stop; only its readouts are off, with no restart left waiting.
    EXPECT_FALSE(fSource->GetCollectHandler()->AreLiveReadoutsOn());
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0);
    EXPECT_FALSE(fSource->IsLiveRestartPending());
    EXPECT_FALSE(fSource->IsTroubleReported());
}
}   // namespace brevanta_sensors
