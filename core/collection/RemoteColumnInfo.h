// The description of one column that a run logged on the device will fill,
// handed to the device kinds that store it before a remote run.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

struct RemoteColumnInfo
{
    cppstring name;
    cppstring shortName;
    cppstring units;
    // A sensor column: its active unit conversion's equation; a calculated
    // column: its equation; else empty.
    cppstring equation;
    // The calibration's, when the source's columns carry it; else 0.
    int32_t equationType = 0;
    double coefficients[3] = {0.0, 0.0, 0.0};
    double auxiliaryValue = 0.0;
    bool precisionDecimal = false;
    int32_t precision = 0;
    bool automaticDecimal = false;
    bool forceScientific = false;
    int32_t ppInterval = 0;
    bool ppIntervalAuto = false;
    bool isTime = false;
    bool isIndependent = false;
    bool isDependent = false;
    bool sampleAtZero = false;
    bool zeroAtCollection = false;
    bool isCalculated = false;
    bool isTrigger = false;
    double triggerValue = 0.0;
    uint8_t reserved[10] = {};
};
