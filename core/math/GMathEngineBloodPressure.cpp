// The oscillometric blood-pressure analysis and the six built-ins that keep
// one of its results each.
#include <cmath>
#include <limits>

#include "core/math/GMathEngine.h"
#include "core/foundation/GNumberConstants.h"
#include "core/foundation/GRect.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{
// Tolerance for the zero floor: a detrended value below it counts as lying on the floor.
constexpr double kTiny = kMinRealMagnitude;

// Built anew in each run of the analysis, so a run works with one fixed set of values.
struct BloodPressureSettings
{
    BloodPressureSettings()
    {
        minimumLength = GetNumberByKey(L"IDSX_BP_MIN_EXPERIMENT_LENGTH", 40);
        delay = GetNumberByKey(L"IDSX_BP_DELAY_FROM_MAX", 3);
        drop = GetNumberByKey(L"IDSX_BP_ERROR_DROP", 2);
        // Row and peak counts are cut to whole numbers here because they are later cast to size_t,
        // compared with counts or printed without decimals.
        dropRows = std::trunc(GetNumberByKey(L"IDSX_BP_ERROR_DROP_NUM", 4));
        lowPressureEnd = GetNumberByKey(L"IDSX_BP_LOW_PRESSURE_END", 60);
        // A value such as 0.5 truncates to 0 and is then replaced by 200. With a block of 0 the
        // detrending loop would never advance.
        flattenSize = std::trunc(GetNumberByKey(L"IDSX_BP_SUBSAMPLE_FLATTEN_SIZE", 200));
        lowThreshold = GetNumberByKey(L"IDSX_BP_LOW_THRESHOLD", 0.25);
        highThreshold = GetNumberByKey(L"IDSX_BP_HIGH_THRESHOLD", 0.75);
        noise = GetNumberByKey(L"IDSX_BP_NOISE", 0.1);
        minimumPeaks = std::trunc(GetNumberByKey(L"IDSX_BP_MIN_PEAKS", 30));
        outlierThreshold = GetNumberByKey(L"IDSX_BP_HIGH_OUTLIER_PEAK_INDEX_THRESHOLD", 1.8);
        systolicFraction = GetNumberByKey(L"IDSX_BP_SYSTOLIC_PEAK_FRACTION", 0.45);
        diastolicFraction = GetNumberByKey(L"IDSX_BP_DIASTOLIC_PEAK_FRACTION", 0.78);
        // Blocks of at least one row.
        if (!(flattenSize >= 1.0))
            flattenSize = 200;
    }
    double minimumLength, delay, drop, dropRows, lowPressureEnd, flattenSize, lowThreshold, highThreshold, noise,
        minimumPeaks, outlierThreshold, systolicFraction, diastolicFraction;
};

// The line comes in as a parameter so that __LINE__ names the place of the call and not this
// helper.
void TraceAnalysis(const cppstring& text, int line)
{
    Trace(text, "GMathEngineBloodPressure", "FindSystolicAndDiastolic", line);
}

void FitLine(const std::vector<GRealPoint>& points, double* slope, double* intercept)
{
    CalculateLinearFit(points, slope, intercept);
}

// The pressure of the first row i >= 1 whose time pair brackets t.
double PressureAtTime(const std::vector<double>& p, const std::vector<double>& t, size_t n, double at)
{
    // There is no interpolation: the later row of the pair supplies the pressure. With times 1.0
    // and 1.1, asking for 1.04 returns the pressure measured at 1.1.
    for (size_t i = 1; i < n; ++i)
        if (IsValueBetween(t[i - 1], at, t[i]))
            return p[i];
    return kNaN;
}
}

