/*
 * Sends pointer and key events through the X server with functions looked up by name in libXtst
 * when the object is built. If the library or a function is absent its pointer stays null; the
 * sending methods call the pointers unchecked, so test Ready first. Requests are flushed to the
 * server, and the toolkit must then run before widgets see them.
 */
#include "tests/support/ServerInputSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "tests/support/GtkTestSupport.h"

// Last: the X headers' macros clash with the test framework's names.
#include <gdk/gdkx.h>

namespace
{
Display* Server() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }
void Flush() { gdk_display_flush(gdk_display_get_default()); }
}   // namespace

ServerInput::ServerInput()
{
    void* library = dlopen("libXtst.so.6", RTLD_NOW);
    if (library == nullptr)
        return;
    fMotion = reinterpret_cast<Motion>(dlsym(library, "XTestFakeMotionEvent"));
    fButton = reinterpret_cast<Button>(dlsym(library, "XTestFakeButtonEvent"));
    fKey = reinterpret_cast<Key>(dlsym(library, "XTestFakeKeyEvent"));
}

bool ServerInput::Ready() const { return fMotion != nullptr && fButton != nullptr && fKey != nullptr; }

void ServerInput::Click(int x, int y, int runMilliseconds)
{
    // The motion goes first, as the button events carry no position; screen -1 means the one the
    // pointer is on.
    fMotion(Server(), -1, x, y, 0);
    fButton(Server(), 1, 1, 0);
    fButton(Server(), 1, 0, 0);
    Flush();
    if (runMilliseconds > 0)
        RunToolkitFor(runMilliseconds);
}

void ServerInput::Type(const std::string& text, int millisecondsPerKey)
{
    for (char c : text)
    {
        const unsigned code = KeyCode(gdk_unicode_to_keyval(guint32(c)));
        // A failed assertion returns from here, leaving the rest of the text untyped.
        ASSERT_NE(code, 0u) << c;
        fKey(Server(), code, 1, 0);
        fKey(Server(), code, 0, 0);
        Flush();
        RunToolkitFor(millisecondsPerKey);
    }
}

void ServerInput::ControlKey(guint keyValue)
{
    const unsigned control = KeyCode(GDK_Control_L);
    const unsigned code = KeyCode(keyValue);
    ASSERT_NE(control, 0u);
    ASSERT_NE(code, 0u) << keyValue;
    fKey(Server(), control, 1, 0);
    fKey(Server(), code, 1, 0);
    fKey(Server(), code, 0, 0);
    fKey(Server(), control, 0, 0);
    Flush();
}

// Takes level 0 alone, since no Shift is sent: a capital letter found just at the shifted level
// gives 0.
unsigned ServerInput::KeyCode(guint keyValue)
{
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    unsigned code = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyValue, &keys, &count) && count > 0)
        for (gint i = 0; i < count && code == 0; ++i)
            if (keys[i].level == 0)
                code = keys[i].keycode;
    g_free(keys);
    return code;
}
