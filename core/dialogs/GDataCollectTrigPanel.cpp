/*
 * Carries the trigger settings from the collection record to the page's controls and back.
 * SetControls fills the view, the click and combo handlers then change controls and their
 * sensitivity, and GetControls writes the result into the record; only the constant's name is
 * stored earlier, by OnConstantCombo. Combo rows are indexes into lists that are fetched anew at
 * each use, so a row is compared with the present list before it is used. fLastSensorRow and
 * fConstantRows link the handlers: the first tells a new sensor choice from a repeated one, the
 * second tells the edit row from a parameter row.
 */
#include "core/dialogs/GDataCollectTrigPanel.h"

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kTrigPanelFile[] = "GDataCollectTrigPanel";

// The order of this list is the order of the sensor combo's rows. Without a coordinator it is
// empty, which SetControls treats like having no trigger sensor.
std::vector<GMBLSensor*> TrigPanelSensors()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsTrigger, 0)
                                  : std::vector<GMBLSensor*>();
}

GDocument* TrigPanelDocument()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetDocument() : nullptr;
}

// The check's state; fallback when the view has no such control.
bool TrigPanelCheck(void* window, int id, bool fallback)
{
    bool checked = fallback;
    OSGetCheck(window, id, &checked);
    return checked;
}

void TrigPanelEnable(void* window, const std::vector<int>& ids, bool enable)
{
    for (int id : ids)
        OSEnableControl(window, id, enable);
}
}   // namespace

GDataCollectTrigPanel::~GDataCollectTrigPanel() = default;

void GDataCollectTrigPanel::Initialize(void* window, GCollectionRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    fLastSensorRow = -1;
    // The groups must be filled before SetControls, which passes them to SetRadioButtonGroup.
    fSourceGroup = {kKeyboardRadioID, kSensorRadioID};
    fDirectionGroup = {kRisingRadioID, kFallingRadioID};
    fThresholdGroup = {kValueRadioID, kConstantRadioID};
    SetControls();
}

void GDataCollectTrigPanel::SetControls()
{
    if (fRecord == nullptr)
        return;
    const std::vector<GMBLSensor*> sensors = TrigPanelSensors();
    const GTriggerRecord& trigger = fRecord->Trigger;

    OSSetControlText(fPlatformWindow, kTriggeringWarningID, GetStringByKey(L"IDSX_TRIGGERING_WARNING"));
    // The check needs a trigger sensor as well as the stored flag. GetControls reads the check
    // back, so without sensors a stored TriggerEnabled turns false as soon as the page is read.
    OSSetCheck(fPlatformWindow, kTriggerCheckID, fRecord->TriggerEnabled && !sensors.empty());
    OSEnableControl(fPlatformWindow, kTriggerCheckID, !sensors.empty());
    SetRadioButtonGroup(fPlatformWindow, fSourceGroup, fRecord->FastStart ? kKeyboardRadioID : kSensorRadioID);

    // Reset first because the loop writes the row only while it is negative, so that the first
    // matching sensor wins.
    fLastSensorRow = -1;
    std::vector<cppstring> names;
    for (size_t i = 0; i < sensors.size(); ++i)
    {
        const GMBLSensor* sensor = sensors[i];
        // The record names the trigger sensor by source ID and channel.
        if (fLastSensorRow < 0 && sensor->channelIndex == trigger.TriggerIndex &&
            sensor->sourceID == uint32_t(trigger.TriggerState))
            fLastSensorRow = int(i);
        names.push_back(sensor->GetNameWithSourcePrefix(true, true));
    }
    // When the record's sensor is not listed, row 0 is selected while fLastSensorRow stays -1.
    // OnSensorCombo below then sees a new choice and replaces the stored threshold with that
    // sensor's midpoint, if it has one.
    const int sensorRow = sensors.empty() ? -1 : (fLastSensorRow < 0 ? 0 : fLastSensorRow);
    OSSetListItems(fPlatformWindow, kSensorComboID, names, cppstring(), sensorRow);

    SetRadioButtonGroup(fPlatformWindow, fDirectionGroup,
                        trigger.TriggerType == 0 ? kRisingRadioID : kFallingRadioID);
    SetRadioButtonGroup(fPlatformWindow, fThresholdGroup, trigger.UseConstant ? kConstantRadioID : kValueRadioID);
    OSSetControlText(fPlatformWindow, kValueEditID, ConvertRealToString(trigger.TriggerValue, 3, kRealFormatGeneral));

    std::vector<cppstring> rows;
    int constantRow = GetMathConstantStrings(&rows, trigger.ConstantName);
    if (constantRow < 0)
        constantRow = 0;
    // Counted before the edit row is added, so the count is also the edit row's index: three
    // parameters take rows 0 to 2 and the edit row is 3. Without parameters the edit row is row 0.
    fConstantRows = int(rows.size());
    rows.push_back(GetStringByKey(L"IDSX_EDIT_CONSTANTS_COMBO"));
    OSSetListItems(fPlatformWindow, kConstantComboID, rows, cppstring(), constantRow);

    // Cleared here because OnSensorCombo leaves the label alone when no sensor row is selected.
    OSSetControlText(fPlatformWindow, kUnitsLabelID, cppstring());
    // Runs after the threshold text is set, as it may replace it. For a sensor matched above the
    // row equals fLastSensorRow, so the stored value stays.
    OnSensorCombo();

    OSSetControlText(fPlatformWindow, kPreTriggerEditID, ConvertUnsignedLongToString(trigger.PreTriggerPoints));
    OSSetControlText(fPlatformWindow, kPreTriggerLabelID, GetStringByKey(L"IDSX_TRIGGER_SAMPLES_BEFORE_TRIGGER"));
    // Comes last because it reads the check, the radios and the pre-trigger text back from the
    // view.
    UpdateTriggerControls();
}

