// Bringing the coordinator's sensors into agreement with the connected
// hardware, the older documents' sensors, the interfaces the user adds and
// the live-data tick.
#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GMBLCommon.h"
#include "core/collection/GMBLSource.h"
#include "core/windows/GMBLInterface.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"

namespace
{
// The offline interface box that older documents' sensors go on.
const int kOlderDocumentSourceType = kStdTypeSourceMBLTessora;
// Data of message 186 after the live readouts moved.
int32_t gLiveReadoutRefresh = 6;

// The sensor of the place taken out of the pending list; null when none is
// there.
GMBLSensor* TakeFromPending(std::vector<GMBLSensor*>* pending, uint32_t sourceID, int32_t channel)
{
    auto found = std::find_if(pending->begin(), pending->end(), [&](const GMBLSensor* sensor) {
        return sensor->sourceID == sourceID && sensor->channelIndex == channel;
    });
    if (found == pending->end())
        return nullptr;
    GMBLSensor* sensor = *found;
    // The sensor leaves the list when it is handed out, so a second request for the same place
    // gets null and no sensor is placed twice.
    pending->erase(found);
    return sensor;
}
}   // namespace

void GMBLBrain::ConnectSensorFromConflict(const ConnectionRequest& request, bool keepColumns)
{
    ConnectSensorToChannel(request.sourceID, request.channel, request.sensorIDName, request.autoID, keepColumns);
}

// Returns 0 when the sensors were reconciled. The result is -1 when nothing is connected, the
// firmware is not ready, there is no document, the document's sources were thrown away or the
// reconciliation was turned down. A set-up started inside another one leaves the handler renewals
// to the outer one.
int GMBLBrain::AutoSetupAllLiveInterfaces()
{
    documentLoading = false;
    if (GetConnectedMBLSourceIDs(0).empty())
    {
        // Switching the remote data check off holds for one set-up only, so it is put back even on
        // this early way out.
        remoteDataCheckEnabled = true;
        return -1;
    }
    int result = -1;
    // This must be read before the flag is set below. A nested set-up finds the flag already true
    // and so knows that it is not the outermost.
    const bool outermost = !fHandlerRenewalsDeferred;
    bool renewedLive = false;
    {
        // The pause object lasts until the inner block closes. For that reason the readouts are
        // started again after the block and not inside it.
        StStopMBLActivity pause;
        // Each sensor connected below asks for its source's handler: they are
        // made once at the end, by the outermost set-up.
        fHandlerRenewalsDeferred = true;
        // Sources below their required firmware are offered the update; while
        // updates run the set-up waits for them.
        const bool firmwareOK = UpdateFirmware(0, true);
        if (!firmwareOK && IsAnyFirmwareUpdateUnderWay())
            fSetupAwaitsFirmware = true;
        // If the remote data check answers false, sensors the hardware no longer shows are kept,
        // because ReconcileConnectedSensors skips its removals. Without a check removal is
        // allowed.
        bool removeAllowed = true;
        bool retrieved = false;
        if (firmwareOK)
        {
            for (uint32_t id : GetConnectedMBLSourceIDs(0))
                if (GMBLSource* source = GetSourceByID(id, true); source != nullptr && source->GetDevice() != nullptr)
                {
                    bool textMode = true;
                    source->GetDevice()->Message(kMsgDeviceSetTextMode, &textMode);
                }
            if (remoteDataCheckEnabled)
                removeAllowed = CheckAndRetrieveRemoteData(0, &retrieved);
        }
        remoteDataCheckEnabled = true;

        GDocument* document = GetAppDocument();
        if (firmwareOK && OSAssert(document != nullptr, "GMBLBrain", "AutoSetupAllLiveInterfaces", __LINE__))
        {
            // With CreatorApp 0 the sources are destroyed on each set-up. With -1 this happens
            // only while the run count is still 0: the first set-up raises it to 1 and destroys
            // them, and the second goes on to the reconciliation. The result stays -1 in this
            // branch.
            if (document->CreatorApp == 0 || (document->CreatorApp == -1 && autoSetupRunCount < 1))
            {
                ++autoSetupRunCount;
                DestroyAllSources();
            }
            else
            {
                result = ReconcileConnectedSensors(removeAllowed, retrieved);
                SetupGPSGraph();
            }
        }

        DeleteUnusedLatestDataSet();
        // The IDs are collected after the reconciliation, which can destroy sources. The loops
        // below still look each ID up again, as a step in between may remove a source.
        const std::vector<uint32_t> ids = GetMBLSourceIDs(0);
        if (outermost)
        {
            // The flag has to be down before RenewCollectHandlers, or the renewals would be
            // deferred once more. The swap empties the shared set first, so a request raised
            // during the renewals goes into a fresh set and not into the one being worked on.
            fHandlerRenewalsDeferred = false;
            std::set<uint32_t> asked;
            asked.swap(fDeferredRenewals);
            // A prompt of the set-up may have let live readouts start.
            for (uint32_t id : ids)
                if (GMBLSource* source = GetSourceByID(id, false))
                    renewedLive = renewedLive || source->AreLiveReadoutsRunning();
            RenewCollectHandlers(ids, asked);
        }
        // Each of the three passes covers all sources before the next begins: the sensor folders
        // first, then the refresh, then the storing. Only connected sources store their set-up.
        for (uint32_t id : ids)
            if (GMBLSource* source = GetSourceByID(id, false))
                source->SyncInternalSensorFolders();
        for (uint32_t id : ids)
            if (GMBLSource* source = GetSourceByID(id, false))
                source->RefreshAfterSetup();
        for (uint32_t id : ids)
            if (GMBLSource* source = GetSourceByID(id, false); source != nullptr && source->IsConnected())
                source->StoreSensorSetup();
    }
    // The renewed handlers read live again where the renewal stopped them.
    if (renewedLive)
        AreLiveReadoutsEnabled();
    remoteDataCheckEnabled = true;
    return result;
}

