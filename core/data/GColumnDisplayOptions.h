// The display part of the column dialogs' records: point protectors, colour,
// precision and error bars.  Each apply flag stands directly before the value
// it guards; an apply operation leaves a field alone while its flag is clear.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"

struct GColumnDisplayOptions
{
    bool applyPPStyle = true;
    int32_t ppStyle = 9;
    bool applyPPSize = true;
    int32_t ppSize = 2;
    bool applyPPInterval = true;
    int32_t ppInterval = 1;
    bool applyPPIntervalAuto = true;
    bool ppIntervalAuto = false;
    bool applyPPFromColumn = true;
    bool ppFromColumn = false;
    // Full column names; the index picks the linked column (-1 none).
    bool applyPPColumn = true;
    std::vector<cppstring> ppColumnNames;
    int32_t ppColumnIndex = -1;
    bool applyColor = true;
    GColor color;
    // Decimal places rather than significant figures.
    bool applyPrecisionDecimal = true;
    bool precisionDecimal = true;
    bool applyPrecision = true;
    int32_t precision = 0;
    // Shown by the dialog, never applied.
    bool userEditable = true;
    bool applyAutomaticDecimal = true;
    bool automaticDecimal = true;
    bool applyForceScientific = true;
    bool forceScientific = false;
    bool applyUseErrorCalculations = true;
    bool useErrorCalculations = false;
    // An amount rather than a percentage.
    bool applyErrorFixed = true;
    bool errorFixed = true;
    // One value rather than a column of values.
    bool applyErrorConstant = true;
    bool errorConstant = true;
    bool applyErrorValue = true;
    double errorValue = 0.0;
    bool applyErrorColumn = true;
    std::vector<cppstring> errorColumnNames;
    int32_t errorColumnIndex = -1;
    // Information for the dialog only.
    bool isTimeOfDay = false;
    bool isFFT = false;
    bool isHistogram = false;
};
