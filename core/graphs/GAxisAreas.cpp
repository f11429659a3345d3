// The axis's element areas: the drag strips that stretch and scroll it, the
// edit areas over its end labels, and the in-place limit edit.
#include "core/graphs/GAxis.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/resources/GFontSpec.h"
#include "core/dialogs/GMessageBox.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXStTextPen.h"
#include "core/foundation/GNumberConstants.h"

// With the axis name appended these become keys of the owner's area map, such as
// GXE_AxisStretchMinX. Axes sharing one map therefore need different names, or they would share
// their areas as well.
const wchar_t kAxisAreaStretchMin[] = L"GXE_AxisStretchMin";
const wchar_t kAxisAreaScrollMiddle[] = L"GXE_AxisScrollMiddle";
const wchar_t kAxisAreaStretchMax[] = L"GXE_AxisStretchMax";
const wchar_t kAxisAreaEditMax[] = L"GXE_AxisEditMax";
const wchar_t kAxisAreaEditMin[] = L"GXE_AxisEditMin";

namespace
{
// Magnitudes at or below this count as zero in the drag maths.
// The in-place field: the kind and flag that table cells pass too.
constexpr int32_t kAxisEditKind = 102;
constexpr int32_t kAxisEditFlag = 1;

// What InitializeAxisElementAreas gives one area; of the two cursors it takes the one for the
// axis's direction.
struct AreaSpec
{
    const wchar_t* prefix;
    int32_t priority;
    int32_t horizontalCursor;
    int32_t verticalCursor;
    const wchar_t* toolTipKey;
};

// In the order the areas are made.
const AreaSpec kAreaSpecs[] = {
    {kAxisAreaStretchMin, 2, 8, 13, L"IDSX_AXIS_TOOLTIP_STRETCH_MIN_CONSTANT"},
    {kAxisAreaScrollMiddle, 2, 9, 14, L"IDSX_AXIS_TOOLTIP_SCROLL"},
    {kAxisAreaStretchMax, 2, 10, 15, L"IDSX_AXIS_TOOLTIP_STRETCH_MAX_CONSTANT"},
    {kAxisAreaEditMax, 3, 19, 19, L"IDSX_AXIS_TOOLTIP_EDIT_MAX"},
    {kAxisAreaEditMin, 3, 19, 19, L"IDSX_AXIS_TOOLTIP_EDIT_MIN"},
};

// Handle code 9: the owner handles the drag itself.
constexpr int32_t kAxisHandleCode = 9;

// The areas in the order of the hit test, with their codes.
struct HitSpec
{
    const wchar_t* prefix;
    int32_t code;
};
// The order matters where areas overlap: XMouseDown stops at the first one that holds the point,
// so a drag strip wins over an edit area lying on it.
const HitSpec kHitOrder[] = {
    {kAxisAreaStretchMin, kAxisHitStretchMin}, {kAxisAreaScrollMiddle, kAxisHitScrollMiddle},
    {kAxisAreaStretchMax, kAxisHitStretchMax}, {kAxisAreaEditMin, kAxisHitEditMin},
    {kAxisAreaEditMax, kAxisHitEditMax},
};

// Leads from a stored hit code back to its area. Both callers check for an edit code first, so the
// null for kAxisHitNone never reaches FindArea.
const wchar_t* PrefixOfCode(int32_t code)
{
    for (const HitSpec& spec : kHitOrder)
        if (spec.code == code)
            return spec.prefix;
    return nullptr;
}

// An emptied area takes no press, even at its corner.
bool AreaHolds(const GXElementArea* area, const GRealPoint& point)
{
    return area != nullptr && !area->rect.IsEmpty() && GRealRect::Contains(area->rect, point);
}

// Does nothing while the axis has no areas, so a layout may run before they are created, but its
// rectangles are then lost and it has to run again.
void SetAreaRect(GAxis& axis, const wchar_t* prefix, const GRealRect& rect)
{
    if (GXElementArea* area = axis.FindArea(prefix))
        area->rect = rect;
}
}

