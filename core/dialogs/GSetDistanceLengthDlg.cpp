/*
 * Fills the controls from the caller's record, keeps value, units and preset rows in step while
 * the person edits, and writes the value back in OnOK. Initialize comes first: it fills
 * choiceNames and choiceValues in parallel and sets fMotion, on which the handlers branch. The
 * last choice row is treated as the user-defined one and the rows before it as presets. The units
 * go into the record as they change, whereas the value lives in its entry until OK.
 */
#include "core/dialogs/GSetDistanceLengthDlg.h"

#include <cmath>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

namespace
{
// 0.00019 m, and the same in feet.
constexpr double kMetersTolerance = 0.00019;
constexpr double kFeetTolerance = 0.0006233595800524934;

bool IsAcceptedValue(double value) { return std::isfinite(value) && value > 0.0; }
}

GSetDistanceLengthDlg::~GSetDistanceLengthDlg() = default;

void GSetDistanceLengthDlg::Initialize(void* window, DistanceLengthRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    if (fRecord == nullptr)
        return;
    OSSetControlText(fPlatformWindow, kCalibrationNameID, fRecord->calibrationName);
    // Emptied first, so that a second call doesn't append its rows to those of an earlier one.
    choiceNames.clear();
    choiceValues.clear();
    fMotion = fRecord->calibrationID == GetStringByKey(L"IDSX_PHOTOGATE_CALIB_MOTION_ID");
    const cppstring meters = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
    const cppstring feet = GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET");
    const std::vector<cppstring>& choices = fRecord->choices;

    int start = 0;
    if (fMotion)
    {
        const cppstring separator = GetStringByKey(L"IDSX_SPECIAL_KRT_CHAR");
        const bool inFeet = fRecord->units == feet;
        for (const cppstring& choice : choices)
        {
            // An empty separator would be found at position 0 of every choice and leave each name
            // empty, so it counts as not found.
            const size_t at = separator.empty() ? cppstring::npos : choice.find(separator);
            if (at == cppstring::npos)
            {
                // The user-defined row: the record's own value, in its units.
                choiceNames.push_back(choice);
                choiceValues.push_back(fRecord->value);
                continue;
            }
            choiceNames.push_back(choice.substr(0, at));
            const double presetMeters = ConvertStringToReal(choice.substr(at + separator.size()));
            // Preset texts carry metres: 0.3048 becomes 1 when the record is in feet, and stays
            // 0.3048 for any other units.
            choiceValues.push_back(inFeet ? presetMeters / kMetersPerFoot : presetMeters);
        }
        // The search below stops before the last row, which stands for the record's own value and
        // is the fallback when no preset is close enough. An empty list gives -1.
        const int last = int(choiceValues.size()) - 1;
        start = last;
        if (choiceValues.size() >= 2 && (fRecord->units == meters || inFeet))
        {
            // The tolerance absorbs small differences between the stored value and a preset: in
            // metres, 0.5001 selects a preset of 0.5, since 0.0001 is below 0.00019, but 0.5003
            // does not.
            const double tolerance = inFeet ? kFeetTolerance : kMetersTolerance;
            for (int i = 0; i < last; ++i)
                if (std::fabs(fRecord->value - choiceValues[size_t(i)]) < tolerance)
                {
                    start = i;
                    break;
                }
        }
        OSSetListItems(fPlatformWindow, kChoiceListID, choiceNames, cppstring(), start);
        OSSetListSelection(fPlatformWindow, kChoiceListID, start);
    }
    else
    {
        // A record of another calibration without a choice shows no label.
        if (!choices.empty())
            choiceNames.push_back(choices.front());
        OSSetControlText(fPlatformWindow, kChoiceLabelID, choices.empty() ? cppstring() : choices.front() + L":");
    }
    OSShowControl(fPlatformWindow, kChoiceListID, fMotion);
    OSShowControl(fPlatformWindow, kChoiceLabelID, !fMotion);
    ShowValue(fRecord->value);
    // The order matters: OnUnitsChoice, OnCalibrationChoice and OnOK take row 0 as metres and row
    // 1 as feet.
    unitChoices = {meters, feet};

    // Only a motion preset locks the entries. With no motion choices both sides are -1, so typing
    // stays possible.
    const bool typed = !fMotion || start == int(choiceValues.size()) - 1;
    const bool pulseOrGate = fRecord->calibrationID == GetStringByKey(L"IDSX_PHOTOGATE_CALIB_PULSE_ID") ||
                             fRecord->calibrationID == GetStringByKey(L"IDSX_PHOTOGATE_CALIB_GATE_ID");
    if (fMotion && !typed)
        OSSetListItems(fPlatformWindow, kUnitsListID, unitChoices, fRecord->units, -1);
    else if (fMotion || pulseOrGate)
    {
        OSSetControlText(fPlatformWindow, kUnitsEditID, fRecord->units);
        OSSetListItems(fPlatformWindow, kUnitsListID, unitChoices, meters, 0);
    }
    else
        OSSetListItems(fPlatformWindow, kUnitsListID, unitChoices, fRecord->units, -1);
    EnableValueEntry(typed);
    ShowTypedUnits(typed);
}

