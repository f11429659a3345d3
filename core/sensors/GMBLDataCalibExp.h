// Calibration equation: K0 e to the K1 x.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibExp : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibExp(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
};
