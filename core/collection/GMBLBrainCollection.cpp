// The coordinator's collection control: choosing the sources of a run,
// starting it, the 30 ms update, the repeat and the stop.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLCollectHandlerDigitalRT.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char kMBLBrainCollectionFile[] = "GMBLBrain.cpp";
// This limit applies when the string table gives no usable number for the question before erasing.
constexpr double kDefaultAskToStoreSeconds = 60.0;
constexpr double kDefaultTriggerValue = 10.0;

// The outcome decides two later steps of the preparation: an undo step is recorded unless the run
// was stored, and the latest data set is cleared unless the new run is appended.
enum class LatestRunOutcome
{
    kStore,
    kErase,
    kAppend
};

// Null when there is no application brain. The callers then treat the preference they ask for as
// switched off.
GPreferences* CollectionPreferences()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetPreferences() : nullptr;
}

bool AutoSaveEnabled()
{
    GPreferences* preferences = CollectionPreferences();
    return preferences != nullptr && preferences->AutoSaveEnabled;
}

// The message box of a refused start.
void ShowKey(const wchar_t* key) { MessageBox(GetStringByKey(key)); }

int64_t NowSeconds() { return int64_t(OSGetTime()); }
}   // namespace

// --- Starting ----------------------------------------------------------------------------

int32_t GMBLBrain::StartCollection(bool prepare)
{
    SavePowerMode();
    // StopCollection suits both kinds of refusal. If a check failed early, no run is marked and
    // only the heating is stopped. If a source failed to prepare, the run is already marked as
    // collecting and is taken down completely. A caller passing false must have done the
    // preparation itself.
    if (prepare && !PrepareToStartCollection())
    {
        StopCollection();
        return -1;
    }
    GApplicationBrain* brain = GetAppBrain();
    if (brain != nullptr)
        brain->PreventSleep();

    GDataSet* latest = GetLatestDataSetPtr();
    OSAssert(latest != nullptr, kMBLBrainCollectionFile, "StartCollection", __LINE__);
    if (latest != nullptr)
    {
        // An empty base column means a new run, which is stamped with the current time. An
        // appended run already has cells and keeps its first start time. Prediction sets get the
        // same stamp, so that they share the run's time origin.
        GColumn* base = FindColumnByID(latest->GetBaseColumnID());
        if (base != nullptr && base->GetCellCount() == 0)
        {
            const int32_t now = int32_t(NowSeconds());
            base->startTime = now;
            if (GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr)
                for (GStdObject* child : world->GetChildren())
                {
                    auto* set = dynamic_cast<GDataSet*>(child);
                    OSAssert(set != nullptr, kMBLBrainCollectionFile, "StartCollection", __LINE__);
                    if (set != nullptr && set->Prediction)
                        if (GColumn* time = FindColumnByID(set->GetTimeColumnID()))
                            time->startTime = now;
                }
        }
    }

    // A source whose worker cannot start stops the run: it never runs
    // without its workers.
    for (GMBLSource* source : GetCollectionSourcePtrs(nullptr))
        if (source->MBLStartCollection() == -1)
        {
            // The preparation has already set the collecting flag, so this stops the whole run,
            // including sources that started before the one that failed.
            StopCollection();
            return -1;
        }
    StartDisplayTimer(false);
    if (brain != nullptr)
        brain->StartAutoSaveTimer();
    return 0;
}

