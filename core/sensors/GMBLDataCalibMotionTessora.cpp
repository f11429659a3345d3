/*
 * Turns echo counts into seconds before the base class converts them to a distance, and reverses
 * both steps; 10000 counts are 0.016 s.
 */
#include "core/sensors/GMBLDataCalibMotionTessora.h"

#include <cmath>

double GMBLDataCalibMotionTessora::CalibrateData(double counts, bool reverse, double offset)
{
    if (!std::isfinite(counts))
        return counts;
    return TimeToDistance(counts * kCountSeconds, reverse, offset);
}

double GMBLDataCalibMotionTessora::UnCalibrateData(int32_t, double y, bool reverse, double offset)
{
    if (!std::isfinite(y))
        return y;
    return DistanceToTime(y, reverse, offset) / kCountSeconds;
}
