// The coordinator's dispatcher rules that carry logic of their own: devices
// plugged in and unplugged, displayed units, the default page text, the
// column IDs around an undo step and the rest of the messages.
#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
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
#include "core/objects/GTLXThread.h"
#include "core/pages/GPage.h"
#include "core/sources/GSourceServer.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// -1.0 is the mark for a version that was not read. The plug-in path, the retries and the worker's
// ask all use this test to tell a silent device from one that answered.
bool IsVersionUnknown(const GMBLSource* source) { return source->versionNumber == -1.0; }

// Compares type and location, whereas the port watches are matched by location alone.
bool SamePort(const GPortRef& a, const GPortRef& b) { return a.portType == b.portType && a.location == b.location; }

// The watch's ask, on its worker: the detached source opens the port, asks
// the device who it is and closes it again.
int AskWatchedPort(void* data)
{
    // The worker gets the watch itself and writes its answered flag. StepPortWatches reads that
    // flag only after the thread has ended.
    auto* watch = static_cast<GMBLBrain::PortWatch*>(data);
    GMBLSource* probe = watch->probe;
    // The qualified name calls GDeviceIOSource's own OpenDevice and bypasses any override in the
    // source's class.
    if (probe->GDeviceIOSource::OpenDevice(watch->port) == 0 && probe->GetDevice() != nullptr &&
        probe->GetDevice()->IsOpen())
    {
        probe->GetDevice()->ClearIO();
        // A connection test that returns 0 is not enough; the version must have been read as well,
        // since a source without one would be destroyed again at plug-in.
        watch->answered = probe->MBLTestConnection() == 0 && !IsVersionUnknown(probe);
        probe->CloseDevice();
    }
    return -1;
}

void PostDefaultPageTextRefresh()
{
    // RefreshDefaultPageText tests for a dialog again, because one may open between the posting
    // and the handling of this message.
    if (!OSIsInADialog())
        PostAsyncMessageToID(kStdTypeMBLBrain, kMsgRefreshDefaultPageText, "GMBLBrainDispatch", "Message", __LINE__);
}
}  // namespace

// The first answer other than 0 ends the round. The children are asked only when every sensor has
// answered 0.
int GMBLBrain::MessageToSensorsAndChildren(int message, void* data)
{
    // By index: a sensor may leave the list meanwhile.
    for (size_t i = 0; i < fSensors.size(); ++i)
        if (const int answer = fSensors[i]->Message(message, data))
            return answer;
    return MessageToAllChildren(message, data, false);
}

// --- Devices plugged in and unplugged -------------------------------------------------

