/*
 * Carries out the main window's platform calls on the toolkit window, whose pointer
 * SetPlatformWindow caches. Calls that need the window pass through Required, which asserts it is
 * there; mouse suppression quietly does nothing without it. Page refreshes, readout buttons and
 * the toolbar go to the application brain and the managers instead, and are skipped while those do
 * not exist.
 */
#include "core/app/GMainWindow.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/drawing/GDrawing.h"
#include "core/pages/GPage.h"
#include "gui/windows/LXLiveReadoutManager.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
// The operation's name goes into the assertion, so a failure tells which call came before
// SetPlatformWindow.
LXMainWindow* Required(LXMainWindow* window, const char* operation)
{
    OSAssert(window != nullptr, "GMainWindow_Linux", operation, __LINE__);
    return window;
}
}

// The pointer is a snapshot: this must run after the main window is created, and again if that
// window is ever replaced.
void GMainWindow::SetPlatformWindow() { fPlatformWindow = GetMainWindow(); }

void GMainWindow::OSShow() { Required(fPlatformWindow, "OSShow")->show(); }

void GMainWindow::OSHide() { Required(fPlatformWindow, "OSHide")->hide(); }

void GMainWindow::OSToggleFullScreen()
{
    LXMainWindow* window = Required(fPlatformWindow, "OSToggleFullScreen");
    if (window->IsFullScreen())
        window->unfullscreen();
    else
        window->fullscreen();
}

bool GMainWindow::OSIsMinimized() const { return Required(fPlatformWindow, "OSIsMinimized")->IsIconified(); }

bool GMainWindow::OSIsMaximized() const { return Required(fPlatformWindow, "OSIsMaximized")->IsMaximized(); }

GIntRect GMainWindow::OSGetClientFrame() const
{
    const GRealRect& frame = Required(fPlatformWindow, "OSGetClientFrame")->GetFrameRect();
    // The casts cut fractions toward zero: an edge at 10.9 becomes 10, and one at -0.5 becomes 0.
    return GIntRect(int32_t(frame.left), int32_t(frame.top), int32_t(frame.right), int32_t(frame.bottom));
}

void GMainWindow::OSStopMouseMessages()
{
    // Suppression is a count, not a flag, so calls can nest: from 0, two stops give 2 and one
    // start leaves 1. Each stop needs its own matching start.
    if (fPlatformWindow != nullptr)
        fPlatformWindow->SetMouseSuppressionCount(fPlatformWindow->GetMouseSuppressionCount() + 1);
}

void GMainWindow::OSStartMouseMessages()
{
    if (fPlatformWindow != nullptr)
        fPlatformWindow->SetMouseSuppressionCount(fPlatformWindow->GetMouseSuppressionCount() - 1);
}

GRealRect GMainWindow::OSGetPageArea() const
{
    const GIntRect area = OSGetPageAreaPixelRect();
    return GRealRect(double(area.left), double(area.top), double(area.right), double(area.bottom));
}

void GMainWindow::OSRefreshPage()
{
    GApplicationBrain* brain = GetAppBrain();
    // Having no brain or no active page is normal here and leaves nothing to redraw.
    if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
        page->XInvalidateAllObjects();
}

void GMainWindow::OSRefreshAllPages() { OSRefreshPage(); }

void GMainWindow::OSUpdateUI(int32_t kind)
{
    LXLiveReadoutManager* readouts = GetLiveReadoutManager();
    // kUpdateReadoutLabels touches the labels alone, kUpdateLabelsAndToolbar the labels and then
    // the toolbar, and other kinds the toolbar alone.
    if ((kind == kUpdateReadoutLabels || kind == kUpdateLabelsAndToolbar) && readouts != nullptr)
        readouts->UpdateButtonLabels();
    if (kind == kUpdateReadoutLabels)
        return;
    if (LXMenuManager* menus = GetMenuManager())
        menus->UpdateToolBarState();
}

void GMainWindow::OSCreateReadoutButton(int32_t sourceID)
{
    if (LXLiveReadoutManager* readouts = GetLiveReadoutManager())
        readouts->CreateButtonForSource(sourceID);
}

void GMainWindow::OSRemoveReadoutButton(int32_t sourceID)
{
    if (LXLiveReadoutManager* readouts = GetLiveReadoutManager())
        readouts->RemoveButtonForSource(sourceID);
}

void GMainWindow::OSUseEntireWindowDone() {}
