/*
 * Runs a wireless multi-channel sensor unit for the program: connecting, choosing channels,
 * reporting status and remote runs, and reading or writing the records held in the unit. Nearly
 * all of it is status or memory commands sent through SendCmdAndGetResponse and the non-volatile
 * memory helpers, with the shared timeouts below. OpenDevice sets the order: make the device, open
 * it, stop and synchronise, then load force records, remote-run state and channel choice. Two
 * pieces of state tie the methods together: channelEnabled, mirrored in one byte of the unit's
 * memory, and forceRecordsLoaded, which decides where channel 7 readings come from. Channel 7 is
 * one sensor to the program but two channels, fine and coarse, to the unit, so masks and memory
 * sizes are translated between the two views.
 */
#include "core/devices/GMBLQuistrelSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/app/GProgressMonitor.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerQuistrel.h"
#include "core/devices/GQuistrelDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kQuistrelSrcSourceFile = "GMBLQuistrelSource.cpp";

const uint8_t kQuistrelSrcCmdStatus = 16;
const uint8_t kQuistrelSrcCmdSetIndicator = 29;
const uint8_t kQuistrelSrcCmdGetIndicator = 30;
const uint8_t kQuistrelSrcCmdDeviceID = 32;
const uint8_t kQuistrelSrcCmdSetMask = 44;
const uint8_t kQuistrelSrcCmdRunList = 48;
const uint32_t kQuistrelSrcStatusSize = 39;
const uint32_t kQuistrelSrcCommandTimeoutMs = 2000;
const uint32_t kQuistrelSrcStopTimeoutMs = 2500;
const uint32_t kQuistrelSrcChannelWriteTimeoutMs = 1000;
const uint32_t kQuistrelSrcRecordWriteTimeoutMs = 13000;
const int32_t kQuistrelSrcMainMemory = -1;
const uint32_t kQuistrelSrcMainLastAddress = 0x5FFF;
const uint32_t kQuistrelSrcRecordLastAddress = 127;
// The channel byte occupies the last address of main memory, so it must move along with
// kQuistrelSrcMainLastAddress if that ever changes.
const uint32_t kQuistrelSrcChannelByteAddress = 0x5FFF;
// A byte with all eight bits set counts as unwritten, so ReadChannelSettings does not take it as a
// choice of channels.
const uint8_t kQuistrelSrcChannelByteUnset = 0xFF;
const uint8_t kQuistrelSrcBatteryBits = 0x0C;
const uint8_t kQuistrelSrcActivityBusy = 0x02;
const uint8_t kQuistrelSrcActivityCleanup = 0x04;
const int32_t kQuistrelSrcBusyPauseMs = 100;
// Microseconds, to match GetClockMicroseconds: 60 * 1000000 is one minute. The LL keeps the
// product in 64 bits.
const int64_t kQuistrelSrcBusyStuckUs = 60LL * 1000000;
const uint32_t kQuistrelSrcRunCountReplySize = 81;
const uint32_t kQuistrelSrcRunMemoryUnit = 3840;
const int32_t kQuistrelSrcBlinkCount = 20;
const int32_t kQuistrelSrcBlinkPauseMs = 50;

// Channel table: index, sensor-map ID, auto-ID, default-enable key.
struct QuistrelSrcChannel
{
    int32_t channel;
    const wchar_t* sensorIDName;
    int32_t autoID;
    const wchar_t* defaultKey;
};
// Rows are found by their channel field, not by position, because the channels start at 3. X sits
// on channel 5 and Y on channel 4, so channel order and axis order differ; GetSensorOrder and the
// order lists below make up for that.
const QuistrelSrcChannel kQuistrelSrcChannels[] = {
    {3, L"QSX-ALT", 101, L"IDSX_QUISTREL_DEFAULT_ALTIMETER"},
    {4, L"QSX-3DY", 103, L"IDSX_QUISTREL_DEFAULT_ACCY"},
    {5, L"QSX-3DX", 102, L"IDSX_QUISTREL_DEFAULT_ACCX"},
    {6, L"QSX-3DZ", 104, L"IDSX_QUISTREL_DEFAULT_ACCZ"},
    {7, L"QSX-FS", 100, L"IDSX_QUISTREL_DEFAULT_FORCE"},
};
// Defaults are applied, and channels auto-identified, in these orders.
const int32_t kQuistrelSrcDefaultOrder[] = {7, 5, 4, 6, 3};
// Each number here and in the list above needs a row in the table: SetDefaultSensors uses the row
// it finds without a null test, and both lists index channelEnabled.
const int32_t kQuistrelSrcAutoIDOrder[] = {5, 4, 6, 3, 7};

// Gives nullptr for a channel without a row, such as 0 to 2. Callers that take a channel from
// outside must test for it.
const QuistrelSrcChannel* QuistrelSrcFindChannel(int32_t channel)
{
    for (const QuistrelSrcChannel& entry : kQuistrelSrcChannels)
        if (entry.channel == channel)
            return &entry;
    return nullptr;
}

