// The DAQ box source over the simulated box, made and connected by the
// coordinator at File › New: identification, channels, live readouts,
// zeroing, sample periods, the output lines and the ports not in use.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GTrivoxCommon.h"
#include "core/devices/GTrivoxDevice.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/daqbox/DaqBoxTestSupport.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

namespace daqbox_source
{
// Adds to the fixture a short text form of the sensor list, so that a test can compare a channel
// and its sensor in one string.
class DaqBoxSource : public DaqBoxTest
{
protected:
    // Joins the channel number, counted from 1, and the sensor's ID name in the coordinator's
    // order: HP on channel 4 gives "4=HP".
    std::vector<std::string> SensorNames() const
    {
        std::vector<std::string> names;
        for (GMBLSensor* sensor : Sensors())
            names.push_back(std::to_string(sensor->channelIndex) + "=" + ConvertWideToUTF8(sensor->sensorRecord.IDName));
        return names;
    }
};

TEST_F(DaqBoxSource, TheScanConnectsTheBoxAndItsSensorsGetChannelsInTheAcquisition)
{
    // The place in the list is the channel: 10, 0, 10, 11 puts sensors on channels 1, 3 and 4 and
    // leaves channel 2 empty, so three sensors are expected.
    GMBLTrivoxSource* source = StartUp({kTemperatureAutoID, 0, kTemperatureAutoID, kHeatPulserAutoID});
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_EQ(source->versionNumber, 1.0);
    EXPECT_EQ(source->versionText, L"1");
    const std::vector<std::string> names = SensorNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], "4=HP");
    EXPECT_EQ(names[0].substr(0, 2), "1=");
    EXPECT_EQ(names[1].substr(0, 2), "3=");
    // One acquisition channel per sensor, in channel order.
    EXPECT_EQ(fBox.GetCreatedChannels(), (std::vector<uint32_t>{0, 2, 3}));
    // The source counts channels from 1 and the box from 0, so the sensors on 1, 3 and 4 are the
    // box's 0, 2 and 3 above. Channel 2 has no sensor and is not ready.
    EXPECT_TRUE(source->IsChannelReady(1));
    EXPECT_FALSE(source->IsChannelReady(2));
    EXPECT_TRUE(source->IsChannelReady(4));
    EXPECT_EQ(source->GetDriverVersionString(), L"");
}

TEST_F(DaqBoxSource, AutoIDsWithAndWithoutADeviceAndWithShortLists)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> answer;
        std::vector<int32_t> expected;   // empty: no entries
    };
    const Case cases[] = {
        {"four values", {kTemperatureAutoID, 0, 0, kHeatPulserAutoID}, {kTemperatureAutoID, 0, 0, kHeatPulserAutoID}},
        {"an empty list", {}, {}},
        {"fewer values than channels", {kTemperatureAutoID}, {kTemperatureAutoID, 0, 0, 0}},
        {"more values than channels", {0, 0, 0, 0, kTemperatureAutoID}, {0, 0, 0, 0}},
    };
    GMBLTrivoxSource* source = StartUp({0, 0, 0, 0});
    ASSERT_NE(source, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The box is already connected here. Changing its answer shows that each query asks the
        // box again and does not repeat what the start-up found.
        fBox.SetAutoIDs(c.answer);
        std::vector<AutoIDValue> values;
        source->AutoIDAllChannels(&values, false);
        ASSERT_EQ(values.size(), c.expected.size());
        for (size_t i = 0; i < values.size(); ++i)
        {
            EXPECT_EQ(values[i].channel, int32_t(i + 1));
            EXPECT_EQ(values[i].autoID, c.expected[i]);
            // A name is filled in exactly where the number is not 0.
            EXPECT_EQ(values[i].sensorName.empty(), c.expected[i] == 0);
        }
        AutoIDValue one;
        one.channel = 4;
        source->AutoIDOneChannel(&one);
        // The single query differs from the full one for an empty list: there the full query gives
        // no entries, while this one gives 0. Of the four cases only the first has a number other
        // than 0 in fourth place, 11.
        EXPECT_EQ(one.autoID, c.answer.size() >= 4 ? c.answer[3] : 0);
    }
    fBox.SetAutoIDs({kHeatPulserAutoID, 0, 0, kHeatPulserAutoID});
    std::vector<AutoIDValue> values;
    source->AutoIDAllChannels(&values, false);
    // Channel 1 looks the number up among the analog sensors, channel 4
    // among the digital ones.
    EXPECT_EQ(values[3].sensorName, L"HP");
    EXPECT_NE(values[0].sensorName, L"HP");

    // A document's source without a device: four empty entries.
    source->DisconnectDevice();
    // The list still holds the four entries of the connected box, two of them with auto-ID 11, so
    // this also shows that the call replaces old contents.
    source->AutoIDAllChannels(&values, false);
    ASSERT_EQ(values.size(), 4u);
    for (const AutoIDValue& value : values)
    {
        EXPECT_EQ(value.autoID, 0);
        EXPECT_TRUE(value.sensorName.empty());
    }
}

