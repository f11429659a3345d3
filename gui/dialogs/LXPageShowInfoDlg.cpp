/*
 * Shows a given text in a read-only view, with its buttons answered by the logic.
 */
#include "gui/dialogs/LXPageShowInfoDlg.h"

#include "core/dialogs/GDialogs.h"

LXPageShowInfoDlg::LXPageShowInfoDlg(const cppstring& text) : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    fFixed.set_size_request(396, 236);
    set_title("Page Information");
    Place(fFixed, fText, 10, 8, 368, 218);
    // Nothing typed here is kept.
    fText.set_editable(false);
    fText.set_cursor_visible(false);
    RegisterControl(GPageShowInfoDlg::kTextID, fText);
    AddStandardButtons(true, false, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });
    show_all_children();
    fLogic.SetPlatformWindow(GetPlatformWindow());
    // The text is set through the control's ID, so this must follow RegisterControl. There is no
    // record to initialize from.
    OSSetControlText(GetPlatformWindow(), GPageShowInfoDlg::kTextID, text);
}

LXPageShowInfoDlg::~LXPageShowInfoDlg() = default;
