#include "gui/dialogs/LXFirmwareUpdateDlg.h"

#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"

namespace
{
// Per slot: the headline's, the bar's and the status text's top.
const int kHeadlineTops[GFirmwareUpdateDlg::kSlotCount] = {14, 60, 106, 152};
const int kBarTops[GFirmwareUpdateDlg::kSlotCount] = {34, 78, 126, 174};
const int kStatusTops[GFirmwareUpdateDlg::kSlotCount] = {36, 80, 128, 176};
}   // namespace

LXFirmwareUpdateDlg::LXFirmwareUpdateDlg() : LXDialog(true), fOK(Gtk::Stock::OK)
{
    set_title("Updating Device Operating Systems");
    fFixed.set_size_request(kWidth, kHeight);
    get_vbox()->pack_start(fFixed);
    for (int slot = 0; slot < GFirmwareUpdateDlg::kSlotCount; ++slot)
    {
        const std::string number = std::to_string(slot + 1);
        fHeadlines[slot].set_text("runtime Status " + number);
        PlaceWrappedLabel(fFixed, fHeadlines[slot], 14, kHeadlineTops[slot], 554, 16);
        Place(fFixed, fBars[slot], 16, kBarTops[slot], 234, 22);
        fStatusTexts[slot].set_text("runtime Info " + number);
        PlaceWrappedLabel(fFixed, fStatusTexts[slot], 254, kStatusTops[slot], 320, 16);
        RegisterControl(GFirmwareUpdateDlg::kFirstHeadlineID + slot, fHeadlines[slot]);
        RegisterControl(GFirmwareUpdateDlg::kFirstProgressID + slot, fBars[slot]);
        RegisterControl(GFirmwareUpdateDlg::kFirstStatusTextID + slot, fStatusTexts[slot]);
    }
    Place(fFixed, fScrollBar, 576, 34, 20, 162);
    RegisterControl(GFirmwareUpdateDlg::kScrollBarID, fScrollBar);
    get_action_area()->pack_end(fOK, true, true, 0);
    RegisterControl(kDialogOKControl, fOK);
    fOK.signal_clicked().connect([this] { response(Gtk::RESPONSE_OK); });
    signal_response().connect(sigc::mem_fun(*this, &LXFirmwareUpdateDlg::OnResponse));
    show_all_children();
    fLogic.AttachWindow(GetPlatformWindow());
}

LXFirmwareUpdateDlg::~LXFirmwareUpdateDlg() = default;

void LXFirmwareUpdateDlg::OnResponse(int response)
{
    // OK is available only once every update has ended.
    if (response != Gtk::RESPONSE_OK || !fOK.is_sensitive() || !fLogic.OnOK())
        return;
    hide();
    // Deleted from the main loop, never inside its own signal; the idle
    // goes with the view when something else deletes it first.
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &LXFirmwareUpdateDlg::HandOverToCoordinator));
}

void LXFirmwareUpdateDlg::HandOverToCoordinator()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    // A later update may have shown the window again meanwhile.
    if (coordinator != nullptr && coordinator->GetFirmwareUpdateWindow() == GetPlatformWindow() && !is_visible())
        coordinator->OSDestroyFirmwareUpdateWindow();
}

bool LXFirmwareUpdateDlg::on_delete_event(GdkEventAny*)
{
    if (fOK.is_sensitive())
        response(Gtk::RESPONSE_OK);
    return true;
}
