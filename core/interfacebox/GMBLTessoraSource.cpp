/*
 * Connects the program to one interface box and answers questions about it from the box's last
 * status reply. InitDevice makes the serial or USB device, OnDeviceOpened sets up a serial line,
 * and GetStatus sends the status command and keeps the parsed values under a lock. The version,
 * error value, battery state and device ID are then read from those kept values by index, so they
 * are only as fresh as the last GetStatus. Commands share a wait that depends on the kind of
 * device, and the power commands record whether the box was told to stay on. The record of the
 * firmware file found is shared by the sources of the process, while the status and its lock
 * belong to each source.
 */
#include "core/interfacebox/GMBLTessoraSource.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerTessora.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GSerialDevice.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GFirmwareUpdaterTessora.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kTessoraSourceFile[] = "GMBLTessoraSource";
const wchar_t kTessoraFirmwarePattern[] = L"base-qv*.hex";
constexpr double kDefaultRequiredFirmwareVersion = 6.0626;
// These two kinds are the portType values that InitDevice tests as 0 and 2, so a kind from
// GetUnusedPorts can choose the device. Change them together.
constexpr int32_t kSerialPortKind = 0;
constexpr int32_t kUSBPortKind = 2;
// The status reply's length and the read time-out it is read with.
constexpr int32_t kStatusReplyBytes = 243;
constexpr uint32_t kStatusReadTimeOutMilliseconds = 3000;
// The serial line settings of the box.
constexpr int32_t kSerialBufferBytes = 65536;
constexpr int32_t kSerialBaudRate = 38400;

// The firmware file found for the box, kept for the process.
GMBLSource::KeptFirmwareFile gTessoraFirmwareFile;

// Holds the status lock for a scope when it could be had.
class TessoraStatusLock
{
public:
    // The try gives up after the wait limit, so a caller must ask IsHeld before it touches
    // fLastStatus.
    explicit TessoraStatusLock(GTLXMutex mutex)
        : fMutex(mutex), fHeld(OSTryLockRecursiveMutex(mutex, GMBLTessoraSource::kStatusLockWaitMilliseconds))
    {
        if (!fHeld)
            Trace(L"ERROR!!! Timeout while waiting to lock status", kTessoraSourceFile, "GetLastStatusValue", __LINE__);
    }
    ~TessoraStatusLock()
    {
        // A mutex that was never locked here must not be unlocked, so the destructor looks at the
        // result of the try.
        if (fHeld)
            OSUnlockRecursiveMutex(fMutex);
    }
    // A copy would unlock the same mutex a second time.
    TessoraStatusLock(const TessoraStatusLock&) = delete;
    TessoraStatusLock& operator=(const TessoraStatusLock&) = delete;
    bool IsHeld() const { return fHeld; }

private:
    GTLXMutex fMutex;
    bool fHeld;
};
}

GMBLTessoraSource::GMBLTessoraSource(GStdObject* parent) : GMBLSource(kStdTypeSourceMBLTessora, parent)
{
    // The ID in the name keeps the mutexes of two sources apart.
    fStatusMutex = OSNewRecursiveMutex(L"LastStatusMutex" + std::to_wstring(GetID()));
    fSerialCommandWait = SerialCommandWaitFromText(GetStringByKey(L"IDSX_TESSORA_SERIAL_MS_TIMEOUT"));
}

GMBLTessoraSource::~GMBLTessoraSource()
{
    // The device goes while this class is still whole: DeleteDevice may send the power-save
    // command with this class's command wait. In the base's destructor the overrides of this class
    // are no longer reached.
    DeleteDevice();
    OSDeleteRecursiveMutex(&fStatusMutex);
}

