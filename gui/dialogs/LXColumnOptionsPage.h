// The "Options" page of the column dialogs: point protectors, display
// interval, decimal places and colour, every control at a fixed place.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "gui/widgets/LXWidgets.h"

class GColumnOptionsPanel;
class LXTabbedDialog;

class LXColumnOptionsPage
{
public:
    LXColumnOptionsPage();

    // Places the controls, registers them with the dialog, appends the page
    // to its notebook and forwards the handlers to the panel.
    void Build(LXTabbedDialog& dialog, GColumnOptionsPanel& panel);

private:
    Gtk::Fixed fPage;
    Glib::ustring fTab;
    Gtk::Frame fProtectorFrame;
    Gtk::Label fStyleLabel;
    Gtk::ComboBoxText fStyle;
    Gtk::Label fIntervalLabel;
    Gtk::ComboBoxText fInterval;
    Gtk::Label fIntervalUnit;
    Gtk::Frame fPrecisionFrame;
    Gtk::ComboBoxText fPrecision;
    Gtk::Frame fColorFrame;
    LXWidgetColorButton fColorButton;
    LXWidgetColorCombo fColorCombo;
};
