// Rates of periodic signals and counts of events: the peak-and-trough count,
// the rate, heart-rate and event-histogram built-ins.
#include <cmath>
#include <limits>

#include "core/data/GColumn.h"
#include "core/foundation/GNumberConstants.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{
// The most bins an event histogram makes.
constexpr double kMaxEventBins = 100000.0;


// The signal and time columns, then five numbers (window, two percentages,
// minimum range, step).
bool CheckRateArguments(GBuiltinArguments& a, int32_t code)
{
    GArgumentChecks checks(code);
    checks.Column(a.values[0], 1).Column(a.values[1], 2);
    // Positions are reported counted from 1, while a.values is indexed from 0.
    for (int position = 3; position <= 7; ++position)
        checks.Number(a.values[position - 1], position);
    return checks.Report();
}

GTreeValue tv_rate(GBuiltinArguments& a)
{
    if (!CheckRateArguments(a, kNodeRate))
        return GTreeValue::Number(kNaN);
    return RateColumn(a.values[0].values, a.values[1].values, a.values[2].number, a.values[3].number,
                      a.values[4].number, a.values[5].number, a.values[6].number);
}

// 60 times the rate over the time column, first converted to seconds: the
// second argument must be a plain reference to a column.
GTreeValue tv_beatsPerMinute(GBuiltinArguments& a)
{
    if (!CheckRateArguments(a, kNodeBeatsPerMinute))
        return GTreeValue::Number(kNaN);
    // The units needed for the conversion belong to the column object and not to the evaluated
    // values, so an argument without a source column gives NaN.
    GColumn* column = dynamic_cast<GColumn*>(FindObjectByID(a.values[1].sourceColumn));
    if (a.values[1].sourceColumn == 0 || column == nullptr)
        return GTreeValue::Number(kNaN);
    std::vector<double> seconds = column->GetValidValues();
    const int32_t unit = GetTimeUnitFromAbbreviation(column->GetUnits());
    // The conversion changes the local vector, not the column's own cells.
    if (unit != kTimeUnitSeconds)
        for (double& t : seconds)
            t = ConvertTimeUnitsToSeconds(t, unit);
    GTreeValue r = RateColumn(a.values[0].values, seconds, a.values[2].number, a.values[3].number, a.values[4].number,
                              a.values[5].number, a.values[6].number);
    // RateColumn works per second here, so 1.2 becomes 72; blank rows stay NaN.
    for (double& v : r.values)
        v *= 60.0;
    return r;
}

// An event row: a finite time and a marker of exactly 1.
bool IsEventRow(const std::vector<double>& t, const std::vector<double>& m, size_t i)
{
    // The caller must keep i below the size of both columns; there is no bounds test here.
    return std::isfinite(t[i]) && std::isfinite(m[i]) && m[i] == 1.0;
}

bool CheckEventArguments(GBuiltinArguments& a, int32_t code)
{
    const GTreeValue& width = a.values[2];
    return GArgumentChecks(code)
        .Column(a.values[0], 1)
        .Column(a.values[1], 2)
        .Number(width, 3)
        .Fail(width.number < kMinRealMagnitude, L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE", 3)
        .Report();
}

// Whether the bins over the span stay below the limit; otherwise the width
// is reported as too small.  X spans the earliest to the latest event, Y the
// first event in row order to the latest.
bool EventBinsFit(double span, double width, int32_t code)
{
    // A span of 10 with width 2 counts floor(5) + 1 = 6 bins. An infinite width gives one bin. The
    // negated form lets a NaN quotient through as fitting, and the callers handle a width that is
    // not finite themselves.
    const bool fits = !(std::floor(span / width) + 1.0 >= kMaxEventBins);
    return GArgumentChecks(code).Fail(!fits, L"IDSX_ARGUMENT_TOO_SMALL_FOR_BINS", 3).Report();
}

GTreeValue tv_CountEventsOverTimeX(GBuiltinArguments& a)
{
    if (!CheckEventArguments(a, kNodeCountEventsOverTimeX))
        return GTreeValue::Number(kNaN);
    const std::vector<double>& t = a.values[0].values;
    const std::vector<double>& m = a.values[1].values;
    const double w = a.values[2].number;
    GTreeValue result;
    result.scalar = false;
    const size_t n = std::min(t.size(), m.size());
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        if (!IsEventRow(t, m, i))
            continue;
        // any makes the first event set both ends, so the zeros in lo and hi never take part in
        // the comparison.
        if (!any || t[i] < lo)
            lo = t[i];
        if (!any || t[i] > hi)
            hi = t[i];
        any = true;
    }
    if (!any)
        return result;
    // Must come before the loop below, since it bounds how many starts are added.
    if (!EventBinsFit(hi - lo, w, kNodeCountEventsOverTimeX))
        return GTreeValue::Number(kNaN);
    // Bin k starts at lo + k w, as long as that still grows; a width that is
    // not finite gives the first bin only.
    result.values.push_back(lo);
    for (double k = 1.0; std::isfinite(w); k += 1.0)
    {
        const double start = lo + k * w;
        // The second test stops the loop when w is too small against lo to change the sum, which
        // would otherwise repeat the same start. For events from 2 to 7 and width 2 the starts are
        // 2, 4 and 6.
        if (!(start <= hi) || !(start > result.values.back()))
            break;
        result.values.push_back(start);
    }
    return result;
}

