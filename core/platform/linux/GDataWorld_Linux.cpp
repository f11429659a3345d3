// The data world's platform half: the markup slot of the clipboard object
// (copied data objects stay in this process) and the USB-busy test.
#include "core/data/GDataWorld.h"

#include "core/foundation/GAssert.h"
#include "gui/shell/LXClipboard.h"

namespace
{
LXClipboard& Clipboard(const char* function)
{
    OSAssert(GetClipboard() != nullptr, "GDataWorld_Linux", function, __LINE__);
    return *GetClipboard();
}
}

bool GDataWorld::OSDataObjectsMarkupToClipboard(const cppstring& markup, bool)
{
    Clipboard("OSDataObjectsMarkupToClipboard").SetDataObjects(markup);
    return true;
}

bool GDataWorld::OSDataObjectsAvailableInClipboard()
{
    return Clipboard("OSDataObjectsAvailableInClipboard").HasDataObjects();
}

bool GDataWorld::OSDataObjectsMarkupFromClipboard(cppstring* markup)
{
    const cppstring& kept = Clipboard("OSDataObjectsMarkupFromClipboard").GetDataObjects();
    if (markup != nullptr)
        *markup = kept;
    return true;
}

bool GDataWorld::OSIsUSBBusy() { return false; }
