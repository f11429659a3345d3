// The view of the "Define a Vector" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GAnimatedVectorDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIAnimatedMeterDlgOptions;

// Serves any of the three vectors; the number given at construction decides which one, and there
// is no method here to switch to another later.
class LXAnimatedVectorDlg : public LXDialog
{
public:
    // The record must outlive the view; vector number 1 to 3.
    LXAnimatedVectorDlg(SGUIAnimatedMeterDlgOptions* options, int vectorNumber);
    ~LXAnimatedVectorDlg() override;

    GAnimatedVectorDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    // Declared ahead of the widgets, so it is still alive while they are destroyed, and its own
    // destructor must not use them.
    GAnimatedVectorDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fComponentsFrame;
    Gtk::Label fXCaption;
    Gtk::ComboBoxText fXPopup;
    Gtk::Label fXFixedCaption;
    Gtk::Entry fXEntry;
    Gtk::Label fYCaption;
    Gtk::ComboBoxText fYPopup;
    Gtk::Label fYFixedCaption;
    Gtk::Entry fYEntry;
    Gtk::Label fNameCaption;
    Gtk::Entry fName;
    Gtk::Label fScaleCaption;
    Gtk::Entry fScale;
    Gtk::Label fColorCaption;
    LXWidgetColorButton fColorButton;
    LXWidgetColorCombo fColorCombo;
    LXWidgetTriStateCheck fHide;
};
