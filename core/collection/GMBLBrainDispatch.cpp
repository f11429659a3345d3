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
#include "core/pages/GPage.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
bool IsVersionUnknown(const GMBLSource* source) { return source->versionNumber == -1.0; }

bool SamePort(const GPortRef& a, const GPortRef& b) { return a.portType == b.portType && a.location == b.location; }

void PostDefaultPageTextRefresh()
{
    if (!OSIsInADialog())
        PostAsyncMessageToID(kStdTypeMBLBrain, kMsgRefreshDefaultPageText, "GMBLBrainDispatch", "Message", __LINE__);
}
}  // namespace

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
    if (FindSourceByPortRef(*port) != nullptr)
        return;
    if (fCollecting)
        StopCollection();
    // A try still waiting for this port starts over.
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
    const uint32_t sourceID = CreateMBLSource(type, *port);
    if (GMBLSource* source = sourceID != 0 ? GetSourceByID(sourceID, false) : nullptr)
    {
        if (IsVersionUnknown(source))
        {
            const bool retry = source->ShouldRetryUnknownVersion();
            DestroyMBLSource(sourceID, true);
            if (retry)
            {
                PlugInRetry waiting;
                waiting.type = type;
                waiting.port = *port;
                waiting.attemptsLeft = kPlugInRetryAttempts;
                fPlugInRetries.push_back(waiting);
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

void GMBLBrain::RetryPluggedInDevices()
{
    // While hot-plug messages are not handled the tries wait.
    GApplicationBrain* brain = GetAppBrain();
    if (!hotPlugAccepted || brain == nullptr || brain->IsBlocked())
        return;
    std::vector<PlugInRetry> waiting;
    waiting.swap(fPlugInRetries);
    bool created = false;
    for (PlugInRetry& retry : waiting)
    {
        // Another message may have given the port a source meanwhile.
        if (FindSourceByPortRef(retry.port) != nullptr)
            continue;
        --retry.attemptsLeft;
        const uint32_t sourceID = CreateMBLSource(retry.type, retry.port);
        if (GMBLSource* source = sourceID != 0 ? GetSourceByID(sourceID, false) : nullptr)
        {
            // The first source made ends the tries, kept only with a known version.
            created = true;
            if (IsVersionUnknown(source))
            {
                DestroyMBLSource(sourceID, true);
                Trace(L"The firmware version of the device at " + retry.port.location + L" stays unknown; left out",
                      "GMBLBrainDispatch", "RetryPluggedInDevices", __LINE__);
            }
            else if (sensorConflictDialogRunning &&
                     (source->IsUpdatingFirmware() || source->GetRequiredFirmwareVersion() > source->versionNumber))
                DestroyMBLSource(sourceID, true);
            continue;
        }
        if (retry.attemptsLeft > 0)
            fPlugInRetries.push_back(retry);
        else
            Trace(L"No source could be made for the device at " + retry.port.location, "GMBLBrainDispatch",
                  "RetryPluggedInDevices", __LINE__);
    }
    if (fPlugInRetries.empty())
        fPlugInRetryTimer.OSStopTimer();
    if (created)
        PostDefaultPageTextRefresh();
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
    if (message == kMsgUSBDeviceGone)
        fPlugInRetries.erase(std::remove_if(fPlugInRetries.begin(), fPlugInRetries.end(),
                                            [port](const PlugInRetry& retry) { return SamePort(retry.port, *port); }),
                             fPlugInRetries.end());
    GMBLSource* source = FindSourceByPortRef(*port);
    if (source != nullptr && !source->IsUpdatingFirmware())
    {
        if (message == kMsgBluetoothDeviceLost)
            OSQuistrelLostSignalDialog(source->GetID());
        else
        {
            const uint32_t sourceID = source->GetID();
            StopMBLActivity(0);
            DestroyLostSource(sourceID);
        }
    }
    PostDefaultPageTextRefresh();
}

std::vector<cppstring> GMBLBrain::TakeLostUSBPorts()
{
    std::vector<cppstring> ports;
    ports.swap(fLostUSBPorts);
    return ports;
}

void GMBLBrain::HandleTroubleCommunicating(uint32_t sourceID)
{
    GMBLSource* lost = GetSourceByID(sourceID, false);
    // Every pass of a silent device's thread reports it: only the first
    // report finds the source; the later ones stop nothing again.
    if (lost == nullptr)
    {
        DisconnectMBLSource(sourceID);
        return;
    }
    const GMBLCollectHandler* handler = lost->GetCollectHandler();
    // A loss its worker found before the person's Stop is told after it.
    const bool endsCollection = fCollecting || (handler != nullptr && handler->WasLostDuringLastRun());
    const cppstring device = lost->GetSourceDescription(false);
    const cppstring key = handler != nullptr ? handler->LostDuringCollectionKey() : L"IDSX_DEVICE_LOST_DURING_COLLECTION";
    if (lost->GetPortRef().portType == 2 && !lost->GetPortRef().location.empty())
        fLostUSBPorts.push_back(lost->GetPortRef().location);
    StopMBLActivity(0);
    DestroyLostSource(sourceID);
    if (endsCollection)
        MessageBoxOrStandardError(
            ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_DEVICE_LOST_DURING_COLLECTION_SUB"), device));
}

// --- Units, page text, undo and the trigger value ------------------------------------------

void GMBLBrain::ChangeSensorUnits(const SensorUnitsRequest* request)
{
    // The live-readout threads read the units and the number format.
    StStopMBLActivity pause;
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
    if (GetSourceByID(sourceID, true) == nullptr)
        return;
    for (GMBLSensor* each : GetSensorPtrVector(kSensorsAll, sourceID))
        each->SwitchDisplayedUnits(request->units);
}

void GMBLBrain::RefreshDefaultPageText()
{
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
    fSavedColumnIDs.clear();
    for (GMBLSensor* sensor : fSensors)
        fSavedColumnIDs.push_back(sensor->GetColumnIDs());
}

void GMBLBrain::RestoreSensorColumnIDsAfterUndo()
{
    OSAssert(fSensors.size() == fSavedColumnIDs.size(), "GMBLBrainDispatch", "RestoreSensorColumnIDsAfterUndo",
             __LINE__);
    size_t next = 0;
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
        if (sensor->isTriggerSensor && !columns.empty() && columns.front() == record->columnID)
        {
            GTriggerRecord* trigger = GetTriggerPtr();
            trigger->TriggerValue = EvaluateModelAtX(*record->conversion, trigger->TriggerValue);
            return;
        }
    }
}
