// The sensor confirmation's channel menu over the simulated interface box:
// the box's own channel names, its analog channels for an analog sensor and
// its digital ones for a digital sensor, a channel with an identified sensor
// left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/interfacebox/BoxSourceSupport.h"
#include "tests/sensorconfirm/SensorConfirmationSupport.h"

namespace sensor_confirmation_box
{
using sensor_confirmation::ConfirmationHost;
using sensor_confirmation::D;

// Runs the confirmation dialog on conflicts made by hand instead of opening a saved document. The
// box supplies the real channels, and the host's script reads the menu while the dialog runs.
class SensorConfirmationBox : public BoxSourceTest
{
protected:
    // Fills the localized pattern with the channel's short name and the box's description, so the
    // expected entries follow the string table.
    cppstring Entry(int32_t channel)
    {
        return ReplaceAll(ReplaceAll(GetStringByKey(L"IDSX_CHANNEL_SOURCE"),
                                     GetStringByKey(L"IDSX_CHANNEL_SOURCE_CHANNEL"), fSource->GetChannelShortName(channel)),
                          GetStringByKey(L"IDSX_CHANNEL_SOURCE_SOURCE"), fSource->GetSourceDescription(false));
    }
    static SensorConflict Undetected(uint32_t source, int32_t channel, const cppstring& name)
    {
        SensorConflict entry;
        entry.Kind = 1;
        entry.OfflineSourceID = source;
        entry.OfflineChannel = channel;
        entry.OfflineSensorIDName = name;
        entry.SensorDisplayName = GetSensorNameForConflict(name);
        return entry;
    }
    ConfirmationHost fHost;
};

TEST_F(SensorConfirmationBox, TheBoxOffersItsFreeChannelsOfTheSensorsKind)
{
    // Occupies CH2 before the dialog is built, which is why the analog menu skips from channel 1
    // to 3.
    ASSERT_TRUE(fBox->SetChannel(2, 10, SimulatedSignal{}));   // a temperature sensor on CH2
    ASSERT_TRUE(fSource->IsConnected());
    // Stands for the source the sensors were saved on; the conflicts refer to it by ID.
    auto* document = new GMBLTessoraSource(fBrain.Get()->GetSourceServer());
    fBrain.Get()->GetSourceServer()->AddSource(document);
    std::vector<SensorConflict> conflicts = {Undetected(document->GetID(), 1, L"LGT"),
                                             Undetected(document->GetID(), 5, L"MD")};
    std::vector<std::vector<cppstring>> menus;
    // The first menu belongs to the row selected at the start, the light sensor. Selecting row 1
    // must refill the menu for the motion detector.
    fHost.script = [&](GSensorConflictDialog&, HeadlessDialog& view) {
        menus.push_back(view.Get(D::kChannelMenuID).items);
        view.UserSelectRow(D::kUndetectedListID, 1);
        menus.push_back(view.Get(D::kChannelMenuID).items);
    };
    std::vector<std::vector<AutoIDValue>> lists;
    SensorConflictRequest request{&conflicts, &lists};
    {
        GSensorConflictDialog dialog(&request);
        // The script connects nothing, so the dialog reports false.
        EXPECT_FALSE(dialog.GetResult());
    }
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0], std::vector<cppstring>({Entry(1), Entry(3), Entry(4)})) << "CH2 holds the temperature sensor";
    // Channels 5 and 6 are the digital ones; the next check ties channel 5 to the name DIG1.
    EXPECT_EQ(menus[1], std::vector<cppstring>({Entry(5), Entry(6)}));
    EXPECT_NE(Entry(5).find(L"DIG1"), cppstring::npos) << ConvertWideToUTF8(Entry(5));
}
}   // namespace sensor_confirmation_box
