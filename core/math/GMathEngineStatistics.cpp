// Column statistics and row-sequence built-ins, and the minimum, maximum and
// modulo built-ins.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/math/GMathEngine.h"
#include "core/foundation/GNumberConstants.h"
#include "core/math/GTreeNode.h"
#include "core/foundation/GUtils.h"

namespace
{




// --- Statistics -------------------------------------------------------------------

GTreeValue tv_sum(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    if (v.scalar)
        return GTreeValue::Number(v.number);
    // Each row holds the sum of the finite values up to it, so a gap repeats the total before it:
    // 1, NaN, 3 gives 1, 1, 4. A gap at the top gives 0, not NaN.
    std::vector<double> totals(v.values.size());
    double total = 0.0;
    for (size_t i = 0; i < v.values.size(); ++i)
    {
        if (std::isfinite(v.values[i]))
            total += v.values[i];
        totals[i] = total;
    }
    return GTreeValue::Column(std::move(totals));
}

GTreeValue tv_mean(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    return GTreeValue::Number(v.scalar ? v.number : GetMeanOfFiniteValues(v.values));
}

GTreeValue tv_median(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    if (v.scalar)
        return GTreeValue::Number(v.number);
    std::vector<double> finite;
    finite.reserve(v.values.size());
    for (double x : v.values)
        if (std::isfinite(x))
            finite.push_back(x);
    // Without this exit an empty or wholly non-finite column would index past the end of finite
    // below.
    if (finite.empty())
        return GTreeValue::Number(kNaN);
    const size_t middle = finite.size() / 2;
    // A full sort isn't needed: nth_element puts the middle value in place with nothing larger
    // before it. For an even count the lower middle is then the largest of the front part: 4, 1,
    // 3, 2 has upper 3 and lower 2, which gives 2.5.
    std::nth_element(finite.begin(), finite.begin() + long(middle), finite.end());
    const double upper = finite[middle];
    if (finite.size() % 2 == 1)
        return GTreeValue::Number(upper);
    const double lower = *std::max_element(finite.begin(), finite.begin() + long(middle));
    return GTreeValue::Number((lower + upper) * 0.5);
}

GTreeValue tv_stddev(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    // Unlike the mean and the median, which pass a plain number through, this one reports a number
    // as an argument error.
    if (!GArgumentChecks(kNodeStddev).Column(v, 1).Report())
        return GTreeValue::Number(kNaN);
    if (v.values.size() < 2)
        return GTreeValue::Number(kNaN);
    // Sample deviation over the finite values; NaN for fewer than two.
    return GTreeValue::Number(std::sqrt(GetSampleVariance(GetMeanOfFiniteValues(v.values), v.values)));
}

GTreeValue tv_delta(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    if (v.scalar || v.values.empty())
        return GTreeValue::Number(kNaN);
    const std::vector<double>& x = v.values;
    std::vector<double> d(x.size(), kNaN);
    // Holds the last finite value rather than the row before, so a difference reaches across a
    // gap: 1, NaN, 4 gives NaN, NaN, 3. The first row has nothing before it and stays NaN.
    double previous = x[0];
    for (size_t i = 1; i < x.size(); ++i)
    {
        if (std::isfinite(x[i]) && std::isfinite(previous))
            d[i] = x[i] - previous;
        if (std::isfinite(x[i]))
            previous = x[i];
    }
    return GTreeValue::Column(std::move(d));
}

// Triangular weights 2 (W - |i - k|) over a window of W rows that stays
// inside the column.
GTreeValue tv_smoothAve(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    if (v.scalar)
        return GTreeValue::Number(v.number);
    const std::vector<double>& x = v.values;
    const size_t n = x.size();
    if (n == 0)
        return GTreeValue::Column(std::vector<double>(1, kNaN));
    if (n == 1)
        return GTreeValue::Column(std::vector<double>(1, x[0]));
    // Two rows are too few for a centred window, so both get the plain average, and a NaN in
    // either makes both NaN.
    if (n == 2)
        return GTreeValue::Column(std::vector<double>(2, (x[0] + x[1]) * 0.5));
    size_t w = std::min<size_t>(n, GetDocumentSmoothingPoints());
    // An odd width gives the window a centre row with h rows on each side; a width of 6 becomes 5,
    // with h = 2.
    if (w % 2 == 0)
        --w;
    if (w < 1)
        w = 1;
    const size_t h = (w - 1) / 2;
    std::vector<double> result(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Near the ends the window is moved inward, not cut short. With n = 10 and w = 5, row 0
        // uses rows 0 to 4 and row 9 uses rows 5 to 9. The weights still peak at row i, so they
        // are lopsided there.
        size_t first = i <= h ? 0 : i - h;
        if (first + w - 1 >= n)
            first = n - w;
        double sum = 0.0, weights = 0.0;
        for (size_t k = first; k < first + w; ++k)
        {
            // A skipped row adds to neither sum, so dividing by the weights actually used keeps
            // the average unbiased by gaps; with no finite row in the window the result is NaN.
            if (!std::isfinite(x[k]))
                continue;
            const double distance = double(i > k ? i - k : k - i);
            const double weight = 2.0 * (double(w) - distance);
            sum += weight * x[k];
            weights += weight;
        }
        result[i] = weights > 0.0 ? sum / weights : kNaN;
    }
    return GTreeValue::Column(std::move(result));
}

GTreeValue tv_collapse(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    if (v.scalar)
        return GTreeValue::Number(std::isfinite(v.number) ? v.number : kNaN);
    std::vector<double> kept;
    kept.reserve(v.values.size());
    for (double x : v.values)
        if (std::isfinite(x))
            kept.push_back(x);
    // The result is shorter than the input when rows were dropped, so its rows no longer line up
    // with the other columns.
    return GTreeValue::Column(std::move(kept));
}

GTreeValue tv_collapseIndirect(GBuiltinArguments& a)
{
    const GTreeValue& values = a.values[0];
    const GTreeValue& guide = a.values[1];
    // This one names its second argument with IDSX_SECOND.
    if (!GArgumentChecks(kNodeCollapseIndirect)
             .Column(values, 1)
             .FailWithOrdinal(guide.scalar, L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_SECOND")
             .Report())
        return GTreeValue::Number(kNaN);
    // Rows past the shorter column are dropped. Only the guide decides what stays, so a NaN in the
    // values column is kept where the guide is finite.
    const size_t n = std::min(values.values.size(), guide.values.size());
    std::vector<double> kept;
    for (size_t i = 0; i < n; ++i)
        if (std::isfinite(guide.values[i]))
            kept.push_back(values.values[i]);
    return GTreeValue::Column(std::move(kept));
}

GTreeValue tv_Value(GBuiltinArguments& a)
{
    const GTreeValue& offset = a.values[0];
    const GTreeValue& column = a.values[1];
    // NaN is refused here because it never equals its own floor, while an infinity does and
    // passes.
    const bool whole = offset.scalar && offset.number == std::floor(offset.number);
    if (!GArgumentChecks(kNodeValue).Fail(!whole, L"IDSX_ARGUMENT_SHOULD_BE_INTEGER", 1).Column(column, 2).Report())
        return GTreeValue();
    // An infinite offset counts as 0.
    const int64_t shift = SafeRealToLong(offset.number);
    const int64_t n = int64_t(column.values.size());
    std::vector<double> shifted(size_t(n), kNaN);
    // A positive offset reads further down the column: offset 1 on 10, 20, 30 gives 20, 30, NaN,
    // and offset -1 gives NaN, 10, 20. Rows that would read outside keep their NaN.
    for (int64_t i = 0; i < n; ++i)
        if (i + shift >= 0 && i + shift < n)
            shifted[size_t(i)] = column.values[size_t(i + shift)];
    return GTreeValue::Column(std::move(shifted));
}

// --- Minimum, maximum, modulo -------------------------------------------------------

template <bool Smallest>
GTreeValue Extreme(GBuiltinArguments& a, int32_t code)
{
    const GTreeValue& v = a.values[0];
    if (!GArgumentChecks(code).Column(v, 1).Report())
        return GTreeValue::Number(kNaN);
    double result = kNaN;
    // The flag is needed because every comparison with the initial NaN is false, so the first
    // finite value would otherwise never be taken. With no finite value the result stays NaN.
    bool found = false;
    for (double x : v.values)
    {
        if (!std::isfinite(x))
            continue;
        if (!found || (Smallest ? x < result : x > result))
            result = x;
        found = true;
    }
    return GTreeValue::Number(result);
}

GTreeValue tv_min(GBuiltinArguments& a) { return Extreme<true>(a, kNodeMin); }
GTreeValue tv_max(GBuiltinArguments& a) { return Extreme<false>(a, kNodeMax); }

// Row by row the smaller (or larger) of a column and a number or a column.
template <bool Smaller>
GTreeValue Extreme2(GBuiltinArguments& a, int32_t code)
{
    const GTreeValue& left = a.values[0];
    const GTreeValue& right = a.values[1];
    if (!GArgumentChecks(code).Column(left, 1).Report())
        return GTreeValue::Number(kNaN);
    std::vector<double> result;
    if (right.scalar)
    {
        // The number is taken as it is: a NaN compares false.
        const double b = right.number;
        result.resize(left.values.size());
        for (size_t i = 0; i < left.values.size(); ++i)
        {
            const double x = left.values[i];
            // Only the column's value is tested here, so an infinite number can win: the smaller
            // of 5 and minus infinity is minus infinity. With two columns, a non-finite value on
            // either side gives NaN.
            result[i] = !std::isfinite(x) ? kNaN : ((Smaller ? x > b : x < b) ? b : x);
        }
    }
    else
    {
        const size_t n = std::min(left.values.size(), right.values.size());
        result.resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            const double x = left.values[i], b = right.values[i];
            result[i] = !std::isfinite(x) || !std::isfinite(b) ? kNaN : ((Smaller ? b < x : b > x) ? b : x);
        }
    }
    return GTreeValue::Column(std::move(result));
}

GTreeValue tv_min2(GBuiltinArguments& a) { return Extreme2<true>(a, kNodeMin2); }
GTreeValue tv_max2(GBuiltinArguments& a) { return Extreme2<false>(a, kNodeMax2); }

GTreeValue tv_modulo(GBuiltinArguments& a) { return PairElementwise(a.values[0], a.values[1], FloorModulo); }
}