int32_t GMBLTessoraSource::InitDevice(const GPortRef& port)
{
    SetPortRef(port);
    // The base's version is called by name, so an old device is dropped without the power-save
    // command that this class's DeleteDevice sends.
    GDeviceIOSource::DeleteDevice();
    if (port.portType == -1 || port.location.empty())
        return 0;
    // Stays null for a port type other than 0 and 2. The source then has a port but no device, and
    // the answer is still 0.
    GDeviceIO* device = nullptr;
    if (port.portType == 0)
        device = new GSerialDevice(kStdTypeDeviceIOSerial, this, port);
    else if (port.portType == 2)
        device = new GUSBTessoraDevice(kStdTypeDeviceIOUSBTessora, this, port);
    if (device != nullptr)
        SetDevice(device);
    return 0;
}

// --- Document tags -------------------------------------------------------------

void GMBLTessoraSource::WriteToXMBLStream(std::wostream* stream)
{
    if (!OSAssert(stream != nullptr, kTessoraSourceFile, "WriteToXMBLStream", __LINE__))
        return;
    WriteStartTag(stream, kTagMBLTessoraSource, true);
    GMBLSource::WriteToXMBLStream(stream);
    WriteFlagTag(stream, kTagMBLTessora_EnhancedTiming, fEnhancedTiming);
    WriteEndTag(stream, kTagMBLTessoraSource, true);
}

bool GMBLTessoraSource::ProcessTag(GFileIO* reader, int tag)
{
    if (!OSAssert(reader != nullptr, kTessoraSourceFile, "ProcessTag", __LINE__))
        return false;
    if (tag == kTagMBLTessora_EnhancedTiming)
    {
        fEnhancedTiming = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    }
    // Tags not handled here, such as those the base wrote between this source's start and end
    // tags, are the base's to read.
    return GMBLSource::ProcessTag(reader, tag);
}

void GMBLTessoraSource::CopySettingsFromSource(uint32_t sourceID)
{
    if (sourceID == 0 || sourceID == GetID())
        return;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    // The cast gives null both for an unknown ID and for a source of another class, and the flag
    // then stays as it was.
    if (auto* other = dynamic_cast<GMBLTessoraSource*>(coordinator->GetSourceByID(sourceID, false)))
        fEnhancedTiming = other->GetEnhancedTiming();
}

// --- Status --------------------------------------------------------------------

void GMBLTessoraSource::SetLastStatusValues(const std::vector<double>& values)
{
    // This lock waits without a limit, unlike the readers, which give up after
    // kStatusLockWaitMilliseconds.
    OSLockRecursiveMutex(fStatusMutex);
    fLastStatus = values;
    OSUnlockRecursiveMutex(fStatusMutex);
}

size_t GMBLTessoraSource::GetLastStatusValueCount()
{
    TessoraStatusLock lock(fStatusMutex);
    // A 0 can mean no status or a lock that was not had. GetDeviceID treats both alike and asks
    // the box again.
    return lock.IsHeld() ? fLastStatus.size() : 0;
}

double GMBLTessoraSource::GetLastStatusValue(size_t index)
{
    if (!OSAssert(index < kStatusValueCount, kTessoraSourceFile, "GetLastStatusValue", __LINE__))
        return std::numeric_limits<double>::quiet_NaN();
    TessoraStatusLock lock(fStatusMutex);
    // A valid index says nothing about the vector, which GetStatus empties before each exchange,
    // possibly on another thread. The size is therefore checked under the same lock as the read.
    if (!lock.IsHeld() || fLastStatus.size() != kStatusValueCount)
        return std::numeric_limits<double>::quiet_NaN();
    return fLastStatus[index];
}

const wchar_t* GMBLTessoraSource::GetBatteryKey(double statusValue)
{
    if (std::isnan(statusValue))
        return L"IDSX_BATTERY_REALLY_LOW";
    // Only the whole part counts: 0.9 gives 0 and is OK, 1.7 gives 1 and is low, 2.0 and -1.0 are
    // really low.
    const double level = std::trunc(statusValue);
    if (level == 0.0)
        return L"IDSX_BATTERY_OK";
    if (level == 1.0)
        return L"IDSX_BATTERY_LOW";
    return L"IDSX_BATTERY_REALLY_LOW";
}

