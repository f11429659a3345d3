/*
 * Fills the controls from the caller's record and one user parameter, then writes both back at OK.
 * The edited parameter lives in fCurrent, a working copy: the edit handlers change the copy, and
 * the document's list changes only through StoreParameters. The apply flags of the record decide
 * what is shown, since a property without its flag starts with an empty field or no selection.
 * Initialize must run first, because the handlers work through the view and record it keeps.
 * RefreshConstantControls rewrites the fields from fCurrent, so text not yet taken has to be saved
 * before it is called.
 */
#include "core/dialogs/GConstantOptsDlg.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GXColor.h"

namespace
{
// The places list has rows 0 to 9, and a row's index is itself the number of places: row 3 means
// three places.
const int kPlacesChoices = 10;

// Unequal, or either not a number.
bool Differ(double a, double b) { return !(a == b); }
}

// These values stand in until a parameter is found by name or picked from the list; Initialize
// keeps them when the document has no parameter of the record's name.
GConstantOptsDlg::GConstantOptsDlg()
{
    fCurrent.Name.clear();
    fCurrent.Value = 0.0;
    fCurrent.NumPlaces = 3;
    fCurrent.Increment = 1.0;
    fCurrent.Editable = true;
    fCurrent.Units.clear();
    fCurrent.CustomName = 1;
}

GConstantOptsDlg::~GConstantOptsDlg() = default;

void GConstantOptsDlg::Initialize(void* view, SGUIConstantDlgOptions* options)
{
    OSAssert(view != nullptr && options != nullptr, "GConstantOptsDlg", "Initialize", __LINE__);
    fPlatformWindow = view;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    // The record is only read here, so filling the controls changes none of its flags.
    const SGUIConstantDlgOptions& o = *fOptions;
    GDocument* document = GetAppDocument();
    if (o.applyName && document != nullptr)
    {
        // A separate record receives the lookup, and fCurrent is replaced only on success, so a
        // failed search leaves the constructor's values whole.
        GUserParameter found;
        if (document->GetUserParameter(o.name, &found))
            fCurrent = found;
    }
    RefreshConstantControls();
    EnableControls();

    OSSetFontButton(view, kFontButtonID, o.applyFontName, o.fontName, true, 0, o.applyBold, o.bold, o.applyItalic,
                    o.italic, true, false);

    // Row -1 leaves the list without a selection, which shows that the colour does not apply to
    // the controls being edited.
    FillColorCombo(view, kTextColorComboID, false, false);
    if (o.applyTextColor)
    {
        OSSetColorButtonColor(view, kTextColorButtonID, o.textColor);
        SelectColorInCombo(view, kTextColorComboID, o.textColor, false, false);
    }
    else
        OSSetListSelection(view, kTextColorComboID, -1);

    FillColorCombo(view, kBackgroundComboID, true, false);
    if (o.applyBackground)
    {
        OSSetColorButtonColor(view, kBackgroundButtonID, o.backgroundColor);
        SelectColorInCombo(view, kBackgroundComboID, o.backgroundColor, true, false);
        // This has to follow the colour selection above, because it replaces both the row and the
        // button colour: a transparent background shows row 0 whatever colour the record also
        // holds.
        if (o.transparent)
        {
            OSSetListSelection(view, kBackgroundComboID, 0);
            OSSetColorButtonColor(view, kBackgroundButtonID, GetStandardColor(kTransparentButtonColor));
        }
    }
    else
        OSSetListSelection(view, kBackgroundComboID, -1);
}

// Rebuilds the lists and rewrites both number fields from fCurrent. Without applyName the value
// and increment fields are left untouched and the places list gets no selection.
void GConstantOptsDlg::RefreshConstantControls()
{
    void* view = fPlatformWindow;
    std::vector<cppstring> rows;
    const int selected = GetMathConstantStrings(&rows, fCurrent);
    OSSetListItems(view, kParameterComboID, rows, cppstring(), -1);
    OSSetListSelection(view, kParameterComboID, selected);
    const bool named = fOptions != nullptr && fOptions->applyName;
    // Both numbers in the general form, kept whole while their text stands.
    if (named)
        fKept.Write(view, kValueEntryID, fCurrent.Value);
    std::vector<cppstring> places;
    for (int i = 0; i < kPlacesChoices; ++i)
        places.push_back(ConvertUnsignedLongToString(uint32_t(i)));
    OSSetListItems(view, kPlacesComboID, places, cppstring(), -1);
    // A stored number of places outside 0 to 9 has no row: 12, for example, gives selection -1,
    // while fCurrent keeps the 12 until a row is picked.
    const bool placesShown = named && fCurrent.NumPlaces >= 0 && fCurrent.NumPlaces < kPlacesChoices;
    OSSetListSelection(view, kPlacesComboID, placesShown ? fCurrent.NumPlaces : -1);
    if (named)
        fKept.Write(view, kIncrementEntryID, fCurrent.Increment);
}

