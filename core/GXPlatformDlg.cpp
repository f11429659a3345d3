#include "GXPlatformDlg.h"

GXPlatformDlg::GXPlatformDlg() = default;

GXPlatformDlg::~GXPlatformDlg() = default;

void GXPlatformDlg::OnTimer() {}
