// The histogram graph options dialog's shell: on OK it checks the record
// the two pages have just read and remembers the tab; Help opens the page
// of the active tab.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIGraphHistogramOptions;

// The tab shown first: the one last left with a successful OK.
extern int gLastGraphHistogramOptsPage;

class GGraphHistogramOptsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kAppearanceHelpPage = 6,
        kAxesHelpPage = 7
    };

    GGraphHistogramOptsDlg() = default;
    ~GGraphHistogramOptsDlg() override;

    void Initialize(void* view, SGUIGraphHistogramOptions* options);
    // ValidateGraphHistogramOptions on a copy; true when it may be applied.
    bool OnOK() override;
    void OnHelp() override;

private:
    SGUIGraphHistogramOptions* m_pOptions = nullptr;
};
