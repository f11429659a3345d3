// The Garmin core's details: the description of the receiver's protocols in
// the information box over the main window, one OK button.
#include <gtest/gtest.h>

#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "tests/support/KelmoraTestSupport.h"

// Describes one hand-made packet and checks that the details dialog then shows that same text in a
// single message box; the description has to come first, as the dialog takes its text from it.
TEST(GarminDetails, TheProtocolDescriptionShowsInTheInformationBox)
{
    GMBLGPSCoreGarmin core(nullptr);
    GarminCorePacket packet;
    // Three bytes an entry: a letter, then a 16-bit number with its low byte first, so 'A', 0x20,
    // 0x03 is 0x0320 = 800 and reads A800.
    const uint8_t entries[] = {'A', 10, 0, 'A', 100, 0, 'D', 108, 0, 'A', 0x20, 0x03, 'D', 0x20, 0x03};
    std::copy(entries, entries + sizeof entries, packet.data);
    packet.packetID = 253;
    packet.dataSize = sizeof entries;
    const cppstring details = core.DescribeProtocolArray(packet);
    ASSERT_NE(details.find(L"A100,D108"), cppstring::npos);
    ASSERT_TRUE(core.HasDetails());

    ScriptedDialogs dialogs;
    core.DisplayDetailsDlg();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(dialogs.Shown()[0].text, details);
    EXPECT_EQ(dialogs.Shown()[0].buttons, std::vector<cppstring>{L"OK"});
    EXPECT_NE(details.find(S(L"IDSX_GPSGARMIN_PVT_FORMAT_LABEL") + L"A800,D800"), cppstring::npos);
}