// Works from the present state of the controls, not from the record, so a handler can call it
// right after changing a radio. The conditions nest: with the check on and the keyboard radio
// chosen, the source radios and the pre-trigger entry are enabled, but the sensor combo, direction
// and threshold are not.
void GDataCollectTrigPanel::UpdateTriggerControls()
{
    void* window = fPlatformWindow;
    const bool enabled = TrigPanelCheck(window, kTriggerCheckID, false);
    TrigPanelEnable(window,
                    {kKeyboardRadioID, kSensorRadioID, kTriggeringWarningID, kPreTriggerLabelID, kTriggerGroupID,
                     kPreTriggerEditID, kPreTriggerWarningID},
                    enabled);

    cppstring text;
    OSGetControlText(window, kPreTriggerEditID, &text);
    const int32_t count = ConvertStringToInt(text);
    // Starts empty so that a count below 1 clears a warning left by an earlier call.
    cppstring warning;
    if (count >= 1)
        warning = GetStringByKeyReplacing(L"IDSX_PRETRIGGER_WARNING", L"IDSX_PRETRIGGER_WARNING_SUB",
                             ConvertLongToString(count));
    OSSetControlText(window, kPreTriggerWarningID, warning);

    const bool sensor = enabled && TrigPanelCheck(window, kSensorRadioID, false);
    TrigPanelEnable(window,
                    {kSensorGroupID, kSensorComboID, kRisingRadioID, kFallingRadioID, kValueRadioID,
                     kConstantRadioID},
                    sensor);
    // Falls back to true, so a view without this radio gets the typed entry and not the constant
    // combo.
    const bool typed = TrigPanelCheck(window, kValueRadioID, true);
    OSEnableControl(window, kValueEditID, sensor && typed);
    OSEnableControl(window, kConstantComboID, sensor && !typed);
    TrigPanelEnable(window, {kDirectionGroupID, kThresholdGroupID, kUnitsLabelID}, sensor);
}

void GDataCollectTrigPanel::OnKeyboardTriggerClicked()
{
    // The radio is set before the update, which reads it to decide what is enabled.
    SetRadioButtonGroup(fPlatformWindow, fSourceGroup, kKeyboardRadioID);
    UpdateTriggerControls();
}

void GDataCollectTrigPanel::OnSensorTriggerClicked()
{
    SetRadioButtonGroup(fPlatformWindow, fSourceGroup, kSensorRadioID);
    UpdateTriggerControls();
}

void GDataCollectTrigPanel::OnRisingClicked()
{
    // No update of the sensitivity is needed, since no control depends on the direction.
    SetRadioButtonGroup(fPlatformWindow, fDirectionGroup, kRisingRadioID);
}

void GDataCollectTrigPanel::OnFallingClicked()
{
    SetRadioButtonGroup(fPlatformWindow, fDirectionGroup, kFallingRadioID);
}

void GDataCollectTrigPanel::OnValueClicked()
{
    SetRadioButtonGroup(fPlatformWindow, fThresholdGroup, kValueRadioID);
    UpdateTriggerControls();
}

void GDataCollectTrigPanel::OnConstantClicked()
{
    SetRadioButtonGroup(fPlatformWindow, fThresholdGroup, kConstantRadioID);
    // Puts the selected parameter's value into the threshold entry at once. If the edit row is
    // selected, as it is without parameters, this opens the parameter editing.
    OnConstantCombo();
    UpdateTriggerControls();
}