void GMBLBrain::HandleDevicePluggedIn(const GPortRef* port)
{
    // Works in a fixed order: test whether plug-ins are handled now, ignore a port that already
    // has a source, stop a run, drop older tries for the port, then create the source and judge
    // its version.
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GMBLBrainDispatch", "HandleDevicePluggedIn", __LINE__);
    // The settling starts again.
    if (fPostOpenTimer != nullptr)
        fPostOpenTimer->OSStartTimer();
    if (!hotPlugAccepted || brain == nullptr || brain->IsBlocked())
        return;
    OSAssert(port != nullptr, "GMBLBrainDispatch", "HandleDevicePluggedIn", __LINE__);
    if (port == nullptr)
        return;
    if (IsLogFileOpen())
        WriteToLogFile(L": USB Device Plugged IN = \"" + port->location + L"\"", "GMBLBrainDispatch",
                       "HandleDevicePluggedIn", __LINE__);
    // Comes before the run is stopped, so a repeated message for a port already in use does not
    // interrupt a collection.
    if (FindSourceByPortRef(*port) != nullptr)
        return;
    if (fCollecting)
        StopCollection();
    // A try still waiting for this port starts over.
    EndPortWatch(port->location);
    // Together with EndPortWatch this leaves no older try for the port, so the timer cannot go on
    // with one beside the source created below.
    fPlugInRetries.erase(std::remove_if(fPlugInRetries.begin(), fPlugInRetries.end(),
                                        [port](const PlugInRetry& retry) { return SamePort(retry.port, *port); }),
                         fPlugInRetries.end());

    const int type = DetermineSourceTypeFromPortRef(*port);
    // A device of no known kind, or one without a source class of its own,
    // gets no source.
    if (type == 0 || type == kStdTypeSourceMBLSpectrometer)
    {
        Trace(L"No source for the device at " + port->location, "GMBLBrainDispatch", "HandleDevicePluggedIn",
              __LINE__);
        PostDefaultPageTextRefresh();
        return;
    }
    if (type == kStdTypeSourceMBLTessora)
        OSSleepMilliseconds(kInterfaceBoxPlugInWaitMilliseconds);
    // An ID of 0 means that no source was made. In that case nothing is queued here; a retry is
    // queued only for a source that was made but whose version stayed unknown.
    const uint32_t sourceID = CreateMBLSource(type, *port);
    if (GMBLSource* source = sourceID != 0 ? GetSourceByID(sourceID, false) : nullptr)
    {
        // A source with a known version stays, except while the sensor conflict dialog runs and
        // the source is updating its firmware or needs a newer one.
        if (IsVersionUnknown(source))
        {
            // Asked before the source is destroyed, since the pointer cannot be used afterwards.
            const bool retry = source->ShouldRetryUnknownVersion();
            DestroyMBLSource(sourceID, true);
            if (retry)
            {
                PlugInRetry waiting;
                waiting.type = type;
                waiting.port = *port;
                waiting.attemptsLeft = kPlugInRetryAttempts;
                fPlugInRetries.push_back(waiting);
                // One timer serves the retries and the port watches. It is left alone when already
                // running, so a new entry does not put off those already waiting.
                if (!fPlugInRetryTimer.IsRunning())
                {
                    fPlugInRetryTimer.SetTimer(kPlugInRetryMilliseconds, this, kMsgPlugInRetryTick);
                    fPlugInRetryTimer.OSStartTimer();
                }
            }
        }
        else if (sensorConflictDialogRunning &&
                 (source->IsUpdatingFirmware() || source->GetRequiredFirmwareVersion() > source->versionNumber))
            DestroyMBLSource(sourceID, true);
    }
    PostDefaultPageTextRefresh();
}

// The work of one timer tick: first the queued retries, then the port watches. A tick that returns
// at the first test uses up no attempts.
void GMBLBrain::RetryPluggedInDevices()
{
    // While hot-plug messages are not handled the tries wait.
    GApplicationBrain* brain = GetAppBrain();
    if (!hotPlugAccepted || brain == nullptr || brain->IsBlocked())
        return;
    std::vector<PlugInRetry> waiting;
    // The member list is emptied first, so the loop can put entries back into it, and creating
    // sources can add to it, without disturbing the iteration.
    waiting.swap(fPlugInRetries);
    bool created = false;
    for (PlugInRetry& retry : waiting)
    {
        // Another message may have given the port a source meanwhile.
        if (FindSourceByPortRef(retry.port) != nullptr)
            continue;
        // Counted before the try. An entry with 3 attempts left goes to 2, 1 and 0 over three
        // ticks that make no source, and at 0 it is dropped with a trace. A port that already has
        // a source is dropped without a count.
        --retry.attemptsLeft;
        const uint32_t sourceID = CreateMBLSource(retry.type, retry.port);
        if (GMBLSource* source = sourceID != 0 ? GetSourceByID(sourceID, false) : nullptr)
        {
            // The first source made ends the tries, kept only with a known
            // version; a device still silent is watched until it answers.
            created = true;
            if (IsVersionUnknown(source))
            {
                // Destroyed before the watch is set up, because StepPortWatches asks nothing while
                // a source holds the port.
                DestroyMBLSource(sourceID, true);
                Trace(L"The firmware version of the device at " + retry.port.location +
                          L" stays unknown; it is asked again until it answers",
                      "GMBLBrainDispatch", "RetryPluggedInDevices", __LINE__);
                WatchSilentPort(retry.type, retry.port);
            }
            else if (sensorConflictDialogRunning &&
                     (source->IsUpdatingFirmware() || source->GetRequiredFirmwareVersion() > source->versionNumber))
                DestroyMBLSource(sourceID, true);
            // An entry that got a source is not put back, whether that source was kept or
            // destroyed.
            continue;
        }
        if (retry.attemptsLeft > 0)
            fPlugInRetries.push_back(retry);
        else
            Trace(L"No source could be made for the device at " + retry.port.location, "GMBLBrainDispatch",
                  "RetryPluggedInDevices", __LINE__);
    }
    StepPortWatches();
    // Tested after StepPortWatches, which may add new retries through HandleDevicePluggedIn.
    // Stopping the timer earlier could strand them.
    if (fPlugInRetries.empty() && fPortWatches.empty())
        fPlugInRetryTimer.OSStopTimer();
    if (created)
        PostDefaultPageTextRefresh();
}

