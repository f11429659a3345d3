/*
 * Evaluates the reciprocal-log equation through the base's EvaluateClosedForm, which supplies the
 * coefficient count check and the reversal.
 */
#include "core/sensors/GMBLDataCalibReciprocalLog.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

double GMBLDataCalibReciprocalLog::CalibrateData(double x, bool reverse, double)
{
    // Where K2 x is 1 the logarithm is 0 and the quotient has no finite value.
    return EvaluateClosedForm(x, reverse, 3, "GMBLDataCalibReciprocalLog", L"bad coeffecient size in GMBLDataCalibReciprocalLog", false,
                              [](const std::vector<double>& k, double x) { return 1.0 / (k[0] * k[1] * std::log(k[2] * x)); });
}

int32_t GMBLDataCalibReciprocalLog::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_RECIPROCALLOG"); }
