/*
 * Receives the program's messages about data collection and turns each into work on the device
 * sources, the sensors, the collection record or the timers. Message is the way in: a case that
 * returns ends the matter there, while one that breaks passes the message on to the base class as
 * well. Queries write their answer through the data pointer, and the return value mostly just says
 * how the message was taken. The document messages bring sensors and settings into line with the
 * document before devices are connected. The destructor ends timers and device activity before it
 * deletes the sensors they use.
 */
#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/app/GProgressMonitor.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pages/GPage.h"
#include "core/resources/GUnitConversions.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"

// Each timer gets its interval and message here, but only the battery timer starts at once. The
// two display timers wait for StartDisplayTimer and the one-second timer for the averaging
// countdown.
GMBLBrain::GMBLBrain(GStdObject* parent) : GStdObject(kStdTypeMBLBrain, parent)
{
    fLiveDataTimer.SetTimer(kLiveDataTimerMs, this, kMsgLiveDataTick);
    fCollectionUITimer.SetTimer(kCollectionUITimerMs, this, kMsgCollectionUITick);
    const double minutes = GetNumberByKey(L"IDSX_BATTERY_STATUS_TIMER_MIN", kDefaultBatteryTimerMinutes);
    // The setting is in minutes and the timer takes milliseconds: the default of 15 becomes 15 *
    // 60 * 1000 = 900000.
    fBatteryTimer.SetTimer(int32_t(minutes * 60.0 * 1000.0), this, kMsgBatteryCheck);
    fBatteryTimer.OSStartTimer();
    fOneSecondTimer.SetTimer(kOneSecondTimerMs, this, kMsgKeepValueCountdownTick);
    DeleteAllSensors();
    CreateDefaultCollectionRecord();
}