// --- Ports whose device stays silent -----------------------------------------------

bool GMBLBrain::IsPortWatched(const cppstring& location) const
{
    return std::any_of(fPortWatches.begin(), fPortWatches.end(),
                       [&location](const std::unique_ptr<PortWatch>& watch) { return watch->port.location == location; });
}

void GMBLBrain::WatchSilentPort(int type, const GPortRef& port)
{
    // One watch per location, so two workers never ask at the same port through this list.
    if (IsPortWatched(port.location))
        return;
    // Held by pointer because the worker keeps the watch's address; the watch must stay where it
    // is when the vector grows or other entries are erased.
    auto watch = std::make_unique<PortWatch>();
    watch->type = type;
    watch->port = port;
    // The first ask waits a full interval, as the device has only just failed to give its version.
    watch->nextTryMs = OSGetMilliseconds() + uint32_t(kPortWatchMilliseconds);
    fPortWatches.push_back(std::move(watch));
    if (!fPlugInRetryTimer.IsRunning())
    {
        fPlugInRetryTimer.SetTimer(kPlugInRetryMilliseconds, this, kMsgPlugInRetryTick);
        fPlugInRetryTimer.OSStartTimer();
    }
}

void GMBLBrain::StepPortWatches()
{
    // Ports are copied out here and connected after the loop, because HandleDevicePluggedIn calls
    // EndPortWatch, which erases from the list being walked.
    std::vector<GPortRef> answered;
    // The index moves on only when the entry stays; after an erase the next watch is already at i.
    for (size_t i = 0; i < fPortWatches.size();)
    {
        PortWatch& watch = *fPortWatches[i];
        // A thread pointer that is set means an ask is under way or has ended without being
        // collected. Without one, the watch is waiting for its next try.
        if (watch.thread != nullptr)
        {
            if (watch.thread->IsAlive())
            {
                ++i;
                continue;
            }
            // Ends the thread and deletes the probe, but leaves the answered flag as the worker
            // set it for the test that follows.
            watch.EndAsk();
            if (watch.answered)
            {
                answered.push_back(watch.port);
                fPortWatches.erase(fPortWatches.begin() + std::ptrdiff_t(i));
                continue;
            }
            // The next ask is counted from the end of this one, so a slow device is not asked
            // again at once.
            watch.nextTryMs = OSGetMilliseconds() + uint32_t(kPortWatchMilliseconds);
        }
        // Nothing is asked while a source holds the port or a run goes on.
        const bool due = int32_t(OSGetMilliseconds() - watch.nextTryMs) >= 0;
        // Due is the sign of a 32-bit difference, which survives the wrap of the millisecond
        // counter: a deadline of 0x00000100 set shortly before the wrap is not yet due at
        // 0xFFFFFF00 (-512) and is due at 0x00000110 (+16). A watch held back by a run or a source
        // keeps its old deadline and is asked on the first tick that allows it.
        if (due && !fCollecting && FindSourceByPortRef(watch.port) == nullptr)
        {
            const GSourceClass* kind = FindSourceClassByType(watch.type);
            GDataSource* made = kind != nullptr && kind->create ? kind->create(nullptr) : nullptr;
            // The class table creates a general data source. One that is not a GMBLSource is
            // deleted at once, and with no probe no thread starts.
            watch.probe = dynamic_cast<GMBLSource*>(made);
            if (watch.probe == nullptr)
                delete made;
            else
            {
                if (kind->initDevice)
                    kind->initDevice(watch.probe, watch.port);
                // Cleared before the thread starts, because from then on the worker may set it.
                watch.answered = false;
                watch.thread = new GTLXThread(AskWatchedPort, nullptr, nullptr, nullptr, nullptr, &watch, true);
                // If the thread does not start, no later pass would find one to collect, so the
                // probe and the thread object are released here and the next try is scheduled.
                if (!watch.thread->OSStartThread())
                {
                    watch.EndAsk();
                    watch.nextTryMs = OSGetMilliseconds() + uint32_t(kPortWatchMilliseconds);
                }
            }
        }
        ++i;
    }
    // Connected as at a plug-in.
    for (const GPortRef& port : answered)
    {
        Trace(L"The device at " + port.location + L" answers again", "GMBLBrainDispatch", "StepPortWatches", __LINE__);
        // Goes through all the tests of a normal plug-in. The watch is gone by now, so if the
        // version is unknown again the port comes back only through the retry list.
        HandleDevicePluggedIn(&port);
    }
}