bool GMBLTessoraSource::IsBatteryStatusOK()
{
    if (!GetStatus())
        return true;
    // If the value cannot be read at this point it is NaN, which never equals 0, so the answer is
    // false.
    return std::trunc(GetLastStatusValue(2)) == 0.0;
}

bool GMBLTessoraSource::IsOldRemoteFirmware()
{
    // Without a status the version is unknown, not old.
    const double version = GetLastStatusValue(0);
    // Both sides are rounded alike, so that a tiny difference in how a parsed version is stored
    // does not decide. 6.0626 is old, 6.0627 is not.
    return std::isfinite(version) && RoundToSixDigits(kNewRemoteFirmwareVersion) > RoundToSixDigits(version);
}

// --- Command waits -------------------------------------------------------------

int32_t GMBLTessoraSource::SerialCommandWaitFromText(const cppstring& text)
{
    const int32_t wait = ConvertStringToInt(text);
    if (wait < 0)
        return 0;
    return wait > kMaxSerialCommandWaitMilliseconds ? kMaxSerialCommandWaitMilliseconds : wait;
}

bool GMBLTessoraSource::UsesUSBWaits() const { return dynamic_cast<GSerialDevice*>(GetDevice()) == nullptr; }

int32_t GMBLTessoraSource::GetCommandDelay()
{
    return UsesUSBWaits() ? kUSBCommandWaitMilliseconds : fSerialCommandWait;
}

int32_t GMBLTessoraSource::GetLongCommandWait()
{
    return UsesUSBWaits() ? kUSBCommandWaitMilliseconds : kSerialLongCommandWaitMilliseconds;
}

// --- Channels ------------------------------------------------------------------

int32_t GMBLTessoraSource::MBLGetChannelType(int32_t channel)
{
    if (channel >= 1 && channel <= 4)
        return 0;
    if (channel == 5 || channel == 6)
        return 1;
    OSAssert(false, kTessoraSourceFile, "MBLGetChannelType", __LINE__);
    return 0;
}

bool GMBLTessoraSource::SupportsAnalogOutput() { return true; }

int32_t GMBLTessoraSource::GetAnalogOutputChannel() { return 4; }

// Channel 4 also passes IsAnalogChannel, so a caller that must tell output from input cannot rely
// on that test alone.
bool GMBLTessoraSource::IsAnalogOutputChannel(int32_t channel) { return channel == 4; }

bool GMBLTessoraSource::IsAnalogChannel(int32_t channel) { return channel >= 1 && channel <= 4; }

bool GMBLTessoraSource::IsDigitalChannel(int32_t channel) { return channel == 5 || channel == 6; }

int32_t GMBLTessoraSource::GetFirstChannel() { return 1; }

int32_t GMBLTessoraSource::GetLastChannel() { return 6; }

cppstring GMBLTessoraSource::GetChannelFullName(int32_t channel)
{
    // The check comes before the name lookup, so a refused channel gives an empty text and never
    // reaches the table function.
    return IsDigitalOrAnalogProbe(channel) ? GetTessoraChannelName(channel) : cppstring();
}

cppstring GMBLTessoraSource::GetChannelShortName(int32_t channel)
{
    return IsDigitalOrAnalogProbe(channel) ? GetTessoraChannelShortName(channel) : cppstring();
}

// The result indexes the two-entry heater and output-line arrays. A refused channel also gives 0,
// the index of channel 5, so the caller should check the channel first.
int32_t GMBLTessoraSource::GetDigitalIndexFromChannelIndex(int32_t channel)
{
    if (channel == 5 || channel == 6)
        return channel - 5;
    OSAssert(false, kTessoraSourceFile, "GetDigitalIndexFromChannelIndex", __LINE__);
    return 0;
}

