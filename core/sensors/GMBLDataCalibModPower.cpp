/*
 * Evaluates a curve with x in the exponent and fits it to two points, ignoring the offset
 * argument. Taking logarithms makes the curve a straight line in x, so the fit finds the base K1
 * first and then K0 from the first point.
 */
#include "core/sensors/GMBLDataCalibModPower.h"

#include <cmath>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

double GMBLDataCalibModPower::CalibrateData(double x, bool reverse, double)
{
    return EvaluateClosedForm(x, reverse, 2, "GMBLDataCalibModPower", L"bad coeffecient size in GMBLDataCalibModPower", false,
                              [](const std::vector<double>& k, double x) { return k[0] * std::pow(k[1], x); });
}

int32_t GMBLDataCalibModPower::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_MODPOWER"); }

int32_t GMBLDataCalibModPower::GetCoefficientLabelIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_POWER_LABEL1"); }

int32_t GMBLDataCalibModPower::CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring*)
{
    OSAssert(points.size() == 2, "GMBLDataCalibModPower", "CalibrateToPoints", __LINE__);
    if (points.size() != 2)
        return -1;
    const double x0 = points[0].raw, y0 = points[0].value;
    const double x1 = points[1].raw, y1 = points[1].value;
    // The raw values must differ, and the two values must be non-zero with the same sign, for the
    // logarithm and division to be finite. Points (0, 3) and (2, 12) give K1 = 2 and K0 = 3.
    const double k1 = std::exp(std::log(y1 / y0) / (x1 - x0));
    const double k0 = y0 / std::pow(k1, x0);
    SetCoefficients({k0, k1});
    const double s = std::pow(k0 * std::pow(k1, x0) - y0, 2.0) + std::pow(k0 * std::pow(k1, x1) - y1, 2.0);
    Trace(L"RMSE on GMBLDataCalibModPower::CalibrateToPoints: " + ConvertRealToString(s, 12, kRealFormatGeneral),
          "GMBLDataCalibModPower", "CalibrateToPoints", __LINE__);
    return 0;
}

// Neither coefficient may be 0: a zero factor or a zero base leaves no usable exponential curve.
bool GMBLDataCalibModPower::IsZeroCoefficientValueOK(int32_t) { return false; }
