// Waits of the display suites on a window of the test process.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <functional>

#include "core/foundation/GHooks.h"
#include "core/pages/GPage.h"
#include "tests/support/GtkTestSupport.h"

// Runs the toolkit until the widget's window and its top-level window are
// mapped on the X server, then handles what that queued (the exposure and
// the drawing); false at the bound.
inline bool WaitUntilDrawn(Gtk::Widget& widget, int boundMilliseconds = 30000)
{
    const auto viewable = [](Gtk::Widget* shown) {
        return shown->get_window() && gdk_window_is_viewable(shown->get_window()->gobj());
    };
    const bool mapped =
        RunToolkitUntil([&] { return viewable(&widget) && viewable(widget.get_toplevel()); }, boundMilliseconds);
    DrainEvents();
    return mapped;
}

// Runs the toolkit until the window's origin on the X server is that
// screen point (after a move), then handles what the move queued; false at
// the bound.
inline bool WaitUntilPlaced(Gtk::Window& window, int x, int y, int boundMilliseconds = 30000)
{
    const bool placed = RunToolkitUntil(
        [&] {
            int ox = 0, oy = 0;
            return window.get_window() && (window.get_window()->get_origin(ox, oy), ox == x && oy == y);
        },
        boundMilliseconds);
    DrainEvents();
    return placed;
}

// Runs the toolkit until the window has taken that size (after a resize),
// then handles what the new size queued; false at the bound.
inline bool WaitUntilSized(Gtk::Window& window, int width, int height, int boundMilliseconds = 30000)
{
    const bool sized = RunToolkitUntil(
        [&] { return window.get_allocation().get_width() == width && window.get_allocation().get_height() == height; },
        boundMilliseconds);
    DrainEvents();
    return sized;
}

// Runs the toolkit until the page, with something pending, has been drawn
// at the test clock's present time (its redraw timer came due after the
// clock moved); false at the bound, and at once when the page was drawn at
// that time already (the clock did not move).
inline bool RunToolkitUntilDrawnAtTheClock(const GPage& page, int boundMilliseconds = 30000)
{
    const uint32_t now = uint32_t(GetClockMicroseconds() / 1000);
    if (page.lastDrawTime == now)
        return false;
    return RunToolkitUntil([&page, now] { return page.lastDrawTime == now; }, boundMilliseconds);
}

// Runs press() (a key pressed through the X server), then the toolkit until
// the key's release reached the toolkit, its press handled before it: the
// moment from which what the key did not do will not happen; false at the
// bound.
inline bool RunToolkitUntilKeyReleased(const std::function<void()>& press, int boundMilliseconds = 30000)
{
    bool released = false;
    const guint snooper = gtk_key_snooper_install(
        [](GtkWidget*, GdkEventKey* event, gpointer seen) {
            if (event->type == GDK_KEY_RELEASE)
                *static_cast<bool*>(seen) = true;
            return gint(FALSE);
        },
        &released);
    press();
    const bool done = RunToolkitUntil([&released] { return released; }, boundMilliseconds);
    gtk_key_snooper_remove(snooper);
    return done;
}
// The same for a click on the widget: until the widget has handled the
// button's release.
inline bool RunToolkitUntilButtonReleased(Gtk::Widget& widget, const std::function<void()>& click,
                                          int boundMilliseconds = 30000)
{
    bool released = false;
    sigc::connection seen = widget.signal_button_release_event().connect(
        [&released](GdkEventButton*) {
            released = true;
            return false;
        },
        false);
    click();
    const bool done = RunToolkitUntil([&released] { return released; }, boundMilliseconds);
    seen.disconnect();
    return done;
}
