// How the animated meter draws itself: background, axes, the trace and
// footprints of the point's rows, the point and its vectors with their labels
// and components.
#include "core/pageobjects/GUIAnimatedMeter.h"

#include <cmath>

#include "core/data/GColumn.h"
#include "core/drawing/GDrawing.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
// In page units. XDrawArrowShape makes the head twice this long and, at its base, twice this wide:
// 0.16 each way.
constexpr double kHeadSize = 0.08;

// The n-th valid value of the coordinate's column, if it has one.
void TakeRowValue(bool fixed, uint32_t columnID, int32_t row, double& coordinate)
{
    // When the coordinate is fixed, or its column has no such value, the caller's value stands.
    // DrawRows passes copies of the current point and vectors, so a gap in the data shows the
    // current value instead.
    if (fixed)
        return;
    const auto* column = dynamic_cast<const GColumn*>(FindObjectByID(columnID));
    double value = 0.0;
    if (column != nullptr && column->GetNthValidValue(row, &value))
        coordinate = value;
}

GFontSpec LabelFont(const GColor& color)
{
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = 8;
    font.Color.red = color.red;
    font.Color.green = color.green;
    font.Color.blue = color.blue;
    return font;
}
}  // namespace

void GUIAnimatedMeter::XDrawSelf(GXDrawingContext* context)
{
    const GRealRect r = GetContentAreaRect();
    // The mapping is refreshed before anything is drawn, since all the drawing below goes through
    // PointToPage.
    ComputeScaling();
    XDrawBackground(context);
    // Set after the background, so the clip limits just the axes, trace, point and vectors to the
    // content area.
    GXStClip clip(context, r);
    if (m_showAxes)
        XDrawAxes(context);
    const GPoint point = m_point;
    // Drawn first, so that the current point and its vectors lie on top of the trace and
    // footprints.
    if (m_trace || m_showFootprints)
        DrawRows(point, context);
    XDrawPoint(point, m_pointDiameter, context);
    for (const GArrow& vector : m_vectors)
        if (!vector.hidden)
            XDrawArrow(GRealPoint(point.x, point.y), vector, context);
}

void GUIAnimatedMeter::DrawRows(const GPoint& point, GXDrawingContext* context)
{
    const int n = point.GetPointCount();
    if (n <= 0)
        return;
    // Integer division: a point of 12 leaves footprints of 4.
    const int32_t footprint = m_pointDiameter / 3;
    const GColor black = GetStandardColor(46);
    GRealPoint previous;
    for (int i = 0; i < n; ++i)
    {
        // A fresh copy for each row, so that row values never reach m_point.
        GPoint q = point;
        TakeRowValue(q.fixedX, q.xColumnID, i, q.x);
        TakeRowValue(q.fixedY, q.yColumnID, i, q.y);
        if (m_trace)
        {
            const GRealPoint t = PointToPage(GRealPoint(q.x, q.y));
            // Row 0 has no predecessor and just sets the start; each later row adds one straight
            // segment from the row before.
            if (i > 0)
            {
                GXStPen pen(context, black, 0.0, 1, black, 1);
                pen.OSMoveTo(previous);
                pen.OSLineTo(t);
            }
            previous = t;
        }
        if (m_showFootprints)
        {
            // An interval of 0 would divide by zero in the test below. The correction goes into
            // the member itself, so it outlasts this drawing.
            if (m_footprintInterval <= 0)
                m_footprintInterval = 1;
            // With an interval of 10 and 25 rows, rows 0, 10 and 20 leave footprints.
            if (i == 0 || i % m_footprintInterval == 0)
            {
                XDrawPoint(q, footprint, context);
                for (const GArrow& vector : m_vectors)
                {
                    // The vector is copied for the same reason as the point: its components are
                    // replaced by those of this row.
                    GArrow a = vector;
                    TakeRowValue(a.fixedX, a.xColumnID, i, a.x);
                    TakeRowValue(a.fixedY, a.yColumnID, i, a.y);
                    if (!a.hidden)
                        XDrawArrow(GRealPoint(q.x, q.y), a, context);
                }
            }
        }
    }
}

void GUIAnimatedMeter::XDrawBackground(GXDrawingContext* context)
{
    if (!IsBackgroundTransparent())
        XDrawBevelRect(context, GetContentAreaRect(), true, fBackgroundColor, false);
}

