// The sensor's displayed units: conversions, the display range and the
// switch of units.
#include "core/sensors/GMBLSensor.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GMessages.h"

cppstring GMBLSensor::GetUnits() const
{
    const uint32_t index = uint32_t(sensorRecord.UnitConversionIndex);
    if (index < sensorRecord.UnitConversions.size())
        return sensorRecord.UnitConversions[index].ToUnits;
    return GetCalibrationPrettyUnits();
}

cppstring GMBLSensor::GetUnitsInParentheses() const
{
    const cppstring units = GetUnits();
    return units.empty() ? cppstring() : cppstring(L"(" + units + L")");
}

std::vector<cppstring> GMBLSensor::GetDisplayUnitChoices() const
{
    std::vector<cppstring> choices;
    for (const GUnitConversion& conversion : sensorRecord.UnitConversions)
        if (std::find(choices.begin(), choices.end(), conversion.ToUnits) == choices.end())
            choices.push_back(conversion.ToUnits);
    return choices;
}

bool GMBLSensor::GetConversion(const cppstring&, const cppstring&, GUnitConversion*) const { return false; }

bool GMBLSensor::GetCurrentConversion(GUnitConversion*) const { return false; }

double GMBLSensor::ConvertValueBetweenUnits(double value, const cppstring&, const cppstring&) const { return value; }

double GMBLSensor::GetDisplayYMin() const { return calibration != nullptr ? calibration->GetRecord().YMin : 0.0; }

double GMBLSensor::GetDisplayYMax() const { return calibration != nullptr ? calibration->GetRecord().YMax : 5.0; }

double GMBLSensor::GetDisplayYMid() const
{
    const double low = GetDisplayYMin();
    return low + (GetDisplayYMax() - low) * 0.5;
}

void GMBLSensor::SwitchDisplayedUnits(const cppstring& units)
{
    const cppstring pretty = GetCalibrationPrettyUnits();
    sensorRecord.UnitConversionIndex = -1;
    for (size_t i = 0; i < sensorRecord.UnitConversions.size(); ++i)
        if (sensorRecord.UnitConversions[i].FromUnits == pretty && sensorRecord.UnitConversions[i].ToUnits == units)
        {
            sensorRecord.UnitConversionIndex = int32_t(i);
            break;
        }
    MessageToAppBrain(kMsgUnitsSwitched, nullptr);
}

void GMBLSensor::PostCalibrationUnitConversion(const cppstring&, double, double) {}

bool GetCalibrationRangeForUnits(const SensorRecord&, int32_t, const cppstring&, double* yMin, double* yMax)
{
    if (yMin != nullptr)
        *yMin = 0.0;
    if (yMax != nullptr)
        *yMax = 100.0;
    return false;
}

bool GetCalibrationPlacesForUnits(const SensorRecord&, int32_t, const cppstring&, int32_t*) { return false; }
