/*
 * Runs the integral and statistics options dialogs with the same code, the Layout choosing the
 * controls and the help page. Initialize shows the caller's record, the handlers change it
 * directly, and OnOK reads the remaining values. A derived class can return true from
 * PrecisionLocked, which stops both OnKind and OnOK from changing the precision settings.
 */
#include "core/dialogs/GHelperIntegralOptionsDlg.h"

#include "core/analysis/GUIHelperData.h"
#include "core/dialogs/GDialogs.h"
#include "core/pages/GOptionDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

// Values follow the member order of Layout: combo, decimal, significant, appearance, showOnGraph,
// entireRange, help page.
const GHelperIntegralOptionsDlg::Layout GHelperIntegralOptionsDlg::kIntegralLayout = {2185, 2184, 2187, 2183,
                                                                                      2186, 2188, 25};
const GHelperIntegralOptionsDlg::Layout GHelperIntegralOptionsDlg::kStatisticsLayout = {2680, 2679, 2682, 2678,
                                                                                        2681, 2683, 27};

GHelperIntegralOptionsDlg::~GHelperIntegralOptionsDlg() = default;

void GHelperIntegralOptionsDlg::Initialize(void* view, SGUIHelperDataDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    // Filled before the null test, so GetRadioIDs works without a record too.
    fRadioIDs = {fLayout.decimal, fLayout.significant};
    if (fOptions == nullptr)
        return;
    cppstring count = ConvertLongToString(fOptions->precision);
    // Here applyPrecision tells the combo whether the count is shared, while the radio buttons
    // below depend on applyPrecisionKind. Boxes can agree on one and differ on the other.
    FillPrecisionCombo(fPlatformWindow, fLayout.combo, &count, false, fOptions->applyPrecision,
                       fOptions->precisionDecimal);
    // Boxes of differing kinds leave both radio buttons untouched, so neither kind is claimed for
    // all.
    if (fOptions->applyPrecisionKind)
    {
        OSSetCheck(fPlatformWindow, fLayout.decimal, fOptions->precisionDecimal);
        OSSetCheck(fPlatformWindow, fLayout.significant, !fOptions->precisionDecimal);
    }
    OSTriStateSetState(fPlatformWindow, fLayout.showOnGraph, fOptions->applyVisible, fOptions->visible);
    OSTriStateSetState(fPlatformWindow, fLayout.entireRange, fOptions->applyRangeChoice, fOptions->useEntireRange);
}

// Updates the buttons, the record and then the combo, whose rows depend on the kind. While the
// precision is locked a click changes none of them.
void GHelperIntegralOptionsDlg::OnKind(bool decimal)
{
    if (fOptions == nullptr || PrecisionLocked())
        return;
    SetRadioButtonGroup(fPlatformWindow, fRadioIDs, decimal ? fLayout.decimal : fLayout.significant);
    fOptions->applyPrecisionKind = true;
    fOptions->precisionDecimal = decimal;
    RefillPrecisionComboForKind(fPlatformWindow, fLayout.combo, decimal);
}

void GHelperIntegralOptionsDlg::OnShowOnGraph()
{
    // The click handler gets only the flag; the checked value is read in OnOK.
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, fLayout.showOnGraph, &fOptions->applyVisible);
}

void GHelperIntegralOptionsDlg::OnUseEntireRange()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, fLayout.entireRange, &fOptions->applyRangeChoice);
}

void GHelperIntegralOptionsDlg::OnAppearance()
{
    if (fOptions == nullptr)
        return;
    // A copy: Cancel there leaves this record as it was.
    SGUIHelperDataAppearance appearance = fOptions->appearance;
    // Only a true return copies the edited appearance back.
    if (OSAppearanceDialog(2, &appearance))
        fOptions->appearance = appearance;
}

bool GHelperIntegralOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    // When locked, the kind, the count and applyPrecision stay exactly as the caller passed them
    // in.
    if (!PrecisionLocked())
    {
        OSGetCheck(fPlatformWindow, fLayout.decimal, &fOptions->precisionDecimal);
        int row = -1;
        OSGetListSelection(fPlatformWindow, fLayout.combo, &row);
        // Any selected row makes the count apply, even one the person did not touch. With no row
        // selected, both the count and applyPrecision keep their earlier values.
        if (row >= 0)
        {
            cppstring text;
            OSGetControlText(fPlatformWindow, fLayout.combo, &text);
            fOptions->precision = ConvertStringToInt(text);
            fOptions->applyPrecision = true;
        }
    }
    OSTriStateGetState(fPlatformWindow, fLayout.showOnGraph, &fOptions->applyVisible, &fOptions->visible);
    OSTriStateGetState(fPlatformWindow, fLayout.entireRange, &fOptions->applyRangeChoice, &fOptions->useEntireRange);
    return true;
}

void GHelperIntegralOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(fLayout.helpPage); }
