// The coordinator's collection record, trigger, display timers, latest-run
// data set and debug dump.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/app/GProgressMonitor.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// Zero, negative, infinite and not-a-number values all fail, so a rate that passes can be divided
// by.
bool IsPositiveNumber(double value) { return std::isfinite(value) && value > 0.0; }

// Asserts under the caller's function name and returns null when there is no application brain or
// no data world, so callers must test the result.
GDataWorld* RequiredLatestDataWorld(const char* function)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GMBLBrain.cpp", function, __LINE__);
    return world;
}

// The stream's default format keeps six significant digits: 0.1234567 becomes 0.123457.
cppstring NumberText(double value)
{
    std::wostringstream text;
    text << value;
    return text.str();
}
}   // namespace

// --- Collection record and trigger ---------------------------------------------------------

void GMBLBrain::CreateDefaultCollectionRecord()
{
    fCollectionRecord = GCollectionRecord();
    fCollectionRecordIsNew = true;
    // Default settings: the next start asks by the run's length again.
    sensorAddedToFilledLatestSet = false;
}

// A usable period text normally wins over the rate; the rate fills in when the period is missing
// or not positive. With neither, the result comes from a period of 0. The period is taken in
// timeUnit and converted to seconds last, so 1 / rate is also a period in that unit.
double GMBLBrain::GetSamplePeriodFromTexts(const cppstring& rateText, const cppstring& periodText, int32_t timeUnit)
{
    const double rate = ConvertStringToReal(rateText);
    double period = ConvertStringToReal(periodText);
    const bool rateCounts = IsPositiveNumber(rate);
    const bool periodCounts = IsPositiveNumber(period);
    if (rateCounts)
    {
        const bool roundRate = rate == 30.0 || rate == 60.0 || rate == 90.0 || rate == 120.0;
        // At these four rates, in units 2 and 3, the exact quotient replaces even a usable period
        // text. Rate 30 with period text 0.033 gives 0.03333... in unit 2, but stays 0.033 in unit
        // 1.
        if (!periodCounts || (roundRate && (timeUnit == 2 || timeUnit == 3)))
            period = 1.0 / rate;
    }
    else if (!periodCounts)
        period = 0.0;
    return ConvertTimeUnitsToSeconds(period, timeUnit);
}

// The time in seconds that the pre-trigger points cover: 50 points at a DeltaT of 0.02 give 1
// second. Without a trigger it is 0, whatever the record's trigger settings hold.
double GMBLBrain::GetPreTriggerTime() const
{
    if (!fCollectionRecord.TriggerEnabled)
        return 0.0;
    return double(fCollectionRecord.Trigger.PreTriggerPoints) * fCollectionRecord.DeltaT;
}

// Returns 1 when the key press belongs to a run waiting for the keyboard, even if it comes too
// early to trigger, and 0 when no such run is waiting.
int GMBLBrain::HandleKeyboardTrigger()
{
    if (!fCollecting || !fWaitingForTrigger.load() || !fCollectionRecord.TriggerEnabled || !fCollectionRecord.FastStart)
        return 0;
    // Until MarkTriggeredRunStart has stored the start time, no elapsed time can be worked out, so
    // the press is taken without triggering.
    if (fRunStartPending.load())
        return 1;
    const double elapsed = double(OSGetMilliseconds() - fRunStartTime.load()) / 1000.0;
    // The pre-trigger span must have passed first. With 100 points at 0.01 s, a press after 400 ms
    // changes nothing and the run goes on waiting; one after 1000 ms triggers.
    if (GetPreTriggerTime() <= elapsed)
    {
        // Stored before the waiting flag is cleared, so whoever sees the flag cleared also finds
        // the new trigger time.
        fTriggerTime.store(elapsed);
        fWaitingForTrigger.store(false);
    }
    return 1;
}

