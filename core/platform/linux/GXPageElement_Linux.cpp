/*
 * Keeps a page element's drawing as a cairo image surface, so that it can be shown again by a copy
 * instead of a new run of XDrawSelf. OSDrawIntoOffscreenBitmap makes the picture and has to come
 * first; OSRedrawOffscreenArea renews a part of it, and OS_XDrawFromOffscreenBitmap copies it to
 * the output. Both renderings go through DrawOntoPicture, which points the drawing context at a
 * surface and then puts back what it changed. Invalidation and focus are passed on through the
 * brain's active page.
 */
#include "core/pages/GXPageElement.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/pages/GPage.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXPage.h"

// The holder of the cached picture: one reference to an image surface.
struct GXOffscreenImage
{
    // Owned by the element. The struct has no destructor, so OSFreeOffscreenBitmap drops this
    // reference before it deletes the holder.
    cairo_surface_t* surface = nullptr;
};

namespace
{
GPage* ActivePageOfBrain()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetActivePage() : nullptr;
}
}

void GXPageElement::OSFreeOffscreenBitmap()
{
    if (fOffscreen == nullptr)
        return;
    if (fOffscreen->surface != nullptr)
        cairo_surface_destroy(fOffscreen->surface);
    delete fOffscreen;
    // Null stands for "no picture" in the methods below, and makes a second call return at once.
    fOffscreen = nullptr;
}

namespace
{
// Runs a drawing of the element onto its picture: the element's top-left
// corner lands on the picture's top-left pixel.
template <typename Draw>
void DrawOntoPicture(GXDrawingContext* context, cairo_surface_t* surface, const GRealRect& bounds, Draw draw)
{
    // Taken while the context still maps to the output: the shift below needs the place the
    // element has there.
    const GXDeviceRect device = context->LogicalToDeviceRect(bounds);
    cairo_t* cairo = cairo_create(surface);
    GXCairoRef kept = context->CairoContext;
    // Text on the picture is measured as on the output the element was laid
    // out for (hinting changes glyph extents), so that sizes computed there hold.
    if (cairo_t* output = kept.Get())
    {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_surface_get_font_options(cairo_get_target(output), options);
        cairo_font_options_t* set = cairo_font_options_create();
        cairo_get_font_options(output, set);
        // The context reports only the options set on it, so the surface's own come first and the
        // set ones are merged over them, winning where both have a value.
        cairo_font_options_merge(options, set);
        cairo_set_font_options(cairo, options);
        cairo_font_options_destroy(set);
        cairo_font_options_destroy(options);
    }
    const GRealPoint keptOffset = context->LogicalOffset;
    const GRealRect keptDevice = context->DeviceRect;
    const GRealRect keptLogical = context->LogicalRect;
    context->SetCairo(cairo);
    // With device.x 120 and device.y 40, what fell on output pixel (125, 43) now falls on (5, 3).
    context->DeviceRect.Offset(-double(device.x), -double(device.y));
    // Pens and clips add LogicalOffset to their coordinates before mapping them, so those used by
    // the drawing count from the element's corner.
    context->LogicalOffset = GRealPoint(bounds.left, bounds.top);
    cairo_save(cairo);
    draw();
    cairo_restore(cairo);
    context->LogicalOffset = keptOffset;
    context->DeviceRect = keptDevice;
    context->LogicalRect = keptLogical;
    context->CairoContext = kept;
    // Dropped only after the context has its former output back, so it is not left pointing at
    // this one.
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
}
}

void GXPageElement::OSDrawIntoOffscreenBitmap(GXDrawingContext* context)
{
    OSFreeOffscreenBitmap();
    fOffscreen = new GXOffscreenImage();
    const GXDeviceRect device = context->LogicalToDeviceRect(fBounds);
    // A width of 100.7 gives 100 pixels. OSRedrawOffscreenArea repeats this calculation to see
    // whether the picture still matches, so both must change together.
    const int width = int(std::fabs(device.width));
    const int height = int(std::fabs(device.height));
    fOffscreen->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    DrawOntoPicture(context, fOffscreen->surface, fBounds, [&] { XDrawSelf(context); });
}