// Page p of a host-form record.
const DDSCalibrationPage& QuistrelSrcPage(const uint8_t* record, int page)
{
    // The bytes must already have gone through ConvertDDSRecordFromDevice, and page is not
    // range-checked.
    return reinterpret_cast<const DDSRecord*>(record)->CalibrationPages[page];
}
}   // namespace

GMBLQuistrelSource::GMBLQuistrelSource(GStdObject* parent) : GMBLBlobSource(kStdTypeSourceMBLQuistrel, parent)
{
    // Gives channelEnabled defined contents before a unit has been opened, so an offline source
    // already has a channel choice.
    SetDefaultSensors();
}

// The unit's link delivers on a thread of its own into this source's
// operations: it ends before this part of the source goes.
GMBLQuistrelSource::~GMBLQuistrelSource() { StopReceiving(); }

// --- Document element -----------------------------------------------------------

void GMBLQuistrelSource::WriteToXMBLStream(std::wostream* stream)
{
    if (!OSAssert(stream != nullptr, kQuistrelSrcSourceFile, "WriteToXMBLStream", __LINE__))
        return;
    WriteStartTag(stream, kTagMBLQuistrelSource, true);
    GMBLSource::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLQuistrelSource, true);
}

bool GMBLQuistrelSource::ProcessTag(GFileIO* reader, int tag)
{
    if (!OSAssert(reader != nullptr, kQuistrelSrcSourceFile, "ProcessTag", __LINE__))
        return false;
    // The broadcast count is one lower while the element is parsed and goes back up afterwards.
    // The two calls must stay paired: a return between them would leave the count lowered for
    // good.
    SetBroadcastEnableCount(GetBroadcastEnableCount() - 1);
    const bool handled = GMBLSource::ProcessTag(reader, tag);
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
    return handled;
}

// --- Connecting -------------------------------------------------------------------

int32_t GMBLQuistrelSource::InitDevice(const GPortRef& port)
{
    // The port is stored before the offline test, so the source remembers it even when no device
    // is made.
    SetPortRef(port);
    DeleteDevice();
    // Offline also returns 0, so success does not prove that a device exists. OpenDevice therefore
    // tests GetDevice() again after calling this.
    if (port.portType == -1 || port.displayName.empty())
        return 0;
    SetDevice(new GQuistrelDevice(kStdTypeDeviceIOBluetooth, this, port));
    const int32_t result = GMBLBlobSource::InitDevice(port);
    if (result != 0)
    {
        DeleteDevice();
        return result;
    }
    return 0;
}

// Opens the unit and brings its state over. A failure to open or to stop and synchronise drops the
// device and returns the error; the three reads after that do not affect the result, so a unit
// with unreadable records still connects.
int32_t GMBLQuistrelSource::OpenDevice(const GPortRef& port)
{
    if (GetDevice() == nullptr)
        InitDevice(port);
    GDeviceIO* device = GetDevice();
    if (device == nullptr)
        return -1;
    // Open takes a pointer to a port it may change, so it gets a copy and the caller's const
    // reference stays untouched.
    GPortRef argument(port);
    int32_t result = device->Open(&argument);
    if (result != 0)
    {
        DeleteDevice();
        return result;
    }
    // Comes before the memory reads so that they start with a unit that has been stopped and is in
    // step with this side.
    result = SendCmdAndGetResponse(kBlobCmdStopAndSync, nullptr, 0, nullptr, nullptr, kQuistrelSrcCommandTimeoutMs,
                                   static_cast<const bool*>(nullptr));
    if (result != 0)
    {
        DeleteDevice();
        return result;
    }
    ReadForceRecords();
    CheckRemoteDataAvailable();
    ReadChannelSettings();
    return 0;
}

