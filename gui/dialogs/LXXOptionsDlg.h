// The view of the "X Axis Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GXOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIGraphCartesianXAxisOptions;

class LXXOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXXOptionsDlg(SGUIGraphCartesianXAxisOptions* options);
    ~LXXOptionsDlg() override;

    GXOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

    // A caption in a fixed area: wrapping and left-justified, or on one
    // line ending at the right of its place.
    static void PlaceCaption(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height,
                             bool right = false);
    // Puts a control at its place and size and registers it.
    static void Place(LXDialog& view, Gtk::Fixed& fixed, int id, Gtk::Widget& widget, int x, int y, int width,
                      int height);

private:
    GXOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    Gtk::ComboBoxText fColumn;
    Gtk::Label fScalingCaption;
    Gtk::ComboBoxText fScaling;
    Gtk::Label fLeftCaption;
    Gtk::Label fRightCaption;
    Gtk::Entry fLeft;
    Gtk::Entry fRight;
    Gtk::Label fRotationCaption;
    Gtk::ComboBoxText fRotation;
    Gtk::Label fDegreesCaption;
    LXWidgetTriStateCheck fLog;
    LXWidgetTriStateCheck fAllMajorTicks;
};
