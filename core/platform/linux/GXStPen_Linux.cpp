// The pen on cairo.
#include "core/drawing/GXStPen.h"

#include <cmath>
#include <vector>

#include <cairo.h>

#include "core/foundation/GAssert.h"
#include "core/drawing/GXDrawingContext.h"

// One queued polyline vertex in device units.
struct GXPenPathPoint
{
    uint8_t move;   // 1 starts a new sub-path here, 0 draws a line to here
    double x;
    double y;
};

// The pen's state between calls. Points are mapped when queued, so a later change of the context's
// offset does not move them.
struct GXStPenOSData
{
    int32_t lineStyle = 0;     // recorded only: every line is solid
    int32_t outlineOnly = 0;
    GColor fillColor;
    std::vector<GXPenPathPoint> points;
    cairo_t* cairo = nullptr;  // the context's output when the pen was made
};

namespace
{
void SetSourceColor(cairo_t* cairo, const GColor& color)
{
    // Channels run from 0 to 65535 and cairo's from 0 to 1: 32768 gives about 0.5.
    cairo_set_source_rgba(cairo, color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0,
                          color.alpha / 65535.0);
}
}

GXStPen::GXStPen(GXDrawingContext* context, const GColor& lineColor, double lineWidth, int32_t lineStyle,
                 const GColor& fillColor, int32_t outlineOnly)
    : fContext(context), fOSData(nullptr), fOutlineOnly(outlineOnly)
{
    OSAssert(context != nullptr, "GXStPen_Linux", "GXStPen", __LINE__);
    fOSData = new GXStPenOSData;
    fOSData->lineStyle = lineStyle;
    fOSData->outlineOnly = outlineOnly;
    fOSData->fillColor = fillColor;
    // Remembered so that the destructor restores the very cairo saved here, even if the context
    // has been given another since.
    fOSData->cairo = context->GetCairo();
    cairo_t* cairo = fOSData->cairo;
    if (cairo == nullptr)
        return;
    // Undone in the destructor, so pens and other savers on the same cairo must end in the reverse
    // order of their making.
    cairo_save(cairo);
    // A corner's miter ratio is 1 / sin(half its angle), about 1.41 for a right angle. With the
    // limit at 1 every bend exceeds it and is bevelled, not pointed.
    cairo_set_miter_limit(cairo, 1.0);
    SetSourceColor(cairo, lineColor);
    // Width 0 asks for a line one output unit wide, whatever the logical scale.
    cairo_set_line_width(cairo, lineWidth == 0.0 ? 1.0 : context->LogicalToDeviceWidth(lineWidth));
}

GXStPen::~GXStPen()
{
    OSAssert(fContext != nullptr, "GXStPen_Linux", "~GXStPen", __LINE__);
    // Must come before the restore, which takes away the pen's colour and width that the queued
    // lines need.
    OSCommitLines();
    OSAssert(fOSData != nullptr, "GXStPen_Linux", "~GXStPen", __LINE__);
    if (fOSData->cairo != nullptr)
        cairo_restore(fOSData->cairo);
    delete fOSData;
    fOSData = nullptr;
}

// Only queues the point; it reaches cairo in OSCommitLines, at the latest when the pen is
// destroyed.
void GXStPen::OSMoveTo(const GRealPoint& point)
{
    const GXDevicePoint d =
        fContext->LogicalToDevice(point.x + fContext->LogicalOffset.x, point.y + fContext->LogicalOffset.y);
    fOSData->points.push_back(GXPenPathPoint{1, d.x, d.y});
}

void GXStPen::OSLineTo(const GRealPoint& point)
{
    const GXDevicePoint d =
        fContext->LogicalToDevice(point.x + fContext->LogicalOffset.x, point.y + fContext->LogicalOffset.y);
    fOSData->points.push_back(GXPenPathPoint{0, d.x, d.y});
}

void GXStPen::OSPolyline(const GRealPoint* points, size_t count)
{
    if (count == 0)
        return;
    std::vector<GXPenPathPoint>& queue = fOSData->points;
    queue.reserve(queue.size() + count);
    const GXDrawingContext& dc = *fContext;
    const double dx = dc.LogicalOffset.x;
    const double dy = dc.LogicalOffset.y;
    for (size_t i = 0; i < count; ++i)
    {
        const GXDevicePoint d = dc.LogicalToDevice(points[i].x + dx, points[i].y + dy);
        // The first point opens a sub-path, so the polyline is not joined to earlier lines: three
        // points queue moves 1, 0, 0.
        queue.push_back(GXPenPathPoint{uint8_t(i == 0 ? 1 : 0), d.x, d.y});
    }
}

void GXStPen::OSCommitLines()
{
    OSAssert(fOSData != nullptr, "GXStPen_Linux", "OSCommitLines", __LINE__);
    cairo_t* cairo = fOSData->cairo;
    if (cairo == nullptr)
    {
        // Emptied without an output too, so the queue does not grow for nothing.
        fOSData->points.clear();
        return;
    }
    for (const GXPenPathPoint& p : fOSData->points)
    {
        if (p.move)
            cairo_move_to(cairo, p.x, p.y);
        else
            cairo_line_to(cairo, p.x, p.y);
    }
    fOSData->points.clear();
    // Strokes the whole current path, which includes outlines left there by the shape methods
    // below, and clears it.
    cairo_stroke(cairo);
}