GTreeValue tv_CountEventsOverTimeY(GBuiltinArguments& a)
{
    if (!CheckEventArguments(a, kNodeCountEventsOverTimeY))
        return GTreeValue::Number(kNaN);
    const std::vector<double>& t = a.values[0].values;
    const std::vector<double>& m = a.values[1].values;
    const double w = a.values[2].number;
    GTreeValue result;
    result.scalar = false;
    const size_t n = std::min(t.size(), m.size());
    size_t first = 0;
    while (first < n && !IsEventRow(t, m, first))
        ++first;
    if (first == n)
        return result;
    // Bins are counted from the first event in row order, which need not be the earliest one.
    const double t0 = t[first];
    double latest = t0;
    for (size_t i = first; i < n; ++i)
        if (IsEventRow(t, m, i) && t[i] > latest)
            latest = t[i];
    // Besides reporting a narrow width, this bounds the index k below and with it the size the
    // result can grow to.
    if (!EventBinsFit(latest - t0, w, kNodeCountEventsOverTimeY))
        return GTreeValue::Number(kNaN);
    for (size_t i = first; i < n; ++i)
    {
        if (!IsEventRow(t, m, i))
            continue;
        // Events before the first one in row order have no bin.
        const double bin = std::trunc((t[i] - t0) / w);
        if (bin < 0.0)
            continue;
        // An infinite width or an overflowing difference can make the quotient NaN or infinite,
        // and converting that to size_t would be undefined; such events go to bin 0.
        const size_t k = std::isfinite(bin) ? size_t(bin) : 0;
        // Growing with zeros leaves bins that receive no event at 0 instead of NaN.
        if (result.values.size() <= k)
            result.values.resize(k + 1, 0.0);
        result.values[k] += 1.0;
    }
    return result;
}
}

// Finds the alternating peaks and troughs in rows first to last, both included, and turns their
// number and times into a rate. It returns 0 when the rows, the range or the number of extremes do
// not allow one. extremes may be null, and it is left untouched on the early returns.
double PeakRate(const std::vector<double>& values, const std::vector<double>& times, double percentA, double percentB,
                double minimumRange, uint32_t first, uint32_t last, std::vector<uint32_t>* extremes)
{
    // Rows outside the data count as no signal.
    if (first > last || last >= values.size() || last >= times.size())
        return 0.0;
    double lowest = values[first];
    double highest = values[first];
    for (uint32_t i = first; i <= last; ++i)
    {
        if (values[i] < lowest)
            lowest = values[i];
        if (values[i] > highest)
            highest = values[i];
    }
    const double range = highest - lowest;
    // A flat or weak signal ends here; the negated test also catches a NaN range.
    if (!(range > minimumRange))
        return 0.0;
    // The percentages may come in either order. With a lowest value of 10, a highest of 20 and
    // percentages 80 and 20, high is 18 and low is 12.
    const double high = lowest + range * (percentA > percentB ? percentA : percentB) / 100.0;
    const double low = lowest + range * (percentA < percentB ? percentA : percentB) / 100.0;

    // Two thresholds keep noise from adding extremes: a peak ends only when the signal drops below
    // low, and a trough only when it rises above high. Values in between do not change the state.
    enum State
    {
        kSeeking,
        kInPeak,
        kInTrough
    } state = kSeeking;
    std::vector<uint32_t> list;
    double tracked = kNaN;
    // Opens a new extreme at the given row; later rows of the same state may still move it.
    auto start = [&](State s, uint32_t row, double x) {
        state = s;
        list.push_back(row);
        tracked = x;
    };
    for (uint32_t i = first; i <= last; ++i)
    {
        const double x = values[i];
        switch (state)
        {
        case kSeeking:
            if (x > high)
                start(kInPeak, i, x);
            else if (x < low)
                start(kInTrough, i, x);
            break;
        case kInPeak:
            // The recorded peak moves to each higher row. As the comparison is strict, the first
            // of several equal maxima is kept.
            if (std::isfinite(tracked) && x > tracked)
            {
                list.back() = i;
                tracked = x;
            }
            if (x < low)
                start(kInTrough, i, x);
            break;
        case kInTrough:
            if (x > high)
                start(kInPeak, i, x);
            else if (std::isfinite(tracked) && x < tracked)
            {
                // Replaces the last entry instead of adding one, so the list keeps alternating
                // between peaks and troughs.
                list.back() = i;
                tracked = x;
            }
            break;
        }
    }

    double rate = 0.0;
    const size_t n = list.size();
    // Fewer than four extremes give 0, and so do equal times at both ends, which would otherwise
    // divide by zero.
    if (n >= 4)
    {
        // n - 2 over the time from the second extreme to the second-to-last.
        const size_t k = n - 2;
        const double dt = times[list[k]] - times[list[1]];
        if (dt != 0.0)
            rate = double(k) / (2.0 * dt);
    }
    if (extremes != nullptr)
        *extremes = list;
    return rate;
}

