// A device's run and live readings as the main window's ticks deliver
// them: the coordinator's collection and live-data ticks until the look says
// stop, and the latest run's columns of a sensor and of the time.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/support/KelmoraTestSupport.h"

// The latest run's first column of the sensor on the source's channel, or null.
inline GColumn* SensorColumnOf(GMBLBrain* coordinator, const GMBLSource* source, int32_t channel)
{
    GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(source->GetID(), channel);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    return sensor != nullptr && latest != nullptr && !sensor->columns.empty()
               ? latest->GetColumn(sensor->columns.front().columnID)
               : nullptr;
}

inline GColumn* LatestTimeColumn()
{
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    return latest != nullptr ? latest->FindColumnByName(L"Time") : nullptr;
}

// The column's cells; none without a column.
inline std::vector<double> ColumnValues(const GColumn* column)
{
    return column != nullptr ? CellValues(column) : std::vector<double>();
}

// The coordinator's collection ticks until the look says stop; a minute of
// real time at most.
inline bool TickCollectionUntil(GMBLBrain* coordinator, const std::function<bool()>& done)
{
    return WaitForWork([&] {
        coordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        return done();
    });
}

// The live readouts until every column holds a reading; a column without
// one at the end is a failure of its own.
inline bool LiveValuesIn(GMBLBrain* coordinator, const std::vector<GColumn*>& columns)
{
    coordinator->AreLiveReadoutsEnabled();
    const bool read = WaitForWork([&] {
        coordinator->Message(kMsgLiveDataTick, nullptr);
        DeliverAllPendingMessages();
        for (GColumn* column : columns)
            if (column == nullptr || !std::isfinite(column->GetCachedValue()))
                return false;
        return true;
    });
    for (GColumn* column : columns)
        if (column != nullptr && !std::isfinite(column->GetCachedValue()))
            ADD_FAILURE() << ConvertWideToUTF8(column->GetName()) << " has no live reading";
    return read;
}
