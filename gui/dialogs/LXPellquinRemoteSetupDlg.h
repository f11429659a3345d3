// The view of the motion detector's remote setup dialog ("Zuv! Motion
// Remote Setup"): the instructions, the collection settings under their
// caption, and Help, Cancel and OK.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GPellquinRemoteSetupDlg.h"
#include "gui/dialogs/LXDialog.h"

class GMBLPellquinSource;

class LXPellquinRemoteSetupDlg : public LXDialog
{
public:
    // Needs the main window; the source must outlive the view.
    explicit LXPellquinRemoteSetupDlg(GMBLPellquinSource* source);
    ~LXPellquinRemoteSetupDlg() override;

    GPellquinRemoteSetupDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::Label& GetCaption() { return fCaption; }

private:
    GPellquinRemoteSetupDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fInstructions;
    Gtk::Label fCaption;
    Gtk::Label fSettings;
};