// Any output pointer may be null, and its result is then skipped. The four numbers are NaN until
// computed, but the two columns are written only after the peak search succeeds, so an early
// return leaves them as the caller passed them.
void FindSystolicAndDiastolic(const std::vector<double>& p, const std::vector<double>& t, double* systolic,
                              double* diastolic, double* pulse, double* meanPressure, std::vector<double>* oscillations,
                              std::vector<double>* oscillatoryPeaks)
{
    for (double* out : {systolic, diastolic, pulse, meanPressure})
        if (out != nullptr)
            *out = kNaN;
    const BloodPressureSettings s;
    // Rows beyond the end of the shorter column are ignored.
    const size_t n = p.size() < t.size() ? p.size() : t.size();
    // The empty case has to be tested first, since n - 1 would wrap around. The negated comparison
    // also returns when the duration is NaN.
    if (n == 0 || !(t[n - 1] - t[0] > s.minimumLength))
        return;

    size_t maxRow = 0;
    double highest = -std::numeric_limits<double>::infinity();
    // The strict comparison keeps the first of several equal maxima, and a NaN pressure is never
    // chosen.
    for (size_t i = 0; i < n; ++i)
        if (p[i] > highest)
        {
            highest = p[i];
            maxRow = i;
        }
    size_t start = maxRow;
    // Skips the rows just after the maximum. With the maximum at time 12 and a delay of 3, the
    // analysis starts at the first row whose time is at least 15. A delay of zero or less starts
    // at the maximum itself.
    if (t[maxRow] < t[maxRow] + s.delay)
    {
        start = maxRow + 1;
        while (start < n && t[start] < t[maxRow] + s.delay)
            ++start;
    }
    if (start + 1 >= n)
        return;

    // The analysed rows: until the cuff comes off or the pressure is low.
    std::vector<double> a, b;
    // Anything below 1, and NaN, falls back to 4 rows, so the comparison below always looks at an
    // earlier row.
    const size_t dropRows = s.dropRows >= 1.0 ? size_t(s.dropRows) : 4;
    for (size_t k = start; k < n; ++k)
    {
        // Neither stop condition applies until the recording has run for the minimum length,
        // counted from its first row and not from start.
        if (t[k] - t[0] > s.minimumLength)
        {
            // The fall is measured only where enough rows precede.
            if (k >= dropRows && p[k - dropRows] - s.drop > p[k])
            {
                TraceAnalysis(L"Assume cuff removal at index: " + ConvertUnsignedLongToString(uint32_t(k)), __LINE__);
                break;
            }
            // As with the sudden fall above, the row that triggers the stop is not part of the
            // analysed rows.
            if (p[k] < s.lowPressureEnd)
                break;
        }
        a.push_back(t[k]);
        b.push_back(p[k]);
    }
    // The very first row can already meet a stop condition, which leaves nothing to analyse.
    if (a.empty())
        return;
    const size_t rows = a.size();
    const size_t block = size_t(s.flattenSize);

    // Detrend block by block and lift each block's floor to 0.
    for (size_t first = 0; first < rows; first += block)
    {
        // The last block may be shorter than the others and gets a line of its own.
        const size_t last = first + block < rows ? first + block : rows;
        std::vector<GRealPoint> points;
        for (size_t j = first; j < last; ++j)
            points.emplace_back(a[j], b[j]);
        double slope = 0.0, intercept = 0.0;
        FitLine(points, &slope, &intercept);
        size_t lowest = first;
        for (size_t j = first; j < last; ++j)
        {
            // Takes the slow pressure trend out, so that b holds only the deviation from the
            // block's fitted line. The index lowest never runs ahead of j, so both sides of the
            // next comparison are already detrended.
            b[j] -= intercept + slope * a[j];
            if (b[j] < b[lowest])
                lowest = j;
        }
        // Deviations of -0.4, 0.1 and 0.3 become 0, 0.5 and 0.7. This relies on the lowest
        // deviation being zero or negative.
        const double lift = std::fabs(b[lowest]);
        for (size_t j = first; j < last; ++j)
            b[j] += lift;
    }

    // Peaks: the highest row of each excursion above the high band that
    // falls below the low band again; blocks end on the zero floor.
    std::vector<int64_t> peaks;
    size_t from = 0;
    size_t end = block;
    // The row of the highest point in the current excursion, or -1 when there is none. It is kept
    // outside the loop so that an excursion can continue into the next block.
    int64_t inProgress = -1;
    do
    {
        // Moves the end of the block forward to the next row on the floor, so that the cut does
        // not fall inside a pulse. When no such row follows, the end stays where it was.
        if (end < rows && !(b[end] < kTiny))
        {
            size_t later = end + 1;
            while (later < rows && !(b[later] < kTiny))
                ++later;
            if (later < rows)
                end = later;
        }
        // The last stretch takes in the remaining rows. With 500 rows, blocks of 200 and an end at
        // 430, the end becomes 499. Adding the block size afterwards passes rows and ends the
        // loop. It also keeps b[end] within the column when there are fewer rows than one block.
        if (end + block >= rows)
            end = rows - 1;
        // This is only traced; the stretch is still searched.
        if (b[end] > kTiny)
            TraceAnalysis(L"Possible bad subsample in FindSystolicAndDiastolic", __LINE__);
        if (from < end)
        {
            size_t top = from;
            for (size_t j = from; j < end; ++j)
                if (b[j] > b[top])
                    top = j;
            // The bands follow the tallest row of the stretch. With fractions 0.25 and 0.75, a top
            // of 2.0 gives bands at 0.5 and 1.5. A top of 0.15 leaves only 0.075 between them,
            // which is below a noise limit of 0.1, so that stretch yields no peaks.
            const double low = b[top] * s.lowThreshold;
            const double high = b[top] * s.highThreshold;
            if (high - low > s.noise)
                for (size_t j = from; j < end; ++j)
                {
                    if (b[j] > high && (inProgress < 0 || b[j] > b[size_t(inProgress)]))
                        inProgress = int64_t(j);
                    // Falling below the low band closes the excursion and records its highest row.
                    // Small dips that stay above the band do not split a pulse into two peaks.
                    if (b[j] < low && inProgress >= 0)
                    {
                        peaks.push_back(inProgress);
                        inProgress = -1;
                    }
                }
        }
        from = end;
        end += block;
    } while (end < rows);

    if (double(peaks.size()) < s.minimumPeaks)
    {
        TraceAnalysis(L"Found less than " + ConvertRealToString(s.minimumPeaks, 0, kRealFormatFixed) + L" peaks.",
                      __LINE__);
        return;
    }
    // Outliers: far higher than the previous kept peak.
    double limit = b[size_t(peaks[0])] * s.outlierThreshold;
    for (size_t e = 1; e < peaks.size(); ++e)
    {
        const double height = b[size_t(peaks[e])];
        if (height > limit)
            peaks[e] = -1;
        else
            limit = height * s.outlierThreshold;
    }
    // An index into peaks, not a row. Of equally high peaks the earliest wins.
    int64_t largest = -1;
    for (size_t e = 0; e < peaks.size(); ++e)
        if (peaks[e] >= 0 && (largest < 0 || b[size_t(peaks[e])] > b[size_t(peaks[size_t(largest)])]))
            largest = int64_t(e);
    if (largest < 0)
    {
        TraceAnalysis(L"Could not find a good max peak value", __LINE__);
        return;
    }
    const size_t y = size_t(largest);
    const double tmax = a[size_t(peaks[y])];
    std::vector<GRealPoint> rising, falling;
    for (size_t e = 0; e < peaks.size(); ++e)
    {
        if (peaks[e] < 0)
            continue;
        const GRealPoint point(a[size_t(peaks[e])], b[size_t(peaks[e])]);
        // The largest peak goes into both lists, so both fitted lines take it into account.
        if (e <= y)
            rising.push_back(point);
        if (e >= y)
            falling.push_back(point);
    }

    if (oscillations != nullptr)
    {
        // The rows before start are filled with NaN so that each value stays on the same row as
        // its input pressure. Rows after the analysed part are not added, so the column can be
        // shorter than the input.
        oscillations->assign(start, kNaN);
        oscillations->insert(oscillations->end(), b.begin(), b.end());
    }
    if (oscillatoryPeaks != nullptr)
    {
        oscillatoryPeaks->assign(start, kNaN);
        // The next analysed row still to be written. Kept peaks at rows 2 and 5 give NaN, NaN,
        // peak, NaN, NaN, peak after the leading rows, and the column ends with the last kept
        // peak.
        size_t cursor = 0;
        for (int64_t e : peaks)
        {
            if (e < 0)
                continue;
            while (cursor < size_t(e))
            {
                oscillatoryPeaks->push_back(kNaN);
                ++cursor;
            }
            oscillatoryPeaks->push_back(b[size_t(e)]);
            cursor = size_t(e) + 1;
        }
    }
    if (systolic != nullptr)
    {
        double slope = 0.0, intercept = 0.0;
        FitLine(rising, &slope, &intercept);
        if (!(slope > 0.0))
            TraceAnalysis(L"Bad slope in systolic calculation", __LINE__);
        else
        {
            // The time at which the rising line crosses zero. On a straight line, a fraction of
            // the height at tmax is reached at the same fraction of the way there: with t0 = 10,
            // tmax = 30 and 0.45, the pressure is read at time 19.
            const double t0 = -intercept / slope;
            *systolic = PressureAtTime(p, t, n, t0 + s.systolicFraction * (tmax - t0));
        }
    }
    if (diastolic != nullptr)
    {
        double slope = 0.0, intercept = 0.0;
        FitLine(falling, &slope, &intercept);
        if (!(slope < 0.0))
            TraceAnalysis(L"Bad slope in diastolic calculation", __LINE__);
        else
        {
            // The zero crossing now lies after the maximum, so the way from tmax is one minus the
            // fraction. With tmax = 30, t0 = 70 and 0.78, the pressure is read at time 38.8, where
            // the line still has 78 percent of its height at tmax.
            const double t0 = -intercept / slope;
            *diastolic = PressureAtTime(p, t, n, tmax + (t0 - tmax) * (1.0 - s.diastolicFraction));
        }
    }
    if (pulse != nullptr)
    {
        // If no kept peak follows the largest one there is no time span to divide by, and the
        // pulse stays NaN.
        int64_t lastKept = -1;
        for (size_t e = y + 1; e < peaks.size(); ++e)
            if (peaks[e] >= 0)
                lastKept = int64_t(e);
        if (lastKept >= 0)
        {
            const double span = a[size_t(peaks[size_t(lastKept)])] - tmax;
            if (span > kTiny)
                *pulse = double(peaks.size() - y) / span * 60.0;
        }
    }
    if (meanPressure != nullptr)
        *meanPressure = PressureAtTime(p, t, n, tmax);
}

