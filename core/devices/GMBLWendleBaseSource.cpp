/*
 * Holds what the sources built on a GWendleBaseDevice have in common: replacing the device, LED
 * control, status, identity, auto-ID and zeroing for a single sensor on channel 1. Derived sources
 * pass a factory to ReplaceDevice and supply the live reading, the sensor ID and the memory access
 * that the shared methods here call. Commands go through SendCmdAndGetResponse, where 0 means
 * success. Methods that need an open device ask GetUsableDevice, and Identify and zeroing also
 * pause other activity while they work.
 */
#include "core/devices/GMBLWendleBaseSource.h"

#include <cmath>
#include <cstring>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerWendleBase.h"
#include "core/devices/GWendleBaseDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char* const kWendleBaseSourceFile = "GMBLWendleBaseSource.cpp";

const uint8_t kWendleBaseCmdStatus = 16;
const uint8_t kWendleBaseCmdSetLED = 29;
const uint8_t kWendleBaseCmdGetLED = 30;
const uint8_t kWendleBaseCmdDeviceID = 32;
const int32_t kWendleBaseCommandTimeoutMs = 1000;
const int32_t kWendleBaseStatusLength = 5;
const int32_t kWendleBaseBlinkCount = 20;
const int32_t kWendleBaseBlinkMs = 50;
const int32_t kWendleBaseReadBlockTimeoutMs = 5000;
const int32_t kWendleBaseWriteBlockTimeoutMs = 15000;


// The firmware version in the status reply: two decimal digits a byte, the
// whole number in byte 2, then bytes 1, 4 and 3.
double WendleBaseVersionFromStatus(const uint8_t* status)
{
    // Each half byte is one decimal digit, so 0x12 counts as 12 and not 18. For bytes 1 to 4 of
    // 0x34, 0x12, 0x78, 0x56 the version is 12.345678.
    auto hi = [](uint8_t b) { return double(b >> 4); };
    auto lo = [](uint8_t b) { return double(b & 0x0F); };
    return 10.0 * hi(status[2]) + lo(status[2]) + 0.1 * hi(status[1]) + 0.01 * lo(status[1]) +
           0.001 * hi(status[4]) + 0.0001 * lo(status[4]) + 0.00001 * hi(status[3]) + 0.000001 * lo(status[3]);
}
}

GMBLWendleBaseSource::GMBLWendleBaseSource(int type, GStdObject* parent) : GMBLSource(type, parent) {}

GMBLWendleBaseSource::~GMBLWendleBaseSource()
{
    // The GMBLSource part still exists at this point, so an open device can take one last command.
    // The test also avoids the assertion SetLEDSetting raises when there is no device.
    if (GetUsableDevice() != nullptr)
        SetLEDSetting(kLEDReleased);
}

GWendleBaseDevice* GMBLWendleBaseSource::GetWendleDevice() const
{
    return dynamic_cast<GWendleBaseDevice*>(GetDevice());
}

GWendleBaseDevice* GMBLWendleBaseSource::GetUsableDevice() const
{
    GWendleBaseDevice* device = GetWendleDevice();
    // A device that exists but is closed counts as none, so callers can treat both cases with one
    // null test.
    return device != nullptr && device->IsOpen() ? device : nullptr;
}

// --- Document tags ---------------------------------------------------------------------

void GMBLWendleBaseSource::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, kWendleBaseSourceFile, "WriteToXMBLStream", __LINE__);
    if (stream == nullptr)
        return;
    GMBLSource::WriteToXMBLStream(stream);
}

void GMBLWendleBaseSource::WriteElement(std::wostream* stream, int tag)
{
    OSAssert(stream != nullptr, kWendleBaseSourceFile, "WriteElement", __LINE__);
    if (stream == nullptr)
        return;
    WriteStartTag(stream, tag, true);
    // The qualified call is essential: a derived WriteToXMBLStream calls WriteElement, so a
    // virtual call here would come straight back and recurse without end.
    GMBLWendleBaseSource::WriteToXMBLStream(stream);
    WriteEndTag(stream, tag, true);
}

