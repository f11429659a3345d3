/*
 * Holds the parts of the collection engine that do not depend on a device: the life of its mutexes
 * and worker thread, default answers for the virtual operations, and the exchange of data and
 * commands between threads. Shared point lists and deferred commands have separate recursive
 * mutexes, so work on one does not block the other. Callers that touch the shared elements
 * directly take the lock themselves, best through the scoped lock at the end. Start and stop
 * requests go to the thread object, which must exist by then.
 */
#include "core/collection/GMBLCollectHandler.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
constexpr int32_t kClearSharedDataLockMs = 1000;
constexpr int32_t kDeferredCommandsLockMs = 100;

// ms < 0 waits without limit after the trace line.
bool LockWithTimeOut(GTLXMutex mutex, int32_t ms, const cppstring& foreverLine, const char* function)
{
    // A mutex that does not exist counts as not locked, so callers take their failure path and
    // must not unlock.
    if (mutex == nullptr)
        return false;
    if (ms < 0)
    {
        Trace(foreverLine, "GMBLCollectHandler", function, __LINE__);
        return OSLockRecursiveMutex(mutex);
    }
    return OSTryLockRecursiveMutex(mutex, ms);
}
}

GMBLCollectHandler::GMBLCollectHandler(GMBLSource* source) : fSource(source)
{
    // The source's ID ends the mutex names, which tells the handlers of several sources apart: ID
    // 7 gives DeferredCommandsMutex7. Without a source the number is 0.
    const cppstring id = ConvertLongToString(source != nullptr ? int32_t(source->GetID()) : 0);
    fDeferredCommandsMutex = OSNewRecursiveMutex(L"DeferredCommandsMutex" + id);
    fSharedDataMutex = OSNewRecursiveMutex(L"DataCollectionProtectionMutex" + id);
}

GMBLCollectHandler::~GMBLCollectHandler()
{
    // The order matters: activity is stopped first, then the worker is ended, and the mutexes go
    // last because a running worker may still lock them.
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->StopMBLActivity(0);
    if (fThread != nullptr)
    {
        // A worker left running would call into a destroyed handler.
        if (fThread->IsAlive())
            fThread->OSStopThread();
        delete fThread;
        fThread = nullptr;
    }
    OSDeleteRecursiveMutex(&fDeferredCommandsMutex);
    OSDeleteRecursiveMutex(&fSharedDataMutex);
    OSDeleteRecursiveMutex(&fPollingChangeMutex);
}

// --- Virtual operations -------------------------------------------------------

void GMBLCollectHandler::SetRunFinished(bool finished) { fRunFinished = finished; }

uint32_t GMBLCollectHandler::GetNumSamplesToCollect()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetCollectionRecord().NumSamples : 0;
}

bool GMBLCollectHandler::HasCountingSensor() { return false; }

bool GMBLCollectHandler::IsCountingInEventMode() { return false; }

int32_t GMBLCollectHandler::DoRetrieveData() { return 0; }

void GMBLCollectHandler::DoThreadRestart() {}

void GMBLCollectHandler::DoThreadStop() {}

// The three repeat operations lead to the ordinary stop, prepare and start. Those are virtual, so
// a descendant that overrides them gets its own versions here too.
void GMBLCollectHandler::RepeatStop() { StopCollection(); }

int32_t GMBLCollectHandler::RepeatStart1() { return PrepareForStart(); }

void GMBLCollectHandler::RepeatStart2() { StartCollection(); }

double GMBLCollectHandler::GetRealDeltaT()
{
    OSAssert(false, "GMBLCollectHandler", "GetRealDeltaT", __LINE__, L"Must be overridden");
    return 0.0;
}

bool GMBLCollectHandler::NeedsRestartAroundCommands() { return false; }

void GMBLCollectHandler::SynchronizedStart() {}

void GMBLCollectHandler::SynchronizedStartCleanup() {}

void GMBLCollectHandler::FinishAfterStop() {}

void GMBLCollectHandler::TakeRowsLeftOnDevice() {}

