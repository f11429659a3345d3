// The coordinator's device activity: live readouts between collections, a
// changed sensor, stopping everything and the preparation for sleep.
#include "core/collection/GMBLBrain.h"

#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"

namespace
{
// -1 not read yet, 0 off, 1 "ON".
int gLiveReadoutSetting = -1;

// The string table is asked once and the answer kept for the life of the process, so a changed
// entry has no effect until the cached value is set back to -1. Only the exact text "ON" turns the
// readouts on; an "on" in small letters counts as off.
bool LiveReadoutsAllowedBySetting()
{
    if (gLiveReadoutSetting < 0)
        gLiveReadoutSetting = GetStringByKey(L"IDSX_ENABLE_LIVEREADOUTS") == L"ON" ? 1 : 0;
    return gLiveReadoutSetting == 1;
}

// The run length in the record's time unit.
double RunLengthInTimeUnits(const GCollectionRecord& record)
{
    return ConvertSecondsToTimeUnits(record.MaxDuration, record.TimeUnit);
}

// Sources that go to sleep disconnected: a balance or a spectrometer with a
// port, a Bluetooth port, a USB device of the vendor 2295.
bool DisconnectsForSleep(const GMBLSource* source)
{
    const GPortRef& port = source->GetPortRef();
    const int type = source->GetStdType();
    // A port type of -1 stands for a source without a port, so a balance or spectrometer that is
    // only present offline is not picked here.
    if ((type == kStdTypeSourceMBLOhausScoutPro || type == kStdTypeSourceMBLSpectrometer) && port.portType != -1)
        return true;
    return port.portType == 3 || (port.portType == 2 && port.firstNumber == 2295);
}
}

// This starts the readouts rather than reporting on them. It is a request that may be made at any
// time: if a run is under way or another condition speaks against it, the method returns without a
// message and nothing is started.
void GMBLBrain::AreLiveReadoutsEnabled()
{
    if (fCollecting || remoteDataOnOffer || !fLiveReadoutsEnabled || !LiveReadoutsAllowedBySetting())
        return;
    const std::vector<uint32_t> connected = GetConnectedMBLSourceIDs(0);
    if (connected.empty() || sensorConflictDialogRunning || !AreAllFirmwareVersionsCurrent())
        return;
    for (uint32_t id : connected)
        if (GMBLSource* source = GetSourceByID(id, true))
            source->MBLStartLiveReadouts();
    StartDisplayTimer(true);
}

// The wish is remembered even during a run, when nothing can start. A later call of
// AreLiveReadoutsEnabled then finds the flag set.
void GMBLBrain::TurnOnLiveReadouts()
{
    fLiveReadoutsEnabled = true;
    if (!fCollecting)
        AreLiveReadoutsEnabled();
}

void GMBLBrain::UpdateForSingleSensor(uint32_t sourceID)
{
    GDataSet* latest = GetLatestDataSetPtr();
    OSAssert(latest != nullptr, "GMBLBrain.cpp", "UpdateForSingleSensor", __LINE__);
    GCollectionLengthRecord length;
    length.columnID = latest != nullptr ? latest->GetTimeColumnID() : 0;
    // The old length has to be taken before SetDefaultCollectionParameters runs, because the new
    // length is read from the same collection record afterwards. Swapping the steps would report
    // two equal lengths.
    length.oldLength = RunLengthInTimeUnits(fCollectionRecord);
    SetDefaultCollectionParameters();
    HandlePrimaryColumns(true, false);
    RenewCollectHandler(GetSourceByID(sourceID, true));
    SetNumPlacesForTime();
    length.newLength = RunLengthInTimeUnits(fCollectionRecord);
    MessageToAppBrain(kMsgCollectionLength, &length);
    if (fLiveReadoutsEnabled)
        AreLiveReadoutsEnabled();
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GMBLBrain.cpp", "UpdateForSingleSensor", __LINE__);
    // Undo steps from before the sensor change are dropped, so undo cannot step back across it.
    if (brain != nullptr)
        brain->ClearUndoHistory();
}