int32_t GMBLTessoraSource::GetSensorOrder(const GMBLSensor* sensor)
{
    if (!OSAssert(sensor != nullptr, kTessoraSourceFile, "GetSensorOrder", __LINE__))
        return 0;
    const int32_t channel = sensor->channelIndex;
    // A channel refused here sorts by its own number and skips the ID conversions below.
    if (!IsDigitalOrAnalogProbe(channel))
        return channel;
    if (IsDigitalChannel(channel) && sensor->sensorRecord.IDName != L"MD")
        return ConvertChannelIndexToDigitalChannelID(channel);
    return ConvertChannelIndexToID(channel);
}

// --- Firmware ------------------------------------------------------------------

bool GMBLTessoraSource::SupportsFirmwareUpdate() { return true; }

double GMBLTessoraSource::GetRequiredFirmwareVersion()
{
    // The string table's number wins, and the constant is the fallback.
    return GetNumberByKey(L"IDSX_TESSORA_REQUIRED_FW_VERSION", kDefaultRequiredFirmwareVersion);
}

GFirmwareUpdater* GMBLTessoraSource::CreateFirmwareUpdater() { return new GFirmwareUpdaterTessora(this); }

cppstring GMBLTessoraSource::GetFirmwareFilePattern() { return kTessoraFirmwarePattern; }

cppstring GMBLTessoraSource::GetFirmwareFileName() { return GetKeptFirmwareFileName(&gTessoraFirmwareFile); }

double GMBLTessoraSource::GetAvailableFirmwareVersion() { return GetKeptFirmwareVersion(&gTessoraFirmwareFile); }

// Compares with the firmware file found, while IsFirmwareUpToDate compares with the required
// version, so both can be true. With 6.0626 required and on the box, a file of 6.07 is an
// available update for a box that is up to date.
bool GMBLTessoraSource::IsFirmwareUpdateAvailable() { return GetAvailableFirmwareVersion() > versionNumber; }

// versionNumber is set from the status by MBLTestConnection, so the answer follows the last
// successful test.
bool GMBLTessoraSource::IsFirmwareUpToDate() { return GetRequiredFirmwareVersion() <= versionNumber; }

void GMBLTessoraSource::ForgetFirmwareFileForTesting() { gTessoraFirmwareFile = KeptFirmwareFile(); }

// --- Ports ---------------------------------------------------------------------

void GMBLTessoraSource::GetUnusedPorts(bool menuForm, std::vector<cppstring>* names, std::vector<int32_t>* kinds)
{
    if (!OSAssert(names != nullptr, kTessoraSourceFile, "GetUnusedPorts", __LINE__))
        return;
    names->clear();
    GMBLBrain* coordinator = GetMBLBrain(false);
    // Without a coordinator no port counts as in use.
    auto inUse = [coordinator](const cppstring& port) {
        return coordinator != nullptr && coordinator->IsPortInUse(port);
    };
    const cppstring balance = GetStringByKey(L"IDSX_TYPE_NAME_SOURCE_MBL_OHAUSSCOUTPRO");
    for (const cppstring& port : GSerialDevice::OSGetAvailablePorts())
    {
        // The test for an empty text matters: find would match it at position 0 in each port name,
        // and no serial port would be listed.
        if (inUse(port) || (!balance.empty() && port.find(balance) != cppstring::npos))
            continue;
        names->push_back(port);
        if (kinds != nullptr)
            kinds->push_back(kSerialPortKind);
    }
    for (const cppstring& path : GUSBTessoraDevice::GetListOfAvailableDevices())
    {
        if (inUse(path))
            continue;
        // In menu form each free box gets the same text, so the path cannot be recovered from the
        // name.
        names->push_back(menuForm ? GetStringByKey(L"IDSX_CONNECT_TESSORA") : path);
        if (kinds != nullptr)
            kinds->push_back(kUSBPortKind);
    }
}

// --- Connection and status -----------------------------------------------------

bool GMBLTessoraSource::IsStatusReply(const std::vector<double>& values)
{
    // The tolerance is far below the spacing of doubles near 8888, so the marker must match
    // exactly. A NaN fails the comparison too.
    return values.size() == kStatusValueCount && std::fabs(values[3] - 8888.0) <= 1.1e-99;
}

