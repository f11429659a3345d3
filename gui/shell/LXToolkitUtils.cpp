#include "gui/shell/LXToolkitUtils.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>
#include <pango/pangocairo.h>

#include <thread>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"

const std::vector<cppstring>& GetFontFamilyNames()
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
    return std::this_thread::get_id() == gMainThread && Gtk::Main::instance() != nullptr &&
           gdk_display_get_default() != nullptr;
}

bool IsSmallScreenOverride(const cppstring& text) { return text == L"yes"; }

bool IsSmallScreenFor(int screenWidth, int screenHeight, int width, int height)
{
    static const bool forced = IsSmallScreenOverride(GetStringByKey(L"IDSX_LINUX_FORCE_SMALL_SCREEN"));
    return forced || screenWidth < width || screenHeight < height;
}

bool IsSmallScreen(int width, int height)
{
    GdkScreen* screen = gdk_display_get_default_screen(gdk_display_get_default());
    return IsSmallScreenFor(gdk_screen_get_width(screen), gdk_screen_get_height(screen), width, height);
}

int CountSubstring(const std::string& text, const std::string& needle)
{
    if (needle.empty())
        return 0;
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

GColor GdkColorToGColor(const GdkColor& color)
{
    return GColor(uint16_t(color.red), uint16_t(color.green), uint16_t(color.blue), 0xFFFF, 0);
}

GdkColor GColorToGdkColor(const GColor& color)
{
    GdkColor result{};
    result.red = color.red;
    result.green = color.green;
    result.blue = color.blue;
    return result;
}
