// The logic of the "Statistics Options" dialog: the integral dialog's over
// the statistics view's controls.  While the settings override the
// statistics precision the kind radios do nothing and OK keeps it.
#pragma once

#include "core/dialogs/GHelperIntegralOptionsDlg.h"

class GHelperStatisticsOptionsDlg : public GHelperIntegralOptionsDlg
{
public:
    GHelperStatisticsOptionsDlg() : GHelperIntegralOptionsDlg(kStatisticsLayout) {}
    ~GHelperStatisticsOptionsDlg() override;

protected:
    bool PrecisionLocked() const override;
};
