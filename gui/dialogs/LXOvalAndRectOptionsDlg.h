// The view of the oval and rectangle options dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GOvalAndRectOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

class LXOvalAndRectOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXOvalAndRectOptionsDlg(SGUIOvalAndRectDlgOptions* options);
    ~LXOvalAndRectOptionsDlg() override;

    GOvalAndRectOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GOvalAndRectOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fEdgeFrame;
    Gtk::Frame fContentFrame;
    Gtk::Label fEdgeColorLabel;
    Gtk::Label fThicknessLabel;
    Gtk::Label fContentColorLabel;
    LXWidgetColorButton fEdgeColorButton;
    LXWidgetColorCombo fEdgeColorCombo;
    Gtk::ComboBoxText fThicknessList;
    LXWidgetColorButton fContentColorButton;
    LXWidgetColorCombo fContentColorCombo;
};
