// A drawing area that keeps its own placement inside its toplevel from
// configure events.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/foundation/GRect.h"

class LXWindow : public Gtk::DrawingArea
{
public:
    LXWindow();
    ~LXWindow() override;

    // Pixels: top = y, left = x, bottom = y + height, right = x + width of the
    // last configure event; zero before the first.
    const GRealRect& GetPlacement() const { return fPlacement; }

protected:
    bool on_configure_event(GdkEventConfigure* event) override;

    GRealRect fPlacement;
};
