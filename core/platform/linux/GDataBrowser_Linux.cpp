// The data browser's view on this platform: an empty tool window, so the
// selection is always empty and the view operations do nothing.
#include "core/dialogs/GDataBrowser.h"

#include "gui/dialogs/LXUtilityWindow.h"

bool GDataBrowser::OSInitialize()
{
    OSCreatePlainToolWindow();
    // Empty, the window would shrink to a few pixels nobody sees.
    if (Gtk::Window* window = GetPlatformWindow()->GetToolkitWindow())
        window->set_default_size(240, 320);
    return true;
}

GDataBrowserSelection GDataBrowser::OSGetSelection() { return GDataBrowserSelection(); }

void GDataBrowser::OSSetSelection(const GDataBrowserSelection*) {}

void GDataBrowser::OSRefresh() {}

void GDataBrowser::OSSelectAll() {}

void GDataBrowser::OSResetContents() {}

void GDataBrowser::OSRedraw() {}

void GDataBrowser::OSEndLocalEdit(bool) {}

// Nothing is ever selected here, so nothing is copied.
void GDataBrowser::OSCopyObjects(const std::vector<uint32_t>&) {}