// Fills at once but leaves the outline to a later stroke: cairo's save and restore do not cover
// the path, so the rectangle stays on it.
void GXStPen::OSRectangle(const GRealRect& rect)
{
    GRealRect r = rect;
    r.Offset(fContext->LogicalOffset.x, fContext->LogicalOffset.y);
    const GXDeviceRect d = fContext->LogicalToDeviceRect(r);
    OSAssert(fOSData != nullptr, "GXStPen_Linux", "OSRectangle", __LINE__);
    cairo_t* cairo = fOSData->cairo;
    if (cairo == nullptr)
        return;
    cairo_save(cairo);
    cairo_rectangle(cairo, d.x, d.y, d.width, d.height);
    if (!fOSData->outlineOnly)
    {
        SetSourceColor(cairo, fOSData->fillColor);
        cairo_fill_preserve(cairo);
    }
    // Brings back the line colour, so that the outline is not stroked in the fill colour.
    cairo_restore(cairo);
}

// Adds no closing edge: a fill closes the shape by itself, but the outline ends at the last point
// unless the caller repeats the first.
void GXStPen::OSPolygon(const std::vector<GRealPoint>& points)
{
    cairo_t* cairo = fOSData != nullptr ? fOSData->cairo : nullptr;
    if (cairo != nullptr)
        cairo_save(cairo);
    bool first = true;
    for (const GRealPoint& point : points)
    {
        const GXDevicePoint d =
            fContext->LogicalToDevice(point.x + fContext->LogicalOffset.x, point.y + fContext->LogicalOffset.y);
        if (cairo != nullptr)
        {
            if (first)
                cairo_move_to(cairo, d.x, d.y);
            else
                cairo_line_to(cairo, d.x, d.y);
        }
        first = false;
    }
    OSAssert(fOSData != nullptr, "GXStPen_Linux", "OSPolygon", __LINE__);
    if (cairo == nullptr)
        return;
    if (!fOSData->outlineOnly)
    {
        SetSourceColor(cairo, fOSData->fillColor);
        cairo_fill_preserve(cairo);
    }
    cairo_restore(cairo);
}

void GXStPen::OSOval(const GRealRect& rect)
{
    GRealRect r = rect;
    r.Offset(fContext->LogicalOffset.x, fContext->LogicalOffset.y);
    const GXDeviceRect d = fContext->LogicalToDeviceRect(r);
    OSAssert(fOSData != nullptr, "GXStPen_Linux", "OSOval", __LINE__);
    cairo_t* cairo = fOSData->cairo;
    // A flat ellipse would need a singular matrix: nothing to draw.
    if (cairo == nullptr || d.width == 0.0f || d.height == 0.0f)
        return;
    cairo_save(cairo);
    // A unit circle is stretched to the rectangle: one at 10, 10 sized 40 by 20 gets its centre at
    // 30, 20 and scales of 20 and 10.
    cairo_translate(cairo, d.x + d.width * 0.5, d.y + d.height * 0.5);
    cairo_scale(cairo, d.width * 0.5, d.height * 0.5);
    // Starts a new sub-path; otherwise cairo_arc would draw a line from the current point to the
    // oval.
    cairo_move_to(cairo, 1.0, 0.0);
    cairo_arc(cairo, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
    if (!fOSData->outlineOnly)
    {
        SetSourceColor(cairo, fOSData->fillColor);
        cairo_fill_preserve(cairo);
    }
    // The path keeps its shape when the scale goes. Stroked under the scale, the line would be as
    // uneven in width as the oval's two radii.
    cairo_restore(cairo);
}

void GXStPen::OSArcSpecial(const GRealRect& rect, double startAngle, double sweepAngle)
{
    GRealRect r = rect;
    r.Offset(fContext->LogicalOffset.x, fContext->LogicalOffset.y);
    const GXDeviceRect d = fContext->LogicalToDeviceRect(r);
    OSAssert(fOSData != nullptr, "GXStPen_Linux", "OSArcSpecial", __LINE__);
    cairo_t* cairo = fOSData->cairo;
    if (cairo == nullptr || d.width == 0.0f || d.height == 0.0f)
        return;
    cairo_save(cairo);
    cairo_translate(cairo, d.x + d.width * 0.5, d.y + d.height * 0.5);
    cairo_scale(cairo, d.width * 0.5, d.height * 0.5);
    // Angles are in radians, negated because cairo's grow clockwise with y pointing down. Start 0
    // and sweep pi/2 give the arc from -pi/2 to 0, the top right quarter.
    cairo_arc(cairo, 0.0, 0.0, 1.0, -(startAngle + sweepAngle), -startAngle);
    cairo_restore(cairo);
}

void GXStPen::OSSetPixel(const GRealPoint& point)
{
    const GXDevicePoint d =
        fContext->LogicalToDevice(point.x + fContext->LogicalOffset.x, point.y + fContext->LogicalOffset.y);
    OSAssert(fOSData != nullptr, "GXStPen_Linux", "OSSetPixel", __LINE__);
    cairo_t* cairo = fOSData->cairo;
    if (cairo == nullptr)
        return;
    cairo_save(cairo);
    // A pixel takes the fill colour, whatever outlineOnly says.
    SetSourceColor(cairo, fOSData->fillColor);
    cairo_rectangle(cairo, d.x, d.y, 1.0, 1.0);
    cairo_fill_preserve(cairo);
    cairo_restore(cairo);
}

// Accepts the call and changes nothing.
void GXStPen::OSSetSpecialFeature(int32_t, int32_t) {}