// The checks that can refuse a start come first, before the readouts stop and the latest run is
// touched. After them the earlier run is stored, erased or extended, the run is marked as
// collecting and the sources are prepared and started together. False means that no run may
// follow.
bool GMBLBrain::PrepareToStartCollection()
{
    GDataSet* latest = GetLatestDataSetPtr();
    if (latest == nullptr)
        return false;
    cppstring errorText;
    const std::vector<GMBLSource*> sources = GetCollectionSourcePtrs(&errorText);
    uint32_t triggerSourceID = 0;
    int32_t triggerChannel = -1;
    // The trigger place is asked for after the sources, because GetCollectionSourcePtrs can switch
    // off a trigger whose source no longer exists.
    GetTriggerSensorSourceAndChannel(&triggerSourceID, &triggerChannel);
    GCollectionRecord& record = fCollectionRecord;

    if (!latest->IsVisible())
    {
        // Agreeing shows the hidden data set but does not start the run; the user starts again
        // with the set in view.
        if (OKCancel(GetStringByKey(L"IDSX_LATEST_DATA_SET_HIDDEN")))
            if (GApplicationBrain* brain = GetAppBrain())
                if (GDataWorld* world = brain->GetDataWorld())
                    world->ShowDataSet(latest->GetName(), true, true);
        return false;
    }
    // An objection from one source refuses the whole start, even if other sources could collect.
    // It is tested before the empty list, so that the precise text is shown instead of the general
    // one.
    if (!errorText.empty())
    {
        MessageBox(errorText);
        return false;
    }
    if (sources.empty())
    {
        switch (record.UserCollectMode)
        {
        case kCollectModeFullSpectrum:
            ShowKey(L"IDSX_COLLECTCONNECTIONERROR_FULL_SPECTRUM");
            break;
        case kCollectModeDigitalEvents:
            ShowKey(L"IDSX_COLLECTCONNECTIONERROR_DEMODE");
            break;
        case kCollectModeEventsWithEntry:
        case kCollectModeSelectedEvents:
            ShowKey(L"IDSX_COLLECTCONNECTIONERROR_EWEMODE_QK");
            break;
        default:
            ShowKey(L"IDSX_COLLECTCONNECTIONERROR_GENERIC");
            break;
        }
        return false;
    }
    // A trigger that can never fire would leave the run waiting, so an offline trigger source is
    // refused by name. On a source without a built-in sensor, a trigger sensor whose auto-ID value
    // is 0 is refused in the same way.
    if (record.TriggerEnabled && !record.FastStart)
    {
        GMBLSource* triggerSource = GetSourceByID(triggerSourceID, false);
        GMBLSensor* sensor = GetSensorForChannelIndex(triggerSourceID, triggerChannel);
        const cppstring text = GetStringByKey(L"IDSX_COLLECTCONNECTIONERROR_TRIGGER_SOURCE_OFFLINE");
        const cppstring sub = GetStringByKey(L"IDSX_COLLECTCONNECTIONERROR_TRIGGER_SOURCE_OFFLINE_SUB");
        if (triggerSource != nullptr && triggerSource->GetPortType() == -1)
        {
            MessageBox(ReplaceAll(text, sub, triggerSource->GetSourceDescription(false)));
            return false;
        }
        if (triggerSource != nullptr && sensor != nullptr && triggerSource->HasNoBuiltInSensor() &&
            sensor->autoIDValue == 0)
        {
            MessageBox(ReplaceAll(text, sub, sensor->GetNameWithSourcePrefix(true, true)));
            return false;
        }
    }
    // A timed run without a length or period would end at its first row.
    if (record.UserCollectMode == kCollectModeTimeBased && record.ValidateTimeBased() != kCollectValidOK)
        return false;
    // Two digital real-time handlers of the interface box cannot run together.
    if (sources.size() >= 2)
    {
        size_t digital = 0;
        for (GMBLSource* source : sources)
            if (dynamic_cast<GMBLCollectHandlerDigitalRT*>(source->GetCollectHandler()) != nullptr)
                ++digital;
        if (digital >= 2)
        {
            ShowKey(L"IDSX_COLLECTCONNECTIONERROR_MULTIPLE_DIG");
            return false;
        }
    }

    // The readouts are off from here on, so a way out that gives up the start has to bring them
    // back, as the cancel case below does.
    StopAllLiveReadouts();
    MessageToAppBrain(kMsgCollectionPointsCleared, nullptr);

    LatestRunOutcome outcome = LatestRunOutcome::kErase;
    GPreferences* preferences = CollectionPreferences();
    // Automatic storing takes precedence over the question. If neither applies, the outcome stays
    // at erase, and a short earlier run is overwritten without asking.
    if (LatestDataSetHasData(false) && preferences != nullptr && preferences->AutomaticallyStoreRuns)
    {
        StoreLatestRun(false);
        outcome = LatestRunOutcome::kStore;
    }
    else if (ShouldAskToStoreLatestRun())
    {
        SCollectWarning warning;
        // The choice starts as cancel, so a dialog that closes without an answer does not cost the
        // user any data.
        warning.choice = 3;
        warning.appendAllowed = record.UserCollectMode != kCollectModeFullSpectrum;
        OSCollectWarningDialog(&warning);
        switch (warning.choice)
        {
        case 0:
            StoreLatestRun(false);
            // The note that a sensor was added is cleared once the user has decided. Cancelling
            // leaves it set, so the question comes again at the next start.
            sensorAddedToFilledLatestSet = false;
            outcome = LatestRunOutcome::kStore;
            break;
        case 1:
            sensorAddedToFilledLatestSet = false;
            break;
        case 2:
            sensorAddedToFilledLatestSet = false;
            outcome = LatestRunOutcome::kAppend;
            break;
        case 3:
            AreLiveReadoutsEnabled();
            return false;
        default:
            break;
        }
    }
    // The undo step must be recorded before the data set is cleared or extended below.
    if (outcome != LatestRunOutcome::kStore)
        if (GApplicationBrain* brain = GetAppBrain())
            brain->RecordComboUndo(GetStringByKey(L"IDSX_STARTCOLLECTION"), true, false);

    GColumn* time = FindColumnByID(latest->GetTimeColumnID());
    if (time != nullptr && time->timePrecisionFromRate)
        SetNumPlacesForTime();

    // From this point a return of false leaves a marked run behind, which StartCollection ends
    // through StopCollection. The flag also keeps the live readouts from starting in between.
    fCollecting = true;

    if (GApplicationBrain* brain = GetAppBrain())
        if (GPage* page = brain->GetActivePage())
        {
            const std::vector<uint32_t> graphs = page->GetGraphIDs();
            for (uint32_t id : graphs)
                MessageToID(id, kMsgCollectionExamineOff, nullptr);
            for (uint32_t id : page->GetObjectIDsOfType(kStdTypePageTable))
                MessageToID(id, kMsgCollectionExamineOff, nullptr);
            for (uint32_t id : graphs)
                MessageToID(id, kMsgCollectionGraphCleanUp, nullptr);
        }
    MessageToAppBrain(kMsgStoreCollectionMode, nullptr);
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);

    // The time before the trigger is taken off the run's end: a length of 10 s with 2 s before the
    // trigger ends at 8 s.
    const double preTrigger = GetPreTriggerTime();
    fRunEndTime = ConvertSecondsToTimeUnits(record.MaxDuration - preTrigger, record.TimeUnit);
    const int64_t now = NowSeconds();
    double elapsed = 0.0;
    if (outcome == LatestRunOutcome::kAppend)
    {
        // The offset is wall-clock time since the first start, pauses included. If the run began
        // at second 1000 and is continued at 1300, the new part starts at 300, and with a length
        // of 10 s and 2 s before the trigger it ends at 308. The start stamp is not renewed, so
        // further parts count from the same origin.
        elapsed = time != nullptr ? double(now - int64_t(time->startCollectTime)) : 0.0;
        fRunEndTime = ConvertSecondsToTimeUnits(elapsed + record.MaxDuration - preTrigger, record.TimeUnit);
        MessageToAppBrain(kMsgMarkCellCount, nullptr);
    }
    else
    {
        ClearLatestDataSet(true);
        if (time != nullptr)
            time->startCollectTime = int32_t(now);
        MessageToAppBrain(kMsgClearMarkedCellCount, nullptr);
        // A new run is shown on its own length, whatever the run before.
        SetTimeAxisForGraphs();
    }
    if (time != nullptr)
        time->collectionTimeUnit = record.TimeUnit;

    // This has to come before the waiting flag is set below. It switches the trigger off when no
    // input sensor is marked, and the run would otherwise wait for a trigger it does not have.
    ValidateTriggerSourceAndChannel();
    ResetGraphCaches();
    fWaitingForTrigger = record.TriggerEnabled;
    fWaiting = true;

    for (GMBLSource* source : sources)
    {
        if (GMBLCollectHandler* handler = source->GetCollectHandler())
        {
            // The offset is 0 for a new run and the elapsed seconds for an appended one. The
            // started flag is lowered because DoCollectionUIUpdate takes a raised flag to mean
            // that the source has finished.
            handler->SetStartTime(elapsed);
            handler->SetStartedFlag(false);
        }
        if (source->MBLPrepareForStart() == -1)
            return false;
    }
    // Reached only when every source has been prepared, so a source that fails its preparation is
    // known before any of them is started.
    SynchronizedStartSources(sources);
    return true;
}

