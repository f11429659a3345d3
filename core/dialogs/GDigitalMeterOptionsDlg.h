// The logic of the "Digital Meter Options" dialog: the column a meter shows,
// its short name, font, background and black text, and its alarm.  Several
// meters are edited at once: a value they differ on has its apply flag
// clear and its control shows the mixed state until the person sets it.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIDigitalMeterDlgOptions;

class GDigitalMeterOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kAlarmAboveID = 2295,
        kAlarmBelowID = 2296,
        kAlertSoundID = 2297,
        kUnitsLabelID = 2299,
        kAlarmValueID = 2300,
        kAlarmEnabledID = 2301,
        kBlackTextID = 2302,
        kBoldID = 2303,
        kColorComboID = 2304,
        kColorButtonID = 2305,
        kColumnID = 2306,
        kFamilyID = 2307,
        kFontButtonID = 2308,
        kItalicID = 2309,
        kShortNameID = 2310,
        kBackgroundLabelID = 2715,
        kHelpPage = 86
    };

    GDigitalMeterOptionsDlg() = default;
    ~GDigitalMeterOptionsDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* window, SGUIDigitalMeterDlgOptions* options);
    // Reads the controls into the record; refuses black text on black.
    bool OnOK() override;
    void OnHelp() override;

    void OnColumnChanged();
    void OnUseShortNameClicked();
    void OnDisplayBlackTextClicked();
    void OnBackgroundColorCombo();
    void OnBackgroundColorButton();
    void OnBoldClicked();
    void OnItalicClicked();
    void OnAlarmEnabledClicked();
    void OnAlarmAbove();
    void OnAlarmBelow();
    void OnAlertSoundClicked();
    void UpdateAlarmControls();

private:
    SGUIDigitalMeterDlgOptions* fOptions = nullptr;
    std::vector<int> fAlarmRadioIDs;
    // The colour combo's row before the person's latest choice.
    int fColorRow = -1;
};
