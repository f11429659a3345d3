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
