// The logic of the "Set Distance or Length" dialog: a photogate's distance
// or length, picked from presets (the motion calibration) or typed with its
// units (the user-defined row, the pulse and gate calibrations).
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct DistanceLengthRecord;

class GSetDistanceLengthDlg : public GXPlatformDlg
{
public:
    enum
    {
        kCalibrationNameID = 2556,
        kChoiceListID = 2557,
        kChoiceLabelID = 2558,
        kValueEditID = 2559,
        kUnitsEditID = 2560,
        kUnitsListID = 2561,
        kSymbolButtonID = 2082,
        kSymbolMenuBase = 4200,
        kHelpPage = 115
    };
    // Metres per foot.
    static constexpr double kMetersPerFoot = 0.3048;

    GSetDistanceLengthDlg() = default;
    ~GSetDistanceLengthDlg() override;

    // Keeps the view and the caller's record, fills the controls and picks
    // the starting row and mode.
    void Initialize(void* window, DistanceLengthRecord* record);
    // The choice list's row changed: a preset shows its value in the listed
    // units, the user-defined row lets the value and units be typed.
    void OnCalibrationChoice();
    // The units list changed: the value and every row's value converted
    // (from metres when the units were neither metres nor feet).
    void OnUnitsChoice();
    // The units entry changed: the record's units follow at once.
    void OnUnitsText();
    // The value entry changed: OK only for a finite number above 0.
    void OnValueText();
    // Stores the units and the value shown; false, with no message, for
    // empty typed units or a value that is not a finite number above 0.  A
    // typed value equal to a preset tells so once and is accepted.
    bool OnOK() override;
    void OnHelp() override;

    const std::vector<cppstring>& GetChoiceNames() const { return choiceNames; }
    const std::vector<double>& GetChoiceValues() const { return choiceValues; }
    bool UnitsFromList() const { return unitsFromList; }

private:
    // Every row's value divided (to feet) or multiplied (to metres) by 0.3048.
    void ScaleChoiceValues(bool toFeet);
    void ConvertToMeters();
    void ConvertToFeet();
    void EnableValueEntry(bool on);
    // Typed mode: the units entry and symbol button; else the units list.
    void ShowTypedUnits(bool typed);
    // The selected row of the choice list when it is a preset row; -1 else.
    int SelectedPresetRow() const;
    void ShowValue(double value);
    double ReadValue() const;
    void SetOKFromValue();

    DistanceLengthRecord* fRecord = nullptr;
    bool fMotion = false;
    std::vector<cppstring> choiceNames;
    std::vector<double> choiceValues;
    std::vector<cppstring> unitChoices;
    bool unitsFromList = false;
};
