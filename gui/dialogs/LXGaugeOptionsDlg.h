// The view of the "Gauge Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GGaugeOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIGaugeDlgOptions;

class LXGaugeOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXGaugeOptionsDlg(SGUIGaugeDlgOptions* options);
    ~LXGaugeOptionsDlg() override;

    // The reference points into the view and ends with it.
    GGaugeOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    // Declared before the widgets, so it is built before them and destroyed after them. A widget
    // signal raised while they are torn down still finds a live logic behind it.
    GGaugeOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fColumnLabel;
    Gtk::ComboBoxText fColumn;
    LXWidgetTriStateCheck fHideColumnName;
    Gtk::Frame fScalingFrame;
    LXWidgetTriStateCheck fAutoscale;
    Gtk::Label fLeftLabel;
    Gtk::Entry fLeft;
    Gtk::Label fRightLabel;
    Gtk::Entry fRight;
    LXWidgetTriStateCheck fLogAxis;
};
