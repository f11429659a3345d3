// The logic of the "Column Definition" page of the manual column dialog:
// name, short name, units (typed, or chosen from the sensor's units), data
// type, time-of-day format and the sensor's Identify button.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct GColumnOptions;
class GMBLSource;

class GManualColumnDefPanel : public GXPlatformDlg
{
public:
    enum
    {
        kNameID = 2258,
        kNameSymbolID = 2082,
        kShortNameID = 2263,
        kShortNameSymbolID = 2086,
        kUnitsID = 2267,
        kUnitChoiceID = 2268,
        kUnitsLabelID = 2269,
        kUnitsSymbolID = 2087,
        kDataTypeID = 2253,
        kFormatID = 2265,
        kFormatLabelID = 2266,
        kIdentifyID = 2256,
        kSensorNameID = 2262,
        kLabelsFrameID = 2257,
        // Controls of the generation of values, protection and the live
        // readout; the manual column dialog's layout builds none of them.
        kProtectedID = 2261,
        kLiveReadoutID = 2264,
        kGenerateID = 2254,
        kGenerateTypeID = 2255,
        kStartLabelID = 2248,
        kStartID = 2247,
        kNameStartID = 2246,
        kEndLabelID = 2250,
        kEndID = 2249,
        kIncrementLabelID = 2252,
        kIncrementID = 2251,
        kCountLabelID = 2260,
        kCountID = 2259,
        kNewHelpPage = 8,
        kEditHelpPage = 47
    };

    GManualColumnDefPanel() = default;
    ~GManualColumnDefPanel() override;

    // Keeps the view and the record (the caller's).
    void Initialize(void* view, GColumnOptions* options);
    void SetControls() override;
    void GetControls() override;
    void OnHelp() override;
    void ShowInsertSymbolButton(int editID) override;
    void HideInsertSymbolButton(int editID) override;

    // The person chose a data type: the format list offers that type's
    // formats with its default one chosen.
    void OnDataTypeChanged();
    void OnFormatChanged();
    // The sensor's interface makes itself known, once per identify pause.
    void OnIdentify();
    // 0 when the page is acceptable, else the control at fault (its text
    // selected) after the user has been told why.
    int Validate();

    // Handlers of the controls the dialog's layout does not build.
    void OnProtectedClicked();
    void OnGenerateClicked();
    void OnGenerateTypeChanged();
    void OnGenerateValueChanged(int entryID);

private:
    GMBLSource* FindSource() const;
    void FillUnitChoices();
    void FillTimeOfDayFormats(bool selectDefault);
    void ApplyGenerateSwitch();
    void ApplyGenerateKind(bool fromRecord);
    void ShowSequenceCount();
    double ReadNumber(int entryID, double current) const;

    GColumnOptions* fOptions = nullptr;
};
