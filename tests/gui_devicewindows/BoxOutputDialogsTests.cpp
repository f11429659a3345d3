// The interface box's outputs set as a person sets them: the analog output
// channel's menu opens "Analog Out" and a digital output unit on DIG2 opens
// "Digital Out" through the box's window, their live views worked with
// their own controls; the box's log shows what reaches it.
#include "tests/gui_devicewindows/TessoraWindowSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/AnalogOutSettings.h"
#include "core/data/GDataSet.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/dialogs/GAnalogOutDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GDigitalOutDlg.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXAnalogOutDlg.h"
#include "gui/dialogs/LXDigitalOutDlg.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "tests/support/DialogViewActions.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "tests/support/XServerInput.h"

namespace box_output_dialogs
{
using tessora_window::TessoraWindow;
using AO = GAnalogOutDlg;
using DO = GDigitalOutDlg;

// The shipped box with a 5 V voltage probe on CH4 (the analog output's
// channel) and a digital output unit in place of the heat pulser on DIG2.
std::string OutputBoxLines(std::string lines)
{
    // Only the number after the channel changes, 11 to 10. If the shipped file lacks this exact
    // text, the lines stay as they are and the digital output test stops at its check for "PRX" on
    // channel 6.
    const std::string heater = "channel 6 11 constant 0";
    const size_t at = lines.find(heater);
    if (at != std::string::npos)
        lines.replace(at, heater.size(), "channel 6 10 constant 0");
    // The added text brings no line break in front, so it stands as a line of its own only when
    // the given lines end with one.
    return lines + "channel 4 1 constant 1.0\n";
}

// The person's answer Yes to a question box.
constexpr int kYesAnswer = -8;

// Rows count from 0, and setting the active row raises the combo's change signal as a choice by
// hand does. A missing control ends only this helper: the failure is recorded, but the calling
// script goes on to its next step.
void ChooseRow(LXDialog& view, int id, int row)
{
    auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, id));
    ASSERT_NE(combo, nullptr) << id;
    combo->set_active(row);
}

class BoxOutputDialogs : public TessoraWindow
{
protected:
    // A view script left over from a test that ended early must not run in a dialog opened later
    // in the same process.
    ~BoxOutputDialogs() override { SetNextDialogViewScript(nullptr); }

    // The document finds a parameter by its displayed name, so the key goes through the string
    // table first. Read *parameter only after a true result.
    bool HasParameter(const wchar_t* key, GUserParameter* parameter)
    {
        return fBrain.Get()->GetDocument()->GetUserParameter(GetStringByKey(key), parameter);
    }
    // The source server is asked afresh at each call, so the list shows a unit made or deleted by
    // the dialog just closed. Pointers from an earlier call must not outlive that deletion.
    std::vector<GMBLPRXSource*> Units() const
    {
        std::vector<GMBLPRXSource*> units;
        for (GStdObject* child : fBrain.Get()->GetSourceServer()->GetChildrenOfType(kStdTypeSourceMBLPRX))
            if (auto* unit = dynamic_cast<GMBLPRXSource*>(child))
                units.push_back(unit);
        return units;
    }
    // A value arrives in the column as a collection stores it.
    static void Arrive(GColumn* column, double value)
    {
        // The value is stored and cached before the broadcast, so a listener that reads the column
        // on the message finds the new value. The row is the last index: a first value gives a
        // cell count of 1, row 0 and the record {id, 0, 0, 1}.
        column->AppendValue(value);
        column->SetCachedValue(value);
        const int32_t row = int32_t(column->GetCellCount()) - 1;
        AppendedRowsRecord record{int32_t(column->GetID()), row, row, 1};
        column->Broadcast(kMsgRowsAppended, &record);
        DeliverAllPendingMessages();
        DrainEvents();
    }
};