void GSetDistanceLengthDlg::OnCalibrationChoice()
{
    if (fRecord == nullptr)
        return;
    bool typed = true;
    if (fMotion)
    {
        int row = -1;
        OSGetListSelection(fPlatformWindow, kChoiceListID, &row);
        // Without a valid selection the value, the mode and the OK button all stay as they were.
        if (row < 0 || size_t(row) >= choiceValues.size())
            return;
        ShowValue(choiceValues[size_t(row)]);
        // Adding 1 to the row instead of subtracting from the size avoids unsigned wrap-around. Of
        // three rows, 0 and 1 pass as presets and 2 is the user-defined row.
        if (size_t(row) + 1 < choiceValues.size())
        {
            OSSetListSelection(fPlatformWindow, kUnitsListID,
                               fRecord->units == GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET") ? 1 : 0);
            typed = false;
        }
        else
            OSSetControlText(fPlatformWindow, kUnitsEditID, fRecord->units);
        // The value shown is the row's, whatever the person typed before.
        SetOKFromValue();
    }
    EnableValueEntry(typed);
    ShowTypedUnits(typed);
}

void GSetDistanceLengthDlg::OnUnitsChoice()
{
    if (fRecord == nullptr)
        return;
    int row = -1;
    OSGetListSelection(fPlatformWindow, kUnitsListID, &row);
    // The presets shown are in metres unless the units are feet, also when
    // the record came with other units.
    const bool inFeet = fRecord->units == GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET");
    // Picking the unit already in force does nothing; otherwise the rows would be scaled a second
    // time.
    if (row == 0 && inFeet)
        ConvertToMeters();
    else if (row == 1 && !inFeet)
        ConvertToFeet();
}

void GSetDistanceLengthDlg::ConvertToMeters()
{
    const double value = ReadValue();
    // Text that is no finite number stays in the entry untouched, while the units and the rows
    // still change. An entry of 10 feet becomes 3.048.
    if (std::isfinite(value))
        ShowValue(value * kMetersPerFoot);
    fRecord->units = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
    ScaleChoiceValues(false);
}

void GSetDistanceLengthDlg::ConvertToFeet()
{
    const double value = ReadValue();
    if (std::isfinite(value))
        ShowValue(value / kMetersPerFoot);
    fRecord->units = GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET");
    ScaleChoiceValues(true);
}

void GSetDistanceLengthDlg::OnUnitsText()
{
    if (fRecord == nullptr)
        return;
    cppstring typed;
    OSGetControlText(fPlatformWindow, kUnitsEditID, &typed);
    const int row = SelectedPresetRow();
    if (row >= 0)
    {
        const cppstring meters = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
        const cppstring feet = GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET");
        // Compared with the record's previous units, so this has to come before they are
        // overwritten at the end. Only a direct change between metres and feet scales the rows.
        if (fRecord->units == meters && typed == feet)
            ScaleChoiceValues(true);
        else if (fRecord->units == feet && typed == meters)
            ScaleChoiceValues(false);
        ShowValue(choiceValues[size_t(row)]);
    }
    fRecord->units = typed;
}

void GSetDistanceLengthDlg::OnValueText() { SetOKFromValue(); }

bool GSetDistanceLengthDlg::OnOK()
{
    if (fRecord == nullptr)
        return false;
    // unitsFromList tells which of the two units controls is in use; the other one may hold
    // outdated text.
    if (unitsFromList)
    {
        int row = -1;
        OSGetListSelection(fPlatformWindow, kUnitsListID, &row);
        if (row >= 0 && size_t(row) < unitChoices.size())
            fRecord->units = unitChoices[size_t(row)];
        // Without a row the units stay; none at all are refused as typed.
        if (fRecord->units.empty())
            return false;
    }
    else
    {
        cppstring typed;
        OSGetControlText(fPlatformWindow, kUnitsEditID, &typed);
        if (typed.empty())
            return false;
        fRecord->units = typed;
    }
    // The units are already in the record here; a refused value leaves only the record's value
    // unchanged.
    const double value = ReadValue();
    if (!IsAcceptedValue(value))
        return false;
    if (!unitsFromList && !fRecord->units.empty() && choiceValues.size() >= 2)
        for (const cppstring& unit : unitChoices)
        {
            // Looks for the typed text inside the unit's name, so a part of the name matches too.
            // The first unit that matches ends the loop, which limits the message to one.
            if (unit.find(fRecord->units) == cppstring::npos)
                continue;
            // The user-defined row is left out, and the comparison is exact, unlike the tolerance
            // used in Initialize.
            for (size_t i = 0; i + 1 < choiceValues.size(); ++i)
                if (value == choiceValues[i])
                {
                    MessageBox(GetStringByKey(L"IDSX_PHOTOGATE_DISTANCE_INFO"));
                    break;
                }
            break;
        }
    fRecord->value = value;
    return true;
}

void GSetDistanceLengthDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// Nothing records which unit the rows are in except the record's units, so callers run this once
// per change and set those units alongside. The user-defined row is scaled with the presets.
void GSetDistanceLengthDlg::ScaleChoiceValues(bool toFeet)
{
    for (double& value : choiceValues)
        value = toFeet ? value / kMetersPerFoot : value * kMetersPerFoot;
}

void GSetDistanceLengthDlg::EnableValueEntry(bool on) { OSEnableControl(fPlatformWindow, kValueEditID, on); }

// Sets unitsFromList together with the visible control, since OnOK reads the units from whichever
// one the flag names.
void GSetDistanceLengthDlg::ShowTypedUnits(bool typed)
{
    OSEnableControl(fPlatformWindow, kUnitsEditID, typed);
    OSEnableControl(fPlatformWindow, kUnitsListID, !typed);
    OSShowControl(fPlatformWindow, kUnitsEditID, typed);
    OSShowControl(fPlatformWindow, kSymbolButtonID, typed);
    OSShowControl(fPlatformWindow, kUnitsListID, !typed);
    unitsFromList = !typed;
}

int GSetDistanceLengthDlg::SelectedPresetRow() const
{
    if (!fMotion)
        return -1;
    int row = -1;
    OSGetListSelection(fPlatformWindow, kChoiceListID, &row);
    return row >= 0 && size_t(row) + 1 < choiceValues.size() ? row : -1;
}

void GSetDistanceLengthDlg::ShowValue(double value)
{
    OSSetControlText(fPlatformWindow, kValueEditID, ConvertRealToDisplayString(value, 3, false));
}

// Parses the entry's text, so OK stores the number as displayed, not the entry of choiceValues
// behind it.
double GSetDistanceLengthDlg::ReadValue() const
{
    cppstring text;
    OSGetControlText(fPlatformWindow, kValueEditID, &text);
    return ConvertStringToReal(text);
}

void GSetDistanceLengthDlg::SetOKFromValue()
{
    OSEnableControl(fPlatformWindow, kDialogOKControl, IsAcceptedValue(ReadValue()));
}
