// Calibration equation: K0 x to the power K1; the reverse flag is not used.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibPower : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibPower(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
    int32_t GetCoefficientLabelIndex() override;
};
