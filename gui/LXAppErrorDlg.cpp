/*
 * Shows an error in a modal dialog: the widgets live here, while the message text and the sending
 * of a report come from fLogic. The constructor lays out and connects the widgets, then hands the
 * options to fLogic and copies its text into the label. The report button sends no response
 * itself; OK answers with RESPONSE_OK.
 */
#include "LXAppErrorDlg.h"

#include "GTextUtils.h"
#include "LXMainWindow.h"

LXAppErrorDlg::LXAppErrorDlg(const SAppErrorDlgOptions& options)
    : Gtk::Dialog("Error", true),
      fMessageLabel("run time"),
      fReportButton("Send Error Report to Talbrix", true),
      fOKButton(Gtk::Stock::OK)
{
    set_skip_taskbar_hint(true);
    // Before a main window exists the dialog is shown without a parent.
    if (GetMainWindow() != nullptr)
        set_transient_for(*GetMainWindow());

    fFixed.set_size_request(508, 132);
    get_vbox()->pack_start(fFixed);

    fMessageLabel.set_line_wrap(true);
    fMessageLabel.set_justify(Gtk::JUSTIFY_LEFT);
    fMessageLabel.set_alignment(0.0, 0.0);
    fMessageLabel.set_size_request(480, 98);
    fFixed.put(fMessageLabel, 14, 16);

    fReportButton.set_size_request(202, 28);
    get_action_area()->pack_end(fReportButton, true, true);
    get_action_area()->pack_end(fOKButton, true, true);
    fOKButton.set_can_default();
    fOKButton.grab_default();

    fReportButton.signal_clicked().connect(sigc::mem_fun(*this, &LXAppErrorDlg::OnReportClicked));
    fOKButton.signal_clicked().connect(sigc::mem_fun(*this, &LXAppErrorDlg::OnOKClicked));
    show_all_children();

    // Has to precede the setting of the label, whose text is read from fLogic.
    fLogic.Initialize(this, &options);
    // A label shows no access-key markers.
    ++fSuppressSignals;
    fMessageLabel.set_text(ConvertWideToUTF8(RemoveCharacters(fLogic.GetLabelText(), L"_")));
    --fSuppressSignals;
}

LXAppErrorDlg::~LXAppErrorDlg() = default;

void LXAppErrorDlg::OnReportClicked()
{
    if (fSuppressSignals == 0)
        fLogic.OnSendErrorReport();
}

void LXAppErrorDlg::OnOKClicked() { response(Gtk::RESPONSE_OK); }
