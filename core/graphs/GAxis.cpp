/*
 * Turns axis values into coordinates and angles, coordinates back into values, and a pair of
 * limits into tick positions. GetMapping takes the logarithms and clamping bounds once and
 * ValueToCoordinate applies them, while CoordinateToValue inverts the mapping without the clamp.
 * The straight and the arc form read the same min and max, which may stand in either order.
 * ComputeAxisTicks takes the rows of a tick column when there is one and otherwise walks the
 * logarithmic or linear scale.
 */
#include "core/graphs/GAxis.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
// Far more ticks than any range gives: a guard against limits that slipped
// past the magnitude limit.
constexpr size_t kMaxTickCount = 10000;

// The living column a tick-column ID names, or null.
GColumn* FindTickColumn(uint32_t id)
{
    // The cast also gives null when the ID names an object that is not a column.
    return id != 0 ? dynamic_cast<GColumn*>(FindObjectByID(id)) : nullptr;
}

// Puts ticks at powers of ten, from the decade holding the lower limit to the first power at or
// above the upper one: 3 to 500 gives 1, 10, 100 and 1000. The walk needs ascending limits, so
// swapped ones are ordered first and the ticks reversed at the end.
void ComputeLogTicks(double a, double b, std::vector<double>& ticks, uint32_t& minor)
{
    const bool swapped = a > b;
    if (swapped)
        std::swap(a, b);
    const double range = LimitValueMagnitude(b - a);
    if (!(range > 0.0))
        return;
    // The multiples 2 to 9 between two neighbouring powers of ten.
    minor = 8;
    double e = std::pow(10.0, std::floor(SafeLog10(a)));
    while (e < b && e > 0.0 && ticks.size() < kMaxTickCount)
    {
        if (e * 10.0 >= a)
            ticks.push_back(e);
        e *= 10.0;
    }
    ticks.push_back(e);
    if (swapped)
        std::reverse(ticks.begin(), ticks.end());
    if (ticks.size() == 1)
        ticks.push_back(ticks.front() + 10.0);
}

void ComputeLinearTicks(double a, double b, std::vector<double>& ticks, uint32_t& minor)
{
    const bool swapped = a > b;
    if (swapped)
        std::swap(a, b);
    const double range = LimitValueMagnitude(b - a);
    if (!(range > 0.0))
        return;
    const double v = std::pow(10.0, std::floor(std::log10(range)));
    const double start = std::floor(a / v) * v;
    // The range in units of its own power of ten, from 1 to below 10, picks the step. For 0 to 7,
    // v is 1 and c is 7, so the step is 2 and the ticks are 0, 2, 4, 6 and 8.
    const double c = range / v;
    double step;
    if (c <= 1.0)
    {
        step = 2.0 * v / 10.0;
        minor = 1;
    }
    else if (c <= 2.5)
    {
        step = 5.0 * v / 10.0;
        minor = 4;
    }
    else if (c <= 5.0)
    {
        step = v;
        minor = 4;
    }
    else
    {
        step = 2.0 * v;
        minor = 1;
    }
    // A thousandth of the range absorbs rounding at both ends. For 0 to 10 the walk stops at the
    // first tick not below 9.99, so a last tick computed just under 10 is not followed by another.
    const double epsilon = range / 1000.0;
    const double limit = b - epsilon;
    for (size_t k = 0; k < kMaxTickCount; ++k)
    {
        // Multiplied out from the start each time, so rounding errors do not add up along the
        // walk.
        const double t = start + double(k) * step;
        if (t < limit)
        {
            // Skips ticks whose successor is still at or before the start of the range. For 7 to
            // 27 the step is 5 and the walk starts at 0: 0 is dropped, 5 is kept as the last tick
            // before 7, and 30 ends the list.
            if (t + step > a + epsilon)
                ticks.push_back(t);
            continue;
        }
        ticks.push_back(t);
        break;
    }
    if (swapped)
        std::reverse(ticks.begin(), ticks.end());
    if (ticks.size() == 1)
        ticks.push_back(ticks.front() + step);
}
}

// --- The record ---------------------------------------------------------------------------

GAxis::GAxis() = default;

// The edit field (declared after the rest) closes its platform control first.
GAxis::~GAxis() = default;

// --- Mapping --------------------------------------------------------------------------------

double GAxis::ValueToCoordinate(double value) const { return GetMapping().Map(value, SafeLog10); }

