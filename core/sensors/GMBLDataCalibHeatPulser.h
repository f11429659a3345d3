// Calibration equation of the heat pulser's channel: the value itself,
// negated when reversed.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"

class GMBLDataCalibHeatPulser : public GMBLDataCalibration
{
public:
    explicit GMBLDataCalibHeatPulser(const CalibrationRecord& record) : GMBLDataCalibration(record) {}

    double CalibrateData(double x, bool reverse, double offset) override;
    double UnCalibrateData(int32_t sensorType, double x, bool reverse, double offset) override;
    int32_t GetEquationTextIndex() override;
};