bool GMBLTessoraSource::GetStatus()
{
    // The old values go first, so that an early return below does not leave an outdated status to
    // be taken for a new one.
    SetLastStatusValues({});
    GDeviceIO* device = GetDevice();
    if (device == nullptr)
        return false;
    if (!device->IsOpen())
    {
        // Open gets a pointer to a local copy, not to the source's own port.
        GPortRef port(GetPortRef());
        device->Open(&port);
        if (!device->IsOpen())
            return false;
    }
    // The reply is read by length, so bytes left from earlier traffic would be taken as its
    // beginning and shift the rest.
    device->ClearIO();
    WakeInterface();
    bool text = true;
    // The reply is parsed as text below, so the device must be in text mode before the command
    // goes out.
    device->Message(kMsgDeviceSetTextMode, &text);
    MBLCommandToInterface(kTessoraStatusCommand, GetCommandDelay());
    // This time-out stays on the device after the return. A caller that needs the former one must
    // restore it, as AfterFirmwareUpdate does.
    device->SetTimeOut(kStatusReadTimeOutMilliseconds);

    // The extra byte holds the terminating zero that the parser's character pointer needs.
    std::vector<uint8_t> reply(kStatusReplyBytes + 1, 0);
    int32_t count = kStatusReplyBytes;
    int32_t result = MBLRawBytesFromInterface(reply.data(), &count, kStatusReplyBytes, kStatusReadTimeOutMilliseconds);
    // Any short count asks once more, 100 of 243 as well as 0. The second read is given the buffer
    // from its start, so a partial first reply is not joined to it.
    if (count < kStatusReplyBytes)
    {
        Trace(L"Num bytes returned in GetStatus() was 0! Sending another GetStatus.", kTessoraSourceFile, "GetStatus",
              __LINE__);
        MBLCommandToInterface(kTessoraStatusCommand, GetCommandDelay());
        // The count carries the result of the first read and must be set to the full length again.
        count = kStatusReplyBytes;
        result = MBLRawBytesFromInterface(reply.data(), &count, kStatusReplyBytes, kStatusReadTimeOutMilliseconds);
    }
    // The reply must be complete and the read free of error, whichever of the two reads supplied
    // it.
    if (result != 0 || count != kStatusReplyBytes)
    {
        Trace(L"nError bad or nBytes != kNum... in GetStatus", kTessoraSourceFile, "GetStatus", __LINE__);
        return false;
    }
    // The lock is taken only after the slow exchange with the box, so readers do not wait for the
    // line.
    if (!OSTryLockRecursiveMutex(fStatusMutex, kStatusLockWaitMilliseconds))
    {
        Trace(L"Error trying to lock status", kTessoraSourceFile, "GetStatus", __LINE__);
        return false;
    }
    reply[kStatusReplyBytes] = 0;
    std::vector<double> values;
    ParseFullBlock(reinterpret_cast<const char*>(reply.data()), &values);
    if (!IsStatusReply(values))
    {
        Trace(L"Bad Status", kTessoraSourceFile, "GetStatus", __LINE__);
        // A reply without the right count or marker is stored as empty, and readers then get NaN
        // instead of doubtful numbers.
        values.clear();
    }
    fLastStatus = values;
    // Worked out before the unlock, because another thread may replace the values right after it.
    const bool held = fLastStatus.size() == kStatusValueCount;
    OSUnlockRecursiveMutex(fStatusMutex);
    return held;
}

int GMBLTessoraSource::Message(int message, void* data)
{
    if (message == kMsgShowStatusError)
    {
        ShowStatusError();
        return 0;
    }
    if (HandleHeatMessage(message))
        return 0;
    return GMBLSource::Message(message, data);
}

void GMBLTessoraSource::ShowStatusError()
{
    // Lives to the end of the function, so the pause also covers the time the message box is open.
    StStopMBLActivity pause;
    // The result is not needed: after a failed read the value shown is NaN, and the message still
    // appears.
    GetStatus();
    MessageBox(GetSourceDescription(false) + L" Error value from status (appendix B in Tessora tech Ref): " +
               ConvertRealToString(GetLastStatusValue(1), 3, 0, false));
}

