/*
 * Shows an error record's message and details in one label and opens its report location on
 * request; the record is kept by pointer, so it must outlive those calls.
 */
#include "core/dialogs/GAppErrorDlg.h"

#include "core/dialogs/GDialogs.h"

GAppErrorDlg::~GAppErrorDlg() = default;

void GAppErrorDlg::Initialize(void* view, const SAppErrorDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    OSSetControlText(fPlatformWindow, kMessageLabelID, GetLabelText());
}

cppstring GAppErrorDlg::GetLabelText() const
{
    if (fOptions == nullptr)
        return cppstring();
    return fOptions->Message + L"\n" + fOptions->Details;
}

void GAppErrorDlg::OnSendErrorReport()
{
    if (fOptions != nullptr)
        OSOpenURL(fOptions->ReportLocation);
}

bool GAppErrorDlg::OnOK() { return true; }
