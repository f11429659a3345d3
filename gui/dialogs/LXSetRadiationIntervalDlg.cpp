/*
 * Shows an interval entry, a time unit list and a fixed note, and runs them as a modal dialog. The
 * constructor registers the entry and the list under the logic's IDs and gives the logic the
 * record once they are in place. OSSetRadiationIntervalDialog puts the record's values in the
 * GShownDialog, then runs the view, or without a main window hands the record and the registered
 * editor to EditCopyByAnswer.
 */
#include "gui/dialogs/LXSetRadiationIntervalDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"

using RadiationIds = GSetRadiationIntervalDlg;

LXSetRadiationIntervalDlg::LXSetRadiationIntervalDlg(SetRadiationIntervalRecord* record)
    : LXDialog(true), fCaption("Count Interval:"),
      fNote("Count Interval is used only in Events with Entry and Selected Events modes.")
{
    get_vbox()->pack_start(fFixed);
    set_title("Count Interval");
    fFixed.set_size_request(404, 96);

    PlaceCaption(fFixed, fCaption, 14, 24, 126, 16, true);
    fIntervalEdit.set_activates_default(true);
    Place(fFixed, fIntervalEdit, 144, 18, 66, 28);
    RegisterControl(RadiationIds::kIntervalEditID, fIntervalEdit);
    Place(fFixed, fTimeUnitCombo, 214, 18, 182, 28);
    RegisterControl(RadiationIds::kTimeUnitComboID, fTimeUnitCombo);
    PlaceWrappedLabel(fFixed, fNote, 26, 56, 352, 42);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(RadiationIds::kHelpPage); });
    // Only the entry's changes are forwarded; no signal of the time unit list is connected here.
    fIntervalEdit.signal_changed().connect(Forward(fLogic, &RadiationIds::OnIntervalChanged));
    show_all_children();
    // Must follow the RegisterControl calls: the logic knows the controls by their IDs.
    fLogic.Initialize(GetPlatformWindow(), record);
}

LXSetRadiationIntervalDlg::~LXSetRadiationIntervalDlg() = default;

namespace
{
GSetRadiationIntervalDialogEditor gSetRadiationIntervalEditor;
}

// Replaces the editor set before. The editor stays in force for later dialogs until the next call.
void SetRadiationIntervalDialogEditor(GSetRadiationIntervalDialogEditor editor)
{
    gSetRadiationIntervalEditor = std::move(editor);
}

bool OSSetRadiationIntervalDialog(SetRadiationIntervalRecord* record)
{
    if (record == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GSetRadiationIntervalDlg";
    shown.title = L"Count Interval";
    // The interval and the number of its unit, parted by a tab: an interval written as 10 with
    // timeUnit 1 gives 10, a tab, 1. The unit appears as its number, not as the words in the list.
    shown.text = ConvertRealToString(record->interval, 3, kRealFormatGeneral) + L"\t" +
                 std::to_wstring(record->timeUnit);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Without a main window there is no view to run.
    if (GetMainWindow() == nullptr)
        return EditCopyByAnswer(shown, record, gSetRadiationIntervalEditor);
    LXSetRadiationIntervalDlg view(record);
    return view.RunModal(shown);
}
