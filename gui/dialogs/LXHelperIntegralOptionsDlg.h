// The views of the "Integral Options" and "Statistics Options" dialogs.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <memory>

#include "core/dialogs/GHelperIntegralOptionsDlg.h"
#include "gui/dialogs/LXPrecisionOptionsView.h"
#include "gui/widgets/LXWidgets.h"

// Shares one view between the integral and statistics dialogs: both public constructors end in the
// protected one, which takes a flag and creates the matching logic.
struct SGUIHelperDataDlgOptions;

class LXHelperIntegralOptionsDlg : public LXPrecisionOptionsView
{
public:
    // The record must outlive the view.
    explicit LXHelperIntegralOptionsDlg(SGUIHelperDataDlgOptions* options) : LXHelperIntegralOptionsDlg(options, false) {}
    ~LXHelperIntegralOptionsDlg() override;

    GHelperIntegralOptionsDlg& GetLogic() { return *fLogic; }

protected:
    LXHelperIntegralOptionsDlg(SGUIHelperDataDlgOptions* options, bool statistics);

private:
    static std::unique_ptr<GHelperIntegralOptionsDlg> MakeLogic(bool statistics);

    // Declared before the checks, so it is created first and outlives them; their handlers call
    // into it.
    std::unique_ptr<GHelperIntegralOptionsDlg> fLogic;
    LXWidgetTriStateCheck fShowOnGraph, fEntireRange;
};

// Adds no state or behaviour of its own beyond passing true for the flag.
class LXHelperStatisticsOptionsDlg : public LXHelperIntegralOptionsDlg
{
public:
    explicit LXHelperStatisticsOptionsDlg(SGUIHelperDataDlgOptions* options)
        : LXHelperIntegralOptionsDlg(options, true) {}
    ~LXHelperStatisticsOptionsDlg() override;
};
