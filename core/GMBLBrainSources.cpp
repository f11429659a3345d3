// The coordinator's look-ups of device sources and sensors.
#include "GMBLBrain.h"

#include "GApplicationBrain.h"
#include "GAssert.h"
#include "GMBLSensor.h"
#include "GMBLSource.h"
#include "GSourceServer.h"

// Narrows the list of all sensor kinds to one family, keeping its order; an empty family lets
// every sensor through.
std::vector<GMBLSensor*> GMBLBrain::GetSensorPtrVector(const cppstring& family, uint32_t sourceID) const
{
    std::vector<GMBLSensor*> sensors;
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, sourceID))
        if (family.empty() || sensor->sensorRecord.SensorFamily == family)
            sensors.push_back(sensor);
    return sensors;
}

GMBLSource* GMBLBrain::GetSourceByID(uint32_t id, bool required) const
{
    // The cast also gives null when the ID belongs to an object of another type, so callers that
    // do not set required must check the result.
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
    // The server's IDs are looked up again, and those that do not lead to a GMBLSource are
    // dropped; without an application object or server the list is empty.
    for (uint32_t id : server->GetDeviceSourceIDsOfType(kind))
        if (dynamic_cast<GMBLSource*>(FindObjectByID(id)) != nullptr)
            ids.push_back(id);
    return ids;
}
