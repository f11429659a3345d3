/*
 * Turns dropped bytes into a sensor on a channel. DropSensorOnChannel finds the source, has
 * GetDroppedSensorName check the bytes against the catalogue for that source's type, and only then
 * passes the name on.
 */
#include "core/windows/GSensorDrop.h"

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensorMap.h"

const char* const kAnalogSensorDragTarget = "TLX_Analog_Sensor_Drag_Source";
const char* const kDigitalSensorDragTarget = "TLX_Digital_Sensor_Drag_Source";

bool GetDroppedSensorName(const std::string& bytes, uint32_t sourceType, bool analog, cppstring* name)
{
    if (bytes.empty() || !IsValidUTF8(bytes))
        return false;
    const cppstring dropped = ConvertUTF8ToWide(bytes);
    const std::vector<SensorRecord> records =
        analog ? GetAnalogSensorRecords(sourceType) : GetDigitalSensorRecords(sourceType, true);
    for (const SensorRecord& record : records)
    {
        // The match is exact, including case, and a record without an ID name can never match. The
        // caller's name is written only on a match.
        if (!record.IDName.empty() && record.IDName == dropped)
        {
            if (name != nullptr)
                *name = dropped;
            return true;
        }
    }
    return false;
}

bool DropSensorOnChannel(const std::string& bytes, uint32_t sourceID, int32_t channel, bool analog)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(sourceID, false) : nullptr;
    cppstring name;
    // The null test comes first because the source's type chooses the catalogue.
    if (source == nullptr || !GetDroppedSensorName(bytes, uint32_t(source->GetStdType()), analog, &name))
        return false;
    GMBLInterface::DragSensorToChannel(sourceID, channel, name);
    return true;
}
