/*
 * Turns the channels of a four-channel DAQ box into sensor readings and drives its digital output
 * lines. Live readouts and zeroing share one path: AcquireSamples runs a short task on the device,
 * and the caller averages one sensor's values out of the interleaved frames, found by the sensor's
 * position in the coordinator's list. SetupAllSensors reopens the device and recreates the
 * channels, with fChannelReady recording which ones succeeded. Heat pulses form a small state
 * machine: OnHeat switches the lines on and starts a timer, and Message switches them off and
 * begins a queued pulse, if there is one.
 */
#include "core/devices/GMBLTrivoxSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerTrivox.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GTrivoxCommon.h"
#include "core/devices/GTrivoxDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char* const kTrivoxSourceFile = "GMBLTrivoxSource";

constexpr int32_t kTrivoxSourceHeatChannel = 4;
// These three govern the wait in AcquireSamples: it looks every 50 ms and gives up waiting at 10
// samples per channel or after 500 ms, whichever comes first.
constexpr uint32_t kTrivoxSourceWaitSamples = 10;
constexpr uint32_t kTrivoxSourceWaitMs = 500;
constexpr int32_t kTrivoxSourcePollMs = 50;
constexpr double kTrivoxSourceMaxDeltaThreshold = 0.01;
constexpr double kTrivoxSourceMotionOnlyPeriod = 0.02;
constexpr double kTrivoxSourceEventsPeriod = 0.1;
constexpr double kTrivoxSourceDefaultSyncDelay = 40.0;

// A sensor with ChannelType 2 is not an input. GetMinimumSamplePeriod leaves it out, so it neither
// adds to the scan load nor affects the motion-only test.
bool IsTrivoxSourceInput(const GMBLSensor* sensor) { return sensor->sensorRecord.ChannelType != 2; }
}

GMBLTrivoxSource::GMBLTrivoxSource(GStdObject* parent) : GMBLSource(kStdTypeSourceMBLTrivox, parent) {}

GMBLTrivoxSource::~GMBLTrivoxSource()
{
    // The timer was given this object as the target of its messages, so it has to stop before the
    // object goes away.
    if (fHeatTimer != nullptr)
        fHeatTimer->OSStopTimer();
}

void GMBLTrivoxSource::WriteToXMBLStream(std::wostream* stream)
{
    if (!OSAssert(stream != nullptr, kTrivoxSourceFile, "WriteToXMBLStream", __LINE__))
        return;
    WriteStartTag(stream, kTagMBLTrivoxSource, true);
    GMBLSource::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagMBLTrivoxSource, true);
}

bool GMBLTrivoxSource::ProcessTag(GFileIO* reader, int tag)
{
    if (!OSAssert(reader != nullptr, kTrivoxSourceFile, "ProcessTag", __LINE__))
        return false;
    // The count is moved by one and moved back rather than set to a fixed value, so a caller that
    // has already lowered it finds its own level again afterwards.
    SetBroadcastEnableCount(GetBroadcastEnableCount() - 1);
    const bool handled = GMBLSource::ProcessTag(reader, tag);
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
    return handled;
}

int GMBLTrivoxSource::Message(int message, void* data)
{
    if (message != kHeatTimerMessage)
        return GMBLSource::Message(message, data);
    // Each heat tick first ends the running pulse, then starts a waiting one on the same timer.
    // With two pulses pending, the first tick leaves one, the second leaves none, and the third
    // finds nothing waiting and deletes the timer.
    DoHeatOff();
    if (fPendingHeatPulses > 0)
    {
        DoHeatPulse();
        --fPendingHeatPulses;
    }
    else
        DeleteHeatTimer();
    return 0;
}

// Null both when there is no device and when the device is of another type, so callers need just
// one test.
GTrivoxDevice* GMBLTrivoxSource::GetTrivoxDevice() const { return dynamic_cast<GTrivoxDevice*>(GetDevice()); }

