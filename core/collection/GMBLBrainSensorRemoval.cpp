// Taking sensors off their channels, and the map graph of a lone GPS
// receiver.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLSource.h"
#include "core/collection/GUndoSensorState.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"

namespace
{
// Both axes of the map graph get this same hint, so longitude and latitude are treated alike.
const double kGPSAutoscaleHint = 0.0001;

// Three of the tags must match exactly, while EWE may stand anywhere inside the tag, so a tag that
// merely contains it counts too.
bool IsBarePrimaryTag(const cppstring& tag)
{
    return tag == L"Time" || tag == L"RowIndex" || tag.find(L"EWE") != cppstring::npos || tag == L"Wavelength";
}

// The columns of the latest data set that only a collection mode needs;
// others tells whether any column is not one of them.
std::vector<uint32_t> FindBarePrimaryColumns(GDataSet* latest, bool* others)
{
    std::vector<uint32_t> primaries;
    *others = false;
    // An ID that resolves to no column counts among the others, which keeps the caller from
    // deleting anything. With Time and one measured column the result is {Time} and others true. A
    // data set without columns gives an empty list and others false, so the caller has to test
    // both.
    for (uint32_t id : latest->GetColumnIDs(true))
    {
        GColumn* column = latest->GetColumn(id);
        if (column != nullptr && IsBarePrimaryTag(column->matchTag))
            primaries.push_back(id);
        else
            *others = true;
    }
    return primaries;
}

// A sensor without columns yields 0, the value this class uses for "no column".
uint32_t FirstColumnID(const GMBLSensor* sensor)
{
    const std::vector<uint32_t> ids = sensor->GetColumnIDs();
    return ids.empty() ? 0 : ids.front();
}
}   // namespace

