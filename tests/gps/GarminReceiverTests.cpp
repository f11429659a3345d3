// The Garmin core with the simulated Garmin receiver on the serial stand-in,
// on the test clock: identification, live positions along a track, the
// receiver's faults and an unplugged port.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/gps/GarminCoreSupport.h"

using namespace garmintest;

namespace
{
using ReceiverTest = SimulatedGarminTest;
}

TEST_F(ReceiverTest, IdentifiesTheReceiverAndSetsUpThePort)
{
    Plug();
    cppstring description;
    double version = -1;
    EXPECT_EQ(core->TestConnection(&description, &version), 0);
    EXPECT_EQ(description, L"Simulated GPS receiver");
    EXPECT_DOUBLE_EQ(version, 3.2);
    EXPECT_NE(core->GetDetailsText().find(L"A201,D202,D108,D210"), cppstring::npos);
    EXPECT_EQ(core->GetRouteWaypointDataType(), 108);
    EXPECT_FALSE(core->IsPVTStreaming());
    EXPECT_FALSE(receiver->Streaming());
    // The settings are read back from the simulated driver, so they show what reached the port and
    // not what the core believes it set.
    const SimulatedSerialDriver::PortSetUp setUp = driver.SetUp(kPort);
    EXPECT_EQ(setUp.baudRate, 9600);
    EXPECT_EQ(setUp.bufferSize, 10000);
    EXPECT_GE(setUp.clears, 1);
    // The receiver took the request, both acknowledgements and the probe.
    const std::vector<int> ids = receiver->ReceivedIDs();
    // The next check takes the first three IDs, so the list must be long enough for its iterators.
    // The two 6s acknowledge the product data and the protocol array.
    ASSERT_GE(ids.size(), 5u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 3), (std::vector<int>{254, 6, 6}));
}

TEST_F(ReceiverTest, LivePositionsFollowTheTrack)
{
    SimulatedGarminReceiver::Settings settings;
    // The track climbs 0.01 degrees of latitude and 20 in altitude over 100 s, or 0.0001 degrees
    // and 0.2 a second. Twenty seconds of polling therefore stay well short of its end at 47.01.
    settings.track = {{47.0, 8.0, 500, 0}, {47.01, 8.02, 520, 100}};
    settings.mslHeight = -48;
    Plug(settings);
    ASSERT_EQ(core->TestConnection(nullptr, nullptr), 0);
    core->StartReadings();
    std::vector<double> latitudes;
    double position[3] = {0, 0, 0};
    for (int second = 0; second < 20; ++second)
    {
        const int32_t result = core->GetCurrentPosition(position, second == 0);
        // -1 means that the link failed. A poll that just has no position is allowed and adds no
        // latitude, which is why 15 of the 20 passes are enough.
        ASSERT_NE(result, -1) << second;
        if (result == 0)
            latitudes.push_back(position[0]);
        // With a poll's wait of 50 ms this makes about a second a pass, the pace of the records.
        clock.Advance(950);
    }
    ASSERT_GE(latitudes.size(), 15u);
    EXPECT_GT(latitudes.back(), latitudes.front());
    EXPECT_GT(latitudes.front(), 46.999);
    EXPECT_LT(latitudes.back(), 47.01);
    EXPECT_GT(position[1], 8.0);
    // Above the ellipsoid plus the height of the ellipsoid above sea level.
    EXPECT_NEAR(position[2], 500 + (position[0] - 47.0) / 0.01 * 20 - 48, 0.5);
    EXPECT_TRUE(receiver->Streaming());
    core->StopReadings();
    EXPECT_FALSE(receiver->Streaming());
}

TEST_F(ReceiverTest, FaultsOfTheReceiver)
{
    struct FaultCase
    {
        const char* name;
        int nakID;
        int probe114;
        int splitGapMs;
        int32_t result;
        bool positionAfterProbe;
    };
    // A nakID of -1 refuses no packet. Two 114 packets end the probe but not the connection test,
    // so that row expects 0 and no position. The split frames must come out like whole ones.
    const std::vector<FaultCase> cases = {
        {"NAK of the product request", 254, 0, 0, -1, false},
        {"one 114 during the probe", -1, 1, 0, 0, true},
        {"two 114 during the probe", -1, 2, 0, 0, false},
        {"frames split across reads", -1, 0, 300, 0, true},
    };
    for (const FaultCase& c : cases)
    {
        SimulatedGarminReceiver::Settings settings;
        settings.nakID = c.nakID;
        settings.probe114 = c.probe114;
        settings.splitGapMs = c.splitGapMs;
        Plug(settings);
        EXPECT_EQ(core->TestConnection(nullptr, nullptr), c.result) << c.name;
        EXPECT_EQ(!std::isnan(core->GetLatitude()), c.positionAfterProbe) << c.name;
        // The core goes before the device it uses, and the port is unplugged last, so that the
        // next row plugs in a receiver with its own settings.
        source.SetGPSCore(new GMBLGPSCore(&source));
        source.SetDevice(nullptr);
        driver.Unplug(kPort);
    }
}

TEST_F(ReceiverTest, AReceiverFallingSilentFailsTheLink)
{
    SimulatedGarminReceiver::Settings settings;
    // Product data, protocol array, the probe's record, then three more.
    settings.silentAfter = 6;
    Plug(settings);
    ASSERT_EQ(core->TestConnection(nullptr, nullptr), 0);
    double position[3] = {0, 0, 0};
    int32_t result = 0;
    int polls = 0;
    // The loop ends at the first failure. It has up to 15 s on the clock for it, while more than
    // two polls are needed to show that the link held as long as records came.
    for (; polls < 30 && result != -1; ++polls)
    {
        result = core->GetCurrentPosition(position, false);
        clock.Advance(500);
    }
    EXPECT_EQ(result, -1);
    EXPECT_GT(polls, 2);
    EXPECT_TRUE(source.IsTroubleReported());
}

TEST_F(ReceiverTest, AnUnpluggedPortFailsThePosition)
{
    Plug();
    ASSERT_EQ(core->TestConnection(nullptr, nullptr), 0);
    double position[3] = {0, 0, 0};
    EXPECT_NE(core->GetCurrentPosition(position, true), -1);
    driver.Unplug(kPort);
    // More than the 2 s of quiet after which the core checks the link, so the next poll has to
    // find the port gone.
    clock.Advance(2500);
    EXPECT_EQ(core->GetCurrentPosition(position, false), -1);
    EXPECT_TRUE(source.IsTroubleReported());
}
