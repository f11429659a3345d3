// The application object's operations that need the toolkit.
#include "GApplicationBrain.h"

#include "GAssert.h"
#include "GHooks.h"
#include "GPage.h"
#include "LXMainWindow.h"

bool OSCanUpdateUI()
{
    bool canUpdate = false;
    if (CanUpdateUIByHook(&canUpdate))
        return canUpdate;
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GApplicationBrain_Linux", "OSCanUpdateUI", __LINE__);
    GPage* page = brain->GetActivePage();
    OSAssert(page != nullptr, "GApplicationBrain_Linux", "OSCanUpdateUI", __LINE__);
    OSAssert(page->GetCanvas() != nullptr, "GApplicationBrain_Linux", "OSCanUpdateUI", __LINE__);
    // The canvas has no double click or draw interval to wait for yet.
    return true;
}

void GApplicationBrain::OSSetMainWindowPosition(const GIntRect& rect, bool maximized)
{
    LXMainWindow* window = fPlatformMainWindow;
    OSAssert(window != nullptr, "GApplicationBrain_Linux", "OSSetMainWindowPosition", __LINE__);
    if (maximized || rect.IsEmpty())
    {
        window->maximize();
        return;
    }
    window->resize(rect.GetWidth(), rect.GetHeight());
    window->move(rect.left, rect.top);
}