void GMBLBrain::EndPortWatch(const cppstring& location)
{
    // An empty location matches every watch, which ends them all. Otherwise each watch at that
    // location goes, whatever its port type.
    for (size_t i = 0; i < fPortWatches.size();)
    {
        PortWatch& watch = *fPortWatches[i];
        if (!location.empty() && watch.port.location != location)
        {
            ++i;
            continue;
        }
        fPortWatches.erase(fPortWatches.begin() + std::ptrdiff_t(i));
    }
}

// Releases what one ask used; the watch itself stays and can ask again. A second call does
// nothing, as both pointers are null by then.
void GMBLBrain::PortWatch::EndAsk()
{
    // The thread must be stopped and deleted before the probe, because the worker uses the probe
    // until it returns.
    if (thread != nullptr)
        thread->OSStopThread();
    delete thread;
    thread = nullptr;
    delete probe;
    probe = nullptr;
}

void GMBLBrain::HandleDeviceUnplugged(int message, const GPortRef* port)
{
    if (IsLogFileOpen())
        WriteToLogFile(L"GMsg::kUSBUnplugMessage received", "GMBLBrainDispatch", "HandleDeviceUnplugged", __LINE__);
    GApplicationBrain* brain = GetAppBrain();
    const bool blocked = brain != nullptr && brain->IsBlocked();
    if (!hotPlugAccepted)
    {
        // Handled once hot-plug messages are accepted again.
        if (port != nullptr && IsMessagePending(kMsgHotPlugAccepted))
        {
            GMessenger record;
            record.TargetID = GetID();
            record.Message = message;
            // The message outlives this call, so it carries its own copy of the port, and OwnsData
            // hands that copy over to the message. Without a pending kMsgHotPlugAccepted nothing
            // is posted and the unplug is dropped.
            record.Data = new GPortRef(*port);
            record.OwnsData = true;
            record.PostAsyncMessage("GMBLBrainDispatch", "HandleDeviceUnplugged", __LINE__);
        }
        return;
    }
    if (blocked || port == nullptr)
        return;
    if (IsLogFileOpen())
        WriteToLogFile(L": USB Device UNPlugged = \"" + port->location + L"\"", "GMBLBrainDispatch",
                       "HandleDeviceUnplugged", __LINE__);
    // Only a USB device that is gone ends the watch and the retries for its port; for other
    // messages they carry on.
    if (message == kMsgUSBDeviceGone)
    {
        EndPortWatch(port->location);
        fPlugInRetries.erase(std::remove_if(fPlugInRetries.begin(), fPlugInRetries.end(),
                                            [port](const PlugInRetry& retry) { return SamePort(retry.port, *port); }),
                             fPlugInRetries.end());
    }
    // A source that is updating its firmware is left in place even though its port was reported
    // gone.
    GMBLSource* source = FindSourceByPortRef(*port);
    if (source != nullptr && !source->IsUpdatingFirmware())
    {
        if (message == kMsgBluetoothDeviceLost)
            OSQuistrelLostSignalDialog(source->GetID());
        else
        {
            // The ID is taken while the source surely exists. The later calls go by the ID and no
            // longer need the pointer.
            const uint32_t sourceID = source->GetID();
            StopMBLActivity(0);
            DestroyLostSource(sourceID);
        }
    }
    PostDefaultPageTextRefresh();
}