// The method compares what the hardware reports with the sensors held, lets
// ReconcileSensorConflicts settle the differences, applies the resulting entries one by one and
// then tidies up the sources. It returns -1 if the conflicts were not settled and 0 otherwise.
int GMBLBrain::ReconcileConnectedSensors(bool removeAllowed, bool retrieved)
{
    std::vector<std::vector<AutoIDValue>> lists;
    AutoIDAllSources(&lists, true, retrieved);
    std::vector<std::vector<AutoIDValue>> extraLists;
    GetAutoIDValuesForConnectedSources(&extraLists);
    if (!columnsMayBeRearranged)
        FixSourcesWithChangableSensors(&lists);
    std::vector<SensorConflict> conflicts;
    IdentifySensorConflicts(&lists, &extraLists, &conflicts);
    // When the conflicts are not settled, the sensors held stay untouched. Connected interfaces
    // without any sensor are taken out again, each remembered first, while the source still
    // exists.
    if (!ReconcileSensorConflicts(&lists, &conflicts))
    {
        for (uint32_t id : GetConnectedMBLSourceIDs(0))
            if (GetSensorPtrVector(kSensorsAll, id).empty())
            {
                RememberRemovedInterface(id);
                DestroyMBLSource(id, false);
            }
        return -1;
    }

    ++autoSetupRunCount;
    // Reactions are held back while the sensor list is taken apart and rebuilt. The flag goes up
    // again once the list is complete, and the change is then announced once near the end. A new
    // early return in between would have to restore it.
    reactToSensorSetupChanges = false;
    // This records which sources hold no sensor before the entries are applied. The clean-up loop
    // at the end uses it, so it has to run while the sensor list is still full.
    for (uint32_t id : GetMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
            source->noSensorsDetected = GetSensorPtrVector(kSensorsAll, id).empty();

    // The sensors now wait in the pending list and move back as their entries are handled. During
    // the loop a sensor is in one list or the other; one dropped from both would be lost to the
    // coordinator, so the rest is appended after the loop.
    std::vector<GMBLSensor*> pending = GetSensorPtrVector(kSensorsAll, 0);
    fSensors.clear();
    // Moves the sensor of a place from pending back to the coordinator and returns it. Null means
    // that no sensor waits there, perhaps because an earlier entry already brought it back. That
    // is asserted only if the caller requires one.
    const auto putBack = [this, &pending](uint32_t sourceID, int32_t channel, bool required) {
        GMBLSensor* sensor = TakeFromPending(&pending, sourceID, channel);
        if (sensor != nullptr)
            fSensors.push_back(sensor);
        else if (required)
            OSAssert(false, "GMBLBrain", "AutoSetupAllLiveInterfaces", __LINE__);
        return sensor;
    };

    // Entries that take a sensor away go first, the last found in front.
    std::vector<SensorConflict> ordered;
    // Inserting at the front reverses the removals. Conflicts found in the order remove A, connect
    // B, remove C, connect D are handled as C, A, B, D, so channels are cleared before sensors are
    // connected.
    for (const SensorConflict& entry : conflicts)
        if (entry.OnlineSensorIDName.empty())
            ordered.insert(ordered.begin(), entry);
    for (const SensorConflict& entry : conflicts)
        if (!entry.OnlineSensorIDName.empty())
            ordered.push_back(entry);

    // The sensors found together are numbered and ordered together, once.
    fColumnArrangementDeferred = true;
    for (const SensorConflict& entry : ordered)
    {
        // Nothing is connected for this kind. The sensor is at most remembered as removed,
        // together with its auto-ID, and only on a source without a built-in sensor.
        if (entry.Kind == 2)
        {
            GMBLSource* source = GetSourceByID(entry.OnlineSourceID, false);
            if (source != nullptr && source->HasNoBuiltInSensor())
                RememberRemovedSensor(entry.OnlineSourceID, entry.OnlineChannel, entry.OnlineAutoID);
            continue;
        }
        // Entries of any other kind change nothing here; a document sensor they name stays in
        // pending and rejoins the list after the loop.
        if (entry.Kind != 0)
            continue;
        const cppstring& name = entry.OnlineSensorIDName;
        const int32_t autoID = entry.OnlineAutoID;
        uint32_t sourceID = entry.OnlineSourceID;
        int32_t channel = entry.OnlineChannel;
        bool keepColumns = false;
        // An offline channel of -1 means that the document has no place for this sensor. It is
        // connected where it was found, and there are no earlier columns to keep.
        if (entry.OfflineChannel == -1)
            keepColumns = false;
        else if (entry.OnlineChannel == -1)
        {
            // The hardware gave no place, so the document's place is used. With offline source 7,
            // channel 2 and online channel -1, the work below is done on source 7, channel 2, and
            // the columns are kept.
            sourceID = entry.OfflineSourceID;
            channel = entry.OfflineChannel;
            keepColumns = true;
        }
        else if (entry.OnlineSourceID == entry.OfflineSourceID && entry.OnlineChannel == entry.OfflineChannel)
            keepColumns = true;
        else
        {
            // The sensor moved to another channel or source.
            GMBLSensor* moved = putBack(entry.OfflineSourceID, entry.OfflineChannel, true);
            // A document sensor may already sit on the destination without an entry of its own. It
            // is put back and removed before the moved sensor takes over the place; otherwise two
            // sensors would share the same source and channel when the removal looks for one. The
            // removal permission is tested last, so the sensor is put back even if it may not be
            // removed.
            if (entry.DocumentSensorOnChannel &&
                FindSensorConflictBySource(conflicts, entry.OnlineSourceID, entry.OnlineChannel, false) == -1 &&
                putBack(entry.OnlineSourceID, entry.OnlineChannel, false) != nullptr && removeAllowed)
                RemoveSensorFromChannel(entry.OnlineSourceID, entry.OnlineChannel, false, false);
            if (moved != nullptr)
            {
                // The same sensor object is given its new place, so what hangs on it, such as its
                // columns, moves along. The connection below is therefore made with the columns
                // kept.
                moved->channelIndex = entry.OnlineChannel;
                moved->SetSourceID(entry.OnlineSourceID);
            }
            // Moved where nothing is detected: it goes, as on its own place.
            if (name.empty())
            {
                if (moved != nullptr && removeAllowed)
                    RemoveSensorFromChannel(entry.OnlineSourceID, entry.OnlineChannel, true, false);
            }
            else
                ConnectSensorFromConflict({entry.OnlineSourceID, entry.OnlineChannel, name, autoID}, true);
            // A moved sensor is finished here. The common steps below would look for it on its old
            // place again and connect it a second time.
            continue;
        }
        // An entry without a document source (one the sensor confirmation
        // settled without a place) may find no sensor to put back.
        if (entry.OfflineChannel != -1)
            putBack(entry.OfflineSourceID, entry.OfflineChannel, entry.OfflineSourceID != 0);
        // An empty name means that the hardware shows nothing on this place. A sensor that was
        // found is connected unless the user has removed that very sensor from the place.
        if (name.empty())
        {
            // The sensor is looked up first because the put-back above may have found none.
            if (removeAllowed && GetSensorForChannelIndex(sourceID, channel) != nullptr)
                RemoveSensorFromChannel(sourceID, channel, true, false);
        }
        else if (!IsSensorRemovedByUser(sourceID, channel, autoID))
            ConnectSensorFromConflict({sourceID, channel, name, autoID}, keepColumns);
    }
    ArrangeDeferredColumns();
    // A document sensor that no entry dealt with (one the hardware does not
    // show, when nobody was asked) stays where it is.
    for (const GMBLSensor* sensor : pending)
        Trace(L"Keeping the document's sensor " + sensor->sensorRecord.IDName + L" on channel " +
                  std::to_wstring(sensor->channelIndex) + L" of source " + std::to_wstring(sensor->sourceID),
              "GMBLBrain", "AutoSetupAllLiveInterfaces", __LINE__);
    fSensors.insert(fSensors.end(), pending.begin(), pending.end());
    reactToSensorSetupChanges = true;

    // An opened document keeps its own collection settings; otherwise the
    // connected sensors choose the mode, rate and length.
    GDocument* opened = GetAppDocument();
    if (opened == nullptr || !opened->LoadedFromFile)
        SetDefaultCollectionParameters();

    // The outputs of sources without a port move to connected ones.
    TransferAnalogOutputs();
    // This runs after the analog outputs have moved, because a source destroyed here could
    // otherwise take output settings with it. Only sources without a sensor are considered.
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr || !GetSensorPtrVector(kSensorsAll, id).empty())
            continue;
        const bool hasPort = source->GetPortType() != -1;
        // An empty source without a built-in sensor stays if it has a port, or if it was already
        // empty before the entries were applied. One without a port that lost its last sensor
        // during this set-up is destroyed. Empty sources of the other sort are destroyed in either
        // case.
        if (source->HasNoBuiltInSensor() && (hasPort || source->noSensorsDetected))
            continue;
        if (hasPort)
            RememberRemovedInterface(id);
        DestroyMBLSource(id, false);
    }
    SensorSetupHasChanged(false);
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgIgnored2, "GMBLBrain.cpp", "AutoSetupAllLiveInterfaces", __LINE__);
    return 0;
}

