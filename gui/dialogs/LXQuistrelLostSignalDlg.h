// The view of the wireless system's lost-signal dialog: the message and
// three buttons, no action-area button.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>

#include "core/dialogs/GQuistrelLostSignalDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXQuistrelLostSignalDlg : public LXDialog
{
public:
    // The source is looked up by its ID before every action.
    explicit LXQuistrelLostSignalDlg(uint32_t sourceID);
    ~LXQuistrelLostSignalDlg() override;

    GQuistrelLostSignalDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::Label& GetMessage() { return fMessage; }

    void OnRemoveClicked();
    void OnTakeOfflineClicked();
    void OnAttemptReconnectionClicked();

private:
    using Logic = GQuistrelLostSignalDlg;

    Logic fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fMessage;
    Gtk::Button fRemove;
    Gtk::Button fTakeOffline;
    Gtk::Button fReconnect;
};
