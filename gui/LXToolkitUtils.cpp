/*
 * Lists the installed font families as wide strings and tells whether toolkit calls are possible
 * at the moment.
 */
#include "LXToolkitUtils.h"

#include "GGLib.h"
#include <gtkmm.h>
#include <pango/pangocairo.h>

#include <thread>

#include "GTextUtils.h"
#include "LXMainWindow.h"

const std::vector<cppstring>& GetSystemFontFamilies()
{
    static std::vector<cppstring> families;
    if (!families.empty())
        return families;

    PangoFontFamily** list = nullptr;
    int count = 0;
    LXMainWindow* window = GetMainWindow();
    if (window != nullptr)
        pango_context_list_families(window->get_pango_context()->gobj(), &list, &count);
    else
        pango_font_map_list_families(pango_cairo_font_map_get_default(), &list, &count);
    for (int i = 0; i < count; ++i)
    {
        const char* name = pango_font_family_get_name(list[i]);
        if (name != nullptr)
            families.push_back(ConvertUTF8ToWide(name));
    }
    // Only the array belongs to the caller; the families in it stay Pango's and must not be freed.
    g_free(list);
    return families;
}

namespace
{
// Static initialisation runs on the main thread.
const std::thread::id gMainThread = std::this_thread::get_id();
}

bool CanUseToolkit()
{
    // The thread test comes first, so on another thread the evaluation stops before it touches GTK
    // or GDK.
    return std::this_thread::get_id() == gMainThread && Gtk::Main::instance() != nullptr &&
           gdk_display_get_default() != nullptr;
}
