// The logic of the parameter control options dialog: which user parameter
// the selected controls show, that parameter's value, places and increment
// (written into the document at OK), the font and the two colours.
#pragma once

#include "core/app/GDocument.h"
#include "core/dialogs/GKeptNumberEntries.h"
#include "core/dialogs/GXPlatformDlg.h"

struct SGUIConstantDlgOptions;

class GConstantOptsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kBackgroundComboID = 2341,
        kBackgroundButtonID = 2342,
        kTextColorComboID = 2344,
        kTextColorButtonID = 2345,
        kParameterComboID = 2346,
        kEditParametersButtonID = 2347,
        kFontButtonID = 2349,
        kIncrementEntryID = 2350,
        kPlacesComboID = 2352,
        kValueEntryID = 2353,
        kTextLabelID = 2714,
        kBackgroundLabelID = 2715,
        kHelpPage = 129
    };

    GConstantOptsDlg();
    ~GConstantOptsDlg() override;

    // Keeps the view and the caller's record and fills the controls.
    void Initialize(void* view, SGUIConstantDlgOptions* options);
    // Validates the value and increment, writes a changed parameter into the
    // document (one undo step and message 613), and reads font and colours.
    bool OnOK() override;
    void OnHelp() override;

    void OnConstantCombo();
    void OnEditConstants();
    void OnValueEdit();
    void OnPlacesCombo();
    void OnIncrementEdit();
    void OnTextColorButton();
    void OnTextColorCombo();
    void OnBackgroundColorButton();
    void OnBackgroundColorCombo();

    const GUserParameter& GetCurrentParameter() const { return fCurrent; }

private:
    void RefreshConstantControls();
    void EnableControls();
    // The edited list into the document: undo step first, message 613 after.
    static void StoreParameters(const std::vector<GUserParameter>& edited);

    SGUIConstantDlgOptions* fOptions = nullptr;
    GUserParameter fCurrent;
    GKeptNumberEntries fKept;
};
