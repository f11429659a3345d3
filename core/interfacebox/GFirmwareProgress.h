// What a firmware updater reports about its run: the headline, status text,
// step and range of its source's status row, written through the
// coordinator's row writers.  Tests may watch every write as it is made.
#pragma once

#include <cstdint>
#include <functional>

#include "core/foundation/cppstring.h"

struct GFirmwareRowWrite
{
    enum Field
    {
        kHeadline,
        kStatusText,
        kStep,
        kRange
    };
    uint32_t sourceID = 0;
    Field field = kHeadline;
    int32_t value = 0;   // step or range
    cppstring text;      // headline or status text
};

class GFirmwareProgress
{
public:
    // Any thread (an updater's worker); nothing without a coordinator.
    static void SetHeadline(uint32_t sourceID, const cppstring& text);
    static void SetStatusText(uint32_t sourceID, const cppstring& text);
    static void SetStep(uint32_t sourceID, int32_t step);
    static void SetRange(uint32_t sourceID, int32_t range);

    // Called on the writing thread before each write reaches the
    // coordinator; null: none (tests).
    typedef std::function<void(const GFirmwareRowWrite&)> Observer;
    static void SetObserverForTesting(Observer observer);
    // Hands the write to the observer, when there is one.
    static void Report(const GFirmwareRowWrite& write);
};
