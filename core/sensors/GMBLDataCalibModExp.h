// Calibration equation: K0 e to the K1 / x; 0 for x = 0.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibModExp : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibModExp(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
};
