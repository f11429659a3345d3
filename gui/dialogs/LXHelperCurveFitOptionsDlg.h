// The views of the "Curve Fit Options" and "Linear Fit Options" dialogs.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>
#include <memory>

#include "core/dialogs/GHelperDataCurveFitOptsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIHelperDataCurveFitDlgOptions;

class LXHelperCurveFitOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXHelperCurveFitOptionsDlg(SGUIHelperDataCurveFitDlgOptions* options) : LXHelperCurveFitOptionsDlg(options, false) {}
    ~LXHelperCurveFitOptionsDlg() override;

    GHelperDataCurveFitOptsDlg& GetLogic() { return *fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

protected:
    LXHelperCurveFitOptionsDlg(SGUIHelperDataCurveFitDlgOptions* options, bool linear);

private:
    std::unique_ptr<GHelperDataCurveFitOptsDlg> fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    Gtk::ComboBoxText fCombo;
    Gtk::Button fAppearance;
    LXWidgetTriStateCheck fUncertainty, fShowOnGraph, fEntireRange;
};

class LXHelperLinearFitOptionsDlg : public LXHelperCurveFitOptionsDlg
{
public:
    explicit LXHelperLinearFitOptionsDlg(SGUIHelperDataCurveFitDlgOptions* options)
        : LXHelperCurveFitOptionsDlg(options, true) {}
    ~LXHelperLinearFitOptionsDlg() override;
};
