/*
 * Evaluates the power equation through the base's EvaluateClosedForm, so short coefficient lists
 * and non-finite input return x.
 */
#include "core/sensors/GMBLDataCalibPower.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

double GMBLDataCalibPower::CalibrateData(double x, bool, double)
{
    // Passing false keeps the result from being negated; K0 = 2, K1 = 3 and x = 2 give 16.
    return EvaluateClosedForm(x, false, 2, "GMBLDataCalibPower", L"bad coeffecient size in GMBLDataCalibPower", false,
                              [](const std::vector<double>& k, double x) { return k[0] * std::pow(x, k[1]); });
}

int32_t GMBLDataCalibPower::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_POWER"); }

int32_t GMBLDataCalibPower::GetCoefficientLabelIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_POWER_LABEL1"); }
