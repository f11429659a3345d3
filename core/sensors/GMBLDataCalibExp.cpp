/*
 * Evaluates an exponential curve with two coefficients through the shared closed-form evaluator,
 * ignoring the offset argument.
 */
#include "core/sensors/GMBLDataCalibExp.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

double GMBLDataCalibExp::CalibrateData(double x, bool reverse, double)
{
    // At x = 0 the lambda gives K0.
    return EvaluateClosedForm(x, reverse, 2, "GMBLDataCalibExp", L"bad coeefecient size in GMBLDataCalibExp", false,
                              [](const std::vector<double>& k, double x) { return k[0] * std::exp(k[1] * x); });
}

int32_t GMBLDataCalibExp::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_EXP"); }
