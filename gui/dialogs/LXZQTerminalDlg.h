// The view of the handheld's terminal: a frame to copy one file between the
// computer and the handheld, a frame to run a command line on the handheld
// and read its output, and Exit.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GZQTerminalDlg.h"
#include "gui/dialogs/LXDialog.h"

class GMBLBrevantaSource;

class LXZQTerminalDlg : public LXDialog
{
public:
    // Needs the main window; the source must outlive the view.
    explicit LXZQTerminalDlg(GMBLBrevantaSource* source);
    ~LXZQTerminalDlg() override;

    GZQTerminalDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::TextView& GetCommand() { return fCommand; }
    Gtk::TextView& GetResult() { return fResult; }

private:
    GZQTerminalDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fCopyFrame;
    Gtk::Label fComputerLabel;
    Gtk::Entry fComputerPath;
    Gtk::Button fBrowseComputer;
    Gtk::Button fCopyToBrevanta;
    Gtk::Button fCopyToComputer;
    Gtk::Label fStatus;
    Gtk::Label fBrevantaLabel;
    Gtk::Entry fBrevantaPath;
    Gtk::Button fBrowseBrevanta;
    Gtk::Frame fCommandFrame;
    Gtk::Label fCommandLabel;
    Gtk::TextView fCommand;
    Gtk::ScrolledWindow fCommandScroller;
    Gtk::Button fSend;
    Gtk::Label fResultLabel;
    Gtk::ScrolledWindow fResultScroller;
    Gtk::TextView fResult;
    Gtk::Button fExit;
};
