// Drawing an axis: its tick marks and labels, straight or as a dial, and the
// edit areas placed over the first and last label drawn.
#include "core/graphs/GAxis.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/objects/GStdObject.h"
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
constexpr double kAxisDegreesToRadians = 3.14159265358979323846 / 180.0;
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
    // The box grows to the right only, so its left edge stays put unless the bounds push it back:
    // 10 to 10.4 becomes 10 to 11.
    if (box.right - box.left < kMinEditAreaWidth)
    {
        box.right = box.left + kMinEditAreaWidth;
        box = GRealRect::ConstrainInside(box, bounds);
    }
    return box;
}

// Labels side by side keep at least this share of their height apart (about
// a blank); labels above one another may touch, their line height holds
// room above and below the glyphs.
constexpr double kSideBySideGapShare = 0.25;
// More coarser steps than any range in the magnitude limit needs.
constexpr int kMaxCoarserSteps = 200;

// The value must be above zero, as the logarithm has no finite result otherwise. 250 gives 100 and
// 0.03 gives 0.01.
double PowerOfTenBelow(double value) { return std::pow(10.0, std::floor(std::log10(value))); }

// The next step of the 1, 2, 5 series above the step.
double NextCoarserStep(double step)
{
    // The limits lie between the members of the series, so a mantissa that rounding moved a little
    // off 1, 2 or 5 still finds its successor. A step of 0.2 has decade 0.1 and mantissa 2, which
    // leads to 0.5.
    const double decade = PowerOfTenBelow(step);
    const double mantissa = step / decade;
    if (mantissa < 1.5)
        return 2.0 * decade;
    if (mantissa < 3.5)
        return 5.0 * decade;
    if (mantissa < 7.5)
        return 10.0 * decade;
    // A mantissa this close to ten is a power of ten that came out just below itself: 9.9999
    // counts as 10 and is followed by 20.
    return 20.0 * decade;
}

// Minor marks between two major ones for a step of the series: a fifth of
// a step of 1 or 5, half of a step of 2.
uint32_t MinorCountForStep(double step)
{
    // A step of 20 gets one minor mark and a step of 50 gets four, so both are divided into tens.
    // The wide limits absorb rounding in the quotient.
    const double mantissa = step / PowerOfTenBelow(step);
    return mantissa > 1.5 && mantissa < 3.5 ? 1u : 4u;
}

// Multiples of the step from the last one at or below lo to the first one
// at or beyond hi (lo < hi), as the scale's own ticks run.
std::vector<double> LinearTicksWithStep(double lo, double hi, double step)
{
    // With lo 3, hi 17 and step 5 the walk starts at 0 and returns 0, 5, 10, 15, 20, so the ticks
    // enclose the range. The tolerance of a thousandth of the range keeps rounding from adding a
    // tick too many at either end.
    std::vector<double> ticks;
    const double epsilon = (hi - lo) / 1000.0;
    const double start = std::floor(lo / step) * step;
    for (int k = 0; k < 100000; ++k)
    {
        const double t = start + double(k) * step;
        if (t < hi - epsilon)
        {
            if (t + step > lo + epsilon)
                ticks.push_back(t);
            continue;
        }
        ticks.push_back(t);
        break;
    }
    return ticks;
}

// Every k-th decade of the decade ticks, carried on until it passes the end
// the originals reached.
std::vector<double> EveryKthDecade(const std::vector<double>& decades, size_t k)
{
    // The decades must not be empty and k must be at least 1: back() needs an element, and the
    // loop below would not advance with 0. For 1, 10, 100, 1000 and k = 2 the result is 1, 100,
    // 10000.
    std::vector<double> ticks;
    for (size_t i = 0; i < decades.size(); i += k)
        ticks.push_back(decades[i]);
    const bool rising = decades.back() > decades.front();
    const double factor = std::pow(10.0, double(k));
    auto shortOfEnd = [&] { return rising ? ticks.back() < decades.back() : ticks.back() > decades.back(); };
    while (ticks.size() <= decades.size() && shortOfEnd())
        ticks.push_back(rising ? ticks.back() * factor : ticks.back() / factor);
    return ticks;
}

