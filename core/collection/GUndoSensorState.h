// The sensors of some channels and the collection settings at the moment an
// undo step was taken.  Snapshots leave the living sensors out: a step whose
// columns belong to another sensor than the one on the channel now puts this
// state back before its snapshot.
#pragma once

#include <cstdint>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/foundation/cppstring.h"
#include "core/sensors/GMBLSensor.h"

struct GUndoChannelSensor
{
    uint32_t sourceID = 0;
    int32_t channel = 0;
    // Empty when the channel had no sensor.
    cppstring sensorIDName;
    int32_t autoID = 0;
    // The sensor's columns, as the step's snapshot holds them.
    std::vector<ColumnEntry> columns;
    int32_t unitConversion = -1;
    bool reverse = false;
};

struct GUndoSensorState
{
    std::vector<GUndoChannelSensor> channels;
    GCollectionRecord collection;
};