// The type behind data depends on the message number and is cast without a check, so the sender
// and the case must agree on it. A new case must also choose between return and break, because
// break lets the base class see the message too.
int GMBLBrain::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDocumentOpened:
        columnsMayBeRearranged = false;
        // The order matters: the sensors first take the new IDs of their sources, then
        // ReconcileOldSensors looks for sensors without a source. The other way round, a sensor
        // still naming an old ID would count as having none and land on an offline interface box.
        HandleSensorSourceIDChanges();
        ReconcileOldSensors();
        // Both messages are queued instead of being handled by a direct call, so neither the live
        // set-up nor the start of the settle timer happens inside this statement.
        PostAsyncMessageToID(GetID(), kMsgSetUpLiveInterfaces, "GMBLBrain.cpp", "Message", __LINE__);
        PostAsyncMessageToID(GetID(), kMsgStartPostOpenTimer, "GMBLBrain.cpp", "Message", __LINE__);
        InitAndConnect();
        break;
    case kMsgDocumentImported:
        // A new document: no sensors, default settings.
        postOpenSettle = false;
        // Must come before InitAndConnect, because it deletes every sensor in the list: run
        // afterwards, it would also take away sensors that belong to the devices just connected.
        ForgetDocumentSettings();
        InitAndConnect();
        PostAsyncMessageToID(GetID(), kMsgStartPostOpenTimer, "GMBLBrain.cpp", "Message", __LINE__);
        break;
    case kMsgDocumentClearDone:
        sensorAddedToFilledLatestSet = false;
        ForgetDocumentSettings();
        break;
    case kMsgClearLatestRun:
        return ClearLatestRunCommand();
    case kMsgStoreLatestRun:
        StoreLatestRun(false);
        return 0;
    case kMsgEndCollectionWait:
        return HandleKeyboardTrigger();
    case kMsgIsObjectInLatestRun:
        // A column the collection holds: the request is refused by clearing its ID.
        if (data != nullptr && IsObjectInLatestRun(*static_cast<uint32_t*>(data)))
            *static_cast<uint32_t*>(data) = 0;
        return 0;
    case kMsgStartPostOpenTimer:
        StartPostOpenTimer();
        return 0;
    case kMsgPostOpenSettled:
    {
        // The timer is ended first, so the settling happens once per opened or new document. From
        // here on columns may be rearranged. The table becomes active only when the active page
        // has nothing selected, which leaves an existing selection alone; without a page nothing
        // is posted.
        ClearPostOpenTimer();
        columnsMayBeRearranged = true;
        postOpenSettle = true;
        GApplicationBrain* brain = GetAppBrain();
        GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
        if (page != nullptr && page->GetSelectedIDs().empty())
            PostAsyncMessageToID(kStdTypeAppBrain, kMsgSetTableActive, "GMBLBrain.cpp", "Message", __LINE__);
        break;
    }
    case kMsgDocumentSaved:
        MarkCalibrationsStoredInDocument();
        return 0;
    case kMsgPurgeUserParameters:
    {
        GApplicationBrain* brain = GetAppBrain();
        GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
        OSAssert(document != nullptr, "GMBLBrain.cpp", "Message", __LINE__);
        if (document != nullptr)
            document->PurgeUnusedUserParameters();
        return 0;
    }
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgReadCoordinatorElement:
        if (data == nullptr)
            return 0;
        // Each file's column headers are counted from 0.
        ResetCollectionHeaderCounter();
        ReadFromFile(static_cast<GFileIO*>(data));
        return 1;
    case kMsgOpenOrImportBegins:
        // An open or an import makes the auto-ID check moot.
        ClearAutoIDFileTimer();
        break;
    case kMsgReadingBegins:
        documentLoading = true;
        return 0;
    case kMsgOpenEnded:
        documentLoading = false;
        return 0;
    case kMsgIsCollecting:
        // Only true is ever written; when no collection runs the caller's bool stays as it was, so
        // it has to start as false. The spectrometer and connected-source queries below work the
        // same way, while the live-readout query writes both answers.
        if (data != nullptr && fCollecting)
            *static_cast<bool*>(data) = true;
        return 0;
    case kMsgTurnOffLiveReadouts:
        TurnOffLiveReadouts();
        return 0;
    case kMsgAreLiveReadoutsRunning:
        if (data != nullptr)
            *static_cast<bool*>(data) = AreLiveReadoutsRunning();
        return 0;
    case kMsgHasSpectrometer:
        if (data != nullptr && HasSpectrometerSensor())
            *static_cast<bool*>(data) = true;
        return 0;
    case kMsgSpectrometerReady:
        if (data != nullptr && HasSpectrometerSensor() && !fCollecting)
            *static_cast<bool*>(data) = true;
        return 0;
    case kMsgHasSourceWithPort:
        if (data != nullptr && IsAnySourceConnected())
            *static_cast<bool*>(data) = true;
        return 0;
    case kMsgHasHeatPulser:
        if (data != nullptr)
            *static_cast<bool*>(data) = HasSensorOnAPort([](const GMBLSensor* sensor) {
                return sensor->sensorRecord.IDName == L"HP";
            });
        return 0;
    case kMsgAnythingToZero:
        if (data != nullptr)
            *static_cast<bool*>(data) =
                !fCollecting &&
                HasSensorOnAPort([](const GMBLSensor* sensor) { return sensor->sensorRecord.ZeroSupported; });
        return 0;
    case kMsgMayKeepValue:
        if (data != nullptr)
            *static_cast<bool*>(data) = MayKeepValue();
        return 0;
    case kMsgStartIdentifyPause:
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        if (data != nullptr)
            if (GMBLSource* source = GetSourceByID(*static_cast<uint32_t*>(data), true))
                source->StartIdentifyPause(kIdentifyPauseMilliseconds);
        return 0;
    case kMsgUpdateDeviceOS:
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        if (data != nullptr)
            UpdateFirmware(*static_cast<uint32_t*>(data), false);
        return 0;
    case kMsgFirmwareStatusTick:
        UpdateFirmwareStatusRows();
        return 0;
    case kMsgLatestRunRange:
        if (data != nullptr)
            if (GDataSet* latest = GetLatestDataSetPtr())
                if (auto* base = dynamic_cast<GColumn*>(FindObjectByID(latest->GetBaseColumnID())))
                {
                    auto* record = static_cast<GRunRangeRecord*>(data);
                    GValueRange range;
                    // The record is filled only when the base column has a valid range. A sender
                    // that passes a fresh record can therefore read a columnID still at 0 as "no
                    // range".
                    if (base->GetValidMinMax(&range, false))
                    {
                        record->min = range.min;
                        record->max = range.max;
                        record->columnID = int32_t(base->GetID());
                    }
                }
        return 0;
    // A source destroyed, the battery check, hot-plug accepted.
    case kMsgTroubleCommunicating:
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        if (data == nullptr)
            return 0;
        HandleTroubleCommunicating(*static_cast<uint32_t*>(data));
        return 0;
    case kMsgSensorChangedDuringRun:
        if (data != nullptr)
            HandleSensorChangedDuringRun(*static_cast<const GSensorChangeRecord*>(data));
        return 0;
    case kMsgBatteryCheck:
        CheckBatteryStatus();
        return 0;
    case kMsgHotPlugAccepted:
        hotPlugAccepted = true;
        return 0;

    case kMsgLiveDataTick:
        ProcessLiveData();
        return 0;
    case kMsgSetUpLiveInterfaces:
        AutoSetupAllLiveInterfaces();
        return 0;

    // Logged data.
    case kMsgUseRemoteData:
        UseTemporaryRemoteData();
        return 0;
    case kMsgOpenDocumentForRemoteData:
        OpenDocumentThenUseRemoteData();
        return 0;
    case kMsgOpenRemoteDocument:
        OpenRemoteDocAndDiscardTemporaryRemoteData(static_cast<GFileRef*>(data));
        return 0;

    case kMsgStartCollection:
        return StartCollection(true);
    case kMsgStopCollection:
        StopCollection();
        return 0;
    case kMsgCollectionToggle:
        // Stopping always answers 0, whereas starting hands on StartCollection's result, so a
        // refused start reaches the sender as -1.
        if (fCollecting)
        {
            StopCollection();
            return 0;
        }
        return StartCollection(true);
    case kMsgCollectionUITick:
        DoCollectionUIUpdate();
        return 0;
    case kMsgStartLiveReadouts:
        // Despite its name, AreLiveReadoutsEnabled is a command that starts the readouts when its
        // own conditions allow it. As it would restart running ones, the test lets it through only
        // when none run.
        if (fLiveReadoutsEnabled && !AreLiveReadoutsRunning())
            AreLiveReadoutsEnabled();
        return 0;
    case kMsgExtendCollection:
        ExtendCollection();
        return 0;
    case kMsgUserParametersChanged:
        MathConstantsChanged();
        break;

    // Live readouts switched on (274) or toggled by the Read command (276).
    case kMsgTurnOnLiveReadouts:
        TurnOnLiveReadouts();
        return 0;
    case kMsgToggleLiveReadouts:
        if (fLiveReadoutsEnabled)
            TurnOffLiveReadouts();
        else
            TurnOnLiveReadouts();
        return 0;

    // Zeroing (a pair from a channel's menu, null from the Zero command)
    // and the temperature switch.
    case kMsgZeroSensors:
        UserZeroSensor(static_cast<const ChannelPair*>(data));
        return 0;
    case kMsgSwitchTemperatureUnits:
        // The undo step is recorded before the change, so that it holds the former units. The two
        // messages follow the change, because their receivers have to find the new units in place.
        // Without an application object the units still change, only without an undo step.
        if (GApplicationBrain* brain = GetAppBrain())
            brain->RecordComboUndo(GetStringByKey(L"IDSX_CHANGE_UNITS"), true, false);
        ChangeThermometerUnits();
        MessageToAppBrain(kMsgHelperRecompute, nullptr);
        MessageToAppBrain(kMsgUnitsSwitched, nullptr);
        return 0;
    // The collection set-up command and keeping values.
    case kMsgKeepValue:
        UserKeepValue();
        return 0;
    case kMsgKeepValueCountdownTick:
        KeepValueCountdownTick();
        return 0;
    case kMsgSetUpCollection:
        return UserSetUpCollection();
    // Calibration from a channel's menu: data a ChannelPair.
    case kMsgCalibrateSensor:
    case kMsgCalibrateSensorFirst:
    case kMsgCalibrateSensorOnePoint:
    {
        OSAssert(data != nullptr, "GMBLBrain.cpp", "Message", __LINE__);
        if (data == nullptr)
            return 0;
        // The pair is copied, so the calls below, which open dialogs, do not depend on the
        // sender's data staying alive.
        const ChannelPair pair = *static_cast<const ChannelPair*>(data);
        if (message == kMsgCalibrateSensor)
        {
            GMBLSensor* sensor = GetSensorForChannelIndex(pair.sourceID, pair.channel);
            if (sensor == nullptr)
                return 0;
            // The plain calibrate command chooses by sensor name: a drop counter gets its own
            // dialog, "OO_FULL" and "OO_WAVE" get none, and every other sensor opens the general
            // dialog on page 1.
            const cppstring& name = sensor->sensorRecord.IDName;
            if (name == kDropCounterIDName)
                DoDropCounterCalibration(pair.sourceID, pair.channel);
            else if (name != L"OO_FULL" && name != L"OO_WAVE")
                UserCalibrateSensor(pair.sourceID, pair.channel, false, 1);
            return 0;
        }
        // The other two commands skip the choice by name. The "first" one opens with the
        // information flag set and page 1, the "one point" one with the flag clear and page 3.
        UserCalibrateSensor(pair.sourceID, pair.channel, message == kMsgCalibrateSensorFirst,
                            message == kMsgCalibrateSensorOnePoint ? 3 : 1);
        return 0;
    }
    // Auto-ID documents: the check runs once, reading the file only.
    case kMsgAutoIDFileTimer:
        OpenAutoIDValuesFile();
        return 0;
    // The remaining rows: parameters, sources and hot-plug, queries, units, page text, undo, wake-up.
    case kMsgUserParameterRenamed:
    {
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        const auto* names = static_cast<const std::pair<cppstring, cppstring>*>(data);
        GTriggerRecord* trigger = GetTriggerPtr();
        // A trigger refers to its user parameter by name, so it has to follow a rename: if it uses
        // "a" and "a" becomes "b", it now names "b". Without this, a later look-up by name would
        // miss the parameter. Triggers with a plain value are left alone.
        if (names != nullptr && trigger->UseConstant && trigger->ConstantName == names->first)
            trigger->ConstantName = names->second;
        return 0;
    }
    case kMsgDocumentCleared:
        // The sources go with the document, which keeps the defaults it was
        // just given.
        if (!GetMBLSourceIDs(0).empty())
        {
            GDocument* document = GetAppDocument();
            // Read before the sources are destroyed and written back afterwards, so whatever their
            // removal does to the creator has no lasting effect. The -1 stands in when there is no
            // document and is then never written.
            const int32_t creator = document != nullptr ? document->CreatorApp : -1;
            DestroyAllSources();
            if (document != nullptr)
                document->CreatorApp = creator;
        }
        return 0;
    case kMsgMayCloseDocument:
        // Only ever set: another answer of the round may have refused already.
        if (data != nullptr && IsAnySourceUpdatingFirmware())
            *static_cast<bool*>(data) = true;
        return 0;
    case kMsgGetLiveReadoutsSwitch:
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        if (data != nullptr)
            *static_cast<bool*>(data) = fLiveReadoutsEnabled;
        return 0;
    case kMsgPreferencesChanged:
        // Running live readouts take the sensors they show when they start:
        // restarted, they follow the motion-detector preference.
        if (!GetCollectingFlag() && AreLiveReadoutsRunning())
        {
            // The variable is used only for what its construction and destruction do. The block
            // ends its life before the case answers, so it must stay a named object in its own
            // braces.
            StStopMBLActivity restart;
        }
        return 0;
    case kMsgRemoteSetup:
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        if (data != nullptr)
            RunRemoteSetup(*static_cast<uint32_t*>(data));
        return 0;
    case kMsgGetLatestDataSet:
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        // The sender passes the address of its own pointer, which becomes null when there is no
        // latest data set.
        if (data != nullptr)
            *static_cast<GDataSet**>(data) = GetLatestDataSetPtr();
        return 0;
    case kMsgStopLiveReadouts:
        if (AreLiveReadoutsRunning())
            StopAllLiveReadouts();
        return 0;
    case kMsgUSBDeviceArrived:
        HandleDevicePluggedIn(static_cast<const GPortRef*>(data));
        return 0;
    case kMsgUSBDeviceGone:
    case kMsgBluetoothDeviceLost:
        // The message number goes along because one handler serves both cases and treats an
        // unplugged device differently from a lost wireless link.
        HandleDeviceUnplugged(message, static_cast<const GPortRef*>(data));
        return 0;
    case kMsgPlugInRetryTick:
        RetryPluggedInDevices();
        return 0;
    case kMsgSensorSetupChanged:
        SensorSetupHasChanged(true);
        return 0;
    case kMsgGetStoredPortText:
        // Null data is answered with -1, unlike a missing port, which gives 0 and an empty text.
        // Port type -1 means that no port is stored.
        if (data == nullptr)
            return -1;
        *static_cast<cppstring*>(data) =
            storedPortRef.portType != -1 ? storedPortRef.displayName : cppstring();
        return 0;
    case kMsgChangeSensorUnits:
        ChangeSensorUnits(static_cast<const SensorUnitsRequest*>(data));
        return 0;
    case kMsgUnitsConverted:
        ConvertTriggerValue(static_cast<const GUnitsChangeRecord*>(data));
        return 0;
    case kMsgCalibrationStored:
        if (data != nullptr)
        {
            if (GDocument* document = GetAppDocument())
                document->SetModified(true);
            MessageToAppBrain(kMsgUnitsSwitched, nullptr);
        }
        return 0;
    case kMsgLatestRunHasData:
        if (data != nullptr)
            *static_cast<bool*>(data) = LatestDataSetHasData(false);
        return 0;
    case kMsgIsEventsMode:
        // Just these two collection modes count here; for any other mode the bool is set to false,
        // not left alone.
        if (data != nullptr)
            *static_cast<bool*>(data) = fCollectionRecord.UserCollectMode == kCollectModeEventsWithEntry ||
                                        fCollectionRecord.UserCollectMode == kCollectModeSelectedEvents;
        return 0;
    case kMsgHasHeatPulserToo:
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        if (data != nullptr)
            *static_cast<bool*>(data) = HasSensorOnAPort([](const GMBLSensor* sensor) {
                return sensor->sensorRecord.IDName == L"HP";
            });
        return 0;
    case kMsgHeat:
        // The walk goes over a list of IDs and looks each source up again, so an ID whose source
        // no longer exists is skipped.
        for (uint32_t id : GetMBLSourceIDs(0))
            if (GMBLSource* source = GetSourceByID(id, false))
                source->OnHeat();
        return 0;
    case kMsgSpectrometerToolbar:
        return 0;
    case kMsgRefreshDefaultPageText:
        RefreshDefaultPageText();
        return 0;
    case kMsgObjectDeleted:
        OSAssert(data != nullptr, "GMBLBrain", "Message", __LINE__);
        // Every sensor is told, since the deleted object's ID may be among the columns of any of
        // them; left there, it would point to a column that is gone.
        if (data != nullptr)
            for (GMBLSensor* sensor : fSensors)
                sensor->RemoveColumn(*static_cast<const uint32_t*>(data));
        return 0;
    case kMsgRemapID:
        // Here the base class comes first and its answer is ignored. In the default case the
        // sensors and children come first, and an answer from them would keep the message from the
        // base, whose own IDs would then not be remapped.
        GStdObject::Message(message, data);
        return MessageToSensorsAndChildren(message, data);
    case kMsgUndoDataRestoreBegins:
        SaveSensorColumnIDsForUndo();
        return 0;
    case kMsgUndoDataRestored:
        RestoreSensorColumnIDsAfterUndo();
        return 0;
    case kMsgAfterWakeup:
        // The settings kept when the system went to sleep.
        fCollectionRecord = collectionRecordAtSleep;
        return 0;
    case kMsgDebugDump:
        // The coordinator's dump includes its sensors.
        break;

    default:
        // Both ends belong to the range. These numbers stop here: no sensor, child or base class
        // sees them.
        if (message >= kMsgReservedFirst && message <= kMsgReservedLast)
            return 0;
        // The first answer other than 0 wins and ends the search; only when all answer 0 does the
        // base class get the message.
        if (const int answer = MessageToSensorsAndChildren(message, data))
            return answer;
        break;
    }
    return GStdObject::Message(message, data);
}

