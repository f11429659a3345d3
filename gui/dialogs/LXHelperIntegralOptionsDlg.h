// The views of the "Integral Options" and "Statistics Options" dialogs.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>
#include <memory>

#include "core/dialogs/GHelperIntegralOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIHelperDataDlgOptions;

class LXHelperIntegralOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXHelperIntegralOptionsDlg(SGUIHelperDataDlgOptions* options) : LXHelperIntegralOptionsDlg(options, false) {}
    ~LXHelperIntegralOptionsDlg() override;

    GHelperIntegralOptionsDlg& GetLogic() { return *fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

protected:
    LXHelperIntegralOptionsDlg(SGUIHelperDataDlgOptions* options, bool statistics);

private:
    std::unique_ptr<GHelperIntegralOptionsDlg> fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    Gtk::ComboBoxText fCombo;
    Gtk::Button fAppearance;
    LXWidgetTriStateCheck fShowOnGraph, fEntireRange;
};

class LXHelperStatisticsOptionsDlg : public LXHelperIntegralOptionsDlg
{
public:
    explicit LXHelperStatisticsOptionsDlg(SGUIHelperDataDlgOptions* options)
        : LXHelperIntegralOptionsDlg(options, true) {}
    ~LXHelperStatisticsOptionsDlg() override;
};
