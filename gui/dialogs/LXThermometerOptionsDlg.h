// The view of the "Thermometer Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>

#include "core/dialogs/GThermometerOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIThermometerDlgOptions;

class LXThermometerOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXThermometerOptionsDlg(SGUIThermometerDlgOptions* options);
    ~LXThermometerOptionsDlg() override;

    // Activates the hidden radio of the second-axis group.

    GThermometerOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::RadioButton& GetHiddenRadio() { return fHiddenRadio; }

private:
    GThermometerOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fColumnLabel;
    Gtk::ComboBoxText fColumn;
    LXWidgetTriStateCheck fHideColumnName;
    Gtk::Frame fScalingFrame;
    Gtk::Label fTopLabel;
    Gtk::Entry fTop;
    Gtk::Label fTopUnits;
    Gtk::Label fBottomLabel;
    Gtk::Entry fBottom;
    Gtk::Label fBottomUnits;
    Gtk::Label fSecondAxisLabel;
    LXWidgetTriStateCheck fLogAxis;
    Gtk::RadioButton::Group fGroup;
    Gtk::RadioButton fHiddenRadio;
    Gtk::RadioButton fNone;
    Gtk::RadioButton fFahrenheit;
    Gtk::RadioButton fCelsius;
};
