// One pairing of a document sensor with a channel of a connected source, as
// the comparison of the document with the hardware finds it.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

struct SensorConflict
{
    uint32_t OfflineSourceID = 0;
    int32_t OfflineChannel = -1;
    uint32_t OnlineSourceID = 0;
    int32_t OnlineChannel = -1;
    // 0 the pair agrees (or was settled), 1 a document sensor not found on
    // the hardware, 2 a detected sensor the document does not have.
    int32_t Kind = 0;
    cppstring OnlineSensorIDName;
    cppstring OfflineSensorIDName;
    int32_t OnlineAutoID = 0;
    cppstring SensorDisplayName;
    bool DetectedSensorOnChannel = false;
    bool DocumentSensorOnChannel = false;

    // Kind, the display name and the two flags are not compared.
    bool operator==(const SensorConflict& other) const
    {
        return OfflineSourceID == other.OfflineSourceID && OfflineChannel == other.OfflineChannel &&
               OnlineSourceID == other.OnlineSourceID && OnlineChannel == other.OnlineChannel &&
               OnlineSensorIDName == other.OnlineSensorIDName && OfflineSensorIDName == other.OfflineSensorIDName &&
               OnlineAutoID == other.OnlineAutoID;
    }
    bool operator!=(const SensorConflict& other) const { return !(*this == other); }
};
