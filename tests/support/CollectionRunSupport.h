// A device's run and live readings as the main window's ticks deliver
// them: the coordinator's collection and live-data ticks until the look says
// stop, and the latest run's columns of a sensor and of the time.
#pragma once

#include <cmath>
#include <functional>
#include <string>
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

// The texts the time column shows in the rows of those times.
inline std::vector<std::string> ShownTimes(GColumn* time, const std::vector<double>& wanted)
{
    std::vector<std::string> shown;
    const std::vector<double> times = ColumnValues(time);
    for (double t : wanted)
        for (size_t row = 0; row < times.size(); ++row)
            if (std::fabs(times[row] - t) < 1e-9)
                shown.push_back(ConvertWideToUTF8(time->GetCellDisplayText(uint32_t(row))));
    return shown;
}

// Two rows of the time column of different times that show the same text;
// none: empty.
inline std::string RowsThatLookAlike(GColumn* time)
{
    const std::vector<double> times = ColumnValues(time);
    for (size_t a = 0; a < times.size(); ++a)
        for (size_t b = a + 1; b < times.size(); ++b)
            if (std::fabs(times[a] - times[b]) > 1e-9 &&
                time->GetCellDisplayText(uint32_t(a)) == time->GetCellDisplayText(uint32_t(b)))
                return std::to_string(times[a]) + " and " + std::to_string(times[b]) + " both show " +
                       ConvertWideToUTF8(time->GetCellDisplayText(uint32_t(a)));
    return std::string();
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