// --- The sources of a run and the trigger ---------------------------------------------------

std::vector<GMBLSource*> GMBLBrain::GetCollectionSourcePtrs(cppstring* errorText)
{
    // First the candidates are gathered, then each one's handler is asked whether it can run with
    // the record. The error text may be null; if given, it is added to and not cleared first.
    std::vector<GMBLSource*> candidates;
    GCollectionRecord& record = fCollectionRecord;
    if (record.TriggerEnabled && !record.FastStart)
    {
        uint32_t sourceID = 0;
        int32_t channel = -1;
        GetTriggerSensorSourceAndChannel(&sourceID, &channel);
        GMBLSource* source = GetSourceByID(sourceID, false);
        if (source == nullptr)
        {
            Trace(L"File has bad trigger source but triggering is enabled.  Disabling trigger.", kMBLBrainCollectionFile,
                  "GetCollectionSourcePtrs", __LINE__);
            // The trigger is switched off in the record itself, so the next call goes straight to
            // the ordinary sources. The place 0 and -1 belongs to no sensor, so SetTriggerSensor
            // takes the mark off all of them.
            record.TriggerEnabled = false;
            SetTriggerSensor(0, -1);
        }
        else if (source->GetPortType() != -1 && source->IsSamplePeriodFast(record.DeltaT))
            candidates.push_back(source);
    }
    // A connected trigger source with a fast sample period collects alone. In all other cases,
    // including a trigger source without a port, every source with an input sensor, a port and an
    // open device is a candidate.
    if (candidates.empty())
        for (uint32_t id : GetMBLSourceIDs(0))
        {
            GMBLSource* source = GetSourceByID(id, true);
            if (source != nullptr && !GetSensorPtrVector(kSensorsInput, id).empty() && source->GetPortType() != -1 &&
                source->GetDevice() != nullptr && source->GetDevice()->IsOpen())
                candidates.push_back(source);
        }
    std::vector<GMBLSource*> sources;
    for (GMBLSource* source : candidates)
    {
        GMBLCollectHandler* handler = source->GetCollectHandler();
        if (handler == nullptr)
            continue;
        // An empty answer means that the handler accepts the record. Any other answer leaves the
        // source out and, if the caller wants it, becomes one more line of the error text.
        const cppstring answer = handler->CheckConfigForCollect(record);
        if (answer.empty())
        {
            sources.push_back(source);
            continue;
        }
        if (errorText != nullptr)
        {
            if (!errorText->empty())
                *errorText += L"\n";
            *errorText += answer;
        }
    }
    return sources;
}

