// The scripted device the device-source suites stand on: its reads take
// scripted time, its channels follow the run time, it falls silent when
// told, and its lock can be held by another thread.
#include "tests/devicesources/DeviceSourceTestSupport.h"

#include <atomic>
#include <cmath>

namespace
{
class ScriptedDeviceTest : public DeviceSourceTest
{
};
}

TEST_F(ScriptedDeviceTest, ReadsDeliverTheScriptInOrderOnTheScriptedClock)
{
    ScriptedDevice* device = nullptr;
    ScriptedSource* source = NewConnectedSource(&device);
    device->QueueRead("abcdef", 40);
    // The third argument is the result that the read answers. Its two bytes are delivered all the
    // same, so a result other than 0 does not mean an empty buffer.
    device->QueueRead("xy", 10, 3);
    const int64_t start = clock.Microseconds();
    uint8_t buffer[8] = {};
    int32_t count = 4;
    EXPECT_EQ(source->MBLRawBytesFromInterface(buffer, &count, 8, 100), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd");
    // Asks for more than is left of the first text and gets only "ef": a read does not run on into
    // the next queued text.
    count = 8;
    EXPECT_EQ(source->MBLRawBytesFromInterface(buffer, &count, 8, 100), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(count)), "ef");
    count = 8;
    EXPECT_EQ(source->MBLRawBytesFromInterface(buffer, &count, 8, 100), 3);
    EXPECT_EQ(count, 2);
    // The first text is taken in two reads and costs its 40 ms each time, the second costs 10: 40
    // + 40 + 10 = 90 ms, or 90000 microseconds.
    EXPECT_EQ(clock.Microseconds() - start, 90000);
}

TEST_F(ScriptedDeviceTest, ChannelsAnswerFromTheirShapeAndTheDeviceFallsSilent)
{
    ScriptedDevice* device = nullptr;
    ScriptedSource* source = NewConnectedSource(&device);
    ScriptedChannel ramp;
    ramp.autoID = 14;
    ramp.shape = ScriptedChannel::kRamp;
    ramp.start = 1.0;
    ramp.slope = 2.0;
    ramp.rawScale = 10.0;
    device->channels[1] = ramp;
    ScriptedChannel list;
    list.shape = ScriptedChannel::kList;
    list.list = {5.0, 6.0};
    device->channels[2] = list;
    // Fixes the ramp's value: after 1.5 s it is 1.0 + 2.0 * 1.5 = 4.0, and the raw scale of 10
    // makes that the 40.0 expected below.
    clock.AdvanceMilliseconds(1500);
    double value = 0.0;
    ASSERT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_DOUBLE_EQ(value, 40.0);
    std::vector<double> listed;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(source->QueryForLiveData(2, &value), 1);
        listed.push_back(value);
    }
    // A list that has run out repeats its last value instead of failing.
    EXPECT_EQ(listed, (std::vector<double>{5.0, 6.0, 6.0}));
    std::vector<AutoIDValue> ids;
    source->AutoIDAllChannels(&ids, false);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0].channel, 1);
    EXPECT_EQ(ids[0].autoID, 14);
    EXPECT_EQ(source->MBLTestConnection(), 0);
    // Leaves the device one more answer. The first query uses it up; after that the queries answer
    // 0 and the connection test turns from 0 to -1.
    device->answersLeft = 1;
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_EQ(source->QueryForLiveData(1, &value), 0);
    EXPECT_EQ(source->MBLTestConnection(), -1);
    int32_t id = 0;
    EXPECT_EQ(source->QueryChannelForID(1, &id), 0);
}

TEST_F(ScriptedDeviceTest, AnotherThreadCanHoldTheDeviceLockForAWhile)
{
    ScriptedDevice* device = nullptr;
    NewConnectedSource(&device);
    device->HoldLockOnAnotherThread();
    // Relies on the other thread already having the lock when the call above returns; this try
    // must run out of time.
    EXPECT_FALSE(device->LockIO(2));
    device->JoinLockHolder();
    EXPECT_TRUE(device->LockIO(1));
    EXPECT_TRUE(device->UnlockIO());

    // Held until the holder's own condition says let go.
    std::atomic<bool> letGo{false};
    device->HoldLockOnAnotherThread([&letGo] { return letGo.load(); });
    EXPECT_FALSE(device->LockIO(2));
    letGo = true;
    // The long limit leaves the holder time to notice the flag and let go; the lock is taken here
    // before the holder is joined.
    EXPECT_TRUE(device->LockIO(1000));
    device->JoinLockHolder();
    EXPECT_TRUE(device->UnlockIO());
}
