#include "core/sensors/GMBLSensor.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GTextUtils.h"

GMBLSensor::GMBLSensor() : GStdObject(kStdTypeMBLSensor, nullptr) {}

GMBLSensor::~GMBLSensor()
{
    delete calibration;
    calibration = nullptr;
}

void GMBLSensor::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr)
        return;
    WriteStartTag(stream, kTagMBLChannel, true);
    GStdObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLChannel, true);
}

std::vector<uint32_t> GMBLSensor::GetColumnIDs() const
{
    std::vector<uint32_t> ids;
    for (const ColumnEntry& entry : columns)
        ids.push_back(entry.columnID);
    return ids;
}

bool GMBLSensor::UsesColumn(uint32_t columnID) const
{
    return std::any_of(columns.begin(), columns.end(),
                       [columnID](const ColumnEntry& entry) { return entry.columnID == columnID; });
}

void GMBLSensor::AddColumnEntry(const ColumnEntry& entry)
{
    for (const ColumnEntry& present : columns)
        if (present.columnID == entry.columnID && present.matchTag == entry.matchTag)
            return;
    columns.push_back(entry);
}

cppstring GMBLSensor::GetUnits() const
{
    const int32_t index = sensorRecord.UnitConversionIndex;
    if (index >= 0 && size_t(index) < sensorRecord.UnitConversions.size())
        return sensorRecord.UnitConversions[size_t(index)].ToUnits;
    return GetCalibrationPrettyUnits();
}

cppstring GMBLSensor::GetCalibrationPrettyUnits() const
{
    return calibration != nullptr ? calibration->GetRecord().PrettyUnits : cppstring();
}

std::vector<cppstring> GMBLSensor::GetDisplayUnitChoices() const
{
    std::vector<cppstring> choices;
    for (const GUnitConversion& conversion : sensorRecord.UnitConversions)
        if (std::find(choices.begin(), choices.end(), conversion.ToUnits) == choices.end())
            choices.push_back(conversion.ToUnits);
    return choices;
}

// The source and channel prefixes join with the device sources; until then
// the name is the kind's local name.
cppstring GMBLSensor::GetNameWithSourcePrefix(bool, bool) const { return sensorRecord.LocalName; }

bool GMBLSensor::ShowsLiveReadoutByDefault() const
{
    if (calibration != nullptr && calibration->GetRecord().LiveReadouts)
        return true;
    const cppstring& family = sensorRecord.SensorFamily;
    return (family == L"MD" || family == L"USB_MD") && GetAppPrefs()->EnableMDLiveReadouts;
}

void GMBLSensor::SetCalibration(GMBLDataCalibration* newCalibration)
{
    if (newCalibration == calibration)
        return;
    delete calibration;
    calibration = newCalibration;
}

// Converting the columns that hold the sensor's values joins with the unit
// conversion of column values.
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

int32_t GMBLSensor::GetChannelKind() const { return sensorRecord.IsDigital != 0 ? 1 : 0; }

int32_t GMBLSensor::GetDirection() const { return sensorRecord.ChannelType; }

int32_t GMBLSensor::GetSensorType() const { return sensorRecord.SensorType; }

bool GMBLSensor::IsRemoteSupported() const { return sensorRecord.UserRemoteSupported; }

bool GMBLSensor::CanTrigger() const
{
    if (GetChannelKind() == 0)
        return true;
    const int32_t type = GetSensorType();
    return sensorRecord.IDName == L"MD" || type == kSensorTypeDigitalCount || type == kSensorTypeRotary;
}

bool GMBLSensor::AllowsLiveReadouts() const { return !IsOutput(); }
