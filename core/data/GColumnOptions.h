// The record the manual and sensor column dialogs exchange with a column,
// and its validation before it is applied.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/data/GColumnDisplayOptions.h"

struct GColumnOptions
{
    // The record describes the existing columns of columnIDs; false: a column
    // still to be made in the data sets of dataSetIDs.
    bool editExisting = false;
    bool applyName = true;
    cppstring name;
    bool applyShortName = true;
    cppstring shortName;
    bool applyUnits = true;
    cppstring units;
    // The dialog offers the units controls.
    bool unitsEditable = false;
    bool applyProtected = true;
    bool isProtected = false;
    // Shown by the dialog, never applied.
    bool applyUserEditable = true;
    bool userEditable = true;
    // Fill the column from the generation fields when applied.
    bool applyGenerate = true;
    bool generateValues = false;
    bool showLiveReadout = false;
    int32_t generateType = 0;
    double generateStart = 1.0;
    double generateEnd = 100.0;
    double generateIncrement = 1.0;
    // First month or weekday of a name sequence.
    uint32_t generateNameStart = 0;
    // Cells of the kinds 1 to 5.
    uint32_t generateCount = 1;
    std::vector<uint32_t> columnIDs;
    // The first column of a sensor of a connected source.
    bool isSensorColumn = false;
    cppstring sensorName;
    uint32_t sensorSourceID = 0;
    // Not empty: a units change goes through the sensor.
    std::vector<cppstring> sensorUnitChoices;
    bool applyDataType = true;
    int32_t dataType = 0;
    // The time-of-day types may be offered, and the format is applied.
    bool timeOfDayAllowed = false;
    cppstring timeOfDayFormat;
    bool nameLocked = false;
    GColumnDisplayOptions display;
    std::vector<uint32_t> dataSetIDs;
    // The new-column dialog's choice of an extra new data set; no column
    // operation reads them.
    bool newDataSet = false;
    cppstring newDataSetName;

    // Results of Validate.
    enum
    {
        kValid = 0,
        kNameError = 1,
        kShortNameDeclined = 2,
        kBadIncrement = 3,
        kBadStart = 4,
        kBadEnd = 5,
        kTooManyCells = 6,
        kBadFill = 7,
        kReplaceDeclined = 8
    };
    // Tells the user what is wrong (message boxes, questions) and answers
    // one of the codes above; changes nothing.
    uint32_t Validate() const;
};

// The data-sets panel's record of a new column.
struct GNewColumnDataSets
{
    std::vector<uint32_t> dataSetIDs;
    bool checkName = false;
    cppstring name;
};

// 0 valid, 1 name error, 2 no data set chosen; tells the user.
uint32_t ValidateMultiDataSetColumnOptions(const GNewColumnDataSets& record);

// More generated cells than this are refused; more than the warning limit
// are asked about.
constexpr double kGenerateCellLimit = 1000000.0;
constexpr double kGenerateCellWarning = 35000.0;
