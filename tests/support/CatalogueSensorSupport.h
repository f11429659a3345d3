// Sensors of the shipped sensor map put on a source's channel, as the
// coordinator keeps them.
#pragma once

#include <gtest/gtest.h>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

// A sensor of the entry on the channel, with the entry's default
// calibration, in the coordinator's list.
inline GMBLSensor* AttachSensor(GMBLBrain* coordinator, const SensorRecord& record, uint32_t sourceID,
                                int32_t channel)
{
    auto* sensor = new GMBLSensor(record, sourceID, channel, record.GetDefaultCalibration(record.BaseID));
    coordinator->InsertSensor(sensor);
    return sensor;
}

// The same for the map's entry of that ID name.
inline GMBLSensor* AttachSensor(GMBLBrain* coordinator, const cppstring& idName, uint32_t sourceID, int32_t channel)
{
    SensorRecord record;
    EXPECT_TRUE(GetSensorRecordByName(idName, &record)) << ConvertWideToUTF8(idName);
    return AttachSensor(coordinator, record, sourceID, channel);
}