// This works in two steps. Sensors without any source first get an offline interface to sit on,
// and then sensors without columns are joined to columns of the latest run by means of the
// columns' match tags.
void GMBLBrain::ReconcileOldSensors()
{
    // An interface is added only when there are sensors but not a single source; one existing
    // source is enough to skip this step.
    if (!fSensors.empty() && GetMBLSourceIDs(0).empty() && FindSourceClassByType(kOlderDocumentSourceType) != nullptr)
    {
        const uint32_t id = AddOfflineSource(kOlderDocumentSourceType);
        if (GMBLSource* source = GetSourceByID(id, false))
        {
            // The output settings held by the coordinator itself are handed to the new source.
            GMBLSource::AnalogOutSettings settings;
            settings.waveForm = analogOutWaveForm;
            settings.frequency = analogOutFrequency;
            settings.amplitude = analogOutAmplitude;
            settings.createConstant = analogOutCreateConstant;
            source->SetAnalogOutSettings(settings);
            // A source ID of 0 means that the sensor belongs to no source yet. Sensors that name a
            // source keep it.
            for (GMBLSensor* sensor : fSensors)
                if (sensor->sourceID == 0)
                    sensor->SetSourceID(id);
        }
    }

    GDataSet* latest = GetLatestDataSetPtr();
    if (latest == nullptr)
        return;
    // The tags are copied before any column is joined, because the loop below overwrites a
    // column's match tag. Later sensors are thus still compared with the tags as they were.
    std::vector<cppstring> tags;
    for (uint32_t id : latest->GetColumnIDs(true))
        if (GColumn* column = latest->GetColumn(id))
            tags.push_back(column->matchTag);
    for (GMBLSensor* sensor : fSensors)
    {
        // A sensor that already has columns is left alone. One without an ID name must be skipped
        // too, since an empty text is found in every tag and would claim all the columns.
        if (!sensor->columns.empty() || sensor->sensorRecord.IDName.empty())
            continue;
        if (sensor->IsOutput() && sensor->sensorRecord.IDName != L"HP")
            continue;
        for (const cppstring& tag : tags)
        {
            // The name only has to occur somewhere in the tag: the ID name "Temp" matches the tags
            // "Temp" and "Temp 2". The loop does not stop at the first hit, so a sensor can
            // receive several columns.
            if (tag.find(sensor->sensorRecord.IDName) == cppstring::npos)
                continue;
            // A tag that names no column of the latest run is passed over.
            GColumn* column = latest->FindColumnByName(tag);
            if (column == nullptr)
                continue;
            column->AddBroadcastTo(GetID());
            column->matchTag = column->GetName();
            sensor->AddColumnEntry({column->GetID(), column->GetName()});
        }
    }
}