// Answers 1 when the port names no device, 0 when the new device is open and -1 when opening
// failed. In the first and last case the source is left without a device but keeps the new port
// reference.
int32_t GMBLWendleBaseSource::ReplaceDevice(const GPortRef& port,
                                            GWendleBaseDevice* (*make)(GMBLWendleBaseSource* owner,
                                                                       const GPortRef& port))
{
    SetPortRef(port);
    DeleteDevice();
    if (port.portType == -1 || port.location.empty())
        return 1;
    // The factory decides the concrete device type; from SetDevice on, the source holds the
    // device, and DeleteDevice removes it if opening fails.
    GWendleBaseDevice* device = make(this, port);
    SetDevice(device);
    GPortRef argument(port);
    device->Open(&argument);
    // The state of the device decides, not the answer of Open.
    if (device->IsOpen())
        return 0;
    DeleteDevice();
    return -1;
}

bool GMBLWendleBaseSource::ProcessTag(GFileIO* reader, int tag)
{
    SetBroadcastEnableCount(GetBroadcastEnableCount() - 1);
    const bool handled = GMBLSource::ProcessTag(reader, tag);
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
    return handled;
}

// --- The LED ------------------------------------------------------------------------------

int32_t GMBLWendleBaseSource::SetLEDSetting(int32_t setting)
{
    // The first byte selects the setting and the second is 16 except for setting 3, which sends
    // 0x00 and 4. A setting outside 0 to 3 sends 0x00 and 16.
    uint8_t parameters[2] = {0x00, 16};
    switch (setting)
    {
    case 0:
        parameters[0] = 0xC0;
        break;
    case 1:
        parameters[0] = 0x40;
        break;
    case 2:
        parameters[0] = 0x80;
        break;
    case 3:
        parameters[1] = 4;
        break;
    default:
        break;
    }
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kWendleBaseSourceFile, "SetLEDSetting", __LINE__))
        return -1;
    return device->SendCmdAndGetResponse(kWendleBaseCmdSetLED, parameters, 2, nullptr, nullptr,
                                         kWendleBaseCommandTimeoutMs, 0);
}

int32_t GMBLWendleBaseSource::GetLEDSetting()
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kWendleBaseSourceFile, "GetLEDSetting", __LINE__))
        return 0;
    uint8_t reply[2] = {0, 0};
    int32_t length = 2;
    if (device->SendCmdAndGetResponse(kWendleBaseCmdGetLED, nullptr, 0, reply, &length, kWendleBaseCommandTimeoutMs,
                                      0) != 0)
        return 0;
    // The reverse of SetLEDSetting, judged by the first byte alone: 0x40 gives 1, 0x00 gives 3. A
    // missing device, a failed command and an unlisted byte all give 0, so 0 does not prove that
    // setting 0 is active.
    switch (reply[0])
    {
    case 0x00:
        return 3;
    case 0x40:
        return 1;
    case 0x80:
        return 2;
    default:
        return 0;
    }
}

// --- Measurements, status and identity ------------------------------------------------------

bool GMBLWendleBaseSource::StopMeasurements()
{
    // A closed device measures nothing (and has no lock to take).
    GWendleBaseDevice* device = GetUsableDevice();
    // Nothing is running without an open device, so the stop counts as done.
    if (device == nullptr)
        return true;
    if (device->SendCmdAndGetResponse(GWendleBaseDevice::kCmdStopMeasurements, nullptr, 0, nullptr, nullptr, kWendleBaseCommandTimeoutMs,
                                      0) != 0)
        return false;
    // Input is cleared only after the stop has succeeded, when no new measurements should follow
    // it. False means that either step failed.
    return device->ClearIO() == 0;
}

int32_t GMBLWendleBaseSource::MBLTestConnection()
{
    GWendleBaseDevice* device = GetUsableDevice();
    if (device == nullptr)
        return -1;
    // Starts at zero, so bytes a short reply does not fill count as zero digits in the version.
    // The length passes the buffer size in.
    uint8_t status[kWendleBaseStatusLength] = {};
    int32_t length = kWendleBaseStatusLength;
    const int32_t result = device->SendCmdAndGetResponse(kWendleBaseCmdStatus, nullptr, 0, status, &length,
                                                         kWendleBaseCommandTimeoutMs, 0);
    if (result != 0)
        return result;
    SetVersionNumber(WendleBaseVersionFromStatus(status));
    return 0;
}

