// The worker's point processing: dropped rows, the trigger with its
// pre-trigger history, times, thinning and the shared lists.
#include "core/collection/GMBLCollectHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/devices/GDeviceIO.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// The ring holds at least this many values, and this many beyond the
// pre-trigger history while a trigger is awaited.
constexpr size_t kPendingValues = 5000;
// The worker's wait for the shared lists.
constexpr int32_t kStoreLockMs = 10;

// Whole sample periods in a span of seconds.  A quotient that floating point
// puts a hair below a whole number (29 x 0.01 / 0.01) counts as that number.
int64_t WholeRows(double seconds, double deltaT)
{
    if (!(deltaT > 0.0) || !(seconds > 0.0))
        return 0;
    return int64_t(std::floor(seconds / deltaT + 1e-9));
}
}

int32_t GMBLCollectHandler::PrepareForStart()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(coordinator != nullptr && fSource != nullptr, "GMBLCollectHandler", "PrepareForStart", __LINE__))
        return 0;
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    fHasTimeElement = coordinator->CheckSensorsForCollectionMode();
    fRetrievalStarted = false;

    fDeltaT = fSource->GetCollectionDeltaT(record);
    OSAssert(fDeltaT > 0.0, "GMBLCollectHandler", "PrepareForStart", __LINE__, L"The sample period must be above 0");

    fKeepEvery = 1;
    fKeepCountdown = 1;
    fThinRequest = false;

    fNumSensors = int32_t(coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, fSource->GetID()).size());
    MakeSharedData();
    ResetSharedData();
    fRowsReceived = 0;
    SizePendingData();

    GDeviceIO* device = fSource->GetDevice();
    // A device another thread holds is left alone: the worker's start then
    // fails and reports the trouble.
    if (OSAssert(device != nullptr, "GMBLCollectHandler", "PrepareForStart", __LINE__))
        device->ClearIOIfFree();
    MessageToAppBrain(kMsgCollectionPointsCleared, nullptr);
    UpdateSensorLists();
    fRunSensorWatch.Reset(fCollectSensors.size());
    fRunSensorChangeReported = false;
    fSensorsAfterRun.clear();
    fRunSensorLooksUnanswered = 0;
    fRunLookOff = false;
    fRunLookAsked = false;
    fRunLookEverAsked = false;
    fRunLookAnswersAtOnce = false;
    fRunLookPasses = 0;
    fRunLookIdlePasses = 0;
    fLookRunTime = 0.0;
    fLookRunTimeAsked = 0.0;
    fLookRows.clear();
    fLookCovered = 0;
    fLookCoverTold = false;
    fLookZone = 0;
    fLookZoneOpen = false;
    fLookZoneKeeps.clear();

    fRowsToDrop = IgnoresSynchronizationDelay() ? 0 : RowsBeforeSlowestSource();
    if (record.UserCollectMode == kCollectModeTimeBased && !record.SampleAtZero && !record.TriggerEnabled)
        ++fRowsToDrop;
    return 0;
}

int32_t GMBLCollectHandler::RowsBeforeSlowestSource()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || fSource == nullptr)
        return 0;
    // The sources of the run: connected, with collected sensors.
    int32_t slowest = 0;
    for (uint32_t id : coordinator->GetConnectedMBLSourceIDs(0))
    {
        GMBLSource* source = coordinator->GetSourceByID(id, false);
        if (source != nullptr && !coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, id).empty())
            slowest = std::max(slowest, source->GetSynchronizationDelay());
    }
    const int32_t lead = slowest - fSource->GetSynchronizationDelay();
    return lead > 0 ? int32_t(WholeRows(double(lead) / 1000.0, fDeltaT)) : 0;
}

