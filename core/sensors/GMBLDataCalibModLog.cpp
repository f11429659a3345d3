/*
 * Evaluates a logarithmic curve in 1 / x, ignoring the offset argument.
 */
#include "core/sensors/GMBLDataCalibModLog.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

double GMBLDataCalibModLog::CalibrateData(double x, bool reverse, double)
{
    // Since ln(1/x) is -ln x, a positive K1 makes the result fall as x grows.
    return EvaluateClosedForm(x, reverse, 2, "GMBLDataCalibModLog", L"bad coeffecient size in GMBLDataCalibModLog", true,
                              [](const std::vector<double>& k, double x) { return k[0] + k[1] * std::log(1.0 / x); });
}

int32_t GMBLDataCalibModLog::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_MODLOG"); }