GAxisMapping GAxis::GetMapping() const
{
    GAxisMapping mapping;
    mapping.isLog = isLog;
    double a = min, b = max;
    if (isLog)
    {
        a = SafeLog10(a);
        b = SafeLog10(b);
    }
    mapping.same = a == b;
    const double width = std::fabs(b - a);
    mapping.a = a;
    mapping.b = b;
    // Counted in scale units, so decades on a logarithmic axis: limits 0 and 10 clamp to -100 and
    // 110, while logarithmic limits 1 and 100 clamp the exponent to -20 and 22.
    mapping.lower = std::min(a, b) - 10.0 * width;
    mapping.upper = std::max(a, b) + 10.0 * width;
    GetCoordinateSpan(mapping.start, mapping.span);
    return mapping;
}

void GAxis::GetCoordinateSpan(double& start, double& span) const
{
    if (isVertical)
    {
        // Coordinates grow downward and values upward, hence the negative span: with top 10 and
        // bottom 110 the start is 110 and max lands at 10.
        start = axisRect.bottom;
        span = -axisRect.GetHeight();
    }
    else
    {
        start = axisRect.left;
        span = axisRect.GetWidth();
    }
}

double GAxis::CoordinateToValue(double coordinate) const
{
    double start, span;
    GetCoordinateSpan(start, span);
    if (span == 0.0)
        return std::nan("");
    if (!isLog)
        return min + (coordinate - start) * (max - min) / span;
    const double a = std::log10(min), b = std::log10(max);
    // The exponent is interpolated, not the value: halfway between 1 and 100 it is 1, which gives
    // 10.
    return std::pow(10.0, a + (coordinate - start) * (b - a) / span);
}

double GAxis::ValueToAngle(double value) const
{
    double x = value, a = min, b = max;
    if (isLog)
    {
        x = SafeLog10(x);
        a = SafeLog10(a);
        b = SafeLog10(b);
    }
    if (a == b || !std::isfinite(x))
        return std::nan("");
    // Subtracting from b puts max at the right. With the default sweep of 100 degrees, max lies at
    // 40, the middle at 90 and min at 140 degrees.
    return arcSweep * (b - x) / (b - a) + (kPi - arcSweep) / 2.0;
}

GRealPoint GAxis::ValueToArcPoint(double value) const
{
    const double angle = ValueToAngle(value);
    const double centreX = (arcRect.left + arcRect.right) / 2.0;
    const double centreY = arcRect.bottom;
    // The centre lies on the bottom edge, so the horizontal radius is half the width but the
    // vertical one the full height; 90 degrees is the middle of the top edge.
    return GRealPoint(centreX + arcRect.GetWidth() * std::cos(angle) / 2.0,
                      centreY - arcRect.GetHeight() * std::sin(angle));
}

cppstring GAxis::AreaName(const wchar_t* prefix) const { return cppstring(prefix) + name; }

GXElementArea* GAxis::FindArea(const wchar_t* prefix) const
{
    if (elementAreas == nullptr)
        return nullptr;
    auto it = elementAreas->find(AreaName(prefix));
    return it != elementAreas->end() ? &it->second : nullptr;
}

// --- Ticks ----------------------------------------------------------------------------------

void ComputeAxisTicks(double a, double b, std::vector<double>& ticks, uint32_t& minor, bool isLog,
                      uint32_t tickColumnID)
{
    ticks.clear();
    // A tick column that has gone since it was chosen gives the scale's ticks.
    if (GColumn* column = FindTickColumn(tickColumnID))
    {
        const uint32_t rows = column->GetCellCount();
        ticks.reserve(rows);
        for (uint32_t r = 0; r < rows; ++r)
        {
            double value = 0.0;
            // A row without a usable number still adds a tick, so tick i stays row i: cells 5,
            // text and 7 give 5, 2 and 7. The values are neither sorted nor limited to the range.
            if (column->IsValidFiniteNumber(r) && column->GetValue(r, &value, true))
                ticks.push_back(value);
            else
                ticks.push_back(double(r) + 1.0);
        }
        minor = 0;
        return;
    }
    // Infinite limits would never reach the end of the walk.
    if (!std::isfinite(a) || !std::isfinite(b))
        return;
    if (isLog)
        ComputeLogTicks(a, b, ticks, minor);
    else
        ComputeLinearTicks(a, b, ticks, minor);
}
