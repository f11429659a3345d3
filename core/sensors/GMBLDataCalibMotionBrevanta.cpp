/*
 * Scales echo ticks to seconds for the base class's time-to-distance conversion and divides by the
 * same tick length on the way back; non-finite input is returned unchanged.
 */
#include "core/sensors/GMBLDataCalibMotionBrevanta.h"

#include <cmath>

GMBLDataCalibMotionBrevanta::~GMBLDataCalibMotionBrevanta() = default;

double GMBLDataCalibMotionBrevanta::CalibrateData(double ticks, bool reverse, double offset)
{
    if (!std::isfinite(ticks))
        return ticks;
    return TimeToDistance(ticks * fTickSeconds, reverse, offset);
}

double GMBLDataCalibMotionBrevanta::UnCalibrateData(int32_t, double y, bool reverse, double offset)
{
    if (!std::isfinite(y))
        return y;
    return DistanceToTime(y, reverse, offset) / fTickSeconds;
}