int32_t GMBLTrivoxSource::InitDevice(const GPortRef& port)
{
    // The reference is stored and the old device deleted before the port is checked. Calling this
    // with an empty port is therefore the way to disconnect, and it counts as success.
    SetPortRef(port);
    DeleteDevice();
    if (port.portType == -1 || port.displayName.empty())
        return 0;
    auto* device = new GTrivoxDevice(kStdTypeDeviceIOUSBTrivox, this, port);
    SetDevice(device);
    // Open gets its own copy, so the caller's port stays as it was.
    GPortRef argument(port);
    const int32_t opened = device->Open(&argument);
    if (opened != 0)
    {
        // A device that failed to open is not kept; later calls then see a null device instead of
        // a closed one.
        DeleteDevice();
        return opened;
    }
    return 0;
}

int32_t GMBLTrivoxSource::MBLTestConnection()
{
    // No device traffic takes place: the version is fixed and the answer is 0 even when no device
    // is set.
    SetVersionNumber(1.0);
    versionText = L"1";
    return 0;
}

void GMBLTrivoxSource::MBLCreateCollectHandler()
{
    // Collection and live readouts are stopped while the old handler is still in place. It is then
    // dropped before the new one is constructed on this source.
    MBLStopCollection();
    MBLStopLiveReadouts();
    SetCollectHandler(nullptr);
    SetCollectHandler(new GMBLCollectHandlerTrivox(this));
    OSAssert(GetCollectHandler() != nullptr, kTrivoxSourceFile, "MBLCreateCollectHandler", __LINE__);
}

std::vector<GMBLSensor*> GMBLTrivoxSource::GetSourceSensors() const
{
    // Without a coordinator the list is empty, which callers treat as having no sensors. The order
    // of the list matters, because a sensor's index in it is also its offset in a frame of
    // samples.
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID())
                                  : std::vector<GMBLSensor*>();
}

int32_t GMBLTrivoxSource::FindSensorPosition(const std::vector<GMBLSensor*>& sensors, int32_t channel) const
{
    int32_t position = -1;
    // The loop does not stop at the first match: for sensors on channels 1, 2, 2 the position of
    // channel 2 is 2, not 1.
    for (size_t i = 0; i < sensors.size(); ++i)
        if (sensors[i]->channelIndex == channel)
            position = int32_t(i);
    return position;
}

void GMBLTrivoxSource::AcquireSamples(int32_t samplesPerChannel, std::vector<double>* values)
{
    // The device is used unchecked here, so both callers test it for null first.
    GTrivoxDevice* device = GetTrivoxDevice();
    OSDAQConfigureAnalogInput(device, GTrivoxCommon::kLiveReadoutPeriod, samplesPerChannel);
    OSDAQStartTask(device);
    const uint32_t start = OSGetMilliseconds();
    // The elapsed time is an unsigned difference, so it survives a wrap of the millisecond
    // counter: from 0xFFFFFFF0 to 0x00000010 it gives 32. Running out of time is not an error;
    // what has arrived by then is read, and the callers check how much that is.
    while (OSGetAvailableSamplesPerChannel(device) < kTrivoxSourceWaitSamples &&
           uint32_t(OSGetMilliseconds() - start) < kTrivoxSourceWaitMs)
        OSSleepMilliseconds(kTrivoxSourcePollMs);
    // Cleared first, so that a read that delivers nothing leaves an empty list and not the
    // previous readings.
    values->clear();
    OSDAQReadSamples(device, values, -1);
    OSDAQStopTask(device);
}

void GMBLTrivoxSource::MBLZeroSensors(const std::vector<int32_t>& channels)
{
    GTrivoxDevice* device = GetTrivoxDevice();
    if (!OSAssert(device != nullptr, kTrivoxSourceFile, "MBLZeroSensors", __LINE__))
        return;
    std::vector<double> values;
    // One acquisition serves all the requested channels, so they are zeroed from the same stretch
    // of samples.
    AcquireSamples(GTrivoxCommon::kZeroingSamples, &values);
    GMBLBrain* coordinator = GetMBLBrain(false);
    // The frames hold the acquisition's channels, as in the live readout: an
    // output sensor (the heat pulser) has a place in the sensor list but none
    // in the frames.
    const size_t stride = device->fAcquisitionChannelCount;
    for (int32_t channel : channels)
    {
        const int32_t position = FindSensorPosition(GetSourceSensors(), channel);
        const size_t n = values.size();
        // Fewer values than channels: no mean, nothing zeroed.
        if (n == 0 || position < 0 || stride == 0 || size_t(position) >= stride || n / stride == 0)
            continue;
        double sum = 0.0;
        // Samples are interleaved by channel. With a stride of 3, position 1 and 9 values, the
        // loop adds indexes 1, 4 and 7, and the sum is divided by 9 / 3 = 3.
        for (size_t i = size_t(position); i < n; i += stride)
            sum += values[i];
        const double mean = sum / double(n / stride);
        if (GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetID(), channel)
                                                        : nullptr)
            sensor->ZeroCalibration(sensor->CalibrateValue(mean));
    }
}

