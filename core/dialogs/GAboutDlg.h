// The about box's logic: fills the edition, version, build, device-library,
// support-folder and credit lines of its view and opens the maker's web site.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

class GAboutDlg : public GXPlatformDlg
{
public:
    // Control IDs of the view.
    enum
    {
        kISBNID = 1351,
        kVersionID = 1352,
        kBuildDateID = 1353,
        kCopyrightID = 1354,
        kDescriptionID = 1355,
        kUSBDriverID = 1356,
        kDeviceLibraryID = 1358,
        kCreditsID = 1359,
        kSupportFolderID = 1360,
        kTagLineID = 1361,
        kSecondCopyrightID = 1362,
        kWebSiteButtonID = 1367
    };

    GAboutDlg() = default;
    ~GAboutDlg() override;

    // Keeps the view and fills every label and the window title.
    void Initialize(void* view);
    // Opens the maker's web site in the browser.
    void OnWebSite();

    // The application's name, a blank and its version.
    static cppstring GetVersionLine();
    // The device-library template with every marker replaced by the
    // library's version (nothing when the library reports a failure).
    static cppstring GetDeviceLibraryLine(const cppstring& libraryVersion);
    static cppstring GetTitle();
};
