#include "core/objects/GMessageTimer.h"

#include "core/platform/linux/GGLib.h"
#include <map>

#include "core/foundation/GAssert.h"

struct GMessageTimerHandle
{
    int32_t timerID;
    guint sourceID;   // the timeout of the default main context
};

namespace
{
std::map<int32_t, GMessageTimer*>& RunningTimers()
{
    static std::map<int32_t, GMessageTimer*> timers;
    return timers;
}

int32_t gNextTimerID = kFirstTimerID;

gboolean TimeoutFired(gpointer timerID) { return GMessageTimer::OSTimerFired(GPOINTER_TO_INT(timerID)); }
}

void GMessageTimer::OSStartTimer()
{
    if (fHandle != nullptr)
        OSStopTimer();
    fState = kRunning;
    int32_t timerID = gNextTimerID;
    guint interval = fInterval > 0 ? guint(fInterval) : 0u;
    guint sourceID = g_timeout_add_full(G_PRIORITY_DEFAULT, interval, &TimeoutFired, GINT_TO_POINTER(timerID), nullptr);
    fHandle = new GMessageTimerHandle{timerID, sourceID};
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
