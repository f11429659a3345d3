#include "core/app/GUtilityWindow.h"

#include "core/foundation/GAssert.h"
#include "gui/dialogs/LXUtilityWindow.h"

namespace
{
LXUtilityWindow* Required(LXUtilityWindow* window, const char* operation)
{
    OSAssert(window != nullptr, "GUtilityWindow_Linux", operation, __LINE__);
    return window;
}
}

bool GUtilityWindow::OSCreatePlainToolWindow()
{
    OSDestroyWindow();
    SetPlatformWindow(new LXUtilityWindow());
    return true;
}

bool GUtilityWindow::OSIsWindowVisible() { return Required(fPlatformWindow, "OSIsWindowVisible")->IsVisible(); }

void GUtilityWindow::OSShow() { Required(fPlatformWindow, "OSShow")->ShowWindow(); }

void GUtilityWindow::OSHide() { Required(fPlatformWindow, "OSHide")->Hide(); }

bool GUtilityWindow::OSIsNormal() { return true; }

// No tool window is minimized or restored on this platform.
void GUtilityWindow::OSMinimize() {}

void GUtilityWindow::OSRestore() {}

void GUtilityWindow::OSEnable() { Required(fPlatformWindow, "OSEnable")->EnableControls(true); }

void GUtilityWindow::OSDisable() { Required(fPlatformWindow, "OSDisable")->EnableControls(false); }

GIntRect GUtilityWindow::OSGetWindowPosition()
{
    const GRealRect& frame = Required(fPlatformWindow, "OSGetWindowPosition")->GetFrameRect();
    return GIntRect(int32_t(frame.left), int32_t(frame.top), int32_t(frame.right), int32_t(frame.bottom));
}

void GUtilityWindow::OSSetWindowPosition(const GIntRect& rect)
{
    Required(fPlatformWindow, "OSSetWindowPosition")->MoveAndResize(rect);
}

void GUtilityWindow::OSUpdateControls() {}

void GUtilityWindow::OSDestroyWindow()
{
    delete fPlatformWindow;
    fPlatformWindow = nullptr;
}
