// The application-error dialog's logic: a message, a detail text and an
// error report that the user can open in the browser.
#pragma once

#include "core/foundation/cppstring.h"
#include "core/dialogs/GXPlatformDlg.h"

struct SAppErrorDlgOptions
{
    cppstring Message;          // first paragraph
    cppstring Details;          // second paragraph, may be empty
    cppstring ReportLocation;   // opened by the report button
};

class GAppErrorDlg : public GXPlatformDlg
{
public:
    // Control IDs of the view.
    enum
    {
        kMessageLabelID = 1447,
        kReportButtonID = 1482
    };

    GAppErrorDlg() = default;
    ~GAppErrorDlg() override;

    // Keeps the view and the record (owned by the caller) and writes the
    // message into the label (1447).
    void Initialize(void* view, const SAppErrorDlgOptions* options);
    // The text of the message label: the message, a line feed, the details.
    cppstring GetLabelText() const;
    // Opens the report location in the browser.
    void OnSendErrorReport();
    bool OnOK() override;

    const SAppErrorDlgOptions* GetOptions() const { return fOptions; }

private:
    const SAppErrorDlgOptions* fOptions = nullptr;
};
