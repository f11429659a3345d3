// One device file holding an NMEA receiver on a serial port and, after it,
// a Garmin receiver on USB: Experiment › Connect Interface › GPS Receiver
// offers both, and the receiver on USB connects with its own description
// and the data it stores, as its lines give them.
#include "tests/gui_menus/GPSConnectMenuFixture.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace gps_device_file
{
using GPSDeviceFile = GPSConnectMenu;
// The answer of a No button.
constexpr int kNoAnswer = -9;

TEST_F(GPSDeviceFile, AGarminUSBReceiverAfterAnNMEAPortKeepsItsOwnLines)
{
    WriteDeviceFile("port /dev/ttySIM1 nmea\n"
                    "  track 47.3769 8.5417 450 0 47.3779 8.5437 452 600\n"
                    "  route FIELD\n"
                    "  routepoint GATE 47.3769 8.5417\n"
                    "garminusb GarminUSB0\n"
                    "  description Pocket receiver\n"
                    "  position 47.3769 8.5417\n"
                    "  stored-waypoint HOME 47.5 8.25 410\n");
    fMenus.OnMenuActivate("EXPR");
    const std::string usb = ConvertWideToUTF8(S(L"IDSX_CONNECT_GPSGARMIN"));
    ASSERT_EQ(Labels(), (std::vector<std::string>{"/dev/ttySIM1", usb}));
    std::vector<GShownDialog> shown;
    {
        // The stored waypoint is offered at once; the person declines.
        ScriptedDialogs dialogs({kNoAnswer});
        Choose("EGPS1");
        shown = dialogs.Shown();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, L"GRemoteDataDetectedDlg");
    GMBLGPSGarminSource* source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_EQ(source->GetReceiverDescription(), L"Pocket receiver");
    EXPECT_TRUE(source->IsRemoteDataAvailable());
}
}
