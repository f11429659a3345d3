#include "core/app/GUtilityWindow.h"

#include "gui/dialogs/LXUtilityWindow.h"

bool GUtilityWindow::OSCreatePlainToolWindow()
{
    OSDestroyWindow();
    SetPlatformWindow(new LXUtilityWindow());
    return true;
}

bool GUtilityWindow::OSIsWindowVisible() { return fPlatformWindow != nullptr && fPlatformWindow->IsVisible(); }

void GUtilityWindow::OSShow()
{
    if (fPlatformWindow != nullptr)
        fPlatformWindow->ShowWindow();
}

void GUtilityWindow::OSHide()
{
    if (fPlatformWindow != nullptr)
        fPlatformWindow->Hide();
}

bool GUtilityWindow::OSIsNormal() { return true; }

// No tool window is minimized or restored on this platform.
void GUtilityWindow::OSMinimize() {}

void GUtilityWindow::OSRestore() {}

void GUtilityWindow::OSEnable()
{
    if (fPlatformWindow != nullptr)
        fPlatformWindow->EnableControls(true);
}

void GUtilityWindow::OSDisable()
{
    if (fPlatformWindow != nullptr)
        fPlatformWindow->EnableControls(false);
}

GIntRect GUtilityWindow::OSGetWindowPosition()
{
    if (fPlatformWindow == nullptr)
        return GIntRect();
    const GRealRect& frame = fPlatformWindow->GetFrameRect();
    return GIntRect(int32_t(frame.left), int32_t(frame.top), int32_t(frame.right), int32_t(frame.bottom));
}

void GUtilityWindow::OSSetWindowPosition(const GIntRect& rect)
{
    if (fPlatformWindow != nullptr)
        fPlatformWindow->MoveAndResize(rect);
}

void GUtilityWindow::OSUpdateControls() {}

void GUtilityWindow::OSUpdateVisibleWindow()
{
    if (fPlatformWindow != nullptr && fPlatformWindow->IsVisible())
        fPlatformWindow->UpdateControls();
}

void* GUtilityWindow::OSGetControlWindow() { return fPlatformWindow != nullptr ? fPlatformWindow->GetPlatformWindow() : nullptr; }

void GUtilityWindow::OSDestroyWindow()
{
    delete fPlatformWindow;
    fPlatformWindow = nullptr;
}
