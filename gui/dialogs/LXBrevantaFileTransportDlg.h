// The view of the handheld's file browser: the folder levels, Up and New
// Folder above the list of the folder's entries, the file-name entry, and
// Help, Cancel and OK.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GBrevantaFileTransportDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXBrevantaFileTransportDlg : public LXDialog
{
public:
    // Needs the main window; the request must outlive the view.
    explicit LXBrevantaFileTransportDlg(SBrevantaFileTransportDlgOptions* options);
    ~LXBrevantaFileTransportDlg() override;

    GBrevantaFileTransportDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::ListViewText& GetList() { return fList; }
    // The logic asked to end the dialog while it was being built (its first
    // listing failed): it is not run then.
    bool EndedWhileBuilt() const { return fEndedWhileBuilt; }

private:
    GBrevantaFileTransportDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::ScrolledWindow fListScroller;
    Gtk::ListViewText fList;
    Gtk::ComboBoxText fLevels;
    Gtk::Entry fName;
    Gtk::Label fNameLabel;
    Gtk::Button fUp;
    Gtk::Button fNewFolder;
    bool fEndedWhileBuilt = false;
};
