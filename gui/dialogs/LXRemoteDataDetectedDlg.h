// The view of the "Remote Data Available" prompt.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GRemoteDataDetectedDlg.h"
#include "gui/dialogs/LXDialog.h"

struct SRemoteDataDetectedDlgOptions;

class LXRemoteDataDetectedDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXRemoteDataDetectedDlg(SRemoteDataDetectedDlgOptions* options);
    ~LXRemoteDataDetectedDlg() override;

    // Cancel answers 2 (nothing while the handlers are suppressed).
    void CancelDialog() override;

    GRemoteDataDetectedDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GRemoteDataDetectedDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fQuestion;
    Gtk::Label fDetail;
    Gtk::Button fHelp;
    Gtk::Button fYes;
    Gtk::Button fNo;
    Gtk::Button fCancel;
};
