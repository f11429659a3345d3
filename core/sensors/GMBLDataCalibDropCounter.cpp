/*
 * Turns a drop count into a volume and back with two stored coefficients, and derives K1 from one
 * measured point. Both directions ignore the offset argument and report an error when fewer than
 * two coefficients are stored.
 */
#include "core/sensors/GMBLDataCalibDropCounter.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

namespace
{
constexpr const char* kMBLDataCalibDropCounterFile = "GMBLDataCalibDropCounter";
constexpr const wchar_t* kDropCounterBadSize = L"bad coefficient size in GMBLDataCalibDropCounter";
}

double GMBLDataCalibDropCounter::CalibrateData(double drops, bool reverse, double)
{
    const std::vector<double>& k = GetCoefficients();
    if (k.size() < 2)
        return TooFewCoefficients(drops, kMBLDataCalibDropCounterFile, "CalibrateData", kDropCounterBadSize);
    if (!std::isfinite(drops))
        return drops;
    // Dividing by a zero K1 has no useful result, so the answer is NaN; UnCalibrateData returns
    // its input instead.
    if (k[1] == 0.0 || !std::isfinite(k[1]))
        return std::nan("");
    // With K0 = 0 and K1 = 20, 41 drops give 40 / 20 = 2.
    const double v = (drops - 1.0) / k[1] + k[0];
    return reverse ? -v : v;
}

double GMBLDataCalibDropCounter::UnCalibrateData(int32_t, double volume, bool reverse, double)
{
    const std::vector<double>& k = GetCoefficients();
    if (k.size() < 2)
        return TooFewCoefficients(volume, kMBLDataCalibDropCounterFile, "UnCalibrateData", kDropCounterBadSize);
    if (!std::isfinite(volume) || k[1] == 0.0)
        return volume;
    // The sign is undone first because CalibrateData applies it last; a volume of 2 then gives 2 *
    // 20 + 1 = 41 drops.
    const double forward = reverse ? -volume : volume;
    return (forward - k[0]) * k[1] + 1.0;
}

int32_t GMBLDataCalibDropCounter::GetEquationTextIndex()
{
    return GetStringIndexByKey(L"IDSX_CALEQUATION_DROP_COUNTER");
}

int32_t GMBLDataCalibDropCounter::CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring*)
{
    const std::vector<double>& k = GetCoefficients();
    double k1 = k.size() >= 2 ? k[1] : 0.0;
    if (points.size() != 1)
    {
        SetCoefficients({0.0, k1});
        return -1;
    }
    const CalibrationPoint& p = points[0];
    // A zero volume cannot serve as the divisor below; this exit leaves the stored coefficients
    // alone.
    if (!std::isfinite(p.raw) || !std::isfinite(p.value) || p.value == 0.0)
        return -1;
    k1 = p.raw / p.value;
    SetCoefficients({0.0, k1});
    return 0;
}
