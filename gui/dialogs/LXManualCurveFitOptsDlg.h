// The view of the "Manual Curve Fit Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>

#include "core/dialogs/GManualCurveFitOptsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIHelperDataCurveFitDlgOptions;

class LXManualCurveFitOptsDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXManualCurveFitOptsDlg(SGUIHelperDataCurveFitDlgOptions* options);
    ~LXManualCurveFitOptsDlg() override;

    GManualCurveFitOptsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GManualCurveFitOptsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fParametersFrame;
    Gtk::Label fNameCaption, fValueCaption, fIncrementCaption;
    Gtk::Label fNames[GManualCurveFitOptsDlg::kRowCount];
    Gtk::Entry fValues[GManualCurveFitOptsDlg::kRowCount];
    Gtk::Entry fIncrements[GManualCurveFitOptsDlg::kRowCount];
    Gtk::Frame fPrecisionFrame;
    Gtk::ComboBoxText fPrecision;
    Gtk::Button fAppearance;
    LXWidgetTriStateCheck fShowError, fShowOnGraph, fUseEntireRange;
};
