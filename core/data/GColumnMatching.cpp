/*
 * Picks, among the columns of a data set that once belonged to a sensor, the one a sensor set up
 * again takes over. Candidates are gathered by their old position, then compared on three recorded
 * texts in turn, each with equal units before convertible ones, and last by equation. The first
 * candidate to pass wins, so the data set's column order settles ties.
 */
#include "core/data/GColumnMatching.h"

#include <vector>

#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// The last display-unit entry from the calibration's units to the column's, or -1.
int32_t FindFittingDisplayUnits(const GMBLSensor* sensor, GColumn* column)
{
    const cppstring pretty = sensor->GetCalibrationPrettyUnits();
    const cppstring units = column->GetUnits();
    int32_t found = -1;
    const std::vector<GUnitConversion>& entries = sensor->sensorRecord.UnitConversions;
    // The loop runs on after a hit: if entries 0 and 3 both fit, the result is 3.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].FromUnits == pretty && entries[i].ToUnits == units)
            found = int32_t(i);
    return found;
}
}

GColumn* MatchOldSensorColumn(GMBLSensor* sensor, GDataSet* dataSet, int32_t* displayUnitsIndex,
                              int32_t columnIndex, const cppstring& equation)
{
    if (displayUnitsIndex != nullptr)
        *displayUnitsIndex = -1;
    if (sensor == nullptr || dataSet == nullptr)
        return nullptr;
    std::vector<GColumn*> candidates;
    for (uint32_t id : dataSet->GetColumnIDs(true))
    {
        GColumn* column = dataSet->GetColumn(id);
        OSAssert(column != nullptr, "GColumnMatching", "MatchOldSensorColumn", __LINE__);
        if (column->wasSensorColumn && column->oldSensorColumnIndex == columnIndex)
            candidates.push_back(column);
    }
    if (candidates.empty())
        return nullptr;

    const SensorRecord& record = sensor->sensorRecord;
    const cppstring units = sensor->GetUnits();
    // Paired by position with the array below, so both must keep the same order; oldSensorText2
    // goes with the subfamily and oldSensorText1 with the family.
    const cppstring GColumn::*const recorded[3] = {&GColumn::oldSensorIDName, &GColumn::oldSensorText2,
                                                    &GColumn::oldSensorText1};
    const cppstring* const current[3] = {&record.IDName, &record.SensorSubFamily, &record.SensorFamily};
    for (int text = 0; text < 3; ++text)
    {
        for (GColumn* column : candidates)
            if (column->*recorded[text] == *current[text] && column->oldSensorUnits == units)
                return column;
        // Without a place for the index, convertible units are not tried, and a column in other
        // units can match only by equation.
        if (displayUnitsIndex == nullptr)
            continue;
        for (GColumn* column : candidates)
            if (column->*recorded[text] == *current[text])
            {
                const int32_t fit = FindFittingDisplayUnits(sensor, column);
                if (fit >= 0)
                {
                    *displayUnitsIndex = fit;
                    return column;
                }
            }
    }
    // Position 0, the sensor's first column, is never matched by equation.
    if (columnIndex != 0 && !equation.empty())
        for (GColumn* column : candidates)
            if (auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource()))
                if (source->GetEquation() == equation)
                    return column;
    return nullptr;
}
