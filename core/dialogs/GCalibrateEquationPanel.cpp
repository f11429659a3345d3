/*
 * Shows the chosen calibration's coefficients and units for editing and turns the edited values
 * into a session calibration in the shared record. SetControls fills the list and the fields, and
 * OnChangeCalibration refills the fields for another choice. OnFieldChanged enables Apply only
 * while ValidateFields accepts the entries, and OnApply checks once more before it builds the
 * result. The choice is an index into the record's calibrations, which CurrentRecord turns into a
 * pointer or null. An applied result replaces the entry that already has the session name, or is
 * appended if there is none.
 */
#include "core/dialogs/GCalibrateEquationPanel.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "core/app/GApplicationBrain.h"
#include "core/resources/GPreferences.h"

#include "core/dialogs/GCalibrateLivePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
constexpr const char* kEquationPanelFile = "GCalibrateEquationPanel";
constexpr int32_t kSteinhartHartEquation = 12;
constexpr double kSmallestCoefficient = 1.1e-99;

// The reading lifts a tiny magnitude to the smallest one kept; the text's
// own magnitude tells whether it was below.
bool IsBelowSmallestCoefficient(const cppstring& text, double parsed)
{
    // Only a magnitude equal to the limit is ambiguous, being either typed as such or lifted to
    // it. 2.5 leaves here and 0 at the next test, while the texts 1.1e-99 and 1e-120 need the
    // second reading below, which accepts the first and reports the second.
    if (std::fabs(parsed) > kSmallestCoefficient)
        return false;
    if (std::fabs(parsed) < kSmallestCoefficient)
        return true;
    // wcstod does not know the user's separator. In the C locale it would stop at the comma of
    // 1,1e-120 and read 1, so the separator is turned into a point first.
    cppstring classic = text;
    if (GApplicationBrain* brain = GetAppBrain())
        if (brain->GetPreferences() != nullptr && brain->GetPreferences()->DecimalSeparator != L'.')
            classic = ReplaceAll(text, cppstring(1, brain->GetPreferences()->DecimalSeparator), L".");
    return std::fabs(std::wcstod(classic.c_str(), nullptr)) < kSmallestCoefficient;
}
}

GCalibrateEquationPanel::~GCalibrateEquationPanel() = default;

void GCalibrateEquationPanel::Initialize(void* window, SCalibrateDlgOptions* record)
{
    fPlatformWindow = window;
    fRecord = record;
    // SetEquationControls and the validation index these ID lists, so they have to be filled
    // before either runs.
    InitIDs();
}

void GCalibrateEquationPanel::InitIDs()
{
    // The two lists run in parallel: position 2 pairs entry 2503 with label 2521, both for
    // coefficient 2.
    coefficientEntryIDs = {2501, 2502, 2503, 2504, 2505};
    coefficientLabelIDs = {2519, 2520, 2521, 2522, 2523};
}

// Null without a record or when the index is negative or past the end. The pointer leads into the
// calibrations vector, so it must not be used after that vector has grown.
const CalibrationRecord* GCalibrateEquationPanel::CurrentRecord() const
{
    if (fRecord == nullptr)
        return nullptr;
    const int32_t index = fRecord->currentCalibration;
    return index >= 0 && size_t(index) < fRecord->calibrations.size() ? &fRecord->calibrations[size_t(index)] : nullptr;
}

// Needs a record with a sensor. The rows have to be rebuilt whenever the calibrations change,
// because OnChangeCalibration relies on them to turn the selected row into an index into that
// list.
void GCalibrateEquationPanel::FillCombo()
{
    fRows.Build(*fRecord->sensor, fRecord->autoID, fRecord->calibrations);
    fRows.FillCombo(fPlatformWindow, kCalibrationComboID, fRecord->currentCalibration);
}

void GCalibrateEquationPanel::SetControls()
{
    if (fRecord == nullptr || fRecord->sensor == nullptr)
        return;
    OSSetControlText(fPlatformWindow, kSensorNameLabelID, fRecord->sensor->GetNameWithSourcePrefix(true, false));
    FillCombo();
    SetEquationControls();
}