TEST_F(BoxOutputDialogs, AnalogOutFromTheOutputChannelsMenuDrivesTheBoxAndMakesTheParameters)
{
    GMBLTessoraSource* box = Connect(OutputBoxLines(ShippedDeviceFile()));
    ASSERT_NE(box, nullptr);
    Show();
    ASSERT_TRUE(WaitUntilDrawn(*Window()->GetToolkitWindow())) << "the window was not shown";
    ASSERT_NE(SensorOn(box, 4), nullptr);
    ASSERT_EQ(SensorOn(box, 4)->sensorRecord.IDName, L"V5");
    // The result is dropped on purpose: this clears the log of what connecting and showing the
    // window sent, so the next take holds only what the dialog caused.
    TakeCommands();
    GDocument* document = GetAppBrain()->GetDocument();
    ASSERT_NE(nullptr, document);
    // With the flag cleared here, the later IsModified checks tell the dialog's own effect: still
    // false after Cancel, true after OK.
    document->SetModified(false);

    // Cancel after typing changes nothing.
    ASSERT_TRUE(ChooseSiteItem(4, L"IDSX_SENSOR_MENU_ANALOG_OUT", [](LXDialog& view) {
        ChooseRow(view, AO::kWaveformComboID, 6);
        Type(view, AO::kAmplitudeEditID, "3");
        EndWithCancel(view);
    }));
    EXPECT_EQ(box->GetAnalogOutSettings().waveForm, 0);
    EXPECT_FALSE(document->IsModified());
    std::vector<std::string> sent = TakeCommands();
    // rfind with position 0 tests for a prefix, so a waveform command counts here whatever its
    // settings are.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("s{401,", 0) == 0; }),
              0);
    GUserParameter parameter;
    EXPECT_FALSE(HasParameter(L"IDSX_AMPLITUDE_CONSTANT", &parameter));

    // Sine, 2 V, 5 Hz with the parameters; Yes puts the 10 V sensor there.
    bool analogView = false;
    // The answer has to be waiting before the menu is chosen, because the question comes up while
    // OK is being handled, inside ChooseSiteItem.
    ScriptedDialogs question({kYesAnswer});
    ASSERT_TRUE(ChooseSiteItem(4, L"IDSX_SENSOR_MENU_ANALOG_OUT", [&](LXDialog& view) {
        // The controls are found by ID through the LXDialog base, so the script alone would not
        // show which view opened. The cast does, and the flag carries it out to a check that can
        // list the dialogs met.
        analogView = dynamic_cast<LXAnalogOutDlg*>(&view) != nullptr;
        ChooseRow(view, AO::kWaveformComboID, 6);
        Type(view, AO::kFrequencyEditID, "5");
        Type(view, AO::kAmplitudeEditID, "2");
        Click(view, AO::kCreateParametersCheckID);
        EndWithOK(view);
    }));
    EXPECT_TRUE(analogView) << DescribeDialogsMet();
    EXPECT_TRUE(document->IsModified()) << "the output's settings are a change to save";
    // Other dialogs may be recorded too, so the warning is picked out by its text; it has to come
    // exactly once.
    const size_t asked = size_t(std::count_if(question.Shown().begin(), question.Shown().end(), [](const GShownDialog& d) {
        return d.text == GetStringByKey(L"IDSX_ANALOG_OUT_ENABLE_WITH_NON_10V_SENSOR_WARNING");
    }));
    EXPECT_EQ(asked, 1u);
    // Yes replaces the sensor on the channel, so it is looked up again rather than kept in a
    // pointer from before the dialog.
    ASSERT_NE(SensorOn(box, 4), nullptr);
    EXPECT_EQ(SensorOn(box, 4)->GetSensorType(), kSensorTypeAnalog10V);
    const AnalogOutSettings kept = box->GetAnalogOutSettings();
    // The waveform's number is the row chosen in the combo: row 6 is stored as 6.
    EXPECT_EQ(kept.waveForm, 6);
    EXPECT_EQ(kept.frequency, 5.0);
    EXPECT_EQ(kept.amplitude, 2.0);
    EXPECT_TRUE(kept.createConstant);
    sent = TakeCommands();
    // The expected command is built from the settings the box kept, so this shows that the
    // settings were sent, not that the command's format is right.
    EXPECT_NE(std::find(sent.begin(), sent.end(), MakeAnalogOutCommand(kept)), sent.end())
        << "the box is sent the waveform";
    ASSERT_TRUE(HasParameter(L"IDSX_AMPLITUDE_CONSTANT", &parameter));
    EXPECT_EQ(parameter.Value, 2.0);
    EXPECT_EQ(parameter.Increment, 1.0);
    ASSERT_TRUE(HasParameter(L"IDSX_FREQUENCY_CONSTANT", &parameter));
    EXPECT_EQ(parameter.Value, 5.0);
    EXPECT_EQ(parameter.Increment, 0.5);

    // A second OK updates the parameters; the 10 V sensor asks nothing.
    ScriptedDialogs none;
    ASSERT_TRUE(ChooseSiteItem(4, L"IDSX_SENSOR_MENU_ANALOG_OUT", [](LXDialog& view) {
        // The dialog opens with the kept settings. The parameters' check box is therefore already
        // on and is left alone; a click would turn it off.
        EXPECT_EQ(ReadText(view, AO::kFrequencyEditID), "5");
        Type(view, AO::kAmplitudeEditID, "3.5");
        EndWithOK(view);
    }));
    ASSERT_TRUE(HasParameter(L"IDSX_AMPLITUDE_CONSTANT", &parameter));
    EXPECT_EQ(parameter.Value, 3.5);
    for (const GShownDialog& shown : none.Shown())
        EXPECT_NE(shown.text, GetStringByKey(L"IDSX_ANALOG_OUT_ENABLE_WITH_NON_10V_SENSOR_WARNING"));
}

