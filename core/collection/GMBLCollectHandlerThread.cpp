// The handler's worker thread: a collection or a live readout, the device
// lock passing between the main thread and the worker, and run control.
#include "core/collection/GMBLCollectHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>


#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kMBLCollectHandlerThreadFile = "GMBLCollectHandlerThread";

// The live pass's pause after its 10 ms sleep, in steps that a stop request
// ends early.
constexpr int32_t kLiveWaitStepMs = 10;
constexpr int32_t kLiveWaitMs = 100;
constexpr int32_t kSpectrometerLiveWaitMs = 1000;
constexpr int32_t kLiveLockMs = 10;
constexpr int32_t kPollingChangeLockMs = 10;
// The collection thread's steps while it waits for the start.
constexpr int32_t kStartWaitStepMs = 10;

GMBLCollectHandler* HandlerOf(void* data)
{
    auto* source = static_cast<GMBLSource*>(data);
    return source != nullptr ? source->GetCollectHandler() : nullptr;
}

GDeviceIO* DeviceOf(GMBLSource* source) { return source != nullptr ? source->GetDevice() : nullptr; }

// The main thread takes the device lock back after a worker; false (traced)
// when it is not free within the wait.
bool TakeDeviceBack(GDeviceIO* device, const char* function)
{
    if (device == nullptr || device->LockIO(kRetrievalLockWaitMilliseconds))
        return true;
    Trace(L"Could not take the device lock back from the retrieval thread", kMBLCollectHandlerThreadFile, function, __LINE__);
    return false;
}

// Work of a collection thread: waits for the start, then one retrieval pass.
int gCollectThreadFunction(void* data)
{
    GMBLCollectHandler* handler = HandlerOf(data);
    if (!OSAssert(handler != nullptr, kMBLCollectHandlerThreadFile, "gCollectThreadFunction", __LINE__) || !handler->WorkerHasDevice())
        return -1;
    const GTLXThread* thread = handler->GetThread();
    // A wait for the main thread's start, no measure of time: a test clock
    // does not move while the worker waits for it.
    while (!handler->IsStartRequested())
    {
        if (thread == nullptr || thread->ShouldQuit())
            return 0;
        OSYieldMilliseconds(kStartWaitStepMs);
    }
    if (thread != nullptr && thread->ShouldQuit())
        return 0;
    const int result = handler->DoRetrieveData();
    // Rows held back by a busy lock reach the lists even when no more come.
    handler->FlushWaitingRows();
    return result;
}

// Work of a live-readout thread: one pass; a stop request ends the thread
// without the pause between passes.
int gLiveReadoutThreadFunction(void* data)
{
    GMBLCollectHandler* handler = HandlerOf(data);
    if (!OSAssert(handler != nullptr, kMBLCollectHandlerThreadFile, "gLiveReadoutThreadFunction", __LINE__) || !handler->WorkerHasDevice())
        return -1;
    const int32_t result = handler->DoLiveReadout();
    return handler->IsStopLiveRequested() ? -1 : result;
}

void gStartThreadFunction(void* data)
{
    if (GMBLCollectHandler* handler = HandlerOf(data))
        handler->DoThreadRestart();
}

void gStopThreadFunction(void* data)
{
    if (GMBLCollectHandler* handler = HandlerOf(data))
        handler->DoThreadStop();
}

// Always passes: a device lock not taken in time leaves the work undone
// (WorkerHasDevice) instead of reaching the wrapper's assertion.
int gLockDeviceForThread(void* data)
{
    if (GMBLCollectHandler* handler = HandlerOf(data))
        handler->TakeDeviceOnWorker();
    return 1;
}

int gUnlockDeviceForThread(void* data)
{
    GMBLCollectHandler* handler = HandlerOf(data);
    return handler == nullptr || handler->ReleaseDeviceOnWorker() ? 1 : 0;
}
}  // namespace

// --- The thread --------------------------------------------------------------------

