/*
 * Hosts one preview graph in a GTK widget that starts without a window and makes its own child
 * window when realized. AttachPreviewGraph creates the graph, expose events draw it, and mouse
 * records are passed to it and followed by an invalidation. Sizes come from the size request, not
 * from the allocation, at 72 pixels to the inch. Set the size request before attaching, because
 * the graph's bounds are computed once there.
 */
#include "gui/widgets/LXWidgetGraph.h"

#include <cstdio>

#include "core/pages/GPreviewGraphs.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/pages/GXMouseEvent.h"

LXWidgetGraph::LXWidgetGraph()
{
    set_flags(Gtk::NO_WINDOW);
    fMouseHandler.Connect(this, LXMouseHandler::kGraphWidget);
}

LXWidgetGraph::~LXWidgetGraph()
{
    if (fGraph != nullptr)
    {
        // Cleared before the destroy call, so that an expose or mouse record arriving meanwhile
        // would find no graph.
        fGraph = nullptr;
        DestroyPreviewGraph();
    }
    fOwnWindow.reset();
}

void LXWidgetGraph::RequestedSize(int* width, int* height) const
{
    // GTK reports -1 for a dimension that was never requested; it becomes 0 below.
    int w = -1;
    int h = -1;
    get_size_request(w, h);
    *width = w > 0 ? w : 0;
    *height = h > 0 ? h : 0;
}

void LXWidgetGraph::AttachPreviewGraph(GXPlatformDlg* dialog, uint32_t sourceGraphID, uint32_t columnID,
                                       bool rightAxis)
{
    int width = 0;
    int height = 0;
    RequestedSize(&width, &height);
    // A request of 360 x 216 pixels gives bounds of 5 x 3 inches.
    const GRealRect bounds(0.0, 0.0, width / 72.0, height / 72.0);
    fGraph = CreatePreviewGraph(sourceGraphID, columnID, rightAxis, bounds, GTK_WIDGET(gobj()), dialog);
}

void LXWidgetGraph::on_size_request(Gtk::Requisition* requisition)
{
    // Only a fallback: GTK prefers a size set with set_size_request.
    requisition->width = 50;
    requisition->height = 50;
}

void LXWidgetGraph::on_size_allocate(Gtk::Allocation& allocation)
{
    set_allocation(allocation);
    if (fOwnWindow)
        fOwnWindow->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                                allocation.get_height());
}

void LXWidgetGraph::on_realize()
{
    Gtk::Widget::on_realize();
    ensure_style();
    if (fOwnWindow)
        return;
    GdkWindowAttr attributes = {};
    const Gtk::Allocation allocation = get_allocation();
    attributes.x = allocation.get_x();
    attributes.y = allocation.get_y();
    attributes.width = allocation.get_width();
    attributes.height = allocation.get_height();
    attributes.event_mask = get_events() | Gdk::EXPOSURE_MASK;
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.wclass = GDK_INPUT_OUTPUT;
    fOwnWindow = Gdk::Window::create(get_parent_window(), &attributes, GDK_WA_X | GDK_WA_Y);
    unset_flags(Gtk::NO_WINDOW);
    set_window(fOwnWindow);
    // Ties the window's events to this widget; without it GTK could not deliver the exposes here.
    fOwnWindow->set_user_data(gobj());
}

void LXWidgetGraph::on_unrealize()
{
    fOwnWindow.reset();
    Gtk::Widget::on_unrealize();
}

bool LXWidgetGraph::on_expose_event(GdkEventExpose*)
{
    int width = 0;
    int height = 0;
    RequestedSize(&width, &height);
    Glib::RefPtr<Gdk::Window> window = get_window();
    // Nothing to draw before a graph is attached or without a size.
    if (fGraph == nullptr || !window || width <= 0 || height <= 0 || fGraph->GetXBounds().IsEmpty())
        return true;
    cairo_t* cairo = gdk_cairo_create(window->gobj());
    GXDrawingContext context;
    context.SetCairo(cairo);
    context.OnScreen = true;
    context.Resolution = 72;
    // Stretches the graph's bounds over the whole requested size, so 5 inches fill 360 pixels.
    context.SetTransformation(fGraph->GetXBounds(), GRealRect(0.0, 0.0, double(width), double(height)));
    fGraph->ResizeElementAreas(&context);
    fGraph->XDrawSelf(&context);
    // Detached first, because the context object outlives the cairo handle.
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    return true;
}

void LXWidgetGraph::HandleMouseEvent(GXMouseEvent& record)
{
    if (fGraph == nullptr)
        return;
    // Pixels to inches, matching the graph's bounds: 144, 72 becomes 2, 1.
    record.point = GRealPoint(record.devicePoint.x / 72.0, record.devicePoint.y / 72.0);
    record.responder = nullptr;
    if (record.buttonDown)
    {
        std::printf("Mouse bMouseDown %d nClickCount %d eEventType %d\n", 1, int(record.clickCount),
                    int(record.button));
        std::fflush(stdout);
    }
    fGraph->XMouseEvent(record);
    fGraph->OS_XInvalidate();
}