void GDataCollectTrigPanel::OnSensorCombo()
{
    const int row = GetListSelectionRow(fPlatformWindow, kSensorComboID, -1);
    const std::vector<GMBLSensor*> sensors = TrigPanelSensors();
    // A row past a list that shrank since the combo was filled is no row.
    if (row < 0 || size_t(row) >= sensors.size())
        return;
    OSSetControlText(fPlatformWindow, kUnitsLabelID, sensors[size_t(row)]->GetUnits());
    // The same row again keeps a typed or stored threshold. Going from row 0 to row 1 and back
    // ends with the midpoint of row 0, not with the number typed before.
    if (row == fLastSensorRow)
        return;
    const GMBLBrain* coordinator = GetMBLBrain(false);
    // Asked for with the same arguments as the sensor list, so that one row serves as index into
    // both.
    const std::vector<double> midpoints =
        coordinator != nullptr ? coordinator->GetTriggerRangeMidpoints(GMBLBrain::kSensorsTrigger, 0)
                               : std::vector<double>();
    // fLastSensorRow is left as it was, so the row still counts as new at the next call.
    if (size_t(row) >= midpoints.size())
        return;
    OSSetControlText(fPlatformWindow, kValueEditID,
                     ConvertRealToString(midpoints[size_t(row)], 3, kRealFormatGeneral));
    fLastSensorRow = row;
}

void GDataCollectTrigPanel::OnConstantCombo()
{
    const int row = GetListSelectionRow(fPlatformWindow, kConstantComboID, -1);
    if (!OSAssert(fRecord != nullptr, kTrigPanelFile, "OnConstantCombo", __LINE__) || row < 0)
        return;
    GDocument* document = TrigPanelDocument();
    // A copy taken before any editing; without a document it is empty, so no parameter row passes
    // the test below.
    const std::vector<GUserParameter> parameters =
        document != nullptr ? document->UserParameters : std::vector<GUserParameter>();
    const int count = int(parameters.size());
    // The edit row is the combo's last row; a parameter row past a list
    // that shrank since the combo was filled is no row.
    if (row == fConstantRows)
    {
        BrowseConstants(fPlatformWindow, kConstantComboID, kValueEditID, fRecord->Trigger.ConstantName);
        fConstantRows = count;
        // Read from the document again because count dates from before the editing; a stale number
        // would make a parameter row pass for the edit row, or the reverse.
        if (document != nullptr)
            fConstantRows = int(document->UserParameters.size());
    }
    else if (row < count && row < fConstantRows)
    {
        if (!OSAssert(document != nullptr, kTrigPanelFile, "OnConstantCombo", __LINE__))
            return;
        const GUserParameter& parameter = parameters[size_t(row)];
        OSSetControlText(fPlatformWindow, kValueEditID,
                         ConvertRealToString(parameter.Value, parameter.NumPlaces, kRealFormatGeneral));
        // The name goes into the record now, while the value waits in the entry until GetControls.
        fRecord->Trigger.ConstantName = parameter.Name;
    }
}

void GDataCollectTrigPanel::GetControls()
{
    if (fRecord == nullptr)
        return;
    GDocument* document = TrigPanelDocument();
    OSAssert(document != nullptr, kTrigPanelFile, "GetControls", __LINE__);
    void* window = fPlatformWindow;
    fRecord->TriggerEnabled = TrigPanelCheck(window, kTriggerCheckID, false);
    fRecord->FastStart = TrigPanelCheck(window, kKeyboardRadioID, false);

    const std::vector<GMBLSensor*> sensors = TrigPanelSensors();
    fLastSensorRow = GetListSelectionRow(window, kSensorComboID, -1);
    // A row past a list that shrank since the combo was filled is no row.
    if (fLastSensorRow < 0 || size_t(fLastSensorRow) >= sensors.size())
    {
        fLastSensorRow = -1;
        // Only the two flags above have been written; sensor, direction, threshold and pre-trigger
        // count keep their stored values.
        return;
    }
    const GMBLSensor* sensor = sensors[size_t(fLastSensorRow)];
    GTriggerRecord& trigger = fRecord->Trigger;
    trigger.TriggerIndex = sensor->channelIndex;
    // SetControls casts this back to unsigned when it looks for the sensor, so the two casts must
    // stay a pair.
    trigger.TriggerState = int32_t(sensor->sourceID);
    trigger.TriggerType = TrigPanelCheck(window, kRisingRadioID, false) ? 0 : 1;
    trigger.UseConstant = TrigPanelCheck(window, kConstantRadioID, false);
    cppstring text;
    OSGetControlText(window, kValueEditID, &text);
    trigger.TriggerValue = ConvertStringToReal(text);
    if (trigger.UseConstant && document != nullptr)
    {
        const int row = GetListSelectionRow(window, kConstantComboID, 1);
        // For a valid parameter row the document's own value replaces the number parsed from the
        // entry, which went through display formatting. The edit row, or a row past the document's
        // list, leaves the parsed number and the earlier name.
        if (row >= 0 && row < fConstantRows && size_t(row) < document->UserParameters.size())
        {
            trigger.ConstantName = document->UserParameters[size_t(row)].Name;
            trigger.TriggerValue = document->UserParameters[size_t(row)].Value;
        }
    }
    text.clear();
    OSGetControlText(window, kPreTriggerEditID, &text);
    // A negative count is kept as none, not as a 32-bit pattern.
    const int32_t points = ConvertStringToInt(text);
    trigger.PreTriggerPoints = points > 0 ? uint32_t(points) : 0u;
}

bool GDataCollectTrigPanel::OnOK()
{
    GetControls();
    return true;
}