// The value and increment open only for an editable parameter, whereas the places can be chosen
// for a parameter that is not editable too.
void GConstantOptsDlg::EnableControls()
{
    const bool named = fOptions != nullptr && fOptions->applyName;
    OSEnableControl(fPlatformWindow, kValueEntryID, named && fCurrent.Editable);
    OSEnableControl(fPlatformWindow, kIncrementEntryID, named && fCurrent.Editable);
    OSEnableControl(fPlatformWindow, kPlacesComboID, named);
}

// The row is used as an index into the document's parameter list, so the rows of
// GetMathConstantStrings must stand in the same order as that list.
void GConstantOptsDlg::OnConstantCombo()
{
    int row = -1;
    OSGetListSelection(fPlatformWindow, kParameterComboID, &row);
    GDocument* document = GetAppDocument();
    if (row < 0 || fOptions == nullptr || document == nullptr)
        return;
    const std::vector<GUserParameter> list = document->UserParameters;
    OSAssert(size_t(row) < list.size(), "GConstantOptsDlg", "OnConstantCombo", __LINE__);
    if (size_t(row) >= list.size())
        return;
    // The flag must be set before the refresh, which would otherwise skip the value and increment
    // of the parameter just picked.
    fOptions->applyName = true;
    fCurrent = list[size_t(row)];
    RefreshConstantControls();
    // The refresh selects a row by looking at fCurrent; setting the picked row again keeps the
    // person's choice in any case.
    OSSetListSelection(fPlatformWindow, kParameterComboID, row);
    EnableControls();
}

// A change of places refreshes the controls, which would replace typed text with the numbers of
// fCurrent. Texts and numbers are therefore read first, and a text is put back when its number is
// unreadable or differs from fCurrent: with 5 stored and 7 typed, the 7 stays.
void GConstantOptsDlg::OnPlacesCombo()
{
    int row = -1;
    OSGetListSelection(fPlatformWindow, kPlacesComboID, &row);
    if (row < 0 || row >= kPlacesChoices)
        return;
    // A typed value or increment not yet taken stays as typed.
    cppstring value, increment;
    OSGetControlText(fPlatformWindow, kValueEntryID, &value);
    OSGetControlText(fPlatformWindow, kIncrementEntryID, &increment);
    const double keptValue = fKept.Read(fPlatformWindow, kValueEntryID);
    const double keptIncrement = fKept.Read(fPlatformWindow, kIncrementEntryID);
    fCurrent.NumPlaces = row;
    RefreshConstantControls();
    if (!(std::isfinite(keptValue) && keptValue == fCurrent.Value))
        OSSetControlText(fPlatformWindow, kValueEntryID, value);
    if (!(std::isfinite(keptIncrement) && keptIncrement == fCurrent.Increment))
        OSSetControlText(fPlatformWindow, kIncrementEntryID, increment);
}

// An entry that is not yet a number, such as a lone minus sign, leaves the last good value in
// place; the complaint waits for OnOK.
void GConstantOptsDlg::OnValueEdit()
{
    const double value = fKept.Read(fPlatformWindow, kValueEntryID);
    if (std::isfinite(value))
        fCurrent.Value = value;
}

void GConstantOptsDlg::OnIncrementEdit()
{
    const double increment = fKept.Read(fPlatformWindow, kIncrementEntryID);
    if (std::isfinite(increment) && increment > 0)
        fCurrent.Increment = increment;
}

void GConstantOptsDlg::OnTextColorCombo()
{
    if (fOptions == nullptr)
        return;
    // The flag is raised only when a colour was really taken. Otherwise the list has already moved
    // to another row and must be put back to agree with the old state.
    if (OnColorComboChanged(fPlatformWindow, kTextColorComboID, kTextColorButtonID, false, false))
        fOptions->applyTextColor = true;
    else
        RestoreColorCombo(fPlatformWindow, kTextColorComboID, kTextColorButtonID, fOptions->applyTextColor, false,
                          false);
}

void GConstantOptsDlg::OnTextColorButton()
{
    if (fOptions != nullptr && ChooseCustomColor(fPlatformWindow, kTextColorComboID, kTextColorButtonID, false, false))
        fOptions->applyTextColor = true;
}

void GConstantOptsDlg::OnBackgroundColorCombo()
{
    if (fOptions == nullptr)
        return;
    if (OnColorComboChanged(fPlatformWindow, kBackgroundComboID, kBackgroundButtonID, true, false))
        fOptions->applyBackground = true;
    else
        RestoreColorCombo(fPlatformWindow, kBackgroundComboID, kBackgroundButtonID, fOptions->applyBackground,
                          fOptions->transparent, true);
}

void GConstantOptsDlg::OnBackgroundColorButton()
{
    if (fOptions != nullptr && ChooseCustomColor(fPlatformWindow, kBackgroundComboID, kBackgroundButtonID, true, false))
        fOptions->applyBackground = true;
}

