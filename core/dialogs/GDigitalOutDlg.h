// The logic of the "Digital Out" dialog: the rule by which a digital output
// control unit switches its lines, a column of the latest data set compared
// with a typed number or a user parameter.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GKeptNumberEntries.h"
#include "core/dialogs/GXPlatformDlg.h"

struct GMBLPRXSourceRecord;

class GDigitalOutDlg : public GXPlatformDlg
{
public:
    enum
    {
        kTurnOnCheckID = 1933,
        kParameterComboID = 1934,
        kUseParameterRadioID = 1935,
        kGreaterThanRadioID = 1936,
        kLessThanRadioID = 1937,
        kLineComboID = 1938,
        kLinesLabelID = 1939,
        kUseValueRadioID = 1940,
        kColumnComboID = 1941,
        kIsLabelID = 1942,
        kValueEditID = 1943,
        kUnitsLabelID = 1944,
        kHelpPage = 90
    };

    GDigitalOutDlg() = default;
    ~GDigitalOutDlg() override;

    // Keeps the view and the caller's record and fills the controls.
    void Initialize(void* window, GMBLPRXSourceRecord* record);
    // Enables the controls the check and the threshold radio allow.
    void EnableControls();
    // The units of the chosen column beside the threshold.
    void OnSensors();
    // Takes over the chosen user parameter, or edits the parameters.
    void OnConstantCombo();
    void OnGreaterThan();
    void OnLessThan();
    void OnUseValue();
    void OnUseConstant();
    // Stores the controls; a rule that is on needs a number, or a user
    // parameter, to compare with.
    bool OnOK() override;
    void OnHelp() override;

    // The texts of the line list: the configurations up to their marker.
    static std::vector<cppstring> LineTexts();

private:
    bool Refuse(const wchar_t* key, int focusID);

    GMBLPRXSourceRecord* fRecord = nullptr;
    std::vector<int> fComparisonIDs;
    std::vector<int> fThresholdIDs;
    // The IDs of the rows of the column combo.
    std::vector<uint32_t> fColumnIDs;
    size_t fLineCount = 0;
    GKeptNumberEntries fNumbers;
};
