// The analog and digital outputs of an interface: the output dialogs run
// through their hooks, the sensors go on channels as a connection puts them.
// The questions in message boxes are in the toolkit suite.
#include "tests/coordinator/SensorOutputTestSupport.h"

namespace sensor_outputs
{
TEST_F(SensorOutputs, SwitchingTheOutputOffAsksNothing)
{
    Connect(L"V5", 4);
    // Waveform 0 is the output switched off, though the amplitude of 2.0 is still filled in. The
    // V5 sensor sits on the output channel, where an active output could call for a question.
    Answer(Output(0, 1.0, 2.0, false));
    ScriptedDialogs dialogs({kOK});
    fCoordinator->UserAnalogOut(fID);
    // The single dialog is the output dialog itself, so no message box followed it.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(NameOn(4), L"V5");
    // Switching off also has to reach the interface, hence one applied output rather than none.
    EXPECT_EQ(fSource->appliedAnalogOutputs.size(), 1u);
}

TEST_F(SensorOutputs, CancelledAnalogOutputDialogChangesNothing)
{
    // The editor does write waveform 3 and asks for parameters, so only the cancel answer can keep
    // these values out of the source and the document.
    Answer(Output(3, 9.0, 1.0, true));
    ScriptedDialogs dialogs({kCancel});
    fCoordinator->UserAnalogOut(fID);
    EXPECT_EQ(fSource->GetAnalogOutSettings().waveForm, 0);
    EXPECT_TRUE(fSource->appliedAnalogOutputs.empty());
    GUserParameter parameter;
    EXPECT_FALSE(fDocument->GetUserParameter(GetStringByKey(L"IDSX_AMPLITUDE_CONSTANT"), &parameter));
}

TEST_F(SensorOutputs, UseParametersMakesTheAmplitudeParameterAndItsControlOnce)
{
    // Parameters are looked up by the names in the string table, so the test does not depend on
    // their wording.
    const cppstring amplitude = GetStringByKey(L"IDSX_AMPLITUDE_CONSTANT");
    const cppstring frequency = GetStringByKey(L"IDSX_FREQUENCY_CONSTANT");
    // ControlsOf goes through the current page without checking it, so the test has to stop here
    // if there is none.
    ASSERT_NE(fDocument->GetCurrentPage(), nullptr);

    // Waveform 1 has no frequency.
    Answer(Output(1, 4.0, 2.5, true));
    {
        // The inner block ends this script before the next one is made, so each run of the dialog
        // has its own answer.
        ScriptedDialogs dialogs({kOK});
        fCoordinator->UserAnalogOut(fID);
    }
    GUserParameter parameter;
    ASSERT_TRUE(fDocument->GetUserParameter(amplitude, &parameter));
    EXPECT_EQ(parameter.Value, 2.5);
    EXPECT_EQ(parameter.Units, GetStringByKey(L"IDSX_AMPLITUDE_CONSTANT_UNITS"));
    EXPECT_EQ(ControlsOf(amplitude), 1u);
    // The 4.0 typed as frequency is ignored for waveform 1, although parameters were asked for.
    EXPECT_FALSE(fDocument->GetUserParameter(frequency, &parameter));

    // Again: the parameter follows, no second control.
    Answer(Output(1, 4.0, 1.5, true));
    {
        ScriptedDialogs dialogs({kOK});
        fCoordinator->UserAnalogOut(fID);
    }
    ASSERT_TRUE(fDocument->GetUserParameter(amplitude, &parameter));
    // The value moves from 2.5 to 1.5 in the same parameter, and the count of one below shows that
    // its control was found again.
    EXPECT_EQ(parameter.Value, 1.5);
    EXPECT_EQ(ControlsOf(amplitude), 1u);

    // Another waveform brings the frequency with its control.
    Answer(Output(2, 4.0, 1.5, true));
    {
        ScriptedDialogs dialogs({kOK});
        fCoordinator->UserAnalogOut(fID);
    }
    ASSERT_TRUE(fDocument->GetUserParameter(frequency, &parameter));
    EXPECT_EQ(parameter.Value, 4.0);
    EXPECT_EQ(parameter.Units, GetStringByKey(L"IDSX_FREQUENCY_CONSTANT_UNITS"));
    EXPECT_EQ(ControlsOf(frequency), 1u);
    // The amplitude keeps its one control after three confirmed dialogs.
    EXPECT_EQ(ControlsOf(amplitude), 1u);
}

// --- Moving the outputs of sources without a port ---------------------------------------

TEST_F(AnalogOutputTransfer, TwoOrphansAndOneFreeInterface)
{
    // Both orphans have an active output, but only fSource can take one. The first added wins, so
    // 1.25 with waveform 2 arrives and 3.75 stays where it was.
    OutputSource* first = Orphan(2, 1.25);
    OutputSource* second = Orphan(3, 3.75);
    Orphan(0, 9.0);   // switched off: nothing to move
    ScriptedDialogs dialogs({kYes});

    fCoordinator->TransferAnalogOutputs();

    EXPECT_TRUE(dialogs.Shown().empty()) << "no sensor on the output channel: no question";
    ASSERT_EQ(fSource->appliedAnalogOutputs.size(), 1u);
    EXPECT_EQ(fSource->appliedAnalogOutputs[0].waveForm, 2);
    EXPECT_EQ(fSource->appliedAnalogOutputs[0].amplitude, 1.25);
    EXPECT_TRUE(second->appliedAnalogOutputs.empty());
    // The transfer copies the settings and does not switch the orphan off.
    EXPECT_EQ(first->GetAnalogOutSettings().waveForm, 2) << "the orphan keeps its settings";
    EXPECT_EQ(second->GetAnalogOutSettings().waveForm, 3);
}

TEST_F(AnalogOutputTransfer, TheAutomaticSetUpMovesTheOutputOfASourceWithoutAPort)
{
    Orphan(2, 1.25);
    ScriptedDialogs dialogs;
    // A document made by this program, whose sensors the set-up matches.
    fBrain.Get()->GetDocument()->CreatorApp = 2;
    // As after a connection or the "EADS" command.
    MessageToID(kStdTypeMBLBrain, kMsgSetUpLiveInterfaces, nullptr);
    ASSERT_EQ(fSource->appliedAnalogOutputs.size(), 1u);
    EXPECT_EQ(fSource->appliedAnalogOutputs[0].waveForm, 2);
    EXPECT_EQ(fSource->appliedAnalogOutputs[0].amplitude, 1.25);
}

TEST_F(AnalogOutputTransfer, ATenVoltSensorIsTheFirstChoice)
{
    // Two interfaces could take the one orphan's output. fSource has no sensor on channel 4 and
    // the second has a V10 there, so the second being chosen shows that the sensor counts for more
    // than an empty channel.
    OutputSource* withSensor = AddOutput("second", {{4, 0}});
    fCoordinator->ConnectSensorToChannel(withSensor->GetID(), 4, L"V10", 0, false);
    // The output channel is set to the one the sensor is on, since the preference looks at the
    // sensor on the output channel.
    withSensor->analogOutputChannel = 4;
    Orphan(2, 1.25);
    ScriptedDialogs dialogs;
    fCoordinator->TransferAnalogOutputs();
    EXPECT_EQ(withSensor->appliedAnalogOutputs.size(), 1u);
    EXPECT_TRUE(fSource->appliedAnalogOutputs.empty());
}

// --- The digital output control unit -------------------------------------------------------

TEST_F(SensorOutputs, DigitalOutputDialogMakesUpdatesAndDeletesTheUnit)
{
    GDataSet* latest = LatestRun();
    GColumn* driver = SensorColumn(latest, L"Temperature", {20.0});
    // A unit on the same channel of another interface is not this one.
    auto* foreign = dynamic_cast<GMBLPRXSource*>(
        FindObjectByID(fBrain.Get()->GetSourceServer()->NewMBLSource(kStdTypeSourceMBLPRX, nullptr)));
    ASSERT_NE(foreign, nullptr) << "type 39 is made by the source server";
    foreign->ChannelIndex = 2;
    // Any ID other than fID would do. The channel equals the one used below, so only the source ID
    // keeps the two units apart.
    foreign->DeviceSourceID = fID + 1000;

    GMBLPRXSourceRecord opened;
    // The record is copied before it is changed, so opened holds what the dialog started with. The
    // new values differ from those defaults, for example 25.5 against 10.0 and above false against
    // true, so a field that was not taken over shows up.
    SetDigitalOutDialogEditor([&](GMBLPRXSourceRecord* record) {
        opened = *record;
        record->enabled = true;
        record->objectID = driver->GetID();
        record->above = false;
        record->value = 25.5;
        record->lineIndex = 3;
        record->useConstant = true;
        record->constantName = L"Level";
    });
    {
        ScriptedDialogs dialogs({kOK});
        fCoordinator->UserDigitalOut(fID, 2);
        EXPECT_EQ(CountShown(dialogs, L"GDigitalOutDlg"), 1u);
    }
    // A new unit's dialog opens on the defaults.
    EXPECT_FALSE(opened.enabled);
    // The record still has channel -1 although channel 2 was asked for. That the unit is found on
    // channel 2 below shows that the coordinator fills the channel in itself.
    EXPECT_EQ(opened.channelIndex, -1);
    EXPECT_TRUE(opened.above);
    EXPECT_EQ(opened.value, 10.0);
    GMBLPRXSource* unit = UnitOn(fID, 2);
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(unit, foreign);
    // One is the foreign unit and the other the new one, so the foreign unit was neither reused
    // nor replaced.
    EXPECT_EQ(UnitCount(), 2u);
    EXPECT_TRUE(unit->Enabled);
    EXPECT_FALSE(unit->Above);
    EXPECT_EQ(unit->Threshold, 25.5);
    EXPECT_EQ(unit->LineIndex, 3);
    EXPECT_EQ(unit->ConstantName, L"Level");
    EXPECT_TRUE(unit->ForceSend);
    // The driving column has to list the unit as a receiver, exactly once, or its new values would
    // not reach the output.
    EXPECT_EQ(driver->GetBroadcastToVector(), std::vector<uint32_t>{unit->GetID()});

    // Opened again: the unit's own fields; cancelled, nothing changes.
    SetDigitalOutDialogEditor([&](GMBLPRXSourceRecord* record) {
        opened = *record;
        record->enabled = false;
    });
    {
        ScriptedDialogs dialogs({kCancel});
        fCoordinator->UserDigitalOut(fID, 2);
    }
    EXPECT_TRUE(opened.enabled);
    EXPECT_EQ(opened.channelIndex, 2);
    EXPECT_EQ(opened.value, 25.5);
    EXPECT_EQ(UnitOn(fID, 2), unit);

    // Confirmed with enabled off: the unit goes and nothing broadcasts to it.
    {
        ScriptedDialogs dialogs({kOK});
        fCoordinator->UserDigitalOut(fID, 2);
    }
    EXPECT_EQ(UnitOn(fID, 2), nullptr);
    EXPECT_EQ(UnitCount(), 1u) << "the other interface's unit stays";
    // The column must drop the ID together with the unit, or it would go on broadcasting to an
    // object that is gone.
    EXPECT_TRUE(driver->GetBroadcastToVector().empty());
}

TEST_F(SensorOutputs, ADigitalOutputThatDrivesAnotherObjectLeavesTheFormerOne)
{
    GDataSet* latest = LatestRun();
    GColumn* first = SensorColumn(latest, L"Temperature", {20.0});
    GColumn* second = SensorColumn(latest, L"Light", {5.0});
    uint32_t drivenBy = first->GetID();
    // The editor reads drivenBy by reference, so assigning the second column's ID below changes
    // the next run without a new editor.
    SetDigitalOutDialogEditor([&](GMBLPRXSourceRecord* record) {
        record->enabled = true;
        record->objectID = drivenBy;
    });
    // No answers are scripted, yet both edits are taken, as the one unit below shows. The script
    // object has to exist all the same, since without one the dialog counts as cancelled.
    ScriptedDialogs dialogs;
    fCoordinator->UserDigitalOut(fID, 1);
    drivenBy = second->GetID();
    fCoordinator->UserDigitalOut(fID, 1);
    GMBLPRXSource* unit = UnitOn(fID, 1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(UnitCount(), 1u);
    // Moving the unit takes two steps, leaving the first column's list and joining the second's.
    // Without the first step both columns would drive the output.
    EXPECT_TRUE(first->GetBroadcastToVector().empty());
    EXPECT_EQ(second->GetBroadcastToVector(), std::vector<uint32_t>{unit->GetID()});
}

TEST_F(SensorOutputs, DigitalOutputDialogWithoutAHookIsCancelled)
{
    // The editor would switch the output on, but there is no ScriptedDialogs object to answer the
    // dialog, so its edit is dropped and no unit is made.
    SetDigitalOutDialogEditor([](GMBLPRXSourceRecord* record) { record->enabled = true; });
    fCoordinator->UserDigitalOut(fID, 1);
    EXPECT_EQ(UnitCount(), 0u);
}
}   // namespace sensor_outputs
