/*
 * Copies a caller's options record into the dialog's controls, reacts to clicks, and copies the
 * controls back into that same record on OK. Initialize must run first, because it stores the
 * window and record that the handlers use. Most values stay in their controls until OnOK reads
 * them. The alarm switch and the apply flags are updated in the record during clicks, and the
 * alarm controls are greyed or enabled from the record. The colour handlers share the remembered
 * combo row, so that a cancelled choice can be undone.
 */
#include "core/dialogs/GDigitalMeterOptionsDlg.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/resources/GColor.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GXColor.h"

namespace
{
const int kBlack = 46;
const int kTransparentShown = 44;

}   // namespace

GDigitalMeterOptionsDlg::~GDigitalMeterOptionsDlg() = default;

// The record is held by pointer and OnOK writes through it, so it must stay alive as long as the
// dialog uses it. With a null argument nothing is stored or filled.
void GDigitalMeterOptionsDlg::Initialize(void* window, SGUIDigitalMeterDlgOptions* options)
{
    OSAssert(window != nullptr && options != nullptr, "GDigitalMeterOptionsDlg.cpp", "Initialize", __LINE__);
    if (window == nullptr || options == nullptr)
        return;
    fPlatformWindow = window;
    fOptions = options;
    SGUIDigitalMeterDlgOptions& o = *fOptions;

    SetNameChoice(window, kColumnID, o.columnNames, o.applyColumn, o.columnName);
    OSTriStateSetState(window, kShortNameID, o.applyShortName, o.shortName);
    // This platform offers no family list: the font button is the font control.
    SetNameChoice(window, kFamilyID, std::vector<cppstring>(), o.applyFontName, o.fontName);
    OSTriStateSetState(window, kBoldID, o.applyBold, o.bold);
    OSTriStateSetState(window, kItalicID, o.applyItalic, o.italic);
    OSSetFontButton(window, kFontButtonID, o.applyFontName, o.fontName, true, 0, o.applyBold, o.bold, o.applyItalic,
                    o.italic, true, false);

    FillColorCombo(window, kColorComboID, true, false);
    if (o.applyBackground)
    {
        OSSetColorButtonColor(window, kColorButtonID, o.backgroundColor);
        SelectColorInCombo(window, kColorComboID, o.backgroundColor, true, false);
        // Runs after the colour has been selected, so that row 0, the transparent entry, wins. The
        // button then shows a substitute colour, while the record's backgroundColor is left alone
        // here.
        if (o.transparent)
        {
            OSSetListSelection(window, kColorComboID, 0);
            OSSetColorButtonColor(window, kColorButtonID, GetStandardColor(kTransparentShown));
        }
    }
    else
        OSSetListSelection(window, kColorComboID, -1);
    // Read back once the combo is filled, so that the first cancelled colour choice already has a
    // row to return to.
    fColorRow = GetListSelectionRow(window, kColorComboID);

    OSTriStateSetState(window, kBlackTextID, o.applyBlackText, o.blackText);
    OSTriStateSetState(window, kAlarmEnabledID, o.applyAlarmEnabled, o.alarmEnabled);
    fAlarmRadioIDs = {kAlarmAboveID, kAlarmBelowID};
    // When the meters differ, neither radio button is set here. OnOK takes two unchecked buttons
    // to mean that the direction was not chosen.
    if (o.applyAlarmAbove)
        SetRadioButtonGroup(window, fAlarmRadioIDs, o.alarmAbove ? kAlarmAboveID : kAlarmBelowID);
    if (o.applyAlarmValue)
        OSSetControlText(window, kAlarmValueID, ConvertRealToString(o.alarmValue, 3, kRealFormatGeneral, false));
    OSTriStateSetState(window, kAlertSoundID, o.applyAlertSound, o.alertSound);
    // Works from the alarm flags in the record, not from the check box.
    UpdateAlarmControls();
    // Reads the column control's text, so it has to follow the SetNameChoice call that fills that
    // control.
    OnColumnChanged();
}

// Without a record there is nothing to store and the dialog may close. Otherwise the record is
// filled before the colour check, so a refusal leaves the new values in it, and the next OK reads
// the controls again.
bool GDigitalMeterOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    void* window = fPlatformWindow;
    SGUIDigitalMeterDlgOptions& o = *fOptions;

    GetNameChoice(window, kColumnID, o.columnNames, &o.applyColumn, &o.columnName);
    OSTriStateGetState(window, kShortNameID, &o.applyShortName, &o.shortName);
    if (OSGetControlWidget(window, kFamilyID) != nullptr)
    {
        const int familyRow = GetListSelectionRow(window, kFamilyID);
        o.applyFontName = familyRow >= 0;
        o.fontName.clear();
        if (o.applyFontName)
            OSGetControlText(window, kFamilyID, &o.fontName);
    }
    OSGetFontButton(window, kFontButtonID, &o.applyFontName, &o.fontName, nullptr, nullptr, &o.applyBold, &o.bold,
                    &o.applyItalic, &o.italic, nullptr, nullptr);
    // The check boxes are read after the font button, which reports bold and italic into the same
    // fields, so their answer is the one that stays.
    OSTriStateGetState(window, kBoldID, &o.applyBold, &o.bold);
    OSTriStateGetState(window, kItalicID, &o.applyItalic, &o.italic);
    // No apply flag is passed here: applyBackground is set by the two colour handlers once a
    // colour has been chosen.
    GetColor(window, kColorComboID, kColorButtonID, &o.backgroundColor, &o.transparent);
    OSTriStateGetState(window, kBlackTextID, &o.applyBlackText, &o.blackText);
    OSTriStateGetState(window, kAlarmEnabledID, &o.applyAlarmEnabled, &o.alarmEnabled);
    bool above = false, below = false;
    OSGetCheck(window, kAlarmAboveID, &above);
    OSGetCheck(window, kAlarmBelowID, &below);
    // With neither button checked, alarmAbove and its flag keep their former values. With Below
    // checked, above is false, and that is what gets stored.
    if (above || below)
    {
        o.applyAlarmAbove = true;
        o.alarmAbove = above;
    }
    cppstring threshold;
    OSGetControlText(window, kAlarmValueID, &threshold);
    // An empty field leaves the threshold and its flag as they were, so meters with different
    // thresholds are not forced to a common one.
    if (!threshold.empty())
    {
        o.applyAlarmValue = true;
        o.alarmValue = ConvertStringToReal(threshold);
    }
    OSTriStateGetState(window, kAlertSoundID, &o.applyAlertSound, &o.alertSound);

    // A transparent background passes even if its stored colour is black, since that colour is not
    // what lies behind the text.
    if (!o.transparent && o.blackText && ColorsEqual(o.backgroundColor, GetStandardColor(kBlack)))
    {
        MessageBox(GetStringByKey(L"IDSX_SAME_COLOR_ERROR"));
        return false;
    }
    return true;
}

void GDigitalMeterOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// Both flags must be set: if the meters disagree, applyAlarmEnabled is false and the controls are
// greyed even when alarmEnabled happens to be true.
void GDigitalMeterOptionsDlg::UpdateAlarmControls()
{
    const bool enabled = fOptions != nullptr && fOptions->applyAlarmEnabled && fOptions->alarmEnabled;
    for (int id : {int(kAlarmAboveID), int(kAlarmBelowID), int(kAlarmValueID), int(kAlertSoundID), int(kUnitsLabelID)})
        OSEnableControl(fPlatformWindow, id, enabled);
}

// An empty or unknown name, or no data world, gives empty units. The label is still written, so
// the units of the previous column do not linger.
void GDigitalMeterOptionsDlg::OnColumnChanged()
{
    cppstring name;
    OSGetControlText(fPlatformWindow, kColumnID, &name);
    cppstring units;
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (GColumn* column = world != nullptr && !name.empty() ? world->FindColumnByFullName(name) : nullptr)
        units = column->GetUnits();
    OSSetControlText(fPlatformWindow, kUnitsLabelID, units);
}

// Passes just the apply flag; the new value itself is picked up from the check box in OnOK. The
// black text, bold, italic and alert sound handlers work the same way.
void GDigitalMeterOptionsDlg::OnUseShortNameClicked()
{
    OSTriStateOnClick(fPlatformWindow, kShortNameID, &fOptions->applyShortName);
}

void GDigitalMeterOptionsDlg::OnDisplayBlackTextClicked()
{
    OSTriStateOnClick(fPlatformWindow, kBlackTextID, &fOptions->applyBlackText);
}

void GDigitalMeterOptionsDlg::OnBoldClicked() { OSTriStateOnClick(fPlatformWindow, kBoldID, &fOptions->applyBold); }

void GDigitalMeterOptionsDlg::OnItalicClicked()
{
    OSTriStateOnClick(fPlatformWindow, kItalicID, &fOptions->applyItalic);
}

void GDigitalMeterOptionsDlg::OnAlertSoundClicked()
{
    OSTriStateOnClick(fPlatformWindow, kAlertSoundID, &fOptions->applyAlertSound);
}

void GDigitalMeterOptionsDlg::OnAlarmEnabledClicked()
{
    OSTriStateOnClick(fPlatformWindow, kAlarmEnabledID, &fOptions->applyAlarmEnabled);
    // Unlike the other check boxes, this one is read back at once, because UpdateAlarmControls
    // decides from the record and would otherwise see the state before the click.
    OSTriStateGetState(fPlatformWindow, kAlarmEnabledID, &fOptions->applyAlarmEnabled, &fOptions->alarmEnabled);
    UpdateAlarmControls();
}

// Moves the mark within the group stored by Initialize; the record learns the direction in OnOK.
void GDigitalMeterOptionsDlg::OnAlarmAbove() { SetRadioButtonGroup(fPlatformWindow, fAlarmRadioIDs, kAlarmAboveID); }

void GDigitalMeterOptionsDlg::OnAlarmBelow() { SetRadioButtonGroup(fPlatformWindow, fAlarmRadioIDs, kAlarmBelowID); }

// A cancelled colour chooser changes nothing: the combo shows its former row.
void GDigitalMeterOptionsDlg::OnBackgroundColorCombo()
{
    const int row = GetListSelectionRow(fPlatformWindow, kColorComboID);
    // Row 1 is the entry that opens the colour chooser; the other rows are handled by
    // OnColorComboChanged.
    if (row == 1)
    {
        if (!ChooseCustomColor(fPlatformWindow, kColorComboID, kColorButtonID, true, false))
        {
            // The combo already stands on row 1 when this runs, so a cancel has to put back the
            // remembered row. Returning here also leaves applyBackground unchanged.
            OSSetListSelection(fPlatformWindow, kColorComboID, fColorRow);
            return;
        }
    }
    else
        OnColorComboChanged(fPlatformWindow, kColorComboID, kColorButtonID, true, false);
    fOptions->applyBackground = true;
    fColorRow = GetListSelectionRow(fPlatformWindow, kColorComboID);
}

// A cancel needs no repair here, since pressing the button did not move the combo. After a choice
// the row is read again, so that a later cancel from the combo returns to the present row and not
// an older one.
void GDigitalMeterOptionsDlg::OnBackgroundColorButton()
{
    if (!ChooseCustomColor(fPlatformWindow, kColorComboID, kColorButtonID, true, false))
        return;
    fOptions->applyBackground = true;
    fColorRow = GetListSelectionRow(fPlatformWindow, kColorComboID);
}
