// Waits of the display suites on a window of the test process.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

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
