/*
 * Moves the settings of manual curve-fit boxes between a caller's record and the dialog's
 * controls. Initialize must run first, because it builds the ID lists that OnOK and OnKind use.
 * The record pairs values with apply flags, so that a setting on which the boxes differ can stay
 * unapplied. Handlers write to the record at once: a click on the kind or the precision list
 * raises its flag, and OnOK later reads the numbers and check states. With a null record the
 * handlers do nothing and OnOK succeeds.
 */
#include "core/dialogs/GManualCurveFitOptsDlg.h"

#include <cmath>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pages/GOptionDialogs.h"
#include "core/resources/GHelpPages.h"

GManualCurveFitOptsDlg::~GManualCurveFitOptsDlg() = default;

void GManualCurveFitOptsDlg::Initialize(void* window, SGUIHelperDataCurveFitDlgOptions* options)
{
    fPlatformWindow = window;
    fOptions = options;
    fRadioIDs = {kDecimalPlacesID, kSignificantFiguresID};
    fNameIDs.clear();
    fValueIDs.clear();
    fIncrementIDs.clear();
    // Row r uses the first ID of each group plus r, so row 2 has name 2287, value 2281 and
    // increment 2275. The groups lie back to back: a seventh increment would get 2279, which is
    // already the first value. More rows therefore need new IDs as well as a larger kRowCount.
    for (int r = 0; r < kRowCount; ++r)
    {
        fNameIDs.push_back(kFirstNameID + r);
        fValueIDs.push_back(kFirstValueID + r);
        fIncrementIDs.push_back(kFirstIncrementID + r);
    }
    if (fOptions == nullptr)
        return;
    if (fOptions->applyPrecisionKind)
        SetRadioButtonGroup(fPlatformWindow, fRadioIDs,
                            fOptions->precisionDecimal ? kDecimalPlacesID : kSignificantFiguresID);
    // Boxes that differ in kind open with no row chosen.
    cppstring count = ConvertLongToString(fOptions->precision);
    FillPrecisionCombo(fPlatformWindow, kPrecisionID, &count, false, fOptions->applyPrecisionKind,
                       fOptions->precisionDecimal);

    // The size of coefficientGiven, not its contents, decides how many rows show: with 3 entries,
    // rows 0 to 2 appear and 3 to 5 are hidden. The other vectors may be shorter, so each is
    // tested against its own size before it is indexed.
    const size_t rows = fOptions->coefficientGiven.size();
    for (size_t r = 0; r < size_t(kRowCount); ++r)
    {
        const bool shown = r < rows;
        OSSetControlText(fPlatformWindow, fNameIDs[r],
                         r < fOptions->coefficientLabels.size() ? fOptions->coefficientLabels[r] : cppstring());
        OSShowControl(fPlatformWindow, fNameIDs[r], shown);
        if (r < fOptions->coefficients.size())
            fNumbers.Write(fPlatformWindow, fValueIDs[r], fOptions->coefficients[r]);
        OSShowControl(fPlatformWindow, fValueIDs[r], shown);
        if (r < fOptions->increments.size())
            fNumbers.Write(fPlatformWindow, fIncrementIDs[r], fOptions->increments[r]);
        OSShowControl(fPlatformWindow, fIncrementIDs[r], shown);
    }
    OSTriStateSetState(fPlatformWindow, kShowOnGraphID, fOptions->applyVisible, fOptions->visible);
    OSTriStateSetState(fPlatformWindow, kShowErrorID, fOptions->applyShowRMSE, fOptions->showRMSE);
    OSTriStateSetState(fPlatformWindow, kUseEntireRangeID, fOptions->applyRangeChoice, fOptions->useEntireRange);
}

