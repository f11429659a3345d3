// The view of the "Manual Curve Fit Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GManualCurveFitOptsDlg.h"
#include "gui/dialogs/LXPrecisionOptionsView.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIHelperDataCurveFitDlgOptions;

// Adds the parameter table and the check boxes to the precision controls of the base view.
class LXManualCurveFitOptsDlg : public LXPrecisionOptionsView
{
public:
    // The record must outlive the view.
    explicit LXManualCurveFitOptsDlg(SGUIHelperDataCurveFitDlgOptions* options);
    ~LXManualCurveFitOptsDlg() override;

    GManualCurveFitOptsDlg& GetLogic() { return fLogic; }

private:
    // Declared before the widgets, so that it outlives them during destruction.
    GManualCurveFitOptsDlg fLogic;
    Gtk::Frame fParametersFrame;
    Gtk::Label fNameCaption, fValueCaption, fIncrementCaption;
    // Names, values and increments share their index: element k of each array belongs to row k.
    Gtk::Label fNames[GManualCurveFitOptsDlg::kRowCount];
    Gtk::Entry fValues[GManualCurveFitOptsDlg::kRowCount];
    Gtk::Entry fIncrements[GManualCurveFitOptsDlg::kRowCount];
    LXWidgetTriStateCheck fShowError, fShowOnGraph, fUseEntireRange;
};
