/*
 * Evaluates a power curve whose exponent grows with x, ignoring the offset argument.
 */
#include "core/sensors/GMBLDataCalibGeometric.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

double GMBLDataCalibGeometric::CalibrateData(double x, bool reverse, double)
{
    // With K0 = 3 and K1 = 0.5, x = 2 gives 3 * 2^1 = 6.
    return EvaluateClosedForm(x, reverse, 2, "GMBLDataCalibGeometric", L"bad coeffecient size in GMBLDataCalibGeometric", false,
                              [](const std::vector<double>& k, double x) { return k[0] * std::pow(x, k[1] * x); });
}

int32_t GMBLDataCalibGeometric::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_GEOMETRIC"); }
