/*
 * Shows an application error as a wrapped message with a report button and an OK button. The
 * constructor places and registers the widgets, connects the buttons and starts the logic object
 * with the caller's record. The report button then goes through the logic.
 */
#include "gui/dialogs/LXAppErrorDlg.h"

#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"

LXAppErrorDlg::LXAppErrorDlg(const SAppErrorDlgOptions& options)
    : LXDialog(true),
      fMessageLabel("run time"),
      fReportButton("Send Error Report to Talbrix", true),
      fOKButton(Gtk::Stock::OK)
{
    set_title("Error");

    fFixed.set_size_request(508, 132);
    get_vbox()->pack_start(fFixed);

    fMessageLabel.set_line_wrap(true);
    fMessageLabel.set_justify(Gtk::JUSTIFY_LEFT);
    // Starts the text at the top left of its 480 by 98 box; a label is centred by default.
    fMessageLabel.set_alignment(0.0, 0.0);
    fMessageLabel.set_size_request(480, 98);
    fFixed.put(fMessageLabel, 14, 16);
    RegisterControl(kMessageLabelID, fMessageLabel);

    fReportButton.set_size_request(202, 28);
    get_action_area()->pack_end(fReportButton, true, true);
    get_action_area()->pack_end(fOKButton, true, true);
    fOKButton.set_can_default();
    fOKButton.grab_default();
    RegisterControl(kReportButtonID, fReportButton);
    RegisterControl(kOKButtonID, fOKButton);

    fReportButton.signal_clicked().connect(sigc::mem_fun(*this, &LXAppErrorDlg::OnReportClicked));
    fOKButton.signal_clicked().connect(sigc::mem_fun(*this, &LXAppErrorDlg::OnOKClicked));
    show_all_children();

    // The record's address is handed on, so pass a named object: a temporary would also bind to
    // the const reference but would end too soon.
    fLogic.Initialize(GetPlatformWindow(), &options);
}

LXAppErrorDlg::~LXAppErrorDlg() = default;

void LXAppErrorDlg::OnReportClicked()
{
    // Clicks raised while handlers are suppressed are dropped.
    if (!IsSuppressed())
        fLogic.OnSendErrorReport();
}

// Ends the dialog at once; the logic is not asked.
void LXAppErrorDlg::OnOKClicked() { response(Gtk::RESPONSE_OK); }