// Works in a fixed order: what depends on the sensor object (trigger, columns, output unit, zero
// button) comes first, then the object is deleted, then the data set is tidied. handleWhileOpening
// lets the columns be handled although a document is loading. keepEmptyColumns marks empty columns
// as former sensor columns instead of deleting them, which the undo path relies on. A missing
// world or sensor ends the call before any setting or column has changed.
void GMBLBrain::RemoveSensorFromChannel(uint32_t sourceID, int32_t channel, bool handleWhileOpening,
                                        bool keepEmptyColumns)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (!OSAssert(world != nullptr, "GMBLBrain.cpp", "RemoveSensorFromChannel", __LINE__))
        return;
    GDocument* document = brain->GetDocument();
    // Taken before the first change and written back near the end, so whatever the steps between
    // do to the flag, removing a sensor leaves it as it was.
    const bool wasModified = document != nullptr && document->IsModified();
    // Held by scope, so it covers the whole removal and ends on the early returns as well.
    StStopMBLActivity pause;

    GMBLSensor* sensor = GetSensorForChannelIndex(sourceID, channel);
    if (!OSAssert(sensor != nullptr, "GMBLBrain.cpp", "RemoveSensorFromChannel", __LINE__))
        return;
    // The trigger settings refer to this sensor, so they must not outlive it. NaN compares unequal
    // to each number, itself included, so the old level cannot pass for a valid one.
    if (sensor->isTriggerSensor)
    {
        fCollectionRecord.TriggerEnabled = false;
        fCollectionRecord.Trigger.TriggerValue = std::numeric_limits<double>::quiet_NaN();
    }

    // The sensor's columns: empty ones go, the others remember the sensor.
    const bool handleColumns = !documentLoading || handleWhileOpening;
    // Stays false when the columns are not handled at all, which also skips the tidying of the
    // data set further down.
    bool everyColumnDeleted = false;
    if (GDataSet* latest = GetLatestDataSetPtr(); latest != nullptr && handleColumns)
    {
        const std::vector<uint32_t> ids = sensor->GetColumnIDs();
        // Deleting empty columns needs the caller's consent and a document whose collection option
        // is active. Otherwise even an empty column is kept and marked.
        const bool mayDelete =
            !keepEmptyColumns && document != nullptr && document->IsCollectionOptionActive();
        std::vector<uint32_t> doomed;
        for (size_t position = 0; position < ids.size(); ++position)
        {
            GColumn* column = latest->GetColumn(ids[position]);
            if (!OSAssert(column != nullptr, "GMBLBrain.cpp", "RemoveSensorFromChannel", __LINE__))
                continue;
            column->allowUserDelete = true;
            // Asked for one column at a time, since a sensor may have data in one column and none
            // in another. An empty answer means that this column holds nothing.
            if (mayDelete && world->GetColumnsWithData({ids[position]}).empty())
            {
                doomed.push_back(ids[position]);
                continue;
            }
            // These marks are what TakeDepartedSensor later checks: no longer a sensor column,
            // once a sensor column, and the ID name of the sensor that filled it. They are copied
            // now because the sensor record disappears with the sensor below.
            column->sensorColumn = false;
            column->sensorInputColumn = false;
            column->wasSensorColumn = true;
            column->oldSensorIDName = sensor->sensorRecord.IDName;
            column->oldSensorText2 = sensor->sensorRecord.SensorSubFamily;
            column->oldSensorText1 = sensor->sensorRecord.SensorFamily;
            column->oldSensorUnits = sensor->GetUnits();
            // The position within the sensor's own column list, not within the data set: the
            // second column of a sensor gets 1, even if the first one was deleted.
            column->oldSensorColumnIndex = int32_t(position);
        }
        world->DeleteDataObjects(&doomed);
        // With two columns of which one holds data, one is doomed and the result is false, so the
        // primary columns stay. A sensor that had no columns compares 0 with 0 and counts as true.
        everyColumnDeleted = doomed.size() == ids.size();
    }

    // The output control unit this sensor's channel drives.
    if (GSourceServer* server = brain->GetSourceServer())
        for (GStdObject* child : server->GetChildrenOfType(kStdTypeSourceMBLPRX))
        {
            auto* unit = dynamic_cast<GMBLPRXSource*>(child);
            // Channel numbers repeat from device to device, so both the channel and the device
            // have to match.
            if (unit != nullptr && unit->ChannelIndex == channel && unit->DeviceSourceID == sourceID)
            {
                // Leaving the loop here means that one unit at most is deleted and that the list
                // is not walked on after a child has gone.
                server->DeleteChildByID(unit->GetID());
                break;
            }
        }

    // The zero button goes with the last sensor that wanted it.
    if (sensor->sensorRecord.ShowZeroButton && document != nullptr && document->ZeroButtonTurnedOn)
    {
        // The sensor being removed is still in fSensors at this point and must be left out, or it
        // would itself count as a reason to keep the button.
        const bool othersWantIt = std::any_of(fSensors.begin(), fSensors.end(), [sensor](const GMBLSensor* other) {
            return other != sensor && other->sensorRecord.ShowZeroButton;
        });
        if (!othersWantIt)
            document->SetShowZeroOnToolbar(false, true);
    }

    // This deletes the object, so each read of the sensor's record or columns has to stand above
    // this line.
    DeleteSensorInChannel(sourceID, channel);
    sensor = nullptr;

    // Asked after the deletion, so the removed sensor no longer counts. Output sensors do not
    // count either: once the last input sensor is gone, each column of the latest data set may be
    // deleted by the user, not just those of this sensor.
    if (GDataSet* latest = GetLatestDataSetPtr(); latest != nullptr && GetSensorPtrVector(kSensorsInput, 0).empty())
        for (uint32_t id : latest->GetColumnIDs(true))
            if (GColumn* column = latest->GetColumn(id))
                column->allowUserDelete = true;

    // Without the sensor's columns the bare primary columns, and then an
    // empty latest data set, have nothing left to stand for.
    if (GetLatestDataSetPtr() != nullptr && handleColumns && everyColumnDeleted)
    {
        // Full spectrum mode is kept only while an OO_FULL sensor is connected. Without one the
        // mode falls back to time based, and the primary columns are then brought into line with
        // it.
        if (GetSensorPtrVector(cppstring(L"OO_FULL"), 0).empty() &&
            fCollectionRecord.UserCollectMode == kCollectModeFullSpectrum)
        {
            fCollectionRecord.UserCollectMode = kCollectModeTimeBased;
            HandlePrimaryColumns(true, false);
        }
        // Scanned after the mode change, which may replace primary columns.
        GDataSet* latest = GetLatestDataSetPtr();
        bool others = false;
        const std::vector<uint32_t> primaries =
            latest != nullptr ? FindBarePrimaryColumns(latest, &others) : std::vector<uint32_t>();
        // Primary columns go only when nothing else is left. If the data set holds Time and a
        // column with readings from an earlier sensor, others is true and both stay.
        if (latest != nullptr && !others && !primaries.empty())
        {
            for (uint32_t id : primaries)
                latest->GetColumn(id)->allowUserDelete = true;
            world->DeleteDataObjects(&primaries);
        }

        std::vector<uint32_t> pageIDs;
        // The receiver gets the address of pageIDs to report pages through it. Duplicates are
        // dropped, so a page reported twice is redrawn once.
        MessageToAppBrain(kMsgDropEmptyAutoCreated, &pageIDs);
        for (uint32_t pageID : RemoveDuplicateIDs(pageIDs))
            if (auto* page = dynamic_cast<GPage*>(FindObjectByID(pageID)))
            {
                page->XForceRedraw();
                page->SelectAll(false);
            }

        // Fetched again, because the deletions and the message above may have changed which data
        // set is the latest or what it holds.
        latest = GetLatestDataSetPtr();
        if (latest != nullptr && latest->GetColumnIDs(true).empty())
        {
            // Detached from the world first and deleted afterwards, so the world does not keep a
            // pointer to a dead object.
            world->RemoveChildByID(latest->GetID());
            delete latest;
            // If no data set is named any more, a default one takes its place and is announced
            // like any new object. The page text is refreshed by a posted message, after this call
            // has finished.
            if (world->GetDeletableDataSetNames(true).empty())
            {
                std::vector<uint32_t> made{world->NewDefaultDataSet()};
                MessageToAppBrain(kMsgNewDataObjects, &made);
                PostAsyncMessageToID(GetID(), kMsgRefreshDefaultPageText, "GMBLBrain.cpp", "RemoveSensorFromChannel",
                                     __LINE__);
            }
        }
    }

    // Code that changes several sensors in a row can clear this flag to hold back the reaction to
    // each single one.
    if (reactToSensorSetupChanges)
        SensorSetupHasChanged(true);

    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    if (document != nullptr)
        document->SetModified(wasModified);
    PostAsyncMessageToID(GetID(), kMsgPurgeUserParameters, "GMBLBrain.cpp", "RemoveSensorFromChannel", __LINE__);
}