TEST_F(BoxOutputDialogs, DigitalOutOnDIG2MakesTheUnitThatSwitchesTheBoxsLinesAndTheRuleOffDeletesIt)
{
    GMBLTessoraSource* box = Connect(OutputBoxLines(ShippedDeviceFile()));
    ASSERT_NE(box, nullptr);
    Show();
    ASSERT_TRUE(WaitUntilDrawn(*Window()->GetToolkitWindow())) << "the window was not shown";
    ASSERT_NE(SensorOn(box, 6), nullptr);
    ASSERT_EQ(SensorOn(box, 6)->sensorRecord.IDName, L"PRX");
    GColumn* temperature = ColumnOf(1);
    ASSERT_NE(temperature, nullptr);
    // The column combo is expected to list the columns in the order of these IDs, so the
    // temperature's position is its row: third in the list means row 2.
    const std::vector<uint32_t> ids = Coordinator()->FindOrCreateLatestDataSet()->GetColumnIDs(true);
    const auto at = std::find(ids.begin(), ids.end(), temperature->GetID());
    ASSERT_NE(at, ids.end());
    const int row = int(at - ids.begin());

    // Cancel: no unit.
    GDocument* document = GetAppBrain()->GetDocument();
    ASSERT_NE(nullptr, document);
    document->SetModified(false);
    ASSERT_TRUE(ChooseSiteItem(6, L"IDSX_SENSOR_MENU_DIGITAL_OUT", [](LXDialog& view) {
        Click(view, DO::kTurnOnCheckID);
        EndWithCancel(view);
    }));
    EXPECT_TRUE(Units().empty());
    EXPECT_FALSE(document->IsModified());

    // Line 1 on while the temperature is below 25.
    bool digitalView = false;
    ASSERT_TRUE(ChooseSiteItem(6, L"IDSX_SENSOR_MENU_DIGITAL_OUT", [&](LXDialog& view) {
        digitalView = dynamic_cast<LXDigitalOutDlg*>(&view) != nullptr;
        Click(view, DO::kTurnOnCheckID);
        ChooseRow(view, DO::kColumnComboID, row);
        Click(view, DO::kLessThanRadioID);
        Type(view, DO::kValueEditID, "25");
        ChooseRow(view, DO::kLineComboID, 0);
        EndWithOK(view);
    }));
    EXPECT_TRUE(digitalView) << DescribeDialogsMet();
    EXPECT_TRUE(document->IsModified()) << "the unit's set-up is a change to save";
    ASSERT_EQ(Units().size(), 1u);
    GMBLPRXSource* unit = Units().front();
    // The unit ties the two ends together: ObjectID is the column it watches, while DeviceSourceID
    // and ChannelIndex say where it switches. The "less than" choice is kept as Above being false.
    EXPECT_EQ(unit->ObjectID, temperature->GetID());
    EXPECT_EQ(unit->ChannelIndex, 6);
    EXPECT_EQ(unit->DeviceSourceID, box->GetID());
    EXPECT_FALSE(unit->Above);
    EXPECT_EQ(unit->Threshold, 25.0);

    // The temperature below, then above 25: the box's DIG2 lines follow.
    TakeCommands();
    // 20 is below 25, so the rule holds and the log must have the command with 16. The comparison
    // is exact, with the closing carriage return.
    Arrive(temperature, 20.0);
    std::vector<std::string> sent = TakeCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "s{2012,16}\r"), sent.end()) << "line 1 on";
    // The sensor poll of the live readouts sets the unit's channel up again:
    // the line stays on.
    box->SetupSensor(SensorOn(box, 6));
    sent = TakeCommands();
    // Both checks are needed: the set-up must send the on state again, and must not send off even
    // for a moment before it.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "s{2012,0}\r"), 0);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "s{2012,16}\r"), sent.end());
    // 26 is not below 25, so the rule fails and the value sent is 0.
    Arrive(temperature, 26.0);
    sent = TakeCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "s{2012,0}\r"), sent.end()) << "warmed past 25: off";
    box->SetupSensor(SensorOn(box, 6));
    sent = TakeCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "s{2012,0}\r"), sent.end()) << "off stays off";

    // Cooler again: on; the rule turned off: the unit is deleted and the
    // line goes off, also at the next poll.
    Arrive(temperature, 21.0);
    // 21 turns the line on first, so the off command expected after the dialog marks a real change
    // from on to off.
    sent = TakeCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "s{2012,16}\r"), sent.end());
    ASSERT_TRUE(ChooseSiteItem(6, L"IDSX_SENSOR_MENU_DIGITAL_OUT", [](LXDialog& view) {
        EXPECT_EQ(ReadText(view, DO::kValueEditID), "25");
        // The check box shows the existing unit's rule as on, so this one click turns it off; in
        // the dialogs above the same click turned it on.
        Click(view, DO::kTurnOnCheckID);
        EndWithOK(view);
    }));
    // The unit is gone from here on, and the pointer taken from Units() earlier must not be used
    // again.
    EXPECT_TRUE(Units().empty());
    sent = TakeCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "s{2012,0}\r"), sent.end()) << "the line switched off";
    box->SetupSensor(SensorOn(box, 6));
    sent = TakeCommands();
    // With no unit left, a set-up of the channel must not bring the line back on.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "s{2012,16}\r"), 0);
}
}   // namespace box_output_dialogs
