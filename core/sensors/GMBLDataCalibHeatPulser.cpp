/*
 * Passes values through in both directions, changing at most the sign; coefficients and offset are
 * not used.
 */
#include "core/sensors/GMBLDataCalibHeatPulser.h"

#include <cmath>

#include "core/foundation/GStringTable.h"

double GMBLDataCalibHeatPulser::CalibrateData(double x, bool reverse, double)
{
    // An infinite value keeps its sign even when reversed.
    return reverse && std::isfinite(x) ? -x : x;
}

double GMBLDataCalibHeatPulser::UnCalibrateData(int32_t, double x, bool reverse, double)
{
    return reverse && std::isfinite(x) ? -x : x;
}

int32_t GMBLDataCalibHeatPulser::GetEquationTextIndex()
{
    return GetStringIndexByKey(L"IDSX_CALEQUATION_HEATPULSER");
}