void InitializeAxisElementAreas(GAxis& axis, GXPageElement::AreaMap* areaMap, const cppstring& name)
{
    OSAssert(areaMap != nullptr, "GAxis", "InitializeAxisElementAreas", __LINE__);
    axis.elementAreas = areaMap;
    // Stored before the loop, because AreaName builds the keys from it. The axis keeps only a
    // pointer to the map, which has to stay alive as long as the axis uses it.
    axis.name = name;
    for (const AreaSpec& spec : kAreaSpecs)
    {
        GXElementArea& area = (*areaMap)[axis.AreaName(spec.prefix)];
        // Puts an area that already exists under this key back to its defaults, its rectangle
        // included. ResizeElementAreas supplies the drag strips' rectangles afterwards.
        area = GXElementArea();
        area.priority = spec.priority;
        area.cursorKind = axis.isVertical ? spec.verticalCursor : spec.horizontalCursor;
        area.handleCode = kAxisHandleCode;
        area.toolTip = GetStringByKey(spec.toolTipKey);
    }
}

// --- Geometry ---------------------------------------------------------------------------------

void GAxis::ResizeElementAreas(const GRealRect& rect, GXDrawingContext* context)
{
    axisRect = rect;
    double p = GetNumberByKey(L"IDSX_STRETCHY_AXIS_SCROLLING_PORTION", kAxisDefaultScrollPortion);
    // A portion outside 0..1 would turn the strips over.
    p = std::min(1.0, std::max(0.0, p));
    // What the scroll strip leaves is shared equally by the two stretch strips: with a portion of
    // 0.25, q is 0.375 and an axis 200 long is cut into 75, 50 and 75.
    const double q = (1.0 - p) / 2.0;
    const double T = rect.top, L = rect.left, B = rect.bottom, R = rect.right;
    const double W = rect.GetWidth(), H = rect.GetHeight(), t = majorTickLength;

    GRealRect stretchMin, scroll, stretchMax;
    if (isVertical)
    {
        const double x0 = ticksOnFarSide ? L : R - t;
        const double x1 = ticksOnFarSide ? L + t : R;
        // A vertical axis has max at the top, so the strip that keeps min fixed comes first from
        // there. On a horizontal axis max is at the right and the order below is the reverse.
        stretchMin = GRealRect(x0, T, x1, T + q * H);
        scroll = GRealRect(x0, T + q * H, x1, T + (p + q) * H);
        stretchMax = GRealRect(x0, T + (p + q) * H, x1, B);
    }
    else
    {
        const double y0 = ticksOnFarSide ? B - t : T;
        const double y1 = ticksOnFarSide ? B : T + t;
        stretchMin = GRealRect(L + (p + q) * W, y0, R, y1);
        scroll = GRealRect(L + q * W, y0, L + (p + q) * W, y1);
        stretchMax = GRealRect(L, y0, L + q * W, y1);
    }

    if (isArc)
    {
        // A dial is neither stretched nor scrolled.
        stretchMin = scroll = stretchMax = GRealRect();
        // The labels can only be measured with a context; without one arcRect keeps its earlier
        // value, while the areas and clip rectangles are still set.
        if (context != nullptr)
        {
            const std::vector<cppstring> labels = ticks.empty() ? std::vector<cppstring>() : GetTickLabels();
            if (labels.empty())
                arcRect = GRealRect();
            else
            {
                GRealPoint first, last;
                {
                    GXStTextPen pen(context, GetLabelFont(nullptr));
                    first = pen.OSGetStringExtent(labels.front());
                    last = pen.OSGetStringExtent(labels.back());
                }
                // The arc is inset by the first label on the left and top and by the last one on
                // the right, each plus the tick length.
                arcRect.left = L + first.x + t;
                arcRect.top = T + first.y + t;
                // Keeps the rectangle from turning over when the labels need more room than there
                // is: from 0 to 50 with two labels 30 wide and ticks of 5, left is 35 and right
                // would be 15, so the width becomes zero.
                arcRect.right = std::max(R - last.x - t, arcRect.left);
                arcRect.bottom = std::max(B - 0.1, arcRect.top);
            }
        }
    }
    SetAreaRect(*this, kAxisAreaStretchMin, stretchMin);
    SetAreaRect(*this, kAxisAreaScrollMiddle, scroll);
    SetAreaRect(*this, kAxisAreaStretchMax, stretchMax);
    // The places of the end labels are known only once they are drawn. Until XDraw sets these
    // areas again they are empty and take no press.
    SetAreaRect(*this, kAxisAreaEditMin, GRealRect());
    SetAreaRect(*this, kAxisAreaEditMax, GRealRect());
    labelClipRect = rect;
    tickClipRect = rect;
}

// --- Mouse --------------------------------------------------------------------------------------

