// The check before the program closes: may the document go, and is it saved
// first.
#include "GDocument.h"

#include "GApplicationBrain.h"
#include "GMBLBrain.h"
#include "GMessageBox.h"
#include "GMessages.h"
#include "GMessenger.h"
#include "GReplayWindow.h"

namespace
{
// The current page remembers where the replay window stands.
void KeepReplayWindowPosition(GPage* page)
{
    GApplicationBrain* brain = GetAppBrain();
    GReplayWindow* replay = brain != nullptr ? brain->GetReplayWindow() : nullptr;
    if (page != nullptr && replay != nullptr)
        page->replayWindowRect = replay->GetWindowPosition();
}
}

bool GDocument::CanCloseDocument()
{
    bool refused = false;
    MessageToID(kStdTypeMBLBrain, kMsgMayCloseDocument, &refused);
    if (refused)
        return false;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator != nullptr && !coordinator->ConfirmQuitWhileCollecting())
    {
        KeepReplayWindowPosition(GetCurrentPage());
        return false;
    }
    KeepReplayWindowPosition(GetCurrentPage());

    if (Modified)
    {
        switch (OSAskSaveChanges(GetFileNameForDisplay()))
        {
        case kAnswerCancel:
            return false;
        case kAnswerNo:
            break;
        default:
        {
            if (coordinator != nullptr)
                coordinator->ShutDownSources();
            cppstring displayName;
            // A stationery file is never overwritten: it is saved under a new name.
            if (FileName.empty() || Stationery)
            {
                if (!DoSaveFileAs(0, kFileKindDocument, nullptr, displayName, true))
                    return false;
            }
            else
                DoSaveCurrentFile(0, false, nullptr, displayName, true, true);
            // A save that failed leaves the changes, and the program, open.
            if (Modified)
                return false;
            break;
        }
        }
    }
    if (coordinator != nullptr)
        coordinator->ShutDownSources();
    return true;
}
