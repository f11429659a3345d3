// The handheld's sensors and live values.
#include "core/handheld/GMBLBrevantaSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kBrevantaSensorsFile[] = "GMBLBrevantaSourceSensors";
constexpr uint32_t kCommandTimeoutMs = 2000;
constexpr uint32_t kBrevantaAutoIDReplyBytes = 4;
constexpr uint32_t kRecordBytes = 128;
constexpr uint32_t kReadRecordParameterBytes = 7;
constexpr uint32_t kWriteRecordParameterBytes = 6 + kRecordBytes;
constexpr int32_t kPollMs = 10;
// The most values one average reads.
constexpr int32_t kMaxAveragedValues = 65536;
constexpr double kZeroMDThreshold = 0.02;
constexpr double kZeroMDPeriod = 0.04;
constexpr int32_t kTypeAnalog5V = 2;
constexpr int32_t kTypeAnalog10V = 3;
constexpr int32_t kTypeCounter = 10;
constexpr int32_t kTypeRotary = 11;
constexpr uint8_t kRange10V = 4;
constexpr uint8_t kRange5V = 0;
constexpr uint8_t kSamplingModeCounter = 2;
constexpr uint8_t kSamplingModeMotion = 3;
constexpr uint8_t kSamplingModeRotary = 4;
constexpr uint8_t kSamplingModeRotaryX4 = 5;

// A count setting, cut to an unsigned number of at least 1.
uint32_t PointsSetting(const wchar_t* key)
{
    const double value = GetNumberByKey(key, 10.0);
    return std::isfinite(value) && value >= 1.0 ? uint32_t(std::min(value, double(kMaxAveragedValues))) : 10;
}

struct LiveSettings
{
    uint32_t livePoints;
    double livePeriod;
    double motionDelta;
    uint32_t zeroPoints;
    double zeroPeriod;
    int64_t liveWaitMs;
    int64_t zeroWaitMs;
};

int64_t WaitLimit(uint32_t points, double period, int64_t extraMs)
{
    const double ms = std::trunc(double(points) * period * 2000.0);
    return (std::isfinite(ms) && ms > 0.0 ? int64_t(std::min(ms, 3.6e6)) : 0) + extraMs;
}

const LiveSettings& LiveReadingSettings()
{
    static const LiveSettings settings = [] {
        LiveSettings s{};
        s.livePoints = PointsSetting(L"IDSX_BREVANTA_LIVEREADOUTS_NUM_POINTS");
        s.livePeriod = GetNumberByKey(L"IDSX_BREVANTA_LIVEREADOUTS_PERIOD", 0.02);
        s.motionDelta = GetNumberByKey(L"IDSX_FASTEST_LIVEREADOUT_MD_DELTA", 0.25);
        s.zeroPoints = PointsSetting(L"IDSX_BREVANTA_ZERO_NUM_POINTS");
        s.zeroPeriod = GetNumberByKey(L"IDSX_BREVANTA_ZERO_PERIOD", 0.02);
        s.liveWaitMs = WaitLimit(s.livePoints, s.livePeriod, 1000);
        s.zeroWaitMs = WaitLimit(s.zeroPoints, s.zeroPeriod, 0);
        return s;
    }();
    return settings;
}

bool IsBrevantaMotionDetector(const GMBLSensor* sensor)
{
    return sensor != nullptr && sensor->sensorRecord.IDName == GMBLBrevantaSource::kMotionDetectorIDName;
}

// Reads the channel, without asking its count, every 10 ms until it has
// given the points or the limit has passed since the start on the
// program's clock, or, with untilStop, the source's live readouts are asked
// to stop.  The clock is read before each read: the read that ends the wait
// at the limit was made after the limit passed, however late the thread got
// to make it.  False after a failing read.
bool WaitForReadings(GMBLBrevantaSource* source, int32_t channel, uint32_t points, uint32_t start, int64_t limitMs,
                     bool untilStop, std::vector<int32_t>* values)
{
    const auto stopWanted = [&] {
        const GMBLCollectHandler* handler = untilStop ? source->GetCollectHandler() : nullptr;
        return handler != nullptr && handler->IsStopWanted();
    };
    for (;;)
    {
        const bool late = int64_t(uint32_t(OSGetMilliseconds() - start)) >= limitMs;
        if (source->ReadWaitingMeasurements(channel, values, nullptr, kMaxAveragedValues, false) != 0)
            return false;
        if (values->size() >= points || late || source->IsTroubleReported() || stopWanted())
            return true;
        OSSleepMilliseconds(kPollMs);
    }
}

