/*
 * Runs two dialogs from one constructor, with a flag that selects both the logic class and the
 * table of positions. Ids and help page come from the logic's layout, and events go back to the
 * logic through closures over this view. Initialization comes last, after the controls are placed
 * and shown.
 */
#include "gui/dialogs/LXHelperIntegralOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperStatisticsOptionsDlg.h"
#include "core/resources/GHelpPages.h"

namespace
{
struct IntegralPlaces
{
    int height, frameX, frameY, frameH, comboX, comboY, radioX, decimalY, significantY;
    int appearanceX, appearanceY, checkX, showW, showY, rangeY;
    const char* title;
    const char* appearance;
};
const IntegralPlaces kIntegral = {144, 14, 10, 60, 56, 30, 164, 24, 44, 26, 88, 192, 138, 80, 106, "Integral Options",
                          "Appearance.."};
// The tighter fit of the two: the range check ends at 194 + 154 = 348 of 350 across and at 100 +
// 20 = 120 of 122 down.
const IntegralPlaces kStatistics = {122, 10, 12, 58, 52, 32, 160, 26, 46, 34, 86, 194, 132, 78, 100, "Statistics Options",
                            "_Appearance.."};
const IntegralPlaces& IntegralPlacesOf(bool statistics) { return statistics ? kStatistics : kIntegral; }
}   // namespace

// Static, as it runs in the initializer list while the view is still being built. The caller owns
// the result, which is later deleted through the base type.
std::unique_ptr<GHelperIntegralOptionsDlg> LXHelperIntegralOptionsDlg::MakeLogic(bool statistics)
{
    if (statistics)
        return std::make_unique<GHelperStatisticsOptionsDlg>();
    return std::make_unique<GHelperIntegralOptionsDlg>();
}

LXHelperIntegralOptionsDlg::LXHelperIntegralOptionsDlg(SGUIHelperDataDlgOptions* options, bool statistics)
    : LXPrecisionOptionsView(IntegralPlacesOf(statistics).title, 350, IntegralPlacesOf(statistics).height),
      fLogic(MakeLogic(statistics))
{
    const GHelperIntegralOptionsDlg::Layout& ids = fLogic->GetLayout();
    const IntegralPlaces& at = IntegralPlacesOf(statistics);
    // The first handler slot stays empty here, where the curve fit view passes OnPrecisionChanged.
    PlacePrecisionControls({ids.combo, ids.decimal, ids.significant, ids.appearance,
                            {at.frameX, at.frameY, 326, at.frameH}, {at.comboX, at.comboY, 62, 28}, at.radioX,
                            at.decimalY, at.significantY, {at.appearanceX, at.appearanceY, 114, 28}, at.appearance},
                           {nullptr, [this] { fLogic->OnDecimalPlaces(); }, [this] { fLogic->OnSignificantFigures(); },
                            [this] { fLogic->OnAppearance(); }});
    PlaceCheck(fShowOnGraph, ids.showOnGraph, "_Show On Graph", {at.checkX, at.showY, at.showW, 20},
               [this] { fLogic->OnShowOnGraph(); });
    PlaceCheck(fEntireRange, ids.entireRange, "_Use Entire Range", {at.checkX, at.rangeY, 154, 20},
               [this] { fLogic->OnUseEntireRange(); });
    // Copied so that the help closure holds the number itself and needs neither the view nor the
    // logic.
    const uint32_t helpPage = ids.helpPage;
    AddStandardButtons(true, true, true, [this] { return fLogic->OnOK(); },
                       [helpPage] { OSDisplayHTMLHelpPage(helpPage); });
    show_all_children();
    fLogic->Initialize(GetPlatformWindow(), options);
}

LXHelperIntegralOptionsDlg::~LXHelperIntegralOptionsDlg() = default;

LXHelperStatisticsOptionsDlg::~LXHelperStatisticsOptionsDlg() = default;
