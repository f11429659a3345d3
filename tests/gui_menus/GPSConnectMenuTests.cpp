// Experiment › Connect Interface for the GPS receiver on the serial
// stand-in: the submenu lists the free serial port, choosing it connects the
// simulated Garmin receiver, live readings come, and Collect records a timed
// run on the test clock.  An NMEA receiver on the port connects through the
// same item and reads live too.
#include "tests/gui_menus/GPSConnectMenuFixture.h"

#include "core/gps/GMBLGPSCoreNMEA.h"
#include "core/gps/GUSBGarminDevice.h"
#include "platform/Serial/SimulatedNMEATalker.h"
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

// The port's line of the device file names an NMEA receiver instead.
class NMEAConnectMenu : public GPSConnectMenu
{
protected:
    NMEAConnectMenu()
    {
        WriteDeviceFile("port /dev/ttySIM0 nmea\n"
                        "track -33.8568 151.2153 12 0 -33.8578 151.2163 14 600\n");
    }
};

TEST_F(NMEAConnectMenu, AnNMEAReceiverConnectsThroughTheGPSItemAndReadsLive)
{
    GMBLGPSGarminSource* source = Connect();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_NE(dynamic_cast<GMBLGPSCoreNMEA*>(source->GPSCore()), nullptr);
    EXPECT_EQ(source->versionNumber, 10.0);
    EXPECT_EQ(source->GetReceiverDescription(), L"NMEA GPS receiver");
    EXPECT_EQ(fSerial->SetUp("/dev/ttySIM0").baudRate, 4800);
    auto talker = std::dynamic_pointer_cast<SimulatedNMEATalker>(fSerial->Peer("/dev/ttySIM0"));
    ASSERT_NE(talker, nullptr);
    source->MBLStopLiveReadouts();
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double longitude = std::numeric_limits<double>::quiet_NaN();
    double altitude = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 40 && std::isnan(latitude); ++i)
    {
        source->QueryForLiveData(1, &latitude);
        OSSleepMilliseconds(100);
    }
    source->QueryForLiveData(2, &longitude);
    source->QueryForLiveData(3, &altitude);
    double wantLatitude = 0, wantLongitude = 0, wantAltitude = 0;
    talker->PositionAt(WorkerPacedClock::NowMs(), &wantLatitude, &wantLongitude, &wantAltitude);
    EXPECT_NEAR(latitude, wantLatitude, 1e-4);
    EXPECT_NEAR(longitude, wantLongitude, 1e-4);
    EXPECT_NEAR(altitude, wantAltitude, 0.2);
    EXPECT_LT(latitude, -33.85);
}
}
