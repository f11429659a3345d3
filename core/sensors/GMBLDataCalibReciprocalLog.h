// Calibration equation: 1 / (K0 K1 ln(K2 x)).
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

// K0 and K1 act only as their product: 2 and 3 give the same curve as 1 and 6.
class GMBLDataCalibReciprocalLog : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibReciprocalLog(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
};
