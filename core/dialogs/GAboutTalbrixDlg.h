// The about-the-maker box's logic: fills the maker's texts of its view and
// opens the maker's web site.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

class GAboutTalbrixDlg : public GXPlatformDlg
{
public:
    // Control IDs of the view.
    enum
    {
        kAboutID = 1363,
        kMarketingID = 1364,
        kMoreInfoID = 1365,
        kWebSiteButtonID = 1366,
        kLogoID = 2587
    };

    GAboutTalbrixDlg() = default;
    ~GAboutTalbrixDlg() override;

    // Keeps the view and fills the three labels.
    void Initialize(void* view);
    // Opens the maker's web site in the browser.
    void OnWebSite();
};
