// The views of the "Curve Fit Options" and "Linear Fit Options" dialogs.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <memory>

#include "core/dialogs/GHelperDataCurveFitOptsDlg.h"
#include "gui/dialogs/LXPrecisionOptionsView.h"
#include "gui/widgets/LXWidgets.h"

// Lets one view class stand for both dialogs: the public constructor fixes the flag to false, the
// derived class passes true, and the flag chooses the logic.
struct SGUIHelperDataCurveFitDlgOptions;

class LXHelperCurveFitOptionsDlg : public LXPrecisionOptionsView
{
public:
    // The record must outlive the view.
    explicit LXHelperCurveFitOptionsDlg(SGUIHelperDataCurveFitDlgOptions* options) : LXHelperCurveFitOptionsDlg(options, false) {}
    ~LXHelperCurveFitOptionsDlg() override;

    GHelperDataCurveFitOptsDlg& GetLogic() { return *fLogic; }

protected:
    // Protected, so the flag can be set just by a derived class or the delegating constructor
    // above.
    LXHelperCurveFitOptionsDlg(SGUIHelperDataCurveFitDlgOptions* options, bool linear);

private:
    static std::unique_ptr<GHelperDataCurveFitOptsDlg> MakeLogic(bool linear);

    // Held by base pointer, since the object behind it may be the linear fit logic.
    std::unique_ptr<GHelperDataCurveFitOptsDlg> fLogic;
    LXWidgetTriStateCheck fUncertainty, fShowOnGraph, fEntireRange;
};

class LXHelperLinearFitOptionsDlg : public LXHelperCurveFitOptionsDlg
{
public:
    explicit LXHelperLinearFitOptionsDlg(SGUIHelperDataCurveFitDlgOptions* options)
        : LXHelperCurveFitOptionsDlg(options, true) {}
    ~LXHelperLinearFitOptionsDlg() override;
};
