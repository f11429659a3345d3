// The 2-D graph fits its axes to its data: autoscale by request code and
// axis mode, the strip chart, the fall-back to the saved limits without
// data, and the adaptation of a Y range when a column changes its units.
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GUtils.h"

namespace
{
constexpr int32_t kModeFit = 0;

// Limits matching a default range this closely are taken as that range.
constexpr double kUnitsTolerance = 1.1e-99;

double HintOrOne(double hint) { return hint != 0.0 ? hint : 1.0; }

// An empty range widened by the half-width w; on a logarithmic axis a
// widening that would reach zero becomes a decade each way.
void Widen(double& lo, double& hi, double w, bool isLog)
{
    if (isLog && !(lo - w > 0.0))
    {
        lo /= 10.0;
        hi *= 10.0;
        return;
    }
    lo -= w;
    hi += w;
}

// Sets a limit through the setter when it differs; true when it did.
template <class Setter> bool SetIfDifferent(double current, double value, Setter set)
{
    if (current == value)
        return false;
    set(value);
    return true;
}
}  // namespace

int32_t GUIGraph2D::GetEffectiveYAutoscale(int32_t code, int32_t mode) const
{
    switch (code)
    {
    case 5:
        return mode;
    case 6:
        return mode == kAutoscaleWithZero ? kAutoscaleWithZero : kModeFit;
    case 7:
        return mode == kAutoscaleNone ? kAutoscaleNone : kAutoscaleGrow;
    default:
        return code;
    }
}

int32_t GUIGraph2D::GetEffectiveXAutoscale(int32_t code, int32_t mode) const
{
    if (code == 0)
        return mode == kAutoscaleStripChart ? kAutoscaleStripChart : kModeFit;
    return GetEffectiveYAutoscale(code, mode);
}

bool GUIGraph2D::IsRangeEmpty(double lo, double hi) const { return AreNearlyEqual(lo, hi); }

bool GUIGraph2D::GetDataExtents(const std::vector<GTracePair>& pairs, double* xmin, double* xmax, double* ymin,
                                double* ymax) const
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr)
        return false;
    std::vector<GTracePair> shown;
    for (GTracePair pair : pairs)
    {
        if (pair.first == 0)
            pair.first = baseColumnID;
        GStdObject* base = FindObjectByID(pair.first);
        GStdObject* y = FindObjectByID(pair.second);
        if (base != nullptr && y != nullptr && base->IsVisible() && y->IsVisible())
            shown.push_back(pair);
    }
    if (shown.empty())
        return false;
    return world->GetTracesDataRange(shown, xmin, xmax, ymin, ymax, showBaseErrorBars, showTraceErrorBars,
                                     barGraph && stackColumns, GetID());
}

