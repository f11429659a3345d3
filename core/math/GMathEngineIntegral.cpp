// Integral, interpolation and subset built-ins.
#include <cmath>
#include <limits>

#include "core/math/GMathEngine.h"
#include "core/foundation/GNumberConstants.h"
#include "core/math/GTreeNode.h"

namespace
{




// The running trapezoid sum of y over x; a gap is bridged by one trapezoid.
GTreeValue tv_integral(GBuiltinArguments& a)
{
    const GTreeValue& y = a.values[0];
    const GTreeValue& x = a.values[1];
    if (!GArgumentChecks(kNodeIntegral).Column(y, 1).Column(x, 2).Report())
        return GTreeValue::Number(kNaN);
    if (y.values.empty() || x.values.empty())
        return GTreeValue::Number(kNaN);
    // Rows past the end of the shorter column are dropped, so the result can be shorter than
    // either argument.
    const size_t n = std::min(x.values.size(), y.values.size());
    std::vector<double> result(n, kNaN);
    bool hasPrevious = false;
    double px = 0.0, py = 0.0, sum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double xi = x.values[i], yi = y.values[i];
        // A skipped row keeps its NaN and leaves px and py alone, so the next trapezoid starts
        // from the last usable point.
        if (!std::isfinite(xi) || !std::isfinite(yi))
            continue;
        if (hasPrevious)
        {
            // With x 0, 1, 2, 4 and y 1, 3, NaN, 5 the sums are 0, 2, NaN and 2 + 4 * 3 = 14.
            // Where x falls, the area is subtracted.
            sum = sum + ((py + yi) * 0.5) * (xi - px);
            result[i] = sum;
        }
        else
            result[i] = 0.0;
        hasPrevious = true;
        px = xi;
        py = yi;
    }
    return GTreeValue::Column(std::move(result));
}

// Empty rows filled along straight lines between their usable neighbours
// (rows equally spaced); the ends take the nearest usable value.
GTreeValue tv_interpolate(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    if (!GArgumentChecks(kNodeInterpolate).Column(v, 1).Report())
        return GTreeValue::Number(kNaN);
    std::vector<double> result = v.values;
    const size_t n = result.size();
    size_t first = 0;
    while (first < n && !std::isfinite(result[first]))
        ++first;
    // This also catches an empty column, so n - 1 below cannot wrap around.
    if (first == n)
        return GTreeValue::Number(kNaN);
    size_t last = n - 1;
    // No bounds test is needed: the scan stops at first at the latest, which is finite.
    while (!std::isfinite(result[last]))
        --last;
    for (size_t m = 0; m < first; ++m)
        result[m] = result[first];
    for (size_t m = last + 1; m < n; ++m)
        result[m] = result[last];
    // i stands on a finite value at every pass, and the finite value at last stops the inner scan
    // for k.
    size_t i = first;
    while (i < last)
    {
        size_t k = i + 1;
        while (!std::isfinite(result[k]))
            ++k;
        const double from = result[i], to = result[k];
        // For 2, NaN, NaN, 8 the gap spans k - i = 3 rows, so the blanks become 4 and 6.
        for (size_t m = i + 1; m < k; ++m)
            result[m] = from + double(m - i) * (to - from) / double(k - i);
        i = k;
    }
    return GTreeValue::Column(std::move(result));
}

// Every stride-th usable value from the start-th one (counted from 1).
GTreeValue tv_subset(GBuiltinArguments& a)
{
    const GTreeValue& v = a.values[0];
    const GTreeValue& start = a.values[1];
    const GTreeValue& stride = a.values[2];
    const bool wholeStart = start.scalar && start.number == std::floor(start.number);
    if (!GArgumentChecks(kNodeSubset)
             .Column(v, 1)
             .Fail(!wholeStart, L"IDSX_ARGUMENT_SHOULD_BE_INTEGER", 2)
             .Number(stride, 3)
             .Report())
        return GTreeValue::Number(kNaN);
    // The sign of start is ignored: 3 and -3 both give index 2, and 0 gives -1, which is raised to
    // 0.
    double next = std::floor(std::fabs(start.number) - 1.0);
    if (!(next > 0.0))
        next = 0.0;
    double step = std::floor(std::fabs(stride.number));
    // A stride such as 0.5 floors to 0 and would leave next standing still; the negated test turns
    // NaN into 1 as well.
    if (!(step >= 1.0))
        step = 1.0;
    std::vector<double> result(v.values.size(), kNaN);
    double count = -1.0;
    for (size_t i = 0; i < v.values.size(); ++i)
    {
        if (!std::isfinite(v.values[i]))
            continue;
        // count is the 0-based index among usable values only. With start 2, stride 3 and 10, NaN,
        // 20, 30, 40, 50, indexes 1 and 4 match, so 20 and 50 stay in their own rows and the
        // others are NaN.
        count += 1.0;
        if (count == next)
        {
            result[i] = v.values[i];
            next += step;
        }
    }
    return GTreeValue::Column(std::move(result));
}
}

void RegisterIntegralBuiltins()
{
    RegisterBuiltinFunction(kNodeIntegral, tv_integral);
    RegisterBuiltinFunction(kNodeInterpolate, tv_interpolate);
    RegisterBuiltinFunction(kNodeSubset, tv_subset);
}
