// The clip guard on cairo.
#include "core/drawing/GXStClip.h"

#include "core/drawing/GXDrawingContext.h"

GXStClip::GXStClip(GXDrawingContext* context, const GRealRect& rect, int32_t) : fContext(context)
{
    cairo_t* cairo = context != nullptr ? context->GetCairo() : nullptr;
    fCairo = cairo;
    if (cairo == nullptr)
        return;
    // Draws and clears a pending path under the old clip; left there, it would become part of the
    // clip rectangle's path.
    cairo_stroke(cairo);
    fFrame.Take(cairo);
    cairo_save(cairo);
    GRealRect r = rect;
    r.Offset(context->LogicalOffset.x, context->LogicalOffset.y);
    const GXDeviceRect d = context->LogicalToDeviceRect(r);
    cairo_rectangle(cairo, d.x, d.y, d.width, d.height);
    cairo_clip(cairo);
}

GXStClip::~GXStClip()
{
    if (fCairo == nullptr)
        return;
    cairo_restore(fCairo);
    cairo_t* now = fContext->GetCairo();
    // A failed cairo ignores the restore. If another has replaced it, that one gets the frame
    // taken before clipping.
    if (now != nullptr && now != fCairo && cairo_status(fCairo) != CAIRO_STATUS_SUCCESS)
        fFrame.PutOn(now);
}
