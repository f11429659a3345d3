// The simulation's test clock on which the test thread paces the others.
#pragma once

#include <chrono>
#include <thread>

#include "core/foundation/GHooks.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/DravioTestClock.h"

// A sleep of the test thread moves the clock at once.  Another thread's
// sleep (a live readout's) first waits until the test thread waits for
// work or for a thread to end or decide, then moves the clock: such a
// thread cannot run on the clock, and fill the devices' logs, while the
// test thread does its steps, however long the machine takes for them.
class TestPacedDravioClock : public DravioTestClock
{
public:
    explicit TestPacedDravioClock(int64_t startMicroseconds = 0) : DravioTestClock(startMicroseconds)
    {
        SetSleepHook([test = std::this_thread::get_id()](int milliseconds) {
            if (milliseconds <= 0)
                return;
            if (std::this_thread::get_id() != test)
                while (!IsTestWaitingForWork() && !IsThreadWaitUnderWay())
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
            DravioSim_AdvanceClock(static_cast<uint32_t>(milliseconds));
        });
    }
};