bool GMBLCollectHandler::StartRetrievalThread(bool live)
{
    if (fThread != nullptr)
    {
        if (fThread->IsAlive())
            return live ? fLiveThreadRunning.load() : fCollectThreadRunning.load();
        // Ended on its own: joined and its device lock taken back first.
        StopRetrievalThread();
    }
    GDeviceIO* device = DeviceOf(fSource);
    fDeviceLock.Reset();
    fThread = new GTLXThread(live ? gLiveReadoutThreadFunction : gCollectThreadFunction, gStopThreadFunction,
                             gStartThreadFunction, gLockDeviceForThread, gUnlockDeviceForThread, fSource, false);
    if (device != nullptr && !device->UnlockIO())
        Trace(L"The device lock was not the calling thread's", kMBLCollectHandlerThreadFile, "StartRetrievalThread", __LINE__);
    if (!live)
    {
        SetRunFinished(false);
        fStartRequested = false;
    }

    bool started = fThread->OSStartThread();
    bool refused = false;
    if (started)
    {
        const GWorkerDeviceLock::Decision decision = fDeviceLock.WaitForDecision(*fThread);
        started = decision == GWorkerDeviceLock::kTaken || decision == GWorkerDeviceLock::kNoDevice;
        refused = decision == GWorkerDeviceLock::kRefused;
    }
    if (!started)
    {
        if (refused)
            Trace(L"The retrieval thread could not take the device lock", kMBLCollectHandlerThreadFile, "StartRetrievalThread", __LINE__);
        fThread->OSStopThread();
        delete fThread;
        fThread = nullptr;
        // One report of the trouble, whether or not the lock comes back.
        if (!TakeDeviceBack(device, "StartRetrievalThread") || refused)
        {
            if (fSource != nullptr)
                fSource->HandleTroubleCommunicating();
        }
    }
    if (live)
        fLiveThreadRunning = started;
    else
        fCollectThreadRunning = started;
    return started;
}

void GMBLCollectHandler::StopRetrievalThread()
{
    if (fThread != nullptr)
    {
        fThread->OSStopThread();
        delete fThread;
        fThread = nullptr;
        if (!TakeDeviceBack(DeviceOf(fSource), "StopRetrievalThread") && fSource != nullptr)
            fSource->HandleTroubleCommunicating();
    }
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->SetWaitingForTriggerFlag(false);
    fLiveThreadRunning = false;
    fCollectThreadRunning = false;
}

void GMBLCollectHandler::TakeDeviceOnWorker() { fDeviceLock.TakeOnWorker(DeviceOf(fSource), kRetrievalLockWaitMilliseconds); }

bool GMBLCollectHandler::ReleaseDeviceOnWorker() { return fDeviceLock.ReleaseOnWorker(DeviceOf(fSource)); }

bool GMBLCollectHandler::WorkerHasDevice() const
{
    const GWorkerDeviceLock::Decision decision = fDeviceLock.GetDecision();
    return decision == GWorkerDeviceLock::kTaken || decision == GWorkerDeviceLock::kNoDevice;
}

// --- Run control ----------------------------------------------------------------------

void GMBLCollectHandler::StartCollection()
{
    ClearSharedData();
    SetRunFinished(false);
    fCurrentTime = fStartTime;
    GMBLBrain* coordinator = GetMBLBrain(false);
    const bool triggered = coordinator != nullptr && coordinator->GetCollectionRecord().TriggerEnabled;
    fTriggerHandled = !triggered;
    if (triggered)
    {
        coordinator->SetRunStartPending(true);
        coordinator->SetWaitingForTriggerFlag(true);
    }
    fFirstBatch = true;
    // Releases the waiting collection thread.
    fStartRequested = true;
}

void GMBLCollectHandler::StopCollection()
{
    if (!OSAssert(fSource != nullptr, kMBLCollectHandlerThreadFile, "StopCollection", __LINE__))
        return;
    // A live-readout thread and its lists are left to StopLiveReadouts.
    if (!fLiveThreadRunning)
    {
        const bool ahead = fWorkerStoppedAhead.exchange(false);
        if (fThread != nullptr || ahead)
        {
            GMBLBrain* coordinator = GetMBLBrain(false);
            // Taken before the thread's stop clears it: the ring of a run
            // still awaiting its trigger is history, not rows.
            const bool awaitingTrigger = coordinator != nullptr && coordinator->GetWaitingForTriggerFlag();
            StopRetrievalThread();
            fSource->StopDeviceSampling();
            if (!awaitingTrigger && coordinator != nullptr && coordinator->GetCollectingFlag())
                TakeRowsLeftOnDevice();
            fSource->StopMeasurements();
            if (ahead)
                fSource->EndStopAhead();
            FinishAfterStop();
            ProcessRowsWaitingForLook();
            if (GDeviceIO* device = fSource->GetDevice())
                device->ClearIOIfFree();
            // The points the thread handed over and the table has not taken
            // yet are the run's last rows, and so are those a busy lock held
            // back in the ring: they go in before the list is cleared.
            if (coordinator != nullptr && coordinator->GetCollectingFlag() &&
                GMBLBrain::GetLatestDataSetPtr() != nullptr)
            {
                if (!awaitingTrigger)
                    FlushWaitingRows();
                fSource->MBLProcessCollectedData();
            }
        }
        // No points of a stopped run stay behind, with or without a thread.
        ClearSharedData();
    }
    if (GMBLBrain* coordinator = GetMBLBrain(false))
    {
        for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID()))
        {
            if (sensor->motionUndersampling)
            {
                fSource->SetMotionDetectorUndersample(sensor->channelIndex, 1);
                sensor->motionUndersampling = false;
            }
        }
    }
    SendDeferredCommands();
}

