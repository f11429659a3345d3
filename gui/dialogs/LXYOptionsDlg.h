// The view of the "Y-Axis Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GYOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetTree.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIGraphCartesianYAxisOptions;

class LXYOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXYOptionsDlg(SGUIGraphCartesianYAxisOptions* options);
    ~LXYOptionsDlg() override;

    GYOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GYOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    Gtk::Label fLabelCaption;
    Gtk::Entry fLabel;
    Gtk::Label fColumnsCaption;
    LXWidgetTree fTree;
    LXWidgetTriStateCheck fLog;
    Gtk::Label fScalingCaption;
    Gtk::ComboBoxText fScaling;
    Gtk::Label fTopCaption;
    Gtk::Entry fTop;
    Gtk::Label fBottomCaption;
    Gtk::Entry fBottom;
};