// The floor gives the result the sign of the divisor, unlike std::fmod: -7 and 3 give -7 + 9 = 2,
// while 7 and -3 give 7 - 9 = -2. A zero divisor or a non-finite operand gives NaN.
double FloorModulo(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b) || b == 0.0)
        return kNaN;
    return a - b * std::floor(a / b);
}

// Ties each node code to its function. The functions that check arguments pass the same code to
// GArgumentChecks, so a code changed here must be changed there as well.
void RegisterStatisticsBuiltins()
{
    RegisterBuiltinFunction(kNodeSum, tv_sum);
    RegisterBuiltinFunction(kNodeMean, tv_mean);
    RegisterBuiltinFunction(kNodeMedian, tv_median);
    RegisterBuiltinFunction(kNodeStddev, tv_stddev);
    RegisterBuiltinFunction(kNodeDelta, tv_delta);
    RegisterBuiltinFunction(kNodeSmoothAve, tv_smoothAve);
    RegisterBuiltinFunction(kNodeCollapse, tv_collapse);
    RegisterBuiltinFunction(kNodeCollapseIndirect, tv_collapseIndirect);
    RegisterBuiltinFunction(kNodeValue, tv_Value);
    RegisterBuiltinFunction(kNodeMin, tv_min);
    RegisterBuiltinFunction(kNodeMax, tv_max);
    RegisterBuiltinFunction(kNodeMin2, tv_min2);
    RegisterBuiltinFunction(kNodeMax2, tv_max2);
    RegisterBuiltinFunction(kNodeModulo, tv_modulo);
}