// Returns whether a sensor was removed. That is false for an empty channel and for a declined
// question. madeUndoStep is reported separately, since a sensor without collected data is removed
// without an undo step: the result is then true and the flag false.
bool GMBLBrain::UserRemoveSensor(uint32_t sourceID, int32_t channel, const cppstring& undoLabelKey,
                                 bool* madeUndoStep)
{
    // Cleared before the first return, so the caller can read it whatever the outcome.
    if (madeUndoStep != nullptr)
        *madeUndoStep = false;
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (!OSAssert(world != nullptr, "GMBLBrain.cpp", "UserRemoveSensor", __LINE__))
        return false;
    StStopMBLActivity pause;

    bool removed = false;
    if (GMBLSensor* sensor = GetSensorForChannelIndex(sourceID, channel))
    {
        // The run the sensor took part in is kept before its columns change,
        // once the person agrees; No changes nothing.
        const bool collected = !world->GetColumnsWithData(sensor->GetColumnIDs()).empty();
        // Asked only when the sensor's columns hold data. Declining returns before the undo step,
        // the memory of the sensor and the stored run, so none of them has to be taken back.
        if (collected && !YesNo(GetStringByKey(L"IDSX_SENSOR_CHANGE_STORES_LATEST_RUN")))
            return false;
        // Agreed: the change is one undo step, and the steps before it stay.
        std::optional<GApplicationBrain::KeepUndoHistory> keep;
        if (collected)
        {
            // The sensor state is captured here because the removal below deletes the object it is
            // read from.
            brain->RecordComboUndo(GetStringByKey(undoLabelKey), true, true,
                                   TakeSensorStateForUndo({{sourceID, channel}}));
            // An optional declared outside this block lets the guard last until the method
            // returns, and so cover storing the run, the removal and the renewed handler. It stays
            // empty when no undo step was made.
            keep.emplace(brain);
            if (madeUndoStep != nullptr)
                *madeUndoStep = true;
        }
        // Read while the sensor still exists; an auto ID of 0 is not remembered.
        if (const int32_t autoID = sensor->GetSensorAutoID(); autoID != 0)
            RememberRemovedSensor(sourceID, channel, autoID);
        if (collected)
            StoreLatestRun(false);
        RemoveSensorFromChannel(sourceID, channel, false, false);
        removed = true;
    }

    // Looked up even if the channel was empty. A missing source returns the value of removed, so a
    // removal that did happen is still reported.
    GMBLSource* source = GetSourceByID(sourceID, true);
    if (!OSAssert(source != nullptr, "GMBLBrain.cpp", "UserRemoveSensor", __LINE__))
        return removed;
    // The handler is renewed while sensors remain on whichever source; with the list empty there
    // is nothing to collect from.
    if (!fSensors.empty())
        RenewCollectHandler(source);
    return removed;
}

