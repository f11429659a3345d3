#include "gui/dialogs/LXWaitForDisconnectDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "gui/shell/LXMainWindow.h"

LXWaitForDisconnectDlg::LXWaitForDisconnectDlg(uint32_t sourceID, const cppstring& text)
    : LXDialog(true), fMessage("runtime")
{
    get_vbox()->pack_start(fFixed);
    set_title("Please Disconnect");
    fFixed.set_size_request(366, 48);
    PlaceWrappedLabel(fFixed, fMessage, 22, 2, 320, 40);
    RegisterControl(GWaitForDisconnectDlg::kMessageLabelID, fMessage);
    AddStandardButtons(false, true, false, nullptr, nullptr);
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), sourceID, text);
}

LXWaitForDisconnectDlg::~LXWaitForDisconnectDlg() = default;

bool OSWaitForDisconnectDialog(uint32_t sourceID, const cppstring& text)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(sourceID, false) : nullptr;
    GShownDialog shown;
    shown.kind = L"GWaitForDisconnectDlg";
    shown.title = source != nullptr ? source->GetSourceDescription(false) : cppstring();
    shown.text = text;
    // OK is the device's going away: the prompt itself offers only Cancel.
    shown.buttons = {L"Cancel", L"OK"};
    if (GetMainWindow() == nullptr)
    {
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerViewlessDialog(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    LXWaitForDisconnectDlg view(sourceID, text);
    return view.RunModal(shown);
}