void GMBLCollectHandler::PostMessageText(const cppstring& text)
{
    GMessenger message;
    message.TargetID = GetAppBrain() != nullptr ? GetAppBrain()->GetID() : 0;
    message.Message = kMsgShowMessageBox;
    // The message is handled after this call has returned, so it carries its own heap copy of the
    // text, and OwnsData leaves the deletion to the message.
    message.Data = new cppstring(text);
    message.OwnsData = true;
    message.PostAsyncMessage("GMBLCollectHandler", "PostMessageText", __LINE__);
}

void GMBLCollectHandler::ResetSharedData()
{
    ClearSharedData();
    // Without a coordinator the previous time unit stays in force.
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        fTimeUnit = coordinator->GetCollectionRecord().TimeUnit;
}

int32_t GMBLCollectHandler::IsDataReady() { return -1; }

int32_t GMBLCollectHandler::FinishRetrieval() { return 0; }

int32_t GMBLCollectHandler::ServiceDelayedQueries() { return 0; }

bool GMBLCollectHandler::IgnoresSynchronizationDelay() { return false; }

const wchar_t* GMBLCollectHandler::LostDuringCollectionKey() const { return L"IDSX_DEVICE_LOST_DURING_COLLECTION"; }

void GMBLCollectHandler::UpdateSensorLists() { FillSensorLists(GMBLBrain::kSensorsAnalogOrMD, GMBLBrain::kSensorsDigital); }

void GMBLCollectHandler::FillSensorLists(int analogKind, int digitalKind)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || fSource == nullptr)
    {
        // All three lists are emptied, so that no sensor pointers from an earlier fill remain when
        // there is nothing to ask.
        fAnalogSensors.clear();
        fDigitalSensors.clear();
        fCollectSensors.clear();
        return;
    }
    const uint32_t id = fSource->GetID();
    fAnalogSensors = coordinator->GetSensorPtrVector(analogKind, id);
    fDigitalSensors = coordinator->GetSensorPtrVector(digitalKind, id);
    fCollectSensors = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, id);
}

// --- Shared lists ---------------------------------------------------------------

bool GMBLCollectHandler::LockSharedData(int32_t ms)
{
    return LockWithTimeOut(fSharedDataMutex, ms,
                           L"Someone is trying to lock the list forever -- please use timeout to avoid deadlock",
                           "LockSharedData");
}

void GMBLCollectHandler::UnlockSharedData()
{
    if (fSharedDataMutex != nullptr)
        OSUnlockRecursiveMutex(fSharedDataMutex);
}

void GMBLCollectHandler::ClearSharedData()
{
    if (!LockSharedData(kClearSharedDataLockMs))
    {
        // The old values stay in the lists in this case; the caller gets no status, only the trace
        // tells.
        Trace(L"ERROR -- could not lock data list in ClearSharedData!", "GMBLCollectHandler", "ClearSharedData",
              __LINE__);
        return;
    }
    // Just Values is emptied: SpareValues, LatestValue and the column and channel numbers survive,
    // so the elements still serve their sensors.
    for (SharedDataElement& element : fSharedData)
        element.Values.clear();
    UnlockSharedData();
}

// The pointer handed out leads into the vector itself, so it is good only while the lock is held
// and the lists are not rebuilt. When no element matches, *element is left as it was.
bool GMBLCollectHandler::GetSharedDataForSensor(const GMBLSensor* sensor, SharedDataElement** element)
{
    if (!OSAssert(sensor != nullptr && element != nullptr, "GMBLCollectHandler", "GetSharedDataForSensor", __LINE__))
        return false;
    for (SharedDataElement& candidate : fSharedData)
    {
        if (candidate.SensorChannel == sensor->channelIndex)
        {
            *element = &candidate;
            return true;
        }
    }
    return false;
}

// --- Deferred commands ------------------------------------------------------------

bool GMBLCollectHandler::LockDeferredCommands(int32_t ms)
{
    return LockWithTimeOut(fDeferredCommandsMutex, ms,
                           L"Someone is trying to lock deferred commands forever -- please use timeout to avoid "
                           L"deadlock",
                           "LockDeferredCommands");
}

void GMBLCollectHandler::UnlockDeferredCommands()
{
    if (fDeferredCommandsMutex != nullptr)
        OSUnlockRecursiveMutex(fDeferredCommandsMutex);
}

