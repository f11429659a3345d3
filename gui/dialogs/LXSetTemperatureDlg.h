// The view of the "Set Temperature" dialog.
#pragma once

#include "core/dialogs/GSetTemperatureDlg.h"
#include "gui/dialogs/LXDialog.h"

struct SetTemperatureRecord;

// The logic is declared before the controls, so it is still alive while they are destroyed.
class LXSetTemperatureDlg : public LXDialog
{
public:
    // The pointer is handed to the logic, so the record must not be null and must outlive the
    // view.
    explicit LXSetTemperatureDlg(SetTemperatureRecord* record);
    ~LXSetTemperatureDlg() override;

    GSetTemperatureDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GSetTemperatureDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fCaption;
    Gtk::Entry fTemperatureEdit;
    Gtk::ComboBoxText fUnitsCombo;
};