void GMBLBrain::MarkTriggeredRunStart()
{
    // Once the pending flag is cleared, further calls return here, so the start time is not moved
    // and the message is not posted again.
    if (!fRunStartPending.load())
        return;
    // The time first, so that a cleared flag never goes with an old time.
    fRunStartTime.store(OSGetMilliseconds());
    fRunStartPending.store(false);
    GMessenger messenger;
    messenger.TargetID = kStdTypeAppBrain;
    messenger.Message = kMsgTriggeredRunStarted;
    // The member lives as long as the coordinator; the record does not own it.
    messenger.Data = const_cast<void*>(static_cast<const void*>(&fRunStartTime));
    messenger.PostAsyncMessage("GMBLBrain.cpp", "MarkTriggeredRunStart", __LINE__);
}

// Reports the first sensor marked as trigger, or source 0 and channel -1 when none is. Either
// pointer may be null if the caller does not want that value.
void GMBLBrain::GetTriggerSensorSourceAndChannel(uint32_t* sourceID, int32_t* channelIndex) const
{
    uint32_t source = 0;
    int32_t channel = -1;
    for (const GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, 0))
        if (sensor->isTriggerSensor)
        {
            source = sensor->sourceID;
            channel = sensor->channelIndex;
            break;
        }
    if (sourceID != nullptr)
        *sourceID = source;
    if (channelIndex != nullptr)
        *channelIndex = channel;
}

void GMBLBrain::ResetGraphCaches()
{
    // A time-based run without a trigger must be longer than 1.0 to count; at exactly 1.0 the
    // caches are left alone.
    if (fCollectionRecord.TriggerEnabled ||
        (fCollectionRecord.UserCollectMode == kCollectModeTimeBased && fCollectionRecord.MaxDuration > 1.0))
        MessageToAppBrain(kMsgResetGraphCaches, nullptr);
}

cppstring GMBLBrain::GetWaitingForDataText() const
{
    if (!fWaitingForTrigger.load())
        return GetStringByKey(L"IDSX_WAITING_FOR_DATA");
    return GetStringByKey(fCollectionRecord.FastStart ? L"IDSX_WAITING_FOR_KEYBOARD_TRIGGER"
                                                      : L"IDSX_WAITING_FOR_TRIGGER_OR_DATA");
}

// --- Timers ------------------------------------------------------------------------------

void GMBLBrain::StartDisplayTimer(bool live)
{
    // Stopping both first means that at most one of the two display timers runs, also when
    // switching between live data and collection.
    StopDisplayTimers();
    if (live)
        fLiveDataTimer.OSStartTimer();
    else
        fCollectionUITimer.OSStartTimer();
}

void GMBLBrain::StopDisplayTimers()
{
    fLiveDataTimer.OSStopTimer();
    fCollectionUITimer.OSStopTimer();
}

void GMBLBrain::StopKeepValueTimer()
{
    fOneSecondTimer.OSStopTimer();
    fAveragingProgress.reset();
    fKeepValueAveraging = false;
}

// --- Latest run ----------------------------------------------------------------------------

GDataSet* GMBLBrain::FindOrCreateLatestDataSet()
{
    GDataWorld* world = RequiredLatestDataWorld("FindOrCreateLatestDataSet");
    if (world == nullptr)
        return nullptr;
    if (GDataSet* latest = GetLatestDataSetPtr())
        return latest;
    // Reached only when there is no latest set yet; the empty automatic set goes before the new
    // one is made.
    world->DeleteEmptyAutoCreatedDataSet();
    GDataSet* latest = world->NewDataSet(GetStringByKey(L"IDSX_LATEST"));
    OSAssert(latest != nullptr, "GMBLBrain.cpp", "FindOrCreateLatestDataSet", __LINE__);
    if (latest == nullptr)
        return nullptr;
    latest->AddBroadcastTo(GetID());
    latest->Latest = true;
    return latest;
}

void GMBLBrain::ClearLatestDataSet(bool notify)
{
    GDataSet* latest = GetLatestDataSetPtr();
    if (latest == nullptr)
        return;
    // Without a latest set the method has already returned, so the request to clear stays pending.
    mustClearLatestDataSet = false;
    for (uint32_t id : latest->GetColumnIDs(true))
    {
        GColumn* column = latest->GetColumn(id);
        // User-created columns keep their cells, and columns that are already empty cause no
        // messages.
        if (column == nullptr || column->userCreated || column->GetCellCount() == 0)
            continue;
        uint32_t columnID = id;
        // Sent while the cells are still there, with the change broadcast following the clearing.
        // The column itself stays in the set; only its cells go.
        MessageToAppBrain(kMsgColumnAboutToBeDeleted, &columnID);
        column->ClearCells(true);
        column->Broadcast(kMsgCellsChanged, column);
    }
    if (notify)
    {
        uint32_t dataSetID = latest->GetID();
        MessageToAppBrain(kMsgDataSetDeletedOrCleared, &dataSetID);
    }
}

