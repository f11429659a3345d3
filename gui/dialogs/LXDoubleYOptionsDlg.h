// The view of the "Right Y-Axis Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GDoubleYOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetTree.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIGraphCartesianYAxisOptions;

class LXDoubleYOptionsDlg : public LXDialog
{
public:
    // Over the record's right-Y and Y parts, which must outlive the view.
    // Needs the main window.
    LXDoubleYOptionsDlg(SGUIGraphCartesianYAxisOptions* rightYAxis, SGUIGraphCartesianYAxisOptions* yAxis);
    ~LXDoubleYOptionsDlg() override;

    GDoubleYOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GDoubleYOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    LXWidgetTriStateCheck fAxisShown;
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
