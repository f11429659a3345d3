// Calibration equation: K0 + K1 ln x; fitted to two points.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibLog : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibLog(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
    // Exactly two points: K1 = (y1 - y0) / (ln x1 - ln x0), K0 = y0 - K1 ln x0.
    int32_t CalibrateToPoints(const std::vector<CalibrationPoint>& points, const cppstring* units) override;
};
