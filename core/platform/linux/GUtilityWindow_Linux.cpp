#include "core/app/GUtilityWindow.h"

#include "core/foundation/GAssert.h"
#include "gui/dialogs/LXUtilityWindow.h"

namespace
{
LXUtilityWindow* RequiredUtilityWindow(LXUtilityWindow* window, const char* operation)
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

bool GUtilityWindow::OSIsWindowVisible() { return RequiredUtilityWindow(fPlatformWindow, "OSIsWindowVisible")->IsVisible(); }

void GUtilityWindow::OSShow() { RequiredUtilityWindow(fPlatformWindow, "OSShow")->ShowWindow(); }

void GUtilityWindow::OSHide() { RequiredUtilityWindow(fPlatformWindow, "OSHide")->Hide(); }

bool GUtilityWindow::OSIsNormal() { return true; }

// No tool window is minimized or restored on this platform.
void GUtilityWindow::OSMinimize() {}

void GUtilityWindow::OSRestore() {}

void GUtilityWindow::OSEnable() { RequiredUtilityWindow(fPlatformWindow, "OSEnable")->EnableControls(true); }

void GUtilityWindow::OSDisable() { RequiredUtilityWindow(fPlatformWindow, "OSDisable")->EnableControls(false); }

GIntRect GUtilityWindow::OSGetWindowPosition()
{
    const GRealRect& frame = RequiredUtilityWindow(fPlatformWindow, "OSGetWindowPosition")->GetFrameRect();
    return GIntRect(int32_t(frame.left), int32_t(frame.top), int32_t(frame.right), int32_t(frame.bottom));
}

void GUtilityWindow::OSSetWindowPosition(const GIntRect& rect)
{
    RequiredUtilityWindow(fPlatformWindow, "OSSetWindowPosition")->MoveAndResize(rect);
}

void GUtilityWindow::OSUpdateControls() {}

void* GUtilityWindow::OSGetControlWindow() { return fPlatformWindow != nullptr ? fPlatformWindow->GetPlatformWindow() : nullptr; }

void GUtilityWindow::OSDestroyWindow()
{
    delete fPlatformWindow;
    fPlatformWindow = nullptr;
}
