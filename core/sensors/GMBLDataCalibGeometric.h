// Calibration equation: K0 x to the power K1 x.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibGeometric : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibGeometric(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
};