void GMBLTrivoxSource::AutoIDAllChannels(std::vector<AutoIDValue>* values, bool)
{
    if (!OSAssert(values != nullptr, kTrivoxSourceFile, "AutoIDAllChannels", __LINE__))
        return;
    values->clear();
    // The entries are made before the device is looked up. Without a device the caller still gets
    // one entry per channel, with no ID read, whereas an empty answer from the box empties the
    // list.
    for (int32_t channel = GTrivoxCommon::kFirstChannel; channel <= GTrivoxCommon::kNumberOfChannels; ++channel)
    {
        AutoIDValue value;
        value.channel = channel;
        values->push_back(value);
    }
    GTrivoxDevice* device = GetTrivoxDevice();
    if (device == nullptr)
        return;
    std::vector<int32_t> ids;
    OSDAQReadAutoIDs(device, &ids);
    if (ids.empty())
    {
        values->clear();
        return;
    }
    for (size_t i = 0; i < values->size(); ++i)
    {
        AutoIDValue& value = (*values)[i];
        // The box's list starts at index 0 for channel 1. If it holds two IDs, channels 3 and 4
        // get 0.
        value.autoID = i < ids.size() ? ids[i] : 0;
        value.sensorName.clear();
        SensorRecord record;
        if (FindSensorRecordByAutoID(value.autoID, IsDigitalChannel(value.channel), &record))
        {
            value.sensorName = record.IDName;
            // A record without a name cannot identify a sensor, so its ID is reset to 0 as if
            // nothing had been detected.
            if (value.sensorName.empty())
                value.autoID = 0;
        }
    }
}

void GMBLTrivoxSource::AutoIDOneChannel(AutoIDValue* value)
{
    GTrivoxDevice* device = GetTrivoxDevice();
    if (!OSAssert(device != nullptr && value != nullptr, kTrivoxSourceFile, "AutoIDOneChannel", __LINE__))
        return;
    std::vector<int32_t> ids;
    OSDAQReadAutoIDs(device, &ids);
    // Channel 0 would give index -1; the sign is tested before the cast to size_t, which would
    // turn it into a huge number.
    const int32_t index = value->channel - 1;
    value->autoID = index >= 0 && size_t(index) < ids.size() ? ids[size_t(index)] : 0;
    value->sensorName.clear();
    SensorRecord record;
    if (FindSensorRecordByAutoID(value->autoID, IsDigitalChannel(value->channel), &record))
        value->sensorName = record.IDName;
}

int32_t GMBLTrivoxSource::MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t)
{
    GTrivoxDevice* device = GetTrivoxDevice();
    if (!OSAssert(device != nullptr && record128 != nullptr, kTrivoxSourceFile, "MBLReadSensorDDSMemoryBlock",
                  __LINE__))
        return -1;
    // Channels count from 1 here and from 0 on the device, so channel 1 is passed as 0.
    OSDAQReadSensorMemory(device, channel - 1, record128);
    return 0;
}