void GMBLCollectHandler::MakeSharedData()
{
    StLockSharedData lock(this, 1);
    if (!OSAssert(lock.locked, "GMBLCollectHandler", "MakeSharedData", __LINE__))
        return;
    fSharedData.clear();
    fSensorElementOffset = 0;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || fSource == nullptr)
        return;
    const std::vector<GMBLSensor*> sensors =
        coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, fSource->GetID());
    if (sensors.empty())
        return;
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (!OSAssert(latest != nullptr, "GMBLCollectHandler", "MakeSharedData", __LINE__, L"No latest data set"))
        return;

    uint32_t leading = latest->GetWavelengthColumnID();
    if (leading == 0)
        leading = latest->GetTimeColumnID();
    if (leading != 0)
    {
        SharedDataElement element;
        element.ColumnID = int32_t(leading);
        element.SensorChannel = 0;
        fSharedData.push_back(element);
        fSensorElementOffset = 1;
    }
    for (GMBLSensor* sensor : sensors)
    {
        const std::vector<uint32_t> ids = sensor->GetColumnIDs();
        const uint32_t id = ids.empty() ? 0 : ids.front();
        OSAssert(id != 0 && dynamic_cast<GColumn*>(FindObjectByID(id)) != nullptr, "GMBLCollectHandler",
                 "MakeSharedData", __LINE__, L"A collected sensor has no column");
        // An element even then, so that the sensors keep their places.
        SharedDataElement element;
        element.ColumnID = int32_t(id);
        element.SensorChannel = sensor->channelIndex;
        fSharedData.push_back(element);
    }
}

bool GMBLCollectHandler::PrepareSerialRun()
{
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    if (fSource == nullptr || fSource->GetPortType() == -1 || device == nullptr || !device->IsOpen())
        return false;
    GMBLCollectHandler::PrepareForStart();
    ClearSharedData();
    device->ClearIO();
    ResetSharedData();
    SizePendingData();
    return true;
}

void GMBLCollectHandler::SizePendingData()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    // The flag is set for a triggered run before or after its sources are
    // prepared; either way the run waits for its trigger.
    const bool waiting = coordinator != nullptr && (coordinator->GetWaitingForTriggerFlag() ||
                                                    coordinator->GetCollectionRecord().TriggerEnabled);
    fTriggerSensorIndex = -1;
    if (waiting && fSource != nullptr)
    {
        // The run's trigger sensor, the first trigger-capable one marked; its
        // place in this source's rows when it is one of this source's.
        const GMBLSensor* trigger = nullptr;
        for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsTrigger, 0))
            if (sensor->isTriggerSensor)
            {
                trigger = sensor;
                break;
            }
        if (trigger != nullptr && trigger->sourceID == fSource->GetID())
        {
            const std::vector<GMBLSensor*> collected =
                coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, fSource->GetID());
            const auto found = std::find(collected.begin(), collected.end(), trigger);
            if (found != collected.end())
                fTriggerSensorIndex = int32_t(found - collected.begin());
        }
    }

    fPendingHead = fPendingTail = 0;
    fUnsearchedValues = 0;
    size_t capacity = kPendingValues;
    if (waiting)
    {
        // Room for the history of the widest row and a batch beyond it.
        const size_t history = size_t(std::max(fNumSensors, 0) + 1) *
                               size_t(WholeRows(coordinator->GetPreTriggerTime(), fDeltaT));
        capacity = history + kPendingValues;
    }
    fPendingData.resize(capacity, 0.0);
}

