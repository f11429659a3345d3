// Message timers: one fixed message with fixed data to one target object at
// every interval, from the main loop.  Ticks call the target's Message
// directly, not through the message queue.  Main thread only.  While a
// clock hook is set (tests), a timer started then ticks by that clock.
#pragma once

#include <cstddef>
#include <cstdint>

class GStdObject;
struct GMessageTimerHandle;

// The message a timer sends unless it is set otherwise.
constexpr int32_t kDefaultTimerMessage = 55;
// The first timer ID of the process.
constexpr int32_t kFirstTimerID = 4096;

class GMessageTimer
{
public:
    enum State : int32_t
    {
        kIdle = 0,      // never set
        kRunning = 1,
        kSet = 2        // set, or stopped
    };

    GMessageTimer();
    // Stops the timer.
    ~GMessageTimer();
    GMessageTimer(const GMessageTimer&) = delete;
    GMessageTimer& operator=(const GMessageTimer&) = delete;

    // Stores the settings; does not start.  On a running timer target,
    // message and data apply from the next tick, the interval from the next
    // start.
    void SetTimer(int32_t intervalMs, GStdObject* target, int32_t message = kDefaultTimerMessage,
                  void* data = nullptr);
    // Starts ticking under a new timer ID (a running timer is stopped first).
    void OSStartTimer();
    // Stops ticking; nothing when not running.
    void OSStopTimer();
    // The target's Message with the timer's message and data, when there is
    // a target.
    void SendTimerMessage();
    // The main loop's callback: ticks the timer registered under the ID, if
    // any; always true, so the timeout stays connected.
    static bool OSTimerFired(int32_t timerID);

    State GetState() const { return fState; }
    bool IsRunning() const { return fHandle != nullptr; }
    // The platform's record of this run; null when not running.
    GMessageTimerHandle* GetHandle() const { return fHandle; }
    // The ID of this run; 0 when not running.
    int32_t GetTimerID() const;
    int32_t GetInterval() const { return fInterval; }
    GStdObject* GetTarget() const { return fTarget; }
    int32_t GetMessage() const { return fMessage; }
    void* GetData() const { return fData; }

private:
    State fState = kIdle;
    GStdObject* fTarget = nullptr;
    int32_t fInterval = 0;
    int32_t fMessage = kDefaultTimerMessage;
    void* fData = nullptr;
    GMessageTimerHandle* fHandle = nullptr;
};

// The running timer with the ID, or null.
GMessageTimer* FindRunningTimer(int32_t timerID);
size_t GetRunningTimerCount();
// Puts the next timer ID back to the first one; only while no timer runs.
void ResetNextTimerIDForTesting();