void GUIAnimatedMeter::XDrawAxes(GXDrawingContext* context)
{
    const GRealRect r = GetContentAreaRect();
    const GColor green = GetStandardColor(17);
    GXStPen pen(context, green, 0.0, 1, green, 1);
    // Page position of the data origin. While it lies inside the content area, the first line
    // starts at the left edge (1.5 - |1.5 - 0| = 0) and the second at the bottom edge, each
    // running the full width or height. An axis outside the area is cut off by the clip of
    // XDrawSelf.
    const GRealPoint o = PointToPage(GRealPoint(0.0, 0.0));
    const GRealPoint h(o.x - std::fabs(o.x - r.left), o.y);
    pen.OSMoveTo(h);
    pen.OSLineTo(GRealPoint(h.x + r.GetWidth(), h.y));
    const GRealPoint v(o.x, o.y + std::fabs(r.bottom - o.y));
    pen.OSMoveTo(v);
    pen.OSLineTo(GRealPoint(v.x, v.y - r.GetHeight()));
}

void GUIAnimatedMeter::XDrawPoint(const GMob& point, int32_t diameter, GXDrawingContext* context)
{
    // The diameter counts device units and is converted to page units, in which the oval is drawn.
    const double d = double(diameter) * context->DeviceToLogicalWidth(1.0);
    // A point in the background's colour would be invisible, so it gets a standard colour instead.
    const GColor color = ColorsEqual(point.color, fBackgroundColor) ? GetStandardColor(41) : point.color;
    const GRealPoint c = PointToPage(GRealPoint(point.x, point.y));
    GXStPen pen(context, color, 0.0, 1, color, 0);
    pen.OSOval(GRealRect(c.x - d / 2.0, c.y - d / 2.0, c.x + d / 2.0, c.y + d / 2.0));
}

GRealPoint GUIAnimatedMeter::ArrowTip(const GRealPoint& start, const GArrow& vector) const
{
    // Without symmetric space the axes have different units, and k adjusts the Y component: with h
    // 0..100 and v 0..50, k is 0.5, so on a square area equal X and Y components are drawn equally
    // long.
    const double k = m_symmetricSpace ? 1.0 : (m_vMax - m_vMin) / (m_hMax - m_hMin);
    GRealPoint tip = start;
    // A coordinate that is neither fixed nor tied to a column, or is not finite, adds nothing, and
    // the tip stays level with the start on that axis.
    if ((vector.fixedX || vector.xColumnID != 0) && std::isfinite(vector.x))
        tip.x = start.x + vector.x * vector.scaleFactor;
    if ((vector.fixedY || vector.yColumnID != 0) && std::isfinite(vector.y))
        tip.y = start.y + vector.y * vector.scaleFactor * k;
    return tip;
}

void GUIAnimatedMeter::XDrawArrow(const GRealPoint& start, const GArrow& vector, GXDrawingContext* context)
{
    const GRealPoint tip = ArrowTip(start, vector);
    const GRealPoint pageTip = PointToPage(tip);
    const GRealPoint pageStart = PointToPage(start);
    XDrawArrowShape(context, pageTip, pageStart, kHeadSize, vector.color, false);
    if (m_showNames)
        XDrawArrowName(context, vector.name, vector.color, pageTip, pageStart);
    if (m_showXYValues)
        XDrawXYValues(context, vector, pageTip);
    if (m_showComponents)
    {
        const GColor grey = GetStandardColor(42);
        // Both component arrows begin at the vector's start, one along each axis. A component of
        // zero has no length, and XDrawArrowShape skips it.
        XDrawArrowShape(context, PointToPage(GRealPoint(tip.x, start.y)), pageStart, 0.7 * kHeadSize, grey, false);
        XDrawArrowShape(context, PointToPage(GRealPoint(start.x, tip.y)), pageStart, 0.7 * kHeadSize, grey, false);
    }
}

