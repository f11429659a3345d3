// Sensors of the shipped sensor map put on a source's channel, as the
// coordinator keeps them.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"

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

// Changes one catalogue entry for the test's life.
class ScopedCatalogueChange
{
public:
    ScopedCatalogueChange(const cppstring& idName, const std::function<void(SensorRecord*)>& change)
        : fIndex(SensorCatalogue::Get().FindIndex(idName))
    {
        EXPECT_GE(fIndex, 0);
        if (fIndex < 0)
            return;
        fSaved = SensorCatalogue::Get().CopyEntry(size_t(fIndex));
        change(&SensorCatalogue::Get().EntryToUpdate(size_t(fIndex)));
    }
    ~ScopedCatalogueChange()
    {
        if (fIndex >= 0)
            SensorCatalogue::Get().EntryToUpdate(size_t(fIndex)) = fSaved;
    }
    ScopedCatalogueChange(const ScopedCatalogueChange&) = delete;
    ScopedCatalogueChange& operator=(const ScopedCatalogueChange&) = delete;

private:
    int32_t fIndex;
    SensorRecord fSaved;
};

// The whole catalogue as it was is put back at the end of the test's life,
// whatever the test added or changed meanwhile.
class ScopedCatalogue
{
public:
    ScopedCatalogue()
    {
        SensorCatalogue& catalogue = SensorCatalogue::Get();
        for (size_t i = 0; i < catalogue.Size(); ++i)
            fSaved.push_back(catalogue.CopyEntry(i));
    }
    ~ScopedCatalogue()
    {
        SensorCatalogue& catalogue = SensorCatalogue::Get();
        catalogue.Clear();
        for (const SensorRecord& record : fSaved)
            catalogue.Append(record);
    }
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;

private:
    std::vector<SensorRecord> fSaved;
};