void GMBLBrain::SetTriggerSensor(uint32_t sourceID, int32_t channelIndex)
{
    // One pass both sets the new mark and removes the old one, since each sensor's flag is
    // assigned from the comparison.
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsTrigger, 0))
        sensor->isTriggerSensor = sensor->channelIndex == channelIndex && sensor->sourceID == sourceID;
}

void GMBLBrain::ValidateTriggerSourceAndChannel()
{
    const std::vector<GMBLSensor*> inputs = GetSensorPtrVector(kSensorsInput, 0);
    GCollectionRecord& record = fCollectionRecord;
    GTriggerRecord* trigger = GetTriggerPtr();
    GMBLSensor* marked = nullptr;
    for (GMBLSensor* sensor : inputs)
        if (sensor->isTriggerSensor)
        {
            marked = sensor;
            break;
        }
    if (!record.TriggerEnabled || record.FastStart)
    {
        // With the trigger not in use only its value is looked after: a finite one is kept.
        // Otherwise the middle of the display range of the marked sensor, or else of the first
        // input, takes its place, and without inputs the default does.
        if (std::isfinite(trigger->TriggerValue))
            return;
        if (inputs.empty())
            trigger->TriggerValue = kDefaultTriggerValue;
        else
            trigger->TriggerValue = (marked != nullptr ? marked : inputs.front())->GetDisplayYMid();
        return;
    }
    // A trigger without a marked input sensor cannot work, so it is switched off here. The caller
    // has to read TriggerEnabled after this method, not before.
    if (marked == nullptr)
    {
        record.TriggerEnabled = false;
        trigger->TriggerValue = kDefaultTriggerValue;
        return;
    }
    trigger->TriggerState = int32_t(marked->sourceID);
    trigger->TriggerIndex = marked->channelIndex;
}

