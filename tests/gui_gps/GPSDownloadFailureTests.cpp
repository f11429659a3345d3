// A receiver whose stored data are offered when it connects, the download
// failing on the stand-in (a transfer that stops after its record count,
// then times out): the person is told the download failed and the data are
// still in the receiver, never that it holds nothing; nothing is added, and
// Experiment › Remote Devices › GPS Receiver tries again and brings them.
#include "tests/gui_menus/GPSConnectMenuFixture.h"

#include <algorithm>
#include <ostream>

#include "core/foundation/GStringTable.h"

namespace gps_download_failure
{
struct FailureCase
{
    const char* receiverLine;
    // The transfer that stops: 1 the check at connection (waypoints), then
    // 2 waypoints, 3 routes, 4 tracks of the download.
    int stoppedTransfer;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.receiverLine << "stop-transfer " << c.stoppedTransfer;
}

class GPSDownloadFailure : public GPSConnectMenu, public ::testing::WithParamInterface<FailureCase>
{
protected:
    // The Experiment menu's item, every dialog answered OK (Yes to an
    // offer); the dialogs met.
    std::vector<GShownDialog> ChooseWithOK(const std::string& item)
    {
        ScriptedDialogs dialogs;
        fMenus.OnMenuActivate("EXPR");
        Choose(item);
        DeliverAllPendingMessages();
        return dialogs.Shown();
    }
};

std::string DeviceFile(const FailureCase& c)
{
    return std::string(c.receiverLine) +
           "  position 47.3769 8.5417\n"
           "  stored-waypoint GATE 47.3769 8.5417 450\n"
           "  stored-track MORNING\n"
           "  stored-trackpoint 47.3772 8.5417 450 1084611600\n"
           "  stored-trackpoint 47.3771 8.5418 451 1084611630\n"
           "  fault stop-transfer " +
           std::to_string(c.stoppedTransfer) + "\n";
}

size_t Count(const std::vector<GShownDialog>& shown, const wchar_t* kind)
{
    return size_t(std::count_if(shown.begin(), shown.end(),
                                [kind](const GShownDialog& dialog) { return dialog.kind == kind; }));
}

TEST_P(GPSDownloadFailure, SaysTheDataAreStillInTheReceiverAndARetryBringsThem)
{
    const cppstring failed = GetStringByKey(L"IDSX_GPS_DOWNLOAD_INCOMPLETE");
    const cppstring empty = GetStringByKey(L"IDSX_GPS_NO_DATA_FOR_DOWNLOAD");
    WriteDeviceFile(DeviceFile(GetParam()));
    const size_t runsBefore = World()->GetChildren().size();
    // Yes to the offer, OK to the destination, OK to the message.
    std::vector<GShownDialog> shown = ChooseWithOK("EGPS0");
    ASSERT_EQ(Count(shown, L"GRemoteDataDetectedDlg"), 1u);
    EXPECT_EQ(Count(shown, L"GGPSGarminRetrieveRemoteDataDlg"), 0u);
    ASSERT_EQ(Count(shown, L"MessageBox"), 1u);
    const auto message = std::find_if(shown.begin(), shown.end(),
                                      [](const GShownDialog& dialog) { return dialog.kind == L"MessageBox"; });
    EXPECT_NE(message->text.find(failed), cppstring::npos) << ConvertWideToUTF8(message->text);
    EXPECT_EQ(message->text.find(empty), cppstring::npos);
    EXPECT_EQ(World()->GetChildren().size(), runsBefore) << "nothing is added";

    GMBLGPSGarminSource* source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    ASSERT_TRUE(source->IsRemoteDataAvailable());
    // Tried again: the receiver's data are offered for choosing.
    shown = ChooseWithOK("RGPS0");
    EXPECT_EQ(Count(shown, L"GGPSGarminRetrieveRemoteDataDlg"), 1u);
    EXPECT_EQ(Count(shown, L"MessageBox"), 0u) << ConvertWideToUTF8(shown.empty() ? L"" : shown.back().text);
}

// Both links, the waypoints' download failing before anything came and the
// tracks' after the waypoints came.
INSTANTIATE_TEST_SUITE_P(Links, GPSDownloadFailure,
                         ::testing::Values(FailureCase{"garminusb GarminUSB0\n", 2},
                                           FailureCase{"garminusb GarminUSB0\n", 4},
                                           FailureCase{"port /dev/ttySIM0 garmin\n", 2},
                                           FailureCase{"port /dev/ttySIM0 garmin\n", 4}));
}
