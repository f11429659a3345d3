// The logic of the text options dialog: the font family, background,
// justification and "make all text visible" of the selected text boxes.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SGUITextDlgOptions;

class GTextOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kCenterRadioID = 2706,
        kBackgroundColorComboID = 2707,
        kBackgroundColorButtonID = 2708,
        kFontNameListID = 2709,
        kFontButtonID = 2710,
        kLeftRadioID = 2711,
        kMakeAllTextVisibleCheckID = 2712,
        kRightRadioID = 2713,
        kBackgroundLabelID = 2716,
        kHelpPage = 12
    };

    GTextOptionsDlg() = default;
    ~GTextOptionsDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* view, SGUITextDlgOptions* options);
    // Reads the controls into the record; never refuses.
    bool OnOK() override;
    void OnHelp() override;

    void OnAlignLeft();
    void OnAlignCenter();
    void OnAlignRight();
    // A cancelled colour chooser leaves the control and the flag as they were.
    void OnBackgroundColorComboChanged();
    void OnBackgroundColorButton();
    void OnMakeAllTextVisibleCheck();

    // Left, Center, Right: the justifications 0, 1 and 2.
    const std::vector<int>& GetJustificationIDs() const { return fJustificationIDs; }

private:
    void OnAlign(int radioID);

    SGUITextDlgOptions* fOptions = nullptr;
    std::vector<int> fJustificationIDs;
};
