/*
 * Builds a dialog of one registered entry with Cancel and OK, then gives the logic the record's
 * address, so the caller's record must outlive the view.
 */
#include "gui/dialogs/LXSimpleEditDlg.h"

#include "core/dialogs/GDialogs.h"

LXSimpleEditDlg::LXSimpleEditDlg(GSimpleEditRecord& record) : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    set_title("runtime");
    fFixed.set_size_request(336, 64);
    // Enter in the entry presses the default button.
    fEntry.set_activates_default(true);
    fEntry.set_size_request(310, 28);
    fFixed.put(fEntry, 14, 20);
    RegisterControl(GSimpleEditDlg::kTextEditID, fEntry);
    AddStandardButtons(false, true, true, [this] { return fLogic.OnOK(); }, nullptr);
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), &record);
}

LXSimpleEditDlg::~LXSimpleEditDlg() = default;