bool GAxis::XMouseDown(const GRealPoint& point)
{
    hitArea = kAxisHitNone;
    lastMouseCoordinate = isVertical ? point.y : point.x;
    // This value stays the anchor of a linear drag until the next press, whereas
    // lastMouseCoordinate moves on with each step and serves the logarithmic drag. Both are set
    // even when no area is hit.
    mouseDownValue = CoordinateToValue(lastMouseCoordinate);
    for (const HitSpec& spec : kHitOrder)
        if (AreaHolds(FindArea(spec.prefix), point))
        {
            hitArea = spec.code;
            break;
        }
    return hitArea != kAxisHitNone;
}

bool GAxis::XMouseMoveWhileDown(const GRealPoint& point, double& newMin, double& newMax)
{
    // Each step starts from the present min and max, so the caller has to apply the limits handed
    // back before the next move. Otherwise a logarithmic drag, which adds up small steps, would
    // lose the distance already covered.
    const double k = isVertical ? point.y : point.x;
    bool produced = false;
    if (!isLog)
    {
        const double v = CoordinateToValue(k);
        const double u = mouseDownValue;
        const double range = max - min;
        switch (hitArea)
        {
        case kAxisHitStretchMin:
        case kAxisHitStretchMax:
        {
            const bool keepMin = hitArea == kAxisHitStretchMin;
            const double e = keepMin ? v - min : max - v;
            // A pointer on the fixed end would have to stretch the axis without bound, and the
            // division below would fail; such a step changes nothing.
            if (e == 0.0 || std::fabs(range) <= kTinyMagnitude || std::fabs(e) <= kTinyMagnitude)
                break;
            // Scales the range so that the value pressed comes to lie under the pointer. On an
            // axis from 0 to 10 pressed at 5 and dragged to where 8 stands, d is 10 * 5 / 8 =
            // 6.25; with max 6.25 that place, 0.8 of the length, shows 5.
            const double d = keepMin ? range * (u - min) / e : range * (max - u) / e;
            if (std::fabs(d) <= kTinyMagnitude || !IsValueBetween(min, v, max))
                break;
            // Only finite limits leave here.
            if (!std::isfinite(d))
                break;
            if (keepMin)
                newMax = min + d;
            else
                newMin = max - d;
            produced = true;
            break;
        }
        case kAxisHitScrollMiddle:
        {
            // Shifts both limits by the same amount, which keeps the range: 0 to 10 pressed at 5
            // and dragged to 7 becomes -2 to 8, and the pointer is on 5 again.
            const double d = u - v;
            if (d != 0.0 && std::isfinite(d))
            {
                newMin = min + d;
                newMax = max + d;
                produced = true;
            }
            break;
        }
        default:
            break;
        }
    }
    else
    {
        // On a logarithmic axis the limits move by the pointer's distance since the last step,
        // taken through coordinates. For 1 to 100 over a width of 200, a scroll of 100 to the
        // right gives D = -100, so max becomes 10 and min 0.1. A stretch moves just one of the
        // two.
        const double D = lastMouseCoordinate - k;
        if (D != 0.0 && std::isfinite(D))
        {
            if (hitArea == kAxisHitStretchMin || hitArea == kAxisHitScrollMiddle)
            {
                const double value = CoordinateToValue(ValueToCoordinate(max) + D);
                if (std::isfinite(value))
                {
                    newMax = value;
                    produced = true;
                }
            }
            if (hitArea == kAxisHitStretchMax || hitArea == kAxisHitScrollMiddle)
            {
                const double value = CoordinateToValue(ValueToCoordinate(min) + D);
                if (std::isfinite(value))
                {
                    newMin = value;
                    produced = true;
                }
            }
        }
    }
    // Updated even when the step produced no limits, so the next one measures its own movement
    // alone.
    lastMouseCoordinate = k;
    return produced;
}

bool GAxis::IsPointInActiveEditArea(const GRealPoint& point) const
{
    if (hitArea != kAxisHitEditMin && hitArea != kAxisHitEditMax)
        return false;
    // Looked up again at the release, because a layout or drawing since the press may have moved
    // or emptied the area.
    return AreaHolds(FindArea(PrefixOfCode(hitArea)), point);
}

// --- The in-place limit edit ------------------------------------------------------------------

