// The 2-D graph's axis limits, log switches and autoscale modes with their
// announcements to linked objects, the handlers through which linked objects
// follow each other, zooming with the zoom stack, the strip-chart range and
// the display texts of the limits.
#include "core/graphs/GUIGraph2D.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"

namespace
{
// Goes out with a GAxisLogRecord, the next code with a GAxisAutoscaleRecord. A receiver gets only
// a pointer, so code and record type must stay paired.
constexpr int kMsgAxisLog = 254;
constexpr int kMsgAxisAutoscale = 255;


// Narrower zooms are refused.
constexpr double kMinimumZoomExtent = 1e-12;

// Stores a changed limit; true when it changed.  A NaN limit always changes.
bool StoreLimit(double& limit, double value)
{
    // This equality test is what ends the echo between graphs linked to each other. A sets 5, B
    // follows and announces 5, A finds it already holds 5 and stays silent.
    if (limit == value && !std::isnan(limit))
        return false;
    limit = value;
    return true;
}

bool ContainsNonZeroID(const std::vector<uint32_t>& ids, uint32_t id)
{
    // 0 stands for no object, so it never matches, even if the list holds a 0.
    return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The two values ordered by the axis's direction: the smaller first on an
// ascending axis, the larger first on a descending one.
std::pair<double, double> Ordered(const GAxis& axis, double a, double b)
{
    // Equal limits count as descending. On an axis running 10 to 0, a drag between 2 and 5 gives
    // (5, 2), so zooming keeps the axis's direction.
    const bool ascending = axis.max > axis.min;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    return ascending ? std::make_pair(lo, hi) : std::make_pair(hi, lo);
}

// The middle half (factor 4) or the doubled range (factor -2) of an axis.
std::pair<double, double> ScaledRange(const GAxis& axis, double factor)
{
    if (axis.isLog)
    {
        // Works in decades instead of units. For 1 .. 10000 (four decades), factor 4 gives p = 1
        // and step 10, so 10 .. 1000; factor -2 gives p = 2 and step 0.01, so 0.01 .. 1000000.
        const double p = std::fabs(std::log10(axis.max) - std::log10(axis.min)) / std::fabs(factor);
        const double step = std::pow(10.0, factor > 0.0 ? p : -p);
        return std::make_pair(axis.min * step, axis.max / step);
    }
    // The sign of the factor decides between shrinking and growing: 0 .. 100 with factor 4 has
    // step 25 and gives 25 .. 75, with factor -2 it has step -50 and gives -50 .. 150. On a
    // descending axis the step changes sign too, so 100 .. 0 becomes 75 .. 25.
    const double step = (axis.max - axis.min) / factor;
    return std::make_pair(axis.min + step, axis.max - step);
}

// The refusals of a stepped zoom on one axis.
bool IsZoomRefused(const GAxis& axis, double newMin, double newMax)
{
    // Written as a negated >= so that a NaN limit, for which each comparison is false, is refused
    // as well.
    if (!(std::fabs(newMax - newMin) >= kMinimumZoomExtent))
        return true;
    // A stepped zoom must leave a logarithmic axis at least one decade. From 1 .. 1000 the first
    // step leaves 1.5 decades and passes; the next would leave 0.75 and is refused.
    if (axis.isLog && !(std::log10(newMax) - std::log10(newMin) >= 1.0))
        return true;
    return false;
}

// A zoomed range must stay a range the axis can show.
bool IsUsableRange(const GAxis& axis, double newMin, double newMax)
{
    // Used for dragged selections, which may be narrower than a decade on a logarithmic axis,
    // unlike stepped zooms. There both limits must be above 0, as they have no logarithm
    // otherwise.
    if (!std::isfinite(newMin) || !std::isfinite(newMax) || !(std::fabs(newMax - newMin) >= kMinimumZoomExtent))
        return false;
    return !axis.isLog || (newMin > 0.0 && newMax > 0.0);
}

// Limits a logarithmic axis can show: a limit not above 0 becomes a decade
// below the other one, at most 1; with neither above 0, 1 .. 1000000.  The
// direction of the pair is kept.
void MakeLogLimits(double& min, double& max)
{
    // NaN fails this comparison and so counts as not above 0.
    const bool minGood = min > 0.0;
    const bool maxGood = max > 0.0;
    if (minGood && maxGood)
        return;
    if (!minGood && !maxGood)
    {
        min = 1.0;
        max = 1000000.0;
        return;
    }
    // A reference to whichever limit has to be replaced, so the assignment lands in the caller's
    // variable. -5 .. 1000 becomes 1 .. 1000, because 1000 / 10 is cut to 1; 0 .. 5 becomes 0.5 ..
    // 5; a descending 1000 .. 0 becomes 1000 .. 1.
    double& bad = minGood ? max : min;
    bad = std::min(1.0, (minGood ? min : max) / 10.0);
}
}  // namespace

// --- Setters ------------------------------------------------------------------------------------

void GUIGraph2D::AnnounceLimit(int32_t code, double value)
{
    // Codes 0 and 1 are the X minimum and maximum, 2 and 3 those of Y, 4 and 5 those of the right
    // Y axis. The sender's ID lets receivers check it against their link lists. The record lives
    // on this stack frame, so a receiver must copy what it wants to keep beyond the call.
    GAxisLimitRecord record{code, value, GetID()};
    Broadcast(kMsgAxisLimitChanged, &record);
    XInvalidate();
}

// X limits are announced on each change; the Y setters can be told to stay silent. With store the
// value also becomes the saved default.
void GUIGraph2D::SetXMin(double value, bool store)
{
    // Must come before the value is used, so that the saved, the live and the announced limit are
    // the same number and StoreLimit compares like with like.
    value = LimitValueMagnitude(value);
    if (store)
        xAxis.defaultMin = value;
    if (StoreLimit(xAxis.min, value))
        AnnounceLimit(0, value);
}

void GUIGraph2D::SetXMax(double value, bool store)
{
    value = LimitValueMagnitude(value);
    if (store)
        xAxis.defaultMax = value;
    if (StoreLimit(xAxis.max, value))
        AnnounceLimit(1, value);
}

// With broadcast false a change only redraws this graph, and linked objects do not hear of it.
void GUIGraph2D::SetYMin(double value, bool broadcast, bool store)
{
    value = LimitValueMagnitude(value);
    // Saved before the early return below: a value equal to the live limit can still differ from
    // the saved default.
    if (store)
        yAxis.defaultMin = value;
    if (!StoreLimit(yAxis.min, value))
        return;
    if (broadcast)
        AnnounceLimit(2, value);
    else
        XInvalidate();
}

void GUIGraph2D::SetYMax(double value, bool broadcast, bool store)
{
    value = LimitValueMagnitude(value);
    if (store)
        yAxis.defaultMax = value;
    if (!StoreLimit(yAxis.max, value))
        return;
    if (broadcast)
        AnnounceLimit(3, value);
    else
        XInvalidate();
}

void GUIGraph2D::SetRightYMin(double value, bool broadcast)
{
    value = LimitValueMagnitude(value);
    // An unchanged limit causes neither a message nor a redraw.
    if (!StoreLimit(rightYAxis.min, value))
        return;
    if (broadcast)
        AnnounceLimit(4, value);
    else
        XInvalidate();
}

void GUIGraph2D::SetRightYMax(double value, bool broadcast)
{
    value = LimitValueMagnitude(value);
    if (!StoreLimit(rightYAxis.max, value))
        return;
    if (broadcast)
        AnnounceLimit(5, value);
    else
        XInvalidate();
}

void GUIGraph2D::SetRightYRange(double min, double max)
{
    // The two limits change one after the other, each with its own message, so a receiver of the
    // first one sees the new minimum beside the old maximum.
    SetRightYMin(min, true);
    SetRightYMax(max, true);
}

void GUIGraph2D::SetRanges(const GRealRect& ranges)
{
    // The rectangle carries limits, not geometry: left and right are the X minimum and maximum,
    // top and bottom the Y minimum and maximum. A descending axis thus gives left > right. The
    // saved defaults stay as they are, which lets zooming come through here.
    SetXMin(ranges.left, false);
    SetXMax(ranges.right, false);
    SetYMin(ranges.top, true, false);
    SetYMax(ranges.bottom, true, false);
}

// The counterpart of SetRanges, with the same corner assignment; the zoom stack relies on the two
// agreeing. The right Y axis is not included and has to be saved separately.
GRealRect GUIGraph2D::GetRanges() const { return GRealRect(xAxis.min, yAxis.min, xAxis.max, yAxis.max); }

void GUIGraph2D::SetAxisLog(GAxis& axis, int32_t code, bool log)
{
    // Ends the echo between linked graphs, as StoreLimit does for limits.
    if (axis.isLog == log)
        return;
    // The flag has to be set before MakeLimitsFitLogAxes runs, since that skips axes whose flag is
    // off. Receivers hear of the switch first and of any corrected limits afterwards. Switching
    // back to linear leaves the limits alone.
    axis.isLog = log;
    GAxisLogRecord record{code, log ? 1 : 0, GetID()};
    Broadcast(kMsgAxisLog, &record);
    if (log)
        MakeLimitsFitLogAxes();
    XInvalidate();
}

// Corrects the limits of whichever axes are logarithmic, not just the one that was switched.
// Limits already above 0 pass through unchanged and cause no messages.
void GUIGraph2D::MakeLimitsFitLogAxes()
{
    if (xAxis.isLog)
    {
        // The live limits are corrected in copies and then go through the setters. Changed in
        // place, they would already equal the new value when StoreLimit compares them, and nothing
        // would be announced.
        double min = xAxis.min, max = xAxis.max;
        MakeLogLimits(min, max);
        // The saved defaults are corrected in place, since they are not announced. Without this,
        // restoring them could bring back a limit a logarithmic axis cannot show.
        MakeLogLimits(xAxis.defaultMin, xAxis.defaultMax);
        if (min != xAxis.min)
            SetXMin(min, false);
        if (max != xAxis.max)
            SetXMax(max, false);
    }
    if (yAxis.isLog)
    {
        // Same scheme as for X: copies for the live limits, which are announced, and direct
        // changes for the defaults.
        double min = yAxis.min, max = yAxis.max;
        MakeLogLimits(min, max);
        MakeLogLimits(yAxis.defaultMin, yAxis.defaultMax);
        if (min != yAxis.min)
            SetYMin(min, true, false);
        if (max != yAxis.max)
            SetYMax(max, true, false);
    }
    // The right axis has no saved limits of its own.
    if (rightYAxis.isLog)
    {
        double min = rightYAxis.min, max = rightYAxis.max;
        MakeLogLimits(min, max);
        if (min != rightYAxis.min)
            SetRightYMin(min, true);
        if (max != rightYAxis.max)
            SetRightYMax(max, true);
    }
}

// These codes number axes: 0 for X, 1 for Y, 2 for the right Y axis. They are not the limit codes
// of AnnounceLimit, where each axis takes two numbers.
void GUIGraph2D::SetXLogAxis(bool log) { SetAxisLog(xAxis, 0, log); }

void GUIGraph2D::SetYLogAxis(bool log) { SetAxisLog(yAxis, 1, log); }

void GUIGraph2D::SetRightYLogAxis(bool log) { SetAxisLog(rightYAxis, 2, log); }

void GUIGraph2D::SetXAutoscaleMode(int32_t mode)
{
    if (mode == xAutoscaleMode)
        return;
    xAutoscaleMode = mode;
    // A strip chart's X axis is made linear when the mode is entered. The log message, if one is
    // due, therefore goes out before the autoscale message below.
    if (mode == kAutoscaleStripChart)
        SetXLogAxis(false);
    GAxisAutoscaleRecord record{0, mode, GetID()};
    Broadcast(kMsgAxisAutoscale, &record);
}

// Takes the base column's ID as it is at the time of the call; 0 means no tick column.
void GUIGraph2D::SetShowAllValuesAsMajorTicks(bool on) { xAxis.tickColumnID = on ? baseColumnID : 0; }

// Sends the limits, log flag and autoscale mode of all three axes without changing anything. It
// builds the records itself because the setters stay silent when a value is unchanged.
void GUIGraph2D::AnnounceAxisState()
{
    const uint32_t id = GetID();
    auto limit = [this, id](int32_t code, double value) {
        GAxisLimitRecord record{code, value, id};
        Broadcast(kMsgAxisLimitChanged, &record);
    };
    auto log = [this, id](int32_t axis, bool flag) {
        GAxisLogRecord record{axis, flag ? 1 : 0, id};
        Broadcast(kMsgAxisLog, &record);
    };
    auto mode = [this, id](int32_t axis, int32_t value) {
        GAxisAutoscaleRecord record{axis, value, id};
        Broadcast(kMsgAxisAutoscale, &record);
    };
    limit(0, xAxis.min);
    limit(1, xAxis.max);
    log(0, xAxis.isLog);
    mode(0, xAutoscaleMode);
    limit(2, yAxis.min);
    limit(3, yAxis.max);
    log(1, yAxis.isLog);
    mode(1, yAutoscaleMode);
    limit(4, rightYAxis.min);
    limit(5, rightYAxis.max);
    log(2, rightYAxis.isLog);
    mode(2, rightYAutoscaleMode);
}

// --- Linked objects -------------------------------------------------------------------------------

void GUIGraph2D::HandleRangeChange(const GAxisLimitRecord* record)
{
    // A NaN or infinite limit from a linked object is dropped before it reaches an axis. The null
    // test comes first, as the second condition reads the record.
    if (!OSAssert(record != nullptr, "GUIGraph2D", "HandleRangeChange", __LINE__) || !std::isfinite(record->value))
        return;
    switch (record->code)
    {
    case 0:
    case 1:
        // X and Y have separate link lists, so a graph can follow another one on one axis only.
        // The setter then announces the new limit under this graph's own ID, which passes it along
        // a chain of links. The saved defaults are not touched.
        if (!ContainsNonZeroID(GetXLinkIDs(), record->senderID))
            return;
        if (record->code == 0)
            SetXMin(record->value, false);
        else
            SetXMax(record->value, false);
        return;
    case 2:
    case 3:
        if (!ContainsNonZeroID(GetYLinkIDs(), record->senderID))
            return;
        if (record->code == 2)
            SetYMin(record->value, true, false);
        else
            SetYMax(record->value, true, false);
        return;
    // The right Y axis's codes 4 and 5 end here: its limits are announced but not followed.
    default:
        return;
    }
}

void GUIGraph2D::HandleLogChange(const GAxisLogRecord* record)
{
    if (!OSAssert(record != nullptr, "GUIGraph2D", "HandleLogChange", __LINE__))
        return;
    // Going through the setter also corrects limits that a logarithmic axis cannot show, and
    // passes the switch on to graphs linked to this one. Axis 2, the right Y axis, is not
    // followed.
    if (record->axis == 0 && ContainsNonZeroID(GetXLinkIDs(), record->senderID))
        SetXLogAxis(record->flag != 0);
    else if (record->axis == 1 && ContainsNonZeroID(GetYLinkIDs(), record->senderID))
        SetYLogAxis(record->flag != 0);
}

void GUIGraph2D::HandleAutoscaleChange(const GAxisAutoscaleRecord* record)
{
    if (!OSAssert(record != nullptr, "GUIGraph2D", "HandleAutoscaleChange", __LINE__))
        return;
    // X goes through its setter, so a strip-chart mode also makes the axis linear and the change
    // is announced again. The Y mode below is only stored and travels no further.
    if (record->axis == 0 && ContainsNonZeroID(GetXLinkIDs(), record->senderID))
        SetXAutoscaleMode(record->mode);
    else if (record->axis == 1 && ContainsNonZeroID(GetYLinkIDs(), record->senderID))
        yAutoscaleMode = record->mode;
}

// --- Zoom ----------------------------------------------------------------------------------------

bool GUIGraph2D::ZoomIn(bool apply)
{
    // A snapshot of the view taken before anything changes; ZoomOut goes back to it. It reaches
    // the stack only when the zoom is really applied.
    ZoomRecord record;
    record.ranges = GetRanges();
    if (hasSelection)
        record.selection = selectionRect;
    if (hasRightYAxis)
    {
        record.rightYMin = rightYAxis.min;
        record.rightYMax = rightYAxis.max;
    }

    // Starting from the present limits means that an axis the zoom leaves alone compares as
    // unchanged below, and its setters then announce nothing.
    double xMin = xAxis.min, xMax = xAxis.max;
    double yMin = yAxis.min, yMax = yAxis.max;
    double rMin = rightYAxis.min, rMax = rightYAxis.max;
    bool usable = true;
    if (hasSelection)
    {
        const GRealRect& s = selectionRect;
        std::tie(xMin, xMax) = Ordered(xAxis, s.left, s.right);
        usable = IsUsableRange(xAxis, xMin, xMax);
        // A selection without Y extent (a table's, a linked graph's, a flat
        // drag) zooms X only.
        if (s.top != s.bottom)
        {
            std::tie(yMin, yMax) = Ordered(yAxis, s.top, s.bottom);
            usable = usable && IsUsableRange(yAxis, yMin, yMax);
            if (hasRightYAxis)
            {
                // The selection is held in left-axis units. Going to pixels by the left axis and
                // back by the right one finds the right-axis values at the same height: with
                // linear axes of 0 .. 10 and 0 .. 100, a selection from 2 to 4 becomes 20 to 40.
                const GRealPoint a = PixelToDataPoint(DataPointToPixel(GRealPoint(s.left, s.top), false), true);
                const GRealPoint b =
                    PixelToDataPoint(DataPointToPixel(GRealPoint(s.right, s.bottom), false), true);
                std::tie(rMin, rMax) = Ordered(rightYAxis, a.y, b.y);
                usable = usable && IsUsableRange(rightYAxis, rMin, rMax);
            }
        }
    }
    else
    {
        std::tie(xMin, xMax) = ScaledRange(xAxis, 4.0);
        std::tie(yMin, yMax) = ScaledRange(yAxis, 4.0);
        // One refused axis refuses the whole zoom, so the axes never end up zoomed by different
        // numbers of steps.
        usable = !IsZoomRefused(xAxis, xMin, xMax) && !IsZoomRefused(yAxis, yMin, yMax);
        if (hasRightYAxis)
        {
            std::tie(rMin, rMax) = ScaledRange(rightYAxis, 4.0);
            usable = usable && !(rMax - rMin < kMinimumZoomExtent) && !IsZoomRefused(rightYAxis, rMin, rMax);
        }
    }
    // A zoom that would leave the view as it is is no zoom.
    const bool changes = xMin != xAxis.min || xMax != xAxis.max || yMin != yAxis.min || yMax != yAxis.max ||
                         (hasRightYAxis && (rMin != rightYAxis.min || rMax != rightYAxis.max));
    // With apply false this is a trial: the caller learns whether a zoom would do something, while
    // the limits, selection and zoom stack stay as they are.
    if (!usable || !changes || !apply)
        return usable && changes;

    zoomStack.push_back(record);
    // The selection has been used up by the zoom. Its rectangle is kept in the record, from which
    // ZoomOut can show it again.
    hasSelection = false;
    SetXMin(xMin, false);
    SetXMax(xMax, false);
    SetYMin(yMin, true, false);
    SetYMax(yMax, true, false);
    if (hasRightYAxis)
    {
        SetRightYMin(rMin, true);
        SetRightYMax(rMax, true);
    }
    XInvalidate();
    return true;
}

void GUIGraph2D::ZoomOut()
{
    if (zoomStack.empty())
    {
        // With nothing to go back to, the ranges are doubled about their middle. This is the
        // inverse of a stepped zoom: 25 .. 75 has step -25 and gives 0 .. 100.
        const std::pair<double, double> x = ScaledRange(xAxis, -2.0);
        const std::pair<double, double> y = ScaledRange(yAxis, -2.0);
        SetRanges(GRealRect(x.first, y.first, x.second, y.second));
        if (hasRightYAxis)
        {
            const std::pair<double, double> r = ScaledRange(rightYAxis, -2.0);
            SetRightYRange(r.first, r.second);
        }
    }
    else
    {
        // A copy, not a reference: pop_back destroys the element, and the record is still needed
        // below.
        const ZoomRecord record = zoomStack.back();
        zoomStack.pop_back();
        SetRanges(record.ranges);
        if (hasRightYAxis)
            SetRightYRange(record.rightYMin, record.rightYMax);
        const GRealRect& s = record.selection;
        SetSelectionRect(s, false);
        // Set last, so the restored rectangle decides: one without any extent means there was no
        // selection. An extent in X alone is enough, which covers selections that zoomed X only.
        hasSelection = s.left != s.right || s.top != s.bottom;
    }
    XInvalidate();
}

// --- Strip chart ---------------------------------------------------------------------------------

void GUIGraph2D::SetStripChartRangeFromCollection()
{
    if (xAutoscaleMode != kAutoscaleStripChart)
        return;
    // There may be no coordinator; the range then stays as it is.
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    // The axis shows a tenth of the collection's longest duration, in the collection's time unit:
    // 600 s gives 60 on an axis in seconds.
    const double max = ConvertSecondsToTimeUnits(record.MaxDuration, record.TimeUnit) / 10.0;
    if (!std::isfinite(max))
        return;
    // The default gets the same magnitude limit that SetXMax applies to the live value, so the two
    // agree.
    xAxis.defaultMax = LimitValueMagnitude(max);
    SetXMax(max, false);
    // The axis may have been made logarithmic after strip-chart mode was entered, and such an axis
    // cannot start at 0.
    const double min = xAxis.isLog ? 1.0 : 0.0;
    xAxis.defaultMin = min;
    SetXMin(min, false);
}

// --- Limit texts ---------------------------------------------------------------------------------

int32_t GUIGraph2D::GetLimitDecimals(double limit, const std::vector<double>& ticks)
{
    int32_t own = 0;
    if (std::isfinite(limit))
    {
        // Peels off one decimal digit per pass, five at most: 2.25 leaves 0.25, then 0.5, then 0,
        // and counts 2. The tolerances absorb binary rounding: 2.3 leaves 0.29999..., whose first
        // pass ends just below 1 and would otherwise run on to five digits.
        double fraction = std::fabs(limit - std::trunc(limit));
        while (fraction > 1e-6 && own < 5)
        {
            fraction *= 10.0;
            fraction -= std::trunc(fraction);
            // The digit that rounding would carry over ends the count.
            if (fraction > 1.0 - 1e-6)
                fraction = 0.0;
            ++own;
        }
    }
    // A limit gets at least as many decimals as the tick labels beside it. A limit that is not
    // finite adds none of its own.
    return std::max(own, GetTickDecimalPlaces(ticks));
}

namespace
{
// The text of one limit of an axis showing the columns.
cppstring LimitText(double limit, const GAxis& axis, const std::vector<uint32_t>& columnIDs, bool xAxis)
{
    // Only a single column can lend its time-of-day format and units to the text; with several,
    // the limit is shown as a plain number. Text labels on the X axis need just the first column.
    GColumn* column = columnIDs.size() == 1 ? dynamic_cast<GColumn*>(FindObjectByID(columnIDs.front())) : nullptr;
    if (xAxis && !columnIDs.empty())
        if (auto* base = dynamic_cast<GColumn*>(FindObjectByID(columnIDs.front())))
            if (base->ContainsOnlyText())
                return base->GetRowLabelAt(limit);
    if (column != nullptr && column->IsTimeOfDay() && column->startTime > 0 && std::isfinite(limit))
    {
        const double seconds = ConvertTimeUnitsToSeconds(limit, GetTimeUnitFromAbbreviation(column->GetUnits()));
        // Clamped to the 32-bit range first, because converting a larger double to int32_t is
        // undefined.
        const double whole = std::max(-2147483648.0, std::min(2147483647.0, std::trunc(seconds)));
        return ConvertToTimeOfDayFormat(int32_t(whole), column->timeOfDayFormat, column->startTime, false);
    }
    if (axis.isLog)
        return ConvertRealToString(limit, 1, kRealFormatScientific);
    // The limit itself accounts for five decimals at most, so the general format is reached only
    // through closely spaced ticks.
    const int32_t decimals = GUIGraph2D::GetLimitDecimals(limit, axis.ticks);
    return ConvertRealToString(limit, decimals, decimals >= 8 ? kRealFormatGeneral : kRealFormatFixed);
}
}  // namespace

cppstring GUIGraph2D::GetXMinText() const
{
    // Without a base column the list is empty, and the limit is shown as a number.
    return LimitText(xAxis.min, xAxis, baseColumnID != 0 ? std::vector<uint32_t>{baseColumnID} : std::vector<uint32_t>(),
                     true);
}

cppstring GUIGraph2D::GetXMaxText() const
{
    return LimitText(xAxis.max, xAxis, baseColumnID != 0 ? std::vector<uint32_t>{baseColumnID} : std::vector<uint32_t>(),
                     true);
}

cppstring GUIGraph2D::GetYMinText() const { return LimitText(yAxis.min, yAxis, GetPlottedYIDs(false), false); }

cppstring GUIGraph2D::GetYMaxText() const { return LimitText(yAxis.max, yAxis, GetPlottedYIDs(false), false); }

namespace
{
// Keeps the first occurrence of each ID, in order. LimitText counts the IDs, so a column listed
// twice would look like two columns and lose its time-of-day text.
std::vector<uint32_t> Unique(const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> unique;
    for (uint32_t id : ids)
        if (std::find(unique.begin(), unique.end(), id) == unique.end())
            unique.push_back(id);
    return unique;
}
}  // namespace

cppstring GUIGraph2D::GetRightYMinText() const
{
    return LimitText(rightYAxis.min, rightYAxis, Unique(GetRightYColumnIDs()), false);
}

cppstring GUIGraph2D::GetRightYMaxText() const
{
    return LimitText(rightYAxis.max, rightYAxis, Unique(GetRightYColumnIDs()), false);
}
