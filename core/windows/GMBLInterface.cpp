/*
 * Shared behaviour of the interface windows: it turns application messages into refreshes, fills
 * the title and version text from the source, runs the identify and update buttons, and puts a
 * chosen sensor on a channel. The window holds the source's ID, and RequiredSource resolves it
 * anew for the operations on the window's own source. The platform work goes through the OS
 * functions, which derived windows override. DragSensorToChannel takes its own source ID and works
 * on the brain, the document and the undo history instead of the window.
 */
#include "core/windows/GMBLInterface.h"

#include <cmath>
#include <optional>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GMBLTrivoxSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kGMBLInterfaceFile[] = "GMBLInterface";
}

GMBLInterface::GMBLInterface(GStdObject* mainWindow, uint32_t sourceID)
    : GUtilityWindow(kStdTypeMBLInterfaceWindow, mainWindow), fSourceID(sourceID)
{
}

// The derived parts are already destroyed here, so this call cannot reach an override in a derived
// window.
GMBLInterface::~GMBLInterface() { OSDestroyWindow(); }

int GMBLInterface::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgLiveValuesChanged:
    // The motion detector's readings follow a preference.
    case kMsgPreferencesChanged:
        OSUpdateLiveReadings();
        return 0;
    // The controls are refreshed first so that Disable acts last and a refresh cannot enable
    // something after it.
    case kMsgStoreCollectionMode:
        OSUpdateControls();
        Disable();
        return 0;
    case kMsgUpdateAllWindows:
        OSUpdateControls();
        Enable();
        return 0;
    case kMsgToggleInterfaceVisibility:
        if (OSIsWindowVisible())
            OSHide();
        else
            OSShow();
        return 0;
    case kMsgMainWindowNotice:
        OSUpdateSensorSites();
        return 0;
    default:
        return GUtilityWindow::Message(message, data);
    }
}

// The assertion does not replace a check: null is still returned when the brain or the source is
// missing, and each caller tests for it. The operation name serves the assertion's report.
GMBLSource* GMBLInterface::RequiredSource(const char* operation) const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(fSourceID, false) : nullptr;
    OSAssert(source != nullptr, kGMBLInterfaceFile, operation, __LINE__);
    return source;
}

void GMBLInterface::UpdateTitle()
{
    GMBLSource* source = RequiredSource("UpdateTitle");
    if (source == nullptr)
        return;
    const cppstring title =
        ReplaceKeyPlaceholder(GetStringByKey(L"IDSX_SENSOR_SETUP"), L"IDSX_SENSOR_SETUP_SUB", source->GetSourceDescription(false));
    if (void* window = OSGetControlWindow())
        OSSetDialogTitle(window, title);
}

void GMBLInterface::OnIdentify()
{
    // Lives until the function returns, so it spans Identify, the message and the final enabling,
    // and ends on the early returns as well.
    StStopMBLActivity pause;
    if (GetMBLBrain(false) == nullptr)
        return;
    GMBLSource* source = RequiredSource("OnIdentify");
    // A port type of -1 or an identify pause still running drops the click, so a second click
    // during the pause does not start another.
    if (source == nullptr || source->GetPortType() == -1 || source->IsInIdentifyPause())
        return;
    void* window = OSGetControlWindow();
    bool enabled = false;
    // The state from before Identify is put back at the end, whatever happened to the button in
    // between; a button that was disabled stays disabled.
    OSIsControlEnabled(window, kIdentifyButtonID, &enabled);
    source->Identify();
    // The message carries the address of this local, so the pointer is good only until this
    // function returns.
    uint32_t sourceID = fSourceID;
    MessageToID(kStdTypeMBLBrain, kMsgStartIdentifyPause, &sourceID);
    OSEnableControl(window, kIdentifyButtonID, enabled);
}