// The whole list is replaced at once. The previous list is copied before the assignment, because
// the message hands it to the receivers while the document already holds the new one.
void GConstantOptsDlg::StoreParameters(const std::vector<GUserParameter>& edited)
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = GetAppDocument();
    if (brain == nullptr || document == nullptr)
        return;
    brain->RecordComboUndo(GetStringByKey(L"IDSX_MATH_CONSTANTS_CHANGED"), true, false);
    std::vector<GUserParameter> previous = document->UserParameters;
    document->UserParameters = edited;
    MessageToAppBrain(kMsgUserParametersChanged, &previous);
}

void GConstantOptsDlg::OnEditConstants()
{
    GDocument* document = GetAppDocument();
    if (document == nullptr)
        return;
    std::vector<GUserParameter> edited = document->UserParameters;
    // The pending edits of fCurrent go into the copied list first, so the list dialog shows what
    // this dialog shows. Cancelling it drops the copy and leaves the document alone.
    for (GUserParameter& parameter : edited)
        if (parameter.Name == fCurrent.Name)
            parameter = fCurrent;
    if (!OSEditMathConstantsDialog(&edited))
        return;
    StoreParameters(edited);
    // The current parameter may have been renamed or deleted in the list dialog. It is looked up
    // again by name, the first parameter takes its place if it is gone, and an empty list leaves
    // fCurrent as it was.
    GUserParameter found;
    if (document->GetUserParameter(fCurrent.Name, &found))
        fCurrent = found;
    else if (!document->UserParameters.empty())
        fCurrent = document->UserParameters.front();
    RefreshConstantControls();
    EnableControls();
}

// Both numbers are checked before the document or the record is changed, so returning false leaves
// the two as they were and the dialog open.
bool GConstantOptsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    SGUIConstantDlgOptions& o = *fOptions;
    void* view = fPlatformWindow;
    GDocument* document = GetAppDocument();
    if (o.applyName)
    {
        bool valueBad = false;
        const double value = fKept.Read(view, kValueEntryID);
        if (std::isfinite(value))
            fCurrent.Value = value;
        else
        {
            MessageBox(GetStringByKey(L"IDSX_CONSTANT_CONTROL_VALUE_BAD"));
            valueBad = true;
        }
        // Holds the ID of the field to go back to, with 0 for none. When both entries are bad,
        // both messages appear and the focus goes to the increment; a bad value alone gets the
        // focus itself.
        int fix = 0;
        const double increment = fKept.Read(view, kIncrementEntryID);
        if (!(std::isfinite(increment) && increment > 0))
        {
            MessageBox(GetStringByKey(L"IDSX_CONSTANT_CONTROL_INCREMENT_BAD"));
            fix = kIncrementEntryID;
        }
        else
        {
            fCurrent.Increment = increment;
            if (valueBad)
                fix = kValueEntryID;
        }
        if (fix != 0)
        {
            OSSetEditSelection(view, fix, 0, -1);
            OSSetFocus(view, fix);
            return false;
        }
        GUserParameter stored;
        if (document == nullptr || !document->GetUserParameter(fCurrent.Name, &stored))
        {
            // No such parameter (none at all, or one gone): the controls keep their own.
            o.applyName = false;
        }
        else
        {
            o.name = fCurrent.Name;
            std::vector<GUserParameter> edited = document->UserParameters;
            for (GUserParameter& parameter : edited)
                if (parameter.Name == fCurrent.Name)
                {
                    // Value, places and increment alone decide whether to store, so an OK without
                    // a change makes no undo step.
                    if (Differ(parameter.Value, fCurrent.Value) || parameter.NumPlaces != fCurrent.NumPlaces ||
                        Differ(parameter.Increment, fCurrent.Increment))
                    {
                        parameter = fCurrent;
                        StoreParameters(edited);
                    }
                    break;
                }
        }
    }
    // Each flag tells whether the font button has a known state for that property. An unknown one
    // clears the apply flag and leaves the record's own value untouched.
    bool known[5] = {false, false, false, false, false};
    cppstring family;
    bool bold = false, italic = false;
    OSGetFontButton(view, kFontButtonID, &known[0], &family, &known[1], nullptr, &known[2], &bold, &known[3], &italic,
                    &known[4], nullptr);
    o.applyFontName = known[0];
    if (known[0])
        o.fontName = family;
    o.applyBold = known[2];
    if (known[2])
        o.bold = bold;
    o.applyItalic = known[3];
    if (known[3])
        o.italic = italic;
    GetColor(view, kTextColorComboID, kTextColorButtonID, &o.textColor);
    bool transparent = false;
    GetColor(view, kBackgroundComboID, kBackgroundButtonID, &o.backgroundColor, &transparent);
    o.transparent = transparent;
    return true;
}

void GConstantOptsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
