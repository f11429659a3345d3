// Live readouts of a device source: the newest value of every sensor for
// meters, the interface windows and the live calibration.
#include "core/collection/GMBLSource.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensor.h"

// Gives each calibrated sensor of this source its OnDataStart call ahead of the first live point;
// sensors without a calibration are passed over. MBLStartLiveReadouts calls it before it hands
// over to the handler, so that no live point is produced ahead of this step.
void GMBLSource::PrepareSensorsForLiveReadouts()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
        if (sensor->calibration != nullptr)
            sensor->calibration->OnDataStart(sensor);
}

// Does nothing during a collection. Otherwise the order counts: calibrations first, then the
// device's text mode, then the shared lists, and the handler's start last, because its thread
// works on those lists.
void GMBLSource::MBLStartLiveReadouts()
{
    GMBLCollectHandler* handler = GetCollectHandler();
    if (IsCollecting() || handler == nullptr)
        return;
    PrepareSensorsForLiveReadouts();
    GDeviceIO* device = GetDevice();
    if (!OSAssert(device != nullptr, "GMBLSource", "MBLStartLiveReadouts", __LINE__))
        return;
    bool textMode = true;
    device->Message(kMsgDeviceSetTextMode, &textMode);
    // A thread of the handler that still runs uses the shared lists (the
    // start below would leave it alone): they are rebuilt only without one.
    if (handler->IsLiveThreadRunning() || handler->IsCollectThreadRunning())
        return;
    handler->MakeSharedData();
    handler->StartLiveReadouts();
}

void GMBLSource::MBLStopLiveReadouts()
{
    // Cleared ahead of the early return, so a stop also withdraws the wish for readouts when none
    // are running.
    liveReadoutsWanted = false;
    GMBLCollectHandler* handler = GetCollectHandler();
    if (handler == nullptr || !handler->AreLiveReadoutsOn())
        return;
    handler->StopLiveReadouts();
    // While a StLiveStopPause lives, the wait and the clearing of the device move to its
    // destructor; the handler itself has been stopped already. Three sources stopped under one
    // pause thus share a single sleep instead of waiting three times.
    if (StLiveStopPause::Defer(this))
        return;
    // A spectrometer source skips the wait but still has its device cleared below.
    if (GetStdType() != kStdTypeSourceMBLSpectrometer)
        OSSleepMilliseconds(kLiveReadoutStopPauseMilliseconds);
    if (GDeviceIO* device = GetDevice())
        device->ClearIOIfFree();
}

namespace
{
// The sources noted by the outermost pause that lives, by ID: a stop may
// lose its source before the pause ends.
std::vector<uint32_t>* gDeferredLiveStops = nullptr;
}

// Pauses may nest: only the one that finds no list creates it, and only that one works it off. The
// list pointer is plain shared state without a lock, so pauses and the stops they gather belong on
// one thread.
StLiveStopPause::StLiveStopPause() : fOuter(gDeferredLiveStops == nullptr)
{
    if (fOuter)
        gDeferredLiveStops = new std::vector<uint32_t>;
}

StLiveStopPause::~StLiveStopPause()
{
    if (!fOuter)
        return;
    // The list now belongs to this scope, so each return below frees it. The global is reset
    // before the sleep, so a stop made from here on does its own waiting instead of joining a list
    // already being worked off.
    std::unique_ptr<std::vector<uint32_t>> stopped(gDeferredLiveStops);
    gDeferredLiveStops = nullptr;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || stopped->empty())
        return;
    std::vector<GMBLSource*> sources;
    bool pause = false;
    // A source that has gone since its stop is not found by its ID and drops out; if none is left,
    // there is no sleep either.
    for (uint32_t id : *stopped)
        if (GMBLSource* source = coordinator->GetSourceByID(id, false))
        {
            sources.push_back(source);
            // One source that needs the wait is enough. Two spectrometers and one other source
            // cost one sleep; two spectrometers alone cost none, yet both devices are cleared.
            pause = pause || source->GetStdType() != kStdTypeSourceMBLSpectrometer;
        }
    if (pause)
        OSSleepMilliseconds(kLiveReadoutStopPauseMilliseconds);
    for (GMBLSource* source : sources)
        if (GDeviceIO* device = source->GetDevice())
            device->ClearIOIfFree();
}

// True means the pause has taken over the rest of the stop, also for a source already noted; false
// leaves the sleep and the clearing to the caller.
bool StLiveStopPause::Defer(GMBLSource* source)
{
    if (gDeferredLiveStops == nullptr || source == nullptr)
        return false;
    if (std::find(gDeferredLiveStops->begin(), gDeferredLiveStops->end(), source->GetID()) == gDeferredLiveStops->end())
        gDeferredLiveStops->push_back(source->GetID());
    return true;
}

bool GMBLSource::AreLiveReadoutsRunning()
{
    const GMBLCollectHandler* handler = GetCollectHandler();
    return IsConnected() && handler != nullptr && handler->AreLiveReadoutsOn();
}

