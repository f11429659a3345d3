// The triggering page: the triggering check, key or sensor trigger, the
// sensor and its threshold, the parameter threshold and the samples kept
// from before the trigger, through the page's controls.
#include "core/dialogs/GDataCollectTrigPanel.h"

#include "core/app/GDocument.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/collectionpanels/PanelTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Every control but the triggering check.
const int kTrigTestDependentIDs[] = {1899, 1904, 1908, 1901, 1892, 1902, 2390, 1905, 1903, 1897,
                                     1895, 1900, 1894, 1907, 1893, 1898, 1891, 1906};
// The sensor, direction and threshold controls.
const int kTrigTestSensorIDs[] = {1905, 1903, 1897, 1895, 1900, 1894, 1898, 1891, 1906};
// The pre-trigger and key-or-sensor controls.
const int kTrigTestTriggerIDs[] = {1899, 1904, 1908, 1901, 1892, 1902, 2390};
}   // namespace

class TrigPanelTest : public CollectionPanelTest
{
protected:
    using P = GDataCollectTrigPanel;

    TrigPanelTest()
    {
        // The id, the kind and the starting text describe each control; the panel reaches them
        // through the host's platform window, so an id left out here is one the panel cannot find.
        fHost.Add(P::kTriggerCheckID, Kind::kCheck, L"Triggering");
        // The number after a radio's id is its group: 1 for key or sensor, 2 for the direction, 3
        // for the kind of threshold. Clicking one radio clears the others of its group, which the
        // tests rely on when they click Increasing and expect Decreasing to be off.
        fHost.AddRadio(P::kKeyboardRadioID, 1, L"Key");
        fHost.AddRadio(P::kSensorRadioID, 1, L"Sensor");
        fHost.Add(P::kSensorComboID, Kind::kCombo);
        // The text "runtime" is a filler that the panel has to replace. The tests compare these
        // labels with the sensor's units, a string resource or an empty text, so a label left
        // unfilled fails them.
        fHost.Add(P::kUnitsLabelID, Kind::kLabel, L"runtime");
        fHost.AddRadio(P::kRisingRadioID, 2, L"Increasing");
        fHost.AddRadio(P::kFallingRadioID, 2, L"Decreasing");
        fHost.AddRadio(P::kValueRadioID, 3, L"Value");
        fHost.AddRadio(P::kConstantRadioID, 3, L"Parameter");
        fHost.Add(P::kValueEditID, Kind::kEntry);
        fHost.Add(P::kConstantComboID, Kind::kCombo);
        fHost.Add(P::kPreTriggerEditID, Kind::kEntry);
        fHost.Add(P::kPreTriggerLabelID, Kind::kLabel, L"runtime");
        fHost.Add(P::kPreTriggerWarningID, Kind::kLabel, L"runtime");
        fHost.Add(P::kTriggeringWarningID, Kind::kLabel, L"runtime");
        // Each group has the hidden radio that lets a radio be cleared.
        for (int group = 1; group <= 3; ++group)
            fHost.AddHiddenRadio(group);
        // The group frames are added because they are enabled and disabled with the rest: these
        // four and the fourteen controls above other than the check make up the eighteen ids of
        // kTrigTestDependentIDs.
        for (int id : {int(P::kTriggerGroupID), int(P::kSensorGroupID), int(P::kDirectionGroupID),
                       int(P::kThresholdGroupID)})
            fHost.Add(id, Kind::kOther);
        // As a view wires them: the check and the count refresh the page.
        fHost.OnChange(P::kTriggerCheckID, [this] { fPanel.UpdateTriggerControls(); });
        // The count shares the check's handler, so the warning follows each typed count without OK
        // being pressed.
        fHost.OnChange(P::kPreTriggerEditID, [this] { fPanel.UpdateTriggerControls(); });
        fHost.OnChange(P::kKeyboardRadioID, [this] { fPanel.OnKeyboardTriggerClicked(); });
        fHost.OnChange(P::kSensorRadioID, [this] { fPanel.OnSensorTriggerClicked(); });
        fHost.OnChange(P::kRisingRadioID, [this] { fPanel.OnRisingClicked(); });
        fHost.OnChange(P::kFallingRadioID, [this] { fPanel.OnFallingClicked(); });
        fHost.OnChange(P::kValueRadioID, [this] { fPanel.OnValueClicked(); });
        fHost.OnChange(P::kConstantRadioID, [this] { fPanel.OnConstantClicked(); });
        fHost.OnChange(P::kSensorComboID, [this] { fPanel.OnSensorCombo(); });
        fHost.OnChange(P::kConstantComboID, [this] { fPanel.OnConstantCombo(); });
        // The result of OnOK is kept so that PressOK can tell an accepted page from a refused one.
        fHost.OnChange(kDialogOKControl, [this] { fAccepted = fPanel.OnOK(); });

        // By default triggering is on and index -1 names no sensor. A test that needs a stored
        // sensor calls NameTriggerSensor; otherwise the page opens on the first sensor in the
        // list.
        fRecord.TriggerEnabled = true;
        fRecord.Trigger.TriggerIndex = -1;
    }
    // The parameter editor hook is set through a free function and would outlast the fixture. A
    // failed ASSERT leaves a test before its own reset, so the hook is cleared here as well.
    ~TrigPanelTest() override { SetEditMathConstantsDialogEditor(nullptr); }

