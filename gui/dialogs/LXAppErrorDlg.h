// The application-error dialog's view: the message, a button that opens the
// error report in the browser, and OK.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GAppErrorDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXAppErrorDlg : public LXDialog
{
public:
    // Control IDs.
    enum
    {
        kMessageLabelID = 1447,
        kReportButtonID = 1482,
        kOKButtonID = 10000
    };

    // The record must outlive the dialog.  Needs the main window.
    explicit LXAppErrorDlg(const SAppErrorDlgOptions& options);
    ~LXAppErrorDlg() override;

    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::Label& GetMessageLabel() { return fMessageLabel; }
    Gtk::Button& GetReportButton() { return fReportButton; }
    Gtk::Button& GetOKButton() { return fOKButton; }
    GAppErrorDlg& GetLogic() { return fLogic; }

private:
    void OnReportClicked();
    void OnOKClicked();

    Gtk::Fixed fFixed;
    Gtk::Label fMessageLabel;
    Gtk::Button fReportButton;
    Gtk::Button fOKButton;
    GAppErrorDlg fLogic;
};
