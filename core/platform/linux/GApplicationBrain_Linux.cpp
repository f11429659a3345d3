// The application object's operations that need the toolkit.  Each reaches
// the toolkit main window through the pointer its constructor sets.
#include "core/app/GApplicationBrain.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/pages/GPage.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"

namespace
{
LXMainWindow* RequireMainWindow(const char* function)
{
    LXMainWindow* window = GetMainWindow();
    OSAssert(window != nullptr, "GApplicationBrain_Linux", function, __LINE__);
    return window;
}
}

bool OSCanUpdateUI()
{
    bool canUpdate = false;
    if (CanUpdateUIByHook(&canUpdate))
        return canUpdate;
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GApplicationBrain_Linux", "OSCanUpdateUI", __LINE__);
    GPage* page = brain->GetActivePage();
    OSAssert(page != nullptr, "GApplicationBrain_Linux", "OSCanUpdateUI", __LINE__);
    LXPage* canvas = page->GetCanvas();
    OSAssert(canvas != nullptr, "GApplicationBrain_Linux", "OSCanUpdateUI", __LINE__);
    return !canvas->IsDeliveringDoubleClick() && page->OSIsRedrawDue();
}

// Without a main window no dialog of it can be open.
bool OSIsInADialog()
{
    LXMainWindow* window = GetMainWindow();
    return window != nullptr && window->GetOpenDialogCount() > 0;
}

bool OS_XIsPrinting() { return RequireMainWindow("OS_XIsPrinting")->IsPrinting(); }

void GApplicationBrain::OSSetMainWindowPosition(const GIntRect& rect, bool maximized)
{
    LXMainWindow* window = RequireMainWindow("OSSetMainWindowPosition");
    if (maximized || rect.IsEmpty())
    {
        window->maximize();
        return;
    }
    window->resize(rect.GetWidth(), rect.GetHeight());
    window->move(rect.left, rect.top);
}

bool GApplicationBrain::OSGetMainWindowPosition(GIntRect& rect, bool& maximized) const
{
    LXMainWindow* window = RequireMainWindow("OSGetMainWindowPosition");
    const GRealRect& frame = window->GetFrameRect();
    // Conversion truncates toward zero.
    rect = GIntRect(int32_t(frame.left), int32_t(frame.top), int32_t(frame.right), int32_t(frame.bottom));
    maximized = window->IsMaximized();
    return true;
}

void GApplicationBrain::OSQuit()
{
    // Without a running main loop (a program without a display) there is
    // nothing to leave.
    if (gtk_main_level() > 0)
        gtk_main_quit();
}

void GApplicationBrain::OSExitProcess(int status) { ::OSExitProcess(status); }
