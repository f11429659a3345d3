// Drawing an axis: its tick marks and labels, straight or as a dial, and the
// edit areas placed over the first and last label drawn.
#include "core/graphs/GAxis.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/resources/GColor.h"
#include "core/resources/GFontSpec.h"
#include "core/resources/GPreferences.h"
#include "core/graphs/GUIGraph.h"
#include "core/pageobjects/GUIObject.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
constexpr int32_t kSolidLine = 1;
// Edit areas are at least this wide, so that a narrow label stays clickable.
constexpr double kMinEditAreaWidth = 1.0;

const GColor& TickColor()
{
    static const GColor black(0, 0, 0, 0xFFFF);
    return black;
}

bool IsFinitePoint(const GRealPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A box narrower than the minimum grows to it and is put back inside bounds.
GRealRect WidenBox(GRealRect box, const GRealRect& bounds)
{
    if (box.right - box.left < kMinEditAreaWidth)
    {
        box.right = box.left + kMinEditAreaWidth;
        box = GRealRect::ConstrainInside(box, bounds);
    }
    return box;
}
}

// --- Labels and fonts -------------------------------------------------------------------------

std::vector<cppstring> GAxis::GetTickLabels() const { return ComputeAxisTickStrings(ticks, columnIDs, isLog); }

std::vector<cppstring> GAxis::GetVisibleTickLabels() const
{
    const std::vector<cppstring> labels = GetTickLabels();
    std::vector<cppstring> visible;
    for (size_t i = 0; i < ticks.size() && i < labels.size(); ++i)
        if (IsValueVisible(ticks[i]))
            visible.push_back(labels[i]);
    return visible;
}

GFontSpec GAxis::GetLabelFont(GXDrawingContext* context) const
{
    GFontSpec font;
    if (const GUIObject* object = dynamic_cast<const GUIObject*>(owner))
        font = object->GetScaledFontSpec(context);
    if (GApplicationBrain* brain = GetAppBrain())
        if (GPreferences* preferences = brain->GetPreferences())
            preferences->ScaleForLargeText(font.Size);
    return font;
}

void GAxis::AdjustArcLabelFont(GFontSpec& font) const
{
    if (!isArc || owner == nullptr)
        return;
    if (owner->IsSmall())
        font.Size = int32_t(double(font.Size) * 0.6);
    if (owner->IsLarge())
        font.Size = int32_t(double(font.Size) * 1.4);
}

// --- The mark walk ------------------------------------------------------------------------------

bool GAxis::IsValueVisible(double value) const { return IsValueBetween(min, value, max); }

void GAxis::GetMarkValues(std::vector<double>& values, std::vector<bool>& major) const
{
    values.clear();
    major.clear();
    const size_t n = ticks.size();
    if (n == 0)
        return;
    const size_t m = minorTickCount;
    const size_t count = n + (n - 1) * m;
    double step = n >= 2 ? (ticks[1] - ticks[0]) / double(m + 1) : 0.0;
    // A logarithmic decade is subdivided at its own multiples: the step grows
    // tenfold per decade upward and shrinks tenfold on a falling axis.
    const double decadeFactor = n >= 2 && ticks[1] < ticks[0] ? 0.1 : 10.0;
    values.reserve(count);
    major.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const size_t k = i / (m + 1), h = i % (m + 1);
        values.push_back(ticks[k] + double(h) * step);
        major.push_back(h == 0);
        if (isLog && h == m)
            step *= decadeFactor;
    }
}

// --- Drawing ---------------------------------------------------------------------------------------

void GAxis::XDraw(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    if (isArc)
    {
        DrawArc(context);
        return;
    }
    DrawTickMarks(context);
    if (isVertical)
        DrawVerticalLabels(context);
    else
        DrawHorizontalLabels(context);
}

