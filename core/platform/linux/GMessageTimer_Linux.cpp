#include "core/objects/GMessageTimer.h"

#include "core/platform/linux/GGLib.h"
#include <algorithm>
#include <map>

#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"

struct GMessageTimerHandle
{
    int32_t timerID;
    guint sourceID;   // the timeout of the default main context
    // Under a test's clock (a clock hook): the clock's time of the next tick.
    int64_t dueMicroseconds;
};

namespace
{
std::map<int32_t, GMessageTimer*>& RunningTimers()
{
    static std::map<int32_t, GMessageTimer*> timers;
    return timers;
}

int32_t gNextTimerID = kFirstTimerID;

// How often a timer on a test's clock looks whether its time has come.
constexpr guint kHookedClockPollMilliseconds = 5;

gboolean TimeoutFired(gpointer timerID) { return GMessageTimer::OSTimerFired(GPOINTER_TO_INT(timerID)); }

// A timer on a test's clock ticks once that clock has passed its time, so
// it keeps the time the test gives, however fast the machine runs.
gboolean HookedClockPoll(gpointer timerID)
{
    std::map<int32_t, GMessageTimer*>& timers = RunningTimers();
    auto found = timers.find(GPOINTER_TO_INT(timerID));
    if (found == timers.end())
        return TRUE;
    GMessageTimerHandle* handle = found->second->GetHandle();
    const int64_t now = GetClockMicroseconds();
    if (now < handle->dueMicroseconds)
        return TRUE;
    handle->dueMicroseconds = now + int64_t(std::max(found->second->GetInterval(), 1)) * 1000;
    return GMessageTimer::OSTimerFired(GPOINTER_TO_INT(timerID));
}
}

void GMessageTimer::OSStartTimer()
{
    if (fHandle != nullptr)
        OSStopTimer();
    fState = kRunning;
    int32_t timerID = gNextTimerID;
    guint interval = fInterval > 0 ? guint(fInterval) : 0u;
    if (HasClockHook())
    {
        const int64_t due = GetClockMicroseconds() + int64_t(interval) * 1000;
        guint sourceID = g_timeout_add_full(G_PRIORITY_DEFAULT, kHookedClockPollMilliseconds, &HookedClockPoll,
                                            GINT_TO_POINTER(timerID), nullptr);
        fHandle = new GMessageTimerHandle{timerID, sourceID, due};
    }
    else
    {
        guint sourceID =
            g_timeout_add_full(G_PRIORITY_DEFAULT, interval, &TimeoutFired, GINT_TO_POINTER(timerID), nullptr);
        fHandle = new GMessageTimerHandle{timerID, sourceID, 0};
    }
    RunningTimers()[timerID] = this;
    ++gNextTimerID;
}

void GMessageTimer::OSStopTimer()
{
    if (fHandle == nullptr)
        return;
    fState = kSet;
    g_source_remove(fHandle->sourceID);
    RunningTimers().erase(fHandle->timerID);
    delete fHandle;
    fHandle = nullptr;
}

bool GMessageTimer::OSTimerFired(int32_t timerID)
{
    std::map<int32_t, GMessageTimer*>& timers = RunningTimers();
    auto found = timers.find(timerID);
    if (found != timers.end())
        found->second->SendTimerMessage();
    return true;
}

int32_t GMessageTimer::GetTimerID() const { return fHandle != nullptr ? fHandle->timerID : 0; }

GMessageTimer* FindRunningTimer(int32_t timerID)
{
    std::map<int32_t, GMessageTimer*>& timers = RunningTimers();
    auto found = timers.find(timerID);
    return found != timers.end() ? found->second : nullptr;
}

size_t GetRunningTimerCount() { return RunningTimers().size(); }

void ResetNextTimerIDForTesting()
{
    OSAssert(RunningTimers().empty(), "GMessageTimer_Linux", "ResetNextTimerIDForTesting", __LINE__,
             L"Timers are running");
    gNextTimerID = kFirstTimerID;
}