    // The panel gets the address of fRecord and writes to it directly, at OK and, for a chosen
    // parameter's name, earlier. Calling Open again reloads the same panel from whatever the
    // record holds by then.
    void Open() { fPanel.Initialize(fHost.GetPlatformWindow(), &fRecord); }
    // The flag is cleared first, otherwise the true left by an earlier press would hide an OK that
    // was refused or never reached the panel.
    void PressOK()
    {
        fAccepted = false;
        fHost.UserClick(kDialogOKControl);
        EXPECT_TRUE(fAccepted);
    }
    // A 0 to 5 V sensor (midpoint 2.5) and a temperature probe (0 to 100 °C,
    // midpoint 50) on one source.
    void PlugTwoSensors()
    {
        // The order of attaching sets the rows of the sensor combo: the voltage sensor is row 0
        // and the temperature probe row 1. The tests use these row numbers directly.
        ScriptedSource* source = AddSource();
        fVoltage = AttachSensor(Coordinator(), L"V5", source->GetID(), 1);
        fTemperature = AttachSensor(Coordinator(), L"TMP", source->GetID(), 2);
    }
    // A sensor is named by two fields together, the source's id in TriggerState and the channel in
    // TriggerIndex. Both sensors of PlugTwoSensors share a source, so only the channel tells them
    // apart.
    void NameTriggerSensor(const GMBLSensor* sensor)
    {
        fRecord.Trigger.TriggerState = int32_t(sensor->sourceID);
        fRecord.Trigger.TriggerIndex = sensor->channelIndex;
    }
    // The whole list is replaced, so a second call undoes whatever a test did to it. The parameter
    // combo then shows g in row 0, k in row 1 and the edit row in row 2.
    void SetParameters()
    {
        fDocument->UserParameters = {{L"g", 9.81, 2, 1.0, true, L"m/s²", 1}, {L"k", 2.5, 1, 1.0, true, L"N/m", 1}};
    }
    const cppstring& Text(int id) { return fHost.Get(id).text; }
    bool Enabled(int id) { return fHost.Get(id).enabled; }
    bool Checked(int id) { return fHost.Get(id).active; }

    GDataCollectTrigPanel fPanel;
    // Both pointers are null until PlugTwoSensors runs, and the fixture does not delete the
    // sensors. A test that removes a sensor has to clear its pointer too.
    GMBLSensor* fVoltage = nullptr;
    GMBLSensor* fTemperature = nullptr;
    bool fAccepted = false;
};