void GMBLCollectHandler::RequestWorkerStop()
{
    if (fThread != nullptr && !fLiveThreadRunning)
        fThread->SetQuit();
}

bool GMBLCollectHandler::StopWorkerAhead()
{
    if (fThread == nullptr || fLiveThreadRunning || fSource == nullptr)
        return false;
    StopRetrievalThread();
    fWorkerStoppedAhead = true;
    return true;
}

// --- Live readouts -------------------------------------------------------------------------

void GMBLCollectHandler::StartLiveReadouts()
{
    GDeviceIO* device = DeviceOf(fSource);
    if (device == nullptr || fSource->GetPortType() == -1 || !device->IsOpen() || fThread != nullptr ||
        IsCollectThreadRunning() || IsLiveThreadRunning())
        return;
    device->ClearIOIfFree();
    const uint32_t sourceID = fSource->GetID();
    fLiveSensors.clear();
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        fLiveSensors = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsLiveReadout, sourceID);
    for (GMBLSensor* sensor : fLiveSensors)
        fSource->SetupSensor(sensor);
    fLiveReadoutsOn = true;
    ResetSharedData();
    OSDeleteRecursiveMutex(&fPollingChangeMutex);
    fPollingChangeMutex = OSNewRecursiveMutex(L"PollingChangeMutex" + ConvertLongToString(int32_t(sourceID)));
    fStopLiveRequested = false;
    if (!StartRetrievalThread(true))
    {
        OSDeleteRecursiveMutex(&fPollingChangeMutex);
        fLiveReadoutsOn = false;
    }
}

void GMBLCollectHandler::StopLiveReadouts()
{
    if (!fLiveThreadRunning)
        return;
    fStopLiveRequested = true;
    StopRetrievalThread();
    fLiveSensors.clear();
    OSDeleteRecursiveMutex(&fPollingChangeMutex);
    ResetSharedData();
    if (GDeviceIO* device = DeviceOf(fSource))
        device->ClearIOIfFree();
    fStopLiveRequested = false;
    fLiveReadoutsOn = false;
}

int32_t GMBLCollectHandler::DoLiveReadout()
{
    const auto stopWanted = [this] { return IsStopWanted(); };
    if (fSource != nullptr)
    {
        for (GMBLSensor* sensor : fLiveSensors)
        {
            if (stopWanted())
                break;
            double raw = 0.0;
            // The device is asked outside the lock.
            if (fSource->QueryForLiveData(sensor->channelIndex, &raw) == 0 || !LockSharedData(kLiveLockMs))
                continue;
            SharedDataElement* element = nullptr;
            if (GetSharedDataForSensor(sensor, &element))
            {
                element->LiveRawValue = raw;
                element->Values.assign(1, sensor->CalibrateValue(raw));
            }
            UnlockSharedData();
        }
    }
    CheckAutoIDValues();

    OSThreadSleep();
    const bool spectrometer = fSource != nullptr && fSource->GetStdType() == kStdTypeSourceMBLSpectrometer;
    for (int32_t waited = 0; waited < (spectrometer ? kSpectrometerLiveWaitMs : kLiveWaitMs) && !stopWanted();
         waited += kLiveWaitStepMs)
        OSSleepMilliseconds(kLiveWaitStepMs);
    return 0;
}

void GMBLCollectHandler::CheckAutoIDValues()
{
    if (!OSAssert(fSource != nullptr, kMBLCollectHandlerThreadFile, "CheckAutoIDValues", __LINE__))
        return;
    // The coordinator's reconciliation with the open document is done.
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!fSource->GetBuiltInSensorName().empty() || coordinator == nullptr || !coordinator->columnsMayBeRearranged ||
        !fSource->IsSensorPollingAllowed())
        return;
    std::vector<AutoIDValue> current;
    fSource->AutoIDAllChannels(&current, false);
    if (current.empty())
        return;
    const std::vector<AutoIDValue> stored = fSource->GetAutoIDValuesCopy();
    if (fPollingChangeMutex == nullptr || !OSTryLockRecursiveMutex(fPollingChangeMutex, kPollingChangeLockMs))
        return;
    if (stored.empty())
        fSource->SetAutoIDValuesCopy(current);
    else if (!fAutoIDChanged)
    {
        bool changed = current.size() != stored.size();
        for (size_t i = 0; !changed && i < current.size(); ++i)
            changed = current[i].channel == stored[i].channel && current[i].autoID != stored[i].autoID;
        if (changed)
        {
            fAutoIDChanged = true;
            fSource->SetAutoIDValuesCopy(current);
        }
    }
    OSUnlockRecursiveMutex(fPollingChangeMutex);
}

