/*
 * Gathers the about box's texts from the string table, the preferences and the platform, and
 * writes each to a control of the view by its ID. Initialize keeps the view and builds the
 * version, device-library and title lines through static helpers, which need no dialog object.
 */
#include "core/dialogs/GAboutDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

GAboutDlg::~GAboutDlg() = default;

cppstring GAboutDlg::GetVersionLine()
{
    // Without preferences the version comes from the platform instead.
    GPreferences* prefs = GetAppPrefs();
    return GetApplicationName() + L" " + (prefs != nullptr ? prefs->ApplicationVersion : OSGetApplicationVersion());
}

cppstring GAboutDlg::GetDeviceLibraryLine(const cppstring& libraryVersion)
{
    const cppstring text = GetStringByKey(L"IDSX_ABOUT_MERNIO_LIB_VERSION_TEXT");
    const cppstring marker = GetStringByKey(L"IDSX_ABOUT_MERNIO_LIB_VERSION_SUB");
    // An empty marker gives nothing to search for, so the template is returned as it stands.
    if (marker.empty())
        return text;
    return ReplaceAllChecked(text, marker, libraryVersion);
}

// No blank is added, so any gap before the name must come from the string itself.
cppstring GAboutDlg::GetTitle() { return GetStringByKey(L"IDSX_ABOUTTHISAPP") + GetApplicationName(); }

void GAboutDlg::Initialize(void* view)
{
    fPlatformWindow = view;
    OSSetControlText(view, kISBNID, GetApplicationISBN());
    OSSetControlText(view, kVersionID, GetVersionLine());
    OSSetControlText(view, kUSBDriverID, OSGetUSBDriverVersionText());
    OSSetControlText(view, kBuildDateID, GetBuildDateTime());
    OSSetControlText(view, kDeviceLibraryID, GetDeviceLibraryLine(GetMERNIOLibraryVersionText()));
    OSSetDialogTitle(view, GetTitle());
    OSSetControlText(view, kSupportFolderID, OSGetSupportFolder());
    OSSetControlText(view, kDescriptionID, GetStringByKey(L"IDSX_ABOUT_QK_DESCRIPTION"));
    OSSetControlText(view, kTagLineID, GetStringByKey(L"IDSX_ABOUT_QK_TAG_LINE"));
    OSSetControlText(view, kCopyrightID, GetStringByKey(L"IDSX_COPYRIGHT_SHORT"));
    // Set to empty, so any text the control already had does not show.
    OSSetControlText(view, kSecondCopyrightID, cppstring());
    OSSetControlText(view, kCreditsID, GetStringByKey(L"IDSX_ABOUT_OS_SPECIFIC_CREDITS_LINUX"));
}

void GAboutDlg::OnWebSite() { OSOpenURL(GetStringByKey(L"IDSX_TALBRIX_WEB_ADDRESS")); }
