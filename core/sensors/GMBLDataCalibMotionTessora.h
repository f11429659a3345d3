// Motion-detector equation of the interface box: the echo time comes in
// counts of 1.6 microseconds.
#pragma once

#include "core/sensors/GMBLDataCalibMotion.h"

class GMBLDataCalibMotionTessora : public GMBLDataCalibMotion
{
public:
    explicit GMBLDataCalibMotionTessora(const CalibrationRecord& record) : GMBLDataCalibMotion(record) {}

    // Seconds per count.
    static constexpr double kCountSeconds = 1.6e-6;

    double CalibrateData(double counts, bool reverse, double offset) override;
    double UnCalibrateData(int32_t sensorType, double y, bool reverse, double offset) override;
};
