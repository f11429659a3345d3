/*
 * Turns each of the three answer buttons into a choice code in the caller's record and closes the
 * dialog. Initialize must come first, because Answer uses the window and record it keeps.
 */
#include "core/dialogs/GCollectWarningDlg.h"

#include "core/dialogs/GDialogs.h"

GCollectWarningDlg::~GCollectWarningDlg() = default;

void GCollectWarningDlg::Initialize(void* window, SCollectWarning* record)
{
    fPlatformWindow = window;
    fRecord = record;
    OSEnableControl(fPlatformWindow, kAppendToLatestID, fRecord != nullptr && fRecord->appendAllowed);
}

void GCollectWarningDlg::Answer(int choice)
{
    // Without a record the dialog still closes, but no choice is stored.
    if (fRecord != nullptr)
        fRecord->choice = choice;
    OSEndDialog(fPlatformWindow, true);
}

void GCollectWarningDlg::OnStoreLatestRun() { Answer(kChoiceStore); }
void GCollectWarningDlg::OnEraseAndContinue() { Answer(kChoiceErase); }
void GCollectWarningDlg::OnAppendToLatest() { Answer(kChoiceAppend); }

bool GCollectWarningDlg::OnOK() { return true; }