// The 64-bit sum of the readings over their count, cut; a motion
// detector's missing echoes (zeros) left out; 0 without any.
int32_t AverageOf(const std::vector<int32_t>& values, bool motion)
{
    int64_t sum = 0;
    int64_t counted = 0;
    for (int32_t value : values)
        if (!motion || value != 0)
        {
            sum += value;
            ++counted;
        }
    return counted > 0 ? int32_t(sum / counted) : 0;
}
}

// --- Built-in sensors -------------------------------------------------------------------

void GMBLBrevantaSource::ResetInternalSensorMap()
{
    fInternalSensorMap.clear();
    fInternalSensorMap[kBuiltInChannel] = GetStringByKey(L"IDSX_BREVANTA_DEFAULT_BUILTIN_TEMP") == L"on";
}

void GMBLBrevantaSource::ConnectInternalSensors()
{
    ResetInternalSensorMap();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    const std::map<uint32_t, bool> channels = fInternalSensorMap;
    for (const auto& [channel, enabled] : channels)
    {
        if (!enabled)
            continue;
        const cppstring name = GetChannelSensorName(int32_t(channel));
        if (!name.empty())
            coordinator->ConnectSensorToChannel(GetID(), int32_t(channel), name, 0, false);
    }
}

void GMBLBrevantaSource::ActivateSource()
{
    GMBLSource::ActivateSource();
    ConnectInternalSensors();
}

bool GMBLBrevantaSource::IsInternalSensorEnabled(uint32_t channel) { return fInternalSensorMap[channel]; }

// --- Identification -----------------------------------------------------------------------

void GMBLBrevantaSource::AutoIDAll(std::vector<AutoIDValue>* values, bool honourMap)
{
    if (!OSAssert(values != nullptr, kBrevantaSensorsFile, "AutoIDAll", __LINE__))
        return;
    values->clear();
    if (IsTroubleReported())
        return;
    for (int32_t channel = kFirstChannel; channel <= kLastChannel; ++channel)
    {
        AutoIDValue entry;
        entry.channel = channel;
        if (channel == kBuiltInChannel)
        {
            if (IsInternalSensorEnabled(uint32_t(channel)) || !honourMap)
            {
                QueryChannelForID(channel, &entry.autoID);
                entry.sensorName = GetChannelSensorName(channel);
                values->push_back(entry);
            }
            continue;
        }
        AutoIDOneChannel(&entry);
        values->push_back(entry);
    }
}

void GMBLBrevantaSource::AutoIDAllChannels(std::vector<AutoIDValue>* values, bool) { AutoIDAll(values, true); }

void GMBLBrevantaSource::AutoIDEveryChannel(std::vector<AutoIDValue>* values) { AutoIDAll(values, false); }

int32_t GMBLBrevantaSource::QueryChannelForID(int32_t channel, int32_t* sensorID)
{
    if (!OSAssert(sensorID != nullptr, kBrevantaSensorsFile, "QueryChannelForID", __LINE__))
        return 0;
    if (IsTroubleReported())
        return 0;
    if (channel == kBuiltInChannel)
    {
        *sensorID = kBuiltInAutoID;
        return 1;
    }
    *sensorID = 0;
    const uint8_t parameter = uint8_t(channel);
    uint8_t reply[kBrevantaAutoIDReplyBytes] = {};
    uint32_t length = kBrevantaAutoIDReplyBytes;
    if (SendCmdAndGetResponse(kCmdGetAutoID, &parameter, 1, reply, &length, kCommandTimeoutMs, false) != 0)
        return 0;
    if (length != kBrevantaAutoIDReplyBytes)
    {
        Trace(L"Problem in QueryChannelForID: a reply of " + std::to_wstring(length) + L" bytes on " +
                  GetSourceDescription(false),
              kBrevantaSensorsFile, "QueryChannelForID", __LINE__);
        HandleTroubleCommunicating();
        return 0;
    }
    OSConvertBytesToInt(reply[0], reply[1], reply[2], reply[3], sensorID);
    return *sensorID != 0 ? 1 : 0;
}

// --- Sensor memory ----------------------------------------------------------------------

int32_t GMBLBrevantaSource::MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t)
{
    if (!OSAssert(record128 != nullptr, kBrevantaSensorsFile, "MBLReadSensorDDSMemoryBlock", __LINE__))
        return -1;
    const uint8_t parameter[kReadRecordParameterBytes] = {uint8_t(channel), 0, 0, 0, 0, uint8_t(kRecordBytes), 0};
    uint8_t reply[kRecordBytes] = {};
    uint32_t length = kRecordBytes;
    if (SendCmdAndGetResponse(kCmdReadSensorMemory, parameter, kReadRecordParameterBytes, reply, &length,
                              kCommandTimeoutMs, false) != 0)
        return -1;
    // A short record is not handed on half filled.
    if (length != kRecordBytes)
        return -1;
    std::copy(reply, reply + kRecordBytes, record128);
    return 0;
}

