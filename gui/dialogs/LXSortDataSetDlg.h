// The view of the "Sort Data Set" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>

#include "core/dialogs/GSortDataSetDlg.h"
#include "gui/dialogs/LXDialog.h"

struct GSortDataSetOptions;

class LXSortDataSetDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXSortDataSetDlg(GSortDataSetOptions* options);
    ~LXSortDataSetDlg() override;

    // Activates the hidden radio of the direction group.

    GSortDataSetDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::RadioButton* GetHiddenRadio() const { return fHiddenRadio; }

private:
    // The holders take the colour of the frame's inside.
    void PaintHolders();

    GSortDataSetDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Entry fFrame;
    Gtk::CheckButton fRows[GSortDataSetDlg::kRowCount];
    Gtk::VScrollbar fScrollBar;
    // The frame has a window of its own: the rows and the scroll bar sit in
    // windows made after it, so that they show above it.
    Gtk::EventBox fRowHolders[GSortDataSetDlg::kRowCount];
    Gtk::EventBox fScrollHolder;
    Gtk::RadioButton* fHiddenRadio = nullptr;
    Gtk::RadioButton* fAscending = nullptr;
    Gtk::RadioButton* fDescending = nullptr;
};