bool IsBlankLabel(const cppstring& text) { return text.find_first_not_of(L' ') == cppstring::npos; }
}

// --- Labels and fonts -------------------------------------------------------------------------

std::vector<cppstring> GAxis::GetTickLabels() const { return ComputeAxisTickStrings(ticks, columnIDs, isLog); }

std::vector<cppstring> GAxis::GetVisibleTickLabels() const
{
    // Labels are made for the full list before the invisible ones are dropped, because the number
    // of decimals and the choice of blank labels depend on all the ticks.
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

// Lists the ticks and the minor marks between them in order, major[i] telling which is which.
// Ticks 0, 10, 20 with four minor marks give a step of 2 and 11 marks; mark 7 is tick 1 plus two
// steps, 14.
void GAxis::GetMarkValues(std::vector<double>& values, std::vector<bool>& major) const
{
    values.clear();
    major.clear();
    const size_t n = ticks.size();
    // Returning here also protects n - 1 below, which is unsigned and would wrap round for an
    // empty list.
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
        // The change comes after the last minor mark of a decade, so the next one starts with its
        // own step: ticks 1, 10, 100 with eight minor marks give 1, 2 to 9, then 10, 20 to 90. On
        // 100, 10, 1 the step goes from -10 to -1.
        if (isLog && h == m)
            step *= decadeFactor;
    }
}

// --- Label boxes and their room ----------------------------------------------------------------------

GRealRect GAxis::LabelBox(double coordinate, const GRealPoint& extent) const
{
    const double w = extent.x, h = extent.y;
    GRealRect box;
    if (isVertical)
    {
        // On the near side of a vertical axis the label ends where the tick ends: with
        // axisRect.right at 50, ticks of 5 and a label 20 wide, the box runs from 25 to 45. On the
        // far side it starts at the tick's end and runs right.
        const double x = ticksOnFarSide ? axisRect.left + majorTickLength : axisRect.right - majorTickLength;
        const double left = ticksOnFarSide ? x : x - w;
        box = GRealRect(left, coordinate - h / 2.0, left + w, coordinate + h / 2.0);
    }
    else
    {
        const double y = ticksOnFarSide ? axisRect.bottom - majorTickLength : axisRect.top + majorTickLength;
        box = GRealRect(coordinate - w / 2.0, y, coordinate + w / 2.0, y + h);
    }
    // Labels at the ends are shifted into the clip area instead of being cut. The callers here ask
    // TickHasLabelRoom first, since a label far outside would otherwise be pulled in to the border
    // and shown at the wrong place.
    return GRealRect::ConstrainInside(box, labelClipRect);
}

bool GAxis::TickHasLabelRoom(double coordinate, const GRealPoint& extent) const
{
    if (labelClipRect.IsEmpty())
        return true;
    // Half a label of overhang is accepted because LabelBox moves it back in: for a clip area from
    // 0 to 100 and a label 20 wide, coordinates from -10 to 110 pass.
    const double half = (isVertical ? extent.y : extent.x) / 2.0;
    return isVertical ? labelClipRect.top - half <= coordinate && coordinate <= labelClipRect.bottom + half
                      : labelClipRect.left - half <= coordinate && coordinate <= labelClipRect.right + half;
}

std::vector<GRealRect> GAxis::GetVisibleLabelBoxes(GXStTextPen& pen) const
{
    // The pen must carry the font the labels are drawn with, as the boxes come from its
    // measurements. A dial gets an empty list, since its labels are placed by DrawArc along the
    // marks.
    std::vector<GRealRect> boxes;
    if (isArc)
        return boxes;
    const std::vector<cppstring> labels = GetTickLabels();
    for (size_t i = 0; i < ticks.size() && i < labels.size(); ++i)
    {
        if (!IsValueVisible(ticks[i]))
            continue;
        const double c = ValueToCoordinate(ticks[i]);
        if (!std::isfinite(c))
            continue;
        const GRealPoint extent = pen.OSGetStringExtent(labels[i]);
        if (TickHasLabelRoom(c, extent))
            boxes.push_back(LabelBox(c, extent));
    }
    return boxes;
}