void GAxis::DrawTickMarks(GXDrawingContext* context)
{
    if (ticks.empty())
        return;
    GXStClip clip(context, tickClipRect);
    GXStPen pen(context, TickColor(), 0.0, kSolidLine, TickColor(), 1);
    std::vector<double> values;
    std::vector<bool> major;
    GetMarkValues(values, major);
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (!IsValueVisible(values[i]))
            continue;
        const double c = ValueToCoordinate(values[i]);
        if (!std::isfinite(c))
            continue;
        const double length = major[i] ? majorTickLength : majorTickLength / 2.0;
        if (isVertical)
        {
            const double x = ticksOnFarSide ? axisRect.left : axisRect.right;
            pen.OSMoveTo(GRealPoint(x, c));
            pen.OSLineTo(GRealPoint(ticksOnFarSide ? x + length : x - length, c));
        }
        else
        {
            const double y = ticksOnFarSide ? axisRect.bottom : axisRect.top;
            pen.OSMoveTo(GRealPoint(c, y));
            pen.OSLineTo(GRealPoint(c, ticksOnFarSide ? y - length : y + length));
        }
    }
}

void GAxis::DrawHorizontalLabels(GXDrawingContext* context)
{
    GXStClip clip(context, labelClipRect);
    GFontSpec font = GetLabelFont(context);
    font.Justification = kJustifyCenter;
    font.VerticalJustification = 1;
    const std::vector<cppstring> labels = GetTickLabels();
    const bool placeAreas = owner == nullptr || owner->GetHostDialog() == nullptr;
    const double r = labelRotation;
    GXStTextPen pen(context, font);
    bool first = true;
    for (size_t i = 0; i < ticks.size() && i < labels.size(); ++i)
    {
        const double t = ticks[i];
        if (!IsValueVisible(t))
            continue;
        const double x = ValueToCoordinate(t);
        const double y = ticksOnFarSide ? axisRect.bottom - majorTickLength : axisRect.top + majorTickLength;
        if (!std::isfinite(x))
            continue;
        const GRealPoint extent = pen.OSGetStringExtent(labels[i]);
        const double w = extent.x, h = extent.y;
        labelHeight = h;
        GRealRect box = GRealRect::ConstrainInside(GRealRect(x - w / 2.0, y, x + w / 2.0, y + h), labelClipRect);
        if (r != 0.0)
        {
            GFontSpec turned = font;
            turned.Rotation = r;
            GXStTextPen turnedPen(context, turned);
            GRealPoint start(x - w * std::cos(r * kDegreesToRadians), y + w * std::sin(r * kDegreesToRadians));
            if (r == 90.0)
                start.x -= h / 2.0;
            turnedPen.OSDrawRotatedStringAtPoint(labels[i], start, labelClipRect);
        }
        else
            pen.OSDrawStringAtPoint(labels[i], box, labelClipRect);
        box = WidenBox(box, labelClipRect);
        if (!placeAreas)
            continue;
        if (first)
        {
            GRealRect area = box;
            area.left = std::min(area.left, axisRect.left);
            if (GXElementArea* editMin = FindArea(kAxisAreaEditMin))
                editMin->rect = area;
            first = false;
        }
        GRealRect area = box;
        area.right = std::max(area.right, axisRect.right);
        if (GXElementArea* editMax = FindArea(kAxisAreaEditMax))
            editMax->rect = area;
    }
}

