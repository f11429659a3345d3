// The coordinator's auto-identification of the connected sources, the
// settling of sensor conflicts, and the aftermath of a sensor change.
#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
// The same name, or two catalogue entries of one non-empty family.
bool ShowsSameSensor(const cppstring& documentName, const cppstring& detectedName)
{
    // Equal names match before any catalogue lookup, so a sensor needs no family to match itself.
    if (documentName == detectedName)
        return true;
    SensorRecord document;
    SensorRecord detected;
    GetSensorRecordByName(documentName, &document);
    GetSensorRecordByName(detectedName, &detected);
    // Two empty families do not match; without that test all sensors without a family would pass
    // for one another.
    return !document.SensorFamily.empty() && document.SensorFamily == detected.SensorFamily;
}

bool HasKind(const std::vector<SensorConflict>& conflicts, int32_t kind)
{
    return std::any_of(conflicts.begin(), conflicts.end(),
                       [kind](const SensorConflict& conflict) { return conflict.Kind == kind; });
}

// While the confirmation dialog runs: the machine stays awake, connecting a
// source asks for no set-up, and live readouts do not start.
class ConflictDialogScope
{
public:
    // The caller's autoSetupOnConnect is kept before it is cleared, because it may already be off.
    // ConnectMBLSource reads that flag to decide whether to post the set-up message. Both objects
    // must outlive the scope, as the destructor uses them again.
    ConflictDialogScope(GApplicationBrain* brain, GMBLBrain* coordinator)
        : fBrain(brain), fCoordinator(coordinator), fPostConnection(coordinator->autoSetupOnConnect)
    {
        fBrain->PreventSleep();
        fCoordinator->autoSetupOnConnect = false;
        fCoordinator->sensorConflictDialogRunning = true;
    }
    ~ConflictDialogScope()
    {
        // The set-up flag gets its saved value back, while the running flag simply goes to false,
        // so an inner scope would end it early for an outer one.
        fCoordinator->autoSetupOnConnect = fPostConnection;
        fCoordinator->sensorConflictDialogRunning = false;
        fBrain->AllowSleep();
    }
    // A copy would run the destructor a second time and call AllowSleep once more than
    // PreventSleep.
    ConflictDialogScope(const ConflictDialogScope&) = delete;
    ConflictDialogScope& operator=(const ConflictDialogScope&) = delete;

private:
    GApplicationBrain* fBrain;
    GMBLBrain* fCoordinator;
    bool fPostConnection;
};
}

// Gives one list for each connected source, in the order of GetConnectedMBLSourceIDs, so list n
// belongs to source n. What the vector held before is dropped.
bool GMBLBrain::AutoIDAllSources(std::vector<std::vector<AutoIDValue>>* autoIDLists, bool storeCopies,
                                 bool blankDisabled)
{
    if (!OSAssert(autoIDLists != nullptr, "GMBLBrain", "AutoIDAllSources", __LINE__))
        return true;
    autoIDLists->clear();
    for (uint32_t id : GetConnectedMBLSourceIDs(0))
    {
        std::vector<AutoIDValue> values;
        if (GMBLSource* source = GetSourceByID(id, true))
        {
            source->AutoIDAllChannels(&values, false);
            // The copy keeps what the hardware reported.
            if (storeCopies)
                source->SetAutoIDValuesCopy(values);
            // Must follow the storing of the copy, or the copy would be blank too. The entries are
            // emptied, not removed, so each channel keeps its position.
            if (blankDisabled && source->DisablesSensorsOnRemoteRetrieval())
                for (AutoIDValue& value : values)
                {
                    value.sensorName.clear();
                    value.autoID = 0;
                }
        }
        // Pushed even when the source was not found, as an empty list, so that the later lists
        // still line up with their sources.
        autoIDLists->push_back(values);
    }
    return true;
}

