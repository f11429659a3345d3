/*
 * Shows and reads the family, background, justification and visibility options of text objects
 * through the caller's record. Set flags mark which values are determined. The flags for
 * justification and background are raised by the handlers at the moment of the click or choice,
 * and OnOK then reads the values without deriving those flags again. A new way of changing either
 * control must therefore raise its flag too.
 */
#include "core/dialogs/GTextOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/pageobjects/GUIText.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GXColor.h"

GTextOptionsDlg::~GTextOptionsDlg() = default;

void GTextOptionsDlg::Initialize(void* view, SGUITextDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    fJustificationIDs = {kLeftRadioID, kCenterRadioID, kRightRadioID};
    if (fOptions == nullptr)
        return;
    SGUITextDlgOptions& o = *fOptions;
    // A justification of 5, or one that is not set, checks none of the buttons.
    const bool shown = o.setJustification && o.justification >= 0 && o.justification <= 2;
    for (int i = 0; i < 3; ++i)
        OSSetCheck(view, fJustificationIDs[size_t(i)], shown && o.justification == i);

    OSSetListItems(view, kFontNameListID, std::vector<cppstring>(), o.fontName, -1);
    // Must follow the filling, which also passes the name as the list's text.
    if (!o.setFontName)
        OSSetListSelection(view, kFontNameListID, -1);
    // The constants stand for size, bold and italic, which this dialog does not take from its
    // record.
    OSSetFontButton(view, kFontButtonID, o.setFontName, o.fontName, true, 0, true, false, true, false, true, false);

    FillColorCombo(view, kBackgroundColorComboID, true, false);
    if (o.setBackground)
    {
        OSSetColorButtonColor(view, kBackgroundColorButtonID, o.backgroundColor);
        SelectColorInCombo(view, kBackgroundColorComboID, o.backgroundColor, true, false);
        // The stored colour is selected first and then replaced by row 0, the transparent row, so
        // the order of these steps decides what is seen.
        if (o.backgroundTransparent)
        {
            OSSetListSelection(view, kBackgroundColorComboID, 0);
            OSSetColorButtonColor(view, kBackgroundColorButtonID, GetStandardColor(kTransparentButtonColor));
        }
    }
    else
        OSSetListSelection(view, kBackgroundColorComboID, -1);
    OSTriStateSetState(view, kMakeAllTextVisibleCheckID, o.setMakeAllTextVisible, o.makeAllTextVisible);
}

bool GTextOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    SGUITextDlgOptions& o = *fOptions;
    void* view = fPlatformWindow;
    for (int i = 0; i < 3; ++i)
    {
        bool checked = false;
        OSGetCheck(view, fJustificationIDs[size_t(i)], &checked);
        // The loop index is the stored value, as in fJustificationIDs. With no button on, the
        // record keeps its old justification.
        if (checked)
            o.justification = i;
    }
    OSTriStateGetState(view, kMakeAllTextVisibleCheckID, &o.setMakeAllTextVisible, &o.makeAllTextVisible);
    // Takes the list's text without touching setFontName; only a font known to the button, below,
    // raises that flag.
    OSGetControlText(view, kFontNameListID, &o.fontName);
    // Only the family of a picked font is kept; while the button shows the
    // indeterminate text the name comes back as it was given.
    bool known[5] = {false, false, false, false, false};
    cppstring family;
    OSGetFontButton(view, kFontButtonID, &known[0], &family, &known[1], nullptr, &known[2], nullptr, &known[3],
                    nullptr, &known[4], nullptr);
    if (known[0])
    {
        o.setFontName = true;
        o.fontName = family;
    }
    // Transparency comes back separately from the colour. Whether either is to be applied still
    // depends on setBackground.
    GetColor(view, kBackgroundColorComboID, kBackgroundColorButtonID, &o.backgroundColor, &o.backgroundTransparent);
    return true;
}

void GTextOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GTextOptionsDlg::OnAlign(int radioID)
{
    SetRadioButtonGroup(fPlatformWindow, fJustificationIDs, radioID);
    // Raised even when the clicked button was already on, so a click always makes the
    // justification determined. OnOK relies on this, as it reads only the value.
    if (fOptions != nullptr)
        fOptions->setJustification = true;
}

void GTextOptionsDlg::OnAlignLeft() { OnAlign(kLeftRadioID); }
void GTextOptionsDlg::OnAlignCenter() { OnAlign(kCenterRadioID); }
void GTextOptionsDlg::OnAlignRight() { OnAlign(kRightRadioID); }

void GTextOptionsDlg::OnBackgroundColorComboChanged()
{
    if (fOptions == nullptr)
        return;
    // An accepted colour makes the background determined. Otherwise the combo and button are
    // restored from the unchanged flags, so an undetermined background is shown as undetermined
    // again.
    if (OnColorComboChanged(fPlatformWindow, kBackgroundColorComboID, kBackgroundColorButtonID, true, false))
        fOptions->setBackground = true;
    else
        RestoreColorCombo(fPlatformWindow, kBackgroundColorComboID, kBackgroundColorButtonID, fOptions->setBackground,
                          fOptions->backgroundTransparent, true);
}

void GTextOptionsDlg::OnBackgroundColorButton()
{
    // Unlike the combo handler, this one has nothing to restore on a cancel, as the combo was not
    // moved to get here.
    if (fOptions != nullptr &&
        ChooseCustomColor(fPlatformWindow, kBackgroundColorComboID, kBackgroundColorButtonID, true, false))
        fOptions->setBackground = true;
}

void GTextOptionsDlg::OnMakeAllTextVisibleCheck()
{
    // Only the set flag is passed; OnOK fetches both the flag and the check from the control.
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kMakeAllTextVisibleCheckID, &fOptions->setMakeAllTextVisible);
}