int32_t GMBLBrevantaSource::MBLWriteSensorDDSMemoryBlock(int32_t channel, const uint8_t* record128, GProgressMonitor*,
                                                         int32_t)
{
    if (!OSAssert(record128 != nullptr, kBrevantaSensorsFile, "MBLWriteSensorDDSMemoryBlock", __LINE__))
        return -1;
    uint8_t parameter[kWriteRecordParameterBytes] = {uint8_t(channel), 0, 0, 0, 0, uint8_t(kRecordBytes)};
    std::copy(record128, record128 + kRecordBytes, parameter + 6);
    uint8_t scratch[kWriteRecordParameterBytes] = {};
    uint32_t length = kWriteRecordParameterBytes;
    return SendCmdAndGetResponse(kCmdWriteSensorMemory, parameter, kWriteRecordParameterBytes, scratch, &length,
                                 kCommandTimeoutMs, false) == 0
               ? 0
               : -1;
}

// --- Channel set-up -----------------------------------------------------------------------

void GMBLBrevantaSource::SetupSensor(GMBLSensor* sensor)
{
    if (sensor == nullptr || GetDevice() == nullptr || !GetDevice()->IsOpen() || IsTroubleReported())
        return;
    const int32_t channel = sensor->channelIndex;
    const int32_t type = sensor->GetSensorType();
    const auto samplingMode = [&](uint8_t mode) {
        const uint8_t parameter[2] = {uint8_t(channel), mode};
        if (SendCmdAndGetResponse(kCmdSetSamplingMode, parameter, 2, nullptr, nullptr, kCommandTimeoutMs, false) != 0)
            Trace(L"Error sending MERNIO_CMD_ID_SET_SAMPLING_MODE on: " + GetSourceDescription(false), kBrevantaSensorsFile,
                  "SetupSensor", __LINE__);
    };
    if (IsBrevantaMotionDetector(sensor))
    {
        samplingMode(kSamplingModeMotion);
        return;
    }
    if (channel == kBuiltInChannel)
        return;
    if (type == kTypeAnalog5V || type == kTypeAnalog10V)
    {
        const uint8_t parameter[2] = {uint8_t(channel), type == kTypeAnalog10V ? kRange10V : kRange5V};
        uint8_t reply[1] = {};
        uint32_t length = 1;
        if (SendCmdAndGetResponse(kCmdSetAnalogRange, parameter, 2, reply, &length, kCommandTimeoutMs, false) != 0)
            Trace(L"Can't set analog sensor input on" + GetSourceDescription(false), kBrevantaSensorsFile, "SetupSensor",
                  __LINE__);
    }
    else if (type == kTypeRotary)
        samplingMode(sensor->x4Mode ? kSamplingModeRotaryX4 : kSamplingModeRotary);
    else if (type == kTypeCounter)
        samplingMode(kSamplingModeCounter);
}

// --- Live readings and zeroing ------------------------------------------------------------

void GMBLBrevantaSource::MBLStartLiveReadouts()
{
    RefreshChannelMasks();
    fRestartLive = true;
    GMBLSource::MBLStartLiveReadouts();
}

void GMBLBrevantaSource::MBLStopLiveReadouts()
{
    GMBLCollectHandler* handler = GetCollectHandler();
    const bool running = handler != nullptr && handler->AreLiveReadoutsOn();
    GMBLSource::MBLStopLiveReadouts();
    if (running && GetPortType() != -1 && !StopMeasurements())
        Trace(L"Can't stop and clear on " + GetSourceDescription(false), kBrevantaSensorsFile, "MBLStopLiveReadouts",
              __LINE__);
    fRestartLive = false;
}

