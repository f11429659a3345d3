// Experiment › Connect Interface for the GPS receiver on the serial
// stand-in: the submenu lists the free serial port, choosing it connects the
// simulated Garmin receiver, live readings come, and Collect records a timed
// run on the test clock.
#include "tests/gui_menus/GPSConnectMenuFixture.h"

#include "core/gps/GUSBGarminDevice.h"
#include "platform/Serial/SimulatedGarminUSBDriver.h"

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

// The receiver on USB: listed after the serial port under the connect text,
// chosen it connects over the USB device and reads live.
class GPSConnectUSBMenu : public GPSConnectMenu
{
protected:
    GPSConnectUSBMenu()
    {
        SimulatedGarminReceiver::Settings settings;
        settings.description = "Pocket receiver";
        settings.latitude = 46.948;
        settings.longitude = 7.4474;
        EXPECT_TRUE(fUSB.AddDevice("GarminUSB0", settings));
    }
    // The sources close their devices while the USB driver is still there.
    ~GPSConnectUSBMenu() override
    {
        fPaced->Finish();
        Brain()->GetMBLBrain()->StopAllLiveReadouts();
        Brain()->GetMBLBrain()->DeleteAllSensors();
        Brain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    SimulatedGarminUSBDriver fUSB;
};

TEST_F(GPSConnectUSBMenu, TheUSBReceiverIsListedConnectsAndReadsLive)
{
    fMenus.OnMenuActivate("EXPR");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"/dev/ttySIM0",
                                                  ConvertWideToUTF8(GetStringByKey(L"IDSX_CONNECT_GPSGARMIN"))}));
    Choose("EGPS1");
    GMBLGPSGarminSource* source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_NE(dynamic_cast<GUSBGarminDevice*>(source->GetDevice()), nullptr);
    EXPECT_NE(source->GetReceiverDescription().find(L"Pocket receiver"), cppstring::npos);
    // The USB receiver is taken: only the serial port is offered.
    fMenus.OnMenuActivate("EXPR");
    EXPECT_EQ(Labels(), std::vector<std::string>{"/dev/ttySIM0"});
    source->MBLStopLiveReadouts();
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double longitude = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 40 && !(std::fabs(latitude - 46.948) < 1e-6); ++i)
    {
        source->QueryForLiveData(1, &latitude);
        OSSleepMilliseconds(100);
    }
    source->QueryForLiveData(2, &longitude);
    EXPECT_NEAR(latitude, 46.948, 1e-6);
    EXPECT_NEAR(longitude, 7.4474, 1e-6);
}
}