// Reads records 1, 2 and 7, each of which must pass its checksum, and keeps 1 as the fine and 2 as
// the coarse force record. Once all has succeeded, later calls return 0 at once; after a failure
// the flag stays false and the next call starts again.
int32_t GMBLQuistrelSource::ReadForceRecords()
{
    if (forceRecordsLoaded)
        return 0;
    uint8_t buffer[kRecordSize] = {};
    for (int32_t memory : {1, 2, 7})
    {
        const int32_t result =
            ReadNonVolatileMemory(memory, buffer, 0, kRecordSize, kQuistrelSrcCommandTimeoutMs, nullptr);
        if (result != 0)
            return result;
        const auto* deviceRecord = reinterpret_cast<const DDSRecord*>(buffer);
        // The checksum is verified on the device form, before conversion to host form. Record 7 is
        // only checked, not kept.
        if (!VerifyDDSChecksum(deviceRecord, true))
            return -1;
        if (memory == 1)
            ConvertDDSRecordFromDevice(reinterpret_cast<DDSRecord*>(forceFineRecord), deviceRecord);
        else if (memory == 2)
            ConvertDDSRecordFromDevice(reinterpret_cast<DDSRecord*>(forceCoarseRecord), deviceRecord);
    }
    const DDSCalibrationPage& page = QuistrelSrcPage(forceFineRecord, 0);
    const double k0 = page.CalibrationCoefficientA;
    const double k1 = page.CalibrationCoefficientB;
    // The raw code at which the fine force reads zero: k0 + k1 * V = 0 gives V = -k0 / k1. With k0
    // = 2 and k1 = -4 that is 0.5 V, which VoltsToRaw turns into a code. A zero slope would divide
    // by zero, so it yields code 0.
    forceZeroCode = k1 != 0.0 ? VoltsToRaw(-k0 / k1, kFineForceChannel) : 0;
    // Set only after both records and the zero code are in place, because RingChannel switches
    // channel 7 away from the fine channel as soon as this is true.
    forceRecordsLoaded = true;
    forceSlopePositive = k1 > 0.0;
    return 0;
}

int32_t GMBLQuistrelSource::MBLTestConnection()
{
    uint8_t status[kQuistrelSrcStatusSize] = {};
    uint32_t length = kQuistrelSrcStatusSize;
    const int32_t result = SendCmdAndGetResponse(kQuistrelSrcCmdStatus, nullptr, 0, status, &length,
                                                 kQuistrelSrcCommandTimeoutMs, static_cast<const bool*>(nullptr));
    if (result != 0)
    {
        // A version of 0.01 marks a unit that did not answer the status command.
        SetVersionNumber(0.01);
        return result;
    }
    // Each half-byte is one decimal digit, major part in byte 2 and minor part in byte 1. Bytes
    // 0x12 and 0x34 give 10 + 2 + 0.3 + 0.04 = 12.34.
    const double version = 10.0 * (status[2] >> 4) + (status[2] & 0x0F) + 0.1 * (status[1] >> 4) +
                           0.01 * (status[1] & 0x0F);
    SetVersionNumber(version);

    // An idle unit reports 100 here, so the progress window appears only when the unit says it is
    // busy.
    if (GetBusyProgress() <= 99)
        WaitOutProgress(ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_BUSY"), GetStringByKey(L"IDSX_QUISTREL_BUSY_SUB"),
                                   GetSourceDescription(false)),
                        true, L"connecting goes on");
    CheckRemoteDataAvailable();
    return 0;
}

// Polls the unit every 100 ms until its work is done or has stalled. With busyToo the bar follows
// the busy percentage, yet the loop still waits for clean-up as well; without it, busy counts as
// 100 and the bar follows clean-up alone. A failed status command also reads as 100, so a lost
// link ends the wait instead of prolonging it.
void GMBLQuistrelSource::WaitOutProgress(const cppstring& title, bool busyToo, const cppstring& giveUpNote)
{
    GProgressMonitor monitor(false);
    monitor.Title = title;
    monitor.Maximum = 100;
    monitor.Show();
    OSUpdateMaxValue(&monitor);
    // A unit whose percentages stop moving is left to finish on its own.
    int32_t lastBusy = -1, lastCleanup = -1;
    int64_t lastMoved = GetClockMicroseconds();
    for (;;)
    {
        const int32_t busy = busyToo ? GetBusyProgress() : 100;
        if (busyToo)
        {
            monitor.SetValue(uint32_t(std::max(busy, 0)));
            OSUpdateMonitor(&monitor);
        }
        const int32_t cleanup = GetCleanupProgress();
        if (!busyToo)
        {
            monitor.SetValue(uint32_t(std::max(cleanup, 0)));
            OSUpdateMonitor(&monitor);
        }
        if (cleanup > 99 && busy > 99)
            break;
        const int64_t now = GetClockMicroseconds();
        // Movement in either percentage restarts the minute: busy stuck at 40 while clean-up goes
        // from 10 to 11 keeps the wait alive. The starting values of -1 make the first pass count
        // as movement.
        if (busy != lastBusy || cleanup != lastCleanup)
        {
            lastBusy = busy;
            lastCleanup = cleanup;
            lastMoved = now;
        }
        else if (now - lastMoved >= kQuistrelSrcBusyStuckUs)
        {
            Trace(L"Wireless sensor system still busy at " + ConvertLongToString(busy) + L"% (clean-up " +
                      ConvertLongToString(cleanup) + L"%) after 60 s without progress; " + giveUpNote + L": " +
                      GetSourceDescription(false),
                  kQuistrelSrcSourceFile, "WaitOutProgress", __LINE__);
            break;
        }
        OSSleepMilliseconds(kQuistrelSrcBusyPauseMs);
    }
    monitor.Hide();
}

