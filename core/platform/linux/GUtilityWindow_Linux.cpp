/*
 * Carries a tool window's operations over to an LXUtilityWindow, which the utility window owns
 * from creation until OSDestroyWindow deletes it. Operations fetch the window through
 * GetPlatformWindow and do nothing, or give an empty answer, when there is none. Visibility and
 * control updates test fWindowPending first, so a window still put off is left alone.
 */
#include "core/app/GUtilityWindow.h"

#include "gui/dialogs/LXUtilityWindow.h"

bool GUtilityWindow::OSCreatePlainToolWindow()
{
    // The earlier window is deleted first, since its pointer is about to be replaced.
    OSDestroyWindow();
    SetPlatformWindow(new LXUtilityWindow());
    return true;
}

// A window still put off is hidden: asking does not make it.
bool GUtilityWindow::OSIsWindowVisible()
{
    return !fWindowPending && fPlatformWindow != nullptr && fPlatformWindow->IsVisible();
}

void GUtilityWindow::OSShow()
{
    LXUtilityWindow* window = GetPlatformWindow();
    if (window != nullptr)
        window->ShowWindow();
}

void GUtilityWindow::OSHide()
{
    LXUtilityWindow* window = GetPlatformWindow();
    if (window != nullptr)
        window->Hide();
}

bool GUtilityWindow::OSIsNormal() { return true; }

// No tool window is minimized or restored on this platform.
void GUtilityWindow::OSMinimize() {}

void GUtilityWindow::OSRestore() {}

void GUtilityWindow::OSEnable()
{
    LXUtilityWindow* window = GetPlatformWindow();
    if (window != nullptr)
        window->EnableControls(true);
}

void GUtilityWindow::OSDisable()
{
    LXUtilityWindow* window = GetPlatformWindow();
    if (window != nullptr)
        window->EnableControls(false);
}

GIntRect GUtilityWindow::OSGetWindowPosition()
{
    LXUtilityWindow* window = GetPlatformWindow();
    if (window == nullptr)
        return GIntRect();
    const GRealRect& frame = window->GetFrameRect();
    // The casts cut fractions toward zero: a left edge of 10.7 becomes 10, and one of -0.5 becomes
    // 0.
    return GIntRect(int32_t(frame.left), int32_t(frame.top), int32_t(frame.right), int32_t(frame.bottom));
}

void GUtilityWindow::OSSetWindowPosition(const GIntRect& rect)
{
    LXUtilityWindow* window = GetPlatformWindow();
    if (window != nullptr)
        window->MoveAndResize(rect);
}

void GUtilityWindow::OSUpdateControls() {}

void GUtilityWindow::OSUpdateVisibleWindow()
{
    // A window still put off is hidden.
    if (fWindowPending)
        return;
    // Reached only after the pending test, and a hidden window is skipped too.
    LXUtilityWindow* window = GetPlatformWindow();
    if (window != nullptr && window->IsVisible())
        window->UpdateControls();
}

void* GUtilityWindow::OSGetControlWindow()
{
    LXUtilityWindow* window = GetPlatformWindow();
    return window != nullptr ? window->GetPlatformWindow() : nullptr;
}

void GUtilityWindow::OSDestroyWindow()
{
    delete fPlatformWindow;
    // Cleared so that a second destroy deletes null, which does nothing.
    fPlatformWindow = nullptr;
}
