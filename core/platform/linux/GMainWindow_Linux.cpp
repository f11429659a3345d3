#include "GMainWindow.h"

#include "GAssert.h"
#include "GDrawing.h"
#include "LXMainWindow.h"

GRealRect GMainWindow::OSGetPageArea() const
{
    const GIntRect area = OSGetPageAreaPixelRect();
    return GRealRect(double(area.left), double(area.top), double(area.right), double(area.bottom));
}

void GMainWindow::OSUseEntireWindowDone() {}

void GMainWindow::SetPlatformWindow() { fPlatformWindow = GetMainWindow(); }

void GMainWindow::OSShow()
{
    OSAssert(fPlatformWindow != nullptr, "GMainWindow_Linux", "OSShow", __LINE__);
    fPlatformWindow->show();
}

void GMainWindow::OSStopMouseMessages()
{
    if (LXMainWindow* window = GetMainWindow())
        window->SetMouseSuppressionCount(window->GetMouseSuppressionCount() + 1);
}

void GMainWindow::OSStartMouseMessages()
{
    if (LXMainWindow* window = GetMainWindow())
        window->SetMouseSuppressionCount(window->GetMouseSuppressionCount() - 1);
}
