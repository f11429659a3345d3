/*
 * Ties a data source to a handheld: it holds the device object, reads its version, chooses the
 * handler that collects, and answers questions about channels, firmware and remote collection.
 * InitDevice replaces the device object, and GetDeviceHandle and GetFTLDeviceHandle reach through
 * it to the library handles, giving null when there is no device. MBLTestConnection sends its
 * version command through the first of these, and MBLCreateCollectHandler picks a handler from the
 * coordinator's collection record. The folder texts and the firmware file record are kept at file
 * scope and shared by the sources.
 */
#include "core/handheld/GMBLBrevantaSource.h"

#include <cmath>
#include <mutex>
#include <typeinfo>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"
#include "core/collection/GMBLCollectHandlerBrevantaRT.h"
#include "core/collection/GMBLCollectHandlerBrevantaSlow.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GBrevantaDevice.h"
#include "core/interfacebox/GFirmwareUpdaterBrevanta.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"

namespace
{
const char kBrevantaSourceFile[] = "GMBLBrevantaSource";
const wchar_t kBrevantaFirmwarePattern[] = L"BrevantaFirmware*.hex";
constexpr uint32_t kVersionTimeoutMs = 1000;

BrevantaFolderTexts gFolderTexts;
std::mutex gFolderTextsMutex;
GMBLSource::KeptFirmwareFile gBrevantaFirmwareFile;

void LoadFolderTexts()
{
    // The lock lets sources made on different threads load the texts once. A filled rootFolder
    // marks them as loaded; it is assigned first, but under the lock, so another loader waits
    // until the rest are in too.
    std::lock_guard<std::mutex> hold(gFolderTextsMutex);
    if (!gFolderTexts.rootFolder.empty())
        return;
    gFolderTexts.rootFolder = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_ROOT_FOLDER");
    gFolderTexts.dataFolder = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_DATA_FOLDER");
    gFolderTexts.browserRootName = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_ZQ_ABSTRACT_ROOT");
    gFolderTexts.externalDrivesName = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_EXTERNAL_DRIVES_NAME");
    gFolderTexts.externalDrivesFolder = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_EXTERNAL_DRIVES_FOLDER");
    gFolderTexts.browserExternalDriveName =
        GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_ZQ_ABSTRACT_EXTERNAL_DRIVE_NAME");
    gFolderTexts.remoteFolder = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_REMOTE_FOLDER");
    gFolderTexts.remoteRetrievalName = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_REMOTE_RETRIEVAL_NAME");
    gFolderTexts.remoteSetupName = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_REMOTE_SETUP_NAME");
    gFolderTexts.systemFolder = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_SYSTEM_FOLDER");
    gFolderTexts.builtInSensorsFolder = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_SYSTEM_BUILTIN");
    gFolderTexts.deviceIDFolder = GetStringByKey(L"IDSX_BREVANTA_FILE_BROWSER_SYSTEM_DEVICEID");
}

// The table entry the channel's distance from the key's entry names.
cppstring ChannelTableText(const wchar_t* firstKey, int32_t channel)
{
    // Channel 1 is the key's own entry and the others must follow it in channel order: channel 3
    // reads first + 2. A negative index or a channel outside kFirstChannel to kLastChannel gives
    // an empty text.
    const int32_t first = GetStringIndexByKey(firstKey);
    if (first < 0 || channel < GMBLBrevantaSource::kFirstChannel || channel > GMBLBrevantaSource::kLastChannel)
        return cppstring();
    return GetStringByIndex(uint32_t(first + channel - 1));
}
}

GMBLBrevantaSource::GMBLBrevantaSource(GStdObject* parent)
    : GMBLBufferedMeasurementSource(kStdTypeSourceMBLBrevanta, parent)
{
    // Must come before fBrowserFolder is built, which reads browserRootName; a root named Data
    // would give /Data/.
    LoadFolderTexts();
    ResetInternalSensorMap();
    fBrowserFolder = L"/" + GetFolderTexts().browserRootName + L"/";
}