// Settles the list without asking. An entry has a document side (Offline) and a detected side
// (Online), with channel -1 for a side that is absent. Example: entry 0 has a document sensor on
// source 5, channel 1, and entry 1 a detected sensor of the same family there. Entry 1 takes over
// the document side and entry 0 is erased, which leaves one entry with both sides.
void GMBLBrain::ResolveAllConflicts(std::vector<SensorConflict>* conflicts)
{
    if (!OSAssert(conflicts != nullptr, "GMBLBrain", "ResolveAllConflicts", __LINE__))
        return;
    size_t index = 0;
    while (index < conflicts->size())
    {
        // This reference is good only until the erase below; that branch returns to the loop head
        // at once and takes a new one.
        SensorConflict& entry = (*conflicts)[index];
        if (entry.Kind == 1)
        {
            // A detected sensor on the document sensor's own channel.
            auto partner = std::find_if(conflicts->begin(), conflicts->end(), [&entry](const SensorConflict& other) {
                return other != entry && other.OnlineSourceID == entry.OfflineSourceID &&
                       other.OnlineChannel == entry.OfflineChannel;
            });
            if (partner != conflicts->end())
            {
                // A partner that already has a document side belongs to another document sensor
                // and cannot take this one as well.
                if (partner->OfflineChannel == -1 &&
                    ShowsSameSensor(entry.OfflineSensorIDName, partner->OnlineSensorIDName))
                {
                    partner->OfflineSourceID = entry.OfflineSourceID;
                    partner->OfflineChannel = entry.OfflineChannel;
                    // The next entry slides into this index, so the loop continues without the
                    // increment; stepping on would pass over it.
                    conflicts->erase(conflicts->begin() + std::ptrdiff_t(index));
                    continue;
                }
                // The detected sensor is one the person took off this channel
                // to put the document's sensor there (a catalogue drag): the
                // channel keeps the person's choice while it reports that
                // sensor, and the detected one stays off.
                if (partner->OfflineChannel == -1 &&
                    IsSensorRemovedByUser(partner->OnlineSourceID, partner->OnlineChannel, partner->OnlineAutoID))
                {
                    // The entry becomes its own match: the document's place and sensor name, but
                    // the identification the channel really reports.
                    entry.OnlineSourceID = entry.OfflineSourceID;
                    entry.OnlineChannel = entry.OfflineChannel;
                    entry.OnlineSensorIDName = entry.OfflineSensorIDName;
                    entry.OnlineAutoID = partner->OnlineAutoID;
                }
            }
            else
            {
                GMBLSensor* sensor = GetSensorForChannelIndex(entry.OfflineSourceID, entry.OfflineChannel);
                OSAssert(sensor != nullptr, "GMBLBrain", "ResolveAllConflicts", __LINE__);
                // A sensor that cannot identify itself stays where it was, or
                // goes where its source's partner expects it.
                if (sensor != nullptr && sensor->GetSensorAutoID() == 0)
                {
                    // A detected channel that is already filled in is kept; only -1 falls back to
                    // the document's own source and channel.
                    if (entry.OnlineChannel == -1)
                    {
                        entry.OnlineSourceID = entry.OfflineSourceID;
                        entry.OnlineChannel = entry.OfflineChannel;
                    }
                    entry.OnlineSensorIDName = entry.OfflineSensorIDName;
                }
            }
        }
        // Kind 0 marks the entry as settled, which is what ReconcileSensorConflicts tests for. An
        // entry with -1 on both sides names no channel and keeps its kind.
        if (entry.OfflineChannel != -1 || entry.OnlineChannel != -1)
            entry.Kind = 0;
        ++index;
    }
}

