// A widget that shows one core graph outside any page: a preview graph that
// the core makes for a dialog.  It has a window of its own, draws the graph
// directly on every expose into its requested size, and passes its mouse
// events to the graph's page element.  Destroying the widget destroys the
// preview graphs.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>

#include "gui/shell/LXMouseHandler.h"

class GUIGraph2D;
class GXPlatformDlg;
struct GXMouseEvent;

class LXWidgetGraph : public Gtk::Widget
{
public:
    LXWidgetGraph();
    ~LXWidgetGraph() override;

    // Makes the preview of the source graph (only the column, on the right
    // axis with the flag, when a column is given) sized to the widget's size
    // request at 72 pixels to the inch; its mouse handling reaches the
    // dialog and its invalidations this widget.
    void AttachPreviewGraph(GXPlatformDlg* dialog, uint32_t sourceGraphID, uint32_t columnID, bool rightAxis);
    GUIGraph2D* GetGraph() const { return fGraph; }
    LXMouseHandler& GetMouseHandler() { return fMouseHandler; }

    // A record of the mouse handler: to the graph element, then a redraw.
    void HandleMouseEvent(GXMouseEvent& record);

protected:
    void on_realize() override;
    void on_unrealize() override;
    void on_size_request(Gtk::Requisition* requisition) override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_expose_event(GdkEventExpose* event) override;

private:
    // The widget's size request, or 0 x 0 without one.
    void RequestedSize(int* width, int* height) const;

    Glib::RefPtr<Gdk::Window> fOwnWindow;
    GUIGraph2D* fGraph = nullptr;
    LXMouseHandler fMouseHandler;
};
