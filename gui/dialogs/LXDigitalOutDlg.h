// The view of the "Digital Out" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GDigitalOutDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct GMBLPRXSourceRecord;

class LXDigitalOutDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXDigitalOutDlg(GMBLPRXSourceRecord* record);
    ~LXDigitalOutDlg() override;

    GDigitalOutDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GDigitalOutDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    LXWidgetTriStateCheck fTurnOn;
    Gtk::ComboBoxText fColumnCombo;
    Gtk::Entry fValueEdit;
    Gtk::Label fUnitsLabel;
    Gtk::Label fLinesLabel;
    Gtk::ComboBoxText fLineCombo;
    Gtk::ComboBoxText fParameterCombo;
    Gtk::Label fIsLabel;
    // Each group's hidden radio comes first: it clears the group.
    Gtk::RadioButton::Group fComparisonGroup;
    Gtk::RadioButton fComparisonHidden;
    Gtk::RadioButton fGreaterThan;
    Gtk::RadioButton fLessThan;
    Gtk::RadioButton::Group fThresholdGroup;
    Gtk::RadioButton fThresholdHidden;
    Gtk::RadioButton fUseValue;
    Gtk::RadioButton fUseParameter;
};