// --- The question before erasing ---------------------------------------------------------------

bool GMBLBrain::ShouldAskToStoreLatestRun() const
{
    if (!LatestDataSetHasData(false))
        return false;
    // A sensor added to a set that holds data makes the question necessary however short the run
    // was.
    if (sensorAddedToFilledLatestSet)
        return true;
    GDataSet* latest = GetLatestDataSetPtr();
    GColumn* time = FindColumnByID(latest->GetTimeColumnID());
    if (time != nullptr && time->GetCellCount() > 0)
    {
        // The search goes backwards for the last usable time, passing over empty and non-finite
        // cells. The row is compared before it is lowered, so three cells are visited as 2, 1, 0
        // and the unsigned counter does not wrap within the loop.
        for (uint32_t row = time->GetCellCount(); row-- > 0;)
        {
            double value = 0.0;
            if (!time->GetValue(row, &value, true) || !std::isfinite(value))
                continue;
            const int32_t unit = GetTimeUnitFromAbbreviation(time->GetUnits());
            // The time is compared in seconds whatever the column's unit. With the default limit
            // of 60, a run ending at 1.5 min counts as 90 s and is asked about, while one ending
            // at 45 s is not.
            const double seconds = ConvertTimeUnitsToSeconds(value, unit);
            double limit = GetNumberByKey(L"IDSX_DATA_COLLECTION_ASK_TO_STORE", kDefaultAskToStoreSeconds);
            // A comparison with a limit that is not a number would always be false, and the
            // question would never come.
            if (!std::isfinite(limit))
                limit = kDefaultAskToStoreSeconds;
            return seconds >= limit;
        }
        return false;
    }
    // Without time values the length is unknown, so the question is asked unless the base column
    // exists and is empty.
    GColumn* base = FindColumnByID(latest->GetBaseColumnID());
    return !(base != nullptr && base->GetCellCount() == 0);
}

// --- The 30 ms update -----------------------------------------------------------------------

