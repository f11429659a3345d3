/*
 * Edits one of the record's three vectors through a copy, fVector, and a copy of its flags,
 * fFlags. A flag tells whether its field is decided: SetControls shows a decided value, the change
 * handlers set the flag, and GetControls reads back the fields whose flag is set, with the hide
 * check as the exception that reports its own state. Most handlers record just that something
 * changed; the values stay in the controls until OnOK calls GetControls. Initialize must succeed
 * first, as SlotOf returns null without a record and the load and save then do nothing.
 */
#include "core/dialogs/GAnimatedVectorDlg.h"

#include <algorithm>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/resources/GHelpPages.h"

namespace
{
const char kAnimatedVectorDlgFile[] = "GAnimatedVectorDlg";
}

GAnimatedVectorDlg::~GAnimatedVectorDlg() = default;

GArrow* GAnimatedVectorDlg::SlotOf(SGUIAnimatedMeterDlgOptions* options, int vectorNumber)
{
    if (options == nullptr)
        return nullptr;
    switch (vectorNumber)
    {
    case 1: return &options->vector1;
    case 2: return &options->vector2;
    case 3: return &options->vector3;
    default: return nullptr;
    }
}

// Accepts the same numbers as SlotOf, so a caller that has a slot for a number also has flags for
// it. The result points into the record itself, and writing through it changes the record.
bool* GAnimatedVectorDlg::FlagsOf(SGUIAnimatedMeterDlgOptions* options, int vectorNumber)
{
    if (options == nullptr)
        return nullptr;
    switch (vectorNumber)
    {
    case 1: return options->vector1Apply;
    case 2: return options->vector2Apply;
    case 3: return options->vector3Apply;
    default: return nullptr;
    }
}

void GAnimatedVectorDlg::Initialize(void* view, SGUIAnimatedMeterDlgOptions* options, int vectorNumber)
{
    OSAssert(view != nullptr && options != nullptr, kAnimatedVectorDlgFile, "Initialize", __LINE__);
    OSAssert(vectorNumber >= 1 && vectorNumber <= 3, kAnimatedVectorDlgFile, "Initialize", __LINE__);
    // Repeats the asserted conditions, so nothing is stored if execution goes on after a failed
    // assertion. The slot test rejects numbers outside 1 to 3 before fNumber can take one.
    if (view == nullptr || options == nullptr || SlotOf(options, vectorNumber) == nullptr)
        return;
    fPlatformWindow = view;
    fOptions = options;
    fNumber = vectorNumber;
    SetControls();
}

