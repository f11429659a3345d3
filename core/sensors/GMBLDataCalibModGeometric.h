// Calibration equation: K0 x to the power K1 / x; 0 for x = 0.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibModGeometric : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibModGeometric(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
};
