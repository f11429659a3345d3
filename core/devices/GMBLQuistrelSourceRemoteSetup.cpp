#include <algorithm>
#include <cmath>
#include <string>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kQuistrelRemoteSetupFile[] = "GMBLQuistrelSourceRemoteSetup";
const uint8_t kQuistrelRemoteSetupCmdStatus = 16;
const uint8_t kQuistrelRemoteSetupCmdSetup = 46;
const uint8_t kQuistrelRemoteSetupCmdParameters = 47;
const uint32_t kQuistrelRemoteSetupTimeoutMs = 2000;
const uint32_t kQuistrelRemoteSetupBatteryReplySize = 5;
const uint8_t kQuistrelRemoteSetupBatteryBits = 0x0C;
const int32_t kQuistrelRemoteSetupAltimeter = 3;
const int32_t kQuistrelRemoteSetupMainMemory = -1;

GCollectionRecord QuistrelRemoteSetupRecord()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetCollectionRecord() : GCollectionRecord();
}

bool QuistrelRemoteSetupIsEventMode(const GCollectionRecord& record)
{
    return record.UserCollectMode == kCollectModeEventsWithEntry ||
           record.UserCollectMode == kCollectModeSelectedEvents;
}

// Unsigned decimal, also beyond 32 bits.
cppstring QuistrelRemoteSetupCount(uint64_t value) { return std::to_wstring(value); }
}   // namespace

// --- The source's remote rows --------------------------------------------------------------

bool GMBLQuistrelSource::SupportsRemoteCollection() { return true; }

bool GMBLQuistrelSource::RunRemoteSetupDialog() { return OSQuistrelRemoteSetupDialog(this); }

bool GMBLQuistrelSource::AsksBeforeDisconnectAfterRemoteSetup() { return false; }

bool GMBLQuistrelSource::GetRemoteTriggerChannel(int32_t* channel)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return false;
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    if (!record.TriggerEnabled || record.FastStart)
        return false;
    uint32_t sourceID = 0;
    int32_t triggerChannel = -1;
    coordinator->GetTriggerSensorSourceAndChannel(&sourceID, &triggerChannel);
    if (sourceID != GetID() || triggerChannel < 0)
        return false;
    if (channel != nullptr)
        *channel = triggerChannel;
    return true;
}

// --- The checks ----------------------------------------------------------------------------

bool GMBLQuistrelSource::IsRemoteSetupOK()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return false;
    const std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsRemote, GetID());
    std::vector<int32_t> runIDs, points, headerIDs;
    std::vector<std::vector<int32_t>> channels;
    std::vector<double> periods;
    if (!EnumerateRemoteRuns(&runIDs, &points, &channels, &periods, &headerIDs))
    {
        MessageBox(GetStringByKey(L"IDSX_ERROR_ENUMERATING_RUNS"));
        return false;
    }

    // Sums and products in 64 bits, so that no count wraps into a pass.
    uint64_t used = 0;
    for (size_t i = 0; i < runIDs.size(); ++i)
        used += ComputeRunMemorySize(channels[i], uint32_t(points[i]));
    uint64_t allowance = 0;
    if (used <= kRunMemorySize)
    {
        allowance = std::min<uint64_t>(kRunMemorySize - used, kRunMemoryAllowance);
        allowance = allowance > 255 ? allowance - kRunHeaderReserve : 0;
    }
    const uint64_t fitting = allowance / 2;
    const uint64_t needed = uint64_t(CountSetBits8(ComputeChannelMaskFromActiveSensors())) * GetNumSamplesToCollect();

    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    int32_t triggerChannel = -1;
    cppstring refusal;
    if (sensors.empty())
        refusal = GetStringByKey(L"IDSX_NO_REMOTE_SENSORS_CONNECTED");
    else if (record.UserCollectMode != kCollectModeTimeBased)
        refusal = GetStringByKey(L"IDSX_COLLECT_NOT_TIME_BASED");
    else if (runIDs.size() > size_t(kMaxRunsBeforeSetup))
        refusal = ReplaceAll(GetStringByKey(L"IDSX_TOO_MANY_QUISTREL_REMOTERUNS"),
                             GetStringByKey(L"IDSX_TOO_MANY_QUISTREL_REMOTERUNS_MAX_SUB"),
                             ConvertLongToString(kMaxLoggedRuns));
    else if (needed > fitting)
        refusal = ReplaceAll(ReplaceAll(GetStringByKey(L"IDSX_TOO_MANY_REMOTE_POINTS"),
                                        GetStringByKey(L"IDSX_TOO_MANY_REMOTE_POINTS_TOTAL"),
                                        QuistrelRemoteSetupCount(needed)),
                             GetStringByKey(L"IDSX_TOO_MANY_REMOTE_POINTS_MAX"), QuistrelRemoteSetupCount(fitting));
    else if (GetRemoteTriggerChannel(&triggerChannel) && triggerChannel == kQuistrelRemoteSetupAltimeter &&
             versionNumber < kRemoteOptionsFirmware)
        refusal = GetStringByKey(L"IDSX_CANT_REMOTE_TRIGGER_ALTIMETER");
    if (!refusal.empty())
    {
        MessageBox(refusal);
        return false;
    }

    if (!IsBatteryStatusOK() && !YesNo(GetStringByKey(L"IDSX_BAD_BATTERY_IN_REMOTE_SETUP")))
        return false;

    const double shortest = GetMinimumSamplePeriod();
    if (shortest > record.DeltaT)
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_COLLECTION_TOO_FAST"),
                              GetStringByKey(L"IDSX_QUISTREL_COLLECTION_TOO_FAST_SUB"),
                              ConvertRealToDisplayString(1.0 / shortest, 0, true)));
    return true;
}