void GAnimatedVectorDlg::SetControls()
{
    GArrow* slot = SlotOf(fOptions, fNumber);
    if (slot == nullptr)
        return;
    fVector = *slot;
    // FlagsOf cannot be null here because the slot was found. The record's array must hold at
    // least kFlagCount, that is six, flags.
    std::copy(FlagsOf(fOptions, fNumber), FlagsOf(fOptions, fNumber) + kFlagCount, fFlags);
    // Clears marks from an earlier fill; a stale edited mark would make NumberOf read the text
    // instead of returning the stored number.
    fFixedX = fFixedY = fScaleFactor = NumberEntry();
    const cppstring fixedText = GetStringByKey(L"IDSX_FIXED_COMPONENT");
    struct Side
    {
        bool applies, fixed;
        double value;
        uint32_t columnID;
        int entryID, popupID;
        NumberEntry* entry;
    };
    const Side sides[2] = {
        {fFlags[kFlagX], fVector.fixedX, fVector.x, fVector.xColumnID, kFixedXID, kXComponentID, &fFixedX},
        {fFlags[kFlagY], fVector.fixedY, fVector.y, fVector.yColumnID, kFixedYID, kYComponentID, &fFixedY}};
    for (const Side& side : sides)
    {
        cppstring selection = GetStringByKey(L"IDSX_BLANK");
        if (side.applies)
        {
            if (side.fixed)
            {
                OSSetControlText(fPlatformWindow, side.entryID, ConvertRealToString(side.value, 12, kRealFormatGeneral));
                OSEnableControl(fPlatformWindow, side.entryID, true);
                // Tells NumberOf that the text in this entry came from the stored number and not
                // from the user.
                side.entry->filled = true;
                selection = fixedText;
            }
            else
            {
                selection = GetComponentPopupNames(&side.columnID);
                OSEnableControl(fPlatformWindow, side.entryID, false);
            }
        }
        OSSetListItems(fPlatformWindow, side.popupID, fOptions->componentNames, selection, -1, true);
    }
    if (fFlags[kFlagScaleFactor])
    {
        OSSetControlText(fPlatformWindow, kScaleFactorID, ConvertRealToString(fVector.scaleFactor, 12, kRealFormatGeneral));
        fScaleFactor.filled = true;
    }
    if (fFlags[kFlagName])
        OSSetControlText(fPlatformWindow, kNameID, fVector.name);
    OSTriStateSetState(fPlatformWindow, kHideID, fFlags[kFlagHidden], fVector.hidden);
    FillColorCombo(fPlatformWindow, kColorComboID, false, false);
    if (fFlags[kFlagColor])
    {
        OSSetColorButtonColor(fPlatformWindow, kColorButtonID, fVector.color);
        SelectColorInCombo(fPlatformWindow, kColorComboID, fVector.color, false, false);
    }
    else
        OSSetListSelection(fPlatformWindow, kColorComboID, -1);
    // Remembers the row shown now, so that OnColorChanged can go back to it when a choice is
    // cancelled.
    fColorRow = -1;
    OSGetListSelection(fPlatformWindow, kColorComboID, &fColorRow);
}

GAnimatedVectorDlg::NumberEntry* GAnimatedVectorDlg::EntryOf(int entryID)
{
    switch (entryID)
    {
    case kFixedXID: return &fFixedX;
    case kFixedYID: return &fFixedY;
    case kScaleFactorID: return &fScaleFactor;
    default: return nullptr;
    }
}

double GAnimatedVectorDlg::NumberOf(int entryID, double stored)
{
    const NumberEntry* entry = EntryOf(entryID);
    // Turning a double into text and back can lose digits. A stored 1/3 that was shown but not
    // edited comes back as exactly the same double; after an edit, or if the entry was never
    // filled, the text is converted.
    if (entry != nullptr && entry->filled && !entry->edited)
        return stored;
    cppstring text;
    OSGetControlText(fPlatformWindow, entryID, &text);
    return ConvertStringToReal(text);
}

void GAnimatedVectorDlg::OnComponentChanged(bool horizontal)
{
    if (fOptions == nullptr)
        return;
    const int popupID = horizontal ? kXComponentID : kYComponentID;
    int row = -1;
    OSGetListSelection(fPlatformWindow, popupID, &row);
    const bool fixedChosen = row >= 0 && size_t(row) < fOptions->componentNames.size() &&
                             fOptions->componentNames[size_t(row)] == GetStringByKey(L"IDSX_FIXED_COMPONENT");
    // Just the flag is set here. The chosen column or fixed state is worked out from the list row
    // in GetControls.
    fFlags[horizontal ? kFlagX : kFlagY] = true;
    // The focus moves before the number entry is disabled below, so the entry cannot keep it.
    if (!fixedChosen)
        OSSetFocus(fPlatformWindow, kNameID);
    OSEnableControl(fPlatformWindow, horizontal ? kFixedXID : kFixedYID, fixedChosen);
    OSEnableControl(fPlatformWindow, horizontal ? kFixedXLabelID : kFixedYLabelID, fixedChosen);
}

void GAnimatedVectorDlg::OnEntryChanged(int entryID, int flag)
{
    // The name entry also comes through here. It has no NumberEntry, so EntryOf gives null and
    // only its flag is set.
    if (NumberEntry* entry = EntryOf(entryID))
        entry->edited = true;
    fFlags[flag] = true;
}