void GMBLBrain::DoCollectionUIUpdate()
{
    // The whole tick is passed over, including the test for the end of the run; a later tick
    // catches up on both.
    if (!OSCanUpdateUI())
        return;
    std::vector<GMBLSource*> sources = GetCollectionSourcePtrs(nullptr);
    // This stays true if no source is left at all. A run that has lost its sources therefore ends
    // here, or in repeat mode at the test for remaining sources.
    bool allDone = true;
    for (GMBLSource* source : sources)
    {
        GMBLCollectHandler* handler = source->GetCollectHandler();
        // The end of a run is found by the point hand-over (the started flag).
        if (handler == nullptr || handler->GetStartedFlag())
            continue;
        source->MBLProcessCollectedData();
        allDone = false;
    }
    int32_t six = 6;
    MessageToAppBrain(kMsgRefreshMenus, &six);
    MessageToAppBrain(kMsgLiveValuesChanged, nullptr);
    if (!allDone || !fCollecting)
        return;
    if (!fCollectionRecord.Repeat)
    {
        Trace(L"Collection Ended", kMBLBrainCollectionFile, "DoCollectionUIUpdate", __LINE__);
        StopCollection();
        return;
    }
    // The repeat goes through the sources in separate passes: all handlers stop, all are reset and
    // started, all make their first restart step, and only then are the sources started together.
    // Merging the passes would let one source run ahead of the others.
    ResetGraphCaches();
    fWaitingForTrigger = fCollectionRecord.TriggerEnabled;
    fWaiting = true;
    for (GMBLSource* source : sources)
        if (GMBLCollectHandler* handler = source->GetCollectHandler())
            handler->RepeatStop();
    // The old data are only marked for clearing; this method does not remove them.
    mustClearLatestDataSet = true;
    for (GMBLSource* source : sources)
        if (GMBLCollectHandler* handler = source->GetCollectHandler())
        {
            // A flag left raised would make the next tick take the source as finished and begin
            // another repeat at once.
            handler->SetStartedFlag(false);
            handler->StartCollection();
            handler->ClearSharedData();
        }
    std::vector<GMBLSource*> remaining;
    for (GMBLSource* source : sources)
    {
        GMBLCollectHandler* handler = source->GetCollectHandler();
        // A source that fails to restart is disconnected and the run goes on with the others. Only
        // when none remains is the run stopped.
        if (handler != nullptr && handler->RepeatStart1() != 0)
        {
            DisconnectMBLSource(source->GetID());
            continue;
        }
        remaining.push_back(source);
    }
    if (remaining.empty())
    {
        StopCollection();
        return;
    }
    SynchronizedStartSources(remaining);
    for (GMBLSource* source : remaining)
        if (GMBLCollectHandler* handler = source->GetCollectHandler())
            handler->RepeatStart2();
}

// --- Stopping -------------------------------------------------------------------------------

