// The application-error dialog's logic: a message, a detail text and an
// error report that the user can open in the browser.
#pragma once

#include "cppstring.h"

struct SAppErrorDlgOptions
{
    cppstring Message;          // first paragraph
    cppstring Details;          // second paragraph, may be empty
    cppstring ReportLocation;   // opened by the report button
};

class GAppErrorDlg
{
public:
    GAppErrorDlg() = default;
    GAppErrorDlg(const GAppErrorDlg&) = delete;
    GAppErrorDlg& operator=(const GAppErrorDlg&) = delete;
    virtual ~GAppErrorDlg();

    // Keeps the view and the record (owned by the caller).
    void Initialize(void* view, const SAppErrorDlgOptions* options);
    // The text of the message label: the message, a line feed, the details.
    cppstring GetLabelText() const;
    // Opens the report location in the browser.
    void OnSendErrorReport();
    virtual bool OnOK();

    void* GetPlatformWindow() const { return fPlatformWindow; }
    const SAppErrorDlgOptions* GetOptions() const { return fOptions; }

private:
    void* fPlatformWindow = nullptr;
    const SAppErrorDlgOptions* fOptions = nullptr;
};