GMBLBrevantaSource::~GMBLBrevantaSource() = default;

const BrevantaFolderTexts& GMBLBrevantaSource::GetFolderTexts() { return gFolderTexts; }

// --- Device --------------------------------------------------------------------

int32_t GMBLBrevantaSource::InitDevice(const GPortRef* port)
{
    if (port == nullptr)
        return -1;
    SetPortRef(*port);
    // The old device's handles are closed before it goes.
    if (auto* old = dynamic_cast<GBrevantaDevice*>(GetDevice()))
        old->Close();
    GDeviceIOSource::DeleteDevice();
    // A port of type -1 or without a display name leaves the source with no device; that still
    // counts as success and returns 0.
    if (port->portType != -1 && !port->displayName.empty())
        SetDevice(new GBrevantaDevice(kStdTypeDeviceIOBrevanta, this, *port));
    return 0;
}

int32_t GMBLBrevantaSource::InitDevice(const GPortRef& port) { return InitDevice(&port); }

MERNIO_DEVICE_HANDLE GMBLBrevantaSource::GetDeviceHandle() const
{
    // Asked once a converted value during a run: the exact type is told
    // without the search of a cast.
    GDeviceIO* owned = GetDevice();
    if (owned == nullptr)
        return nullptr;
    // A class derived from GBrevantaDevice fails the typeid test but is still found by the
    // dynamic_cast; a device of another class gives null.
    auto* device = typeid(*owned) == typeid(GBrevantaDevice) ? static_cast<GBrevantaDevice*>(owned)
                                                              : dynamic_cast<GBrevantaDevice*>(owned);
    return device != nullptr ? device->GetDeviceHandle() : nullptr;
}

MERNIO_DEVICE_HANDLE GMBLBrevantaSource::GetFTLDeviceHandle() const
{
    auto* device = dynamic_cast<GBrevantaDevice*>(GetDevice());
    return device != nullptr ? device->GetFTLDeviceHandle() : nullptr;
}

bool GMBLBrevantaSource::IsDeviceUsable() const
{
    auto* device = dynamic_cast<GBrevantaDevice*>(GetDevice());
    return device == nullptr || device->IsUsable();
}

// Turns false once the person declines or the library refuses ownership, until InitDevice makes a
// new device object with a fresh flag.
bool GMBLBrevantaSource::ShouldRetryUnknownVersion() { return IsDeviceUsable(); }

cppstring GMBLBrevantaSource::GetMERNIOLibVersionString() { return GetMERNIOLibraryVersionText(); }

void GMBLBrevantaSource::GetUnusedPorts(bool menuForm, std::vector<cppstring>* names, std::vector<int32_t>* kinds)
{
    GBrevantaDevice::GetUnusedPorts(menuForm, names, kinds);
}

// --- Document tags and messages ---------------------------------------------------

void GMBLBrevantaSource::WriteToXMBLStream(std::wostream* stream)
{
    if (!OSAssert(stream != nullptr, kBrevantaSourceFile, "WriteToXMBLStream", __LINE__))
        return;
    WriteStartTag(stream, kTagMBLBrevantaSource, true);
    // Calls GMBLSource directly, so an override in GMBLBufferedMeasurementSource would be passed
    // over; ProcessTag does the same, which keeps writing and reading matched.
    GMBLSource::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLBrevantaSource, true);
}

bool GMBLBrevantaSource::ProcessTag(GFileIO* reader, int tag)
{
    if (!OSAssert(reader != nullptr, kBrevantaSourceFile, "ProcessTag", __LINE__))
        return false;
    // Broadcasts are held off while the tag is read, so listeners do not react to half-read
    // settings. The result is kept aside so that broadcasting is enabled again before the return.
    DisableBroadcasting();
    const bool result = GMBLSource::ProcessTag(reader, tag);
    EnableBroadcasting();
    return result;
}

