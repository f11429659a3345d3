// The sensor's calibrations: calibrating values, the calibration list,
// changing, choosing and zeroing calibrations.
#include "core/sensors/GMBLSensor.h"

#include <cmath>

#include "core/collection/GMBLSource.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"

double GMBLSensor::CalibrateValue(double raw)
{
    if (calibration == nullptr || !std::isfinite(raw))
        return raw;
    return ApplyUnitConversion(calibration->CalibrateData(raw, reverse, channelOffset)) + zeroOffset;
}

double GMBLSensor::UnCalibrateValue(double value) const
{
    if (calibration == nullptr || !std::isfinite(value))
        return value;
    return calibration->UnCalibrateData(sensorRecord.SensorType, value, reverse, channelOffset);
}

bool GMBLSensor::IsCalibrationIncreasing() { return true; }

bool GMBLSensor::GetCalibrationRecord(CalibrationRecord* record) const
{
    if (calibration == nullptr || record == nullptr)
        return false;
    *record = calibration->GetRecord();
    return true;
}

cppstring GMBLSensor::GetCalibrationUnits() const
{
    return calibration != nullptr ? calibration->GetRecord().Units : cppstring();
}

cppstring GMBLSensor::GetCalibrationPrettyUnits() const
{
    return calibration != nullptr ? calibration->GetRecord().PrettyUnits : cppstring();
}

cppstring GMBLSensor::GetCalibrationIDName() const
{
    return calibration != nullptr ? calibration->GetRecord().IDName : cppstring();
}

int32_t GMBLSensor::GetCalibrationEquationType() const
{
    return calibration != nullptr ? calibration->GetRecord().EquationType : 0;
}

int32_t GMBLSensor::GetCalibrationIDValue() const { return calibration != nullptr ? calibration->GetRecord().IDValue : 0; }

int32_t GMBLSensor::GetCalibrationInterfaceOp() const
{
    return calibration != nullptr ? calibration->GetRecord().InterfaceOp : 0;
}

int32_t GMBLSensor::GetNumCalibrationCoefficients() const
{
    return calibration != nullptr ? GMBLDataCalibration::GetNumCalibrationCoefficients(calibration->GetEquationType())
                                  : 0;
}

std::vector<double> GMBLSensor::GetCalibrationCoefficients() const
{
    return calibration != nullptr ? calibration->GetCoefficients() : std::vector<double>();
}

void GMBLSensor::SetCalibrationCoefficients(const std::vector<double>& coefficients)
{
    if (calibration != nullptr)
        calibration->SetCoefficients(coefficients);
}

cppstring GMBLSensor::CheckCalibrationPoints(const std::vector<CalibrationPoint>& points)
{
    return calibration != nullptr ? calibration->CheckCalibrationPoints(points)
                                  : GetStringByKey(L"IDSX_CALIBRATION_ERROR_NO_PTR");
}

int32_t GMBLSensor::CalibrateToPoints(const std::vector<CalibrationPoint>& points, cppstring*)
{
    return calibration != nullptr ? calibration->CalibrateToPoints(points, nullptr) : 0;
}

void GMBLSensor::ChangeCalibration(const CalibrationRecord& record, bool, bool)
{
    SetCalibration(GMBLDataCalibration::CreateCalibration(record, this));
}

bool GMBLSensor::FindBestMatchingCalibration(const CalibrationRecord& wanted, CalibrationRecord* out)
{
    *out = wanted;
    return true;
}

bool GMBLSensor::SetBestMatchingCalibration(const CalibrationRecord& wanted, bool updateColumns)
{
    CalibrationRecord found;
    if (!FindBestMatchingCalibration(wanted, &found))
        return false;
    ChangeCalibration(found, updateColumns, true);
    return true;
}

bool GMBLSensor::GetCalibrationRecordByIndex(int32_t, CalibrationRecord*) const { return false; }

void GMBLSensor::ChangeCalibrationByMenuIndex(int32_t, bool) {}

std::vector<cppstring> GMBLSensor::GetCalibrationNames() const { return {}; }

bool GMBLSensor::ChangeCalibrationByIndex(int32_t) { return false; }

bool GMBLSensor::GetCalibrationByName(const cppstring& idName, CalibrationRecord* out) const
{
    return sensorRecord.FindCalibrationByName(out, idName);
}

std::vector<CalibrationRecord> GMBLSensor::GetCalibrationList() const { return sensorRecord.Calibrations; }

bool GMBLSensor::AddCalibrationToList(const CalibrationRecord& record)
{
    if (sensorRecord.GetCalibrationIndexByName(record.IDName) >= 0)
        return false;
    sensorRecord.Calibrations.push_back(record);
    return true;
}

void GMBLSensor::ZeroCalibration(double) {}

void GMBLSensor::KeepCalibrationInDocument() {}

void GMBLSensor::SetSourceID(uint32_t id) { sourceID = id; }

std::vector<cppstring> GMBLSensor::GetCalibrationDescriptions(int32_t*, int32_t, bool,
                                                              const std::vector<CalibrationRecord>*,
                                                              std::vector<CalibrationRecord>*) const
{
    return {};
}

bool GMBLSensor::IsLiveReadoutEnabled() const
{
    if (sensorRecord.ChannelType == 2 || calibration == nullptr)
        return false;
    if (calibration->GetRecord().LiveReadouts)
        return true;
    const cppstring& name = sensorRecord.IDName;
    return GetAppPrefs()->EnableMDLiveReadouts && (name == L"MD" || name == L"USB_MD");
}

void GMBLSensor::SetEquationParameterFromCalibration(const CalibrationRecord&) {}

void GMBLSensor::InitEquationParameters() {}

void GMBLSensor::SetCalibration(GMBLDataCalibration* newCalibration)
{
    if (newCalibration == calibration)
        return;
    delete calibration;
    calibration = newCalibration;
}

void SensorRecord::CompleteCalibrationRecord(CalibrationRecord*, const CalibrationRecord*) const {}

