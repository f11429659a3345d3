/*
 * Shows the choice of a sensor calibration page and hands the user's answer back through the
 * caller's record. The constructor places each control, registers it under its ID, connects it to
 * the logic and initializes the logic last. The entry function describes the dialog and passes
 * that description, the record and the stored editor to a shared runner.
 */
#include "gui/dialogs/LXBurnSmartSensorDlg.h"

#include "core/dialogs/GDialogs.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXBurnSmartSensorDlg::LXBurnSmartSensorDlg(SensorPageChoice* choice)
    : LXDialog(true),
      fWarning("runtime: IDSXSENSORBURNWARNING"),
      fPreviousDefault("The Default Page setting controls which calibration the sensor returns by default. \n"
                       "The previous Default was Page n."),
      fDefaultCaption("Default Page:")
{
    using L = GBurnSmartSensorDlg;
    get_vbox()->pack_start(fFixed);
    set_title("Set Sensor Calibration ");
    fFixed.set_size_request(326, 298);

    PlaceWrappedLabel(fFixed, fWarning, 10, 12, 300, 92);
    RegisterControl(L::kWarningLabelID, fWarning);

    Gtk::RadioButton::Group group;
    // A radio group keeps one member on, so the hidden radio lets both visible ones be off; it is
    // tied to their two IDs.
    fHiddenRadio = AddHiddenRadio(group, {L::kAddPageRadioID, L::kReplaceRadioID});
    // Managed widgets belong to the container they are put in, so the view keeps plain pointers
    // and must not delete them.
    fAddPage = Gtk::manage(new Gtk::RadioButton(group, "Add Page"));
    fReplace = Gtk::manage(new Gtk::RadioButton(group, "Replace"));
    fFixed.put(*fAddPage, 20, 124);
    fFixed.put(*fReplace, 20, 160);
    RegisterControl(L::kAddPageRadioID, *fAddPage);
    RegisterControl(L::kReplaceRadioID, *fReplace);
    fAddPage->signal_clicked().connect(ForwardRadio(*fAddPage, fLogic, &L::OnAddPageClicked));
    fReplace->signal_clicked().connect(ForwardRadio(*fReplace, fLogic, &L::OnReplaceClicked));

    Place(fFixed, fReplacedPage, 126, 154, 186, 28);
    RegisterControl(L::kReplacedPageComboID, fReplacedPage);
    fReplacedPage.signal_changed().connect(Forward(fLogic, &L::OnReplacedPageChanged));

    PlaceWrappedLabel(fFixed, fPreviousDefault, 20, 202, 290, 56);
    RegisterControl(L::kPreviousDefaultLabelID, fPreviousDefault);
    // On one line and as wide as the list leaves it: the toolkit's font needs
    // more than 92 x 16.
    fDefaultCaption.set_alignment(0.0, 0.5);
    Place(fFixed, fDefaultCaption, 20, 265, 104, 18);
    RegisterControl(L::kDefaultPageCaptionID, fDefaultCaption);

    Place(fFixed, fDefaultPage, 126, 260, 186, 28);
    RegisterControl(L::kDefaultPageComboID, fDefaultPage);
    // A lambda takes the place of Forward because the call needs an argument. While the view is
    // suppressed a changed selection does not rebuild the list.
    fDefaultPage.signal_changed().connect([this] {
        if (!IsSuppressed())
            fLogic.RebuildDefaultPageList(-1);
    });

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });
    show_all_children();
    // Comes last, when the controls are registered and shown, because the logic receives the
    // window and the record but no control.
    fLogic.Initialize(GetPlatformWindow(), choice);
}

LXBurnSmartSensorDlg::~LXBurnSmartSensorDlg() = default;

namespace
{
GBurnSmartSensorDialogEditor gBurnSmartSensorEditor;
}

// The editor stays in force for later dialogs until another call replaces it.
void SetBurnSmartSensorDialogEditor(GBurnSmartSensorDialogEditor editor)
{
    gBurnSmartSensorEditor = std::move(editor);
}

bool OSBurnSmartSensorDialog(SensorPageChoice& choice)
{
    // The title is written out here, the same as the view's own, so the description is complete
    // before a view exists.
    GShownDialog shown;
    shown.kind = L"GBurnSmartSensorDlg";
    shown.title = L"Set Sensor Calibration ";
    shown.text = choice.units;
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    return RunViewOrEditCopy<LXBurnSmartSensorDlg>(shown, &choice, gBurnSmartSensorEditor);
}