// A source ID of 0 means everything. With any other ID only that source is stopped, and the drop
// counter calibration ends only if it runs on that source. An unknown ID leaves the sources alone.
void GMBLBrain::StopMBLActivity(uint32_t sourceID)
{
    if (sourceID != 0)
    {
        if (GMBLSource* source = GetSourceByID(sourceID, false))
        {
            source->MBLStopLiveReadouts();
            source->MBLStopCollection();
        }
        if (sourceID == fDropCounterSourceID)
            StopDropCounterCalibration();
        return;
    }
    StopAllLiveReadouts();
    StopCollection();
    StopDropCounterCalibration();
}

void GMBLBrain::ShutDownSources()
{
    StopCollection();
    StopAllLiveReadouts();
    TurnOffAnalogOutputs();
    TurnOffDigitalOutputs();
    ClearPostOpenTimer();
    ClearAutoIDFileTimer();
}

void GMBLBrain::HandleSleepDemand()
{
    // Both notes for the wake-up must be taken before StopMBLActivity, which ends the run and the
    // readouts they ask about. The interruption flag is only raised here; HandleWakeup lowers it
    // once the user has been told.
    if (fCollecting)
        interruptedBySleep = true;
    liveReadoutsRanAtSleep = AreLiveReadoutsRunning();
    StopMBLActivity(0);
    collectionRecordAtSleep = fCollectionRecord;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, true);
        if (source == nullptr)
            continue;
        if (source->IsUpdatingFirmware())
        {
            // Clearing the mark comes first, then the loop gives the firmware thread a limited
            // number of waits to go away. The limit keeps a thread that does not end from holding
            // up sleep for good.
            source->SetUpdatingFirmware(false);
            StThreadWait waiting;
            for (int i = 0; i < kSleepFirmwareWaits && source != nullptr && source->GetFirmwareThread() != nullptr; ++i)
            {
                // Messages are delivered during the wait, which is why the source is looked up
                // again by its ID after each round instead of keeping the old pointer.
                DeliverAllPendingMessages();
                OSYieldMilliseconds(kSleepFirmwareWaitMilliseconds);
                // A delivered message may have removed the source.
                source = GetSourceByID(id, false);
            }
            if (source == nullptr)
                continue;
        }
        // The source's own ID is written as decimal text, so source 12 gets "12". This has to come
        // before the disconnect below, while the device can still be reached.
        if (source->CanStoreDeviceID())
        {
            source->SetDeviceID(std::to_wstring(id));
            source->StoreDeviceID(std::to_wstring(id));
        }
        if (DisconnectsForSleep(source))
        {
            // The mark is set before the disconnect, so code run by the disconnect already finds
            // the source asleep.
            source->asleep = true;
            DisconnectMBLSource(id);
        }
    }
}

void GMBLBrain::HandleWakeup()
{
    ConnectOrCreateUSBDevices(false);
    ReconnectWirelessSources();
    ReopenSerialBalances();
    // Sources are given up only after USB, wireless and serial devices have each had their chance
    // to come back. Doing this earlier would drop sources that were about to reconnect.
    DestroySourcesLostInSleep();
    if (interruptedBySleep)
    {
        // Lowered before the box goes up, so another wake-up handled while the box is open does
        // not repeat the message.
        interruptedBySleep = false;
        MessageBox(GetStringByKey(L"IDSX_SLEEP_COLLECTION_WAS_INTERRUPTED"));
    }
    PostAsyncMessageToID(GetID(), kMsgAfterWakeup, "GMBLBrain", "HandleWakeup", __LINE__);
    // The flag is not cleared here; the next sleep overwrites it. The start still has to pass the
    // checks in AreLiveReadoutsEnabled.
    if (liveReadoutsRanAtSleep)
        AreLiveReadoutsEnabled();
}

void ResetLiveReadoutSettingForTesting() { gLiveReadoutSetting = -1; }
