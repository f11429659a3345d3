/*
 * Runs the curve-fit options dialog over whichever control set its Layout names, so one body of
 * code serves two views. Initialize shows the caller's record, the handlers write changes into
 * that record at once, and OnOK collects what is still only in the controls. Each "apply" flag
 * says whether its value is to be used; where boxes differ, a cleared flag leaves the control
 * undecided.
 */
#include "core/dialogs/GHelperDataCurveFitOptsDlg.h"

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/dialogs/GDialogs.h"
#include "core/pages/GOptionDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

// Values follow the member order of Layout: combo, decimal, significant, appearance, uncertainty,
// showOnGraph, entireRange, help page, disablesUncertainty. All the IDs are plain ints, so two
// swapped numbers would still compile.
const GHelperDataCurveFitOptsDlg::Layout GHelperDataCurveFitOptsDlg::kCurveFitLayout = {
    1756, 1753, 1758, 1749, 1759, 1757, 1760, 29, true};
const GHelperDataCurveFitOptsDlg::Layout GHelperDataCurveFitOptsDlg::kLinearFitLayout = {
    2215, 2214, 2218, 2213, 2217, 2216, 2219, 28, false};

GHelperDataCurveFitOptsDlg::~GHelperDataCurveFitOptsDlg() = default;

void GHelperDataCurveFitOptsDlg::Initialize(void* view, SGUIHelperDataCurveFitDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    // Set before the null test, so GetRadioIDs is filled even when there is no record.
    fRadioIDs = {fLayout.decimal, fLayout.significant};
    if (fOptions == nullptr)
        return;
    // When the kind is not shared, neither radio button is chosen here.
    if (fOptions->applyPrecisionKind)
        SetRadioButtonGroup(fPlatformWindow, fRadioIDs, fOptions->precisionDecimal ? fLayout.decimal : fLayout.significant);
    // Boxes that differ in kind open with no row chosen.
    cppstring count = ConvertLongToString(fOptions->precision);
    FillPrecisionCombo(fPlatformWindow, fLayout.combo, &count, false, fOptions->applyPrecisionKind,
                       fOptions->precisionDecimal);
    OSTriStateSetState(fPlatformWindow, fLayout.uncertainty, fOptions->applyShowUncertainty, fOptions->showUncertainty);
    OSTriStateSetState(fPlatformWindow, fLayout.showOnGraph, fOptions->applyVisible, fOptions->visible);
    OSTriStateSetState(fPlatformWindow, fLayout.entireRange, fOptions->applyRangeChoice, fOptions->useEntireRange);
    // Both conditions are needed: the linear layout has disablesUncertainty false, so spareFlag
    // has no effect there.
    if (fLayout.disablesUncertainty && fOptions->spareFlag)
        OSEnableControl(fPlatformWindow, fLayout.uncertainty, false);
}

// Choosing a kind makes it definite for all boxes. The combo is refilled afterwards because its
// rows depend on the kind.
void GHelperDataCurveFitOptsDlg::OnKind(bool decimal)
{
    if (fOptions == nullptr)
        return;
    SetRadioButtonGroup(fPlatformWindow, fRadioIDs, decimal ? fLayout.decimal : fLayout.significant);
    fOptions->applyPrecisionKind = true;
    fOptions->precisionDecimal = decimal;
    RefillPrecisionComboForKind(fPlatformWindow, fLayout.combo, decimal);
}

void GHelperDataCurveFitOptsDlg::OnPrecisionChanged()
{
    if (fOptions != nullptr)
        fOptions->applyPrecision = true;
}

void GHelperDataCurveFitOptsDlg::OnCheck(int controlID)
{
    if (fOptions == nullptr)
        return;
    // Maps the control to its flag through the layout. With the curve-fit layout 1757 gives
    // applyVisible; an ID that is none of the three gives null and is ignored.
    bool* flag = controlID == fLayout.uncertainty   ? &fOptions->applyShowUncertainty
                 : controlID == fLayout.showOnGraph ? &fOptions->applyVisible
                 : controlID == fLayout.entireRange ? &fOptions->applyRangeChoice
                                                    : nullptr;
    if (flag != nullptr)
        OSTriStateOnClick(fPlatformWindow, controlID, flag);
}

void GHelperDataCurveFitOptsDlg::OnAppearance()
{
    if (fOptions == nullptr)
        return;
    // A copy: Cancel there leaves this record as it was.
    SGUIHelperDataAppearance appearance = fOptions->appearance;
    // The edited copy is stored only when the appearance dialog returns true.
    if (OSAppearanceDialog(2, &appearance))
        fOptions->appearance = appearance;
}

bool GHelperDataCurveFitOptsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    OSGetCheck(fPlatformWindow, fLayout.decimal, &fOptions->precisionDecimal);
    int row = -1;
    OSGetListSelection(fPlatformWindow, fLayout.combo, &row);
    // A selected row refreshes the number but does not set applyPrecision; that flag comes from
    // OnPrecisionChanged. Reopening with 4 and leaving the list alone therefore reads 4 again
    // without marking it as changed.
    if (row >= 0)
    {
        cppstring text;
        OSGetControlText(fPlatformWindow, fLayout.combo, &text);
        fOptions->precision = ConvertStringToInt(text);
    }
    else
        fOptions->applyPrecision = false;   // no row: each box keeps its count
    // These calls take both the flag and the value, so a box left undecided can be reported as
    // such.
    OSTriStateGetState(fPlatformWindow, fLayout.showOnGraph, &fOptions->applyVisible, &fOptions->visible);
    OSTriStateGetState(fPlatformWindow, fLayout.uncertainty, &fOptions->applyShowUncertainty,
                       &fOptions->showUncertainty);
    OSTriStateGetState(fPlatformWindow, fLayout.entireRange, &fOptions->applyRangeChoice, &fOptions->useEntireRange);
    return true;
}

void GHelperDataCurveFitOptsDlg::OnHelp() { OSDisplayHTMLHelpPage(fLayout.helpPage); }