int32_t GMBLBrevantaSource::QueryForLiveData(int32_t channel, double* value)
{
    if (!OSAssert(value != nullptr, kBrevantaSensorsFile, "QueryForLiveData", __LINE__))
        return 0;
    *value = std::numeric_limits<double>::quiet_NaN();
    if (IsTroubleReported())
        return 0;
    const LiveSettings& settings = LiveReadingSettings();
    if (fRestartLive.exchange(false))
    {
        if (!StopMeasurements() ||
            SetMeasurementPeriod(settings.livePeriod, 1, settings.motionDelta, settings.motionDelta) != 0 ||
            !StartMeasurementsAgain(false))
            Trace(L"Can't start live readout measurements on: " + GetSourceDescription(false), kBrevantaSensorsFile,
                  "QueryForLiveData", __LINE__);
    }
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetID(), channel) : nullptr;
    if (!OSAssert(sensor != nullptr, kBrevantaSensorsFile, "QueryForLiveData", __LINE__))
        return 0;

    // A gate not blocked yet has no count: no value, and no trouble either
    // (a failing library call has reported its own).
    if (sensor->sensorRecord.IDName == kPhotogateIDName)
    {
        *value = GetLatestChannelValue(channel);
        return std::isfinite(*value) ? 1 : 0;
    }
    // A drop counter's drops come as events, counted only in a run.
    if (sensor->sensorRecord.IDName == kDropCounterIDName)
        return 0;

    std::vector<int32_t> values;
    const bool read =
        WaitForReadings(this, channel, settings.livePoints, OSGetMilliseconds(), settings.liveWaitMs, true, &values);
    if (IsTroubleReported())
        return 0;
    if (!read)
    {
        Trace(L"Bad result or nMeasurementsAvailable != nMeasurementsRead in livereadouts on: " +
                  GetSourceDescription(false),
              kBrevantaSensorsFile, "QueryForLiveData", __LINE__);
        HandleTroubleCommunicating();
        return 0;
    }
    if (values.size() < settings.livePoints)
    {
        // A pass cut short by the live readouts' stop is no trouble.
        const GMBLCollectHandler* handler = GetCollectHandler();
        if (handler != nullptr && handler->IsStopWanted())
            return 0;
        Trace(L"Couldn't get livereadouts on: " + GetSourceDescription(false), kBrevantaSensorsFile, "QueryForLiveData",
              __LINE__);
        Trace(L"Expected: " + std::to_wstring(settings.livePoints) + L" Got: " + std::to_wstring(values.size()),
              kBrevantaSensorsFile, "QueryForLiveData", __LINE__);
        HandleTroubleCommunicating();
        return 0;
    }
    *value = ConvertToVoltage(AverageOf(values, IsBrevantaMotionDetector(sensor)), channel, sensor->GetSensorType(),
                              false);
    return 1;
}

void GMBLBrevantaSource::MBLZeroSensors(const std::vector<int32_t>& channels)
{
    StStopMBLActivity pause;
    if (IsTroubleReported())
        return;
    RefreshChannelMasks();
    const LiveSettings& settings = LiveReadingSettings();
    if (channels.empty() || !StopMeasurements() ||
        SetMeasurementPeriod(settings.zeroPeriod, 1, kZeroMDThreshold, kZeroMDPeriod) != 0 ||
        !StartMeasurements(true))
    {
        Trace(L"Can't start zero measurements on: " + GetSourceDescription(false), kBrevantaSensorsFile, "MBLZeroSensors",
              __LINE__);
        return;
    }
    // One limit for every channel: they measure together.
    const uint32_t start = OSGetMilliseconds();
    GMBLBrain* coordinator = GetMBLBrain(false);
    for (int32_t channel : channels)
    {
        std::vector<int32_t> values;
        if (!WaitForReadings(this, channel, settings.zeroPoints, start, settings.zeroWaitMs, false, &values))
        {
            Trace(L"Bad result or nMeasurementsAvailable != nMeasurementsRead in livereadouts on: " +
                      GetSourceDescription(false),
                  kBrevantaSensorsFile, "MBLZeroSensors", __LINE__);
            continue;
        }
        if (values.size() < settings.zeroPoints)
        {
            Trace(L"Couldn't get zero on: " + GetSourceDescription(false), kBrevantaSensorsFile, "MBLZeroSensors", __LINE__);
            continue;
        }
        GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForChannelIndex(GetID(), channel) : nullptr;
        if (!OSAssert(sensor != nullptr, kBrevantaSensorsFile, "MBLZeroSensors", __LINE__))
            continue;
        const int32_t average = AverageOf(values, IsBrevantaMotionDetector(sensor));
        // The calibrated reading already holds a motion detector's offset and
        // direction, as the sensor's zero expects: taking them off again
        // would leave it off zero.
        sensor->ZeroCalibration(
            sensor->CalibrateValue(ConvertToVoltage(average, channel, sensor->GetSensorType(), false)));
    }
    if (!StopMeasurements())
        Trace(L"Can't stop " + GetSourceDescription(false), kBrevantaSensorsFile, "MBLZeroSensors", __LINE__);
}
