// The settings of a data collection.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/collection/GTriggerRecord.h"

// Collection modes ("MBLCollectionUserCollectMode").
enum
{
    kCollectModeTimeBased = 0,
    kCollectModeEventsWithEntry = 1,
    kCollectModeSelectedEvents = 2,
    kCollectModeDigitalEvents = 3,
    kCollectModeFullSpectrum = 4
};

class GCollectionRecord
{
public:
    GCollectionRecord() = default;
    virtual ~GCollectionRecord() = default;

    // Events with entry and selected events are event based; every other
    // mode is timed.
    bool IsEventsMode() const;

    int32_t UserCollectMode = kCollectModeTimeBased;
    // 0 milliseconds, 1 seconds, 2 minutes, 3 hours ("MBLCollectionTimeUnit").
    int32_t TimeUnit = 1;
    // A sample is taken at time zero ("MBLCollectionSampleAtZero").
    bool SampleAtZero = true;
    // The sample period in seconds ("MBLCollectionDeltaT").
    double DeltaT = 1.0;
    // The samples of a time-based run ("MBLCollectionNumSamples").
    uint32_t NumSamples = 11;
    // The run length in seconds ("MBLCollectionMaxDuration").
    double MaxDuration = 10.0;
    // Collection starts without its preparations ("MBLFastStart"); File New
    // clears it.
    bool FastStart = false;
    // The run goes on past its length ("MBLContinuous").
    bool Continuous = false;

    // The headers of the events-with-entry columns n = 0 to 2 (asserted).
    void GetEWEColumnHeader(int32_t n, cppstring* name, cppstring* shortName, cppstring* units) const;
    void SetEWEColumnHeader(int32_t n, const cppstring& name, const cppstring& shortName, const cppstring& units);

    GTriggerRecord Trigger;

    // The selected-event column.
    cppstring SelectedEventName;
    cppstring SelectedEventShortName;
    cppstring SelectedEventUnits;

private:
    struct ColumnHeader
    {
        cppstring name;
        cppstring shortName;
        cppstring units;
    };
    ColumnHeader fEWEColumnHeaders[3];
};