bool GAxis::ActivateLocalEdit(cppstring& text)
{
    // Copied because the next press resets hitArea, while DeactivateLocalEdit still has to know
    // which limit the open field belongs to.
    editTarget = hitArea;
    if (editTarget != kAxisHitEditMin && editTarget != kAxisHitEditMax)
        return false;
    // Remembered before the text is filled in, since the selection made at the end depends on it.
    const bool wasEmpty = text.empty();
    if (wasEmpty)
        text = ConvertRealToDisplayString(editTarget == kAxisHitEditMin ? min : max, 4, false);

    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    if (page == nullptr)
        return false;

    GFontSpec font = GetLabelFont(nullptr);
    font.Justification = kJustifyRight;
    font.VerticalJustification = 1;
    AdjustArcLabelFont(font);
    edit.OSCreate(owner, kAxisEditKind, font, kAxisEditFlag, text, GColor(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), false);

    GRealRect rect;
    if (const GXElementArea* area = FindArea(PrefixOfCode(editTarget)))
        rect = area->rect;
    // The field is one label high and sits at the outer end of its area: in an area 40 high with a
    // label height of 12, min takes the bottom 12 and max the top 12.
    if (editTarget == kAxisHitEditMin)
        rect.top = rect.bottom - labelHeight;
    else
        rect.bottom = rect.top + labelHeight;
    edit.OSSetBounds(page->GetDrawingContext(), rect);
    // All of the limit shown, or the caret after the character that opened
    // the field, so that typing goes on.
    if (wasEmpty)
        OSSetEditSelection(0, -1);
    else
        OSSetEditSelection(int32_t(text.size()), int32_t(text.size()));
    // DeactivateLocalEdit compares against this to tell whether anything was changed.
    editOriginalText = text;
    return true;
}

bool GAxis::DeactivateLocalEdit(bool accept, double& newMin, double& newMax)
{
    if (!edit.IsOpen())
        return false;
    // The text has to be fetched while the field still exists. The field is then closed whatever
    // the outcome, and so before a message box can open over it.
    const cppstring text = edit.OSGetText();
    edit.OSDestroy();
    // An untouched text ends like a cancelled edit, without parsing or a message.
    if (!accept || text == editOriginalText)
        return false;

    // A text column takes row names and a time-of-day column times, which
    // are not numbers themselves.
    double value = ConvertStringToReal(text);
    // The first column decides how the text is read. Without one, or when its ID no longer names a
    // column, the text has to be a plain number.
    GColumn* column = columnIDs.empty() ? nullptr : dynamic_cast<GColumn*>(FindObjectByID(columnIDs.front()));
    if (column != nullptr && column->ContainsOnlyText())
    {
        // A text that names no row and is no number reads as row 0: no row either.
        const int32_t row = column->ParseRowName(text);
        // Row 0 passes when the text is itself a number; only in company with NaN does it mean
        // that nothing was recognised.
        if (row == -1 || (row == 0 && std::isnan(value)))
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_ROW"));
            return false;
        }
        value = double(row);
    }
    if (column != nullptr)
        value = column->ParseTimeOfDayValue(value, text);
    // Comes after the column's own parsing, which may turn a NaN into a value. What is still not
    // finite is refused without a message.
    if (!std::isfinite(value))
        return false;
    // Zero and negative numbers have no logarithm, so they cannot be limits of such an axis.
    if (isLog && value <= 0.0)
    {
        MessageBox(GetStringByKey(L"IDSX_BAD_LOGAXISMINMAX"));
        return false;
    }

    // Equal limits would give the axis no width: refused at either end.
    if (editTarget == kAxisHitEditMin)
    {
        if (value == max)
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_AXISMINMAX"));
            return false;
        }
        // Asks only when the edit would turn an ascending axis round: with 0 to 10, a min of 12
        // needs a yes. An axis that already descends takes either order without a question.
        if (max > min && value > max && !YesNo(GetStringByKey(L"IDSX_WARNING_AXISMINMAX")))
            return false;
        newMin = value;
        return true;
    }
    if (editTarget == kAxisHitEditMax)
    {
        if (value == min)
        {
            MessageBox(GetStringByKey(L"IDSX_BAD_AXISMINMAX"));
            return false;
        }
        // The mirror case: with 0 to 10, a max of -3 needs a yes. A no leaves newMax as the caller
        // set it.
        if (max > min && value < min && !YesNo(GetStringByKey(L"IDSX_WARNING_AXISMINMAX")))
            return false;
        newMax = value;
        return true;
    }
    return false;
}
