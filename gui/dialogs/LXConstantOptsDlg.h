// The view of the "Parameter Control Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GConstantOptsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

// Holds the logic and the widgets as plain members, so they share the view's life and none is
// deleted by hand.
class LXConstantOptsDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXConstantOptsDlg(SGUIConstantDlgOptions* options);
    ~LXConstantOptsDlg() override;

    GConstantOptsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    // Members are destroyed in reverse order, so the logic, declared first, outlives the controls
    // whose signals are bound to it. Keep it ahead of them.
    GConstantOptsDlg fLogic;
    // Declared before the controls placed in it, so they are destroyed, and leave it, first.
    Gtk::Fixed fFixed;
    Gtk::Frame fParameterFrame;
    Gtk::ComboBoxText fParameterCombo;
    Gtk::Button fEditParametersButton;
    Gtk::Label fValueLabel, fPlacesLabel, fIncrementLabel;
    Gtk::Entry fValueEntry;
    Gtk::ComboBoxText fPlacesCombo;
    Gtk::Entry fIncrementEntry;
    Gtk::Frame fFontFrame;
    LXWidgetFontButton fFontButton;
    Gtk::Frame fColorsFrame;
    Gtk::Label fTextLabel;
    LXWidgetColorButton fTextColorButton;
    LXWidgetColorCombo fTextColorCombo;
    Gtk::Label fBackgroundLabel;
    LXWidgetColorButton fBackgroundButton;
    LXWidgetColorCombo fBackgroundCombo;
};
