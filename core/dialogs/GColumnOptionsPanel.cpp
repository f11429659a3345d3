/*
 * Moves column display options between a GColumnDisplayOptions record and the controls of an
 * options page. Initialize keeps the caller's record and sets up the radio groups, SetControls
 * shows the record, and GetControls reads the page back. In the record, an apply flag tells
 * whether its value is shown as a definite setting; where the flag is off, the control is mostly
 * left without a selection. Between those two calls the handlers set apply flags and keep
 * dependent controls enabled or disabled to match the radios and check boxes.
 */
#include "core/dialogs/GColumnOptionsPanel.h"

#include <cwchar>

#include "core/data/GColumnDisplayOptions.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

namespace
{
// The text as a whole number, 0 when it is not one.
int32_t WholeNumber(const cppstring& text)
{
    if (text.empty())
        return 0;
    wchar_t* end = nullptr;
    // The whole text must be a number: "12" gives 12, while "12a" stops at the "a" and gives 0.
    const long value = std::wcstol(text.c_str(), &end, 10);
    return end != nullptr && *end == L'\0' ? int32_t(value) : 0;
}

// Reads count strings that follow each other in the string table, starting at firstKey. Their
// table order becomes the row order, and the style and size rows are stored in the record as plain
// numbers, so reordering the strings would change what a stored number means.
std::vector<cppstring> StringRun(const wchar_t* firstKey, int32_t count)
{
    std::vector<cppstring> texts;
    const int32_t first = GetStringIndexByKey(firstKey);
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(GetStringByIndex(uint32_t(first + i)));
    return texts;
}

}

GColumnOptionsPanel::GColumnOptionsPanel() = default;
GColumnOptionsPanel::~GColumnOptionsPanel() = default;

// Only stores state and touches no control. The four radio groups must be filled before
// SetControls or a radio handler runs, because those pass them to SetRadioButtonGroup.
void GColumnOptionsPanel::Initialize(void* view, GColumnDisplayOptions* options, bool editing, bool calculated)
{
    fPlatformWindow = view;
    fOptions = options;
    fEditing = editing;
    fCalculated = calculated;
    fPrecisionPicked = false;
    fProtectorSource = {kEveryNPointsRadioID, kFromColumnRadioID};
    fPrecisionMode = {kDecimalPlacesRadioID, kSignificantFiguresRadioID};
    fErrorAmount = {kErrorPercentRadioID, kErrorAmountRadioID};
    fErrorSource = {kErrorConstantRadioID, kErrorFromColumnRadioID};
}

bool GColumnOptionsPanel::IsChecked(int controlID) const
{
    // Starts as false, so a query that writes nothing reads as unchecked.
    bool checked = false;
    OSGetCheck(fPlatformWindow, controlID, &checked);
    return checked;
}

// Uses fOptions without a null test, so callers must check it first. The text is copied because
// FillPrecisionCombo takes a pointer to it, and the caller's string must stay unchanged.
void GColumnOptionsPanel::FillPrecisionList(const cppstring& keepText, bool keepSelection)
{
    cppstring text = keepText;
    FillPrecisionCombo(fPlatformWindow, kPrecisionID, &text, fOptions->userEditable, keepSelection,
                       fOptions->precisionDecimal);
}