// Copies values only and changes nothing. A channel without a sensor gets an entry too, with an
// empty sensorIDName, which tells PutBackSensorStateForUndo that the channel must end up empty.
std::shared_ptr<const GUndoSensorState>
GMBLBrain::TakeSensorStateForUndo(const std::vector<std::pair<uint32_t, int32_t>>& channels)
{
    auto state = std::make_shared<GUndoSensorState>();
    state->collection = fCollectionRecord;
    for (const auto& [sourceID, channel] : channels)
    {
        GUndoChannelSensor entry;
        entry.sourceID = sourceID;
        entry.channel = channel;
        if (const GMBLSensor* sensor = GetSensorForChannelIndex(sourceID, channel))
        {
            entry.sensorIDName = sensor->sensorRecord.IDName;
            entry.autoID = sensor->autoIDValue;
            entry.columns = sensor->columns;
            entry.unitConversion = sensor->sensorRecord.UnitConversionIndex;
            entry.reverse = sensor->reverse;
        }
        state->channels.push_back(entry);
    }
    return state;
}

// Brings each channel to its recorded state. The same ID name keeps the connected object and
// overwrites its fields, a different one is removed and the recorded sensor connected, and an
// empty recorded name leaves the channel without a sensor.
void GMBLBrain::PutBackSensorStateForUndo(const GUndoSensorState& state)
{
    // The caller pauses the live readouts until the snapshot is back.
    for (const GUndoChannelSensor& entry : state.channels)
    {
        GMBLSensor* sensor = GetSensorForChannelIndex(entry.sourceID, entry.channel);
        if (sensor != nullptr && sensor->sensorRecord.IDName != entry.sensorIDName)
        {
            // Empty columns stay: the snapshot replaces them all.
            RemoveSensorFromChannel(entry.sourceID, entry.channel, false, true);
            // The removal deleted the object, and the null also leads into the connecting step
            // below.
            sensor = nullptr;
        }
        if (sensor == nullptr && !entry.sensorIDName.empty())
        {
            ConnectSensorToChannel(entry.sourceID, entry.channel, entry.sensorIDName, entry.autoID, false);
            // Looked up afresh because connecting may not have produced a sensor; the channel's
            // fields are then left alone.
            sensor = GetSensorForChannelIndex(entry.sourceID, entry.channel);
        }
        if (sensor != nullptr)
        {
            // Found once the snapshot's data sets are back.
            sensor->columns = entry.columns;
            // Written after connecting, so the recorded conversion and direction win over what a
            // newly connected sensor starts with.
            sensor->sensorRecord.UnitConversionIndex = entry.unitConversion;
            sensor->reverse = entry.reverse;
        }
    }
    // Has to follow the loop: removing a trigger sensor switches the trigger off in this record
    // and sets its level to NaN, which would spoil a record put back earlier. The handlers below
    // are created after it, with the recorded settings in place.
    fCollectionRecord = state.collection;
    if (!fSensors.empty())
        for (const GUndoChannelSensor& entry : state.channels)
            if (GMBLSource* source = GetSourceByID(entry.sourceID, true))
                source->MBLCreateCollectHandler();
}