// True means the caller can go on with the conflicts list as it now stands. False covers the
// choice to use the file as it is as well as a failed check.
bool GMBLBrain::ReconcileSensorConflicts(std::vector<std::vector<AutoIDValue>>* autoIDLists,
                                         std::vector<SensorConflict>* conflicts)
{
    if (!OSAssert(autoIDLists != nullptr && conflicts != nullptr, "GMBLBrain", "ReconcileSensorConflicts", __LINE__))
        return false;
    // An empty list passes this test too, so having no conflicts at all also ends here.
    if (std::all_of(conflicts->begin(), conflicts->end(), [](const SensorConflict& c) { return c.Kind == 0; }))
        return true;
    if (autoSetupRunCount > 0)
    {
        ResolveAllConflicts(conflicts);
        return true;
    }
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = GetAppDocument();
    if (!OSAssert(document != nullptr, "GMBLBrain", "ReconcileSensorConflicts", __LINE__))
        return false;
    // With no sensors in the coordinator the per-sensor dialog is not used. A new document takes
    // what was detected without a question; for any other, SensorConflictEnabled decides whether
    // the user is asked, and when it is off the file stands.
    if (fSensors.empty())
    {
        if (document->StartedAsNew)
        {
            ResolveAllConflicts(conflicts);
            return true;
        }
        if (!document->SensorConflictEnabled)
            return false;
        const int answer =
            CustomMessageBox(GetStringByKey(L"IDSX_SENSOR_CONFLICT_TITLE"), GetStringByKey(L"IDSX_EMPTY_FILE_CONFLICT"),
                             {GetStringByKey(L"IDSX_USE_FILE_ASIS"), GetStringByKey(L"IDSX_SETUP_USING_SENSORS")});
        if (answer == 0)
            return false;
        // Closing the box counts as the second button.
        documentLoading = false;
        ResolveAllConflicts(conflicts);
        return true;
    }
    if (!HasKind(*conflicts, 1))
        return true;
    // The test for kind 1 above has already ruled out an empty list, for which all_of would be
    // true.
    if (std::all_of(conflicts->begin(), conflicts->end(), [](const SensorConflict& c) { return c.Kind == 1; }))
    {
        const std::vector<cppstring> buttons = {GetStringByKey(L"IDSX_NO_SENSORS_FOUND_USE_FILE"),
                                                GetStringByKey(L"IDSX_NO_SENSORS_FOUND_SETUP_SENSORS")};
        const int answer = CustomMessageBox(GetStringByKey(L"IDSX_NO_SENSORS_FOUND"),
                                            GetStringByKey(L"IDSX_NO_SENSORS_FOUND_WHADDA_WANT"), buttons);
        if (answer == 0)
            return false;
    }
    // Declared ahead of the stop and the dialog so that its flags hold for both; they are put back
    // only after the dialog has given its result.
    ConflictDialogScope dialogRuns(brain, this);
    // The window identifies sensors itself on this thread, so no live readout
    // may hold a device meanwhile (a question asked before may have let
    // queued messages start them); the set-up after it starts them again.
    StopAllLiveReadouts();
    return OSSensorConflictDialog(conflicts, autoIDLists);
}

void GMBLBrain::SensorSetupHasChanged(bool clearAutoIDCopies)
{
    // Lives until the method returns, early returns included, so activity stays paused while the
    // sources and the collection record change.
    StStopMBLActivity pause;
    GApplicationBrain* brain = GetAppBrain();
    if (!OSAssert(brain != nullptr && brain->GetDataWorld() != nullptr, "GMBLBrain", "SensorSetupHasChanged", __LINE__))
        return;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, true);
        // A source in the middle of a firmware update is passed over entirely, so it keeps its
        // stored copy as well.
        if (source == nullptr || source->IsUpdatingFirmware())
            continue;
        if (clearAutoIDCopies)
            source->SetAutoIDValuesCopy({});
        source->OnSensorSetupChanged();
    }
    GDocument* document = brain->GetDocument();
    if (!OSAssert(document != nullptr, "GMBLBrain", "SensorSetupHasChanged", __LINE__))
        return;
    if (document->CreatorApp == -1 || document->CreatorApp == 0)
        document->CreatorApp = 2;
    // This can turn the trigger off but never on: it stays enabled only while some listed sensor
    // is still flagged as the trigger sensor. With FastStart the setting is left alone.
    if (fCollectionRecord.TriggerEnabled && !fCollectionRecord.FastStart)
    {
        const std::vector<GMBLSensor*> sensors = GetSensorPtrVector(kSensorsTrigger, 0);
        const auto isTrigger = [](const GMBLSensor* sensor) { return sensor->isTriggerSensor; };
        fCollectionRecord.TriggerEnabled = std::any_of(sensors.begin(), sensors.end(), isTrigger);
    }
    brain->ClearUndoHistory();
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    MessageToID(kStdTypeAppBrain, kMsgMainWindowNotice, nullptr);
    MessageToID(kStdTypeDataBrowser, kMsgRefreshWindows, nullptr);
}

// Must run while the source still holds its port, because the location is read from there; port
// type -1 means there is none to note.
void GMBLBrain::RememberRemovedInterface(uint32_t sourceID)
{
    GMBLSource* source = GetSourceByID(sourceID, true);
    if (source == nullptr || source->GetPortRef().portType == -1)
        return;
    const cppstring location = source->GetPortRef().location;
    // Keeps each location in the list once, which ForgetRemovedInterfacePort counts on, as it
    // erases a single entry.
    if (IsRemovedInterfacePort(location))
        return;
    removedInterfacePorts.push_back(location);
    ForgetRemovedSensors(sourceID);
}
