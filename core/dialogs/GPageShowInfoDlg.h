// The logic of the "Page Information" dialog, which shows a page's
// information text; nothing is read back from it.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

class GPageShowInfoDlg : public GXPlatformDlg
{
public:
    enum
    {
        kTextID = 2328,
        kHelpPage = 16
    };

    GPageShowInfoDlg() = default;
    ~GPageShowInfoDlg() override;

    bool OnOK() override;
    void OnHelp() override;
};
