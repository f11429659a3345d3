// The view of the "Erase Data?" dialog.
#pragma once

#include "core/dialogs/GCollectWarningDlg.h"
#include "gui/dialogs/LXDialog.h"

class SCollectWarning;

class LXCollectWarningDlg : public LXDialog
{
public:
    // The record goes to the logic unchecked; OSCollectWarningDialog turns null away before it
    // builds a view.
    explicit LXCollectWarningDlg(SCollectWarning* record);
    ~LXCollectWarningDlg() override;

    GCollectWarningDlg& GetLogic() { return fLogic; }

private:
    // Declared before the controls, so it is destroyed after them.
    GCollectWarningDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fLabel;
    Gtk::Button fStoreButton;
    Gtk::Button fEraseButton;
    Gtk::Button fAppendButton;
    Gtk::Button fCancelButton;
};
