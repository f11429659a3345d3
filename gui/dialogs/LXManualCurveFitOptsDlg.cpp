#include "gui/dialogs/LXManualCurveFitOptsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

LXManualCurveFitOptsDlg::LXManualCurveFitOptsDlg(SGUIHelperDataCurveFitDlgOptions* options) : LXDialog(true)
{
    using Logic = GManualCurveFitOptsDlg;
    get_vbox()->pack_start(fFixed);
    set_title("Manual Curve Fit Options");
    fFixed.set_size_request(372, 402);

    PlaceFrame(fFixed, fParametersFrame, "Parameters:", 14, 10, 352, 246);
    fNameCaption.set_text("Name:");
    PlaceWrappedLabel(fFixed, fNameCaption, 26, 32, 62, 16);
    fValueCaption.set_text("Value:");
    PlaceWrappedLabel(fFixed, fValueCaption, 130, 32, 106, 16);
    fIncrementCaption.set_text("Increment:");
    PlaceWrappedLabel(fFixed, fIncrementCaption, 252, 32, 106, 16);
    for (int k = 0; k < Logic::kRowCount; ++k)
    {
        fNames[k].set_text("runtime");
        PlaceWrappedLabel(fFixed, fNames[k], 22, 62 + 32 * k, 96, 16);
        RegisterControl(Logic::kFirstNameID + k, fNames[k]);
        fValues[k].set_activates_default(true);
        Place(fFixed, fValues[k], 130, 54 + 32 * k, 104, 28);
        RegisterControl(Logic::kFirstValueID + k, fValues[k]);
        fIncrements[k].set_activates_default(true);
        Place(fFixed, fIncrements[k], 252, 54 + 32 * k, 104, 28);
        RegisterControl(Logic::kFirstIncrementID + k, fIncrements[k]);
    }
    PlaceFrame(fFixed, fPrecisionFrame, "Displayed Precision:", 14, 264, 352, 64);
    Place(fFixed, fPrecision, 66, 286, 62, 28);
    RegisterControl(Logic::kPrecisionID, fPrecision);
    fAppearance.set_label("_Appearance...");
    fAppearance.set_use_underline(true);
    Place(fFixed, fAppearance, 34, 350, 110, 28);
    RegisterControl(Logic::kAppearanceID, fAppearance);
    LXWidgetTriStateCheck* checks[3] = {&fShowError, &fShowOnGraph, &fUseEntireRange};
    const char* labels[3] = {"Show _Error", "_Show On Graph", "Use Entire _Range"};
    const int checkIDs[3] = {Logic::kShowErrorID, Logic::kShowOnGraphID, Logic::kUseEntireRangeID};
    for (int i = 0; i < 3; ++i)
    {
        checks[i]->set_label(labels[i]);
        checks[i]->set_use_underline(true);
        Place(fFixed, *checks[i], 182, 332 + 24 * i, 164, 20);
        RegisterControl(checkIDs[i], *checks[i]);
        const int id = checkIDs[i];
        checks[i]->signal_clicked().connect([this, id] {
            if (!IsSuppressed())
                fLogic.OnCheck(id);
        });
    }
    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GManualCurveFitOptsDlg::kHelpPage); });

    Gtk::RadioButton::Group group;
    AddHiddenRadio(group, {Logic::kDecimalPlacesID, Logic::kSignificantFiguresID});
    auto* decimal = Gtk::manage(new Gtk::RadioButton(group, "Decimal Places"));
    fFixed.put(*decimal, 162, 280);
    RegisterControl(Logic::kDecimalPlacesID, *decimal);
    auto* significant = Gtk::manage(new Gtk::RadioButton(group, "Significant Figures"));
    fFixed.put(*significant, 162, 300);
    RegisterControl(Logic::kSignificantFiguresID, *significant);

    decimal->signal_clicked().connect(Forward(fLogic, &GManualCurveFitOptsDlg::OnDecimalPlaces));
    significant->signal_clicked().connect(Forward(fLogic, &GManualCurveFitOptsDlg::OnSignificantFigures));
    fPrecision.signal_changed().connect(Forward(fLogic, &GManualCurveFitOptsDlg::OnPrecisionChanged));
    fAppearance.signal_clicked().connect(Forward(fLogic, &GManualCurveFitOptsDlg::OnAppearance));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXManualCurveFitOptsDlg::~LXManualCurveFitOptsDlg() = default;
