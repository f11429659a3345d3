// Gives a sensor a linear calibration whose display range is low to high,
// for tests of what reads a sensor's range.
#pragma once

#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensor.h"

inline void SetDisplayRange(GMBLSensor* sensor, double low, double high)
{
    CalibrationRecord record;
    record.EquationType = 1;
    record.Coefficients = {0.0, 1.0};
    record.YMin = low;
    record.YMax = high;
    sensor->SetCalibration(GMBLDataCalibration::CreateCalibration(record, sensor));
}
