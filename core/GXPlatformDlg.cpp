/*
 * Gives dialogs empty timer and mouse handlers to override as needed.
 */
#include "GXPlatformDlg.h"

GXPlatformDlg::GXPlatformDlg() = default;

GXPlatformDlg::~GXPlatformDlg() = default;

void GXPlatformDlg::OnTimer() {}

void GXPlatformDlg::HandleHostedPageElementMouseEvent(const GXMouseEvent&, GXPageElement*) {}
