// Calibration equation: K0 + K1 ln(1/x); 0 for x = 0.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

// Only evaluation and the equation text are overridden here; zeroing, the inverse and point
// fitting stay with the base class.
class GMBLDataCalibModLog : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibModLog(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
};
