/*
 * Answers questions about fonts, threads and screen size, converts colours, counts substrings and
 * decides who sees a key press first. The functions stand alone, except that IsSmallScreen
 * measures the default screen and leaves the decision to IsSmallScreenFor. The font list and the
 * forced-layout answer are kept in function statics between calls.
 */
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
    // An empty list is not taken as final, so the next call asks again. Once filled, the list no
    // longer changes and references to it stay valid.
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
    // Only the array is the caller's to free; the families belong to Pango.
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
    // The thread is compared first, so another thread returns before any toolkit call.
    return std::this_thread::get_id() == gMainThread && Gtk::Main::instance() != nullptr &&
           gdk_display_get_default() != nullptr;
}

bool IsSmallScreenOverride(const cppstring& text) { return text == L"yes"; }

bool IsSmallScreenFor(int screenWidth, int screenHeight, int width, int height)
{
    static const bool forced = IsSmallScreenOverride(GetStringByKey(L"IDSX_LINUX_FORCE_SMALL_SCREEN"));
    // A screen of exactly the needed size is not small: 1024x768 passes for 1024x768, while
    // 1024x600 does not.
    return forced || screenWidth < width || screenHeight < height;
}

bool IsSmallScreen(int width, int height)
{
    GdkScreen* screen = gdk_display_get_default_screen(gdk_display_get_default());
    return IsSmallScreenFor(gdk_screen_get_width(screen), gdk_screen_get_height(screen), width, height);
}

int CountSubstring(const std::string& text, const std::string& needle)
{
    // An empty needle matches without advancing, so the loop below would never end.
    if (needle.empty())
        return 0;
    int count = 0;
    // The search resumes after the whole match: "aa" is found twice in "aaaa".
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

namespace
{
// Ctrl with A, C, V, X, Y or Z, with or without Shift.
bool IsTextEditingKey(const GdkEventKey* event)
{
    // The mask drops Caps Lock and the like, which would otherwise spoil the comparison.
    // Ctrl+Shift+Z passes, Ctrl+Alt+Z does not.
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if ((modifiers & ~guint(GDK_SHIFT_MASK)) != GDK_CONTROL_MASK)
        return false;
    switch (gdk_keyval_to_lower(event->keyval))
    {
    case GDK_a:
    case GDK_c:
    case GDK_v:
    case GDK_x:
    case GDK_y:
    case GDK_z:
        return true;
    default:
        return false;
    }
}
}

bool HandleKeyTextFirst(GtkWindow* window, GdkEventKey* event, bool dropEditingKeys)
{
    GtkWidget* focus = gtk_window_get_focus(window);
    const bool text = focus != nullptr && (GTK_IS_EDITABLE(focus) || GTK_IS_TEXT_VIEW(focus));
    if (text)
    {
        if (gtk_window_propagate_key_event(window, event))
            return true;
        // Reached only when the focus widget left the key; taking it here keeps it from the
        // window's accelerators.
        if (dropEditingKeys && IsTextEditingKey(event))
            return true;
    }
    if (gtk_window_activate_key(window, event))
        return true;
    // A text widget has already had its turn above and must not get the same key twice.
    if (!text && gtk_window_propagate_key_event(window, event))
        return true;
    // The key bindings, as the window's own handler ends.
    auto* base = static_cast<GtkWidgetClass*>(g_type_class_peek(GTK_TYPE_BIN));
    // The base class's handler is called because the window's own would run the accelerators and
    // the focus widget a second time.
    return base != nullptr && base->key_press_event != nullptr && base->key_press_event(GTK_WIDGET(window), event);
}