void GMBLWendleBaseSource::Identify()
{
    // A running collection is left alone; identifying the device is not worth interrupting it.
    if (IsCollecting() || GetUsableDevice() == nullptr)
        return;
    // The pause lasts until the method returns, by whichever path. The device is fetched again
    // under it rather than carried over from the test above.
    StStopMBLActivity pause;
    GWendleBaseDevice* device = GetUsableDevice();
    if (device == nullptr)
        return;
    uint8_t status[kWendleBaseStatusLength] = {};
    int32_t length = kWendleBaseStatusLength;
    if (device->SendCmdAndGetResponse(kWendleBaseCmdStatus, nullptr, 0, status, &length, kWendleBaseCommandTimeoutMs,
                                      0) != 0)
    {
        Trace(L"Can't get status!", kWendleBaseSourceFile, "Identify", __LINE__);
        return;
    }
    Trace(L"Status in Identify: 0x" + ConvertNumberToLowerHexString(status[0]), kWendleBaseSourceFile, "Identify", __LINE__);
    const int32_t current = GetLEDSetting();
    for (int32_t i = 0; i < kWendleBaseBlinkCount; ++i)
    {
        // If the LED reads as 0, blinking between that and 0 would show nothing, so the connected
        // setting is used for the bright phase.
        SetLEDSetting(current != 0 ? current : kLEDConnected);
        // Twenty rounds of two 50 ms sleeps block the calling thread for at least 2 seconds.
        OSSleepMilliseconds(kWendleBaseBlinkMs);
        SetLEDSetting(0);
        OSSleepMilliseconds(kWendleBaseBlinkMs);
    }
    // The setting read before the blinking is put back, including 0.
    SetLEDSetting(current);
}

cppstring GMBLWendleBaseSource::GetDeviceID()
{
    // The reply overwrites these bytes. Without an open device they are themselves returned as the
    // ID, so the text covers six bytes either way.
    uint8_t id[6] = {0xBA, 0xD0, 0xDE, 0xAD, 0x0F, 0xAB};
    if (GWendleBaseDevice* device = GetUsableDevice())
    {
        int32_t length = 6;
        device->SendCmdAndGetResponse(kWendleBaseCmdDeviceID, nullptr, 0, id, &length, kWendleBaseCommandTimeoutMs,
                                      0);
    }
    return ConvertBytesToHexString(id, 6);
}

int32_t GMBLWendleBaseSource::MBLCommandToInterface(const std::string& command, int32_t)
{
    // Text commands are not sent to the device; the call is traced and answered with 0.
    Trace(L"WendleBaseSource Getting unwanted MBLCommand: " + ConvertUTF8ToWide(command), kWendleBaseSourceFile,
          "MBLCommandToInterface", __LINE__);
    return 0;
}

// --- Collect handler -----------------------------------------------------------------------

void GMBLWendleBaseSource::MBLCreateCollectHandler()
{
    // Both activities are stopped through the old handler before it is dropped and its successor
    // is created.
    MBLStopCollection();
    MBLStopLiveReadouts();
    SetCollectHandler(nullptr);
    SetCollectHandler(new GMBLCollectHandlerWendleBase(this));
}

// --- Auto-ID and zeroing -------------------------------------------------------------------

void GMBLWendleBaseSource::AutoIDAllChannels(std::vector<AutoIDValue>* values, bool)
{
    if (!OSAssert(values != nullptr, kWendleBaseSourceFile, "AutoIDAllChannels", __LINE__))
        return;
    values->clear();
    AutoIDValue value;
    value.channel = 1;
    // The list gets its one entry even if no sensor is identified; the entry then has an empty
    // name.
    AutoIDOneChannel(&value);
    values->push_back(value);
}

void GMBLWendleBaseSource::AutoIDOneChannel(AutoIDValue* value)
{
    if (!OSAssert(value != nullptr, kWendleBaseSourceFile, "AutoIDOneChannel", __LINE__))
        return;
    value->sensorName.clear();
    // The derived source finds the ID, either by asking the device or from a fixed value. The name
    // is cleared beforehand, so a failed query cannot leave an old one behind.
    if (QueryChannelForID(value->channel, &value->autoID) == 0)
        return;
    SensorRecord record;
    if (FindSensorRecordByAutoID(value->autoID, false, &record))
        value->sensorName = record.IDName;
}