bool GAxis::LabelsKeepApart(GXStTextPen& pen, const std::vector<double>& candidate, size_t* visible) const
{
    // The strings are made for the candidate, not for the current ticks, because a coarser step
    // can need fewer decimals and so narrower labels.
    const std::vector<cppstring> labels = ComputeAxisTickStrings(candidate, columnIDs, isLog);
    const double turn = isVertical ? 0.0 : labelRotation * kAxisDegreesToRadians;
    bool apart = true;
    bool havePrevious = false;
    GRealRect previous;
    GRealPoint previousExtent;
    double previousCoordinate = 0.0;
    *visible = 0;
    for (size_t i = 0; i < candidate.size() && i < labels.size(); ++i)
    {
        if (!IsValueVisible(candidate[i]) || IsBlankLabel(labels[i]))
            continue;
        const double c = ValueToCoordinate(candidate[i]);
        if (!std::isfinite(c))
            continue;
        const GRealPoint extent = pen.OSGetStringExtent(labels[i]);
        if (!TickHasLabelRoom(c, extent))
            continue;
        const GRealRect box = LabelBox(c, extent);
        // The count goes on after a collision, as the caller uses it to tell an unlabelled
        // candidate from a crowded one. With no or one label the result is true, so it means
        // little without the count.
        ++*visible;
        if (havePrevious)
        {
            const double gap = isVertical ? 0.0 : kSideBySideGapShare * std::max(extent.y, previousExtent.y);
            bool separate;
            if (isVertical)
                separate = box.top >= previous.bottom + gap || previous.top >= box.bottom + gap;
            else if (turn == 0.0)
                separate = box.left >= previous.right + gap || previous.left >= box.right + gap;
            else
            {
                // Turned labels are parallel strips: apart across their lines
                // or along them.
                const double d = std::fabs(c - previousCoordinate);
                // At 30 degrees and 12 high, a distance of about 30 is enough across the lines, as
                // half of it equals 12 + 3. At 90 degrees the sine is 1 and 15 will do, whatever
                // the widths.
                separate = d * std::fabs(std::sin(turn)) >= std::max(extent.y, previousExtent.y) + gap ||
                           d * std::fabs(std::cos(turn)) >= (extent.x + previousExtent.x) / 2.0 + gap;
            }
            apart = apart && separate;
        }
        previous = box;
        previousExtent = extent;
        previousCoordinate = c;
        havePrevious = true;
    }
    return apart;
}