double GMBLTrivoxSource::GetMinimumSamplePeriod()
{
    std::vector<GMBLSensor*> inputs;
    for (GMBLSensor* sensor : GetSourceSensors())
        if (IsTrivoxSourceInput(sensor))
            inputs.push_back(sensor);
    // With no inputs there is no lower limit, which is expressed as 0.
    if (inputs.empty())
        return 0.0;
    // The inputs share one clock, so the shortest period grows with their number: three inputs
    // need three clock ticks per frame.
    double minimum = double(inputs.size()) / GTrivoxCommon::kHighestClockRate;
    bool onlyMotion = true;
    for (GMBLSensor* sensor : inputs)
    {
        const SensorRecord& record = sensor->sensorRecord;
        if (record.IDName != L"MD")
            onlyMotion = false;
        // A digital sensor may demand a longer period through its MaxDelta: 0.05 raises the
        // minimum to at least 0.05, while exactly 0.01 changes nothing. MD and HP sensors are
        // exempt.
        if (record.IsDigital == 1 && record.IDName != L"MD" && record.IDName != L"HP" &&
            record.MaxDelta > kTrivoxSourceMaxDeltaThreshold)
            minimum = std::max(minimum, record.MaxDelta);
    }
    // Still true only if every input is an MD sensor; one other input lifts this 0.02 floor.
    if (onlyMotion)
        minimum = std::max(minimum, kTrivoxSourceMotionOnlyPeriod);
    return minimum;
}

int32_t GMBLTrivoxSource::GetSynchronizationDelay()
{
    const double delay = GetNumberByKey(L"IDSX_SYNCHRONIZATION_TRIVOX", kTrivoxSourceDefaultSyncDelay);
    // The fraction is cut off, so 40.7 gives 40. An infinite or NaN setting falls back to the
    // default, since converting it to an integer would be undefined.
    return std::isfinite(delay) ? int32_t(std::trunc(delay)) : int32_t(kTrivoxSourceDefaultSyncDelay);
}

double GMBLTrivoxSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    // In the two event modes the period comes from the settings alone; neither the sensors nor the
    // record's DeltaT has a say.
    if (record.UserCollectMode == kCollectModeEventsWithEntry || record.UserCollectMode == kCollectModeSelectedEvents)
    {
        const double period = GetNumberByKey(L"IDSX_EVENTS_SAMPLE_PERIOD", kTrivoxSourceEventsPeriod);
        return std::isfinite(period) ? period : kTrivoxSourceEventsPeriod;
    }
    // Both periods are first turned into ones the box allows, then the longer wins. If the sensors
    // need 0.02 and the record asks for 0.01, collection runs at 0.02.
    return std::max(GTrivoxCommon::GetAllowableDeltaT(GetMinimumSamplePeriod()),
                    GTrivoxCommon::GetAllowableDeltaT(record.DeltaT));
}

// --- Heat pulser ------------------------------------------------------------------------------

void GMBLTrivoxSource::DoHeatPulse()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(GetTrivoxDevice() != nullptr && coordinator != nullptr, kTrivoxSourceFile, "DoHeatPulse",
                  __LINE__))
        return;
    GColumn* heat = FindColumnByID(coordinator->GetColumnIDForChannel(GetID(), kTrivoxSourceHeatChannel));
    if (!OSAssert(heat != nullptr, kTrivoxSourceFile, "DoHeatPulse", __LINE__))
        return;
    // The cached value shows the pulser's state, 1 while the pulse is on; DoHeatOff sets it back
    // to 0.
    heat->SetCachedValue(1.0);
    OSDAQWriteDigitalLines(GetTrivoxDevice(), kHeatPulseLines);
    // Outside a collection there is no row to count the pulse in, so the lines and the cached
    // value are all that change.
    if (!coordinator->IsCollecting())
        return;
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (!OSAssert(latest != nullptr, kTrivoxSourceFile, "DoHeatPulse", __LINE__))
        return;
    GColumn* base = FindColumnByID(latest->GetBaseColumnID());
    if (base == nullptr)
        return;
    // The pulse is booked in the newest row of the base column: with 5 cells that is row 4, and
    // with none yet it is row 0.
    const uint32_t row = base->GetCellCount() > 0 ? base->GetCellCount() - 1 : 0;
    // The cell holds a count, so two pulses that fall in the same row leave 2. A cell without a
    // readable value starts from 0.
    double count = 0.0;
    if (!heat->GetValue(row, &count, true))
        count = 0.0;
    heat->SetValueAtAndAnnounce(row, count + 1.0);
}

void GMBLTrivoxSource::DoHeatOff()
{
    if (!OSAssert(GetTrivoxDevice() != nullptr, kTrivoxSourceFile, "DoHeatOff", __LINE__))
        return;
    // The lines go off before the coordinator and the column are looked up, so the heater is
    // switched off even if either is missing.
    OSDAQWriteDigitalLines(GetTrivoxDevice(), kHeatOffLines);
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        if (GColumn* heat = FindColumnByID(coordinator->GetColumnIDForChannel(GetID(), kTrivoxSourceHeatChannel)))
            heat->SetCachedValue(0.0);
}

