// Feeds any bytes as the payload of a sensor dropped on channel 1 of a USB
// sensor interface that carries a temperature sensor, through the sensor
// site's drop path: the UTF-8 and name check, then the connection of the
// named sensor (a question answered Yes or No).  The drop is
// taken exactly when the bytes are valid UTF-8 naming a catalogue sensor
// of the kind; one that is not taken leaves the channel's sensor as it was,
// and after any drop the channel holds no sensor or one of a catalogue name.
//
// The first byte chooses: bit 0 drops on an analog (set) or digital site,
// bit 1 answers Yes (set) or No.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/windows/GSensorDrop.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzDriver.h"

namespace
{
int gSensorDropAnswer = -9;

GMBLSource* DropSource(GApplicationBrain* brain)
{
    static GMBLSource* source = nullptr;
    if (source == nullptr)
    {
        GSourceServer* server = brain->GetSourceServer();
        source = new GMBLWendleSource(server);
        server->AddSource(source);
        SetDialogAnswerHook([](const GShownDialog&) { return gSensorDropAnswer; });
    }
    return source;
}

// The temperature sensor alone on channel 1.
void ResetDropChannel(GMBLBrain* coordinator, uint32_t sourceID)
{
    coordinator->DeleteAllSensors();
    auto* sensor = new GMBLSensor();
    sensor->sourceID = sourceID;
    sensor->channelIndex = 1;
    sensor->sensorRecord.IDName = L"TMP";
    coordinator->InsertSensor(sensor);
}

bool IsCatalogueName(const cppstring& name, uint32_t type)
{
    std::vector<SensorRecord> records = GetAnalogSensorRecords(type);
    const std::vector<SensorRecord> digital = GetDigitalSensorRecords(type, true);
    records.insert(records.end(), digital.begin(), digital.end());
    for (const SensorRecord& record : records)
        if (record.IDName == name)
            return true;
    return false;
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GApplicationBrain* brain = fuzz::Application("sensordrop");
    if (size == 0 || brain == nullptr)
        return 0;
    fuzz::TraceCapture traces;
    GMBLBrain* coordinator = brain->GetMBLBrain();
    GMBLSource* source = DropSource(brain);
    const uint32_t id = source->GetID();
    const uint32_t type = uint32_t(source->GetStdType());
    ResetDropChannel(coordinator, id);
    const bool analog = (data[0] & 1) != 0;
    gSensorDropAnswer = (data[0] & 2) != 0 ? -8 : -9;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    cppstring name;
    const bool named = GetDroppedSensorName(bytes, type, analog, &name);
    if (named && (ConvertWideToUTF8(name) != bytes || !IsCatalogueName(name, type)))
        std::abort();
    GMBLSensor* before = coordinator->GetSensorForChannelIndex(id, 1);
    const bool taken = DropSensorOnChannel(bytes, id, 1, analog);
    DeliverAllPendingMessages();
    if (taken != named)
        std::abort();
    GMBLSensor* after = coordinator->GetSensorForChannelIndex(id, 1);
    if (!taken && (after != before || after == nullptr || after->sensorRecord.IDName != L"TMP"))
        std::abort();
    if (after != nullptr && !IsCatalogueName(after->sensorRecord.IDName, type))
        std::abort();
    return 0;
}
