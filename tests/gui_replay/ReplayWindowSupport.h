// What the replay window's tests read off the page: the pixels the canvas
// shows over a graph.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/graphs/GUIGraph2D.h"
#include "core/pages/GPage.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"

// The canvas's pixels over the graph, three bytes each.
inline std::vector<guchar> GraphPixels(GPage* page, GUIGraph2D* graph)
{
    return CanvasPixelsOver(page, graph->GetXBounds());
}

// Runs the toolkit until the timers on the test clock (they look at it
// every 5 ms: the page's redraw, the message delivery, the replay) have
// each looked at it since the call, and what they queued (idle work, the
// drawing) is handled; false at the bound.  The wait for a clock the test
// moved, in place of a pause.
inline bool RunUntilClockTimersHaveRun(int boundMilliseconds = 30000)
{
    int polls = 0;
    sigc::connection canary = Glib::signal_timeout().connect(
        [&polls] {
            ++polls;
            return true;
        },
        5);
    const bool done =
        RunToolkitUntil([&polls] { return polls >= 2; }, boundMilliseconds);
    canary.disconnect();
    return done;
}
