// The settings of a data collection.
#pragma once

#include <cstdint>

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
};
