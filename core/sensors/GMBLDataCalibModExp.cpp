/*
 * Evaluates an exponential curve in 1 / x, ignoring the offset argument.
 */
#include "core/sensors/GMBLDataCalibModExp.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

double GMBLDataCalibModExp::CalibrateData(double x, bool reverse, double)
{
    // The true flag accompanies the equations that divide by x, whose result at x = 0 is 0.
    return EvaluateClosedForm(x, reverse, 2, "GMBLDataCalibModExp", L"bad coeffecient size in GMBLDataCalibModExp", true,
                              [](const std::vector<double>& k, double x) { return k[0] * std::exp(k[1] / x); });
}

int32_t GMBLDataCalibModExp::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_MODEXP"); }