// Returns the new source's ID, or 0 if the type is unknown or the source was not made. A main
// window that does not exist yet is no failure: the source is activated all the same, and just the
// showing of its panel is left out.
uint32_t GMBLBrain::ActivateInterface(int sourceType)
{
    if (FindSourceClassByType(sourceType) == nullptr)
        return 0;
    const uint32_t id = AddOfflineSource(sourceType);
    GMBLSource* source = GetSourceByID(id, false);
    if (source == nullptr)
        return 0;
    source->ActivateSource();
    GApplicationBrain* brain = GetAppBrain();
    GMainWindow* window = brain != nullptr ? brain->GetMainWindowObject() : nullptr;
    if (GMBLInterface* interface = window != nullptr ? window->GetMBLInterface(id) : nullptr)
        if (interface->GetPlatformWindow() != nullptr && !interface->OSIsWindowVisible())
            interface->OSShow();
    return id;
}

void GMBLBrain::ProcessLiveData()
{
    if (!AreLiveReadoutsRunning())
        return;
    bool changed = false;
    for (uint32_t id : GetConnectedMBLSourceIDs(0))
        if (GMBLSource* source = GetSourceByID(id, false))
        {
            // Each source reports into its own variable, so a source without a change cannot wipe
            // out what an earlier one reported.
            bool sourceChanged = false;
            source->MBLProcessLiveReadoutData(&sourceChanged);
            changed = changed || sourceChanged;
        }
    // The set-up waits until the loop is over, because it can destroy sources the loop would still
    // visit.
    if (changed)
    {
        if (columnsMayBeRearranged)
            AutoSetupAllLiveInterfaces();
        // The set-up pauses the activity and may end without readouts running, so they are asked
        // for again if they are still wanted.
        if (GetLiveReadoutsEnabled() && !AreLiveReadoutsRunning())
            AreLiveReadoutsEnabled();
    }
    // Both messages go out on each tick with running readouts, whether or not a sensor changed.
    MessageToAppBrain(kMsgRefreshMenus, &gLiveReadoutRefresh);
    MessageToAppBrain(kMsgLiveReadoutsUpdated, nullptr);
}