int32_t GMBLCollectHandler::ProcessRowsOfRunSensors(const std::vector<double>& rows, size_t rowLength,
                                                    size_t firstSensor, bool hasTime, bool timeIsDelta)
{
    if (fSource == nullptr || rowLength == 0)
        return 0;
    fLookRowLength = rowLength;
    fLookFirstSensor = firstSensor;
    fLookHasTime = hasTime;
    fLookTimeIsDelta = timeIsDelta;
    fLookRows.insert(fLookRows.end(), rows.begin(), rows.end());
    if (!fLookRows.empty())
        ++fRunLookPasses;
    fRunLookIdlePasses = rows.empty() && !fLookRows.empty() ? fRunLookIdlePasses + 1 : 0;
    // The run's clock: the time of the newest row.
    if (hasTime)
        for (size_t at = 0; at + rowLength <= rows.size(); at += rowLength)
        {
            const double t = rows[at];
            if (!std::isfinite(t))
                continue;
            if (!timeIsDelta)
                fLookRunTime = std::max(fLookRunTime, t);
            else if (t > 0.0)
                fLookRunTime += t;
        }
    std::vector<int32_t> channels;
    for (const GMBLSensor* sensor : fCollectSensors)
        channels.push_back(sensor->channelIndex);
    // The rows this pass has read end the stretch of an answer taken in the
    // pass before.
    if (fLookZoneOpen)
    {
        fLookZoneOpen = false;
        fLookZone = fLookRows.size();
    }
    // A device that answers at once is asked and heard in one pass.
    for (int round = 0; round < 2 && !fRunLookOff; ++round)
    {
        if (fRunLookAsked)
        {
            std::vector<int32_t> ids;
            const bool answered = fSource->TakeChannelIDsDuringRun(&ids);
            if (!answered && uint32_t(OSGetMilliseconds() - fRunLookAskedMs) < kRunLookTimeoutMs)
                break;
            fRunLookAsked = false;
            const bool coverTold = fLookCoverTold;
            fLookCoverTold = false;
            NoteRunSensorLook(answered ? ids : std::vector<int32_t>());
            ProcessLookedRows(fLookCovered);
            // An answer kept apart from the records tells not which of the
            // rows that came since the question the device sent before it:
            // those, and the rows the next pass reads, are filed only when
            // the next look finds the sensor too.
            if (answered && !fRunLookAnswersAtOnce && !coverTold)
            {
                fLookZoneKeeps.assign(fRunSensorWatch.GetCount(), true);
                for (size_t i = 0; i < fLookZoneKeeps.size(); ++i)
                    fLookZoneKeeps[i] = fRunSensorWatch.Keeps(i);
                fLookZone = fLookRows.size();
                fLookZoneOpen = true;
                // The next question covers the whole stretch.
                break;
            }
        }
        if (fLookRows.empty() || fRunLookOff)
            break;
        // A device that answers at once is asked every pass, one whose answer
        // comes in a later pass a few times a second of the run's rows (every
        // few passes when rows carry no time), when rows wait and a few
        // passes brought none, after many passes with rows waiting, or after
        // a while of slow passes.
        const bool runDue = fLookHasTime ? fLookRunTime - fLookRunTimeAsked >= kRunLookEveryRunSeconds ||
                                               fRunLookPasses >= kRunLookMostPasses
                                         : fRunLookPasses >= kRunLookEveryPasses;
        const bool due = !fRunLookEverAsked || fRunLookAnswersAtOnce || runDue ||
                         fRunLookIdlePasses >= kRunLookEveryPasses ||
                         uint32_t(OSGetMilliseconds() - fRunLookAskedMs) >= kRunLookEveryMs;
        if (!due)
            break;
        if (channels.empty() || !AskRunSensors(channels, &fRunLookAnswersAtOnce))
        {
            fRunLookOff = true;
            break;
        }
        fRunLookAsked = true;
        fRunLookEverAsked = true;
        fRunLookPasses = 0;
        fRunLookIdlePasses = 0;
        fRunLookAskedMs = OSGetMilliseconds();
        fLookRunTimeAsked = fLookRunTime;
        fLookCovered = fLookRows.size();
    }
    // Without looks the rows go in as they come.
    if (fRunLookOff)
        ProcessLookedRows(fLookRows.size());
    return 0;
}

