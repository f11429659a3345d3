// The view of the "Analog Out" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GAnalogOutDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct AnalogOutSettings;

// Pairs the dialog's widgets with the logic object that fills and reads the caller's settings
// record.
class LXAnalogOutDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXAnalogOutDlg(AnalogOutSettings* settings);
    ~LXAnalogOutDlg() override;

    GAnalogOutDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    Gtk::Fixed fFixed;
    Gtk::Label fWaveformLabel;
    Gtk::ComboBoxText fWaveformCombo;
    Gtk::Label fFrequencyLabel;
    Gtk::Entry fFrequencyEdit;
    Gtk::Label fFrequencyRange;
    Gtk::Label fAmplitudeLabel;
    Gtk::Entry fAmplitudeEdit;
    Gtk::Label fVoltRange;
    LXWidgetTriStateCheck fCreateParameters;
    // Declared last, so it is built after the widgets and destroyed before them; they still exist
    // while its destructor runs.
    GAnalogOutDlg fLogic;
};