void XDrawArrowShape(GXDrawingContext* context, const GRealPoint& tip, const GRealPoint& start, double headSize,
                     const GColor& color, bool noHead)
{
    const double dx = tip.x - start.x;
    const double dy = tip.y - start.y;
    const double length = std::hypot(dx, dy);
    // Leaves before the divisions by length below, which need a finite value other than zero.
    if (length == 0.0 || !std::isfinite(length))
        return;
    const double headLength = headSize != 0.0 ? 2.0 * headSize : 0.05;
    const double halfWidth = headSize != 0.0 ? headSize : 0.025;
    // An arrow shorter than its head is drawn as a bare shaft up to the tip; otherwise the head's
    // base would lie behind the start.
    const bool head = !noHead && length >= headLength;
    // The shaft ends where the head begins: at length 1 and head length 0.16, 84% of the way to
    // the tip.
    const GRealPoint base = head ? GRealPoint(start.x + dx * (length - headLength) / length,
                                              start.y + dy * (length - headLength) / length)
                                 : tip;
    // Unit vector at right angles to the arrow; the widths of head and shaft are measured along
    // it.
    const GRealPoint n(-dy / length, dx / length);
    GXStPen pen(context, color, 0.0, 1, color, 0);
    if (head)
        pen.OSPolygon({GRealPoint(base.x + n.x * halfWidth, base.y + n.y * halfWidth), tip,
                       GRealPoint(base.x - n.x * halfWidth, base.y - n.y * halfWidth),
                       GRealPoint(base.x + n.x * halfWidth, base.y + n.y * halfWidth)});
    // The shaft is a third as wide as the head. Both polygons repeat their first corner to close
    // the outline.
    const double s = halfWidth / 3.0;
    pen.OSPolygon({GRealPoint(start.x + n.x * s, start.y + n.y * s), GRealPoint(base.x + n.x * s, base.y + n.y * s),
                   GRealPoint(base.x - n.x * s, base.y - n.y * s), GRealPoint(start.x - n.x * s, start.y - n.y * s),
                   GRealPoint(start.x + n.x * s, start.y + n.y * s)});
}

void XDrawArrowName(GXDrawingContext* context, const cppstring& text, const GColor& color, const GRealPoint& tip,
                    const GRealPoint& start)
{
    const double dx = tip.x - start.x;
    const double dy = tip.y - start.y;
    const GRealPoint m(start.x + dx / 2.0, start.y + dy / 2.0);
    GRealPoint anchor;
    // A vector of zero length also comes here, so its name is still drawn, 0.1 to the right of the
    // start.
    if (dx == 0.0)
        anchor = GRealPoint(m.x + 0.1, m.y);
    else if (dy == 0.0)
        anchor = GRealPoint(m.x, m.y - 0.2);
    else
    {
        // Moves the label 0.1 away from the middle, at right angles to the arrow and to the right.
        // For dx 0.3 and dy 0.4, s is -0.75 and o is 0.08, so the offset is (0.08, -0.06). A
        // horizontal arrow has dy 0 and needs the separate case above.
        const double s = -dx / dy;
        const double o = std::sqrt(0.01 / (s * s + 1.0));
        anchor = GRealPoint(m.x + o, m.y + o * s);
    }
    GXStTextPen pen(context, LabelFont(color));
    // Measured through the pen that holds the label font, so the rectangle fits the text as drawn.
    const GRealPoint extent = pen.OSGetStringExtent(text);
    pen.OSDrawRotatedStringAtPoint(text, anchor,
                                   GRealRect(anchor.x, anchor.y, anchor.x + extent.x, anchor.y + extent.y));
}

cppstring GetXYValuesText(const GArrow& vector)
{
    // Shows the components themselves, without the scale factor: x = 3 drawn at factor 2 still
    // reads 3.
    return GetStringByKey(L"IDSX_LPAREN") + ConvertRealToRoundedString(vector.x, 3) + L" , " +
           ConvertRealToRoundedString(vector.y, 3) + GetStringByKey(L"IDSX_RPAREN") + L" ";
}

void XDrawXYValues(GXDrawingContext* context, const GArrow& vector, const GRealPoint& tip)
{
    const cppstring text = GetXYValuesText(vector);
    GXStTextPen pen(context, LabelFont(vector.color));
    const GRealPoint extent = pen.OSGetStringExtent(text);
    // A small shift off the tip keeps the text from starting right on the arrow's point.
    const GRealPoint at(tip.x + 0.06, tip.y + 0.05);
    pen.OSDrawRotatedStringAtPoint(text, at, GRealRect(at.x, at.y, at.x + extent.x, at.y + extent.y));
}
