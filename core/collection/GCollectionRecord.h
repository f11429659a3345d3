// The settings of a data collection.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/collection/GTriggerRecord.h"

class GFileIO;

// Collection modes ("MBLCollectionUserCollectMode").
enum
{
    kCollectModeTimeBased = 0,
    kCollectModeEventsWithEntry = 1,
    kCollectModeSelectedEvents = 2,
    kCollectModeDigitalEvents = 3,
    kCollectModeFullSpectrum = 4
};

// The entries Validate names when a check fails (0: all passed).
enum
{
    kCollectValidOK = 0,
    kCollectValidPreTrigger = 1,
    kCollectValidTriggerValue = 2,
    kCollectValidTriggerConstant = 3,
    kCollectValidEWEName = 4,        // + column 0..2
    kCollectValidEWENameUsed = 7,    // + column 0..2
    kCollectValidSelectedEventName = 10,
    kCollectValidRate = 11,
    kCollectValidLength = 12,
    kCollectValidDigitalEvents = 13
};

// Name, short name and units of a column a collection fills.
struct MBLColumnHeader
{
    cppstring name;
    cppstring shortName;
    cppstring units;
    bool operator==(const MBLColumnHeader& other) const
    {
        return name == other.name && shortName == other.shortName && units == other.units;
    }
    bool operator!=(const MBLColumnHeader& other) const { return !(*this == other); }
};

class GCollectionRecord
{
public:
    GCollectionRecord();
    virtual ~GCollectionRecord() = default;

    // Events with entry and selected events are event based; every other
    // mode is timed.
    bool IsEventsMode() const;

    // NumSamples from the run length and the sample period: 0 for a period
    // that is not above 0, at most 1000000000, one more with a sample at
    // zero or triggering.
    void RecalculateNumSamples();
    void SetMaxDuration(double seconds);
    void SetDeltaT(double seconds);
    void SetSampleAtZero(bool sampleAtZero);
    // The averaging flag of the mode (events with entry, selected events).
    bool IsAveragingData() const;
    // The settings that shape a run are equal.
    bool IsSameAs(const GCollectionRecord& other) const;

    // The headers of the events-with-entry columns n = 0 to 2 (asserted).
    MBLColumnHeader GetEWEColumnHeader(int32_t n) const;
    void GetEWEColumnHeader(int32_t n, cppstring* name, cppstring* shortName, cppstring* units) const;
    void SetEWEColumnHeader(int32_t n, const MBLColumnHeader& header);
    void SetEWEColumnHeader(int32_t n, const cppstring& name, const cppstring& shortName, const cppstring& units);
    // NumEWEColumns held to 0..3.
    int32_t GetUsedEWEColumnCount() const;

    // 0 when the settings of the mode may be used, else the code of the
    // first entry at fault; each fault has been shown in a message box.
    int32_t Validate();
    // The run length and sample period checks of the time-based mode alone,
    // shown the same way.
    int32_t ValidateTimeBased();

    // The record's tags, flat, inside the coordinator's element.
    void WriteToXMBLStream(std::wostream* stream);
    // One tag of the record (or of the trigger record, or a nested
    // MBLCollection, MBLTrigger or MBLColumnHeader element; the analog-output
    // tags 98 to 100 of older files go to the coordinator); false when the
    // tag is not the record's.
    bool ProcessTag(GFileIO* reader, int tag);
    // The tags up to an end tag, a Stop tag or the end of the stream.
    void ReadFromXMBLStream(GFileIO* reader);
    // Some interface-box source of the coordinator has enhanced timing on.
    bool OldEnhancedTimingFlag() const;

    int32_t UserCollectMode = kCollectModeTimeBased;
    // 0 milliseconds, 1 seconds, 2 minutes, 3 hours ("MBLCollectionTimeUnit").
    int32_t TimeUnit = 1;
    // The run goes on past its length ("MBLContinuous").
    bool Continuous = false;
    // A sample is taken at time zero ("MBLCollectionSampleAtZero").
    bool SampleAtZero = true;
    bool Repeat = false;
    // The sample period in seconds ("MBLCollectionDeltaT").
    double DeltaT = 1.0;
    // The samples of a time-based run ("MBLCollectionNumSamples").
    uint32_t NumSamples = 11;
    // The run length in seconds ("MBLCollectionMaxDuration").
    double MaxDuration = 10.0;
    // Collection starts without its preparations ("MBLFastStart"); File New
    // clears it.
    bool FastStart = false;
    bool Oversampling = false;
    // Events-with-entry columns in use; a file may hold more than 3.
    int32_t NumEWEColumns = 1;
    MBLColumnHeader EWEColumnHeaders[3];
    // When set, the selected-event column's name is not checked.
    bool SelectedEventTime = false;
    MBLColumnHeader SelectedEventHeader;
    bool EndDigitalAfterNum = false;
    uint32_t NumDigitalEvents = 10;
    bool TriggerEnabled = false;
    GTriggerRecord Trigger;
    double RadiationInterval = 5.0;
    int32_t RadiationIntervalTimeUnit = 1;
    uint32_t StoreLatestMax = 0;
    bool EWEAverageData = false;
    bool SEAverageData = false;

private:
    int32_t ValidateTrigger();
    int32_t ValidateEventsWithEntry();
    int32_t ValidateSelectedEvents();
    int32_t ValidateDigitalEvents();
};

// The modes offered (time based, events with entry).
std::vector<int32_t> GetAvailableCollectionModes();
// The name of a mode; empty for an unknown one.
cppstring GetCollectionModeName(int32_t mode);
// The names of GetAvailableCollectionModes, in order.
std::vector<cppstring> GetCollectionModeNames();
// Seconds over which a kept value is averaged (setting, default 10).
double GetAverageDataSeconds();
// Puts the column-header counter of the reader back to 0 (each document read
// starts there).
void ResetCollectionHeaderCounter();
