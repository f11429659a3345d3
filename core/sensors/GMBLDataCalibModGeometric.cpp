/*
 * Evaluates a power curve whose exponent shrinks as x grows, ignoring the offset argument.
 */
#include "core/sensors/GMBLDataCalibModGeometric.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

double GMBLDataCalibModGeometric::CalibrateData(double x, bool reverse, double)
{
    // With K0 = 3 and K1 = 2, x = 4 gives 3 * 4^0.5 = 6.
    return EvaluateClosedForm(x, reverse, 2, "GMBLDataCalibModGeometric", L"bad coeffecient size in GMBLDataCalibModGepmetric", true,
                              [](const std::vector<double>& k, double x) { return k[0] * std::pow(x, k[1] / x); });
}

int32_t GMBLDataCalibModGeometric::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_MODGEOMETRIC"); }