// Copies the newest values while holding the lock and sends messages only after releasing it, so
// listeners do not hold up the thread that fills the lists. The result is 0 on every path.
int32_t GMBLSource::MBLProcessLiveReadoutData(bool* sensorsChanged)
{
    GMBLCollectHandler* handler = GetCollectHandler();
    if (handler != nullptr && handler->AreLiveReadoutsOn())
    {
        // The new-points test is made under the one 20 ms lock of the tick.
        std::vector<LiveValueRecord> values;
        bool anyNew = false;
        {
            StLockSharedData lock(handler, kLiveReadoutLockMilliseconds);
            // Without the lock this tick is given up whole: latestLiveValues stays as it was and
            // the auto-ID flag is not taken.
            if (!lock.locked)
                return 0;
            const int32_t omitted = GetLiveReadoutOmitChannel();
            for (const SharedDataElement& element : handler->SharedData())
            {
                // Counted before the omitted channel is skipped, so new points there alone also
                // call for a data set below.
                anyNew = anyNew || !element.Values.empty();
                if (element.Values.empty() || element.SensorChannel == omitted)
                    continue;
                LiveValueRecord record;
                // Only the last point is shown: from 1.0, 1.5 and 2.0 the record gets 2.0.
                record.value = element.Values.back();
                record.rawValue = element.LiveRawValue;
                record.sourceID = int32_t(GetID());
                record.channel = element.SensorChannel;
                record.columnID = element.ColumnID;
                values.push_back(record);
            }
        }
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        // A missing data set is an error only when there are new points; an idle tick goes on
        // without one.
        if (anyNew && !OSAssert(latest != nullptr, "GMBLSource", "MBLProcessLiveReadoutData", __LINE__))
            return 0;
        if (broadcastLiveValues && latest != nullptr)
        {
            for (LiveValueRecord& record : values)
                if (GColumn* column = latest->GetColumn(uint32_t(record.columnID)))
                {
                    // Cached before the broadcast, so a listener that reads the column back meets
                    // the new value. A record whose column is not found is skipped here but still
                    // goes out in the list to the main window.
                    column->SetCachedValue(record.value);
                    column->Broadcast(kMsgLiveValue, &record);
                }
            if (!values.empty())
                MessageToID(kStdTypeMainWindow, kMsgLiveValuesChanged, &values);
        }
        // A tick without new values keeps the previous ones, and the values are kept even when
        // broadcasting is off.
        if (!values.empty())
            latestLiveValues = values;
    }
    // A flag that is already true is left alone, so a caller can pass one bool through several
    // sources. This step also runs when live readouts are off.
    if (sensorsChanged != nullptr && !*sensorsChanged && handler != nullptr)
        handler->TakeAutoIDChangedFlag(sensorsChanged);
    return 0;
}

void GMBLSource::GetLiveReadoutStrings(std::vector<cppstring>& nameTexts, std::vector<cppstring>& shortNameTexts)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    AppendLiveReadoutStrings(coordinator != nullptr && coordinator->AreLiveReadingsShown(), &nameTexts,
                             &shortNameTexts);
}

std::vector<cppstring> GMBLSource::GetSensorNamesWithoutLiveReadout()
{
    std::vector<cppstring> names;
    GMBLBrain* coordinator = GetMBLBrain(false);
    AppendSensorNamesWithoutLiveReadout(coordinator != nullptr && coordinator->AreLiveReadingsShown(), &names);
    return names;
}

std::vector<cppstring> GMBLSource::GetLiveReadoutButtonTexts(bool liveShown)
{
    std::vector<cppstring> texts;
    AppendLiveReadoutStrings(liveShown, &texts, nullptr);
    AppendSensorNamesWithoutLiveReadout(liveShown, &texts);
    return texts;
}

// Appends without clearing. The name list is required, while the short one may be null; when
// given, both grow in step, one entry per column.
void GMBLSource::AppendLiveReadoutStrings(bool liveShown, std::vector<cppstring>* nameTexts,
                                          std::vector<cppstring>* shortNameTexts)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (coordinator == nullptr || latest == nullptr || !liveShown)
        return;
    std::vector<uint32_t> sensorColumnIDs;
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
        if (!sensor->columns.empty() && latest->GetColumn(sensor->columns.front().columnID) != nullptr)
            sensorColumnIDs.push_back(sensor->columns.front().columnID);
    // The run's columns in their order, each met once (a look-up by ID
    // would walk the run again for every column).
    for (GStdObject* child : latest->GetChildren())
    {
        auto* column = dynamic_cast<GColumn*>(child);
        if (column == nullptr)
            continue;
        // Whether the column belongs to this source first: the readout flag
        // looks the column's sensor up among all the sensors.
        if (!column->DependsOnAny(sensorColumnIDs) || !column->LoadSensorPreferenceFlag())
            continue;
        nameTexts->push_back(column->GetReadoutLine());
        if (shortNameTexts != nullptr)
            shortNameTexts->push_back(column->GetShortReadoutLine());
    }
}

// Names the sensors that no shown readout covers. With liveShown false, that is each sensor whose
// first column is in the latest run; a sensor without such a column is left out here as well.
void GMBLSource::AppendSensorNamesWithoutLiveReadout(bool liveShown, std::vector<cppstring>* names)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (coordinator == nullptr || latest == nullptr)
        return;
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
    {
        GColumn* own = sensor->columns.empty() ? nullptr : latest->GetColumn(sensor->columns.front().columnID);
        if (own == nullptr)
            continue;
        // The parentheses matter: they make a list of one ID, where braces would make a list of
        // two, 1 and the ID.
        const std::vector<uint32_t> primary(1, own->GetID());
        // The sensor's own column first: it shows the reading in most cases,
        // and then the run's other columns need no walk.
        bool shown = liveShown && own->LoadSensorPreferenceFlag();
        for (size_t i = 0; liveShown && !shown && i < latest->GetChildren().size(); ++i)
        {
            auto* column = dynamic_cast<GColumn*>(latest->GetChildren()[i]);
            shown = column != nullptr && column->DependsOnAny(primary) && column->LoadSensorPreferenceFlag();
        }
        if (!shown)
            names->push_back(sensor->sensorRecord.LocalName);
    }
}

int32_t GMBLSource::GetLiveReadoutOmitChannel() { return 0; }
