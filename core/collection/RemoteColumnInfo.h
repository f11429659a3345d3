// The description of one column that a run logged on the device will fill,
// handed to the device kinds that store it before a remote run.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/objects/GFileRef.h"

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

// One run a source retrieved from its device: the values of its logged
// columns with their descriptions, or a whole document file the device
// delivered.
struct RemoteRunData
{
    // One value vector per logged column, in column order.
    std::vector<std::vector<double>> values;
    std::vector<RemoteColumnInfo> columns;
    // Goes into the comment of the data set made for the run.
    cppstring comment;
    // Wall-clock seconds at which the run began; 0: none.
    int64_t startTime = 0;
    // Set in place of values when the device delivered a document file.
    GFileRef documentFile;
    // The source that retrieved the run (the coordinator sets it).
    uint32_t sourceID = 0;
};

// The record's text form: one field a line, in the order of the record's
// fields, each line ending with a line feed; a text has its backslashes and
// line breaks escaped ("\\", "\n", "\r"); integers in decimal, doubles in
// the stream's number format, flags "0" or "1".
std::wostream& WriteRemoteColumnInfo(std::wostream& stream, const RemoteColumnInfo& info);
// Reads one record in that form.  A line that is missing, an integer, flag
// or number that does not read as one, or a text with a broken escape sets
// the stream's fail bit and leaves the record as it was.
std::wistream& ReadRemoteColumnInfo(std::wistream& stream, RemoteColumnInfo& info);
