// The view of the "Digital Meter Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GDigitalMeterOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIDigitalMeterDlgOptions;

class LXDigitalMeterOptionsLiteDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXDigitalMeterOptionsLiteDlg(SGUIDigitalMeterDlgOptions* options);
    ~LXDigitalMeterOptionsLiteDlg() override;

    GDigitalMeterOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GDigitalMeterOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fColumnLabel;
    Gtk::ComboBoxText fColumn;
    LXWidgetTriStateCheck fShortName;
    Gtk::Frame fFontFrame;
    LXWidgetFontButton fFont;
    Gtk::Frame fColorsFrame;
    Gtk::Label fBackgroundLabel;
    LXWidgetColorButton fColorButton;
    LXWidgetColorCombo fColorCombo;
    LXWidgetTriStateCheck fBlackText;
};
