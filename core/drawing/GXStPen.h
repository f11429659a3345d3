// The pen: a stack guard through which lines, outlines and filled shapes are
// drawn on a drawing context in logical units.  Shapes are filled when they
// are added; outlines and polylines are stroked together when the pen is
// destroyed, which also puts the cairo state back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/resources/GColor.h"
#include "core/foundation/GRect.h"

class GXDrawingContext;

// The pen's cairo-side state (platform half).
struct GXStPenOSData;

// The line style of a solid line.
inline constexpr int32_t kSolidPenStyle = 1;

class GXStPen
{
public:
    // Saves the cairo state, then sets the line colour and width.  A width of
    // exactly 0 is one device unit; any other width is logical (its absolute
    // value counts).  The context must not be null.
    GXStPen(GXDrawingContext* context, const GColor& lineColor, double lineWidth, int32_t lineStyle,
            const GColor& fillColor, int32_t outlineOnly);
    // Commits the lines, then restores the cairo state.
    virtual ~GXStPen();

    GXStPen(const GXStPen&) = delete;
    GXStPen& operator=(const GXStPen&) = delete;

    // Queue polyline vertices (converted to device units now).
    void OSMoveTo(const GRealPoint& point);
    void OSLineTo(const GRealPoint& point);
    // A polyline through count points: a move to the first, lines to the rest.
    void OSPolyline(const GRealPoint* points, size_t count);
    // Sends the queued vertices to the path and strokes the whole path.
    void OSCommitLines();

    // Shapes go into the path (for the final stroke) and are filled at once
    // unless the pen is outline-only.
    void OSRectangle(const GRealRect& rect);
    // Open path through the points; repeat the first to close the outline.
    void OSPolygon(const std::vector<GRealPoint>& points);
    void OSOval(const GRealRect& rect);
    // Angles in radians, counter-clockwise from 3 o'clock as seen; never filled.
    void OSArcSpecial(const GRealRect& rect, double startAngle, double sweepAngle);
    // One device unit at the point, in the fill colour (also when outline-only).
    void OSSetPixel(const GRealPoint& point);
    // No effect on this platform.
    void OSSetSpecialFeature(int32_t feature, int32_t value);

protected:
    GXDrawingContext* fContext;
    GXStPenOSData* fOSData;
    int32_t fOutlineOnly;
};