TEST_F(TrigPanelTest, OpeningShowsTheRecordAndOKStoresTheControls)
{
    PlugTwoSensors();
    NameTriggerSensor(fTemperature);
    // FastStart false stands for the sensor trigger and true for the key; TriggerType 1 is falling
    // and 0 is rising.
    fRecord.FastStart = false;
    fRecord.Trigger.TriggerType = 1;
    // 37.5 is not the probe's midpoint of 50, so finding it in the entry proves that opening kept
    // the stored threshold.
    fRecord.Trigger.TriggerValue = 37.5;
    fRecord.Trigger.PreTriggerPoints = 12;
    Open();

    EXPECT_TRUE(Checked(P::kTriggerCheckID));
    EXPECT_TRUE(Enabled(P::kTriggerCheckID));
    EXPECT_FALSE(Checked(P::kKeyboardRadioID));
    EXPECT_TRUE(Checked(P::kSensorRadioID));
    EXPECT_FALSE(Checked(P::kRisingRadioID));
    EXPECT_TRUE(Checked(P::kFallingRadioID));
    EXPECT_TRUE(Checked(P::kValueRadioID));
    EXPECT_FALSE(Checked(P::kConstantRadioID));
    const std::vector<cppstring> names = {fVoltage->GetNameWithSourcePrefix(true, true),
                                          fTemperature->GetNameWithSourcePrefix(true, true)};
    EXPECT_EQ(names, fHost.Get(P::kSensorComboID).items);
    // The stored sensor is selected and its stored threshold kept.
    EXPECT_EQ(1, fHost.Get(P::kSensorComboID).activeRow);
    EXPECT_EQ(L"37.5", Text(P::kValueEditID));
    EXPECT_EQ(fTemperature->GetUnits(), Text(P::kUnitsLabelID));
    EXPECT_EQ(L"12", Text(P::kPreTriggerEditID));
    EXPECT_EQ(S(L"IDSX_TRIGGER_SAMPLES_BEFORE_TRIGGER"), Text(P::kPreTriggerLabelID));
    EXPECT_EQ(S(L"IDSX_TRIGGERING_WARNING"), Text(P::kTriggeringWarningID));
    // The document's parameters, then the edit row.
    EXPECT_EQ(fDocument->UserParameters.size() + 1, fHost.Get(P::kConstantComboID).items.size());
    EXPECT_EQ(S(L"IDSX_EDIT_CONSTANTS_COMBO"), fHost.Get(P::kConstantComboID).items.back());

    fHost.UserClick(P::kRisingRadioID);
    EXPECT_FALSE(Checked(P::kFallingRadioID));
    // The sensor is chosen before the threshold is typed. Changing to another sensor puts its
    // midpoint in the entry, so a 1.75 typed first would have become 2.5.
    fHost.UserSelectRow(P::kSensorComboID, 0);
    fHost.UserType(P::kValueEditID, L"1.75");
    fHost.UserType(P::kPreTriggerEditID, L"40");
    PressOK();
    EXPECT_TRUE(fRecord.TriggerEnabled);
    EXPECT_FALSE(fRecord.FastStart);
    EXPECT_EQ(0, fRecord.Trigger.TriggerType);
    EXPECT_EQ(1.75, fRecord.Trigger.TriggerValue);
    EXPECT_FALSE(fRecord.Trigger.UseConstant);
    EXPECT_EQ(40u, fRecord.Trigger.PreTriggerPoints);
    EXPECT_EQ(int32_t(fVoltage->sourceID), fRecord.Trigger.TriggerState);
    EXPECT_EQ(fVoltage->channelIndex, fRecord.Trigger.TriggerIndex);

    // Falling, and the key trigger, reach the record too.
    fHost.UserClick(P::kFallingRadioID);
    // The key radio is clicked last because the key trigger disables the direction radios. The
    // page can be stored again after an OK without a new Open, which the second press relies on.
    fHost.UserClick(P::kKeyboardRadioID);
    PressOK();
    EXPECT_EQ(1, fRecord.Trigger.TriggerType);
    EXPECT_TRUE(fRecord.FastStart);
}