void GAnimatedVectorDlg::OnColorChanged()
{
    // A cancelled colour chooser changes nothing.
    if (!OnColorComboChanged(fPlatformWindow, kColorComboID, kColorButtonID, false, false))
    {
        OSSetListSelection(fPlatformWindow, kColorComboID, fColorRow);
        return;
    }
    fFlags[kFlagColor] = true;
    // The accepted row becomes the one to return to after a later cancelled choice.
    OSGetListSelection(fPlatformWindow, kColorComboID, &fColorRow);
}

void GAnimatedVectorDlg::OnCustomColor()
{
    if (!ChooseCustomColor(fPlatformWindow, kColorComboID, kColorButtonID, false, false))
        return;
    fFlags[kFlagColor] = true;
    // A custom colour may select another row, so the remembered row is renewed here too; otherwise
    // a later cancel would bring back the row from before this choice.
    OSGetListSelection(fPlatformWindow, kColorComboID, &fColorRow);
}

void GAnimatedVectorDlg::OnHideClicked() { OSTriStateOnClick(fPlatformWindow, kHideID, &fFlags[kFlagHidden]); }

void GAnimatedVectorDlg::GetControls()
{
    GArrow* slot = SlotOf(fOptions, fNumber);
    if (slot == nullptr)
        return;
    // The colour is taken from the button, not from the list row, so a custom colour is read the
    // same way as a listed one.
    if (fFlags[kFlagColor])
        OSGetColorButtonColor(fPlatformWindow, kColorButtonID, &fVector.color);
    if (fFlags[kFlagName])
        OSGetControlText(fPlatformWindow, kNameID, &fVector.name);
    bool determinate = false, ticked = false;
    OSTriStateGetState(fPlatformWindow, kHideID, &determinate, &ticked);
    // An indeterminate check keeps the hidden value loaded from the slot.
    if (determinate)
        fVector.hidden = ticked;
    if (fFlags[kFlagScaleFactor])
        fVector.scaleFactor = NumberOf(kScaleFactorID, fVector.scaleFactor);
    const cppstring fixedText = GetStringByKey(L"IDSX_FIXED_COMPONENT");
    for (bool horizontal : {true, false})
    {
        // An undecided component keeps the column, fixed state and value that were loaded.
        if (!fFlags[horizontal ? kFlagX : kFlagY])
            continue;
        int row = -1;
        OSGetListSelection(fPlatformWindow, horizontal ? kXComponentID : kYComponentID, &row);
        // Guards the index below: with five names, rows 0 to 4 pass, while -1 and 5 leave the
        // component as loaded.
        if (row < 0 || size_t(row) >= fOptions->componentNames.size())
            continue;
        const cppstring& text = fOptions->componentNames[size_t(row)];
        uint32_t& columnID = horizontal ? fVector.xColumnID : fVector.yColumnID;
        bool& fixed = horizontal ? fVector.fixedX : fVector.fixedY;
        double& value = horizontal ? fVector.x : fVector.y;
        if (text != fixedText)
        {
            columnID = GetColumnIDByName(text);
            fixed = false;
        }
        else
        {
            fixed = true;
            // If a component opened as fixed 2.5, was switched to a column and then back without
            // typing, its entry still counts as filled and unedited, so 2.5 is returned. If it
            // opened on a column, the entry was never filled and its text is read.
            value = NumberOf(horizontal ? kFixedXID : kFixedYID, value);
            // A fixed component keeps no column, so the ID from an earlier choice is dropped.
            columnID = 0;
        }
    }
    // Set on the copy before it is assigned, so the mark reaches the slot together with the other
    // fields.
    fVector.vectorDefined = true;
    *slot = fVector;
    // The flags go back with the values, including those the handlers switched on. Fields left
    // undecided stay marked so.
    std::copy(fFlags, fFlags + kFlagCount, FlagsOf(fOptions, fNumber));
}

bool GAnimatedVectorDlg::OnOK()
{
    GetControls();
    return true;
}

void GAnimatedVectorDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
