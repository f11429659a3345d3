// The sensor's names and information texts.
#include "core/sensors/GMBLSensor.h"

cppstring GMBLSensor::GetCalibrationRangeDesc() const
{
    return calibration != nullptr ? calibration->GetRecord().RangeDesc : cppstring();
}

cppstring GMBLSensor::GetSensorNameWithRange() const { return sensorRecord.LocalName; }

cppstring GMBLSensor::GetCalibrationLabelWithRange() const { return cppstring(); }

cppstring GMBLSensor::GetWavelengthText() const { return cppstring(); }

cppstring GMBLSensor::GetSpectrometerColumnName(bool) const { return cppstring(); }

cppstring GMBLSensor::GetNameWithSourcePrefix(bool, bool) const { return sensorRecord.LocalName; }

cppstring GMBLSensor::GetSensorInfoText() const { return cppstring(); }
