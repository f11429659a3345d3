// The check before the program closes: may the document go, and is it saved
// first.
#include "core/app/GDocument.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/dialogs/GReplayWindow.h"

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
    const bool confirmed = coordinator == nullptr || coordinator->ConfirmQuitWhileCollecting();
    KeepReplayWindowPosition(GetCurrentPage());
    if (!confirmed)
        return false;

    if (Modified)
    {
        switch (OSAskSaveChanges(GetFileNameForDisplay()))
        {
        case kAnswerCancel:
            return false;
        case kAnswerNo:
            break;
        default:
            if (coordinator != nullptr)
                coordinator->ShutDownSources();
            // A save that failed leaves the changes, and the program, open.
            if (!SaveChangesBeforeDiscarding())
                return false;
            break;
        }
    }
    if (coordinator != nullptr)
        coordinator->ShutDownSources();
    return true;
}