void GMBLTrivoxSource::OnHeat()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    const std::vector<GMBLSensor*> pulsers = coordinator->GetSensorPtrVector(cppstring(L"HP"), GetID());
    OSAssert(pulsers.size() <= 1, kTrivoxSourceFile, "OnHeat", __LINE__);
    if (pulsers.empty())
        return;
    if (GetTrivoxDevice() == nullptr)
    {
        Trace(L"Heat asked of a DAQ box source without a device", kTrivoxSourceFile, "OnHeat", __LINE__);
        return;
    }
    // An existing timer means a pulse is under way. The request is only counted, and Message
    // starts it when the current pulse ends.
    if (fHeatTimer != nullptr)
    {
        ++fPendingHeatPulses;
        return;
    }
    int32_t pulseMs = kDefaultHeatPulseMs;
    const std::vector<double> coefficients = pulsers.front()->GetCalibrationCoefficients();
    // The pulser's first calibration coefficient is the pulse length in seconds: 2.5 gives 2500
    // ms. A missing, zero or negative one keeps the default. The limit is applied before the cast
    // because a double beyond the int32_t range cannot be converted.
    if (!coefficients.empty() && coefficients.front() > 0.0)
        pulseMs = int32_t(std::min(std::trunc(coefficients.front() * 1000.0), double(std::numeric_limits<int32_t>::max())));
    // The lines go on before the timer is started, so the pulse length counts from a heater that
    // is already on.
    DoHeatPulse();
    fHeatTimer = std::make_unique<GMessageTimer>();
    fHeatTimer->SetTimer(pulseMs, this, kHeatTimerMessage, nullptr);
    fHeatTimer->OSStartTimer();
}

void GMBLTrivoxSource::DeleteHeatTimer()
{
    if (fHeatTimer != nullptr)
        fHeatTimer->OSStopTimer();
    // The pointer must become null, not just stopped, because OnHeat takes a non-null timer for a
    // running pulse.
    fHeatTimer.reset();
}

void GMBLTrivoxSource::StopHeatPulse()
{
    if (fHeatTimer != nullptr)
    {
        // The timer is removed before the lines go off, and the waiting pulses are dropped below,
        // so unlike a tick this ends the whole sequence.
        DeleteHeatTimer();
        if (GetTrivoxDevice() != nullptr)
            DoHeatOff();
    }
    fPendingHeatPulses = 0;
}

void GMBLTrivoxSource::StopHeat() { StopHeatPulse(); }

// --- Output lines -----------------------------------------------------------------------------

void GMBLTrivoxSource::SetPRXLineConfiguration(int32_t, int32_t lines)
{
    GTrivoxDevice* device = GetTrivoxDevice();
    if (device == nullptr)
    {
        Trace(L"Output lines asked of a DAQ box source without a device", kTrivoxSourceFile,
              "SetPRXLineConfiguration", __LINE__);
        return;
    }
    OSDAQWriteDigitalLines(device, uint32_t(lines));
}

void GMBLTrivoxSource::ClearPRXLineConfiguration(int32_t unit) { SetPRXLineConfiguration(unit, 0); }

// --- Channels and live readouts ---------------------------------------------------------------

void GMBLTrivoxSource::OnSensorSetupChanged() { SetupAllSensors(); }

void GMBLTrivoxSource::SetupAllSensors()
{
    std::vector<AutoIDValue> scratch;
    AutoIDAllChannels(&scratch, false);
    GTrivoxDevice* device = GetTrivoxDevice();
    if (device == nullptr)
        return;
    device->Close();
    GPortRef argument(GetPortRef());
    device->Open(&argument);
    // SetupSensor skips channels already marked ready, so without this reset no channel would be
    // recreated on the reopened device.
    fChannelReady.fill(false);
    for (GMBLSensor* sensor : GetSourceSensors())
        SetupSensor(sensor);
}

