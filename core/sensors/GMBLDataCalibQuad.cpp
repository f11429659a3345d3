/*
 * Evaluates the quadratic through the base's EvaluateClosedForm, which needs three coefficients
 * and negates when reversed; K = {1, 2, 3} and x = 2 give 17.
 */
#include "core/sensors/GMBLDataCalibQuad.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

double GMBLDataCalibQuad::CalibrateData(double x, bool reverse, double)
{
    return EvaluateClosedForm(x, reverse, 3, "GMBLDataCalibQuad", L"bad coeffecient size in GMBLDataCalibQuad", false,
                              [](const std::vector<double>& k, double x) { return k[0] + k[1] * x + k[2] * x * x; });
}

int32_t GMBLDataCalibQuad::GetEquationTextIndex() { return GetStringIndexByKey(L"IDSX_CALEQUATION_QUAD"); }
