// The logic of the "Gauge Options" dialog: the column a gauge shows, its
// name, autoscaling and the values at both ends of the dial, for one or
// several gauges at once.
#pragma once

#include "core/dialogs/GMeterRangeEntries.h"
#include "core/dialogs/GXPlatformDlg.h"

struct SGUIGaugeDlgOptions;

class GGaugeOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kAutoscaleID = 2076,
        kColumnID = 2077,
        kHideColumnNameID = 2078,
        kLogAxisID = 2079,
        kRightID = 2080,
        kLeftID = 2081,
        kHelpPage = 123
    };

    GGaugeOptionsDlg();
    ~GGaugeOptionsDlg() override;

    void Initialize(void* window, SGUIGaugeDlgOptions* options);
    // Reads the controls into the record and checks the dial's ends.  An
    // entry the person did not edit keeps the stored number exactly.
    bool OnOK() override;
    void OnHelp() override;

    void OnHideColumnNameClicked();
    void OnAutoscaleClicked();
    void OnLogAxisChanged();
    void OnLeftChanged();
    void OnRightChanged();

private:
    SGUIGaugeDlgOptions* fOptions = nullptr;
    GMeterRangeEntries fRange;
};