// Hands the list over and empties it in one step, so each lost port is reported to one caller
// only.
std::vector<cppstring> GMBLBrain::TakeLostUSBPorts()
{
    std::vector<cppstring> ports;
    ports.swap(fLostUSBPorts);
    return ports;
}

void GMBLBrain::HandleTroubleCommunicating(uint32_t sourceID)
{
    GMBLSource* lost = GetSourceByID(sourceID, false);
    // A source the server does not hold (a silent port's probe, which its
    // watch's thread may still be asking with) is not removed: its device
    // is that thread's, and the watch tells what the ask found.
    const std::vector<uint32_t> held = GetMBLSourceIDs(0);
    if (lost != nullptr && std::find(held.begin(), held.end(), sourceID) == held.end())
        return;
    // Every pass of a silent device's thread reports it: only the first
    // report finds the source; the later ones stop nothing again.
    if (lost == nullptr)
    {
        // The source is already gone, so only the disconnect by ID is left to do, with no second
        // message to the user.
        DisconnectMBLSource(sourceID);
        return;
    }
    const GMBLCollectHandler* handler = lost->GetCollectHandler();
    // A loss its worker found before the person's Stop is told after it.
    const bool endsCollection = fCollecting || (handler != nullptr && handler->WasLostDuringLastRun());
    // The description, the message key and the port are all read now, because the source no longer
    // exists when the message is shown.
    const cppstring device = lost->GetSourceDescription(false);
    const cppstring key = handler != nullptr ? handler->LostDuringCollectionKey() : L"IDSX_DEVICE_LOST_DURING_COLLECTION";
    // Only a port of type 2 with a location is remembered for TakeLostUSBPorts.
    if (lost->GetPortRef().portType == 2 && !lost->GetPortRef().location.empty())
        fLostUSBPorts.push_back(lost->GetPortRef().location);
    StopMBLActivity(0);
    DestroyLostSource(sourceID);
    // Shown last, when activity has stopped and the source is removed, so the box does not hold up
    // either step.
    if (endsCollection)
        MessageBoxOrStandardError(
            ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_DEVICE_LOST_DURING_COLLECTION_SUB"), device));
}

// --- Units, page text, undo and the trigger value ------------------------------------------

void GMBLBrain::ChangeSensorUnits(const SensorUnitsRequest* request)
{
    // The live-readout threads read the units and the number format.
    StStopMBLActivity pause;
    // Recorded before any sensor is switched, so the undo step holds the old units.
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_CHANGE_UNITS"), true, false);
    MessageToAppBrain(kMsgSensorUnitsAboutToSwitch, nullptr);
    OSAssert(request != nullptr && request->sensor != nullptr, "GMBLBrainDispatch", "ChangeSensorUnits", __LINE__);
    if (request == nullptr || request->sensor == nullptr)
        return;
    GMBLSensor* sensor = request->sensor;
    if (sensor->sensorRecord.IDName != L"OO_WAVE")
    {
        sensor->SwitchDisplayedUnits(request->units);
        return;
    }
    // A spectrometer's wavelength applies to all its channels.
    const uint32_t sourceID = sensor->sourceID;
    // Without its source the wavelength sensor's channels cannot be taken as a group, and no units
    // change.
    if (GetSourceByID(sourceID, true) == nullptr)
        return;
    for (GMBLSensor* each : GetSensorPtrVector(kSensorsAll, sourceID))
        each->SwitchDisplayedUnits(request->units);
}

void GMBLBrain::RefreshDefaultPageText()
{
    // The default text belongs to a page without sensors, so a single sensor is enough to leave
    // the page as it is.
    if (OSIsInADialog() || !fSensors.empty())
        return;
    cppstring text = GetStringByKey(L"IDSX_DEFAULT_QK_TEXT_NO_SOURCES");
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    OSAssert(page != nullptr, "GMBLBrainDispatch", "RefreshDefaultPageText", __LINE__);
    if (page == nullptr)
        return;
    if (page->GetChildren().empty())
        page->ResetToDefaultText();

    const bool box = !GetConnectedMBLSourceIDs(kStdTypeSourceMBLTessora).empty();
    const bool usb = !GetConnectedMBLSourceIDs(kStdTypeSourceMBLWendle).empty();
    const bool handheld = !GetConnectedMBLSourceIDs(kStdTypeSourceMBLBrevanta).empty();
    // The order of the tests matters: all three kinds first, then pairs, then single ones. Were
    // box alone tested first, a box with a handheld would get the text for the box only. When
    // nothing matches, the key stays null and the text for no sources is used.
    const wchar_t* key = nullptr;
    if (box && usb && handheld)
        key = L"IDSX_DEFAULT_QK_TEXT_VX_ZUV_LINK_AND_ZQ";
    else if (usb && handheld)
        key = L"IDSX_DEFAULT_QK_TEXT_ZUV_LINK_AND_ZQ";
    else if (box && handheld)
        key = L"IDSX_DEFAULT_QK_TEXT_VX_AND_ZQ";
    else if (usb && box)
        key = L"IDSX_DEFAULT_QK_TEXT_ZUV_LINK_AND_VX";
    else if (box)
        key = L"IDSX_DEFAULT_QK_TEXT_TESSORA";
    else if (usb)
        key = L"IDSX_DEFAULT_QK_TEXT_ZUV_LINK";
    else if (handheld)
        key = L"IDSX_DEFAULT_QK_TEXT_BREVANTA";
    if (key != nullptr)
        text = GetStringByKey(key);
    MessageToAppBrain(kMsgSetAutoCreatedText, &text);
}

// Every sensor, outputs too (a heat pulser counts its pulses in a column),
// gets back the column IDs it had before the restore.
void GMBLBrain::SaveSensorColumnIDsForUndo()
{
    // Entry i belongs to sensor i, so the old entries must go first and the sensors must keep
    // their order until the restore.
    fSavedColumnIDs.clear();
    for (GMBLSensor* sensor : fSensors)
        fSavedColumnIDs.push_back(sensor->GetColumnIDs());
}

void GMBLBrain::RestoreSensorColumnIDsAfterUndo()
{
    OSAssert(fSensors.size() == fSavedColumnIDs.size(), "GMBLBrainDispatch", "RestoreSensorColumnIDsAfterUndo",
             __LINE__);
    size_t next = 0;
    // If there are more sensors than saved entries, the surplus ones at the end keep the column
    // IDs they have.
    for (GMBLSensor* sensor : fSensors)
        if (next < fSavedColumnIDs.size())
            sensor->SetSensorColumnIDs(fSavedColumnIDs[next++]);
}

void GMBLBrain::ConvertTriggerValue(const GUnitsChangeRecord* record)
{
    OSAssert(record != nullptr && record->conversion != nullptr, "GMBLBrainDispatch", "ConvertTriggerValue",
             __LINE__);
    if (record == nullptr || record->conversion == nullptr)
        return;
    for (GMBLSensor* sensor : fSensors)
    {
        const std::vector<uint32_t> columns = sensor->GetColumnIDs();
        // The empty test comes before front(), which must not be called on an empty vector. Only a
        // trigger sensor whose first column is the one converted matches.
        if (sensor->isTriggerSensor && !columns.empty() && columns.front() == record->columnID)
        {
            GTriggerRecord* trigger = GetTriggerPtr();
            // The level follows the data into the new units: a linear conversion with slope 1.8
            // and offset 32 turns a level of 25 into 77. The return after it keeps a second
            // matching sensor from converting the level twice.
            trigger->TriggerValue = EvaluateModelAtX(*record->conversion, trigger->TriggerValue);
            return;
        }
    }
}
