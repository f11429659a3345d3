// The logic of the "Linear Fit Options" dialog: the curve-fit dialog's over
// the linear view's controls, the uncertainty check always enabled.
#pragma once

#include "core/dialogs/GHelperDataCurveFitOptsDlg.h"

class GHelperDataLinearFitOptsDlg : public GHelperDataCurveFitOptsDlg
{
public:
    GHelperDataLinearFitOptsDlg() : GHelperDataCurveFitOptsDlg(kLinearFitLayout) {}
    ~GHelperDataLinearFitOptsDlg() override;
};
