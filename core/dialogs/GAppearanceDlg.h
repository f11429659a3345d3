// The logic of the appearance dialog: the font and the text and background
// colours of an analysis box, edited in place in the caller's working copy
// of the box's appearance block.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIHelperDataAppearance;

class GAppearanceDlg : public GXPlatformDlg
{
public:
    enum
    {
        kBoldCheckID = 1437,
        kTextColorComboID = 1438,
        kBackgroundColorComboID = 1439,
        kTextColorButtonID = 1440,
        kBackgroundColorButtonID = 1441,
        kFamilyListID = 1442,
        kFontButtonID = 1443,
        kItalicCheckID = 1444,
        kSizeListID = 1445,
        kUnderlineCheckID = 1446,
        kTextLabelID = 2714,
        kBackgroundLabelID = 2715
    };
    // The record's kind: 0 shows the style checks, 2 has no background.
    enum
    {
        kAppearanceWithStyleChecks = 0,
        kAppearanceNoBackground = 2
    };
    // The factory's kinds; any other value builds the full view.
    enum
    {
        kSimpleTextView = 1,
        kSimpleText1ColorView = 2
    };

    GAppearanceDlg() = default;
    ~GAppearanceDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* view, SGUIHelperDataAppearance* options);
    // Reads the controls into the record; false (equal decided colours)
    // keeps the dialog open.
    bool OnOK() override;
    // The dialog has no help page.
    void OnHelp() override;

    // A cancelled colour chooser leaves the control and the flag as they were.
    void OnTextColorCombo();
    void OnTextColorButton();
    void OnBackgroundColorCombo();
    void OnBackgroundColorButton();
    void OnBoldClicked();
    void OnItalicClicked();
    void OnUnderlineClicked();
    void OnFamilyListChanged();
    void OnSizeListChanged();

private:
    SGUIHelperDataAppearance* fOptions = nullptr;
};
