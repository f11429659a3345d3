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
#include "tests/support/ToolkitWindowWaits.h"

// The canvas's pixels over the graph, three bytes each.
inline std::vector<guchar> GraphPixels(GPage* page, GUIGraph2D* graph)
{
    return CanvasPixelsOver(page, graph->GetXBounds());
}
