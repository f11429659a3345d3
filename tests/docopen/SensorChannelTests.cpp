// Sensors read from a file that share a channel of one source are moved to
// free channels, each source on its own.
#include "tests/docopen/DocOpenTestSupport.h"

#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
class SensorChannels : public DocumentTest
{
protected:
    GMBLSensor* AddSensor(uint32_t sourceID, int32_t channel)
    {
        auto* sensor = new GMBLSensor();
        sensor->sourceID = sourceID;
        sensor->channelIndex = channel;
        GetMBLBrain(true)->InsertSensor(sensor);
        return sensor;
    }
    // Keeps the order of the given sensors, so a result can be compared place by place with the
    // stored channels.
    static std::vector<int32_t> Channels(const std::vector<GMBLSensor*>& sensors)
    {
        std::vector<int32_t> channels;
        for (const GMBLSensor* sensor : sensors)
            channels.push_back(sensor->channelIndex);
        return channels;
    }
};

TEST_F(SensorChannels, ASharedChannelMovesUpToAFreeOne)
{
    struct Case
    {
        std::vector<int32_t> stored;
        std::vector<int32_t> expected;
    };
    // The first sensor on a channel keeps it and a later one moves up. In {3, 2, 2} the last
    // sensor leaves 2, finds 3 taken and gets 4; in {2, 2, 2} the third must also pass over the 3
    // just given to the second.
    const Case cases[] = {
        {{2, 2}, {2, 3}},
        {{2, 3, 2}, {2, 3, 4}},          // 3 is taken by an earlier sensor
        {{2, 2, 2}, {2, 3, 4}},
        {{1, 4, 2}, {1, 4, 2}},          // nothing shared
        {{3, 2, 2}, {3, 2, 4}},
        {{-1, -1, 0}, {-1, -1, 0}},      // sensors without a channel stay so
    };
    for (const Case& c : cases)
    {
        std::vector<GMBLSensor*> sensors;
        for (int32_t channel : c.stored)
            sensors.push_back(AddSensor(200, channel));
        fDocument->MakeSensorChannelsUnique();
        EXPECT_EQ(c.expected, Channels(sensors)) << ::testing::PrintToString(c.stored);
        // All cases use source 200, so sensors left behind would occupy channels in the next case.
        GetMBLBrain(true)->DeleteAllSensors();
    }
}

TEST_F(SensorChannels, EachSourceHasChannelsOfItsOwn)
{
    // The two sources are added in turn, so grouping can't rest on neighbours. For 300 the second
    // 1 becomes 2, though 301 has a 2 as well; for 301 the last 1 finds 2 taken and becomes 3.
    GMBLSensor* a1 = AddSensor(300, 1);
    GMBLSensor* b1 = AddSensor(301, 1);
    GMBLSensor* a2 = AddSensor(300, 1);
    GMBLSensor* b2 = AddSensor(301, 2);
    GMBLSensor* b3 = AddSensor(301, 1);
    fDocument->MakeSensorChannelsUnique();
    EXPECT_EQ((std::vector<int32_t>{1, 2}), Channels({a1, a2}));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Channels({b1, b2, b3}));
}
}
