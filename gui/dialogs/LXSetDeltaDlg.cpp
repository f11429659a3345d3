/*
 * Builds a one-entry dialog at fixed positions and runs it. The constructor registers each control
 * that the logic needs under the logic's ID, connects the signals and only then hands over the
 * record. OSSetDeltaDialog describes the dialog in a GShownDialog first, because both ways to an
 * answer take it: the modal view, or a hook when there is no toolkit or main window.
 */
#include "gui/dialogs/LXSetDeltaDlg.h"

#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXSetDeltaDlg::LXSetDeltaDlg(SetDeltaRecord* record)
    : LXDialog(true), fCoefficient("runtime - coefficient name"), fInstructions("runtime - instructions")
{
    get_vbox()->pack_start(fFixed);
    set_title("Set Delta");
    fFixed.set_size_request(346, 100);

    PlaceWrappedLabel(fFixed, fCoefficient, 20, 74, 224, 16);
    RegisterControl(GSetDeltaDlg::kCoefficientID, fCoefficient);
    fDelta.set_activates_default(true);
    Place(fFixed, fDelta, 252, 68, 84, 28);
    RegisterControl(GSetDeltaDlg::kDeltaID, fDelta);
    PlaceWrappedLabel(fFixed, fInstructions, 10, 10, 330, 50);
    RegisterControl(GSetDeltaDlg::kInstructionsID, fInstructions);

    AddStandardButtons(false, true, true, [this] { return fLogic.OnOK(); }, nullptr);
    fDelta.signal_changed().connect(Forward(fLogic, &GSetDeltaDlg::OnDeltaChanged));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), record);
}

LXSetDeltaDlg::~LXSetDeltaDlg() = default;

bool OSSetDeltaDialog(SetDeltaRecord* record)
{
    if (record == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GSetDeltaDlg";
    shown.title = L"Set Delta";
    shown.buttons = {L"Cancel", L"OK"};
    // Without a main window there is no view to run.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        // Cancel is the starting value: a hook that answers without setting a response gives
        // false, the same as no answer.
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerDialogByHook(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    LXSetDeltaDlg view(record);
    return view.RunModal(shown);
}
