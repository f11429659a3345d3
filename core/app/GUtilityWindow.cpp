/*
 * Carries out the window messages of a tool window through the platform operations and passes
 * other messages to GStdObject. The toolkit window may be made late: while fWindowPending is set,
 * the first GetPlatformWindow makes it. Positions set through SetWindowPosition are first fitted
 * to the page area, with the size held in fSavedSize when auto-resize is off.
 */
#include "core/app/GUtilityWindow.h"

#include "core/drawing/GDrawing.h"
#include "core/objects/GMessages.h"

GUtilityWindow::GUtilityWindow(int type, GStdObject* parent) : GStdObject(type, parent) {}

GUtilityWindow::~GUtilityWindow() { OSDestroyWindow(); }

bool GUtilityWindow::OSInitialize() { return OSCreatePlainToolWindow(); }

LXUtilityWindow* GUtilityWindow::GetPlatformWindow() const
{
    if (fWindowPending)
    {
        auto* self = const_cast<GUtilityWindow*>(this);
        // Cleared before the window is made, so a GetPlatformWindow call during the making returns
        // the pointer instead of starting over.
        self->fWindowPending = false;
        self->OSMakePendingWindow();
    }
    return fPlatformWindow;
}

int GUtilityWindow::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgShowUtilityWindow:
    case kMsgShowWindow:
        Show();
        return 0;
    case kMsgHideUtilityWindow:
    case kMsgHideWindow:
        Hide();
        return 0;
    case kMsgToggleUtilityWindow:
        if (OSIsWindowVisible())
            Hide();
        else
            Show();
        return 0;
    case kMsgMinimizeUtilityWindow:
        Minimize();
        return 0;
    case kMsgRestoreUtilityWindow:
        Restore();
        return 0;
    case kMsgToggleUtilityMinimized:
        if (OSIsNormal())
            OSMinimize();
        else
            OSRestore();
        return 0;
    case kMsgUpdateUtilityControls:
        OSUpdateControls();
        return 0;
    default:
        return GStdObject::Message(message, data);
    }
}

void GUtilityWindow::Show()
{
    if (!OSIsWindowVisible())
        OSShow();
}

void GUtilityWindow::ShowMinimized()
{
    OSMinimize();
    OSShow();
}

void GUtilityWindow::Hide()
{
    if (OSIsWindowVisible())
        OSHide();
}

void GUtilityWindow::Minimize() { OSMinimize(); }

void GUtilityWindow::Restore() { OSRestore(); }

void GUtilityWindow::Enable() { OSEnable(); }

void GUtilityWindow::Disable() { OSDisable(); }

GIntRect GUtilityWindow::GetWindowPosition() { return OSGetWindowPosition(); }

void GUtilityWindow::SetWindowPosition(const GIntRect& rect) { OSSetWindowPosition(ConstrainWindowRect(rect)); }

void GUtilityWindow::PositionHook() {}

GIntRect GUtilityWindow::ConstrainWindowRect(GIntRect rect)
{
    return ConstrainRectToArea(rect, OSGetPageAreaPixelRect(), fAutoResize, fSavedSize);
}

// Moves the rectangle back inside the right and bottom edges without shrinking it. In an area of
// 800 by 600, left 700 and right 900 become 600 and 800. The left and top edges are not tested, so
// a rectangle wider than the area ends up starting left of it.
GIntRect GUtilityWindow::ConstrainRectToArea(GIntRect rect, const GIntRect& area, bool autoResize,
                                             const GIntRect& savedSize)
{
    // With a fixed size only the left and top of the request count; savedSize starts at 0, 0, so
    // its right and bottom are the width and height.
    if (!autoResize)
    {
        rect.right = int32_t(int64_t(rect.left) + savedSize.right);
        rect.bottom = int32_t(int64_t(rect.top) + savedSize.bottom);
    }
    // Without a page window every side would be pulled to zero.
    if (area.IsEmpty())
        return rect;
    // Both sizes are taken before any side moves, in 64 bits so that the difference of two distant
    // sides cannot overflow.
    const int64_t height = int64_t(rect.bottom) - rect.top;
    const int64_t width = int64_t(rect.right) - rect.left;
    if (rect.bottom >= area.bottom)
    {
        rect.top = int32_t(int64_t(area.bottom) - height);
        rect.bottom = area.bottom;
    }
    if (rect.right >= area.right)
    {
        rect.left = int32_t(int64_t(area.right) - width);
        rect.right = area.right;
    }
    return rect;
}

void GUtilityWindow::SetAutoResize(bool autoResize)
{
    fAutoResize = autoResize;
    if (autoResize)
        return;
    // Turning auto-resize off freezes the size the window has now, and later positions keep it.
    const GIntRect position = GetWindowPosition();
    fSavedSize = GIntRect(0, 0, position.right - position.left, position.bottom - position.top);
}