namespace
{
// Status byte 6 with the wanted bit set gives the percent byte, else 100.
int32_t QuistrelSrcProgress(GMBLQuistrelSource* source, uint8_t activityBit, int percentByte)
{
    // Every way out that has no percentage to report gives 100, the value callers treat as
    // finished.
    if (source->GetPortType() == -1)
        return 100;
    // No status command is sent while a collection runs; the unit is simply reported as done.
    if (GMBLBrain* coordinator = GetMBLBrain(false); coordinator != nullptr && coordinator->IsCollecting())
        return 100;
    uint8_t status[kQuistrelSrcStatusSize] = {};
    uint32_t length = kQuistrelSrcStatusSize;
    if (source->SendCmdAndGetResponse(kQuistrelSrcCmdStatus, nullptr, 0, status, &length, kQuistrelSrcCommandTimeoutMs,
                                      static_cast<const bool*>(nullptr)) != 0)
        return 100;
    // The percent byte means something only while its activity bit is set. With status[6] = 0x02
    // and status[7] = 40, busy is 40 and clean-up, whose bit 0x04 is clear, is 100.
    return (status[6] & activityBit) != 0 ? status[percentByte] : 100;
}
}   // namespace

int32_t GMBLQuistrelSource::GetBusyProgress() { return QuistrelSrcProgress(this, kQuistrelSrcActivityBusy, 7); }

int32_t GMBLQuistrelSource::GetCleanupProgress() { return QuistrelSrcProgress(this, kQuistrelSrcActivityCleanup, 8); }

void GMBLQuistrelSource::MBLCreateCollectHandler()
{
    // Collection and live readouts are stopped first, so neither is running while the handler is
    // exchanged.
    MBLStopCollection();
    MBLStopLiveReadouts();
    // The old handler is let go before the new one is constructed, so the two are not installed in
    // turn without a gap.
    SetCollectHandler(nullptr);
    SetCollectHandler(new GMBLCollectHandlerQuistrel(this));
    OSAssert(GetCollectHandler() != nullptr, kQuistrelSrcSourceFile, "MBLCreateCollectHandler", __LINE__);
}

// Starts from the default channels, replacing whatever choice ReadChannelSettings took from the
// unit, then asks the coordinator to connect a sensor to each enabled channel. Without a
// coordinator only the defaults are set.
void GMBLQuistrelSource::ActivateSource()
{
    SetDefaultSensors();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    for (int32_t channel = 0; channel < kChannelCount; ++channel)
    {
        const QuistrelSrcChannel* entry = QuistrelSrcFindChannel(channel);
        if (entry != nullptr && channelEnabled[channel])
            coordinator->ConnectSensorToChannel(GetID(), channel, entry->sensorIDName, 0, false);
    }
    if (ActivationSetsDefaults())
        coordinator->SetDefaultCollectionParameters();
}

// --- Channels -----------------------------------------------------------------------

void GMBLQuistrelSource::SetDefaultSensors()
{
    // Clears the whole array first, so channels that are not in the default list end up off.
    std::fill(std::begin(channelEnabled), std::end(channelEnabled), false);
    // Only the exact text "on" enables a channel; any other string leaves it off.
    for (int32_t channel : kQuistrelSrcDefaultOrder)
        channelEnabled[channel] = GetStringByKey(QuistrelSrcFindChannel(channel)->defaultKey) == L"on";
}

// Packs the choice into one byte, bit i for channel i: channels 3 and 7 give 0x08 | 0x80 = 0x88.
// ReadChannelSettings unpacks the same layout, so the two must change together.
int32_t GMBLQuistrelSource::WriteChannelSettings()
{
    uint8_t byte = 0;
    for (int32_t i = 0; i < kChannelCount; ++i)
        if (channelEnabled[i])
            byte = uint8_t(byte | (1u << i));
    return WriteNonVolatileMemoryIfChanged(kQuistrelSrcMainMemory, &byte, kQuistrelSrcChannelByteAddress, 1,
                                           kQuistrelSrcChannelWriteTimeoutMs, nullptr);
}

int32_t GMBLQuistrelSource::ReadChannelSettings()
{
    uint8_t byte = 0;
    const int32_t result = ReadNonVolatileMemory(kQuistrelSrcMainMemory, &byte, kQuistrelSrcChannelByteAddress, 1,
                                                 kQuistrelSrcCommandTimeoutMs, nullptr);
    // After a failed read or an unwritten byte the present choice stays as it is.
    if (result == 0 && byte != kQuistrelSrcChannelByteUnset)
        for (int32_t i = 0; i < kChannelCount; ++i)
            channelEnabled[i] = (byte & (1u << i)) != 0;
    // A source with no channel enabled is not accepted: a stored byte of 0, for example, brings
    // the defaults back.
    if (std::none_of(std::begin(channelEnabled), std::end(channelEnabled), [](bool on) { return on; }))
        SetDefaultSensors();
    return result;
}

