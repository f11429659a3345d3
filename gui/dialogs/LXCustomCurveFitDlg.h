// The view of the "User Defined Function" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GCustomCurveFitDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXCustomCurveFitDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXCustomCurveFitDlg(SCustomCurveFitDlgInfo* info);
    ~LXCustomCurveFitDlg() override;

    GCustomCurveFitDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GCustomCurveFitDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    Gtk::Label fForm;
    Gtk::Entry fEquation;
    Gtk::Label fDescriptionCaption;
    Gtk::Entry fDescription;
};