void GCalibrateEquationPanel::SetEquationControls()
{
    const CalibrationRecord* record = CurrentRecord();
    int32_t n = 0;
    if (record != nullptr)
    {
        cppstring description = GMBLDataCalibration::GetStaticCalibrationCoefficientNotes(*record);
        if (fRecord->sensor->sensorRecord.ReverseSupported)
            description += GetStringByKey(L"IDSX_CALIB_REVERSE_INFO");
        OSSetControlText(fPlatformWindow, kDescriptionLabelID, description);
        n = GMBLDataCalibration::GetNumCalibrationCoefficients(record->EquationType);
        // The page has five coefficient rows, so an equation with more could not be shown in full.
        OSAssert(n < 6, kEquationPanelFile, "SetEquationControls", __LINE__);
        OSSetControlText(fPlatformWindow, kUnitsEditID, record->PrettyUnits);
    }
    else
    {
        // No calibration chosen: no equation to edit.
        OSSetControlText(fPlatformWindow, kDescriptionLabelID, cppstring());
        OSSetControlText(fPlatformWindow, kUnitsEditID, cppstring());
    }
    for (int i = 0; i < kCoefficientCount; ++i)
    {
        // The null test comes first because the last test dereferences the record. An equation
        // with two displayable coefficients shows rows 0 and 1 and hides rows 2 to 4.
        const bool shown = record != nullptr && i < n && GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(*record, i);
        if (shown)
        {
            OSSetControlText(fPlatformWindow, coefficientLabelIDs[size_t(i)],
                             GMBLDataCalibration::GetStaticCalibrationCoefficientNName(*record, i));
            // A stored list shorter than the equation's count shows 0 for the coefficients it
            // lacks.
            const double value = size_t(i) < record->Coefficients.size() ? record->Coefficients[size_t(i)] : 0.0;
            OSSetControlText(fPlatformWindow, coefficientEntryIDs[size_t(i)],
                             ConvertRealToString(value, 7, kRealFormatGeneral));
        }
        OSShowControl(fPlatformWindow, coefficientLabelIDs[size_t(i)], shown);
        OSShowControl(fPlatformWindow, coefficientEntryIDs[size_t(i)], shown);
    }
    // The fields now match the stored calibration, so there is nothing to apply until one of them
    // changes.
    OSEnableControl(fPlatformWindow, kApplyButtonID, false);
    OSEnableControl(fPlatformWindow, kApplyNoteLabelID, false);
}

void GCalibrateEquationPanel::OnChangeCalibration()
{
    if (fRecord == nullptr)
        return;
    const int32_t index = fRows.GetSelectedIndex(fPlatformWindow, kCalibrationComboID);
    if (!OSAssert(index >= 0 && size_t(index) < fRecord->calibrations.size(), kEquationPanelFile,
                  "OnChangeCalibration", __LINE__))
        return;
    fRecord->currentCalibration = index;
    fRecord->calibrationChanged = true;
    SetEquationControls();
}

void GCalibrateEquationPanel::OnFieldChanged()
{
    const bool ok = ValidateFields();
    OSEnableControl(fPlatformWindow, kApplyButtonID, ok);
    OSEnableControl(fPlatformWindow, kApplyNoteLabelID, ok);
}

// Only the Steinhart-Hart equation restricts its units: the whole text must equal one of three
// temperature unit names from the string table. A mismatch also moves the focus to the units
// entry.
bool GCalibrateEquationPanel::ValidatePrettyUnits()
{
    const CalibrationRecord* record = CurrentRecord();
    if (record == nullptr)
        return false;
    if (record->EquationType != kSteinhartHartEquation)
        return true;
    cppstring units;
    OSGetControlText(fPlatformWindow, kUnitsEditID, &units);
    for (const wchar_t* key : {L"IDSX_SENSORMAP_UNITS_CELSIUS", L"IDSX_SENSORMAP_UNITS_FARENHEIT",
                               L"IDSX_SENSORMAP_UNITS_KELVIN"})
        if (units == GetStringByKey(key))
            return true;
    OSSetFocus(fPlatformWindow, kUnitsEditID);
    return false;
}

bool GCalibrateEquationPanel::ValidateFields()
{
    // Without a chosen calibration there is nothing to apply.
    const CalibrationRecord* record = CurrentRecord();
    if (record == nullptr)
        return false;
    const bool ok = ValidatePrettyUnits();
    const int32_t n = GMBLDataCalibration::GetNumCalibrationCoefficients(record->EquationType);
    // An equation without coefficients is judged by its units alone.
    if (n == 0 || !ok)
        return ok;
    for (int32_t i = 0; i < n && i < kCoefficientCount; ++i)
    {
        // A hidden entry is not refilled when the calibration changes and may hold an earlier
        // one's text, so it must not decide the result.
        if (!GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(*record, i))
            continue;
        cppstring text;
        OSGetControlText(fPlatformWindow, coefficientEntryIDs[size_t(i)], &text);
        double value = 0.0;
        if (!ParseLocalizedReal(text, &value) || !std::isfinite(value))
            return false;
        // Some coefficients may be zero and the calibration code says which; for the others a zero
        // or a magnitude below the limit is refused.
        if (!GMBLDataCalibration::IsStaticZeroCoefficientValueOK(*record, i) && IsBelowSmallestCoefficient(text, value))
            return false;
    }
    return true;
}