void GMBLQuistrelSource::SetChannelSetting(int32_t channel, bool enabled)
{
    if (!OSAssert(channel >= 0 && channel < kChannelCount, kQuistrelSrcSourceFile, "SetChannelSetting", __LINE__))
        return;
    // The pause object lives to the end of the function, so it spans both the change and the write
    // to the unit.
    StStopMBLActivity pause;
    channelEnabled[channel] = enabled;
    WriteChannelSettings();
}

// Makes the sensors now connected to this source the stored choice. With no sensors, or no
// coordinator, the byte written is 0, which the next ReadChannelSettings turns into the defaults.
void GMBLQuistrelSource::StoreSensorSetup()
{
    StStopMBLActivity pause;
    std::fill(std::begin(channelEnabled), std::end(channelEnabled), false);
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
            if (sensor->channelIndex >= 0 && sensor->channelIndex < kChannelCount)
                channelEnabled[sensor->channelIndex] = true;
    WriteChannelSettings();
}

// Builds the mask the unit works with, not the one WriteChannelSettings stores: there force is bit
// 7, here it is the pair of bits 1 and 2.
uint8_t GMBLQuistrelSource::ComputeChannelMaskFromActiveSensors()
{
    uint8_t mask = 0;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return mask;
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
    {
        const int32_t channel = sensor->channelIndex;
        if (!OSAssert(channel >= 0 && channel < kChannelCount, kQuistrelSrcSourceFile,
                      "ComputeChannelMaskFromActiveSensors", __LINE__))
            continue;
        // Force becomes 0x06 because the unit measures it on two channels. Sensors on channels 3
        // and 7 give 0x08 | 0x06 = 0x0E.
        mask = uint8_t(mask | (channel == kForceChannel ? 0x06 : (1u << channel)));
    }
    return mask;
}

// The way back from a unit mask to program channels: the fine bit stands for force and the coarse
// bit is skipped, so force is listed once.
std::vector<int32_t> GMBLQuistrelSource::ComputeIndexesFromChannelMask(uint8_t mask)
{
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < kChannelCount; ++i)
    {
        if ((mask & (1u << i)) == 0 || i == kCoarseForceChannel)
            continue;
        indexes.push_back(i == kFineForceChannel ? kForceChannel : i);
    }
    // Force is met early, at its fine bit, but has the highest number. Mask 0x0E first gives 7, 3
    // and after sorting 3, 7.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// Counts two bytes per value, with force taking two values per point, and returns a multiple of
// 3840. An empty channel list takes one unit.
uint32_t GMBLQuistrelSource::ComputeRunMemorySize(const std::vector<int32_t>& channels, uint32_t points)
{
    if (channels.empty())
        return kQuistrelSrcRunMemoryUnit;
    uint32_t n = 0;
    for (int32_t channel : channels)
        n += channel == kForceChannel ? 2 : 1;
    // Adding 4095, which is 3839 + 256, rounds the data size plus 256 bytes up to whole units.
    // Channels 3 and 7 with 1000 points need 2 * 3 * 1000 = 6000 bytes; 10095 / 3840 is 2, so the
    // result is 7680. Zero points still give 3840.
    return (2u * n * points + 4095u) / kQuistrelSrcRunMemoryUnit * kQuistrelSrcRunMemoryUnit;
}

int32_t GMBLQuistrelSource::SetSensorMask() { return SendSensorMask(ComputeChannelMaskFromActiveSensors()); }

int32_t GMBLQuistrelSource::SendSensorMask(uint8_t mask)
{
    // The mask goes in the first of four parameter bytes; the others are sent as zero.
    const uint8_t parameters[4] = {mask, 0, 0, 0};
    const int32_t result = SendCmdAndGetResponse(kQuistrelSrcCmdSetMask, parameters, 4, nullptr, nullptr,
                                                 kQuistrelSrcCommandTimeoutMs, static_cast<const bool*>(nullptr));
    if (result != 0 && IsLogFileOpen())
        Trace(L"Could not set the channel mask" + GetSourceDescription(false), kQuistrelSrcSourceFile, "SetSensorMask",
              __LINE__);
    return result;
}

// The buffer is cleared only after the unit has accepted the stop. Clearing earlier would let
// readings that were still arriving fill it again. True needs both steps to succeed.
bool GMBLQuistrelSource::StopMeasurements()
{
    if (SendCmdAndGetResponse(kBlobCmdStopMeasurements, nullptr, 0, nullptr, nullptr, kQuistrelSrcStopTimeoutMs,
                              static_cast<const bool*>(nullptr)) != 0)
        return false;
    return ClearMeasurementBuffer(-1) == 0;
}

// --- Auto-identification ------------------------------------------------------------