// A sourceID of 0 takes the sensors of each source.
void GMBLBrain::RemoveAllSensors(uint32_t sourceID)
{
    // Collected first: each removal changes the list.
    std::vector<std::pair<uint32_t, int32_t>> channels;
    for (const GMBLSensor* sensor : fSensors)
        if (sourceID == 0 || sensor->sourceID == sourceID)
            channels.emplace_back(sensor->sourceID, sensor->channelIndex);
    for (const auto& [source, channel] : channels)
        if (GetSensorForChannelIndex(source, channel) != nullptr)
            RemoveSensorFromChannel(source, channel, false, false);
}

// --- Devices that went away by themselves ------------------------------------------

namespace
{
// What names a device across its sources: its identification, else its port.
cppstring DeviceKey(GMBLSource* source)
{
    // A device without a stored identification is recognised only if it comes back at the same
    // port.
    const cppstring stored = source->GetStoredDeviceID();
    return stored.empty() ? source->GetPortRef().location : stored;
}
}   // namespace

// The order matters: remembering reads the source and its sensors, which must still exist.
void GMBLBrain::DestroyLostSource(uint32_t sourceID)
{
    RememberDepartedSensors(sourceID);
    DestroyMBLSource(sourceID, true, true);
}

// Keeps one memory per source type, device and channel, for TakeDepartedSensor to hand out when
// the device returns. Sensors that are still connected are only read here.
void GMBLBrain::RememberDepartedSensors(uint32_t sourceID)
{
    GMBLSource* source = GetSourceByID(sourceID, false);
    if (source == nullptr)
        return;
    const cppstring device = DeviceKey(source);
    for (GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, sourceID))
    {
        DepartedSensor departed;
        departed.sourceType = source->GetStdType();
        departed.device = device;
        departed.channel = sensor->channelIndex;
        departed.sensorIDName = sensor->sensorRecord.IDName;
        for (const ColumnEntry& entry : sensor->columns)
            departed.columns.emplace_back(entry.columnID, entry.matchTag);
        departed.units = sensor->GetCalibrationUnits();
        departed.prettyUnits = sensor->GetCalibrationPrettyUnits();
        departed.unitConversion = sensor->sensorRecord.UnitConversionIndex;
        departed.reverse = sensor->reverse;
        // An older memory of the same channel is dropped first, so a device lost twice does not
        // leave two entries.
        fDepartedSensors.erase(std::remove_if(fDepartedSensors.begin(), fDepartedSensors.end(),
                                              [&departed](const DepartedSensor& other) {
                                                  return other.sourceType == departed.sourceType &&
                                                         other.device == departed.device &&
                                                         other.channel == departed.channel;
                                              }),
                               fDepartedSensors.end());
        // A sensor without columns has nothing to reattach. It still clears the older memory
        // above, so the channel is then not remembered at all.
        if (!departed.columns.empty())
            fDepartedSensors.push_back(departed);
    }
}

