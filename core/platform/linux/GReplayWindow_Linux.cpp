/*
 * Creates the replay dialog and can put that work off until the first page is drawn during
 * startup.
 */
#include "core/dialogs/GReplayWindow.h"

#include "core/app/GApplicationBrain.h"
#include "gui/dialogs/LXReplayWindowDlg.h"
#include "gui/shell/LXStartup.h"

bool GReplayWindow::OSInitialize()
{
    // Removes an earlier window first, so initializing again does not leave two.
    OSDestroyWindow();
    SetPlatformWindow(new LXReplayWindowDlg(this));
    return true;
}

bool GReplayWindow::OSMayPutOffWindow()
{
    if (!IsDeferringStartupWork())
        return false;
    // Captures nothing: brain and replay window are looked up when the callback runs, since either
    // may be gone by then.
    RunAfterFirstPageDrawn([] {
        if (GApplicationBrain* brain = GetAppBrain())
            if (GReplayWindow* replay = brain->GetReplayWindow())
                replay->GetPlatformWindow();
    });
    return true;
}

void* GReplayWindow::OSGetViewControls()
{
    LXUtilityWindow* window = GetPlatformWindow();
    return window != nullptr ? window->GetPlatformWindow() : nullptr;
}