void GCalibrateEquationPanel::OnApply()
{
    const CalibrationRecord* current = CurrentRecord();
    if (!OSAssert(current != nullptr, kEquationPanelFile, "OnApply", __LINE__))
        return;
    // Apply takes only what validates.
    if (!ValidateFields())
        return;
    // A copy, so that the steps below do not depend on a list entry that the end of this method
    // may overwrite or move.
    const CalibrationRecord record = *current;
    const int32_t n = GMBLDataCalibration::GetNumCalibrationCoefficients(record.EquationType);
    std::vector<double> coefficients = record.Coefficients;
    // Makes each index below n valid: two stored coefficients for an equation of three gain a
    // third of 0.
    if (coefficients.size() < size_t(n))
        coefficients.resize(size_t(n), 0.0);
    // Hidden coefficients are not read from their entries and keep the former calibration's values
    // at this stage.
    for (int32_t i = 0; i < n && i < kCoefficientCount; ++i)
        if (GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(record, i))
        {
            cppstring text;
            OSGetControlText(fPlatformWindow, coefficientEntryIDs[size_t(i)], &text);
            ParseLocalizedReal(text, &coefficients[size_t(i)]);
        }
    cppstring units;
    OSGetControlText(fPlatformWindow, kUnitsEditID, &units);

    const SensorRecord& map = fRecord->sensor->sensorRecord;
    // An ID value of no auto-ID of the kind looks for any.
    const int32_t idValue = record.IDValue > 0 && IsInAutoIDRange(map, record.IDValue) ? record.IDValue : 0;
    CalibrationRecord result;
    // Units that match a calibration in the sensor's map make that calibration the base of the
    // result; other units start from the calibration being edited.
    if (GetCalibrationRecordByPrettyUnits(map, &result, units, idValue, kCalibrationSensorMap))
    {
        // The typed coefficients; one the page did not show keeps the map
        // calibration's own value, not the former calibration's.
        std::vector<double> taken = result.Coefficients;
        // The longer of the two lengths is used, so extra map coefficients survive. With two in
        // the map and three in the equation, the third comes from the edited list even if it is
        // hidden, as the map has no value for it.
        const int32_t count = std::max(int32_t(taken.size()), n);
        taken.resize(size_t(count), 0.0);
        for (int32_t i = 0; i < n && i < kCoefficientCount; ++i)
            if (GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(record, i) ||
                size_t(i) >= result.Coefficients.size())
                taken[size_t(i)] = coefficients[size_t(i)];
        // Other coefficients than the map's: the range is the typed
        // equation's over the sensor's input.
        if (taken != result.Coefficients)
        {
            // The comparison includes the length, so a list that was merely padded also gets a new
            // range; an identical list keeps the map's own range.
            result.Coefficients = taken;
            GMBLDataCalibration::ComputeYExtremes(map.SensorType, result, &result.YMin, &result.YMax);
        }
    }
    else
    {
        // The typed units and coefficients go in before the record is completed, with the former
        // calibration passed along beside it.
        result = record;
        result.Units = units;
        result.Coefficients = coefficients;
        map.CompleteCalibrationRecord(&result, &record);
        // A name that decides which coefficients show stays, so that no
        // coefficient the page kept hidden shows afterwards.
        for (int32_t i = 0; i < n; ++i)
            if (GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(result, i) !=
                GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(record, i))
            {
                result.UserName = record.UserName;
                break;
            }
    }
    // Set after both branches, since each starts from a whole record that brings its own storage
    // location and ID name.
    result.StorageLocation = kCalibrationUnsaved;
    result.IDName = GCalibrateLivePanel::kSessionCalibrationName;

    std::vector<CalibrationRecord>& list = fRecord->calibrations;
    // Stays -1 if no session calibration exists yet. Overwriting in place keeps the other indices
    // valid, while appending to a list of four gives index 4.
    int32_t index = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].IDName == GCalibrateLivePanel::kSessionCalibrationName)
        {
            list[i] = result;
            index = int32_t(i);
            break;
        }
    if (index < 0)
    {
        list.push_back(result);
        index = int32_t(list.size()) - 1;
    }
    fRecord->currentCalibration = index;
    // Has to follow the change of both list and index, because it rebuilds the rows and passes the
    // current index on as the one to select.
    FillCombo();
    OSEnableControl(fPlatformWindow, kApplyButtonID, false);
    OSEnableControl(fPlatformWindow, kApplyNoteLabelID, false);
    fRecord->calibrationChanged = true;
}
