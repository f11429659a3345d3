/*
 * Accepts OK unconditionally and opens the help page on request.
 */
#include "core/dialogs/GPageShowInfoDlg.h"

#include "core/resources/GHelpPages.h"

GPageShowInfoDlg::~GPageShowInfoDlg() = default;

bool GPageShowInfoDlg::OnOK() { return true; }

void GPageShowInfoDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
