// The view of the "FFT/Histogram Column Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <map>

#include "core/dialogs/GFFTHistColumnOptsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct GColumnDisplayOptions;

class LXFFTHistColumnOptsDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXFFTHistColumnOptsDlg(GColumnDisplayOptions* options);
    ~LXFFTHistColumnOptsDlg() override;

    // Activates the hidden radio of the precision-mode group.

    GFFTHistColumnOptsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::RadioButton* GetHiddenRadio() const { return fHiddenRadio; }

private:
    GFFTHistColumnOptsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fColorFrame;
    LXWidgetColorButton fColorButton;
    LXWidgetColorCombo fColorCombo;
    Gtk::Frame fPrecisionFrame;
    Gtk::ComboBoxText fPrecision;
    LXWidgetTriStateCheck fScientific;
    Gtk::RadioButton* fHiddenRadio = nullptr;
    Gtk::RadioButton* fDecimalPlaces = nullptr;
    Gtk::RadioButton* fSignificantFigures = nullptr;
};