// --- The setup -----------------------------------------------------------------------------

std::vector<uint8_t> GMBLQuistrelSource::MakeRemoteSetupBlock(int32_t headerID)
{
    std::vector<uint8_t> block(kSetupBlockSize, 0);
    std::fill(block.begin(), block.begin() + 4, uint8_t(0xFF));
    GMBLBrain* coordinator = GetMBLBrain(false);
    const GCollectionRecord record = QuistrelRemoteSetupRecord();
    const double period = GetCollectionDeltaT(record);
    int32_t triggerChannel = -1;
    const bool triggered = GetRemoteTriggerChannel(&triggerChannel);

    block[4] = uint8_t(triggered ? 3 : 1);
    block[7] = uint8_t(remoteStopButtonDisabled ? 0x01 : 0x00);
    if (triggered)
    {
        GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(GetID(), triggerChannel);
        if (OSAssert(sensor != nullptr, kQuistrelRemoteSetupFile, "MakeRemoteSetupBlock", __LINE__, L"trigger sensor"))
        {
            int32_t deviceChannel = triggerChannel;
            bool rising = true;
            uint16_t level = ConvertTriggerLevelToRaw(sensor->UnCalibrateValue(record.Trigger.TriggerValue),
                                                      triggerChannel, &deviceChannel, &rising);
            if (triggerChannel == kQuistrelRemoteSetupAltimeter)
            {
                // The altimeter triggers on a change from where the run starts.
                const uint16_t zero =
                    ConvertTriggerLevelToRaw(sensor->UnCalibrateValue(0.0), triggerChannel, nullptr, nullptr);
                level = uint16_t(level - zero);
                block[7] = uint8_t(block[7] | 0x02);
            }
            // 2: the raw code must rise through the level; 3: fall through it.
            bool risingCode = record.Trigger.TriggerType == 0;
            if (!sensor->IsCalibrationIncreasing())
                risingCode = !risingCode;
            if (!rising)
                risingCode = !risingCode;
            block[5] = uint8_t(risingCode ? 2 : 3);
            block[6] = uint8_t(deviceChannel);
            block[8] = uint8_t(level & 0xFF);
            block[9] = uint8_t(level >> 8);
        }
        const double preTrigger = coordinator->GetPreTriggerTime() / period;
        PutLE32(block.data() + 14, preTrigger >= 1.0 ? uint32_t(std::min(preTrigger, 4294967295.0)) : 0);
    }
    PutLE32(block.data() + 10, GetNumSamplesToCollect());
    PutLE32(block.data() + 18, ComputeChannelMaskFromActiveSensors());
    PutLE32(block.data() + 22, uint32_t(std::floor(period / GetMeasurementTick() + 0.5)));
    PutLE32(block.data() + 26, uint32_t(headerID));
    return block;
}