bool GUIGraph2D::ApplyYAutoscaleRange(int32_t mode, double currentMin, double currentMax, double dataMin,
                                      double dataMax, bool rightAxis)
{
    const GAxis& axis = rightAxis ? rightYAxis : yAxis;
    double lo, hi;
    std::tie(lo, hi) = ComputeNiceAxisRange(dataMin, dataMax, axis.isLog);
    // Zero has no place on a logarithmic axis.
    if (mode == kAutoscaleWithZero && !axis.isLog)
    {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    else if (mode == kAutoscaleGrow)
    {
        lo = std::min(currentMin, lo);
        hi = std::max(currentMax, hi);
    }
    if (lo == hi || AreNearlyEqual(lo, hi))
        Widen(lo, hi, HintOrOne(rightAxis ? rightYAutoscaleHint : yAutoscaleHint), axis.isLog);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;

    bool changed = false;
    if (lo != currentMin)
    {
        if (rightAxis)
            SetRightYMin(lo, true);
        else
            SetYMin(lo, true, false);
        changed = true;
    }
    if (hi != currentMax)
    {
        if (rightAxis)
            SetRightYMax(hi, true);
        else
            SetYMax(hi, true, false);
        changed = true;
    }
    return changed;
}

void GUIGraph2D::Autoscale(int32_t code, const std::vector<GRealPoint>* points)
{
    // 1. Before the first layout the request waits for it; a second request
    // runs at once.
    if (xAxis.axisRect.IsEmpty() && !autoscalePending)
    {
        pendingAutoscaleCode = code;
        pendingAutoscalePoints = points != nullptr ? *points : std::vector<GRealPoint>();
        autoscalePending = true;
        return;
    }
    autoscalePending = false;
    pendingAutoscalePoints.clear();

    std::vector<GRealPoint> extra;
    if (points != nullptr)
        for (const GRealPoint& p : *points)
            if (std::isfinite(p.x) && std::isfinite(p.y))
                extra.push_back(p);

    // 2. The modes of this request.  At a run's end a value axis that grows
    // but still shows the saved limits (a device's range, which no data
    // filled) fits the data: growing from them could lay the run flat.  The
    // right axis's saved limits are the left one's.
    const bool runEnd = code == kAutoscaleRunEnd;
    const int32_t request = runEnd ? kAutoscaleAfterChange : code;
    const auto fitFromSaved = [this, runEnd](int32_t mode, const GAxis& axis) {
        const bool saved = axis.min == yAxis.defaultMin && axis.max == yAxis.defaultMax;
        return runEnd && mode == kAutoscaleGrow && saved ? kModeFit : mode;
    };
    const int32_t eX = GetEffectiveXAutoscale(request, xAutoscaleMode);
    const int32_t eY = fitFromSaved(GetEffectiveYAutoscale(request, yAutoscaleMode), yAxis);
    const int32_t eR =
        hasRightYAxis ? fitFromSaved(GetEffectiveYAutoscale(request, rightYAutoscaleMode), rightYAxis) : kAutoscaleNone;
    if (eX == kAutoscaleNone && eY == kAutoscaleNone && eR == kAutoscaleNone)
        return;

    // 3., 4. The data: left traces, else the extra points, else the right traces.
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    bool leftData = GetDataExtents(hasRightYAxis ? GetLeftYTracePairs() : GetTraceIDPairs(), &xmin, &xmax, &ymin,
                                   &ymax);
    bool anyData = leftData;
    if (!leftData && !extra.empty())
    {
        xmin = xmax = extra.front().x;
        ymin = ymax = extra.front().y;
        leftData = anyData = true;
    }
    else if (!leftData && hasRightYAxis)
        anyData = GetDataExtents(GetRightYTracePairs(), &xmin, &xmax, &ymin, &ymax);

    bool changed = false;
    if (anyData)
    {
        // 5. The extra points are inside the new ranges.
        xRangeIsDefault = yRangeIsDefault = rightYRangeIsDefault = false;
        for (const GRealPoint& p : extra)
        {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }

        // 6. X.
        if (eX != kAutoscaleNone)
        {
            const double dataXMin = xmin;
            if (barGraph)
            {
                double total = 0.0, single = 0.0;
                ComputeTotalAndSingleBarWidths(&total, &single, 0.0);
                const double pageSpan = std::fabs(xAxis.ValueToCoordinate(xAxis.max) -
                                                  xAxis.ValueToCoordinate(xAxis.min));
                if (total > 0.0 && pageSpan > 0.0)
                {
                    const double half = total / 2.0 * std::fabs(xAxis.max - xAxis.min) / pageSpan;
                    if (std::isfinite(half))
                    {
                        xmin -= half;
                        xmax += half;
                    }
                }
            }
            const double lowest = GetXAutoscaleFloor();
            if (!xAxis.isLog && dataXMin >= lowest)
                xmin = std::max(xmin, lowest);
            double lo, hi;
            if (eX == kAutoscaleStripChart)
            {
                if (GMBLBrain* coordinator = GetMBLBrain(false))
                {
                    GRunRangeRecord run;
                    run.min = run.max = std::numeric_limits<double>::quiet_NaN();
                    coordinator->Message(kMsgLatestRunRange, &run);
                    if (IsBaseColumn(uint32_t(run.columnID)) && std::isfinite(run.min) && std::isfinite(run.max))
                    {
                        xmin = run.min;
                        xmax = run.max;
                    }
                }
                const double w = xAxis.max - xAxis.min;
                lo = std::max(xmax - w, 0.0);
                hi = std::max(xmax, w);
            }
            else
            {
                std::tie(lo, hi) = ComputeNiceAxisRange(xmin, xmax, xAxis.isLog);
                if (eX == kAutoscaleWithZero && !xAxis.isLog)
                {
                    lo = std::min(lo, 0.0);
                    hi = std::max(hi, 0.0);
                }
                else if (eX == kAutoscaleGrow)
                {
                    lo = std::min(lo, xAxis.min);
                    hi = std::max(hi, xAxis.max);
                }
            }
            if (IsRangeEmpty(lo, hi))
                Widen(lo, hi, HintOrOne(xAutoscaleHint), xAxis.isLog);
            if (std::isfinite(lo) && std::isfinite(hi))
            {
                if (!AreNearlyEqual(lo, xAxis.min))
                {
                    SetXMin(lo, false);
                    changed = true;
                }
                if (!AreNearlyEqual(hi, xAxis.max))
                {
                    SetXMax(hi, false);
                    changed = true;
                }
            }
        }

        // 7. Left Y: fitted to its data, else back to its saved limits.
        if (eY != kAutoscaleNone)
        {
            if (leftData)
                changed = ApplyYAutoscaleRange(eY, yAxis.min, yAxis.max, ymin, ymax, false) || changed;
            else if (eY != kAutoscaleGrow)
            {
                changed = SetIfDifferent(yAxis.min, yAxis.defaultMin,
                                         [this](double v) { SetYMin(v, true, false); }) || changed;
                changed = SetIfDifferent(yAxis.max, yAxis.defaultMax,
                                         [this](double v) { SetYMax(v, true, false); }) || changed;
            }
        }

        // 8. Right Y: its own traces, else the left axis's saved limits.
        if (hasRightYAxis && eR != kAutoscaleNone)
        {
            double rxmin, rxmax, rymin, rymax;
            if (GetDataExtents(GetRightYTracePairs(), &rxmin, &rxmax, &rymin, &rymax))
                changed = ApplyYAutoscaleRange(eR, rightYAxis.min, rightYAxis.max, rymin, rymax, true) || changed;
            else if (eR != kAutoscaleGrow)
            {
                changed = SetIfDifferent(rightYAxis.min, yAxis.defaultMin,
                                         [this](double v) { SetRightYMin(v, true); }) || changed;
                changed = SetIfDifferent(rightYAxis.max, yAxis.defaultMax,
                                         [this](double v) { SetRightYMax(v, true); }) || changed;
            }
        }
    }
    else
    {
        // 9. No data at all: the saved limits where the mode allows.
        if (eX != kAutoscaleNone && eX != kAutoscaleGrow && eX != kAutoscaleStripChart)
        {
            changed = SetIfDifferent(xAxis.min, xAxis.defaultMin, [this](double v) { SetXMin(v, false); }) || changed;
            changed = SetIfDifferent(xAxis.max, xAxis.defaultMax, [this](double v) { SetXMax(v, false); }) || changed;
            xRangeIsDefault = true;
        }
        if (eY != kAutoscaleNone && eY != kAutoscaleGrow)
        {
            changed = SetIfDifferent(yAxis.min, yAxis.defaultMin,
                                     [this](double v) { SetYMin(v, true, false); }) || changed;
            changed = SetIfDifferent(yAxis.max, yAxis.defaultMax,
                                     [this](double v) { SetYMax(v, true, false); }) || changed;
            yRangeIsDefault = true;
        }
        if (hasRightYAxis && eR != kAutoscaleNone && eR != kAutoscaleGrow)
        {
            changed = SetIfDifferent(rightYAxis.min, yAxis.defaultMin,
                                     [this](double v) { SetRightYMin(v, true); }) || changed;
            changed = SetIfDifferent(rightYAxis.max, yAxis.defaultMax,
                                     [this](double v) { SetRightYMax(v, true); }) || changed;
            rightYRangeIsDefault = true;
        }
    }

    // 10.
    if (changed)
    {
        RecomputeAxisTicks();
        zoomStack.clear();
        XInvalidate();
    }
}

void GUIGraph2D::AutoscaleAndRedraw()
{
    Autoscale(5, nullptr);
    XInvalidate();
}

// --- Units changes ------------------------------------------------------------------------------

double GUIGraph2D::ConvertValueForUnitsChange(const GUnitsChangeRecord& record, double value) const
{
    if (record.conversion != nullptr && record.conversion->Tree != nullptr)
        return EvaluateModelAtX(*record.conversion, value);
    return record.newLow + (value - record.oldLow) * (record.newHigh - record.newLow) / (record.oldHigh - record.oldLow);
}

void GUIGraph2D::AdaptRangeToUnitsChange(double currentMin, double currentMax, const GUnitsChangeRecord& record,
                                         bool rightAxis)
{
    unitsChangeArmed = false;
    // The switch converts the columns of each run in turn: until it ends,
    // rows recomputed in the new units beside others still in the old ones
    // are no range to autoscale to.
    if (!unitsSwitchUnderway)
        PostAsyncMessageToID(GetID(), kMsgRedrawGraph, "GUIGraph2D", "AdaptRangeToUnitsChange", __LINE__);
    unitsSwitchUnderway = true;
    const GAxis& axis = rightAxis ? rightYAxis : yAxis;

    // Another sensor's column on the axis whose catalogue range is shown
    // would keep the range; the sensors carry no default ranges per unit
    // yet, so the range follows the changed column.
    const bool keep = false;

    // A limit at the old default range takes the new one; where the new
    // units have none (or the old had none), the limit is converted.
    const bool newKnown = std::isfinite(record.newLow) && std::isfinite(record.newHigh);
    double newMin = currentMin;
    if (newKnown && std::fabs(currentMin - record.oldLow) < kUnitsTolerance)
        newMin = record.newLow;
    else if (newKnown && std::fabs(currentMin - record.oldHigh) < kUnitsTolerance)
        newMin = record.newHigh;
    else if (!keep)
        newMin = ConvertValueForUnitsChange(record, axis.min);

    if (!rightAxis && newKnown)
    {
        yAxis.defaultMin = LimitValueMagnitude(record.newLow);
        yAxis.defaultMax = LimitValueMagnitude(record.newHigh);
    }

    double newMax = currentMax;
    if (newKnown && std::fabs(currentMax - record.oldHigh) < kUnitsTolerance)
        newMax = record.newHigh;
    else if (newKnown && std::fabs(currentMax - record.oldLow) < kUnitsTolerance)
        newMax = record.newLow;
    else if (!keep)
        newMax = ConvertValueForUnitsChange(record, axis.max);

    // A conversion that fails leaves the limit as it was.
    if (rightAxis)
    {
        if (std::isfinite(newMin))
            SetRightYMin(newMin, false);
        if (std::isfinite(newMax))
            SetRightYMax(newMax, false);
    }
    else
    {
        if (std::isfinite(newMin))
            SetYMin(newMin, false, false);
        if (std::isfinite(newMax))
            SetYMax(newMax, false, false);
    }
}