void GMBLTessoraSource::DeleteDevice()
{
    // A device that is not open has no box to power down.
    GDeviceIO* device = GetDevice();
    // The order of the tests keeps the command from a missing or closed device. The wait is asked
    // for while the device exists, since its kind decides between the serial and the USB wait. A
    // failed send is only traced, and the device is deleted all the same.
    if (device != nullptr && device->IsOpen() &&
        MBLCommandToInterface(kTessoraSavePowerCommand, GetCommandDelay()) != 0)
        Trace(L"Failure Powering down Tessora", kTessoraSourceFile, "DeleteDevice", __LINE__);
    GDeviceIOSource::DeleteDevice();
}

int32_t GMBLTessoraSource::MBLTestConnection()
{
    // A failed status leaves the version number as it was.
    if (!GetStatus())
        return -1;
    SetVersionNumber(GetLastStatusValue(0));
    return 0;
}

void GMBLTessoraSource::AfterFirmwareUpdate()
{
    GDeviceIO* device = GetDevice();
    // While the update is marked as running, the line belongs to it and no status is asked.
    if (device == nullptr || !device->IsOpen() || IsUpdatingFirmware())
        return;
    // The status read keeps the time-out the update left.
    const uint32_t timeOut = device->GetTimeOut();
    MBLTestConnection();
    // GetStatus sets 3000 ms, so a device left at 500 ms by the update would otherwise keep the
    // longer time-out.
    device->SetTimeOut(timeOut);
}

void GMBLTessoraSource::MBLInitAfterConnect()
{
    // PowerAlwaysOn sends a wake of its own, so a box on an open device gets two.
    WakeInterface();
    PowerAlwaysOn();
}

void GMBLTessoraSource::OnDeviceOpened(GDeviceIO* device)
{
    auto* serial = dynamic_cast<GSerialDevice*>(device);
    if (serial == nullptr)
        return;
    // Holds until another call sets a time-out, as GetStatus does before it reads.
    serial->SetTimeOut(0);
    serial->OSSetUpPort(0, 3, 0);
    serial->OSSetBufferSize(kSerialBufferBytes);
    serial->OSSetBaudRate(kSerialBaudRate);
}

cppstring GMBLTessoraSource::GetDeviceID()
{
    // Asks the box only when no full status can be read and the source is connected, so repeated
    // calls normally cause no traffic.
    if (GetLastStatusValueCount() != kStatusValueCount && IsConnected())
        GetStatus();
    const double id = GetLastStatusValue(16);
    if (!std::isfinite(id))
        return cppstring();
    // Whole numbers are written without decimals: 1234567.0 gives "1234567", while 12.5 goes to
    // the conversion below. Under 1e15 a double holds whole numbers exactly and the cast cannot
    // overflow.
    if (id == std::trunc(id) && std::fabs(id) < 1e15)
        return std::to_wstring(static_cast<long long>(id));
    return ConvertRealToString(id, 6, 0, false);
}

void GMBLTessoraSource::WakeInterface() { MBLCommandToInterface(kTessoraWakeCommand, GetCommandDelay()); }

void GMBLTessoraSource::PowerAlwaysOn()
{
    if (GetPortType() == -1 || GetDevice() == nullptr || !GetDevice()->IsOpen())
        return;
    WakeInterface();
    MBLCommandToInterface(kTessoraPowerAlwaysOnCommand, GetCommandDelay());
    fPowerKeptOn = true;
}

// Sends with a wait of 0 and hands the wait back, so the caller can do other work before the time
// is up. An answer of 0 means that nothing was sent and there is nothing to wait for.
int32_t GMBLTessoraSource::WakeForPowerAhead()
{
    if (GetPortType() == -1 || GetDevice() == nullptr || !GetDevice()->IsOpen() ||
        MBLCommandToInterface(kTessoraWakeCommand, 0) < 0)
        return 0;
    return GetCommandDelay();
}