bool GMBLQuistrelSource::DoRemoteSetup()
{
    if (IsCollecting() || AreLiveReadoutsRunning())
        return false;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || GetPortType() == -1 || GetDevice() == nullptr || !GetDevice()->IsOpen() ||
        coordinator->GetSensorPtrVector(GMBLBrain::kSensorsRemote, GetID()).empty() || MBLTestConnection() != 0)
        return false;

    std::vector<RemoteControlHeader> headers;
    GetRemoteControlHeaders(&headers);
    RemoteControlHeader header;
    header.headerID = GetNewHeaderID(headers);
    header.columns = GetRemoteColumnInformation();
    headers.push_back(header);
    int32_t shortfall = 0;
    if (!WriteRemoteControlHeaders(headers, &shortfall))
    {
        // A list that fits but was not written is told by the coordinator.
        if (shortfall <= 0)
            return false;
        MessageBox(ReplaceAll(ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_CANT_WRITE_REMOTE_HEADER"),
                                         GetStringByKey(L"IDSX_QUISTREL_CANT_WRITE_REMOTE_HEADER_NEEDED_SUB"),
                                         ConvertUnsignedLongToString(uint32_t(shortfall))),
                              GetStringByKey(L"IDSX_QUISTREL_CANT_WRITE_REMOTE_HEADER_AVAIL_SUB"),
                              ConvertUnsignedLongToString(GetMaxNonVolatileMemAddr(kQuistrelRemoteSetupMainMemory))));
        return false;
    }

    const std::vector<uint8_t> block = MakeRemoteSetupBlock(header.headerID);
    return SendCmdAndGetResponse(kQuistrelRemoteSetupCmdSetup, block.data(), uint32_t(block.size()), nullptr, nullptr,
                                 kQuistrelRemoteSetupTimeoutMs, static_cast<const bool*>(nullptr)) == 0;
}

bool GMBLQuistrelSource::IsRemoteStopButtonDisabled()
{
    StStopMBLActivity pause;
    const uint8_t inForce[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t reply[kSetupBlockSize] = {};
    uint32_t length = sizeof(reply);
    if (SendCmdAndGetResponse(kQuistrelRemoteSetupCmdParameters, inForce, 4, reply, &length,
                              kQuistrelRemoteSetupTimeoutMs, static_cast<const bool*>(nullptr)) != 0 ||
        length < 8)
        return false;
    return (reply[7] & 0x01) != 0;
}

// --- The dialog's texts --------------------------------------------------------------------

cppstring GMBLQuistrelSource::GetDescriptionForRemoteSettings()
{
    const GCollectionRecord record = QuistrelRemoteSetupRecord();
    if (QuistrelRemoteSetupIsEventMode(record))
        return GetStringByKey(L"IDSX_NO_REMOTE_DESCRIPTION");
    const double period =
        ConvertSecondsToTimeUnits(std::max(record.DeltaT, GetMinimumSamplePeriod()), record.TimeUnit);
    if (!OSAssert(period != 0.0, kQuistrelRemoteSetupFile, "GetDescriptionForRemoteSettings", __LINE__))
        return cppstring();
    cppstring text = ReplaceAll(GetStringByKey(L"IDSX_REMOTE_RATE"), GetStringByKey(L"IDSX_REMOTE_RATE_SUB1"),
                                ConvertRealToString(1.0 / period, 3, 0));
    text = ReplaceAll(text, GetStringByKey(L"IDSX_REMOTE_RATE_SUB2"), GetTimeUnitName(record.TimeUnit, false, false));
    text += L"\n";
    cppstring duration =
        ReplaceAll(GetStringByKey(L"IDSX_REMOTE_DURATION"), GetStringByKey(L"IDSX_REMOTE_DURATION_SUB1"),
                   ConvertRealToString(ConvertSecondsToTimeUnits(record.MaxDuration, record.TimeUnit), 3, 0));
    duration = ReplaceAll(duration, GetStringByKey(L"IDSX_REMOTE_DURATION_SUB2"),
                          GetTimeUnitName(record.TimeUnit, false, true));
    text += duration + L"\n";
    const uint32_t samples = GetNumSamplesToCollect();
    text += ReplaceAll(GetStringByKey(L"IDSX_REMOTE_SAMPLESTOCOLLECT"),
                       GetStringByKey(L"IDSX_REMOTE_SAMPLESTOCOLLECT_SUB"), ConvertUnsignedLongToString(samples)) +
            L"\n";
    GMBLBrain* coordinator = GetMBLBrain(false);
    const size_t sensors =
        coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsRemote, GetID()).size() : 0;
    OSAssert(sensors != 0, kQuistrelRemoteSetupFile, "GetDescriptionForRemoteSettings", __LINE__, L"no sensor");
    text += ReplaceAll(GetStringByKey(L"IDSX_REMOTE_TOTALDATAPOINTS"),
                       GetStringByKey(L"IDSX_REMOTE_TOTALDATAPOINTS_SUB"),
                       QuistrelRemoteSetupCount(uint64_t(samples) * sensors)) +
            L"\n";
    return text;
}