void GMBLCollectHandler::ProcessRowsWaitingForLook()
{
    if (fSource == nullptr || fLookRows.empty())
        return;
    // The rows left on the device came before an answer taken last.
    if (fLookZoneOpen)
    {
        fLookZoneOpen = false;
        fLookZone = fLookRows.size();
    }
    std::vector<int32_t> ids;
    if (fRunLookAsked && fSource->TakeChannelIDsDuringRun(&ids))
    {
        NoteRunSensorLook(ids);
        ProcessLookedRows(fLookCovered);
    }
    fRunLookAsked = false;
    // The rows after the last look: as the answer after the run finds the
    // sensors too, or as that look found them.
    NoteRunSensorLook(fSensorsAfterRun);
    ProcessLookedRows(fLookRows.size());
}

bool GMBLCollectHandler::AskRunSensors(const std::vector<int32_t>& channels, bool* atOnce)
{
    return fSource != nullptr && fSource->AskChannelIDsDuringRun(channels, atOnce);
}

void GMBLCollectHandler::NoteRunSensorLook(std::vector<int32_t> ids)
{
    ids.resize(fRunSensorWatch.GetCount(), GRunSensorWatch::kUnanswered);
    const bool answered =
        std::any_of(ids.begin(), ids.end(), [](int32_t id) { return id != GRunSensorWatch::kUnanswered; });
    fRunSensorLooksUnanswered = answered ? 0 : fRunSensorLooksUnanswered + 1;
    if (fRunSensorLooksUnanswered >= kMostUnansweredLooks && !fRunLookOff)
    {
        fRunLookOff = true;
        Trace(L"The device did not tell the channels' sensors during the run; its readings are filed unchecked",
              kMBLCollectHandlerThreadFile, "NoteRunSensorLook", __LINE__);
    }
    const int32_t changed = fRunSensorWatch.Look(ids);
    if (changed < 0 || fRunSensorChangeReported || fSource == nullptr)
        return;
    fRunSensorChangeReported = true;
    const size_t i = size_t(changed);
    const int32_t channel = i < fCollectSensors.size() ? fCollectSensors[i]->channelIndex : 0;
    Trace(L"The sensor on channel " + std::to_wstring(channel) + L" changed during the run (auto-ID " +
              std::to_wstring(fRunSensorWatch.GetFirstID(i)) + L" to " + std::to_wstring(fRunSensorWatch.GetLastID(i)) +
              L")",
          kMBLCollectHandlerThreadFile, "NoteRunSensorLook", __LINE__);
    if (StopsRunAtSensorChange())
        fSource->PostSensorChangedDuringRun(channel, fRunSensorWatch.GetLastID(i));
}

void GMBLCollectHandler::ProcessLookedRows(size_t values)
{
    if (fLookRowLength == 0)
        return;
    values = std::min(values, fLookRows.size());
    values -= values % fLookRowLength;
    if (values == 0)
        return;
    std::vector<double> rows(fLookRows.begin(), fLookRows.begin() + std::ptrdiff_t(values));
    fLookRows.erase(fLookRows.begin(), fLookRows.begin() + std::ptrdiff_t(values));
    fLookCovered = fLookCovered > values ? fLookCovered - values : 0;
    // The rows of an answer's stretch need the look before it too.
    const size_t zone = std::min(fLookZone, values);
    fLookZone -= zone;
    for (size_t i = 0; i < fRunSensorWatch.GetCount() && fLookFirstSensor + i < fLookRowLength; ++i)
    {
        const bool keeps = fRunSensorWatch.Keeps(i);
        const bool zoneKeeps = keeps && (i >= fLookZoneKeeps.size() || fLookZoneKeeps[i]);
        for (size_t at = fLookFirstSensor + i; at < rows.size(); at += fLookRowLength)
            if (!(at < zone ? zoneKeeps : keeps))
                rows[at] = std::numeric_limits<double>::quiet_NaN();
    }
    DoProcessMultiplePoints(rows, fLookHasTime, fLookTimeIsDelta);
}

void GMBLCollectHandler::TakeAutoIDChangedFlag(bool* changed)
{
    if (changed == nullptr || *changed || !fAutoIDChanged || fPollingChangeMutex == nullptr ||
        !OSTryLockRecursiveMutex(fPollingChangeMutex, kPollingChangeLockMs))
        return;
    *changed = true;
    fAutoIDChanged = false;
    OSUnlockRecursiveMutex(fPollingChangeMutex);
}