int GMBLBrevantaSource::Message(int message, void* data)
{
    // The first connected handheld answers; the terminal lets the person
    // pick among them.
    if (message == kMsgOpenZQTerminal && GetPortType() != -1 && GetDevice() != nullptr && GetDevice()->IsOpen())
    {
        OpenZQTerminal();
        return 1;
    }
    return GMBLSource::Message(message, data);
}

// --- Connection ------------------------------------------------------------------

double GMBLBrevantaSource::VersionFromReply(const uint8_t* reply)
{
    // Both bytes are packed decimal, one digit in each half: minor 0x25 and major 0x13 give 10 + 3
    // + 0.2 + 0.05 = 13.25. Byte 0 is not read.
    const uint8_t minor = reply[1];
    const uint8_t major = reply[2];
    return 10.0 * (major >> 4) + (major & 0x0F) + 0.1 * (minor >> 4) + 0.01 * (minor & 0x0F);
}

int32_t GMBLBrevantaSource::MBLTestConnection()
{
    // Cleared first so that a failed or short reply leaves no digits of an earlier one.
    for (uint8_t& byte : fVersionReply)
        byte = 0;
    uint32_t length = kVersionReplySize;
    if (MERNIO_Device_SendCmdAndGetResponse(GetDeviceHandle(), kCmdGetVersion, nullptr, 0, fVersionReply, &length,
                                            kVersionTimeoutMs) != MERNIO_SUCCESS)
        return -1;
    const double version = VersionFromReply(fVersionReply);
    Trace(L"Version from device: " + ConvertRealToString(version, 3, 0), kBrevantaSourceFile, "MBLTestConnection",
          __LINE__);
    // Reached only after a successful reply; a failure returns -1 and leaves the stored version as
    // it was.
    SetVersionNumber(version);
    return 0;
}

void GMBLBrevantaSource::MBLCreateCollectHandler()
{
    // Collection and live readouts are stopped before the old handler is removed, so neither is
    // left running while the source has no handler.
    MBLStopCollection();
    MBLStopLiveReadouts();
    SetCollectHandler(nullptr);

    GMBLBrain* coordinator = GetMBLBrain(false);
    // Without a coordinator the record keeps its default values, and the choice below is made from
    // those.
    GCollectionRecord record;
    if (coordinator != nullptr)
        record = coordinator->GetCollectionRecord();

    GMBLCollectHandler* handler = nullptr;
    if (record.UserCollectMode == kCollectModeDigitalEvents)
        handler = new GMBLCollectHandlerBrevantaDigitalEvents(this);
    else if (record.UserCollectMode == kCollectModeTimeBased &&
             (coordinator == nullptr ||
              coordinator->GetSensorPtrVector(GMBLBrain::kSensorsDigitalNotMD, GetID()).empty()))
    {
        // Reached only in time-based mode with no sensor of this source in the
        // kSensorsDigitalNotMD list. A period equal to the threshold already counts as slow; a
        // shorter one leaves handler null, and the real-time handler below takes it, as it does
        // every other case not matched here.
        if (record.DeltaT >= GetSlowCollectionThreshold())
            handler = new GMBLCollectHandlerBrevantaSlow(this);
    }
    if (handler == nullptr)
    {
        auto* realTime = new GMBLCollectHandlerBrevantaRT(this);
        realTime->SetOversampleCount(1);
        handler = realTime;
    }
    OSAssert(handler != nullptr, kBrevantaSourceFile, "MBLCreateCollectHandler", __LINE__);
    SetCollectHandler(handler);
}

// --- Answers ---------------------------------------------------------------------

int32_t GMBLBrevantaSource::MBLGetChannelType(int32_t channel) { return IsDigitalChannel(channel) ? 1 : 0; }

int32_t GMBLBrevantaSource::GetSynchronizationDelay()
{
    return int32_t(GetNumberByKey(L"IDSX_SYNCHRONIZATION_BREVANTA", 0.0));
}