int GMBLBrain::ClearLatestRunCommand()
{
    // With nothing to clear, the command returns -1 and leaves no undo step behind.
    if (!LatestDataSetHasData(false))
        return -1;
    // The undo step has to be recorded before the clearing, while the run's data still exists.
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_CLEARLATESTRUN"), true, false);
    ClearLatestDataSet(true);
    return 0;
}

bool GMBLBrain::IsObjectInLatestRun(uint32_t id) const
{
    if (!fCollecting)
        return false;
    GDataSet* latest = GetLatestDataSetPtr();
    // While collecting with no latest set, every ID counts as part of the run.
    if (latest == nullptr)
        return true;
    // A column of the latest set is decided here: run columns belong, user-created ones do not,
    // even if they are calculated from run data.
    if (GColumn* own = latest->GetColumn(id))
        return !own->userCreated;
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
    if (column == nullptr || !column->IsCalculatedColumn())
        return false;
    // A calculated column outside the latest set belongs to the run as soon as it depends on one
    // of the set's columns that is not user-created.
    for (uint32_t runColumnID : latest->GetColumnIDs(true))
    {
        GColumn* runColumn = latest->GetColumn(runColumnID);
        if (runColumn != nullptr && !runColumn->userCreated && column->DependsOn(runColumnID))
            return true;
    }
    return false;
}

void GMBLBrain::DeleteUnusedLatestDataSet()
{
    GDataSet* latest = GetLatestDataSetPtr();
    if (latest == nullptr)
        return;
    const std::vector<uint32_t> ids = latest->GetColumnIDs(true);
    // The set goes only when its single column is the one tagged Time; a second column of any kind
    // keeps it.
    if (ids.size() != 1)
        return;
    GColumn* column = latest->GetColumn(ids.front());
    if (column == nullptr || column->matchTag != L"Time")
        return;
    GDataWorld* world = RequiredLatestDataWorld("DeleteUnusedLatestDataSet");
    if (world == nullptr)
        return;
    // Taken out of the world before the delete, so that the world is not left holding a freed
    // child.
    world->RemoveChildByID(latest->GetID());
    delete latest;
}

// --- Debug dump ----------------------------------------------------------------------------

cppstring GMBLBrain::GetDebugText() const
{
    const GCollectionRecord& record = fCollectionRecord;
    cppstring text = L"    UserCollectMode: " + ConvertLongToString(record.UserCollectMode) +
                     L" Time Unit: " + ConvertLongToString(record.TimeUnit) + L"\r";
    // The trigger line appears only with the trigger on; source 0 and channel -1 in it mean that
    // no sensor is marked as trigger.
    if (record.TriggerEnabled)
    {
        uint32_t sourceID = 0;
        int32_t channel = -1;
        GetTriggerSensorSourceAndChannel(&sourceID, &channel);
        text += L"    Trigger ON Source: " + ConvertUnsignedLongToString(sourceID) + L" Channel Index: " +
                ConvertLongToString(channel) + L" Trigger Value:" + NumberText(record.Trigger.TriggerValue) + L"\r";
    }
    text += L"    MBLSourceIDs: " + ConvertIDVectorToString(GetMBLSourceIDs(0), true, true) + L"\r";
    if (const GDataSet* latest = GetLatestDataSetPtr())
        text += L"    LatestDataSet ID: " + ConvertUnsignedLongToString(latest->GetID()) + L"\r";
    return text;
}

void GMBLBrain::DebugTrace()
{
    GStdObject::DebugTrace();
    Trace(GetDebugText(), nullptr, nullptr, -1);
    for (GMBLSensor* sensor : fSensors)
        sensor->DebugTrace();
}