void GMBLQuistrelSource::AutoIDAll(std::vector<AutoIDValue>* values, bool onlyEnabled)
{
    if (!OSAssert(values != nullptr, kQuistrelSrcSourceFile, "AutoIDAll", __LINE__))
        return;
    // Earlier contents of the caller's list are dropped, so the result holds one entry per
    // reported channel.
    values->clear();
    for (int32_t channel : kQuistrelSrcAutoIDOrder)
    {
        if (onlyEnabled && !channelEnabled[channel])
            continue;
        AutoIDValue value;
        value.channel = channel;
        value.sensorName = GetSensorIDNameFromChannelIndex(channel);
        QueryChannelForID(channel, &value.autoID);
        values->push_back(value);
    }
}

void GMBLQuistrelSource::AutoIDAllPotentialChannels(std::vector<AutoIDValue>* values) { AutoIDAll(values, false); }

void GMBLQuistrelSource::AutoIDAllChannels(std::vector<AutoIDValue>* values, bool) { AutoIDAll(values, true); }

void GMBLQuistrelSource::GetAutoIDValues(std::vector<AutoIDValue>* values) { AutoIDAllPotentialChannels(values); }

cppstring GMBLQuistrelSource::GetSensorIDNameFromChannelIndex(int32_t channel)
{
    const QuistrelSrcChannel* entry = QuistrelSrcFindChannel(channel);
    if (!OSAssert(entry != nullptr, kQuistrelSrcSourceFile, "GetSensorIDNameFromChannelIndex", __LINE__))
        return cppstring();
    return entry->sensorIDName;
}

// Returns 1 for a channel in the table and 0 otherwise, when the ID is also set to 0. The caller
// may pass a null sensorID just to ask whether the channel is known.
int32_t GMBLQuistrelSource::QueryChannelForID(int32_t channel, int32_t* sensorID)
{
    const QuistrelSrcChannel* entry = QuistrelSrcFindChannel(channel);
    if (sensorID != nullptr)
        *sensorID = entry != nullptr ? entry->autoID : 0;
    return entry != nullptr ? 1 : 0;
}

// This and GetLastChannel span the channels of the table, so a new row outside 3 to 7 means
// changing them too.
int32_t GMBLQuistrelSource::GetFirstChannel() { return 3; }

int32_t GMBLQuistrelSource::GetLastChannel() { return 7; }

int32_t GMBLQuistrelSource::GetSensorOrder(const GMBLSensor* sensor)
{
    if (!OSAssert(sensor != nullptr, kQuistrelSrcSourceFile, "GetSensorOrder", __LINE__))
        return 0;
    const int32_t channel = sensor->channelIndex;
    // Swaps 4 and 5 so that X, on channel 5, sorts before Y, on channel 4. Sorted by this value
    // the channels run 3, 5, 4, 6, 7.
    return channel == 4 ? 5 : channel == 5 ? 4 : channel;
}

// --- Timing -------------------------------------------------------------------------------

double GMBLQuistrelSource::GetMinimumSamplePeriod()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    const size_t inputs =
        coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, GetID()).size() : 0;
    // Up to three input sensors allow 1 ms; from four on the shortest period is 2 ms. Without a
    // coordinator the count is 0, which gives 1 ms.
    return inputs < 4 ? 0.001 : 0.002;
}

int32_t GMBLQuistrelSource::GetSynchronizationDelay()
{
    // Truncates towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
    return int32_t(std::trunc(GetNumberByKey(L"IDSX_SYNCHRONIZATION_QUISTREL", 0.0)));
}

double GMBLQuistrelSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    if (record.UserCollectMode == kCollectModeEventsWithEntry || record.UserCollectMode == kCollectModeSelectedEvents)
    {
        const double events = ConvertStringToReal(GetStringByKey(L"IDSX_QUISTREL_EVENTS_PERIOD"));
        // A period text that does not convert to a finite number is replaced by 0.1.
        return std::isfinite(events) ? events : 0.1;
    }
    return CalculateNearestLegalMeasurementPeriod(GetLegalSamplePeriod(record), 1);
}

double GMBLQuistrelSource::GetMeasurementTick() { return 0.001; }
double GMBLQuistrelSource::GetMinimumMeasurementPeriod(int32_t) { return 0.001; }
// 65.535 is 65535 ticks of 0.001, the most an unsigned 16-bit count can hold.
double GMBLQuistrelSource::GetMaximumMeasurementPeriod(int32_t) { return 65.535; }

// Returns the last address, not the size, so callers add 1: a record area gives 127 and is 128
// bytes long. An area other than -1 or 1 to 7 asserts and returns 0.
uint32_t GMBLQuistrelSource::GetMaxNonVolatileMemAddr(int32_t area)
{
    if (area == kQuistrelSrcMainMemory)
        return kQuistrelSrcMainLastAddress;
    if (area >= 1 && area <= 7)
        return kQuistrelSrcRecordLastAddress;
    OSAssert(false, kQuistrelSrcSourceFile, "GetMaxNonVolatileMemAddr", __LINE__);
    return 0;
}