// Shared by the new-document and clear-document messages. Resetting the run count makes the next
// automatic set-up count as the document's first.
void GMBLBrain::ForgetDocumentSettings()
{
    autoSetupRunCount = 0;
    DeleteAllSensors();
    CreateDefaultCollectionRecord();
    // A file without the map or analog-output tags must not take the former
    // document's.
    mapMarkerOption = 0;
    mapValueColumnName.clear();
    mapOpenAllAnnotations = false;
    // These values repeat the member initialisers in the class, so a changed default has to be
    // changed in both places.
    analogOutWaveForm = 0;
    analogOutFrequency = 1.0;
    analogOutAmplitude = 2.0;
    analogOutCreateConstant = false;
}

// The order follows who uses what: timers stop first so that no tick arrives during the teardown,
// then the activity of the sources ends, and only then are the sensors deleted, because
// live-readout threads read them.
GMBLBrain::~GMBLBrain()
{
    fBatteryTimer.OSStopTimer();
    fOneSecondTimer.OSStopTimer();
    fPlugInRetryTimer.OSStopTimer();
    // An empty location stands for every watched port; ending a watch joins its thread and frees
    // its probe source.
    EndPortWatch(cppstring());
    ShutDownSources();
    StopDisplayTimers();
    // The status timer goes before the rows, since its tick reads them, and deleting the rows
    // first ends the updater threads that write them.
    fFirmwareStatusTimer.reset();
    DeleteFirmwareUpdateRows();
    OSDestroyFirmwareUpdateWindow();
    DeleteAllSensors();
    ClearAutoIDFileTimer();
    ClearPostOpenTimer();
    ReleaseSensorMap();
}