void GAxis::DrawVerticalLabels(GXDrawingContext* context)
{
    GXStClip clip(context, labelClipRect);
    GFontSpec font = GetLabelFont(context);
    font.Justification = ticksOnFarSide ? kJustifyLeft : kJustifyRight;
    font.VerticalJustification = 1;
    const std::vector<cppstring> labels = GetTickLabels();
    const bool placeAreas = owner == nullptr || owner->GetHostDialog() == nullptr;
    GXStTextPen pen(context, font);
    bool first = true;
    for (size_t i = 0; i < ticks.size() && i < labels.size(); ++i)
    {
        const double t = ticks[i];
        if (!IsValueVisible(t))
            continue;
        const double y = ValueToCoordinate(t);
        if (!std::isfinite(y))
            continue;
        const double x = ticksOnFarSide ? axisRect.left + majorTickLength : axisRect.right - majorTickLength;
        const GRealPoint extent = pen.OSGetStringExtent(labels[i]);
        const double w = extent.x, h = extent.y;
        labelHeight = h;
        const double left = ticksOnFarSide ? x : x - w;
        GRealRect box = GRealRect::ConstrainInside(GRealRect(left, y - h / 2.0, left + w, y + h / 2.0), labelClipRect);
        pen.OSDrawStringAtPoint(labels[i], box, labelClipRect);
        box = WidenBox(box, labelClipRect);
        if (!placeAreas)
            continue;
        if (first)
        {
            GRealRect area = box;
            area.left = std::min(area.left, axisRect.left);
            area.bottom = std::max(area.bottom, axisRect.bottom);
            if (GXElementArea* editMin = FindArea(kAxisAreaEditMin))
                editMin->rect = area;
            first = false;
        }
        GRealRect area = box;
        area.left = std::min(area.left, axisRect.left);
        area.top = std::min(area.top, axisRect.top);
        if (GXElementArea* editMax = FindArea(kAxisAreaEditMax))
            editMax->rect = area;
    }
}

void GAxis::DrawArc(GXDrawingContext* context)
{
    if (ticks.empty())
        return;
    GXStClip clip(context, labelClipRect);
    const std::vector<cppstring> labels = GetTickLabels();
    GFontSpec font = GetLabelFont(context);
    if (owner != nullptr && owner->KeepsAspectRatio())
        font.Size = int32_t(double(font.Size) * owner->GetSizeFactor());
    else
        AdjustArcLabelFont(font);
    const bool placeAreas = owner == nullptr || owner->GetHostDialog() == nullptr;

    std::vector<double> values;
    std::vector<bool> major;
    GetMarkValues(values, major);
    const size_t count = values.size();
    const size_t m = minorTickCount;

    // The marks first, remembering where the labels of the major ones go.
    struct LabelSpot
    {
        size_t mark;
        GRealPoint end;
    };
    std::vector<LabelSpot> spots;
    {
        GXStPen pen(context, TickColor(), 0.0, kSolidLine, TickColor(), 1);
        for (size_t i = 0; i < count; ++i)
        {
            const double value = values[i];
            if (!IsValueVisible(value))
                continue;
            const GRealPoint p = ValueToArcPoint(value);
            const double a = ValueToAngle(value);
            const double length = major[i] ? majorTickLength : majorTickLength / 2.0;
            const GRealPoint e(p.x + length * std::cos(a), p.y - length * std::sin(a));
            if (!IsFinitePoint(p) || !IsFinitePoint(e))
                continue;
            pen.OSMoveTo(p);
            pen.OSLineTo(e);
            if (major[i] && i / (m + 1) < labels.size())
                spots.push_back(LabelSpot{i, e});
        }
    }

    GXStTextPen textPen(context, font);
    bool first = true;
    for (const LabelSpot& spot : spots)
    {
        const cppstring& label = labels[spot.mark / (m + 1)];
        const GRealPoint extent = textPen.OSGetStringExtent(label);
        const double w = extent.x, h = extent.y;
        labelHeight = h;
        GRealRect box(spot.end.x - w, spot.end.y - h, spot.end.x, spot.end.y);
        // Labels slide from the left of the mark at the min end to its right
        // at the max end.
        const double shift = count > 1 ? double(spot.mark) * w / double(count - 1) : 0.0;
        box.Offset(shift, 0.0);
        box = GRealRect::ConstrainInside(box, axisRect);
        textPen.OSDrawStringAtPoint(label, box, labelClipRect);
        if (!placeAreas)
            continue;
        box = WidenBox(box, labelClipRect);
        if (first)
        {
            if (GXElementArea* editMin = FindArea(kAxisAreaEditMin))
                editMin->rect = box;
            first = false;
        }
        if (GXElementArea* editMax = FindArea(kAxisAreaEditMax))
            editMax->rect = box;
    }
}
