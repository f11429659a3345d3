// Experiment › Connect Interface for the GPS receiver on the serial
// stand-in: the submenu lists the free serial port, choosing it connects the
// simulated Garmin receiver, live readings come, and Collect records a timed
// run on the test clock.
#include "tests/gui_menus/GPSConnectMenuFixture.h"

namespace gps_connect_menu
{
TEST_F(GPSConnectMenu, ThePortIsListedConnectsAndReadsLive)
{
    GMBLGPSGarminSource* source = Connect();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->versionNumber, 3.2);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_NE(source->GetReceiverDescription().find(L"Simulated GPS receiver"), cppstring::npos);
    // A connected port is not offered again.
    fMenus.OnMenuActivate("EXPR");
    EXPECT_TRUE(Labels().empty());
    // A live reading of each channel, where the receiver walks.
    source->MBLStopLiveReadouts();
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double longitude = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 40 && !(std::fabs(latitude - 47.3769) < 0.001); ++i)
    {
        source->QueryForLiveData(1, &latitude);
        OSSleepMilliseconds(100);
    }
    source->QueryForLiveData(2, &longitude);
    EXPECT_NEAR(latitude, 47.3769, 0.001);
    EXPECT_NEAR(longitude, 8.5417, 0.001);
}

TEST_F(GPSConnectMenu, ATimedRunOf30sAt1sGives31Rows)
{
    ASSERT_NE(Connect(), nullptr);
    ASSERT_NO_FATAL_FAILURE(CollectTimedRun(30.0));
    const std::vector<double> latitudes = Values(ColumnOf(1));
    ASSERT_EQ(latitudes.size(), 31u);
    for (double latitude : latitudes)
        EXPECT_NEAR(latitude, 47.3769, 0.001);
    EXPECT_EQ(Values(ColumnOf(3)).size(), 31u);
}
}
