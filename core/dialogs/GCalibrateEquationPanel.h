// The calibration dialog's "Equation" page: the equation of the chosen
// calibration, its units and one entry per coefficient.  "_Apply" turns
// valid edits into the dialog's "___Session___" calibration and the current
// choice; the sensor changes only on the dialog's OK.
#pragma once

#include <vector>

#include "core/dialogs/GCalibrationComboRows.h"
#include "core/dialogs/GXPlatformDlg.h"

struct CalibrationRecord;
struct SCalibrateDlgOptions;

class GCalibrateEquationPanel : public GXPlatformDlg
{
public:
    enum
    {
        kSensorNameLabelID = 1523,
        kCalibrationComboID = 1522,
        kDescriptionLabelID = 2498,
        kUnitsCaptionID = 2524,
        kUnitsEditID = 1549,
        kUnitsSymbolButtonID = 1993,
        kApplyNoteLabelID = 1551,
        kApplyButtonID = 1550,
        kCoefficientCount = 5
    };

    GCalibrateEquationPanel() = default;
    ~GCalibrateEquationPanel() override;

    void Initialize(void* window, SCalibrateDlgOptions* record);
    void InitIDs();

    void OnHelp() override {}
    // Edits reach the record only through "_Apply".
    void GetControls() override {}
    void SetControls() override;

    void SetEquationControls();
    void OnChangeCalibration();
    void OnFieldChanged();
    bool ValidateFields();
    bool ValidatePrettyUnits();
    void OnApply();

    const std::vector<int>& GetCoefficientEntryIDs() const { return coefficientEntryIDs; }
    const std::vector<int>& GetCoefficientLabelIDs() const { return coefficientLabelIDs; }

private:
    // The current entry, or null for no choice.
    const CalibrationRecord* CurrentRecord() const;
    void FillCombo();

    SCalibrateDlgOptions* fRecord = nullptr;
    std::vector<int> coefficientEntryIDs;
    std::vector<int> coefficientLabelIDs;
    GCalibrationComboRows fRows;
};