// Slides a time window over the data and takes PeakRate of each one. Rows where either column is
// not finite are removed first, so result rows count the remaining pairs. The result is an empty
// column when no window fits, and it ends at the last rate without padding.
GTreeValue RateColumn(const std::vector<double>& values, const std::vector<double>& times, double width,
                      double percentA, double percentB, double minimumRange, double step)
{
    GTreeValue result;
    result.scalar = false;
    std::vector<double> v, t;
    const size_t rows = std::min(values.size(), times.size());
    for (size_t i = 0; i < rows; ++i)
        if (std::isfinite(values[i]) && std::isfinite(times[i]))
        {
            v.push_back(values[i]);
            t.push_back(times[i]);
        }
    if (t.empty())
        return result;
    double tmin = t[0], tmax = t[0];
    for (double x : t)
    {
        tmin = x < tmin ? x : tmin;
        tmax = x > tmax ? x : tmax;
    }
    double w = width;
    // A width of 0 or less means a tenth of the time span: times from 0 to 50 give 5.
    if (w <= 0.0)
        w = std::fabs(tmax - tmin) / 10.0;
    // Also rejects a NaN width and a span of zero, so w is positive from here on.
    if (!(w > 0.0 && w <= tmax - tmin))
        return result;
    // A step of 0, NaN or at least the window width is ignored, and the windows then follow one
    // another without overlap.
    const bool stepping = step != 0.0 && !std::isnan(step) && w > step;
    const size_t n = t.size();
    const size_t last = n - 1;
    // Measured in row order, so times that run backwards give an empty result.
    if (!(t[last] - t[0] >= w))
        return result;

    std::vector<double>& out = result.values;
    size_t k = 0;
    for (;;)
    {
        size_t j = k;
        // Finds the first row at least w away from row k. As w is positive, j ends above k, so the
        // window k to j - 1 holds at least one row.
        while (j < n && !(std::fabs(t[j] - t[k]) >= w))
            ++j;
        if (j >= n)
            break;
        const double r = PeakRate(v, t, percentA, percentB, minimumRange, uint32_t(k), uint32_t(j - 1));
        // Blank rows fill the output up to j, the row just after the window. With times 0 to 5,
        // width 2 and no step, the rates land in rows 2 and 5.
        if (out.size() < j)
            out.resize(j, kNaN);
        out.push_back(r);
        // With a step the next window starts at the first row at least that far from this start,
        // always one row on or more. Without one it starts after row j, which belongs to neither
        // window.
        if (stepping)
        {
            size_t next = k + 1;
            while (next < n && !(std::fabs(t[next] - t[k]) >= step))
                ++next;
            k = next;
        }
        else
            k = j + 1;
        // Stops once the time left is shorter than a window.
        if (k >= n || t[last] - t[k] < w)
            break;
    }
    return result;
}

void RegisterRateBuiltins()
{
    RegisterBuiltinFunction(kNodeRate, tv_rate);
    RegisterBuiltinFunction(kNodeBeatsPerMinute, tv_beatsPerMinute);
    RegisterBuiltinFunction(kNodeCountEventsOverTimeX, tv_CountEventsOverTimeX);
    RegisterBuiltinFunction(kNodeCountEventsOverTimeY, tv_CountEventsOverTimeY);
}
