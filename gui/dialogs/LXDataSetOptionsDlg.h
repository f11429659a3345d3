// The view of the "Data Set Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GDataSetOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct GDataSetOptions;

class LXDataSetOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXDataSetOptionsDlg(GDataSetOptions* options);
    ~LXDataSetOptionsDlg() override;

    GDataSetOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GDataSetOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fNameCaption;
    Gtk::Entry fNameEdit;
    Gtk::Label fCommentsCaption;
    Gtk::TextView fComments;
    LXWidgetTriStateCheck fHiddenCheck;
    Gtk::Label fTimeCaption;
    Gtk::Label fTime;
    Gtk::Label fSourceCaption;
    Gtk::Label fSource;
};
