/*
 * Turns each configure event's position and size into edges, so x 10 with width 100 gives right
 * 110.
 */
#include "gui/shell/LXWindow.h"

LXWindow::LXWindow() = default;

LXWindow::~LXWindow() = default;

bool LXWindow::on_configure_event(GdkEventConfigure* event)
{
    fPlacement = GRealRect(event->x, event->y, double(event->x) + event->width, double(event->y) + event->height);
    return Gtk::DrawingArea::on_configure_event(event);
}
