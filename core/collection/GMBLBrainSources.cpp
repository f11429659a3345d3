// The coordinator's look-ups of device sources and sensors.
#include "core/collection/GMBLBrain.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GStringTable.h"
#include "core/sensors/GMBLSensor.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"

std::vector<GMBLSensor*> GMBLBrain::GetSensorPtrVector(const cppstring& idName, uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, sourceID))
        if (idName.empty() || sensor->sensorRecord.IDName == idName)
            sensors.push_back(sensor);
    return sensors;
}

std::vector<GMBLSensor*> GMBLBrain::GetSensorFamilyPtrVector(const cppstring& family, uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, sourceID))
        if (family.empty() || sensor->sensorRecord.SensorFamily == family)
            sensors.push_back(sensor);
    return sensors;
}

GMBLSource* GMBLBrain::GetSourceByID(uint32_t id, bool required) const
{
    auto* source = dynamic_cast<GMBLSource*>(FindObjectByID(id));
    if (required)
        OSAssert(source != nullptr, "GMBLBrain", "GetSourceByID", __LINE__);
    return source;
}

std::vector<uint32_t> GMBLBrain::GetMBLSourceIDs(int kind) const
{
    std::vector<uint32_t> ids;
    GApplicationBrain* brain = GetAppBrain();
    GSourceServer* server = brain != nullptr ? brain->GetSourceServer() : nullptr;
    if (server == nullptr)
        return ids;
    for (uint32_t id : server->GetDeviceSourceIDsOfType(kind))
        if (dynamic_cast<GMBLSource*>(FindObjectByID(id)) != nullptr)
            ids.push_back(id);
    return ids;
}

GMBLSensor* GMBLBrain::GetSensorForColumnID(uint32_t columnID) const
{
    GMBLSensor* found = nullptr;
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, 0))
        if (sensor->UsesColumn(columnID))
            found = sensor;
    return found;
}

std::vector<GMBLSensor*> GMBLBrain::GetTemperatureSensorPtrVector() const
{
    std::vector<GMBLSensor*> sensors;
    for (const wchar_t* key : {L"IDSX_SENSORMAP_FAMILY_TEMPERATURE", L"IDSX_SENSORMAP_FAMILY_THERMOCOUPLE",
                               L"IDSX_SENSORMAP_FAMILY_INTERNAL_TEMPERATURE"})
    {
        const cppstring family = GetStringByKey(key);
        if (family.empty())
            continue;
        const std::vector<GMBLSensor*> ofFamily = GetSensorFamilyPtrVector(family, 0);
        sensors.insert(sensors.end(), ofFamily.begin(), ofFamily.end());
    }
    return sensors;
}

std::pair<double, double> GMBLBrain::GetColumnValueRange(uint32_t columnID) const
{
    if (const GMBLSensor* sensor = GetSensorForPrimaryColumn(columnID))
        return std::make_pair(sensor->GetDisplayMin(), sensor->GetDisplayMax());
    const GDataSet* latest = GetLatestDataSetPtr();
    if (latest != nullptr && columnID != 0 && latest->GetTimeColumnID() == columnID)
        return std::make_pair(0.0, fCollectionRecord.MaxDuration);
    return std::make_pair(0.0, 100.0);
}

std::vector<uint32_t> GMBLBrain::GetConnectedMBLSourceIDs(int kind) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetMBLSourceIDs(kind))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->IsConnected())
                ids.push_back(id);
    return ids;
}

bool GMBLBrain::IsAnySourceConnected() const
{
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->GetPortType() != -1)
                return true;
    return false;
}

bool GMBLBrain::IsAnySourceUpdatingFirmware() const
{
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            if (source->IsUpdatingFirmware())
                return true;
    return false;
}

bool GMBLBrain::IsDoCollectOK() const
{
    GApplicationBrain* brain = GetAppBrain();
    GReplayWindow* replay = brain != nullptr ? brain->GetReplayWindow() : nullptr;
    OSAssert(replay != nullptr, "GMBLBrain", "IsDoCollectOK", __LINE__);
    if (replay != nullptr && replay->IsReplaying())
        return false;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source != nullptr && source->GetPortType() != -1 && !GetSensorPtrVector(kSensorsInput, id).empty())
            return true;
    }
    return false;
}

bool GMBLBrain::LatestDataSetHasData(bool force) const
{
    GDataSet* latest = GetLatestDataSetPtr();
    return latest != nullptr && (force || !fCollecting) && !latest->IsEmpty();
}

bool GMBLBrain::IsSamplePeriodFastForAnySource() const
{
    for (uint32_t id : GetConnectedMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source != nullptr && source->IsSamplePeriodFast(fCollectionRecord.DeltaT) &&
            !GetSensorPtrVector(kSensorsAll, id).empty())
            return true;
    }
    return false;
}