// --- Status, identity and remote data --------------------------------------------------

bool GMBLQuistrelSource::IsBatteryStatusOK()
{
    uint8_t status[5] = {};
    uint32_t length = sizeof(status);
    // When the status cannot be read the battery is reported as fine, so a failed command does not
    // raise a battery warning.
    if (SendCmdAndGetResponse(kQuistrelSrcCmdStatus, nullptr, 0, status, &length, kQuistrelSrcCommandTimeoutMs,
                              static_cast<const bool*>(nullptr)) != 0)
        return true;
    // Either of the two bits is enough to report a problem: a first byte of 0x04 gives false.
    return (status[0] & kQuistrelSrcBatteryBits) == 0;
}

bool GMBLQuistrelSource::HasNoBuiltInSensor() { return false; }

bool GMBLQuistrelSource::IsOnSerialPort() { return true; }

// Blinks an indicator on the unit so the user can tell which one it is. It does nothing during a
// collection or without an open device, and if the status command fails it reconnects once before
// trying again.
void GMBLQuistrelSource::Identify()
{
    GDeviceIO* device = GetDevice();
    if (IsCollecting() || device == nullptr || !device->IsOpen())
        return;
    StStopMBLActivity pause;
    uint8_t status[kQuistrelSrcStatusSize] = {};
    const auto readStatus = [this, &status] {
        uint32_t length = kQuistrelSrcStatusSize;
        return SendCmdAndGetResponse(kQuistrelSrcCmdStatus, nullptr, 0, status, &length, kQuistrelSrcCommandTimeoutMs,
                                     static_cast<const bool*>(nullptr));
    };
    int32_t result = readStatus();
    cppstring note;
    if (result != 0)
    {
        note = L"Can't get status!\n";
        // Disconnecting forgets the port: the device is made again from it.
        const GPortRef port = GetPortRef();
        if (GMBLBrain* coordinator = GetMBLBrain(false))
        {
            coordinator->DisconnectMBLSource(GetID());
            // InitDevice deletes the old device and makes a new one, so the device pointer taken
            // at the top must not be used from here on. It also stores the port again, which has
            // to happen before the source is connected.
            InitDevice(port);
            coordinator->ConnectMBLSource(GetID());
        }
        result = IsConnected() ? readStatus() : -1;
    }
    else
        note = L"Status in Identify: 0x" + ConvertNumberToLowerHexString(status[0]) + L"\n";
    Trace(note, kQuistrelSrcSourceFile, "Identify", __LINE__);
    if (result != 0)
        return;

    const uint8_t which = 2;
    uint8_t saved[3] = {};
    uint32_t length = sizeof(saved);
    // The indicator's present setting is read before the first blink, so that it can be put back
    // at the end.
    SendCmdAndGetResponse(kQuistrelSrcCmdGetIndicator, &which, 1, saved, &length, kQuistrelSrcCommandTimeoutMs,
                          static_cast<const bool*>(nullptr));
    const uint8_t on[3] = {which, 0x80, 0x10};
    const uint8_t off[3] = {which, 0xC0, 0x10};
    // Twenty rounds with two pauses of 50 ms each take 2 s, plus the time of the commands. The
    // call blocks for that long.
    for (int32_t i = 0; i < kQuistrelSrcBlinkCount; ++i)
    {
        SendCmdAndGetResponse(kQuistrelSrcCmdSetIndicator, on, 3, nullptr, nullptr, kQuistrelSrcCommandTimeoutMs,
                              static_cast<const bool*>(nullptr));
        OSSleepMilliseconds(kQuistrelSrcBlinkPauseMs);
        SendCmdAndGetResponse(kQuistrelSrcCmdSetIndicator, off, 3, nullptr, nullptr, kQuistrelSrcCommandTimeoutMs,
                              static_cast<const bool*>(nullptr));
        OSSleepMilliseconds(kQuistrelSrcBlinkPauseMs);
    }
    const uint8_t restore[3] = {which, saved[1], saved[2]};
    SendCmdAndGetResponse(kQuistrelSrcCmdSetIndicator, restore, 3, nullptr, nullptr, kQuistrelSrcCommandTimeoutMs,
                          static_cast<const bool*>(nullptr));
}

cppstring GMBLQuistrelSource::GetDeviceID()
{
    // These six bytes are returned when there is no open device, or when the command leaves the
    // buffer untouched, so the text always stands for six bytes.
    uint8_t id[6] = {0xBA, 0xD0, 0xDE, 0xAD, 0x0F, 0xAB};
    GDeviceIO* device = GetDevice();
    if (device != nullptr && device->IsOpen())
    {
        uint32_t length = sizeof(id);
        SendCmdAndGetResponse(kQuistrelSrcCmdDeviceID, nullptr, 0, id, &length, kQuistrelSrcCommandTimeoutMs,
                              static_cast<const bool*>(nullptr));
    }
    return ConvertBytesToHexString(id, sizeof(id));
}

