// The logic of the text annotation options dialog: the font family,
// background and justification of the selected annotations and their
// border: shown, colour and thickness.  Arrowheads pass through.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SGUITextAnnotationDlgOptions;

class GTextAnnotationOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kArrowheadCountListID = 2692,
        kCenterRadioID = 2693,
        kLeftRadioID = 2694,
        kBackgroundColorComboID = 2695,
        kBackgroundColorButtonID = 2696,
        kEdgeColorComboID = 2697,
        kEdgeColorButtonID = 2698,
        kThicknessListID = 2699,
        kFontNameListID = 2700,
        kFontButtonID = 2701,
        kPointerTypeListID = 2702,
        kRightRadioID = 2703,
        kRightYAxisCheckID = 2704,
        kShowEdgeCheckID = 2705,
        kBackgroundLabelID = 2716,
        kHelpPage = 76,
        kThicknessCount = 7
    };

    GTextAnnotationOptionsDlg() = default;
    ~GTextAnnotationOptionsDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* view, SGUITextAnnotationDlgOptions* options);
    // Reads the controls into the record; never refuses.
    bool OnOK() override;
    void OnHelp() override;

    void OnAlignLeft();
    void OnAlignCenter();
    void OnAlignRight();
    // A cancelled colour chooser leaves the control and the flag as they were.
    void OnBackgroundColorComboChanged();
    void OnBackgroundColorButton();
    void OnEdgeColorComboChanged();
    void OnEdgeColorButton();
    void OnShowEdgeCheck();
    void OnArrowRightYAxisCheck();

    // Left, Center, Right: the justifications 0, 1 and 2.
    const std::vector<int>& GetJustificationIDs() const { return fJustificationIDs; }

private:
    SGUITextAnnotationDlgOptions* fOptions = nullptr;
    std::vector<int> fJustificationIDs;
};