TEST_F(DaqBoxSource, LiveReadoutsShareTheFirstSensorsAcquisition)
{
    GMBLTrivoxSource* source = StartUp({0, 0, 0, 0});
    ASSERT_NE(source, nullptr);
    // Two sensors put on after the start-up's readouts.
    AttachSensor(fCoordinator, L"V5", source->GetID(), 1);
    AttachSensor(fCoordinator, L"V5", source->GetID(), 2);
    // Sensors attached by hand get their acquisition channels here. Without this call the box
    // would have no channels 0 and 1 for the readouts below.
    source->SetupAllSensors();
    EXPECT_EQ(fBox.GetCreatedChannels(), (std::vector<uint32_t>{0, 1}));
    // Each sample's value is its own number, so the mean tells which samples were used: (0 + 1 +
    // ... + 9) / 10 = 4.5.
    fBox.SetSignal(0, [](uint64_t sample) { return double(sample); });
    fBox.SetConstant(1, 2.5);
    double value = 0.0;
    // The second sensor before any readout of the first.
    EXPECT_EQ(source->QueryForLiveData(2, &value), 0);
    EXPECT_TRUE(std::isnan(value));
    // Drops what was recorded so far, so that the configurations counted below come from the two
    // readouts alone.
    fBox.ClearRecords();
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_DOUBLE_EQ(value, 4.5);   // the mean of 0 ... 9
    ASSERT_EQ(fBox.GetConfigurations().size(), 1u);
    EXPECT_EQ(fBox.GetConfigurations()[0].period, 0.001);
    // 1000 samples at 0.001 s are one second of acquisition, though the readout above averaged
    // just the first ten.
    EXPECT_EQ(fBox.GetConfigurations()[0].samplesPerChannel, 1000);
    EXPECT_EQ(source->QueryForLiveData(2, &value), 1);
    EXPECT_DOUBLE_EQ(value, 2.5);
    // The second channel's readout started no acquisition of its own.
    EXPECT_EQ(fBox.GetConfigurations().size(), 1u);
    EXPECT_FALSE(fBox.IsTaskRunning());
}

TEST_F(DaqBoxSource, AFewSamplesAreWaitedForAtMostHalfASecondInFiftyMillisecondSleeps)
{
    GMBLTrivoxSource* source = StartUp({kTemperatureAutoID, 0, 0, 0});
    ASSERT_NE(source, nullptr);
    // The box has no samples ready when the acquisition starts, so the readout has to wait and
    // then give up with 0 and NaN.
    fBox.SetStartFrames(0);
    const uint32_t before = OSGetMilliseconds();
    double value = 0.0;
    EXPECT_EQ(source->QueryForLiveData(1, &value), 0);
    EXPECT_TRUE(std::isnan(value));
    // Sleeps move the test clock, so the waiting time can be compared exactly: ten sleeps of 50 ms
    // make 500. The unsigned difference also holds if the millisecond counter wraps.
    EXPECT_EQ(uint32_t(OSGetMilliseconds() - before), 500u);
}

// The heat pulser has a place in the sensor list but none in the frames:
// the mean of a channel strides over the acquisition's channels.
TEST_F(DaqBoxSource, ZeroingTakesTheMeanOfTheChannelsOwnSamplesBesideAHeatPulser)
{
    GMBLTrivoxSource* source = StartUp({kVoltageAutoID, kVoltageAutoID, 0, kHeatPulserAutoID});
    ASSERT_NE(source, nullptr);
    const std::vector<GMBLSensor*> sensors = Sensors();
    ASSERT_EQ(sensors.size(), 3u);
    // The two channels carry different values, so a mean that mixed them, such as 1.5, would not
    // bring channel 2 to zero at 2.0.
    fBox.SetConstant(0, 1.0);
    fBox.SetConstant(1, 2.0);
    fBox.SetStartFrames(15);
    // The sensor must not read zero beforehand, or the check after zeroing would pass without any
    // zeroing.
    ASSERT_NE(sensors[1]->CalibrateValue(2.0), 0.0);
    const double firstBefore = sensors[0]->CalibrateValue(1.0);
    // The pair names the source and its channel 2, counted from 1. It stays alive on the stack
    // until the pending messages are delivered.
    GMBLBrain::ChannelPair pair{source->GetID(), 2};
    fBox.ClearRecords();
    MessageToID(kStdTypeMBLBrain, kMsgZeroSensors, &pair);
    DeliverAllPendingMessages();
    ASSERT_FALSE(fBox.GetConfigurations().empty());
    EXPECT_EQ(fBox.GetConfigurations()[0].samplesPerChannel, 200);
    EXPECT_NEAR(sensors[1]->CalibrateValue(2.0), 0.0, 1e-9);
    // The other channel keeps its calibration.
    EXPECT_EQ(sensors[0]->CalibrateValue(1.0), firstBefore);
}