void GMBLTrivoxSource::SetupSensor(GMBLSensor* sensor)
{
    GTrivoxDevice* device = GetTrivoxDevice();
    if (device == nullptr || sensor == nullptr)
        return;
    const int32_t channel = sensor->channelIndex;
    if (channel < GTrivoxCommon::kFirstChannel || channel > GTrivoxCommon::kNumberOfChannels)
        return;
    // A second sensor on the same channel, or a repeated call, creates nothing new.
    if (fChannelReady[size_t(channel - 1)])
        return;
    const SensorRecord record = sensor->sensorRecord;
    // Marked only on success, so a later call can try a failed channel again.
    if (OSCreateChannel(device, uint32_t(channel - 1), record.SensorType) == 0)
        fChannelReady[size_t(channel - 1)] = true;
}

bool GMBLTrivoxSource::IsChannelReady(int32_t channel) const
{
    // The range test comes first because it guards the array index.
    return channel >= GTrivoxCommon::kFirstChannel && channel <= GTrivoxCommon::kNumberOfChannels &&
           fChannelReady[size_t(channel - 1)];
}

int32_t GMBLTrivoxSource::QueryForLiveData(int32_t channel, double* value)
{
    GTrivoxDevice* device = GetTrivoxDevice();
    if (!OSAssert(value != nullptr && device != nullptr, kTrivoxSourceFile, "QueryForLiveData", __LINE__))
        return 0;
    const int32_t position = FindSensorPosition(GetSourceSensors(), channel);
    if (!OSAssert(position >= 0, kTrivoxSourceFile, "QueryForLiveData", __LINE__))
    {
        *value = std::numeric_limits<double>::quiet_NaN();
        return 0;
    }
    // Only the first sensor in the list starts an acquisition; the others read the samples it left
    // in fLiveSamples. A round of readouts therefore has to begin with that sensor, and it costs
    // one wait instead of one per sensor.
    if (position == 0)
        AcquireSamples(GTrivoxCommon::kLiveReadoutSamples, &fLiveSamples);
    const size_t n = fLiveSamples.size();
    const size_t stride = device->fAcquisitionChannelCount;
    // Fewer values than channels (or a sensor outside the frames): no mean.
    if (n == 0 || stride == 0 || size_t(position) >= stride || n / stride == 0)
    {
        *value = std::numeric_limits<double>::quiet_NaN();
        return 0;
    }
    double sum = 0.0;
    // With a stride of 2 and the values 1, 5, 3, 7, the sensor at position 0 gets (1 + 3) / 2 = 2
    // and the one at position 1 gets 6.
    for (size_t i = size_t(position); i < n; i += stride)
        sum += fLiveSamples[i];
    *value = sum / double(n / stride);
    return 1;
}

bool GMBLTrivoxSource::IsAnalogChannel(int32_t channel)
{
    return channel >= GTrivoxCommon::kFirstChannel && channel <= GTrivoxCommon::kLastAnalogChannel;
}

bool GMBLTrivoxSource::IsDigitalChannel(int32_t channel) { return GTrivoxCommon::IsDigitalChannel(channel); }

int32_t GMBLTrivoxSource::GetFirstChannel() { return GTrivoxCommon::kFirstChannel; }

int32_t GMBLTrivoxSource::GetLastChannel() { return GTrivoxCommon::kDigitalChannel; }

cppstring GMBLTrivoxSource::GetDriverVersionString() { return GTrivoxDevice::OSGetNIDAQVersionString(); }

void GMBLTrivoxSource::GetUnusedPorts(bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds)
{
    if (!OSAssert(texts != nullptr, kTrivoxSourceFile, "GetUnusedPorts", __LINE__))
        return;
    texts->clear();
    GMBLBrain* coordinator = GetMBLBrain(false);
    for (const cppstring& name : GTrivoxDevice::OSGetAvailableDevices())
    {
        // Without a coordinator no port counts as in use, and every available device is listed.
        if (coordinator != nullptr && coordinator->IsPortInUse(name))
            continue;
        // With wantNames set, each free box adds the same menu text; otherwise its own device name
        // is added. The optional kinds list gets one entry per text.
        texts->push_back(wantNames ? GetStringByKey(L"IDSX_CONNECT_TRIVOX") : name);
        if (kinds != nullptr)
            kinds->push_back(kConnectKind);
    }
}