cppstring GMBLQuistrelSource::GetDescriptionForRemoteTrigger()
{
    int32_t channel = -1;
    if (!GetRemoteTriggerChannel(&channel))
        return GetStringByKey(L"IDSX_NOT_REMOTE_TRIGGERING");
    GMBLBrain* coordinator = GetMBLBrain(false);
    const GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(GetID(), channel);
    if (!OSAssert(sensor != nullptr, kQuistrelRemoteSetupFile, "GetDescriptionForRemoteTrigger", __LINE__,
                  L"trigger sensor"))
        return cppstring();
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    cppstring text = ReplaceAll(GetStringByKey(L"IDSX_REMOTE_SENSOR_NAME"),
                                GetStringByKey(L"IDSX_REMOTE_SENSOR_NAME_SUB"), sensor->sensorRecord.LocalName);
    text = ReplaceAll(text, GetStringByKey(L"IDSX_REMOTE_SENSOR_NAME_DIRECTION_SUB"),
                      GetStringByKey(record.Trigger.TriggerType != 0 ? L"IDSX_DECREASING" : L"IDSX_INCREASING"));
    text = ReplaceAll(text, GetStringByKey(L"IDSX_REMOTE_SENSOR_NAME_VALUE_SUB"),
                      ConvertRealToString(record.Trigger.TriggerValue, 3, 0));
    const double points = coordinator->GetPreTriggerTime() / GetCollectionDeltaT(record);
    if (!(points >= 1.0))
        return ReplaceAll(text, GetStringByKey(L"IDSX_REMOTE_SENSOR_PRETRIGGER_SUB"), cppstring());
    text = ReplaceAll(text, GetStringByKey(L"IDSX_REMOTE_SENSOR_PRETRIGGER_SUB"),
                      GetStringByKey(L"IDSX_REMOTE_SENSOR_PRETRIGGER"));
    return ReplaceAll(text, GetStringByKey(L"IDSX_REMOTE_SENSOR_PRETRIGGER_VALUE_SUB"),
                      ConvertLongToString(int32_t(std::min(points, 2147483647.0))));
}

cppstring GMBLQuistrelSource::GetBatteryStatusText()
{
    const wchar_t* state = L"IDSX_QUISTREL_BATTERY_LEVEL_N_A";
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (GetPortType() != -1 && (coordinator == nullptr || !coordinator->GetCollectingFlag()))
    {
        uint8_t status[kQuistrelRemoteSetupBatteryReplySize] = {};
        uint32_t length = sizeof(status);
        if (SendCmdAndGetResponse(kQuistrelRemoteSetupCmdStatus, nullptr, 0, status, &length,
                                  kQuistrelRemoteSetupTimeoutMs, static_cast<const bool*>(nullptr)) == 0 &&
            length >= 1)
        {
            static const wchar_t* const kStates[4] = {
                L"IDSX_QUISTREL_BATTERY_STATE_GOOD", L"IDSX_QUISTREL_BATTERY_STATE_LOW_WHILE_SAMPLING",
                L"IDSX_QUISTREL_BATTERY_STATE_LOW_ALWAYS", L"IDSX_QUISTREL_BATTERY_STATE_MISSING"};
            state = kStates[(status[0] & kQuistrelRemoteSetupBatteryBits) >> 2];
        }
    }
    return ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_BATTERY_STATUS"),
                      GetStringByKey(L"IDSX_QUISTREL_BATTERY_STATUS_SUB"), GetStringByKey(state));
}

cppstring GMBLQuistrelSource::GetRemoteSensorListText()
{
    cppstring text;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return text;
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, GetID()))
        text += AppendUnitsInParens(sensor->sensorRecord.LocalName, sensor->GetUnits()) + L"\n";
    return text;
}

cppstring GMBLQuistrelSource::GetRemoteSetupInstructions()
{
    return ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_REMOTE_SETUP_INSTRUCTIONS"),
                      GetStringByKey(L"IDSX_QUISTREL_REMOTE_SETUP_INSTRUCTIONS_NAME_SUB"), GetSourceDescription(false));
}