int32_t GMBLTessoraSource::PowerAlwaysOnAhead()
{
    // A negative result is a refused command, and fPowerKeptOn then keeps its value.
    if (GetPortType() == -1 || GetDevice() == nullptr || !GetDevice()->IsOpen() ||
        MBLCommandToInterface(kTessoraPowerAlwaysOnCommand, 0) < 0)
        return 0;
    fPowerKeptOn = true;
    return GetCommandDelay();
}

int32_t GMBLTessoraSource::SavePowerMode()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    // Tested before the pause below, so a running collection is neither paused nor sent a power
    // command.
    if (coordinator != nullptr && coordinator->GetCollectingFlag())
        return 0;
    StStopMBLActivity pause;
    bool keepPowered = fEnhancedTiming || IsAnalogOutputActive();
    // One such sensor is enough: with enhanced timing off and no analog output, a sensor with a
    // WarmUpTime of 5 keeps the box powered. Without a coordinator the two flags above decide
    // alone.
    if (!keepPowered && coordinator != nullptr)
        for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
            if (sensor->sensorRecord.WarmUpTime > 0.0 || (sensor->IsOutput() && sensor->GetChannelKind() == 1))
                keepPowered = true;
    fPowerKeptOn = keepPowered;
    if (MBLCommandToInterface(keepPowered ? kTessoraPowerAlwaysOnCommand : kTessoraSavePowerCommand, 0) < 0)
        return 0;
    return GetCommandDelay();
}

// Works only while the coordinator's collecting flag is set, so both the start and the stop must
// call it within that time. It uses the latest data set and takes the row count from its time
// column.
void GMBLTessoraSource::MarkHeaterColumns(bool atStart)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || !coordinator->GetCollectingFlag())
        return;
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (!OSAssert(latest != nullptr, kTessoraSourceFile, atStart ? "MBLStartCollection" : "MBLStopCollection",
                  __LINE__))
        return;
    GColumn* time = FindColumnByID(latest->GetBaseColumnID());
    if (time == nullptr)
        return;
    // A run that kept no row (a stored run the box took away with it) keeps
    // no empty first row of a heater either.
    const bool noRow = !atStart && time->GetCellCount() == 0;
    // The count is unsigned, so 0 minus 1 would wrap to a huge row, and the empty run is sent to
    // row 0 instead. With 10 time cells the last row is 9.
    const uint32_t row = atStart || noRow ? 0 : time->GetCellCount() - 1;
    for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(cppstring(L"HP"), GetID()))
    {
        GColumn* heater = FindColumnByID(coordinator->GetColumnIDForChannel(GetID(), sensor->channelIndex));
        // A heater without a column is skipped, and the others are still marked.
        if (!OSAssert(heater != nullptr, kTessoraSourceFile, "MarkHeaterColumns", __LINE__))
            continue;
        if (noRow)
        {
            // Clears the whole column, including the empty first row that the start of the run put
            // there.
            heater->DeleteCells(0, kColumnEnd);
            continue;
        }
        double value = 0.0;
        // A row that already has a number keeps it, so a pulse counted there is not overwritten by
        // the NaN.
        if (heater->GetValue(row, &value, true))
            continue;
        heater->SetValueAtAndAnnounce(row, std::numeric_limits<double>::quiet_NaN());
    }
}

int32_t GMBLTessoraSource::MBLStartCollection()
{
    // Marks row 0 before the base starts the run. The coordinator must have set its collecting
    // flag by then, or nothing is marked.
    MarkHeaterColumns(true);
    return GMBLSource::MBLStartCollection();
}

void GMBLTessoraSource::MBLStopCollection()
{
    // The stop adds the rows the table had not taken yet: the heaters' last
    // row is the run's after them.
    GMBLSource::MBLStopCollection();
    // The collecting flag must still be set after the base's stop returns, since MarkHeaterColumns
    // does nothing without it.
    MarkHeaterColumns(false);
}