TEST_F(DaqBoxSource, ZeroingWithFewerValuesThanChannelsChangesNothing)
{
    GMBLTrivoxSource* source = StartUp({kVoltageAutoID, kVoltageAutoID, 0, 0});
    ASSERT_NE(source, nullptr);
    const std::vector<GMBLSensor*> sensors = Sensors();
    ASSERT_EQ(sensors.size(), 2u);
    fBox.SetConstant(0, 5.0);
    const double before = sensors[0]->CalibrateValue(5.0);
    // One value of a two-channel frame arrives.
    fBox.SetStartFrames(1);
    fBox.SetReadLimit(1);
    source->MBLZeroSensors({1});
    // A frame cut short holds no complete set of channels, so the calibration must stay exactly as
    // it was, hence the comparison without tolerance.
    EXPECT_EQ(sensors[0]->CalibrateValue(5.0), before);
    // A limit of 0 lifts the cap. The box is otherwise unchanged, so the same call now succeeding
    // shows that the short read alone had stopped it.
    fBox.SetReadLimit(0);
    source->MBLZeroSensors({1});
    EXPECT_NEAR(sensors[0]->CalibrateValue(5.0), 0.0, 1e-9);
}

// --- Sample periods ---------------------------------------------------------------------------

TEST_F(DaqBoxSource, TheMinimumPeriodFollowsTheInputSensors)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, const wchar_t*>> sensors;
        double minimum;
    };
    // The motion detector counts as a fourth input beside three others, giving 4 / 48000 s, about
    // 83.3 microseconds. Alone it gives 0.02 s. The heat pulser is no input, so alone it gives 0
    // like an empty list.
    const Case cases[] = {
        {"four input sensors", {{1, L"Temperature"}, {2, L"Temperature"}, {3, L"Temperature"}, {4, L"MD"}},
         4.0 / 48000.0},
        {"only motion detectors", {{4, L"MD"}}, 0.02},
        {"only the heat pulser", {{4, L"HP"}}, 0.0},
        {"no sensor", {}, 0.0},
    };
    GMBLTrivoxSource* source = StartUp({0, 0, 0, 0});
    ASSERT_NE(source, nullptr);
    // "Temperature" in the table is only a key. The catalogue's own name for auto-ID 10 replaces
    // it when the sensor is attached.
    SensorRecord temperature;
    ASSERT_TRUE(FindSensorRecordByAutoID(kTemperatureAutoID, false, &temperature));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the sensors of the case before, which would otherwise count towards this
        // minimum.
        fCoordinator->DeleteAllSensors();
        for (const auto& [channel, name] : c.sensors)
            AttachSensor(fCoordinator, cppstring(name) == L"Temperature" ? temperature.IDName : cppstring(name),
                         source->GetID(), channel);
        EXPECT_DOUBLE_EQ(source->GetMinimumSamplePeriod(), c.minimum);
    }
}