bool GManualCurveFitOptsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    // Only the value is read here. Whether the kind applies rests on applyPrecisionKind, which
    // OnKind raises.
    OSGetCheck(fPlatformWindow, kDecimalPlacesID, &fOptions->precisionDecimal);
    int row = -1;
    OSGetListSelection(fPlatformWindow, kPrecisionID, &row);
    if (row >= 0)
    {
        cppstring text;
        OSGetControlText(fPlatformWindow, kPrecisionID, &text);
        // For example, 0 is kept when the decimal kind applies, but with significant figures, or
        // with kinds that differ, it clears applyPrecision so that the 0 is not applied.
        fOptions->precision = ConvertStringToInt(text);
        // A count of 0 only for boxes that all count decimal places.
        if (fOptions->precision <= 0 && !(fOptions->applyPrecisionKind && fOptions->precisionDecimal))
            fOptions->applyPrecision = false;
    }
    else
        fOptions->applyPrecision = false;   // no row: each box keeps its count

    // A bad row does not end the loop, so good values from the other rows are stored even when the
    // result is false.
    bool result = true;
    for (size_t r = 0; r < size_t(kRowCount); ++r)
    {
        if (r < fOptions->coefficients.size())
        {
            const double value = fNumbers.Read(fPlatformWindow, fValueIDs[r]);
            const bool applies = r < fOptions->coefficientGiven.size() && fOptions->coefficientGiven[r];
            // Zero and negative coefficients pass. A value that is not finite is refused only if
            // the row applies; otherwise the record keeps its earlier coefficient without a
            // message.
            if (std::isfinite(value))
                fOptions->coefficients[r] = value;
            else if (applies)
            {
                MessageBox(GetStringByKey(L"IDSX_BAD_USER_PARARMETER"));
                OSSetFocus(fPlatformWindow, fValueIDs[r]);
                result = false;
            }
        }
        if (r < fOptions->increments.size() && r < fOptions->incrementGiven.size() && fOptions->incrementGiven[r])
        {
            const double increment = fNumbers.Read(fPlatformWindow, fIncrementIDs[r]);
            // Stricter than the coefficient test: 0.5 is stored, while 0 and -0.5 are refused and
            // leave the old increment in place.
            if (std::isfinite(increment) && increment > 0.0)
                fOptions->increments[r] = increment;
            else
            {
                MessageBox(GetStringByKey(L"IDSX_BAD_USER_INCREMENT"));
                OSSetFocus(fPlatformWindow, fIncrementIDs[r]);
                result = false;
            }
        }
    }
    OSTriStateGetState(fPlatformWindow, kShowOnGraphID, &fOptions->applyVisible, &fOptions->visible);
    OSTriStateGetState(fPlatformWindow, kShowErrorID, &fOptions->applyShowRMSE, &fOptions->showRMSE);
    OSTriStateGetState(fPlatformWindow, kUseEntireRangeID, &fOptions->applyRangeChoice, &fOptions->useEntireRange);
    return result;
}

void GManualCurveFitOptsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GManualCurveFitOptsDlg::OnAppearance()
{
    if (fOptions == nullptr)
        return;
    // A copy: Cancel there leaves this record as it was.
    SGUIHelperDataAppearance appearance = fOptions->appearance;
    // An accepted appearance enters the record now, without waiting for OnOK.
    if (OSAppearanceDialog(2, &appearance))
        fOptions->appearance = appearance;
}

void GManualCurveFitOptsDlg::OnKind(bool decimal)
{
    if (fOptions == nullptr)
        return;
    SetRadioButtonGroup(fPlatformWindow, fRadioIDs, decimal ? kDecimalPlacesID : kSignificantFiguresID);
    fOptions->applyPrecisionKind = true;
    fOptions->precisionDecimal = decimal;
    int row = -1;
    // The chosen text is fetched before the list is refilled for the new kind, so that the count
    // can be carried over. If no row was chosen, row stays below 0 and the refill is told so. The
    // flag applyPrecision is left alone, since a change of kind is not a choice of count.
    OSGetListSelection(fPlatformWindow, kPrecisionID, &row);
    cppstring current;
    if (row >= 0)
        OSGetControlText(fPlatformWindow, kPrecisionID, &current);
    FillPrecisionCombo(fPlatformWindow, kPrecisionID, &current, false, row >= 0, decimal);
}

void GManualCurveFitOptsDlg::OnPrecisionChanged()
{
    if (fOptions != nullptr)
        fOptions->applyPrecision = true;
}

void GManualCurveFitOptsDlg::OnCheck(int controlID)
{
    if (fOptions == nullptr)
        return;
    // The click handler gets the apply flag, not the value, which OnOK reads from the control. An
    // ID other than these three gives null and is ignored.
    bool* flag = controlID == kShowErrorID       ? &fOptions->applyShowRMSE
                 : controlID == kShowOnGraphID   ? &fOptions->applyVisible
                 : controlID == kUseEntireRangeID ? &fOptions->applyRangeChoice
                                                  : nullptr;
    if (flag != nullptr)
        OSTriStateOnClick(fPlatformWindow, controlID, flag);
}
