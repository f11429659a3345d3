// The view of the "Count Interval" dialog.
#pragma once

#include "core/dialogs/GSetRadiationIntervalDlg.h"
#include "gui/dialogs/LXDialog.h"

struct SetRadiationIntervalRecord;

// The logic is declared ahead of the controls, so it outlives them when the view is destroyed.
class LXSetRadiationIntervalDlg : public LXDialog
{
public:
    // The record is passed on by pointer; it must not be null and must outlive the view.
    explicit LXSetRadiationIntervalDlg(SetRadiationIntervalRecord* record);
    ~LXSetRadiationIntervalDlg() override;

    GSetRadiationIntervalDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    // The note is not registered under an ID, unlike the entry and the list, so it is reached
    // through here.
    Gtk::Label& GetNote() { return fNote; }

private:
    GSetRadiationIntervalDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fCaption;
    Gtk::Entry fIntervalEdit;
    Gtk::ComboBoxText fTimeUnitCombo;
    Gtk::Label fNote;
};