namespace
{
enum BloodPressureResult
{
    kSystolic,
    kDiastolic,
    kPulse,
    kMeanPressure,
    kOscillations,
    kOscillatoryPeaks
};

// The result is chosen at compile time, so each instance is a plain function that fits the table
// of built-ins. Each call runs the whole analysis again for its one result.
template <BloodPressureResult Which>
GTreeValue BloodPressure(GBuiltinArguments& a)
{
    const std::vector<double>& p = a.values[0].values;
    const std::vector<double>& t = a.values[1].values;
    GTreeValue result;
    double number = kNaN;
    std::vector<double> column;
    switch (Which)
    {
    case kSystolic:
        FindSystolicAndDiastolic(p, t, &number, nullptr, nullptr, nullptr, nullptr, nullptr);
        break;
    case kDiastolic:
        FindSystolicAndDiastolic(p, t, nullptr, &number, nullptr, nullptr, nullptr, nullptr);
        break;
    case kPulse:
        FindSystolicAndDiastolic(p, t, nullptr, nullptr, &number, nullptr, nullptr, nullptr);
        break;
    case kMeanPressure:
        FindSystolicAndDiastolic(p, t, nullptr, nullptr, nullptr, &number, nullptr, nullptr);
        break;
    case kOscillations:
        FindSystolicAndDiastolic(p, t, nullptr, nullptr, nullptr, nullptr, &column, nullptr);
        break;
    case kOscillatoryPeaks:
        FindSystolicAndDiastolic(p, t, nullptr, nullptr, nullptr, nullptr, nullptr, &column);
        break;
    }
    // When the analysis gives up early the column is still empty here, and it becomes a single
    // missing row.
    if (Which == kOscillations || Which == kOscillatoryPeaks)
    {
        // Never an empty column.
        if (column.empty())
            column.push_back(kNaN);
        result.scalar = false;
        result.values = std::move(column);
    }
    else
        result.number = number;
    return result;
}
}

// Called while the table of built-ins is being filled. No element kernels are registered for these
// codes, since each result depends on the whole columns.
void RegisterBloodPressureBuiltins()
{
    RegisterBuiltinFunction(kNodeSystolic, BloodPressure<kSystolic>);
    RegisterBuiltinFunction(kNodeDiastolic, BloodPressure<kDiastolic>);
    RegisterBuiltinFunction(kNodePulse, BloodPressure<kPulse>);
    RegisterBuiltinFunction(kNodeMeanArterialPressure, BloodPressure<kMeanPressure>);
    RegisterBuiltinFunction(kNodeOscillations, BloodPressure<kOscillations>);
    RegisterBuiltinFunction(kNodeOscillatoryPeaks, BloodPressure<kOscillatoryPeaks>);
}