void GMBLCollectHandler::AddDeferredCommand(const std::string& bytes, int32_t waitMs)
{
    if (!LockDeferredCommands(kDeferredCommandsLockMs))
        return;
    // Command and wait are pushed under one lock, because the two queues are matched by position
    // alone.
    fDeferredCommands.push_back(bytes);
    fDeferredCommandWaits.push_back(waitMs);
    UnlockDeferredCommands();
}

void GMBLCollectHandler::SendDeferredCommands()
{
    if (fSource == nullptr || !LockDeferredCommands(kDeferredCommandsLockMs))
        return;
    // Every pass asks: the queues are made only when there is a command.
    if (fDeferredCommands.empty() || fDeferredCommandWaits.empty())
    {
        UnlockDeferredCommands();
        return;
    }
    std::deque<std::string> commands;
    std::deque<int32_t> waits;
    // Swapping takes both queues over at once and leaves the members empty and still in step, with
    // the lock held only briefly.
    commands.swap(fDeferredCommands);
    waits.swap(fDeferredCommandWaits);
    UnlockDeferredCommands();
    // Sent outside the lock, so that a command queued meanwhile is kept for
    // the next call instead of timing out.
    while (!commands.empty() && !waits.empty())
    {
        // Each command goes out with the wait queued beside it: A with 10 and B with 0 are sent as
        // (A, 10), then (B, 0).
        fSource->MBLCommandToInterface(commands.front(), waits.front());
        commands.pop_front();
        waits.pop_front();
    }
}

size_t GMBLCollectHandler::DeferredCommandCount()
{
    if (!LockDeferredCommands(kDeferredCommandsLockMs))
        return 0;
    const size_t count = fDeferredCommands.size();
    UnlockDeferredCommands();
    return count;
}

// --- Thread requests ---------------------------------------------------------------

void GMBLCollectHandler::SetThreadStart()
{
    if (OSAssert(fThread != nullptr, "GMBLCollectHandler", "SetThreadStart", __LINE__))
        fThread->RequestStart();
}

void GMBLCollectHandler::SetThreadStop()
{
    if (OSAssert(fThread != nullptr, "GMBLCollectHandler", "SetThreadStop", __LINE__))
        fThread->RequestStop();
}

bool GMBLCollectHandler::IsThreadStart() const
{
    // The assertion's result guards the call after it, so a missing thread answers false and is
    // not dereferenced.
    return OSAssert(fThread != nullptr, "GMBLCollectHandler", "IsThreadStart", __LINE__) && fThread->IsStartRequested();
}

bool GMBLCollectHandler::IsThreadStop() const
{
    return OSAssert(fThread != nullptr, "GMBLCollectHandler", "IsThreadStop", __LINE__) && fThread->IsStopRequested();
}

// --- Scoped lock ---------------------------------------------------------------------

StLockSharedData::StLockSharedData(GMBLCollectHandler* handler, int32_t ms) : fHandler(handler)
{
    // With a null handler locked keeps its initial false, the same answer as a lock that timed
    // out.
    if (fHandler != nullptr)
        locked = fHandler->LockSharedData(ms);
}

StLockSharedData::~StLockSharedData()
{
    // A true locked implies a handler, so no null test is needed. A failed lock must not be
    // released here, as it was never taken.
    if (locked)
        fHandler->UnlockSharedData();
}

// Works out how many decimals are needed to show one clock tick in the run's time unit.
void GMBLCollectHandler::SetEventTimeTick(double seconds, int32_t timeUnit)
{
    const double tick = seconds > 0.0 ? ConvertSecondsToTimeUnits(seconds, timeUnit) : 0.0;
    // A converted tick of 0.001 has a log10 of -3 and gives 3 places; 0.00025 gives 3.6, rounded
    // up to 4; 10 gives -1, raised to 0. The 1e-9 keeps a rounding error just above a whole number
    // from adding a place. The test comes before the logarithm and the cast, so zero, NaN and
    // infinity end as -1.
    fEventTimePlaces.store(tick > 0.0 && std::isfinite(tick) ? std::max(0, int32_t(std::ceil(-std::log10(tick) - 1e-9)))
                                                             : -1);
}