int32_t GMBLCollectHandler::DoProcessMultiplePoints(const std::vector<double>& points, bool hasTime, bool timeIsDelta)
{
    const size_t rowLength = (hasTime ? 1u : 0u) + size_t(std::max(fNumSensors, 0));
    if (!OSAssert(rowLength != 0 && points.size() % rowLength == 0, "GMBLCollectHandler", "DoProcessMultiplePoints",
                  __LINE__, L"Not a whole number of rows"))
        return 0;
    if (!AppendToPendingData(points, rowLength))
        return 0;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return 0;
    coordinator->MarkTriggeredRunStart();

    StLockSharedData lock(this, kStoreLockMs);
    if (!lock.locked)
    {
        // The rows wait in the ring for the next batch or the next flush.
        fWaitingRowLength = rowLength;
        fWaitingHasTime = hasTime;
        fWaitingTimeIsDelta = timeIsDelta;
        return 0;
    }
    fWaitingRowLength = 0;

    if (fThinRequest.load())
        ThinWaitingValues();

    const size_t lastRow = points.size() - rowLength;
    const size_t valueOffset = hasTime ? 1 : 0;
    for (size_t i = 0; i < size_t(fNumSensors); ++i)
    {
        const size_t element = fSensorElementOffset + i;
        if (element < fSharedData.size())
            fSharedData[element].LatestValue = points[lastRow + valueOffset + i];
    }

    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    const double preTriggerTime = coordinator->GetPreTriggerTime();
    const size_t preTriggerValues = size_t(WholeRows(preTriggerTime, fDeltaT)) * rowLength;
    if (coordinator->GetWaitingForTriggerFlag())
    {
        if (preTriggerValues > GetNumPendingPoints())
            return 0;   // the history is not long enough yet
        // With a fast start the coordinator fires the trigger.
        if (!record.FastStart && fTriggerSensorIndex >= 0)
        {
            const int64_t found =
                FindTriggerRow(rowLength, preTriggerValues, hasTime, record.Trigger.TriggerType,
                               record.Trigger.TriggerValue);
            fUnsearchedValues = 0;
            if (found >= 0)
            {
                const int64_t headRow = fRowsReceived - int64_t(GetNumPendingPoints() / rowLength);
                // The time first: the other workers read it once the flag is clear.
                coordinator->SetTriggerTime(double(headRow + found / int64_t(rowLength)) * fDeltaT);
                coordinator->SetWaitingForTriggerFlag(false);
            }
        }
        if (coordinator->GetWaitingForTriggerFlag())
            return 0;   // the ring keeps the history
    }

    const bool sampleAtZeroDropped = record.UserCollectMode == kCollectModeTimeBased && !record.SampleAtZero;
    StoreRows(rowLength, hasTime, timeIsDelta, sampleAtZeroDropped, preTriggerTime, coordinator->GetTriggerTime());
    return 0;
}

void GMBLCollectHandler::FlushWaitingRows()
{
    if (fWaitingRowLength == 0 || GetNumPendingPoints() < fWaitingRowLength)
        return;
    GMBLBrain* coordinator = GetMBLBrain(false);
    // Before an awaited trigger the ring is the history, not a backlog.
    if (coordinator == nullptr || coordinator->GetWaitingForTriggerFlag())
        return;
    StLockSharedData lock(this, kStoreLockMs);
    if (!lock.locked)
        return;
    const size_t rowLength = fWaitingRowLength;
    fWaitingRowLength = 0;
    if (fThinRequest.load())
        ThinWaitingValues();
    const size_t lastRow = GetNumPendingPoints() - rowLength;
    const size_t valueOffset = fWaitingHasTime ? 1 : 0;
    for (size_t i = 0; i < size_t(fNumSensors); ++i)
    {
        const size_t element = fSensorElementOffset + i;
        if (element < fSharedData.size())
            fSharedData[element].LatestValue = GetPendingPoint(lastRow + valueOffset + i);
    }
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    const bool sampleAtZeroDropped = record.UserCollectMode == kCollectModeTimeBased && !record.SampleAtZero;
    StoreRows(rowLength, fWaitingHasTime, fWaitingTimeIsDelta, sampleAtZeroDropped, coordinator->GetPreTriggerTime(),
              coordinator->GetTriggerTime());
}

void GMBLCollectHandler::ThinWaitingValues()
{
    const uint8_t parity = uint8_t(fThinParity.load() & 1u);
    size_t waiting = 0;
    for (SharedDataElement& element : fSharedData)
    {
        std::vector<double>& values = element.Values;
        if (waiting == 0)
            waiting = values.size();
        size_t kept = 0;
        for (size_t i = parity; i < values.size(); i += 2)
            values[kept++] = values[i];
        values.resize(kept);
    }
    // The last row stored is the last waiting one, or with none waiting the
    // last row of the columns (position -1, which parity 1 keeps).  When it
    // stays, the next row to store is twice the old spacing after it;
    // otherwise the countdown already points there.
    const bool lastRowKept = waiting > 0 ? (waiting - 1) % 2 == parity : parity == 1;
    if (lastRowKept)
        fKeepCountdown += fKeepEvery;
    fKeepEvery *= 2;
    fThinRequest = false;
}

