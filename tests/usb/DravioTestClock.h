// The simulated USB sensor library's test clock behind the program's clock
// and sleep seams while it lives: a sleep moves the one clock, so the
// simulated devices measure meanwhile and no test waits.
#pragma once

#include "core/foundation/GHooks.h"
#include "platform/Dravio/DravioSimulation.h"

class DravioTestClock
{
public:
    explicit DravioTestClock(int64_t startMicroseconds = 0)
    {
        DravioSim_UseTestClock(1);
        DravioSim_SetClockMicroseconds(startMicroseconds);
        SetClockHook([] { return DravioSim_GetClockMicroseconds(); });
        SetSleepHook([](int milliseconds) {
            if (milliseconds > 0)
                DravioSim_AdvanceClock(static_cast<uint32_t>(milliseconds));
        });
    }
    ~DravioTestClock()
    {
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
        DravioSim_UseTestClock(0);
    }
    DravioTestClock(const DravioTestClock&) = delete;
    DravioTestClock& operator=(const DravioTestClock&) = delete;

    void Advance(uint32_t milliseconds) { DravioSim_AdvanceClock(milliseconds); }
};
