/*
 * Serves two dialogs with one constructor: a flag picks the logic class and the table of
 * positions, and the rest is shared. The logic supplies the control ids and the help page through
 * its layout, the table supplies the pixels, and the base class places the precision controls.
 * Once all is placed and shown, the logic is initialized with the options record.
 */
#include "gui/dialogs/LXHelperCurveFitOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperDataLinearFitOptsDlg.h"
#include "core/resources/GHelpPages.h"

namespace
{
// Positions of one view: frame, combo, the two radios, the button and the checks.
struct Places
{
    int width, height, frameY, comboY, radioX, decimalY, significantY;
    int appearanceX, appearanceY, appearanceW, checkX, checkW[3], checkY[3];
    const char* title;
};
// The checks are 26 apart here and 24 in the linear table; the last one ends at 144 + 20 = 164,
// inside the height of 176.
const Places kCurveFit = {350, 176, 16, 38, 172, 32, 52, 32, 100, 106, 172, {158, 154, 154}, {92, 118, 144},
                          "Curve Fit Options"};
const Places kLinearFit = {350, 162, 12, 34, 162, 28, 48, 18, 104, 110, 162, {172, 172, 154}, {86, 110, 134},
                           "Linear Fit Options"};
const Places& PlacesOf(bool linear) { return linear ? kLinearFit : kCurveFit; }
}   // namespace

std::unique_ptr<GHelperDataCurveFitOptsDlg> LXHelperCurveFitOptionsDlg::MakeLogic(bool linear)
{
    if (linear)
        return std::make_unique<GHelperDataLinearFitOptsDlg>();
    return std::make_unique<GHelperDataCurveFitOptsDlg>();
}

// The base class is built before fLogic exists, so title and size come from the table by flag and
// not from the logic.
LXHelperCurveFitOptionsDlg::LXHelperCurveFitOptionsDlg(SGUIHelperDataCurveFitDlgOptions* options, bool linear)
    : LXPrecisionOptionsView(PlacesOf(linear).title, PlacesOf(linear).width, PlacesOf(linear).height),
      fLogic(MakeLogic(linear))
{
    const GHelperDataCurveFitOptsDlg::Layout& ids = fLogic->GetLayout();
    const Places& at = PlacesOf(linear);
    PlacePrecisionControls({ids.combo, ids.decimal, ids.significant, ids.appearance, {14, at.frameY, 326, 64},
                            {66, at.comboY, 62, 28}, at.radioX, at.decimalY, at.significantY,
                            {at.appearanceX, at.appearanceY, at.appearanceW, 28}, "_Appearance..."},
                           {[this] { fLogic->OnPrecisionChanged(); }, [this] { fLogic->OnDecimalPlaces(); },
                            [this] { fLogic->OnSignificantFigures(); }, [this] { fLogic->OnAppearance(); }});
    // Checks, labels, ids and the table's checkW and checkY run in parallel: index 1 is Show On
    // Graph in all five.
    LXWidgetTriStateCheck* checks[3] = {&fUncertainty, &fShowOnGraph, &fEntireRange};
    const char* labels[3] = {"Show _Uncertainty", "_Show On Graph", "Use Entire _Range"};
    const int checkIDs[3] = {ids.uncertainty, ids.showOnGraph, ids.entireRange};
    for (int i = 0; i < 3; ++i)
    {
        // A copy for the closure, which can run long after checkIDs and the loop are gone.
        const int id = checkIDs[i];
        PlaceCheck(*checks[i], id, labels[i], {at.checkX, at.checkY[i], at.checkW[i], 20},
                   [this, id] { fLogic->OnCheck(id); });
    }
    const uint32_t helpPage = ids.helpPage;
    AddStandardButtons(true, true, true, [this] { return fLogic->OnOK(); },
                       [helpPage] { OSDisplayHTMLHelpPage(helpPage); });
    show_all_children();
    fLogic->Initialize(GetPlatformWindow(), options);
}

LXHelperCurveFitOptionsDlg::~LXHelperCurveFitOptionsDlg() = default;

LXHelperLinearFitOptionsDlg::~LXHelperLinearFitOptionsDlg() = default;