void GMBLWendleBaseSource::MBLZeroChannel(int32_t)
{
    if (GetUsableDevice() == nullptr)
        return;
    StStopMBLActivity pause;
    GMBLBrain* coordinator = GetMBLBrain(false);
    // The channel argument is ignored: the single sensor is on channel 1.
    GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetID(), 1) : nullptr;
    if (sensor == nullptr)
        return;
    // NaN marks the absence of a reading. If the query leaves it or stores another non-finite
    // value, the calibration stays untouched.
    double value = std::nan("");
    QueryForLiveData(1, &value);
    if (std::isfinite(value))
        sensor->ZeroCalibration(sensor->CalibrateValue(value));
}

// --- The smart-sensor record -----------------------------------------------------------------

int32_t GMBLWendleBaseSource::MBLReadSensorDDSMemoryBlock(int32_t, uint8_t* record128, int32_t timeoutMs)
{
    // A block is the whole record, read from address 0. A negative timeout selects the default of
    // 5000 ms, while 0 is passed on as given.
    return MBLReadSensorDDSMemory(record128, 0, GWendleBaseDevice::kRecordSize,
                                  timeoutMs < 0 ? kWendleBaseReadBlockTimeoutMs : timeoutMs, 0);
}

int32_t GMBLWendleBaseSource::MBLWriteSensorDDSMemoryBlock(int32_t, const uint8_t* record128, GProgressMonitor*,
                                                           int32_t timeoutMs)
{
    // Works like the read, but with a longer default of 15000 ms.
    return MBLWriteSensorDDSMemory(record128, 0, GWendleBaseDevice::kRecordSize,
                                   timeoutMs < 0 ? kWendleBaseWriteBlockTimeoutMs : timeoutMs, 0);
}

double GMBLWendleBaseSource::GetMaximumSamplePeriod()
{
    GWendleBaseDevice* device = GetWendleDevice();
    // The device knows its own limit; without one the general limit of the base class applies.
    return device != nullptr ? device->GetMaximumMeasurementPeriod(0) : GMBLSource::GetMaximumSamplePeriod();
}

GMBLSensor* GMBLWendleBaseSource::GetLiveReadingSensor(const char* file)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    const std::vector<GMBLSensor*> sensors =
        coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID())
                               : std::vector<GMBLSensor*>();
    // A reading cannot be assigned to a sensor if there are none or several, so both cases give
    // null. The trace carries the caller's file name because the readings of derived sources call
    // this.
    if (sensors.size() == 1)
        return sensors.front();
    Trace(L"Live reading without exactly one sensor on " + GetSourceDescription(false), file, "QueryForLiveData",
          __LINE__);
    return nullptr;
}

bool GMBLWendleBaseSource::ProcessTagQuietly(GFileIO* reader, int tag)
{
    // The count is lowered here and again in the ProcessTag called next, so it is two below its
    // starting level while the base class reads the tag, and both steps are undone. The qualified
    // call keeps a derived ProcessTag that uses this method from being entered again.
    SetBroadcastEnableCount(GetBroadcastEnableCount() - 1);
    const bool handled = GMBLWendleBaseSource::ProcessTag(reader, tag);
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
    return handled;
}

void GMBLWendleBaseSource::ListUnusedPorts(int32_t vendorID, int32_t productID, const wchar_t* menuTextKey,
                                           int32_t connectKind, bool wantNames, std::vector<cppstring>* texts,
                                           std::vector<int32_t>* kinds)
{
    if (!OSAssert(texts != nullptr, "GMBLWendleBaseSource.cpp", "GetUnusedPorts", __LINE__))
        return;
    texts->clear();
    GMBLBrain* coordinator = GetMBLBrain(false);
    for (const cppstring& path : GWendleBaseDevice::GetListOfAvailableDevices(vendorID, productID))
    {
        // Ports already in use are left out; without a coordinator none can be recognized as such
        // and all are listed.
        if (coordinator != nullptr && coordinator->IsPortInUse(path))
            continue;
        // Two free probes of the same product give the same menu text twice when names are wanted,
        // and their two distinct paths otherwise.
        texts->push_back(wantNames ? GetStringByKey(menuTextKey) : path);
        if (kinds != nullptr)
            kinds->push_back(connectKind);
    }
}
