// Calibration equation: K0 K1 to the power x; fitted to two points.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibModPower : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibModPower(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
    int32_t GetCoefficientLabelIndex() override;
    // Exactly two points: K1 = e^(ln(y1 / y0) / (x1 - x0)), K0 = y0 / K1^x0.
    int32_t CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring* units) override;
    bool IsZeroCoefficientValueOK(int32_t n) override;
};