TEST_F(TrigPanelTest, ThePreTriggerWarningNamesACountOfOneOrMore)
{
    PlugTwoSensors();
    const cppstring five = ReplaceAll(S(L"IDSX_PRETRIGGER_WARNING"), S(L"IDSX_PRETRIGGER_WARNING_SUB"), L"5");
    // If the marker were not part of the warning, the replacement would change nothing and the
    // comparisons below would pass without checking that the count is named.
    ASSERT_NE(five, S(L"IDSX_PRETRIGGER_WARNING"));
    struct Case
    {
        const wchar_t* typed;
        cppstring warning;
        uint32_t stored;
    };
    // An empty entry and one that is not a number both count as zero: no warning is shown and 0 is
    // stored.
    const Case cases[] = {
        {L"0", L"", 0}, {L"", L"", 0}, {L"5", five, 5}, {L"abc", L"", 0},
        // A negative count is stored as none, not as 4294967293 points.
        {L"-3", L"", 0},
    };
    Open();
    for (const Case& c : cases)
    {
        // The warning is compared before OK because typing alone has to update it; the stored
        // count is compared only after OK has written it.
        fHost.UserType(P::kPreTriggerEditID, c.typed);
        EXPECT_EQ(c.warning, Text(P::kPreTriggerWarningID)) << "typed \"" << ConvertWideToUTF8(c.typed) << "\"";
        PressOK();
        EXPECT_EQ(c.stored, fRecord.Trigger.PreTriggerPoints) << "typed \"" << ConvertWideToUTF8(c.typed) << "\"";
    }

    // A stored count shows the warning as the page opens.
    fRecord.Trigger.PreTriggerPoints = 5;
    // The last case left 0 in the record and no warning on the page. With 5 stored, the warning
    // has to come from opening itself, as nothing is typed.
    Open();
    EXPECT_EQ(L"5", Text(P::kPreTriggerEditID));
    EXPECT_EQ(five, Text(P::kPreTriggerWarningID));
}