TEST_F(DaqBoxSource, TheCollectionPeriodIsAWholeNumberOfClockTicks)
{
    GMBLTrivoxSource* source = StartUp({kTemperatureAutoID, kTemperatureAutoID, kTemperatureAutoID, 0});
    ASSERT_NE(source, nullptr);
    SensorRecord temperature;
    ASSERT_TRUE(FindSensorRecordByAutoID(kTemperatureAutoID, false, &temperature));
    // Channel 4 looks auto-IDs up among the digital sensors, so the fourth analog sensor is
    // attached by name.
    AttachSensor(fCoordinator, temperature.IDName, source->GetID(), 4);
    struct Case
    {
        int32_t mode;
        double deltaT;
        double expected;
    };
    // 26962 ticks are about 0.0011234 s, so 2000 ticks are about 83.3 microseconds: the 1e-5 s
    // asked for is raised to the minimum for four inputs. The two event modes pass over DeltaT,
    // and 1.0 gives 0.1.
    const Case cases[] = {
        {kCollectModeTimeBased, 0.0011234, 26962 * GTrivoxCommon::kClockTick},
        {kCollectModeTimeBased, 1e-5, 2000 * GTrivoxCommon::kClockTick},
        {kCollectModeEventsWithEntry, 1.0, 0.1},
        {kCollectModeSelectedEvents, 1.0, 0.1},
    };
    for (const Case& c : cases)
    {
        GCollectionRecord record;
        record.UserCollectMode = c.mode;
        record.DeltaT = c.deltaT;
        EXPECT_NEAR(source->GetCollectionDeltaT(record), c.expected, 1e-15) << c.deltaT;
    }
    EXPECT_EQ(source->GetSynchronizationDelay(), 40);

    // The events period is a setting; one that is no number gives 0.1 s.
    for (const auto& setting : {std::make_pair("0.25", 0.25), std::make_pair("fast", 0.1)})
    {
        SCOPED_TRACE(setting.first);
        ScopedSupportSetting text("IDSX_EVENTS_SAMPLE_PERIOD", setting.first);
        GCollectionRecord record;
        record.UserCollectMode = kCollectModeEventsWithEntry;
        EXPECT_NEAR(source->GetCollectionDeltaT(record), setting.second, 1e-15);
    }
}

// --- Output lines, ports and the offline source ----------------------------------------------

TEST_F(DaqBoxSource, TheLineConfigurationGoesToTheBoxsLinesAndClearingWritesZero)
{
    GMBLTrivoxSource* source = StartUp({0, 0, 0, 0});
    ASSERT_NE(source, nullptr);
    // Forgets any line writes of the start-up, so the list below holds those of the three calls
    // only.
    fBox.ClearRecords();
    source->SetPRXLineConfiguration(3, 5);
    source->ClearPRXLineConfiguration(7);
    // Calling through the base class must reach the source's own function. Otherwise the 6 would
    // be missing from the written values.
    GMBLSource* asBase = source;
    asBase->SetPRXLineConfiguration(0, 6);
    EXPECT_EQ(LineValues(), (std::vector<uint32_t>{5, 0, 6}));
}

TEST_F(DaqBoxSource, AnOfflineSourceIgnoresHeatAndOutputLinesWithoutAnAssertion)
{
    GMBLTrivoxSource* source = StartUp({0, 0, 0, kHeatPulserAutoID});
    ASSERT_NE(source, nullptr);
    source->DisconnectDevice();
    ASSERT_EQ(source->GetDevice(), nullptr);
    fBox.ClearRecords();
    // The heat message goes by way of the coordinator, the other two calls straight to the source.
    // All three must cope with a null device.
    EXPECT_FALSE(EndsInAssertion([&] {
        MessageToID(kStdTypeMBLBrain, kMsgHeat, nullptr);
        source->SetPRXLineConfiguration(0, 3);
        source->ClearPRXLineConfiguration(0);
    }));
    EXPECT_TRUE(fBox.GetLineWrites().empty());
    EXPECT_EQ(source->GetHeatTimer(), nullptr);
}

TEST_F(DaqBoxSource, PortsNotInUseListTheBoxUntilItsSourceIsMade)
{
    // The old entry shows that the list is emptied before it is filled.
    std::vector<cppstring> texts{L"stale"};
    std::vector<int32_t> kinds;
    // The flag chooses the text for the same port: true gives "DAQ box", false gives "Dev1".
    GMBLTrivoxSource::GetUnusedPorts(true, &texts, &kinds);
    EXPECT_EQ(texts, (std::vector<cppstring>{L"DAQ box"}));
    EXPECT_EQ(kinds, (std::vector<int32_t>{11}));
    texts.clear();
    kinds.clear();
    GMBLTrivoxSource::GetUnusedPorts(false, &texts, &kinds);
    EXPECT_EQ(texts, (std::vector<cppstring>{L"Dev1"}));
    ASSERT_NE(StartUp({0, 0, 0, 0}), nullptr);
    // The kinds may be left out with a null pointer. The texts still hold "Dev1" from the call
    // before, so an empty list shows that the port is now in use.
    GMBLTrivoxSource::GetUnusedPorts(false, &texts, nullptr);
    EXPECT_TRUE(texts.empty());
}

// A plain test without the fixture, so no simulated box is plugged in. The old entry must go even
// when there is nothing to list.
TEST(DaqBoxLinuxHalf, ListsNoBoxAndNoPort)
{
    std::vector<cppstring> texts{L"stale"};
    std::vector<int32_t> kinds;
    GMBLTrivoxSource::GetUnusedPorts(true, &texts, &kinds);
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(kinds.empty());
}
}
