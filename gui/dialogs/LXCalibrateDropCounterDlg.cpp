/*
 * Builds the dialog that sets a drop counter's drops per mL, either typed in by hand or found by
 * counting drops against a volume, and gives the function that shows it. The constructor places
 * and registers the controls, connects their signals to the logic object and only then hands the
 * logic the window and the request. Cancelling passes through the logic before it reaches the base
 * class. The editor kept here is handed on with the view type and the request, so callers use one
 * function either way.
 */
#include "gui/dialogs/LXCalibrateDropCounterDlg.h"

#include "core/dialogs/GDialogs.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXCalibrateDropCounterDlg::LXCalibrateDropCounterDlg(SCalibrateDropCounterDlgOptions* request)
    : LXDialog(true),
      fDropsPerMLCaption("Drops / mL:"),
      fVolumeCaption("Volume (mL):"),
      fStart("_Start", true),
      fDropsCaption("Drops:")
{
    using L = GCalibrateDropCounterDlg;
    get_vbox()->pack_start(fFixed);
    set_title("Calibrate Drop Counter");
    fFixed.set_size_request(524, 320);

    Gtk::RadioButton::Group group;
    // The hidden radio joins the group ahead of the two visible ones and is tied to both their
    // IDs. A new group starts with its first member active, so neither visible choice is on until
    // one is picked.
    fHiddenRadio = AddHiddenRadio(group, {L::kManualRadioID, L::kAutomaticRadioID});
    // Gtk::manage leaves both visible radios to the container they are put in; the view keeps
    // plain pointers and must not delete them.
    fManual = Gtk::manage(new Gtk::RadioButton(group, "Manual"));
    fAutomatic = Gtk::manage(new Gtk::RadioButton(group, "Automatic"));
    fFixed.put(*fManual, 12, 16);
    RegisterControl(L::kManualRadioID, *fManual);
    PlaceWrappedLabel(fFixed, fDropsPerMLCaption, 132, 18, 106, 16);
    RegisterControl(L::kDropsPerMLCaptionID, fDropsPerMLCaption);
    Place(fFixed, fDropsPerML, 254, 16, 80, 24);
    RegisterControl(L::kDropsPerMLEntryID, fDropsPerML);

    fFrame.set_shadow_type(Gtk::SHADOW_ETCHED_IN);
    Place(fFixed, fFrame, 10, 54, 498, 260);
    // Put in after the frame and at y 52, just above the frame's 54, so the radio sits on the
    // frame's top edge like a caption.
    fFixed.put(*fAutomatic, 10, 52);
    RegisterControl(L::kAutomaticRadioID, *fAutomatic);

    const int widths[5] = {354, 450, 468, 440, 412};
    const int xs[5] = {22, 28, 28, 28, 28};
    for (int i = 0; i < 5; ++i)
    {
        fInstructions[i].set_text("runtime");
        PlaceWrappedLabel(fFixed, fInstructions[i], xs[i], 76 + 30 * i, widths[i], 16);
        RegisterControl(L::kInstructionFirstID + i, fInstructions[i]);
    }
    PlaceWrappedLabel(fFixed, fVolumeCaption, 20, 244, 108, 16);
    RegisterControl(L::kVolumeCaptionID, fVolumeCaption);
    Place(fFixed, fVolume, 132, 238, 80, 28);
    RegisterControl(L::kVolumeEntryID, fVolume);
    Place(fFixed, fStart, 262, 238, 100, 28);
    RegisterControl(L::kStartButtonID, fStart);
    PlaceWrappedLabel(fFixed, fDropsCaption, 40, 278, 150, 16);
    RegisterControl(L::kDropsLabelID, fDropsCaption);
    PlaceWrappedLabel(fFixed, fResult, 254, 278, 196, 16);
    RegisterControl(L::kResultLabelID, fResult);

    fDropsPerML.set_activates_default(true);
    fVolume.set_activates_default(true);
    fManual->signal_clicked().connect(ForwardRadio(*fManual, fLogic, &L::OnManualChosen));
    fAutomatic->signal_clicked().connect(ForwardRadio(*fAutomatic, fLogic, &L::OnAutomaticChosen));
    fStart.signal_clicked().connect(Forward(fLogic, &L::OnStart));
    fDropsPerML.signal_changed().connect(Forward(fLogic, &L::OnDropsPerMLChanged));
    // The volume typed while counting recomputes the result at once.
    fVolume.signal_changed().connect(Forward(fLogic, &L::UpdateDisplay));

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });
    show_all_children();
    // Comes last, when the controls the logic addresses by ID are registered and connected.
    fLogic.Initialize(GetPlatformWindow(), request);
}

LXCalibrateDropCounterDlg::~LXCalibrateDropCounterDlg() = default;

void LXCalibrateDropCounterDlg::CancelDialog()
{
    fLogic.OnCancel();
    LXDialog::CancelDialog();
}

namespace
{
GCalibrateDropCounterDialogEditor gCalibrateDropCounterEditor;
}

void SetCalibrateDropCounterDialogEditor(GCalibrateDropCounterDialogEditor editor)
{
    gCalibrateDropCounterEditor = std::move(editor);
}

bool OSCalibrateDropCounterDialog(SCalibrateDropCounterDlgOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GCalibrateDropCounterDlg";
    shown.title = L"Calibrate Drop Counter";
    shown.text = ConvertRealToString(options->dropsPerUnit, 0, kRealFormatGeneral);
    shown.buttons = {L"Cancel", L"OK"};
    return RunViewOrEditCopy<LXCalibrateDropCounterDlg>(shown, options, gCalibrateDropCounterEditor);
}