int64_t GMBLCollectHandler::FindTriggerRow(size_t rowLength, size_t preTriggerValues, bool hasTime, int32_t type,
                                           double level) const
{
    const size_t pending = GetNumPendingPoints();
    const size_t first = pending - std::min(fUnsearchedValues, pending);
    size_t position = std::max(first, preTriggerValues);
    if (position == 0)
        position = rowLength;
    const size_t sensor = (hasTime ? 1 : 0) + size_t(fTriggerSensorIndex);
    if (sensor >= rowLength)
        return -1;
    for (; position < pending; position += rowLength)
    {
        // The previous number of the trigger sensor, passing over NaN and
        // infinite readings back to the ring's first row.
        size_t back = position - rowLength + sensor;
        double previous = GetPendingPoint(back);
        while (!std::isfinite(previous) && back >= rowLength)
        {
            back -= rowLength;
            previous = GetPendingPoint(back);
        }
        if (IsTriggerCrossing(type, previous, GetPendingPoint(position + sensor), level))
            return int64_t(position);
    }
    return -1;
}

void GMBLCollectHandler::StoreRows(size_t rowLength, bool hasTime, bool timeIsDelta, bool sampleAtZeroDropped,
                                   double preTriggerTime, double triggerTime)
{
    if (fFirstBatch)
    {
        fCurrentTime = sampleAtZeroDropped ? fStartTime : fStartTime - fDeltaT;
        fFirstBatch = false;
        fFirstDataTimeMs = OSGetMilliseconds();
    }

    // Rows of the pending values, counted in the run from the first row taken.
    fUnsearchedValues = 0;
    const size_t pending = GetNumPendingPoints();
    size_t from = 0;
    if (!fTriggerHandled)
    {
        fTriggerHandled = true;
        const int64_t newestRow = fRowsReceived;
        const int64_t headRow = newestRow - int64_t(pending / rowLength);
        const int64_t windowRow =
            std::max<int64_t>(0, int64_t(std::trunc((triggerTime - preTriggerTime) / fDeltaT + 0.5)));
        // A history shorter than the window starts at its oldest row, with
        // that row's own time; rows of the window not yet here are awaited
        // and the rows before them dropped as they come.
        const int64_t startRow = std::min(std::max(windowRow, headRow), newestRow);
        if (windowRow > newestRow)
            fRowsToDrop = int32_t(windowRow - newestRow);
        from = size_t(startRow - headRow) * rowLength;
        const int64_t rowsAfterWindowStart = std::max<int64_t>(0, headRow - windowRow);
        fCurrentTime = fStartTime - preTriggerTime - fDeltaT + double(rowsAfterWindowStart) * fDeltaT;
    }

    // The rows straight from the ring when they lie in one stretch of it.
    const size_t capacity = fPendingData.size();
    const size_t start = capacity > 0 ? (fPendingHead + from) % capacity : 0;
    const size_t count = from < pending ? pending - from : 0;
    const double* staged = nullptr;
    if (count == 0 || start + count <= capacity)
        staged = fPendingData.data() + start;
    else
    {
        GetPointsFromPendingData(&fStagedValues, from, -1);
        staged = fStagedValues.data();
    }

    const bool storesTime = fHasTimeElement && fSensorElementOffset == 1 && !fSharedData.empty();
    const size_t valueOffset = hasTime ? 1 : 0;
    const size_t sensors = size_t(std::max(fNumSensors, 0));
    for (size_t row = 0; row + rowLength <= count; row += rowLength)
    {
        const bool store = --fKeepCountdown <= 0;
        if (store)
            fKeepCountdown = fKeepEvery;
        if (fHasTimeElement)
        {
            if (!hasTime)
                fCurrentTime += fDeltaT;
            else if (timeIsDelta)
                fCurrentTime += staged[row];
            else
                fCurrentTime = staged[row];
            if (store && storesTime)
                fSharedData[0].Values.push_back(ConvertSecondsToTimeUnits(fCurrentTime, fTimeUnit));
        }
        if (!store)
            continue;
        for (size_t i = 0; i < sensors; ++i)
        {
            const size_t element = fSensorElementOffset + i;
            if (element < fSharedData.size())
                fSharedData[element].Values.push_back(staged[row + valueOffset + i]);
        }
    }
    ClearPendingData();
}

void GMBLCollectHandler::ProcessOnePoint(double value) { DoProcessMultiplePoints({value}, false, false); }

