/*
 * Tells the user that contact with a device is lost and offers to remove it, take it offline or
 * try to reconnect. OSQuistrelLostSignalDialog finds the source, describes the dialog and then
 * either runs the view modally or lets a hook answer. The view passes the clicks to the logic,
 * which knows the source by its ID.
 */
#include "gui/dialogs/LXQuistrelLostSignalDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXQuistrelLostSignalDlg::LXQuistrelLostSignalDlg(uint32_t sourceID)
    : LXDialog(true), fRemove("Remove HNTX", true), fTakeOffline("Take HNTX Offline", true),
      fReconnect("Attempt Reconnection", true)
{
    get_vbox()->pack_start(fFixed);
    set_title("runtime");
    fFixed.set_size_request(264, 166);
    // The third button ends at y = 190, below the area's 166 pixels: the
    // content box asks for room down to it, so no button is cut.
    get_vbox()->set_size_request(-1, 212);

    fMessage.set_line_wrap(true);
    fMessage.set_text("Communication with this device has been lost.  If you wish to attempt a reconnection, make "
                      "sure the device is powered and is in range.");
    fMessage.set_justify(Gtk::JUSTIFY_LEFT);
    fMessage.set_alignment(0.0f, 0.0f);
    Place(fFixed, fMessage, 8, 4, 246, 82);

    // The buttons are 28 pixels high and start at y = 94, 128 and 162, which leaves 6 pixels
    // between them.
    Place(fFixed, fRemove, 44, 94, 172, 28);
    RegisterControl(Logic::kRemoveID, fRemove);
    Place(fFixed, fTakeOffline, 46, 128, 172, 28);
    RegisterControl(Logic::kTakeOfflineID, fTakeOffline);
    Place(fFixed, fReconnect, 46, 162, 172, 28);
    RegisterControl(Logic::kReconnectID, fReconnect);

    // The lambdas hold this pointer; the buttons are members, so they do not outlive the view.
    fTakeOffline.signal_clicked().connect([this] { OnTakeOfflineClicked(); });
    fRemove.signal_clicked().connect([this] { OnRemoveClicked(); });
    fReconnect.signal_clicked().connect([this] { OnAttemptReconnectionClicked(); });
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), sourceID);
}

LXQuistrelLostSignalDlg::~LXQuistrelLostSignalDlg() = default;

void LXQuistrelLostSignalDlg::OnRemoveClicked()
{
    if (!IsSuppressed())
        fLogic.OnRemove();
}

void LXQuistrelLostSignalDlg::OnTakeOfflineClicked()
{
    if (!IsSuppressed())
        fLogic.OnTakeOffline();
}

void LXQuistrelLostSignalDlg::OnAttemptReconnectionClicked()
{
    if (!IsSuppressed())
        fLogic.OnAttemptReconnection();
}

bool OSQuistrelLostSignalDialog(uint32_t sourceID)
{
    // Either the coordinator or the source can be missing, and both cases return false without
    // showing a dialog.
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(sourceID, false) : nullptr;
    if (source == nullptr)
        return false;
    // Filled in before the paths part, because the hook and RunModal both receive it. Its text is
    // the source's description, not the message the view displays.
    GShownDialog shown;
    shown.kind = L"GQuistrelLostSignalDlg";
    shown.title = source->GetSourceDescription(false);
    shown.text = shown.title;
    shown.buttons = {L"Remove HNTX", L"Take HNTX Offline", L"Attempt Reconnection"};
    // Without a main window only the hook answers.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        // Starting from cancel means that a hook which reports an answer but leaves the response
        // alone does not count as OK.
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerViewlessDialog(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    // The view gets the ID and not the source pointer, so it does not depend on the source staying
    // alive while the dialog runs.
    LXQuistrelLostSignalDlg view(sourceID);
    return view.RunModal(shown);
}
