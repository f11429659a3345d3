/*
 * Evaluates a logarithmic curve and fits it to two points, ignoring the offset argument. The fit
 * is a straight line in ln x, so two points determine both coefficients.
 */
#include "core/sensors/GMBLDataCalibLog.h"

#include <cmath>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

double GMBLDataCalibLog::CalibrateData(double x, bool reverse, double)
{
    return EvaluateClosedForm(x, reverse, 2, "GMBLDataCalibLog", L"bad coeffecient size in GMBLDataCalibLog", false,
                              [](const std::vector<double>& k, double x) { return k[0] + k[1] * std::log(x); });
}

int32_t GMBLDataCalibLog::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_LOG"); }

int32_t GMBLDataCalibLog::CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring*)
{
    OSAssert(points.size() == 2, "GMBLDataCalibLog", "CalibrateToPoints", __LINE__);
    if (points.size() != 2)
        return -1;
    const double x0 = points[0].raw, y0 = points[0].value;
    const double x1 = points[1].raw, y1 = points[1].value;
    // Both raw values must be positive and different, or the logarithms or the division give no
    // finite slope.
    const double k1 = (y1 - y0) / (std::log(x1) - std::log(x0));
    // Solves the curve for K0 at the first point; with x0 = 1 the logarithm is 0 and K0 is y0.
    const double k0 = y0 - std::log(x0) * k1;
    SetCoefficients({k0, k1});
    // The squared misfits at both points only go to the trace; the return value does not depend on
    // them.
    const double s = std::pow(std::log(x0) * k1 + k0 - y0, 2.0) + std::pow(std::log(x1) * k1 + k0 - y1, 2.0);
    Trace(L"RMSE on GMBLDataCalibLog::CalibrateToPoints: " + ConvertRealToString(s, 12, kRealFormatGeneral),
          "GMBLDataCalibLog", "CalibrateToPoints", __LINE__);
    return 0;
}
