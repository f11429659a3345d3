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
    std::vector<guchar> pixels;
    const GRealRect bounds = graph->GetXBounds();
    const GXDevicePoint a = PagePointToCanvasPixel(page, GRealPoint(bounds.left, bounds.top));
    const GXDevicePoint b = PagePointToCanvasPixel(page, GRealPoint(bounds.right, bounds.bottom));
    const int left = int(std::ceil(a.x)), top = int(std::ceil(a.y));
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, page->GetCanvas()->get_window()->gobj(), nullptr, left,
                                                     top, 0, 0, int(b.x) - left, int(b.y) - top);
    if (pixbuf == nullptr)
        return pixels;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x)
            for (int c = 0; c < 3; ++c)
                pixels.push_back(data[y * stride + x * channels + c]);
    g_object_unref(pixbuf);
    return pixels;
}

// The number of pixels that differ (all of them when the sizes differ).
inline size_t DifferingPixels(const std::vector<guchar>& a, const std::vector<guchar>& b)
{
    size_t different = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        different += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
    return different;
}
