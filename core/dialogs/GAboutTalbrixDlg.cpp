/*
 * Fills the three labels of the about box from the string table and opens the web site, whose
 * address is also a table entry, so wording and address change there.
 */
#include "core/dialogs/GAboutTalbrixDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"

GAboutTalbrixDlg::~GAboutTalbrixDlg() = default;

void GAboutTalbrixDlg::Initialize(void* view)
{
    fPlatformWindow = view;
    OSSetControlText(view, kAboutID, GetStringByKey(L"IDSX_ABOUT_TALBRIX"));
    OSSetControlText(view, kMarketingID, GetStringByKey(L"IDSX_ABOUT_MARKETING"));
    OSSetControlText(view, kMoreInfoID, GetStringByKey(L"IDSX_ABOUT_MORE_INFO"));
}

void GAboutTalbrixDlg::OnWebSite() { OSOpenURL(GetStringByKey(L"IDSX_TALBRIX_WEB_ADDRESS")); }