void GMBLCollectHandler::ProcessChannelVectors(const std::vector<std::vector<double>>& channels, bool hasTime,
                                               bool timeIsDelta)
{
    if (channels.empty())
        return;
    const size_t rows = channels.front().size();
    for (const std::vector<double>& channel : channels)
        if (!OSAssert(channel.size() == rows, "GMBLCollectHandler", "ProcessChannelVectors", __LINE__,
                      L"The vectors differ in length"))
            return;
    std::vector<double> points;
    points.reserve(rows * channels.size());
    for (size_t k = 0; k < rows; ++k)
        for (const std::vector<double>& channel : channels)
            points.push_back(channel[k]);
    DoProcessMultiplePoints(points, hasTime, timeIsDelta);
}

// --- The pending ring -------------------------------------------------------------

bool GMBLCollectHandler::AppendToPendingData(const std::vector<double>& points, size_t rowLength)
{
    if (rowLength == 0)
        return false;
    const size_t dropValues = size_t(std::max(fRowsToDrop, 0)) * rowLength;
    if (dropValues >= points.size())
    {
        fRowsToDrop -= int32_t(points.size() / rowLength);
        return false;
    }
    if (fPendingData.empty())
        fPendingData.resize(kPendingValues, 0.0);
    // Rows that wait for the lists (their lock was busy) are never
    // overwritten: the ring grows.  Only the history before an awaited
    // trigger slides through it.
    const size_t incoming = points.size() - dropValues;
    const GMBLBrain* coordinator = GetMBLBrain(false);
    const bool awaitingTrigger = coordinator != nullptr && coordinator->GetWaitingForTriggerFlag();
    if (!awaitingTrigger && GetNumPendingPoints() + incoming >= fPendingData.size())
    {
        const size_t waiting = GetNumPendingPoints();
        std::vector<double> grown(waiting + incoming + kPendingValues, 0.0);
        for (size_t i = 0; i < waiting; ++i)
            grown[i] = fPendingData[(fPendingHead + i) % fPendingData.size()];
        fPendingData.swap(grown);
        fPendingHead = 0;
        fPendingTail = waiting;
    }
    const size_t capacity = fPendingData.size();
    for (size_t i = dropValues; i < points.size(); ++i)
    {
        fPendingData[fPendingTail] = points[i];
        // No division a value: the tail wraps by a compare.
        if (++fPendingTail == capacity)
            fPendingTail = 0;
        if (fPendingTail == fPendingHead)
            fPendingHead = (fPendingHead + rowLength) % capacity;   // the oldest row goes
    }
    fRowsToDrop = 0;
    const size_t appended = points.size() - dropValues;
    fRowsReceived += int64_t(appended / rowLength);
    fUnsearchedValues = std::min(fUnsearchedValues + appended, GetNumPendingPoints());
    return true;
}

size_t GMBLCollectHandler::GetNumPendingPoints() const
{
    if (fPendingTail >= fPendingHead)
        return fPendingTail - fPendingHead;
    return fPendingData.size() - (fPendingHead - fPendingTail);
}

double GMBLCollectHandler::GetPendingPoint(size_t position) const
{
    if (position >= GetNumPendingPoints())
        return std::numeric_limits<double>::quiet_NaN();
    return fPendingData[(fPendingHead + position) % fPendingData.size()];
}

void GMBLCollectHandler::ClearPendingData() { fPendingHead = fPendingTail = 0; }

void GMBLCollectHandler::GetPointsFromPendingData(std::vector<double>* out, size_t from, int64_t count) const
{
    if (!OSAssert(out != nullptr, "GMBLCollectHandler", "GetPointsFromPendingData", __LINE__))
        return;
    out->clear();
    const size_t pending = GetNumPendingPoints();
    if (from >= pending)
        return;
    size_t n = pending - from;
    if (count >= 0 && size_t(count) < n)
        n = size_t(count);
    const size_t capacity = fPendingData.size();
    out->reserve(n);
    size_t at = (fPendingHead + from) % capacity;
    for (size_t k = 0; k < n; ++k)
    {
        out->push_back(fPendingData[at]);
        if (++at == capacity)
            at = 0;
    }
}

bool GMBLCollectHandler::IsTriggerCrossing(int32_t type, double previous, double current, double level)
{
    if (!std::isfinite(previous) || !std::isfinite(current))
        return false;
    switch (type)
    {
    case 0:
        return previous < level && level <= current;
    case 1:
        return previous > level && level >= current;
    default:
        return false;
    }
}

void GMBLCollectHandler::RequestThinning(uint8_t parity)
{
    fThinParity = parity;
    fThinRequest = true;
}
