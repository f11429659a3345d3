/*
 * Asks what to do with the latest data before a new collection erases it, and reports whether an
 * answer was given. The view sends its three answer buttons to the logic, which works on the
 * caller's record, and handles Cancel itself. The entry function either runs this view or, when an
 * editor is set or there is no window to show it on, takes the answer from the hook. In that
 * second case the choice must also be in range to count.
 */
#include "gui/dialogs/LXCollectWarningDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
GCollectWarningDialogEditor gCollectWarningDlgEditor;

void PackCollectWarningAnswer(LXDialog& view, Gtk::Button& button, const char* label)
{
    // The underscore in the label marks the mnemonic letter only once set_use_underline is on.
    button.set_label(label);
    button.set_use_underline(true);
    button.set_size_request(146, 28);
    view.get_action_area()->pack_end(button, true, true, 0);
}
}   // namespace

void SetCollectWarningDialogEditor(GCollectWarningDialogEditor editor)
{
    gCollectWarningDlgEditor = std::move(editor);
}

LXCollectWarningDlg::LXCollectWarningDlg(SCollectWarning* record)
    : LXDialog(true), fLabel("Starting collection now will erase the latest data. What would you like to do?")
{
    set_title("Erase Data?");
    get_vbox()->pack_start(fFixed);
    fFixed.set_size_request(578, 42);
    PlaceWrappedLabel(fFixed, fLabel, 14, 14, 550, 24);

    PackCollectWarningAnswer(*this, fStoreButton, "_Store Latest Run");
    RegisterControl(GCollectWarningDlg::kStoreLatestRunID, fStoreButton);
    fStoreButton.signal_clicked().connect(Forward(fLogic, &GCollectWarningDlg::OnStoreLatestRun));
    PackCollectWarningAnswer(*this, fEraseButton, "_Erase and Continue");
    RegisterControl(GCollectWarningDlg::kEraseAndContinueID, fEraseButton);
    fEraseButton.signal_clicked().connect(Forward(fLogic, &GCollectWarningDlg::OnEraseAndContinue));
    PackCollectWarningAnswer(*this, fAppendButton, "_Append To Latest");
    RegisterControl(GCollectWarningDlg::kAppendToLatestID, fAppendButton);
    fAppendButton.signal_clicked().connect(Forward(fLogic, &GCollectWarningDlg::OnAppendToLatest));
    // With use_stock on, the label is read as a stock ID, so the button shows the toolkit's own
    // Cancel text and not the ID.
    fCancelButton.set_use_stock(true);
    fCancelButton.set_use_underline(true);
    fCancelButton.set_label(Gtk::StockID(Gtk::Stock::CANCEL).get_string());
    get_action_area()->pack_end(fCancelButton, true, true, 0);
    RegisterControl(kDialogCancelControl, fCancelButton);
    // Cancel does not go to the logic as the three answers do; it calls the dialog's own cancel
    // path.
    fCancelButton.signal_clicked().connect([this] { CancelDialog(); });

    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), record);
}

LXCollectWarningDlg::~LXCollectWarningDlg() = default;

bool OSCollectWarningDialog(SCollectWarning* warning)
{
    if (warning == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GCollectWarningDlg";
    shown.title = L"Erase Data?";
    shown.text = L"Starting collection now will erase the latest data. What would you like to do?";
    shown.buttons = {L"Store Latest Run", L"Erase and Continue", L"Append To Latest", L"Cancel"};
    // Tests that answer through the record, and programs without a main
    // window, have the hook answer; the editor chooses on a copy that only OK
    // keeps.
    if (gCollectWarningDlgEditor || !CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByAnswer(shown, warning, gCollectWarningDlgEditor) && warning->choice >= 0 &&
               warning->choice <= 2;
    LXCollectWarningDlg view(warning);
    return view.RunModal(shown);
}
