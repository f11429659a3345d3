#include "gui/dialogs/LXFFTHistColumnOptsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

LXFFTHistColumnOptsDlg::LXFFTHistColumnOptsDlg(GColumnDisplayOptions* options)
    : LXDialog(true), fColorFrame("Color:"), fPrecisionFrame("Displayed Precision:")
{
    using D = GFFTHistColumnOptsDlg;
    get_vbox()->pack_start(fFixed);
    set_title("FFT/Histogram Column Options");
    fFixed.set_size_request(266, 246);

    // The frames are captioned boxes under the controls.
    Place(fFixed, fColorFrame, 8, 8, 250, 66);
    Place(fFixed, fColorButton, 24, 32, 26, 24);
    RegisterControl(D::kColorButtonID, fColorButton);
    Place(fFixed, fColorCombo, 64, 32, 184, 28);
    RegisterControl(D::kColorComboID, fColorCombo);
    Place(fFixed, fPrecisionFrame, 6, 80, 250, 154);
    Place(fFixed, fPrecision, 26, 110, 182, 28);
    RegisterControl(D::kPrecisionID, fPrecision);
    fScientific.set_label("Use Scientific _Notation");
    fScientific.set_use_underline(true);
    Place(fFixed, fScientific, 18, 202, 222, 20);
    RegisterControl(D::kScientificID, fScientific);
    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GFFTHistColumnOptsDlg::kHelpPage); });

    Gtk::RadioButton::Group group;
    // Placed nowhere: it only clears the visible two.
    fHiddenRadio = AddHiddenRadio(group, {D::kDecimalPlacesID, D::kSignificantFiguresID});
    fDecimalPlaces = Gtk::manage(new Gtk::RadioButton(group, "Decimal Places"));
    fSignificantFigures = Gtk::manage(new Gtk::RadioButton(group, "Significant Figures"));
    fFixed.put(*fDecimalPlaces, 30, 146);
    RegisterControl(D::kDecimalPlacesID, *fDecimalPlaces);
    fFixed.put(*fSignificantFigures, 30, 174);
    RegisterControl(D::kSignificantFiguresID, *fSignificantFigures);

    fColorButton.signal_clicked().connect(Forward(fLogic, &GFFTHistColumnOptsDlg::OnColorButton));
    fColorCombo.signal_changed().connect(Forward(fLogic, &GFFTHistColumnOptsDlg::OnColorCombo));
    fDecimalPlaces->signal_clicked().connect(
        ForwardRadio(*fDecimalPlaces, fLogic, &GFFTHistColumnOptsDlg::OnDecimalPlaces));
    fSignificantFigures->signal_clicked().connect(
        ForwardRadio(*fSignificantFigures, fLogic, &GFFTHistColumnOptsDlg::OnSignificantFigures));
    fPrecision.signal_changed().connect(Forward(fLogic, &GFFTHistColumnOptsDlg::OnPrecisionChanged));
    fScientific.signal_clicked().connect(Forward(fLogic, &GFFTHistColumnOptsDlg::OnScientificClicked));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXFFTHistColumnOptsDlg::~LXFFTHistColumnOptsDlg() = default;