void GMBLInterface::UpdateOSUpdateButton()
{
    GMBLSource* source = RequiredSource("UpdateOSUpdateButton");
    if (source == nullptr)
        return;
    void* window = OSGetControlWindow();
    // Whether the button shows depends on what the source supports, whether it is enabled on its
    // present state; a hidden button's enabled state is left alone.
    const bool visible = source->SupportsFirmwareUpdate();
    OSShowControl(window, kUpdateOSButtonID, visible);
    if (!visible)
        return;
    // The comparison below is strict: 2.5 available over 2.4 installed enables the button, 2.4
    // over 2.4 does not. A missing brain disables it as well.
    GMBLBrain* coordinator = GetMBLBrain(false);
    // A NaN on either side compares false: the button stays disabled.
    const bool enable = coordinator != nullptr && !coordinator->GetCollectingFlag() && !source->IsUpdatingFirmware() &&
                        source->GetPortType() != -1 &&
                        source->GetAvailableFirmwareVersion() > source->versionNumber;
    OSEnableControl(window, kUpdateOSButtonID, enable);
}

cppstring GMBLInterface::GetVersionInfo(bool longForm)
{
    GMBLSource* source = RequiredSource("GetVersionInfo");
    if (source == nullptr)
        return cppstring();
    // The short form comes before the port check, so it returns the stored version text even when
    // the port type is -1, where the long form is empty.
    if (!longForm)
        return source->versionText;
    if (source->GetPortType() == -1)
        return cppstring();

    const cppstring& version = source->versionText;
    const cppstring& serial = source->GetSerialNumber();
    // The type chooses the text; where a case needs data of a particular class, the cast there
    // must succeed too, or the result is empty.
    switch (source->GetStdType())
    {
    case kStdTypeSourceMBLTessora:
    {
        auto* box = dynamic_cast<GMBLTessoraSource*>(source);
        // The count is checked before status value 2 is read below, so an incomplete status gives
        // no text instead of a wrong battery state.
        if (box == nullptr || box->GetLastStatusValueCount() != GMBLTessoraSource::kStatusValueCount ||
            !std::isfinite(source->versionNumber))
            return cppstring();
        const cppstring battery = GetStringByKey(GMBLTessoraSource::GetBatteryKey(box->GetLastStatusValue(2)));
        cppstring text = ReplaceKeyPlaceholder(GetStringByKey(L"IDSX_ABOUT_TESSORA"), L"IDSX_ABOUT_TESSORA_VERSION",
                                               FormatFirmwareVersion(source->versionNumber));
        text = ReplaceKeyPlaceholder(text, L"IDSX_ABOUT_TESSORA_B", battery);
        // Below its required firmware the box takes no live readings.
        if (!box->IsUpdatingFirmware() && !box->IsFirmwareUpToDate())
            text += L"\n" + GetStringByKey(L"IDSX_TESSORA_LIVE_OFF_UNTIL_OS_UPDATED");
        return text;
    }
    // Reads from the inside out: the inner call fetches the text and fills in the version, the
    // outer one fills in the serial number.
    case kStdTypeSourceMBLWendle:
        return ReplaceKeyPlaceholder(
            GetStringByKeyReplacing(L"IDSX_ABOUT_WENDLE", L"IDSX_ABOUT_WENDLE_VERSION", version),
            L"IDSX_ABOUT_WENDLE_SERIALNUMBER", serial);
    case kStdTypeSourceMBLUSBDirectTemp:
        return ReplaceKeyPlaceholder(
            GetStringByKeyReplacing(L"IDSX_ABOUT_USB_DIRECT_TEMP", L"IDSX_ABOUT_USB_DIRECT_TEMP_VERSION", version),
            L"IDSX_ABOUT_USB_DIRECT_TEMP_SERIALNUMBER", serial);
    case kStdTypeSourceMBLPellquin:
        return GetStringByKeyReplacing(L"IDSX_ABOUT_VERSION", L"IDSX_ABOUT_VERSION_SUB", version);
    case kStdTypeSourceMBLOhausScoutPro:
        return GetStringByKeyReplacing(L"IDSX_ABOUT_OHAUSSCOUTPRO", L"IDSX_ABOUT_OHAUSSCOUTPRO_VERSION", version);
    case kStdTypeSourceMBLSpectrometer:
        return GetStringByKeyReplacing(L"IDSX_ABOUT_SPECTROMETER", L"IDSX_ABOUT_SPECTROMETER_VERSION", version);
    case kStdTypeSourceMBLGPSGarmin:
        return GetStringByKeyReplacing(L"IDSX_ABOUT_GPSGARMIN", L"IDSX_ABOUT_GPSGARMIN_VERSION", version);
    // Fixed text; neither the version nor the serial number of the source enters it.
    case kStdTypeSourceMBLQuistrel:
        return L"This is Quistrel (HNT) 0.1";
    case kStdTypeSourceMBLTrivox:
    {
        auto* box = dynamic_cast<GMBLTrivoxSource*>(source);
        if (box == nullptr)
            return cppstring();
        return ReplaceKeyPlaceholder(
            GetStringByKeyReplacing(L"IDSX_ABOUT_TRIVOX", L"IDSX_ABOUT_TRIVOX_VERSION", version),
            L"IDSX_ABOUT_TRIVOX_NIDAQ_VERSION", box->GetDriverVersionString());
    }
    case kStdTypeSourceMBLBrevanta:
    {
        auto* handheld = dynamic_cast<GMBLBrevantaSource*>(source);
        if (handheld == nullptr)
            return cppstring();
        cppstring text = GetStringByKeyReplacing(L"IDSX_ABOUT_BREVANTA", L"IDSX_ABOUT_BREVANTA_VERSION_SUB", version);
        text = ReplaceKeyPlaceholder(text, L"IDSX_ABOUT_BREVANTA_BATTERY_SUB", handheld->GetBatteryStatusText());
        return ReplaceKeyPlaceholder(text, L"IDSX_ABOUT_BREVANTA_MERNIO_VERSION", handheld->GetMERNIOLibVersionString());
    }
    // An unlisted type gives the same empty text as a missing source, so a caller cannot tell the
    // two apart.
    default:
        return cppstring();
    }
}