// Gives back the memory of a channel if the same sensor has returned and its columns are still
// free. On false, departed is left untouched.
bool GMBLBrain::TakeDepartedSensor(GMBLSource* source, int32_t channel, const cppstring& sensorIDName,
                                   DepartedSensor* departed)
{
    if (source == nullptr || departed == nullptr)
        return false;
    const cppstring device = DeviceKey(source);
    auto found = std::find_if(fDepartedSensors.begin(), fDepartedSensors.end(), [&](const DepartedSensor& other) {
        return other.sourceType == source->GetStdType() && other.device == device && other.channel == channel;
    });
    if (found == fDepartedSensors.end())
        return false;
    // A copy, since erasing the entry invalidates the iterator.
    const DepartedSensor memory = *found;
    // Taken or not, the memory of the channel is used up.
    fDepartedSensors.erase(found);
    if (memory.sensorIDName != sensorIDName)
        return false;
    GDataSet* latest = GetLatestDataSetPtr();
    if (latest == nullptr)
        return false;
    // All columns must pass. If a sensor left two and one has since been deleted or taken by
    // another sensor, the whole memory is refused.
    for (const auto& [columnID, matchTag] : memory.columns)
    {
        // Still the column the sensor left: in the latest run, held by no
        // sensor, marked as that sensor's.
        GColumn* column = latest->GetColumn(columnID);
        if (column == nullptr || column->sensorColumn || !column->wasSensorColumn ||
            column->oldSensorIDName != sensorIDName)
            return false;
        for (const GMBLSensor* other : fSensors)
            if (other->UsesColumn(columnID))
                return false;
    }
    *departed = memory;
    return true;
}

// Acts only when there is exactly one source, a GPS receiver, and exactly one Cartesian graph on
// all pages. In other cases it returns before touching a graph, so an arrangement with several
// graphs stays as it is.
void GMBLBrain::SetupGPSGraph()
{
    const std::vector<uint32_t> sources = GetMBLSourceIDs(0);
    if (sources.size() != 1)
        return;
    GMBLSource* source = GetSourceByID(sources.front(), true);
    if (!OSAssert(source != nullptr, "GMBLBrain.cpp", "SetupGPSGraph", __LINE__) ||
        source->GetStdType() != kStdTypeSourceMBLGPSGarmin)
        return;
    GDocument* document = GetAppDocument();
    if (!OSAssert(document != nullptr, "GMBLBrain.cpp", "SetupGPSGraph", __LINE__))
        return;
    const std::vector<uint32_t> graphs = document->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian);
    if (graphs.size() != 1)
        return;
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(graphs.front()));
    if (!OSAssert(graph != nullptr, "GMBLBrain.cpp", "SetupGPSGraph", __LINE__))
        return;

    // The old traces go first, so that latitude against longitude is all the graph shows.
    for (uint32_t id : graph->GetPlottedColumnIDs(false))
        graph->RemoveTrace(id);

    // Shared by both axes, and read only after a call that reported success.
    CalibrationRecord calibration;
    const std::vector<GMBLSensor*> longitudes = GetSensorPtrVector(cppstring(L"GPS_LONG"), 0);
    if (!longitudes.empty())
    {
        GMBLSensor* longitude = longitudes.front();
        // Longitude becomes the base column and latitude the trace, which turns the plot into a
        // map.
        graph->SetBaseColumnID(FirstColumnID(longitude), true);
        graph->SetXAutoscaleMode(0);
        if (longitude->GetCalibrationRecord(&calibration))
        {
            // The record's Y limits are the range of the sensor's readings. They become X limits
            // here because longitude runs along the horizontal axis.
            graph->SetXMin(calibration.YMin, false);
            graph->SetXMax(calibration.YMax, false);
        }
        graph->xAutoscaleOnFirstData = true;
        graph->xAutoscaleHint = kGPSAutoscaleHint;
    }
    // Handled separately from longitude, so either axis is set up even if the other sensor is
    // missing.
    const std::vector<GMBLSensor*> latitudes = GetSensorPtrVector(cppstring(L"GPS_LAT"), 0);
    if (!latitudes.empty())
    {
        GMBLSensor* latitude = latitudes.front();
        graph->AddTrace(FirstColumnID(latitude), 0);
        graph->yAutoscaleMode = 0;
        if (latitude->GetCalibrationRecord(&calibration))
        {
            graph->SetYMin(calibration.YMin, true, true);
            graph->SetYMax(calibration.YMax, true, true);
        }
        graph->yAutoscaleOnFirstData = true;
        graph->yAutoscaleHint = kGPSAutoscaleHint;
    }
}