// Replaces crowded ticks by coarser ones, changing ticks and minorTickCount in place, so it must
// run before the marks and labels are drawn. It returns with both untouched if the labels already
// fit or fewer than two are shown.
void GAxis::FitTicksToLabels(GXDrawingContext* context)
{
    if (context == nullptr || isArc || ticks.size() < 2)
        return;
    if (tickColumnID != 0 && dynamic_cast<GColumn*>(FindObjectByID(tickColumnID)) != nullptr)
        return;
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    GXStTextPen pen(context, GetLabelFont(context));
    size_t shown = 0;
    if (LabelsKeepApart(pen, ticks, &shown) || shown < 2)
        return;

    // Candidates that show no label at all are passed over; on an axis too
    // short for two labels the last one keeps a single label.
    std::vector<double> chosen;
    uint32_t chosenMinor = minorTickCount;
    if (isLog)
    {
        for (size_t k = 2; k <= ticks.size(); ++k)
        {
            std::vector<double> candidate = EveryKthDecade(ticks, k);
            const bool apart = LabelsKeepApart(pen, candidate, &shown);
            if (shown == 0)
                continue;
            chosen = std::move(candidate);
            // GetMarkValues grows its step tenfold from one tick to the next, which suits only
            // ticks one decade apart, so thinned decades get no minor marks.
            chosenMinor = 0;
            if (apart)
                break;
        }
    }
    else
    {
        const double lo = std::min(min, max), hi = std::max(min, max);
        double step = std::fabs(ticks[1] - ticks[0]);
        // Past a step whose multiples all miss the range, doubling the last
        // step that labelled two or more ticks keeps at least one of them.
        bool doubling = false;
        for (int n = 0; n < kMaxCoarserSteps && step > 0.0 && std::isfinite(step); ++n)
        {
            const double next = doubling ? 2.0 * step : NextCoarserStep(step);
            std::vector<double> candidate = LinearTicksWithStep(lo, hi, next);
            // LinearTicksWithStep builds rising lists; a falling axis needs its ticks falling,
            // since the minor step takes its sign from the first two.
            if (min > max)
                std::reverse(candidate.begin(), candidate.end());
            const bool apart = LabelsKeepApart(pen, candidate, &shown);
            if (shown == 0)
            {
                if (doubling)
                    break;
                // On a range from 20 to 40 a step of 20 labels both ends and 50 labels nothing, so
                // 40 is tried next. The step itself is unchanged here, which lets the doubling
                // start from the last one that worked.
                doubling = true;
                continue;
            }
            step = next;
            chosen = std::move(candidate);
            // A doubled step may lie outside the 1, 2, 5 series, so it is simply halved.
            chosenMinor = doubling ? 1u : MinorCountForStep(step);
            if (apart)
                break;
        }
    }
    // Fewer than two ticks give no spacing for minor marks, so the old ticks then stay. If no
    // candidate kept its labels apart, the last one that showed a label is used.
    if (chosen.size() >= 2)
    {
        ticks = std::move(chosen);
        minorTickCount = chosenMinor;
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
    GXStPen pen(context, TickColor(), 0.0, kSolidPenStyle, TickColor(), 1);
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
            // Marks start on an edge of axisRect and run into it, the minor ones half as far.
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
        if (!TickHasLabelRoom(x, extent))
            continue;
        const double w = extent.x, h = extent.y;
        labelHeight = h;
        GRealRect box = LabelBox(x, extent);
        if (r != 0.0)
        {
            GFontSpec turned = font;
            turned.Rotation = r;
            GXStTextPen turnedPen(context, turned);
            // The start is set back by the label's length along its direction, so that the text
            // ends at the tick: 40 wide at 30 degrees, it starts about 34.6 left of the tick and
            // 20 below it.
            GRealPoint start(x - w * std::cos(r * kAxisDegreesToRadians), y + w * std::sin(r * kAxisDegreesToRadians));
            // Text at 90 degrees is moved left by half its height to centre it on the tick.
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
        // Each label overwrites this area, so the last one drawn keeps it. With a single label
        // both areas lie over it, reaching at least to the left and right edge of axisRect.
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
        const GRealPoint extent = pen.OSGetStringExtent(labels[i]);
        if (!TickHasLabelRoom(y, extent))
            continue;
        labelHeight = extent.y;
        GRealRect box = LabelBox(y, extent);
        pen.OSDrawStringAtPoint(labels[i], box, labelClipRect);
        box = WidenBox(box, labelClipRect);
        if (!placeAreas)
            continue;
        if (first)
        {
            // The first area reaches to the bottom of the axis and the last one to its top; both
            // also reach left to the edge of axisRect.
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
        // Index among all marks, minor ones included; dividing by m + 1 gives the tick and so its
        // label. With four minor marks, mark 10 is tick 2.
        size_t mark;
        GRealPoint end;
    };
    std::vector<LabelSpot> spots;
    {
        GXStPen pen(context, TickColor(), 0.0, kSolidPenStyle, TickColor(), 1);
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
        // With 11 marks and a label 20 wide the shift is 0 at mark 0, 10 at mark 5, where the
        // label is centred, and 20 at mark 10.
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
