// The view of the "Set Sensor Calibration" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GBurnSmartSensorDlg.h"
#include "gui/dialogs/LXDialog.h"

// Holds the logic and most controls by value, so they live exactly as long as the view.
class LXBurnSmartSensorDlg : public LXDialog
{
public:
    // The choice must outlive the view.
    explicit LXBurnSmartSensorDlg(SensorPageChoice* choice);
    ~LXBurnSmartSensorDlg() override;

    GBurnSmartSensorDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GBurnSmartSensorDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fWarning;
    Gtk::ComboBoxText fReplacedPage;
    Gtk::Label fPreviousDefault;
    Gtk::Label fDefaultCaption;
    Gtk::ComboBoxText fDefaultPage;
    Gtk::RadioButton* fHiddenRadio = nullptr;
    // Like fReplace, null until the constructor creates it and then deleted by its container, so
    // it must not be deleted here.
    Gtk::RadioButton* fAddPage = nullptr;
    Gtk::RadioButton* fReplace = nullptr;
};
