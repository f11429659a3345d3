// Calibration equation: K0 + K1 x + K2 x squared.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibQuad : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibQuad(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
};