// The first reply byte is the number of runs. A failed command or an empty reply gives 0, which a
// caller cannot tell apart from a unit that holds no runs.
int32_t GMBLQuistrelSource::GetRemoteRunCount()
{
    const uint8_t parameters[2] = {0x00, 0x14};
    uint8_t reply[kQuistrelSrcRunCountReplySize] = {};
    uint32_t length = sizeof(reply);
    if (SendCmdAndGetResponse(kQuistrelSrcCmdRunList, parameters, 2, reply, &length, kQuistrelSrcCommandTimeoutMs,
                              static_cast<const bool*>(nullptr)) != 0 ||
        length < 1)
        return 0;
    return reply[0];
}

void GMBLQuistrelSource::CheckRemoteDataAvailable()
{
    // Marks the check as done whatever the answer; after a failed command the source counts as
    // checked with no data available.
    remoteDataChecked = true;
    remoteDataAvailable = GetRemoteRunCount() != 0;
}

// --- Smart-sensor records ----------------------------------------------------------------

int32_t GMBLQuistrelSource::MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t)
{
    // Only the 128-byte records fit the caller's buffer.
    if (!OSAssert(record128 != nullptr && channel >= 1 && channel <= 7, kQuistrelSrcSourceFile,
                  "MBLReadSensorDDSMemoryBlock", __LINE__))
        return -1;
    // The length is 127 + 1 = 128 for each area from 1 to 7. Main memory, area -1, was refused
    // above because its 0x6000 bytes would overrun the record.
    return ReadNonVolatileMemory(channel, record128, 0, GetMaxNonVolatileMemAddr(channel) + 1,
                                 kQuistrelSrcCommandTimeoutMs, nullptr);
}

int32_t GMBLQuistrelSource::MBLWriteSensorDDSMemoryBlock(int32_t channel, const uint8_t* record128,
                                                         GProgressMonitor*, int32_t)
{
    if (!OSAssert(record128 != nullptr && channel >= 1 && channel <= 7, kQuistrelSrcSourceFile,
                  "MBLWriteSensorDDSMemoryBlock", __LINE__))
        return -1;
    // Writes the same 128 bytes, with the much longer timeout of 13 s. The progress monitor and
    // the last argument are not used.
    return WriteNonVolatileMemoryIfChanged(channel, record128, 0, GetMaxNonVolatileMemAddr(channel) + 1,
                                           kQuistrelSrcRecordWriteTimeoutMs, nullptr);
}

// --- Channel 7 before the force records -----------------------------------------------------

int32_t GMBLQuistrelSource::GetNumMeasurementsAvailable(int32_t channel)
{
    // This and the methods below differ from the base versions only in passing the channel through
    // RingChannel. A new method that reads by channel needs the same step, or channel 7 would
    // behave differently there.
    return GMBLBlobSource::GetNumMeasurementsAvailable(RingChannel(channel));
}
std::vector<int32_t> GMBLQuistrelSource::ReadRawMeasurements(int32_t channel, int32_t maxCount)
{
    return GMBLBlobSource::ReadRawMeasurements(RingChannel(channel), maxCount);
}
int32_t GMBLQuistrelSource::ReadMeasurements(int32_t channel, int32_t* destination, int32_t unused, int32_t maxCount,
                                             int32_t* count)
{
    return GMBLBlobSource::ReadMeasurements(RingChannel(channel), destination, unused, maxCount, count);
}
int32_t GMBLQuistrelSource::ReadMeasurements(int32_t channel, double* destination, int32_t count)
{
    return GMBLBlobSource::ReadMeasurements(RingChannel(channel), destination, count);
}
int32_t GMBLQuistrelSource::GetLatestRawMeasurement(int32_t channel)
{
    return GMBLBlobSource::GetLatestRawMeasurement(RingChannel(channel));
}
int32_t GMBLQuistrelSource::ClearMeasurementBuffer(int32_t channel)
{
    // StopMeasurements passes -1 here; RingChannel changes only the force channel, so -1 reaches
    // the base class as it is.
    return GMBLBlobSource::ClearMeasurementBuffer(RingChannel(channel));
}

bool GMBLQuistrelSource::IsChannelEnabled(int32_t channel) const
{
    // The range tests come first, so an invalid channel gives false and the array is not indexed
    // out of bounds.
    return channel >= 0 && channel < kChannelCount && channelEnabled[channel];
}

int32_t GMBLQuistrelSource::RingChannel(int32_t channel) const
{
    // Until the force records are loaded, requests for channel 7 go to the fine force channel;
    // afterwards 7 is passed on unchanged. Other channels are not altered in either state.
    return channel == kForceChannel && !forceRecordsLoaded ? kFineForceChannel : channel;
}
