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
};
const Places kCurveFit = {350, 176, 16, 38, 172, 32, 52, 32, 100, 106, 172, {158, 154, 154}, {92, 118, 144}};
const Places kLinearFit = {350, 162, 12, 34, 162, 28, 48, 18, 104, 110, 162, {172, 172, 154}, {86, 110, 134}};
}   // namespace

LXHelperCurveFitOptionsDlg::LXHelperCurveFitOptionsDlg(SGUIHelperDataCurveFitDlgOptions* options, bool linear)
    : LXDialog(true)
{
    if (linear)
        fLogic = std::make_unique<GHelperDataLinearFitOptsDlg>();
    else
        fLogic = std::make_unique<GHelperDataCurveFitOptsDlg>();
    const GHelperDataCurveFitOptsDlg::Layout& ids = fLogic->GetLayout();
    const Places& at = linear ? kLinearFit : kCurveFit;
    get_vbox()->pack_start(fFixed);
    set_title(linear ? "Linear Fit Options" : "Curve Fit Options");
    fFixed.set_size_request(at.width, at.height);

    fFrame.set_label("Displayed Precision:");
    fFrame.set_size_request(326, 64);
    fFixed.put(fFrame, 14, at.frameY);
    fCombo.set_size_request(62, 28);
    fFixed.put(fCombo, 66, at.comboY);
    RegisterControl(ids.combo, fCombo);
    fAppearance.set_label("_Appearance...");
    fAppearance.set_use_underline(true);
    fAppearance.set_size_request(at.appearanceW, 28);
    fFixed.put(fAppearance, at.appearanceX, at.appearanceY);
    RegisterControl(ids.appearance, fAppearance);
    LXWidgetTriStateCheck* checks[3] = {&fUncertainty, &fShowOnGraph, &fEntireRange};
    const char* labels[3] = {"Show _Uncertainty", "_Show On Graph", "Use Entire _Range"};
    const int checkIDs[3] = {ids.uncertainty, ids.showOnGraph, ids.entireRange};
    for (int i = 0; i < 3; ++i)
    {
        checks[i]->set_label(labels[i]);
        checks[i]->set_use_underline(true);
        checks[i]->set_size_request(at.checkW[i], 20);
        fFixed.put(*checks[i], at.checkX, at.checkY[i]);
        RegisterControl(checkIDs[i], *checks[i]);
        const int id = checkIDs[i];
        checks[i]->signal_clicked().connect([this, id] {
            if (!IsSuppressed())
                fLogic->OnCheck(id);
        });
    }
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

    fCombo.signal_changed().connect(Forward(*fLogic, &GHelperDataCurveFitOptsDlg::OnPrecisionChanged));
    significant->signal_clicked().connect(Forward(*fLogic, &GHelperDataCurveFitOptsDlg::OnSignificantFigures));
    decimal->signal_clicked().connect(Forward(*fLogic, &GHelperDataCurveFitOptsDlg::OnDecimalPlaces));
    fAppearance.signal_clicked().connect(Forward(*fLogic, &GHelperDataCurveFitOptsDlg::OnAppearance));
    show_all_children();
    fLogic->Initialize(GetPlatformWindow(), options);
}

LXHelperCurveFitOptionsDlg::~LXHelperCurveFitOptionsDlg() = default;

LXHelperLinearFitOptionsDlg::~LXHelperLinearFitOptionsDlg() = default;
