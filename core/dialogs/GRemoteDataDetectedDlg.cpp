/*
 * Shows the prompt's text and writes the chosen button's number into the caller's record before
 * ending the dialog.
 */
#include "core/dialogs/GRemoteDataDetectedDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

GRemoteDataDetectedDlg::~GRemoteDataDetectedDlg() = default;

void GRemoteDataDetectedDlg::Initialize(void* window, SRemoteDataDetectedDlgOptions* options)
{
    fPlatformWindow = window;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    OSSetControlText(fPlatformWindow, kDetailLabelID, fOptions->detailText);
    OSShowControl(fPlatformWindow, kDialogCancelControl, fOptions->showCancel);
}

// The prompt ends even without a record; the answer is then lost.
void GRemoteDataDetectedDlg::Answer(int32_t answer)
{
    if (fOptions != nullptr)
        fOptions->answer = answer;
    OSEndDialog(fPlatformWindow, true);
}

// The numbers are 0 for Yes, 1 for No and 2 for Cancel. All three end the dialog with true, so the
// record alone tells them apart.
void GRemoteDataDetectedDlg::OnYes() { Answer(0); }

void GRemoteDataDetectedDlg::OnNo() { Answer(1); }

void GRemoteDataDetectedDlg::OnCancel() { Answer(2); }

bool GRemoteDataDetectedDlg::OnOK() { return true; }

void GRemoteDataDetectedDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
