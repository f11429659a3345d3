// The interface box's whole action as a person takes it, over the shipped
// device file: File › New connects the box and names its sensors, Experiment
// › Zero zeroes the voltage probe, a saved document keeps the box, opened
// without it and again with it plugged in, and the box's line taken out of
// the device file removes the source.
#include <utility>

#include "core/dialogs/GDialogs.h"
#include "platform/shared/SimulatedSignal.h"
#include "tests/gui_interfacebox/BoxConnectionSupport.h"

namespace box_whole_action
{
using box_connection::BoxConnection;
using Texts = std::vector<std::string>;

const std::vector<std::pair<int32_t, const wchar_t*>> kShippedSensors{{1, L"TMP"}, {2, L"V10"}, {5, L"MD"}, {6, L"HP"}};

class BoxWholeAction : public BoxConnection
{
protected:
    // The shipped file's sensors, each with its columns, and no others.
    void ExpectShippedSensors(GMBLTessoraSource* box, const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, box->GetID()).size(),
                  kShippedSensors.size());
        for (const auto& [channel, name] : kShippedSensors)
        {
            GMBLSensor* sensor = SensorOn(box, channel);
            ASSERT_NE(sensor, nullptr) << channel;
            EXPECT_EQ(sensor->sensorRecord.IDName, name);
            EXPECT_FALSE(sensor->columns.empty()) << channel;
        }
    }
    void Unplug()
    {
        Rewrite("# unplugged\n");
        Poll();
        EXPECT_TRUE(WaitForWork([&] {
            DeliverAllPendingMessages();
            return Boxes().empty();
        }));
    }
};

TEST_F(BoxWholeAction, TheShippedBoxConnectsZeroesIsSavedReopenedAndRemoved)
{
    ASSERT_NE(fSimulation, nullptr);
    Rewrite(ShippedDeviceFile());

    // File › New's scan: status, version, device ID, woken and kept on,
    // and the auto-IDs asked for.
    Choose("FILE", "FNew");
    ASSERT_EQ(Boxes().size(), 1u);
    GMBLTessoraSource* box = Boxes().front();
    Texts sent;
    ExpectConnected(box, "File > New", L"1", &sent, 6.063);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "s{80,0}\r"), sent.end());
    ExpectShippedSensors(box, "connected");
    const bool enhanced = !box->GetEnhancedTiming();
    box->SetEnhancedTiming(enhanced);

    // Experiment › Zero through the menu manager, the voltage probe chosen
    // in the select-names dialog: ten readings, their mean the zero.
    GMBLSensor* probe = SensorOn(box, 2);
    ASSERT_NE(probe, nullptr);
    Box()->SetChannel(2, 2, {SimulatedSignal::kList, {1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9}});
    const std::vector<GMBLSensor*> offered = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsZeroable, 0);
    const auto at = std::find(offered.begin(), offered.end(), probe);
    ASSERT_NE(at, offered.end());
    SetSelectNamesDialogEditor([index = int32_t(at - offered.begin())](std::vector<int32_t>* chosen) {
        *chosen = {index};
    });
    {
        ScriptedDialogs dialogs;
        TakeCommands();
        Choose("EXPR", "ZERO");
        SetSelectNamesDialogEditor(nullptr);
        Texts readings;
        for (const std::string& text : TakeCommands())
            if (text.rfind("s{9,", 0) == 0)
                readings.push_back(text);
        EXPECT_EQ(readings, Texts(10, "s{9,2}\r"));
        const auto asked = std::find_if(dialogs.Shown().begin(), dialogs.Shown().end(),
                                        [](const GShownDialog& shown) { return shown.kind == L"GSelectNamesDlg"; });
        EXPECT_NE(asked, dialogs.Shown().end()) << "the probe was chosen in the dialog";
    }
    EXPECT_NEAR(probe->CalibrateValue(1.45), 0.0, 1e-9);
    EXPECT_NEAR(probe->CalibrateValue(2.45), 1.0, 1e-9);

    // File › Save, then the box unplugged: its source goes.
    Poll();   // the poll knows the box from now on
    TempFolder folder;
    const std::string path = folder.Path() + "Box.cmbl";
    ASSERT_FALSE(SavedDocumentBytes(path).empty());
    Unplug();

    // File › Open without the box: the source offline with its flag.
    {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(OpenAsFileMenuDoes(path));
    }
    DrainEvents();
    Coordinator()->StopAllLiveReadouts();
    ASSERT_EQ(Boxes().size(), 1u);
    box = Boxes().front();
    EXPECT_EQ(box->GetPortType(), -1) << "offline";
    EXPECT_EQ(box->GetDevice(), nullptr);
    EXPECT_EQ(box->GetEnhancedTiming(), enhanced);

    // Plugged in again: connected, the flag kept, the sensors back.
    Rewrite(ShippedDeviceFile());
    Poll();
    ASSERT_EQ(Boxes().size(), 1u);
    box = Boxes().front();
    EXPECT_TRUE(box->IsConnected());
    EXPECT_EQ(box->GetEnhancedTiming(), enhanced);
    ExpectShippedSensors(box, "plugged in again");

    // The box's line out of the device file removes the source.
    Unplug();
}
}   // namespace box_whole_action
