// The view of the "Printing Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GPrintOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

// Joins the widgets of the printing options with the logic that works on them. The view owns both,
// and the logic gets the window and the caller's record when the view is constructed. The getters
// return references that end with the view.
class LXPrintOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXPrintOptionsDlg(SPrintDlgOptions* options);
    ~LXPrintOptionsDlg() override;

    GPrintOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::Frame& GetFrame() { return fFrame; }

private:
    void OnShowFooterClicked();

    // Declared before the widgets, so it is destroyed after them and must not use them in its
    // destructor.
    GPrintOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    LXWidgetTriStateCheck fShowFooter;
    Gtk::Label fNameLabel;
    Gtk::Entry fName;
    Gtk::Label fCommentLabel;
    Gtk::Entry fComment;
    LXWidgetTriStateCheck fDate;
    LXWidgetTriStateCheck fPageTitle;
    LXWidgetTriStateCheck fPageNumber;
    LXWidgetTriStateCheck fFileName;
    LXWidgetTriStateCheck fAlwaysShow;
    LXWidgetTriStateCheck fGridLinesBlack;
    LXWidgetTriStateCheck fRainbow;
};