TEST_F(TrigPanelTest, SensitivityFollowsTheCheckTheTriggerKindAndTheThresholdKind)
{
    PlugTwoSensors();
    SetParameters();
    Open();
    // The three flags at the end are expectations: sensorControls covers every id in
    // kTrigTestSensorIDs, while the value entry and the parameter combo, which are in neither
    // short list, have one each.
    struct Case
    {
        const char* name;
        bool triggering;
        int kindRadio;
        int thresholdRadio;
        bool sensorControls;
        bool valueEntry;
        bool constantCombo;
    };
    const Case cases[] = {
        {"sensor, typed value", true, P::kSensorRadioID, P::kValueRadioID, true, true, false},
        {"sensor, parameter", true, P::kSensorRadioID, P::kConstantRadioID, true, false, true},
        {"key press", true, P::kKeyboardRadioID, P::kValueRadioID, false, false, false},
        {"key press, parameter", true, P::kKeyboardRadioID, P::kConstantRadioID, false, false, false},
        {"triggering off", false, P::kSensorRadioID, P::kValueRadioID, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set up with triggering on, so every radio can be clicked.
        if (!Checked(P::kTriggerCheckID))
            fHost.UserClick(P::kTriggerCheckID);
        // The order matters. The threshold radios are disabled under the key trigger, so the
        // sensor trigger is chosen first, then the threshold kind, then the case's own trigger
        // kind. Triggering is switched off last, since that disables all the radios.
        fHost.UserClick(P::kSensorRadioID);
        fHost.UserClick(c.thresholdRadio);
        fHost.UserClick(c.kindRadio);
        if (!c.triggering)
            fHost.UserClick(P::kTriggerCheckID);
        ASSERT_EQ(c.triggering, Checked(P::kTriggerCheckID));

        EXPECT_TRUE(Enabled(P::kTriggerCheckID));
        // These controls follow the check alone. The key and sensor radios stay enabled under the
        // key trigger, so the user can switch back, and the count applies to both kinds.
        for (int id : kTrigTestTriggerIDs)
            EXPECT_EQ(c.triggering, Enabled(id)) << id;
        for (int id : kTrigTestSensorIDs)
            EXPECT_EQ(c.sensorControls, Enabled(id)) << id;
        // These two depend on all three choices: triggering on, the sensor trigger, and their own
        // threshold radio. Under the key trigger both are off, whichever radio is set.
        EXPECT_EQ(c.valueEntry, Enabled(P::kValueEditID));
        EXPECT_EQ(c.constantCombo, Enabled(P::kConstantComboID));
    }

    // Opened with triggering off, every control but the check is off.
    fRecord.TriggerEnabled = false;
    // The loop reached the off state by clicks; here it has to come from the record when the page
    // is filled.
    Open();
    EXPECT_TRUE(Enabled(P::kTriggerCheckID));
    for (int id : kTrigTestDependentIDs)
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(TrigPanelTest, AnotherSensorTakesItsMidpointAndTheSameSensorKeepsTheTypedThreshold)
{
    PlugTwoSensors();
    NameTriggerSensor(fVoltage);
    fRecord.Trigger.TriggerValue = 1.25;
    Open();
    EXPECT_EQ(L"1.25", Text(P::kValueEditID));
    EXPECT_EQ(L"V", Text(P::kUnitsLabelID));

    struct Step
    {
        const wchar_t* typed;
        int row;
        const wchar_t* threshold;
        cppstring units;
    };
    // Each step starts from the row the one before it left. Going from row 0 to row 1 replaces the
    // typed 3 by (0 + 100) / 2 = 50; choosing row 1 again keeps 42; going back to row 0 replaces 4
    // by (0 + 5) / 2 = 2.5; choosing row 0 again keeps 4.5.
    const Step steps[] = {
        {L"3", 1, L"50", fTemperature->GetUnits()},
        {L"42", 1, L"42", fTemperature->GetUnits()},
        {L"4", 0, L"2.5", L"V"},
        {L"4.5", 0, L"4.5", L"V"},
    };
    for (const Step& step : steps)
    {
        // The number is typed before the row is chosen, so the selection decides whether it stays
        // or is overwritten.
        fHost.UserType(P::kValueEditID, step.typed);
        fHost.UserSelectRow(P::kSensorComboID, step.row);
        EXPECT_EQ(step.threshold, Text(P::kValueEditID)) << "row " << step.row;
        EXPECT_EQ(step.units, Text(P::kUnitsLabelID)) << "row " << step.row;
    }
    PressOK();
    EXPECT_EQ(4.5, fRecord.Trigger.TriggerValue);
    EXPECT_EQ(fVoltage->channelIndex, fRecord.Trigger.TriggerIndex);
}

TEST_F(TrigPanelTest, ARecordWithoutAConnectedTriggerSensorOpensOnTheFirstSensorsMidpoint)
{
    PlugTwoSensors();
    struct Case
    {
        const char* name;
        int32_t source;
        int32_t channel;
    };
    // The sensors sit on channels 1 and 2, so channel 7 has none. In the last case the channel is
    // in use but the source id is not, so matching the channel alone would wrongly find a sensor.
    const Case cases[] = {
        {"no sensor named", 0, -1},
        {"a channel with no sensor", int32_t(fVoltage->sourceID), 7},
        {"a source that is gone", int32_t(fVoltage->sourceID) + 1000, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fRecord.Trigger.TriggerState = c.source;
        fRecord.Trigger.TriggerIndex = c.channel;
        // Every pass sets the record anew because the OK of the pass before stored a real sensor
        // and 2.5 in it. 7 is neither the midpoint nor within the sensor's 0 to 5 V, so a
        // threshold kept by mistake would show.
        fRecord.Trigger.TriggerValue = 7.0;
        Open();
        EXPECT_EQ(0, fHost.Get(P::kSensorComboID).activeRow);
        EXPECT_EQ(L"2.5", Text(P::kValueEditID));
        EXPECT_EQ(L"V", Text(P::kUnitsLabelID));
        // OK stores the sensor the page fell back to, although the user never touched the combo.
        PressOK();
        EXPECT_EQ(2.5, fRecord.Trigger.TriggerValue);
        EXPECT_EQ(int32_t(fVoltage->sourceID), fRecord.Trigger.TriggerState);
        EXPECT_EQ(fVoltage->channelIndex, fRecord.Trigger.TriggerIndex);
    }
}

TEST_F(TrigPanelTest, WithoutATriggerCapableSensorTriggeringIsShownAndStoredOff)
{
    struct Case
    {
        const char* name;
        const wchar_t* sensor;   // null: none
        bool capable;
    };
    // The photogate case differs from the first: a sensor is connected, but it cannot trigger, so
    // it must be missing from the combo and leave the page as if nothing were plugged in.
    const Case cases[] = {
        {"no sensor", nullptr, false},
        {"a photogate only", L"KRT", false},
        {"a motion detector", L"MD", true},
        {"a rotary sensor", L"RM", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sensors of the case before are removed first, so the combo can list only this case's
        // sensor.
        Coordinator()->DeleteAllSensors();
        if (c.sensor != nullptr)
            AttachSensor(Coordinator(), c.sensor, AddSource()->GetID(), 1);
        // An incapable case ends with false stored, so the wish to trigger has to be set again, or
        // the next case would start with triggering off.
        fRecord.TriggerEnabled = true;
        Open();
        EXPECT_EQ(c.capable, Checked(P::kTriggerCheckID));
        EXPECT_EQ(c.capable, Enabled(P::kTriggerCheckID));
        EXPECT_EQ(c.capable, Enabled(P::kPreTriggerEditID));
        EXPECT_EQ(size_t(c.capable ? 1 : 0), fHost.Get(P::kSensorComboID).items.size());
        // OK is accepted even when the page has no usable sensor; it then stores triggering as off
        // instead of refusing.
        PressOK();
        EXPECT_EQ(c.capable, fRecord.TriggerEnabled);
    }
}

TEST_F(TrigPanelTest, AParameterRowShowsItsValueAndNamesItAtOnce)
{
    PlugTwoSensors();
    SetParameters();
    fRecord.Trigger.UseConstant = true;
    // k is the second parameter, so the page must open on row 1. Row 0 would be the result of
    // ignoring the stored name.
    fRecord.Trigger.ConstantName = L"k";
    fRecord.Trigger.TriggerValue = 2.5;
    NameTriggerSensor(fVoltage);
    Open();
    const HeadlessDialog::Control& combo = fHost.Get(P::kConstantComboID);
    ASSERT_EQ(3u, combo.items.size());
    EXPECT_EQ(S(L"IDSX_EDIT_CONSTANTS_COMBO"), combo.items[2]);
    EXPECT_NE(cppstring::npos, combo.items[0].find(L"g"));
    EXPECT_EQ(1, combo.activeRow);
    EXPECT_TRUE(Checked(P::kConstantRadioID));
    EXPECT_FALSE(Enabled(P::kValueEditID));
    EXPECT_TRUE(Enabled(P::kConstantComboID));

    // Choosing a row writes the parameter's name to the record straight away, without OK, and
    // shows its value in the disabled entry.
    fHost.UserSelectRow(P::kConstantComboID, 0);
    EXPECT_EQ(L"9.81", Text(P::kValueEditID));
    EXPECT_EQ(L"g", fRecord.Trigger.ConstantName);
}

TEST_F(TrigPanelTest, WithTheParameterRadioOKStoresTheParametersValue)
{
    PlugTwoSensors();
    SetParameters();
    NameTriggerSensor(fVoltage);
    fRecord.Trigger.TriggerValue = 1.0;
    Open();
    // The test names no parameter in the record, and the page then starts on the first one, g.
    EXPECT_EQ(0, fHost.Get(P::kConstantComboID).activeRow);
    fHost.UserSelectRow(P::kConstantComboID, 1);
    fHost.UserClick(P::kConstantRadioID);
    EXPECT_EQ(L"2.5", Text(P::kValueEditID));
    // Whatever the entry shows, the parameter's value is stored.
    fHost.Get(P::kValueEditID).text = L"123";
    // The parameter changes after its value was shown, so three candidates differ: 2.5 shown at
    // selection, 123 put in the entry and 3.75 in the document. Storing 3.75 proves that OK reads
    // the document's parameter at that moment.
    fDocument->UserParameters[1].Value = 3.75;
    PressOK();
    EXPECT_TRUE(fRecord.Trigger.UseConstant);
    EXPECT_EQ(L"k", fRecord.Trigger.ConstantName);
    EXPECT_EQ(3.75, fRecord.Trigger.TriggerValue);

    // Back on the typed value, the entry's number is stored.
    fHost.UserClick(P::kValueRadioID);
    EXPECT_TRUE(Enabled(P::kValueEditID));
    // 0.5 differs from every value used above, so it can only reach the record from the entry.
    fHost.UserType(P::kValueEditID, L"0.5");
    PressOK();
    EXPECT_FALSE(fRecord.Trigger.UseConstant);
    EXPECT_EQ(0.5, fRecord.Trigger.TriggerValue);
}

TEST_F(TrigPanelTest, TheLastConstantRowOpensTheParameterEditor)
{
    PlugTwoSensors();
    SetParameters();
    fRecord.Trigger.UseConstant = true;
    fRecord.Trigger.ConstantName = L"g";
    NameTriggerSensor(fVoltage);
    struct Case
    {
        const char* name;
        int answer;
        double gValue;       // what the editor makes of g
        double expectedG;    // the document's g afterwards
        const wchar_t* shown;
    };
    // With OK the editor's list replaces the document's: g becomes 9.8 and moves to row 1 behind
    // the new a. With Cancel the same kind of edit is dropped, and g stays at 9.81 in row 0.
    const Case cases[] = {
        {"OK", -5, 9.8, 9.8, L"9.8"},
        {"Cancel", -6, 1.5, 9.81, L"9.81"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The OK case leaves three parameters in the document, so each case starts again from g
        // and k.
        SetParameters();
        Open();
        ASSERT_EQ(0, fHost.Get(P::kConstantComboID).activeRow);
        const double gValue = c.gValue;
        // This function plays the user's work in the editor. It changes g before inserting a,
        // because the insertion moves g from index 0 to index 1.
        SetEditMathConstantsDialogEditor([gValue](std::vector<GUserParameter>* parameters) {
            (*parameters)[0].Value = gValue;
            parameters->insert(parameters->begin(), GUserParameter{L"a", 1.0, 1, 1.0, true, L"", 1});
        });
        // The scripted answer must be in place before the edit row is chosen, since that selection
        // opens the dialog.
        ScriptedDialogs dialogs({c.answer});
        // With two parameters in rows 0 and 1, row 2 is the edit row.
        fHost.UserSelectRow(P::kConstantComboID, 2);
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(L"GEditMathConstantsDlg", dialogs.Shown()[0].kind);
        const bool taken = c.answer == -5;
        ASSERT_EQ(taken ? 3u : 2u, fDocument->UserParameters.size());
        EXPECT_EQ(c.expectedG, fDocument->UserParameters[taken ? 1 : 0].Value);
        // The combo shows the parameters again, g selected with its value.
        const HeadlessDialog::Control& combo = fHost.Get(P::kConstantComboID);
        ASSERT_EQ(taken ? 4u : 3u, combo.items.size());
        EXPECT_EQ(S(L"IDSX_EDIT_CONSTANTS_COMBO"), combo.items.back());
        // After OK g is in row 1, so the selection has to be found by name; keeping the old row
        // number 0 would select a.
        EXPECT_EQ(taken ? 1 : 0, combo.activeRow);
        EXPECT_EQ(c.shown, Text(P::kValueEditID));
        PressOK();
        // Choosing the edit row must not end up as a parameter name: the record still names g and
        // takes its current value.
        EXPECT_EQ(L"g", fRecord.Trigger.ConstantName);
        EXPECT_EQ(c.expectedG, fRecord.Trigger.TriggerValue);
        SetEditMathConstantsDialogEditor(nullptr);
    }
}

TEST_F(TrigPanelTest, ARowOutsideTheShrunkenListsIsNoRow)
{
    PlugTwoSensors();
    SetParameters();
    NameTriggerSensor(fTemperature);
    // These values are unlike the defaults a page would fall back to; 60, for one, is not the
    // probe's midpoint of 50. Any that were overwritten would be noticed below.
    fRecord.Trigger.TriggerValue = 60.0;
    fRecord.Trigger.TriggerType = 1;
    fRecord.Trigger.PreTriggerPoints = 3;
    fRecord.Trigger.UseConstant = true;
    fRecord.Trigger.ConstantName = L"k";
    Open();
    ASSERT_EQ(1, fHost.Get(P::kSensorComboID).activeRow);
    ASSERT_EQ(1, fHost.Get(P::kConstantComboID).activeRow);

    // The temperature probe and the parameter k go while the page is open.
    Coordinator()->DeleteSensorInChannel(fTemperature->sourceID, fTemperature->channelIndex);
    // The sensor has been deleted, so the pointer is cleared to keep it from being used later in
    // the test.
    fTemperature = nullptr;
    // Only g is left in the document, while the open combo still has its three rows. Row 1 is now
    // equal to the number of parameters, which is where the edit row of a fresh list would be, yet
    // in this combo it still stands for k.
    fDocument->UserParameters.pop_back();
    ScriptedDialogs dialogs;

    fHost.UserSelectRow(P::kConstantComboID, 1);
    EXPECT_TRUE(dialogs.Shown().empty()) << "a row of a removed parameter opened the editor";
    EXPECT_EQ(L"k", fRecord.Trigger.ConstantName);
    // Row 1 was the temperature probe and only one sensor remains, so the selection finds none and
    // the threshold of 60 is left alone.
    fHost.UserSelectRow(P::kSensorComboID, 1);
    EXPECT_EQ(L"60", Text(P::kValueEditID));

    // The typed 9 stays in the entry but is not stored by the next OK, because the selected row
    // has no sensor. It reaches the record only at the last OK, once a sensor is chosen.
    fHost.UserType(P::kPreTriggerEditID, L"9");
    fHost.UserClick(P::kKeyboardRadioID);
    PressOK();
    // The switches are read; the sensor, threshold and count keep their values.
    EXPECT_TRUE(fRecord.TriggerEnabled);
    EXPECT_TRUE(fRecord.FastStart);
    EXPECT_EQ(1, fRecord.Trigger.TriggerType);
    EXPECT_EQ(60.0, fRecord.Trigger.TriggerValue);
    EXPECT_EQ(3u, fRecord.Trigger.PreTriggerPoints);
    EXPECT_EQ(L"k", fRecord.Trigger.ConstantName);

    // On the remaining sensor, the removed parameter's row is read as none:
    // the name stays and the entry's number (the midpoint) is the threshold.
    fHost.UserClick(P::kSensorRadioID);
    // The sensor trigger is chosen first because the combo is disabled under the key trigger. Row
    // 0 still has its sensor, so its midpoint of 2.5 replaces 60.
    fHost.UserSelectRow(P::kSensorComboID, 0);
    EXPECT_EQ(L"2.5", Text(P::kValueEditID));
    PressOK();
    EXPECT_EQ(int32_t(fVoltage->sourceID), fRecord.Trigger.TriggerState);
    EXPECT_TRUE(fRecord.Trigger.UseConstant);
    EXPECT_EQ(L"k", fRecord.Trigger.ConstantName);
    EXPECT_EQ(2.5, fRecord.Trigger.TriggerValue);
    EXPECT_EQ(9u, fRecord.Trigger.PreTriggerPoints);
}
