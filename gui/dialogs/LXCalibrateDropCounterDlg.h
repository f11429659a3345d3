// The view of the "Calibrate Drop Counter" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GCalibrateDropCounterDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXCalibrateDropCounterDlg : public LXDialog
{
public:
    // The request must outlive the view.
    explicit LXCalibrateDropCounterDlg(SCalibrateDropCounterDlgOptions* request);
    ~LXCalibrateDropCounterDlg() override;

    GCalibrateDropCounterDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    // Cancel and the window manager's close stop the count first.
    void CancelDialog() override;

private:
    GCalibrateDropCounterDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fDropsPerMLCaption;
    Gtk::Entry fDropsPerML;
    Gtk::Frame fFrame;
    Gtk::Label fInstructions[5];
    Gtk::Label fVolumeCaption;
    Gtk::Entry fVolume;
    Gtk::Button fStart;
    Gtk::Label fDropsCaption;
    Gtk::Label fResult;
    Gtk::RadioButton* fHiddenRadio = nullptr;
    Gtk::RadioButton* fManual = nullptr;
    Gtk::RadioButton* fAutomatic = nullptr;
};