bool GMBLBrevantaSource::SupportsFirmwareUpdate() { return false; }

double GMBLBrevantaSource::GetRequiredFirmwareVersion()
{
    return GetNumberByKey(L"IDSX_BREVANTA_REQUIRED_FW_VERSION", 1.0);
}

GFirmwareUpdater* GMBLBrevantaSource::CreateFirmwareUpdater() { return new GFirmwareUpdaterBrevanta(this); }

cppstring GMBLBrevantaSource::GetFirmwareFilePattern() { return kBrevantaFirmwarePattern; }

// The record is shared at file scope, so every source draws its file name and version from the
// same one, and ForgetFirmwareFileForTesting resets it for all of them at once.
cppstring GMBLBrevantaSource::GetFirmwareFileName() { return GetKeptFirmwareFileName(&gBrevantaFirmwareFile); }

double GMBLBrevantaSource::GetAvailableFirmwareVersion() { return GetKeptFirmwareVersion(&gBrevantaFirmwareFile); }

void GMBLBrevantaSource::ForgetFirmwareFileForTesting() { gBrevantaFirmwareFile = KeptFirmwareFile(); }

bool GMBLBrevantaSource::IsAnalogChannel(int32_t channel)
{
    return (channel >= 1 && channel <= 4) || channel == kBuiltInChannel;
}

// Whatever IsAnalogChannel does not name is digital, so a number outside the channel range also
// answers true; callers with an unchecked number have to test the range themselves.
bool GMBLBrevantaSource::IsDigitalChannel(int32_t channel) { return !IsAnalogChannel(channel); }

int32_t GMBLBrevantaSource::GetFirstChannel() { return kFirstChannel; }

int32_t GMBLBrevantaSource::GetLastChannel() { return kLastChannel; }

cppstring GMBLBrevantaSource::GetChannelFullName(int32_t channel)
{
    return ChannelTableText(L"IDSX_BREVANTA_FULL_NAMES_CH1", channel);
}

cppstring GMBLBrevantaSource::GetChannelShortName(int32_t channel)
{
    return ChannelTableText(L"IDSX_BREVANTA_SHORT_NAMES_CH1", channel);
}

bool GMBLBrevantaSource::IsBuiltInSensorChannel(int32_t channel) { return channel == kBuiltInChannel; }

// The answers from here to CanStoreDeviceID are constants: none asks the device, so they are the
// same with no handheld connected.
bool GMBLBrevantaSource::SupportsRemoteCollection() { return true; }

bool GMBLBrevantaSource::IsRemoteSetupOK() { return true; }

bool GMBLBrevantaSource::RunRemoteSetupDialog() { return true; }

bool GMBLBrevantaSource::ClearsRemoteDataAfterRetrieval() { return true; }

bool GMBLBrevantaSource::CanMakeRemoteDataAvailable() { return true; }

bool GMBLBrevantaSource::DisablesSensorsOnRemoteRetrieval() { return true; }

bool GMBLBrevantaSource::CanIdentify() { return false; }

bool GMBLBrevantaSource::CanStoreDeviceID() { return true; }

int32_t GMBLBrevantaSource::GetNumOversamplesForPeriod(double period)
{
    // A little slack keeps a period of whole ticks, such as 0.05 s built
    // of 50000 microsecond ticks, from losing its last millisecond.
    const double milliseconds = std::trunc(period * 1000.0 * (1.0 + 1e-9));
    // Written as a negated test so that a period that is not a number also gives 1, as do 0,
    // negative periods and those under 2 ms. From there each whole millisecond counts one: 0.05 s
    // gives 50.
    if (!(milliseconds > 1.0))
        return 1;
    // Caps the count before the cast, which would be undefined for a value too large for int32_t:
    // 2.5 s gives 1000, not 2500.
    if (milliseconds > 999.0)
        return 1000;
    return int32_t(milliseconds);
}

double GMBLBrevantaSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    return GetLegalCollectionPeriod(record);
}
