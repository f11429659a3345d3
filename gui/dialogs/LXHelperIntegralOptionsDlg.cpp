#include "gui/dialogs/LXHelperIntegralOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperStatisticsOptionsDlg.h"
#include "core/resources/GHelpPages.h"

namespace
{
struct Places
{
    int height, frameX, frameY, frameH, comboX, comboY, radioX, decimalY, significantY;
    int appearanceX, appearanceY, checkX, showW, showY, rangeY;
    const char* title;
    const char* appearance;
};
const Places kIntegral = {144, 14, 10, 60, 56, 30, 164, 24, 44, 26, 88, 192, 138, 80, 106, "Integral Options",
                          "Appearance.."};
const Places kStatistics = {122, 10, 12, 58, 52, 32, 160, 26, 46, 34, 86, 194, 132, 78, 100, "Statistics Options",
                            "_Appearance.."};
}   // namespace

LXHelperIntegralOptionsDlg::LXHelperIntegralOptionsDlg(SGUIHelperDataDlgOptions* options, bool statistics)
    : LXDialog(true)
{
    if (statistics)
        fLogic = std::make_unique<GHelperStatisticsOptionsDlg>();
    else
        fLogic = std::make_unique<GHelperIntegralOptionsDlg>();
    const GHelperIntegralOptionsDlg::Layout& ids = fLogic->GetLayout();
    const Places& at = statistics ? kStatistics : kIntegral;
    get_vbox()->pack_start(fFixed);
    set_title(at.title);
    fFixed.set_size_request(350, at.height);

    fFrame.set_label("Displayed Precision:");
    fFrame.set_size_request(326, at.frameH);
    fFixed.put(fFrame, at.frameX, at.frameY);
    fCombo.set_size_request(62, 28);
    fFixed.put(fCombo, at.comboX, at.comboY);
    RegisterControl(ids.combo, fCombo);
    fAppearance.set_label(at.appearance);
    fAppearance.set_use_underline(true);
    fAppearance.set_size_request(114, 28);
    fFixed.put(fAppearance, at.appearanceX, at.appearanceY);
    RegisterControl(ids.appearance, fAppearance);
    fShowOnGraph.set_label("_Show On Graph");
    fShowOnGraph.set_use_underline(true);
    fShowOnGraph.set_size_request(at.showW, 20);
    fFixed.put(fShowOnGraph, at.checkX, at.showY);
    RegisterControl(ids.showOnGraph, fShowOnGraph);
    fEntireRange.set_label("_Use Entire Range");
    fEntireRange.set_use_underline(true);
    fEntireRange.set_size_request(154, 20);
    fFixed.put(fEntireRange, at.checkX, at.rangeY);
    RegisterControl(ids.entireRange, fEntireRange);
    const uint32_t helpPage = ids.helpPage;
    AddStandardButtons(true, true, true, [this] { return fLogic->OnOK(); },
                       [helpPage] { OSDisplayHTMLHelpPage(helpPage); });

    Gtk::RadioButton::Group group;
    AddHiddenRadio(group, {ids.decimal, ids.significant});
    auto* decimal = Gtk::manage(new Gtk::RadioButton(group, "Decimal Places"));
    auto* significant = Gtk::manage(new Gtk::RadioButton(group, "Significant Figures"));
    fFixed.put(*decimal, at.radioX, at.decimalY);
    fFixed.put(*significant, at.radioX, at.significantY);
    RegisterControl(ids.decimal, *decimal);
    RegisterControl(ids.significant, *significant);

    fShowOnGraph.signal_clicked().connect(Forward(*fLogic, &GHelperIntegralOptionsDlg::OnShowOnGraph));
    fEntireRange.signal_clicked().connect(Forward(*fLogic, &GHelperIntegralOptionsDlg::OnUseEntireRange));
    decimal->signal_clicked().connect(Forward(*fLogic, &GHelperIntegralOptionsDlg::OnDecimalPlaces));
    significant->signal_clicked().connect(Forward(*fLogic, &GHelperIntegralOptionsDlg::OnSignificantFigures));
    fAppearance.signal_clicked().connect(Forward(*fLogic, &GHelperIntegralOptionsDlg::OnAppearance));
    show_all_children();
    fLogic->Initialize(GetPlatformWindow(), options);
}

LXHelperIntegralOptionsDlg::~LXHelperIntegralOptionsDlg() = default;

LXHelperStatisticsOptionsDlg::~LXHelperStatisticsOptionsDlg() = default;