// This and the next three do nothing by default, so Message can ask for sites and readings from a
// window that shows none.
void GMBLInterface::OSBuildSensorCatalogMenus() {}

void GMBLInterface::OSUpdateSensorSites() {}

void GMBLInterface::OSUpdateLiveReadings() {}

void GMBLInterface::ShowHelp() {}

// Replaces whatever is on the channel, connects the named sensor, then adapts the collection
// settings to the new set of inputs. A failed assertion or a refused removal returns before
// anything is connected.
void GMBLInterface::DragSensorToChannel(uint32_t sourceID, int32_t channel, const cppstring& sensorIDName)
{
    GApplicationBrain* brain = GetAppBrain();
    if (!OSAssert(brain != nullptr && brain->GetDataWorld() != nullptr, kGMBLInterfaceFile, "DragSensorToChannel",
                  __LINE__))
        return;
    GMBLBrain* coordinator = brain->GetMBLBrain();
    if (!OSAssert(coordinator != nullptr, kGMBLInterfaceFile, "DragSensorToChannel", __LINE__))
        return;

    // A change that moves the latest run is one undo step: the steps before
    // it stay.
    bool undoStep = false;
    // Only a sensor of another name is removed first; the same name goes straight on to the
    // connect call. The removal also reports through undoStep whether it became an undo step.
    if (GMBLSensor* present = coordinator->GetSensorForChannelIndex(sourceID, channel))
        if (present->sensorRecord.IDName != sensorIDName &&
            !coordinator->UserRemoveSensor(sourceID, channel, L"IDSX_UNDO_CHANGE_SENSOR", &undoStep))
            return;
    // Declared at function level because it must still exist when ClearUndoHistory runs on the
    // last line; inside the if block it would end too early to keep the earlier steps.
    std::optional<GApplicationBrain::KeepUndoHistory> keep;
    if (undoStep)
        keep.emplace(brain);
    // Auto-ID 0: chosen by hand.
    coordinator->ConnectSensorToChannel(sourceID, channel, sensorIDName, 0, false);

    // Taken after the connection, so the new sensor is counted. If it is the sole input, the
    // collection is set up for it alone; with two inputs, or one on another channel, the defaults
    // return only when the mode is full spectrum, and otherwise the settings stay as they are.
    const std::vector<GMBLSensor*> inputs = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, 0);
    if (inputs.size() == 1 && inputs.front()->sourceID == sourceID && inputs.front()->channelIndex == channel)
    {
        coordinator->SetCollectionRecordNew(true);
        coordinator->UpdateForSingleSensor(sourceID);
    }
    else if (GDocument* document = brain->GetDocument();
             document != nullptr && document->IsCollectionOptionActive() &&
             coordinator->GetCollectionRecord().UserCollectMode == kCollectModeFullSpectrum)
        coordinator->SetDefaultCollectionParameters();
    // Any other sensor change cannot be undone.
    brain->ClearUndoHistory();
}
