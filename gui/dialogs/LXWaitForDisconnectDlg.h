// The view of the "Please Disconnect" prompt: the message and Cancel.
#pragma once

#include <cstdint>

#include "core/dialogs/GWaitForDisconnectDlg.h"
#include "core/foundation/cppstring.h"
#include "gui/dialogs/LXDialog.h"

class LXWaitForDisconnectDlg : public LXDialog
{
public:
    LXWaitForDisconnectDlg(uint32_t sourceID, const cppstring& text);
    ~LXWaitForDisconnectDlg() override;

    GWaitForDisconnectDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GWaitForDisconnectDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fMessage;
};
