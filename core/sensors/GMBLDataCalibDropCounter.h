// Calibration equation of the drop counter: drops to a volume,
// (drops - 1) / K1 + K0, the first drop starting the count.  NaN while K1
// is 0 or not finite.  Calibrated from one point (drops for a known volume).
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibDropCounter : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibDropCounter(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double drops, bool reverse, double offset) override;
    double UnCalibrateData(int32_t sensorType, double volume, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
    // One point of a finite drop count and a finite, non-zero volume gives
    // K1 = drops / volume and K0 = 0; anything else gives -1 and leaves the
    // coefficients.
    int32_t CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring* units) override;
};