void GColumnOptionsPanel::SetControls()
{
    if (fOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    GColumnDisplayOptions& d = *fOptions;

    OSSetListItems(w, kStyleID, StringRun(L"IDSX_PP_STYLE_NONE", kStyleCount), cppstring(), -1);
    // With the apply flag off no row is selected. GetControls skips a row of -1, so an untouched
    // list leaves the record's style as it was; the size list works the same way.
    OSSetListSelection(w, kStyleID, d.applyPPStyle ? d.ppStyle : -1);
    OSSetListItems(w, kSizeID, StringRun(L"IDSX_PP_SIZE_TEXT0", kSizeCount), cppstring(), -1);
    OSSetListSelection(w, kSizeID, d.applyPPSize ? d.ppSize : -1);

    if (d.applyPPInterval)
    {
        const cppstring automatic = GetStringByKey(L"IDSX_PP_INTERVAL_AUTOMATIC");
        // Automatic is selected only when both flags are on. With applyPPIntervalAuto off and
        // ppInterval 10, the list starts one string later and "10" is the text to select.
        const cppstring select =
            d.applyPPIntervalAuto && d.ppIntervalAuto ? automatic : ConvertLongToString(d.ppInterval);
        // Without the automatic entry the list starts right after it.
        const int32_t first = GetStringIndexByKey(L"IDSX_PP_INTERVAL_AUTOMATIC") + (d.applyPPIntervalAuto ? 0 : 1);
        SetComboItemsFromStringRange(w, kIntervalID, first, GetStringIndexByKey(L"IDSX_PP_INTERVAL_LAST"), select, -1,
                                     true);
    }
    if (d.applyPPFromColumn)
        SetRadioButtonGroup(w, fProtectorSource, d.ppFromColumn ? kFromColumnRadioID : kEveryNPointsRadioID);
    OSSetListItems(w, kPPColumnID, d.ppColumnNames, cppstring(), -1);
    OSSetListSelection(w, kPPColumnID, d.applyPPColumn ? d.ppColumnIndex : -1);

    FillColorCombo(w, kColorComboID, false, false);
    if (d.applyColor)
    {
        OSSetColorButtonColor(w, kColorButtonID, d.color);
        SelectColorInCombo(w, kColorComboID, d.color, false, false);
    }
    else
        OSSetListSelection(w, kColorComboID, -1);

    if (d.applyPrecisionDecimal)
        SetRadioButtonGroup(w, fPrecisionMode, d.precisionDecimal ? kDecimalPlacesRadioID : kSignificantFiguresRadioID);
    OSTriStateSetState(w, kScientificID, d.applyForceScientific, d.forceScientific);
    // Scientific notation rules out significant figures here, the same rule that OnScientificCheck
    // applies when the box changes.
    if (d.forceScientific)
        OSEnableControl(w, kSignificantFiguresRadioID, false);
    // A time of day column offers no choice of precision mode or scientific notation, so these
    // controls are disabled whatever the lines above did.
    if (d.isTimeOfDay)
        for (int id : {int(kDecimalPlacesRadioID), int(kSignificantFiguresRadioID), int(kScientificID)})
            OSEnableControl(w, id, false);

    OSTriStateSetState(w, kErrorBarsID, d.applyUseErrorCalculations, d.useErrorCalculations);
    if (d.applyErrorFixed)
    {
        SetRadioButtonGroup(w, fErrorAmount, d.errorFixed ? kErrorAmountRadioID : kErrorPercentRadioID);
        OSSetControlText(w, kErrorUnitLabelID, d.errorFixed ? L" " : L"%");
    }
    if (d.applyErrorValue)
        OSSetControlText(w, kErrorValueID, ConvertRealToString(d.errorValue, 3, 0));
    if (d.applyErrorConstant)
        SetRadioButtonGroup(w, fErrorSource, d.errorConstant ? kErrorConstantRadioID : kErrorFromColumnRadioID);
    OSSetListItems(w, kErrorColumnID, d.errorColumnNames, cppstring(), -1);
    OSSetListSelection(w, kErrorColumnID, d.applyErrorColumn ? d.errorColumnIndex : -1);

    // A count is shown only when the columns agree on it; automatic
    // precision only where the person may choose it.
    const bool automatic = d.applyAutomaticDecimal && d.automaticDecimal && d.userEditable;
    const cppstring select = automatic ? GetStringByKey(L"IDSX_AUTOMATIC") : ConvertLongToString(d.precision);
    FillPrecisionList(select, d.applyPrecisionDecimal && (d.applyPrecision || automatic));
    // From here on, only a pick reported through OnPrecisionCombo counts. Without this reset,
    // GetControls could write back a precision that was merely displayed.
    fPrecisionPicked = false;

    // Runs after the error check box and radios are set, since the enabling is worked out from
    // their state on the page and not from the record.
    ApplyErrorEnabling();
    OnErrorBarsCheck();
}

void GColumnOptionsPanel::GetControls()
{
    if (fOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    GColumnDisplayOptions& d = *fOptions;

    // A row of -1 means nothing was chosen, so both the value and its apply flag stay unchanged. A
    // real row sets both.
    const int style = GetListSelectionRow(w, kStyleID, -1);
    if (style >= 0)
    {
        d.applyPPStyle = true;
        d.ppStyle = style;
    }
    const int size = GetListSelectionRow(w, kSizeID, -1);
    if (size >= 0)
    {
        d.applyPPSize = true;
        d.ppSize = size;
    }
    if (GetListSelectionRow(w, kIntervalID, -1) >= 0)
    {
        cppstring text;
        OSGetControlText(w, kIntervalID, &text);
        // The automatic entry is recognised by its text, because the row number depends on whether
        // that entry was in the list. ppInterval keeps its old value in that case.
        if (text == GetStringByKey(L"IDSX_PP_INTERVAL_AUTOMATIC"))
            d.ppIntervalAuto = true;
        else
        {
            d.ppIntervalAuto = false;
            d.ppInterval = WholeNumber(text);
        }
    }
    OSGetCheck(w, kFromColumnRadioID, &d.ppFromColumn);
    // The widget test covers a page that lacks this control; the stored index then survives
    // instead of being replaced by -1.
    if (OSGetControlWidget(w, kPPColumnID) != nullptr)
        d.ppColumnIndex = GetListSelectionRow(w, kPPColumnID, -1);

    // The color handlers turn applyColor on after a successful pick, so a page whose color was
    // never definite or picked leaves the color alone. The local copy keeps the old color if
    // GetColor fails.
    if (d.applyColor)
    {
        GColor color = d.color;
        if (GetColor(w, kColorComboID, kColorButtonID, &color))
            d.color = color;
    }

    if (IsChecked(kDecimalPlacesRadioID))
        d.precisionDecimal = true;
    else if (IsChecked(kSignificantFiguresRadioID))
        d.precisionDecimal = false;
    d.applyPrecisionDecimal = false;

    // Needs a reported pick as well as a selected row, as the list may show a selection that
    // nobody made. Both apply flags are then set together, so automatic and a fixed count replace
    // each other: "3" stores automaticDecimal false and precision 3.
    if (fPrecisionPicked && GetListSelectionRow(w, kPrecisionID, -1) >= 0)
    {
        cppstring text;
        OSGetControlText(w, kPrecisionID, &text);
        d.applyPrecision = true;
        d.applyAutomaticDecimal = true;
        if (text == GetStringByKey(L"IDSX_AUTOMATIC"))
        {
            d.automaticDecimal = true;
            d.precision = 0;
        }
        else
        {
            d.automaticDecimal = false;
            d.precision = WholeNumber(text);
        }
    }

    OSTriStateGetState(w, kErrorBarsID, &d.applyUseErrorCalculations, &d.useErrorCalculations);
    OSTriStateGetState(w, kScientificID, &d.applyForceScientific, &d.forceScientific);
    // The error kinds count only where a radio of their group is on.
    d.applyErrorFixed = false;
    // With neither radio on, the apply flag stays off and errorFixed keeps its earlier value. The
    // constant or column pair below follows the same pattern.
    if (IsChecked(kErrorAmountRadioID) || IsChecked(kErrorPercentRadioID))
    {
        d.applyErrorFixed = true;
        d.errorFixed = IsChecked(kErrorAmountRadioID);
    }
    if (OSGetControlWidget(w, kErrorValueID) != nullptr)
    {
        cppstring text;
        OSGetControlText(w, kErrorValueID, &text);
        d.errorValue = ConvertStringToReal(text);
    }
    d.applyErrorConstant = false;
    if (IsChecked(kErrorConstantRadioID) || IsChecked(kErrorFromColumnRadioID))
    {
        d.applyErrorConstant = true;
        d.errorConstant = IsChecked(kErrorConstantRadioID);
    }
    if (OSGetControlWidget(w, kErrorColumnID) != nullptr)
        d.errorColumnIndex = GetListSelectionRow(w, kErrorColumnID, -1);
}

int32_t GColumnOptionsPanel::GetHelpPage() const
{
    // Editing takes precedence, so fCalculated matters only for a new column.
    if (fEditing)
        return kHelpEditing;
    return fCalculated ? kHelpNewCalculated : kHelpNewManual;
}

void GColumnOptionsPanel::OnHelp() { OSDisplayHTMLHelpPage(uint32_t(GetHelpPage())); }

int32_t GColumnOptionsPanel::Validate() { return 0; }

void GColumnOptionsPanel::OnColorCombo()
{
    if (fOptions == nullptr)
        return;
    if (OnColorComboChanged(fPlatformWindow, kColorComboID, kColorButtonID, false, false))
    {
        fOptions->applyColor = true;
        return;
    }
    // A cancelled custom row: the list shows what it showed before.
    if (fOptions->applyColor)
    {
        // The button may hold a color picked after the record was loaded, since the record's color
        // is not updated until GetControls. The record's color is just the fallback if the button
        // gives none.
        GColor shown = fOptions->color;
        OSGetColorButtonColor(fPlatformWindow, kColorButtonID, &shown);
        SelectColorInCombo(fPlatformWindow, kColorComboID, shown, false, false);
    }
    else
        OSSetListSelection(fPlatformWindow, kColorComboID, -1);
}

void GColumnOptionsPanel::OnColorButton()
{
    if (fOptions != nullptr && ChooseCustomColor(fPlatformWindow, kColorComboID, kColorButtonID, false, false))
        fOptions->applyColor = true;
}

void GColumnOptionsPanel::OnPrecisionCombo() { fPrecisionPicked = true; }

void GColumnOptionsPanel::OnSizeCombo()
{
    if (fOptions != nullptr)
        fOptions->applyPPSize = true;
}

// Enables either the interval list or the column list, never both, and selects the first row where
// the enabled list has none. With neither radio on, nothing changes.
void GColumnOptionsPanel::ApplyProtectorSource()
{
    void* w = fPlatformWindow;
    if (IsChecked(kEveryNPointsRadioID))
    {
        OSEnableControl(w, kIntervalID, true);
        OSEnableControl(w, kIntervalLabelID, true);
        OSEnableControl(w, kPPColumnID, false);
        if (GetListSelectionRow(w, kIntervalID, 0) < 0)
            OSSetListSelection(w, kIntervalID, 0);
    }
    else if (IsChecked(kFromColumnRadioID))
    {
        OSEnableControl(w, kIntervalID, false);
        OSEnableControl(w, kIntervalLabelID, false);
        OSEnableControl(w, kPPColumnID, true);
        if (GetListSelectionRow(w, kPPColumnID, 0) < 0)
            OSSetListSelection(w, kPPColumnID, 0);
    }
}

void GColumnOptionsPanel::OnProtectorSourceRadio(int radioID)
{
    if (fOptions == nullptr)
        return;
    SetRadioButtonGroup(fPlatformWindow, fProtectorSource, radioID);
    fOptions->applyPPFromColumn = true;
    ApplyProtectorSource();
}

void GColumnOptionsPanel::OnPrecisionModeRadio(int radioID)
{
    if (fOptions == nullptr)
        return;
    SetRadioButtonGroup(fPlatformWindow, fPrecisionMode, radioID);
    // The mode goes into the record at once because FillPrecisionList reads precisionDecimal from
    // there; filling first would build the list for the previous mode. The current text is passed
    // along so that the selection can be kept.
    fOptions->applyPrecisionDecimal = true;
    fOptions->precisionDecimal = radioID == kDecimalPlacesRadioID;
    cppstring text;
    OSGetControlText(fPlatformWindow, kPrecisionID, &text);
    FillPrecisionList(text, true);
}

void GColumnOptionsPanel::OnScientificCheck()
{
    if (IsChecked(kScientificID))
    {
        // Moves to decimal places before disabling the other radio, so that the disabled one is
        // not left as the active mode. This also refills the precision list. Unchecking only
        // enables the radio again and does not restore the earlier mode.
        OnPrecisionModeRadio(kDecimalPlacesRadioID);
        OSEnableControl(fPlatformWindow, kSignificantFiguresRadioID, false);
    }
    else
        OSEnableControl(fPlatformWindow, kSignificantFiguresRadioID, true);
}

void GColumnOptionsPanel::OnErrorBarsCheck()
{
    const bool on = IsChecked(kErrorBarsID);
    // The radios and the unit label follow the check box alone. The value and column controls also
    // depend on the chosen source, so ApplyErrorEnabling decides those.
    for (int id : {int(kErrorPercentRadioID), int(kErrorAmountRadioID), int(kErrorConstantRadioID),
                   int(kErrorFromColumnRadioID), int(kErrorUnitLabelID)})
        OSEnableControl(fPlatformWindow, id, on);
    ApplyErrorEnabling();
}

void GColumnOptionsPanel::OnErrorAmountRadio(int radioID)
{
    SetRadioButtonGroup(fPlatformWindow, fErrorAmount, radioID);
    OSSetControlText(fPlatformWindow, kErrorUnitLabelID, radioID == kErrorPercentRadioID ? L"%" : L" ");
}

void GColumnOptionsPanel::OnErrorSourceRadio(int radioID)
{
    SetRadioButtonGroup(fPlatformWindow, fErrorSource, radioID);
    ApplyErrorEnabling();
}

// At most one of the error value and the error column is enabled. Error bars off disables both,
// the constant radio enables the value, and anything else, including neither radio on, enables the
// column list and makes sure it has a selected row.
void GColumnOptionsPanel::ApplyErrorEnabling()
{
    void* w = fPlatformWindow;
    if (!IsChecked(kErrorBarsID))
    {
        OSEnableControl(w, kErrorColumnID, false);
        OSEnableControl(w, kErrorValueID, false);
    }
    else if (IsChecked(kErrorConstantRadioID))
    {
        OSEnableControl(w, kErrorColumnID, false);
        OSEnableControl(w, kErrorValueID, true);
    }
    else
    {
        OSEnableControl(w, kErrorColumnID, true);
        OSEnableControl(w, kErrorValueID, false);
        if (GetListSelectionRow(w, kErrorColumnID, 0) < 0)
            OSSetListSelection(w, kErrorColumnID, 0);
    }
}
