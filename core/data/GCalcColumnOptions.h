// The record the calculated-column dialog exchanges with a column.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/data/GColumnDisplayOptions.h"

struct GCalcColumnOptions
{
    // False in every record a column builds; the caller sets it.
    bool editExisting = false;
    bool applyName = true;
    cppstring name;
    bool applyShortName = true;
    cppstring shortName;
    bool applyUnits = true;
    cppstring units;
    bool applyEquation = true;
    cppstring equation;
    std::vector<uint32_t> columnIDs;
    // The column depends on no sensor column of the latest data set.
    bool independentOfSensors = true;
    bool applyShowLiveReadout = true;
    bool showLiveReadout = false;
    bool nameLocked = false;
    // A new column goes into the target data set and, with the flag, into
    // every data set similar to it.
    bool addToSimilarDataSets = true;
    uint32_t targetDataSetID = 0;
    GColumnDisplayOptions display;
    std::vector<uint32_t> dataSetIDs;
    // Carried along; nothing reads them.
    bool spareFlag = false;
    cppstring spareText;
};