// False means nothing was drawn, because there is no picture or the element's device size has
// changed. An area wholly outside the picture counts as done and gives true.
bool GXPageElement::OSRedrawOffscreenArea(GXDrawingContext* context, const GRealRect& area)
{
    if (fOffscreen == nullptr || fOffscreen->surface == nullptr)
        return false;
    const GXDeviceRect device = context->LogicalToDeviceRect(fBounds);
    const int width = cairo_image_surface_get_width(fOffscreen->surface);
    const int height = cairo_image_surface_get_height(fOffscreen->surface);
    if (width != int(std::fabs(device.width)) || height != int(std::fabs(device.height)))
        return false;
    // Whole pixels of the picture that hold the area.
    const GXDeviceRect d = context->LogicalToDeviceRect(area);
    // The minimum and fabs allow for negative device sizes. With device.x 10 and an area at 12.3,
    // 4.5 wide, x0 is 2.3: left is 2 and right is ceil(6.8) = 7, so the part is 5 pixels wide.
    const double x0 = std::min(d.x, d.x + d.width) - device.x;
    const double y0 = std::min(d.y, d.y + d.height) - device.y;
    const int left = std::max(0, int(std::floor(x0)));
    const int top = std::max(0, int(std::floor(y0)));
    const int right = std::min(width, int(std::ceil(x0 + std::fabs(d.width))));
    const int bottom = std::min(height, int(std::ceil(y0 + std::fabs(d.height))));
    if (right <= left || bottom <= top)
        return true;
    // The element is drawn onto a picture of the area alone, at the same
    // coordinates through a whole-pixel device offset, so that every pixel
    // comes out as a whole redraw makes it; then it replaces those pixels.
    cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
    cairo_surface_set_device_offset(part, -double(left), -double(top));
    DrawOntoPicture(context, part, fBounds, [&] { XDrawSelf(context); });
    cairo_t* cairo = cairo_create(fOffscreen->surface);
    // SOURCE replaces the alpha too. With the default operator, old pixels would show through
    // wherever the new drawing is transparent.
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    // The device offset also applies to a source: placed at 0, 0, the part's first pixel lands on
    // left, top of the picture.
    cairo_set_source_surface(cairo, part, 0.0, 0.0);
    cairo_rectangle(cairo, left, top, right - left, bottom - top);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    cairo_surface_destroy(part);
    cairo_surface_flush(fOffscreen->surface);
    return true;
}

void GXPageElement::OS_XDrawFromOffscreenBitmap(GXDrawingContext* context)
{
    OSAssert(fOffscreen != nullptr && fOffscreen->surface != nullptr, "GXPageElement", "OS_XDrawFromOffscreenBitmap",
             __LINE__);
    cairo_t* cairo = context->GetCairo();
    if (cairo == nullptr)
        return;
    const GXDeviceRect device = context->LogicalToDeviceRect(fBounds);
    // An offset a float's rounding away from a whole pixel is that pixel, so
    // that the copy takes the unfiltered path.
    auto whole = [](double v) {
        // 119.9997 becomes 120, while 120.25 stays as it is.
        const double r = std::round(v);
        return std::fabs(v - r) < 1e-3 ? r : v;
    };
    const double x = whole(device.x), y = whole(device.y);
    cairo_save(cairo);
    cairo_set_source_surface(cairo, fOffscreen->surface, x, y);
    cairo_rectangle(cairo, x, y, device.width, device.height);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

GIntPoint GXPageElement::OSGetOffscreenBitmapSize() const
{
    if (fOffscreen == nullptr || fOffscreen->surface == nullptr)
        return GIntPoint();
    return GIntPoint(cairo_image_surface_get_width(fOffscreen->surface),
                     cairo_image_surface_get_height(fOffscreen->surface));
}

cairo_surface_t* GXPageElement::OSGetOffscreenSurface() const
{
    // Borrowed: the pointer ends with the next free or whole redraw, while an area redraw keeps
    // the same surface.
    return fOffscreen != nullptr ? fOffscreen->surface : nullptr;
}

void GXPageElement::OS_XInvalidate()
{
    GPage* page = ActivePageOfBrain();
    if (page == nullptr)
        return;
    if (fHostDialog != nullptr && fHostWidget != nullptr)
    {
        // A hosted element repaints its whole widget.
        GdkWindow* window = gtk_widget_get_window(fHostWidget);
        // A GTK widget has no window until it is realized, and then there is nothing to repaint.
        if (window != nullptr)
        {
            gint x = 0, y = 0, width = 0, height = 0, depth = 0;
            gdk_window_get_geometry(window, &x, &y, &width, &height, &depth);
            GdkRectangle area = {x, y, width, height};
            gdk_window_invalidate_rect(window, &area, FALSE);
        }
        return;
    }
    page->OS_XInvalidateRect(fBounds);
}

GtkMenu* GXPageElement::OSGetRMBMenu()
{
    const cppstring name = GetRMBMenuName();
    LXMenuManager* manager = GetMenuManager();
    if (name.empty() || manager == nullptr)
        return nullptr;
    return manager->RMBMenuByName(name);
}

void GXPageElement::OSSetFocus(bool focus)
{
    // Only gaining the focus has an effect, and it goes to the page's whole canvas.
    if (!focus)
        return;
    GPage* page = ActivePageOfBrain();
    LXPage* canvas = page != nullptr ? page->GetCanvas() : nullptr;
    if (canvas != nullptr && canvas->get_realized())
        canvas->grab_focus();
}