// A sensor that passes the test but sits on an offline source (port type -1), or whose source is
// gone, does not end the search; a later match on a connected source still gives true.
bool GMBLBrain::HasSensorOnAPort(const std::function<bool(const GMBLSensor*)>& test) const
{
    for (GMBLSensor* sensor : fSensors)
        if (test(sensor))
            if (GMBLSource* source = GetSourceByID(sensor->sourceID, false))
                if (source->GetPortType() != -1)
                    return true;
    return false;
}

bool GMBLBrain::MayKeepValue() const
{
    if (!fCollecting || !fCollectionRecord.IsEventsMode())
        return false;
    // The sources taking part: connected, with sensors.
    bool any = false;
    for (uint32_t id : GetConnectedMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        // A connected source without sensors takes no part, so it can neither block a keep nor
        // make one possible.
        if (source == nullptr || GetSensorPtrVector(kSensorsAll, id).empty())
            continue;
        // One source that is not ready refuses for all. With two ready sources and a third without
        // sensors the answer is true; when no source takes part, it stays false.
        if (!source->IsKeepReady())
            return false;
        any = true;
    }
    return any;
}

bool GMBLBrain::HasSpectrometerSensor() const
{
    // Source ID 0 searches all sources. No port is asked for, so a spectrometer sensor on an
    // offline source counts as well.
    return !GetSensorPtrVector(cppstring(L"OO_FULL"), 0).empty() || !GetSensorPtrVector(cppstring(L"OO_WAVE"), 0).empty();
}

// Null when the application object or its data world does not exist, so callers have to test the
// result before using it.
GDataSet* GMBLBrain::GetLatestDataSetPtr()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    return world != nullptr ? world->GetDataSetByID(world->GetLatestDataSetID()) : nullptr;
}

bool GMBLBrain::ConfirmQuitWhileCollecting()
{
    // Without a running collection there is nothing to lose, and the answer is true without a
    // question.
    if (!fCollecting)
        return true;
    return YesNo(GetStringByKey(L"IDSX_QUIT_WHILE_COLLECTING"));
}