void GMBLBrain::StopCollection()
{
    // The method may be called without a run, as ShutDownSources and a refused start do. In that
    // case only the heating at the end is dealt with.
    if (fCollecting)
    {
        GApplicationBrain* brain = GetAppBrain();
        if (brain != nullptr)
            brain->AllowSleep();
        // The timers stop first, so that no display tick works on sources that are being taken
        // down.
        StopDisplayTimers();
        StopKeepValueTimer();
        if (brain != nullptr && AutoSaveEnabled())
            brain->StopAutoSaveTimerAndSave();
        // The list holds only sources that could still collect now. The loop after it adds any
        // that are collecting but have dropped out, for instance because their device closed, and
        // the search keeps a source from being listed twice.
        std::vector<GMBLSource*> sources = GetCollectionSourcePtrs(nullptr);
        // A source that left the run while it collected is stopped too.
        for (uint32_t id : GetMBLSourceIDs(0))
            if (GMBLSource* source = GetSourceByID(id, false))
                if (source->IsCollecting() && std::find(sources.begin(), sources.end(), source) == sources.end())
                    sources.push_back(source);
        // The sources stop together: every worker asked to end and joined,
        // then every device told to stop, one pause for all, and then each
        // run finished.
        for (GMBLSource* source : sources)
            if (GMBLCollectHandler* handler = source->GetCollectHandler())
                handler->RequestWorkerStop();
        // Every worker has been asked to end before the first one is waited for, so they wind down
        // side by side. Only sources whose handler reports an early worker stop get the early stop
        // command.
        std::vector<GMBLSource*> stopping;
        for (GMBLSource* source : sources)
            if (GMBLCollectHandler* handler = source->GetCollectHandler())
                if (handler->StopWorkerAhead())
                    stopping.push_back(source);
        // The longest wait serves all devices: answers of 50, 200 and 100 ms lead to a single
        // pause of 200 ms instead of 350.
        int32_t pause = 0;
        for (GMBLSource* source : stopping)
            pause = std::max(pause, source->SendStopAhead());
        if (pause > 0)
            OSSleepMilliseconds(pause);
        // This covers the full list, also the sources that were not stopped ahead.
        for (GMBLSource* source : sources)
            source->MBLStopCollection();
        // Lowered only after the sources have finished, and before the message for the live
        // readouts is posted, as AreLiveReadoutsEnabled refuses while the flag is up.
        fCollecting = false;
        fWaiting = false;
        MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
        MessageToAppBrain(kMsgUpdateAllWindows, nullptr);
        if (GDataSet* latest = GetLatestDataSetPtr())
        {
            int32_t grown[2] = {int32_t(latest->GetID()), 1};
            MessageToAppBrain(kMsgLatestDataSetGrew, grown);
        }
        if (brain != nullptr)
        {
            if (GPage* page = brain->GetActivePage())
                page->MessageToAllChildren(kMsgRedrawGraph, nullptr, false);
            if (GDocument* document = brain->GetDocument())
                document->SetModified(true);
        }
        PowerAlwaysOn();
        // Posted and not sent, so the caller can finish its own work before the readouts are
        // considered.
        PostAsyncMessageToID(GetID(), kMsgStartLiveReadouts, kMBLBrainCollectionFile, "StopCollection", __LINE__);
    }
    // This stands outside the test for a run, so heating ends with every call.
    for (GMBLSource* source : GetMBLSources(0))
        source->StopHeat();
}

void GMBLBrain::HandleSensorChangedDuringRun(const GSensorChangeRecord& change)
{
    GMBLSource* source = GetSourceByID(change.sourceID, false);
    GMBLSensor* sensor = source != nullptr ? GetSensorForChannelIndex(change.sourceID, change.channel) : nullptr;
    // The order of the tests matters: a sensor is only looked up when the source exists, so a
    // sensor that is not null also vouches for the source pointer used after it. A change on a
    // source that takes no part in the run is ignored.
    if (!fCollecting || sensor == nullptr || !source->IsCollecting())
        return;
    // The new sensor is named from its auto-ID among the digital or analog sensors, according to
    // the channel. If there is no record, or it has no local name, the text for an unknown sensor
    // is used.
    SensorRecord found;
    const cppstring now = FindSensorRecordByAutoID(change.autoID, source->IsDigitalChannel(change.channel), &found) &&
                                  !found.LocalName.empty()
                              ? found.LocalName
                              : GetStringByKey(L"IDSX_SENSOR_CHANGED_DURING_COLLECTION_UNKNOWN");
    // The text is put together before the run is stopped, while the source and the old sensor's
    // record are still at hand.
    cppstring text = GetStringByKey(L"IDSX_SENSOR_CHANGED_DURING_COLLECTION");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_SENSOR_CHANGED_DURING_COLLECTION_PLACE_SUB"),
                      GetChannelPlaceText(source, change.channel));
    text = ReplaceAll(text, GetStringByKey(L"IDSX_SENSOR_CHANGED_DURING_COLLECTION_OLD_SUB"),
                      sensor->sensorRecord.LocalName);
    text = ReplaceAll(text, GetStringByKey(L"IDSX_SENSOR_CHANGED_DURING_COLLECTION_NEW_SUB"), now);
    // The run ends before the box goes up, so it does not go on collecting from the wrong sensor
    // while the user reads.
    StopCollection();
    MessageBoxOrStandardError(text);
}
