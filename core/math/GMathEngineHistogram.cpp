// Histogram binning and the entry of the FFT columns.
#include <cmath>

#include "core/foundation/GAssert.h"
#include "core/math/GMathEngine.h"
#include "core/math/GNumericalMethods.h"
#include "core/foundation/GUtils.h"

namespace
{
constexpr double kMaxHistogramBins = 100000.0;

// ceil(v) when v lies within the tolerance below it, else the integer part.
double BinOf(double v, double tolerance)
{
    // With a tolerance of 1e-9, 2.9999999999 goes to 3 and 2.5 to 2, so a value just short of a
    // bin edge through rounding still counts in the upper bin.
    const double up = std::ceil(v);
    return IsWithinHalfWidth(tolerance, up, v) ? up : std::trunc(v);
}
}

std::pair<std::vector<double>, std::vector<double>> histogram(double width, double start,
                                                              const std::vector<double>& values)
{
    std::pair<std::vector<double>, std::vector<double>> result;
    if (!std::isfinite(width) || !std::isfinite(start))
        return result;
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (double x : values)
    {
        if (!std::isfinite(x))
            continue;
        // The first finite value seeds both limits; the initial zeros never take part.
        if (!any || x < lo)
            lo = x;
        if (!any || x > hi)
            hi = x;
        any = true;
    }
    if (!any)
        return result;

    // The sign of the width is ignored.
    const double w = std::fabs(width);
    // The grid line at or below the smallest value. The start only fixes the phase of the grid:
    // width 2, start 10 and smallest value 3 give 10 + 2 * (-4) = 2.
    const double edge = start + w * std::floor((lo - start) / w);
    const double tolerance = w / 1e9;
    const double v = (hi - edge) / w;
    // From edge 2 with width 2, a largest value of 7 gives v = 2.5 and 3 bins. A largest value of
    // 8 gives v = 3, exactly on a grid line, so a fourth bin is added to hold it.
    double bins = std::ceil(v);
    if (IsWithinHalfWidth(tolerance, bins, v))
        bins += 1.0;
    // Also refuses a grid that cannot be computed (a width of 0).
    if (!(bins >= 0.0 && bins < kMaxHistogramBins))
        return result;
    const size_t n = size_t(bins);

    std::vector<double>& centres = result.first;
    std::vector<double>& counts = result.second;
    centres.resize(n);
    counts.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i)
        centres[i] = edge + double(i) * w + w / 2.0;
    for (double x : values)
    {
        if (!std::isfinite(x))
            continue;
        // This must use the same edge, width and tolerance as the bin count above, or values on a
        // grid line could land outside the bins made for them.
        const double bin = BinOf((x - edge) / w, tolerance);
        // Rounding at the grid's ends never leaves it.
        const size_t index = bin <= 0.0 ? 0 : (bin >= double(n) ? n - 1 : size_t(bin));
        if (n > 0)
            counts[index] += 1.0;
    }
    OSAssert(centres.size() == counts.size(), "GMathEngineHistogram", "histogram", __LINE__);
    return result;
}

std::pair<std::vector<double>, std::vector<double>> ComputeFFT(const std::vector<double>& times,
                                                               const std::vector<double>& values, uint32_t flags)
{
    std::pair<std::vector<double>, std::vector<double>> result;
    // With fewer than two times or two values, both result columns stay empty.
    if (times.size() >= 2 && values.size() >= 2)
        FFTAmplitudeSpectrum(flags, times, values, &result.first, &result.second);
    return result;
}
