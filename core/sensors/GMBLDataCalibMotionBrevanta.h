// Motion-detector equation of the handheld logger: the echo time comes in
// measurement ticks of the sensor's channel, of a length fixed at
// construction.
#pragma once

#include "core/sensors/GMBLDataCalibMotion.h"

class GMBLDataCalibMotionBrevanta : public GMBLDataCalibMotion
{
public:
    // tickSeconds: the channel's measurement tick.
    GMBLDataCalibMotionBrevanta(const CalibrationRecord& record, double tickSeconds)
        : GMBLDataCalibMotion(record), fTickSeconds(tickSeconds)
    {
    }
    ~GMBLDataCalibMotionBrevanta() override;

    double GetTickSeconds() const { return fTickSeconds; }

    double CalibrateData(double ticks, bool reverse, double offset) override;
    double UnCalibrateData(int32_t sensorType, double y, bool reverse, double offset) override;

private:
    const double fTickSeconds;
};
