/*
 * Turns the two window messages into platform show and hide calls, skipped when the window is
 * already in the wanted state, and passes a new frame through the page-area constraint before the
 * platform gets it.
 */
#include "GUtilityWindow.h"

#include "GDrawing.h"
#include "GMessages.h"

GUtilityWindow::GUtilityWindow(int type, GStdObject* parent) : GStdObject(type, parent) {}

GUtilityWindow::~GUtilityWindow() = default;

int GUtilityWindow::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgShowUtilityWindow:
        Show();
        return 0;
    case kMsgHideUtilityWindow:
        Hide();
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

void GUtilityWindow::Hide()
{
    if (OSIsWindowVisible())
        OSHide();
}

GIntRect GUtilityWindow::GetWindowPosition() { return OSGetWindowPosition(); }

void GUtilityWindow::SetWindowPosition(const GIntRect& rect) { OSSetWindowPosition(ConstrainWindowRect(rect)); }

// With the area's bottom at 800, a rectangle from 700 to 900 becomes 600 to 800.
GIntRect GUtilityWindow::ConstrainWindowRect(GIntRect rect)
{
    const GIntRect area = OSGetPageAreaPixelRect();
    if (area.IsEmpty())
        return rect;
    // Widened to 64 bits, as the difference of two extreme 32-bit coordinates would overflow.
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
