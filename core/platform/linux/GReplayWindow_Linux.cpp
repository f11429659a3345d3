#include "core/dialogs/GReplayWindow.h"

#include "gui/dialogs/LXReplayWindowDlg.h"

bool GReplayWindow::OSInitialize()
{
    OSDestroyWindow();
    SetPlatformWindow(new LXReplayWindowDlg(this));
    return true;
}

void* GReplayWindow::OSGetViewControls()
{
    LXUtilityWindow* window = GetPlatformWindow();
    return window != nullptr ? window->GetPlatformWindow() : nullptr;
}
