/*
 * Gives dialogs defaults to override: unhandled events do nothing, RefreshControls and
 * ReadControls forward to the virtual SetControls and GetControls, and the symbol methods pass the
 * platform window to free functions of the same names.
 */
#include "core/dialogs/GXPlatformDlg.h"

#include "core/dialogs/GDialogs.h"

GXPlatformDlg::GXPlatformDlg() = default;

GXPlatformDlg::~GXPlatformDlg() = default;

// Returning false keeps the dialog open, so a dialog that should close with OK must override this.
bool GXPlatformDlg::OnOK() { return false; }

void GXPlatformDlg::OnHelp() {}

void GXPlatformDlg::OnCancel() {}

void GXPlatformDlg::OnTimer() {}

void GXPlatformDlg::PopupInsertSymbolMenu(int baseID, int x, int y, int targetID)
{
    ::PopupInsertSymbolMenu(fPlatformWindow, baseID, x, y, targetID);
}

void GXPlatformDlg::HandleInsertSymbolChoice(int entryID, int choice)
{
    ::HandleInsertSymbolChoice(fPlatformWindow, entryID, choice);
}

void GXPlatformDlg::ShowInsertSymbolButton(int) {}

void GXPlatformDlg::HideInsertSymbolButton(int) {}

void GXPlatformDlg::HandleHostedPageElementMouseEvent(const GXMouseEvent&, GXPageElement*) {}

void GXPlatformDlg::GetControls() {}

void GXPlatformDlg::SetControls() {}

void GXPlatformDlg::RefreshControls() { SetControls(); }

void GXPlatformDlg::ReadControls() { GetControls(); }
