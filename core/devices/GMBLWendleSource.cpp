/*
 * Drives the one-channel interface by commands that each wait for their reply, sent to the device
 * object the base class stores. InitDevice opens and initialises that device, and the sensor, ID
 * and live-reading methods then talk to it. A live reading is a small measurement run of its own,
 * stopped before and after, so it leaves the device idle once started. IDs asked for during a run
 * are kept in the source until they are taken, and can be taken once.
 */
#include "core/devices/GMBLWendleSource.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/collection/GRunSensorWatch.h"
#include "core/devices/GWendleDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kWendleSourceFile = "GMBLWendleSource.cpp";

const uint8_t kWendleSourceCmdStart = 24;
const uint8_t kWendleSourceCmdInitialize = 26;
const uint8_t kWendleSourceCmdSensorID = 40;
const uint8_t kWendleSourceCmdSelectInput = 41;
const int32_t kWendleSourceCommandTimeoutMs = 1000;
const int32_t kWendleSourceInitializeTimeoutMs = 10000;
const int32_t kWendleSourceConnectKind = 3;
const double kWendleSourceMinimumPeriod = 0.005;
// The passes bound the wait for a live reading: 100 sleeps of 10 ms, about one second plus the
// reads. The default 30 points at 0.006 s need some 0.18 s, so the bound is met only when values
// stay away.
const int32_t kWendleSourceLivePasses = 100;
const int32_t kWendleSourceLivePassMs = 10;
}

GMBLWendleSource::GMBLWendleSource(GStdObject* parent) : GMBLWendleBaseSource(kStdTypeSourceMBLWendle, parent) {}

GMBLWendleSource::~GMBLWendleSource() = default;

void GMBLWendleSource::WriteToXMBLStream(std::wostream* stream) { WriteElement(stream, kTagMBLWendleSource); }

bool GMBLWendleSource::ProcessTag(GFileIO* reader, int tag) { return ProcessTagQuietly(reader, tag); }

int32_t GMBLWendleSource::InitDevice(const GPortRef& port)
{
    // The lambda captures nothing, as ReplaceDevice takes a plain function pointer; what it needs
    // comes in as owner and port.
    const int32_t opened = ReplaceDevice(port, [](GMBLWendleBaseSource* owner, const GPortRef& at) -> GWendleBaseDevice* {
        return new GWendleDevice(kStdTypeDeviceIOWendle, owner, at);
    });
    // A positive answer is the offline case and counts as success here. Both cases return before
    // the device is fetched, because neither leaves one stored.
    if (opened != 0)
        return opened > 0 ? 0 : -1;
    GWendleBaseDevice* device = GetWendleDevice();
    // Initialising gets ten seconds where the other commands get one.
    const int32_t result = device->SendCmdAndGetResponse(kWendleSourceCmdInitialize, nullptr, 0, nullptr, nullptr,
                                                         kWendleSourceInitializeTimeoutMs, 0);
    if (result == 0)
    {
        // The LED shows connected only once the initialise command has succeeded.
        SetLEDSetting(kLEDConnected);
        return 0;
    }
    // A device that opened but did not initialise is not kept: the source ends without a device
    // and the caller gets the command's own failure code.
    HandleTroubleCommunicating();
    DeleteDevice();
    return result;
}

void GMBLWendleSource::MBLCreateCollectHandler()
{
    // Collection and live readouts are stopped first, so that the handler is not exchanged while
    // one of them is running.
    MBLStopCollection();
    MBLStopLiveReadouts();
    SetCollectHandler(nullptr);
    SetCollectHandler(new GMBLCollectHandlerWendle(this));
}

double GMBLWendleSource::GetMinimumSamplePeriod() { return kWendleSourceMinimumPeriod; }

int32_t GMBLWendleSource::GetSynchronizationDelay()
{
    // The fraction is cut off, not rounded: a setting of 2.9 gives 2.
    return int32_t(std::trunc(GetNumberByKey(L"IDSX_SYNCHRONIZATION_ZUV_LINK", 0.0)));
}

void GMBLWendleSource::SetupSensor(GMBLSensor* sensor)
{
    GWendleBaseDevice* device = GetUsableDevice();
    if (device == nullptr || sensor == nullptr)
        return;
    // Input 1 is for the plus-minus 10 V type alone; every other sensor type gets input 2.
    const uint8_t input = sensor->GetSensorType() == GWendleDevice::kOperationTypePlusMinus10V ? 1 : 2;
    if (device->SendCmdAndGetResponse(kWendleSourceCmdSelectInput, &input, 1, nullptr, nullptr,
                                      kWendleSourceCommandTimeoutMs, 0) != 0)
        HandleTroubleCommunicating();
}

int32_t GMBLWendleSource::QueryChannelForID(int32_t, int32_t* sensorID)
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr && sensorID != nullptr, kWendleSourceFile, "QueryChannelForID", __LINE__))
        return 0;
    // The reply starts zeroed, so bytes that a short reply leaves out count as 0.
    uint8_t reply[4] = {};
    int32_t length = 4;
    if (device->SendCmdAndGetResponse(kWendleSourceCmdSensorID, nullptr, 0, reply, &length,
                                      kWendleSourceCommandTimeoutMs, 0) != 0)
    {
        // sensorID stays untouched here. Both this case and a missing sensor answer 0, and
        // AskChannelIDsDuringRun tells them apart by the untouched number.
        HandleTroubleCommunicating();
        return 0;
    }
    int32_t id = 0;
    OSConvertBytesToInt(reply[0], reply[1], reply[2], reply[3], &id);
    // Only a negative number means no sensor. A reply of 0 is passed on with the answer 1.
    if (id < 0)
    {
        *sensorID = 0;
        return 0;
    }
    *sensorID = id;
    return 1;
}

bool GMBLWendleSource::AskChannelIDsDuringRun(const std::vector<int32_t>& channels, bool* atOnce)
{
    // The answers stand in the order of the channels, one for each, and replace any that were not
    // taken. The command carries no channel number, so every entry asks the same input. For one
    // channel the list becomes its ID, 0 without a sensor, or kUnanswered after a failed command.
    fRunChannelIDs.clear();
    for (int32_t channel : channels)
    {
        int32_t id = GRunSensorWatch::kUnanswered;
        // 0 with the ID 0: no sensor; a failed command leaves the ID alone.
        if (QueryChannelForID(channel, &id) == 0 && id != 0)
            id = GRunSensorWatch::kUnanswered;
        fRunChannelIDs.push_back(id);
    }
    fRunChannelIDsReady = true;
    // The commands have already been answered at this point, so TakeChannelIDsDuringRun may follow
    // directly.
    if (atOnce != nullptr)
        *atOnce = true;
    return true;
}

bool GMBLWendleSource::TakeChannelIDsDuringRun(std::vector<int32_t>* ids)
{
    // A null list leaves the answer waiting; a second taking without a new question answers false
    // and does not touch the list.
    if (ids == nullptr || !fRunChannelIDsReady)
        return false;
    *ids = fRunChannelIDs;
    fRunChannelIDsReady = false;
    return true;
}

int32_t GMBLWendleSource::QueryForLiveData(int32_t, double* value)
{
    if (!OSAssert(value != nullptr, kWendleSourceFile, "QueryForLiveData", __LINE__))
        return 0;
    *value = std::nan("");
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kWendleSourceFile, "QueryForLiveData", __LINE__))
        return 1;
    GMBLSensor* sensor = GetLiveReadingSensor(kWendleSourceFile);
    if (sensor == nullptr)
        return 1;
    const int32_t operationType = sensor->GetSensorType();
    const double count = std::trunc(GetNumberByKey(L"IDSX_WENDLE_LIVEREADOUTS_NUM_POINTS", 30.0));
    // A setting of zero, below zero or not a number becomes 0 here. The gathering loop then does
    // not run and the reading stays NaN.
    const size_t wanted = count > 0.0 ? size_t(count) : 0;
    const double period = GetNumberByKey(L"IDSX_WENDLE_LIVEREADOUTS_PERIOD", 0.006);

    std::vector<int32_t> values;
    bool started = false;
    // Measurements are stopped before the period is set, and a failure of either command skips the
    // whole run.
    if (device->SendCmdAndGetResponse(GWendleBaseDevice::kCmdStopMeasurements, nullptr, 0, nullptr, nullptr,
                                      kWendleSourceCommandTimeoutMs, 0) != 0)
        HandleTroubleCommunicating();
    else if (device->SetMeasurementPeriod(period, 0, kWendleSourceCommandTimeoutMs) != 0)
        HandleTroubleCommunicating();
    else
        started = true;
    if (started)
    {
        // Emptied after the stop and before the start, so that values left from earlier
        // measurements do not enter the average.
        device->ClearIO();
        device->SendCmdAndGetResponse(kWendleSourceCmdStart, nullptr, 0, nullptr, nullptr,
                                      kWendleSourceCommandTimeoutMs, 0);
        for (int32_t pass = 0; pass < kWendleSourceLivePasses && values.size() < wanted; ++pass)
        {
            // One read may bring more than is still missing: 28 values followed by 5 give 33, and
            // all 33 are averaged.
            const std::vector<int32_t> read = device->ReadRawMeasurements(-1);
            values.insert(values.end(), read.begin(), read.end());
            OSSleepMilliseconds(kWendleSourceLivePassMs);
        }
        // Sent whether or not enough values came, so that the device does not go on measuring
        // after the reading.
        if (device->SendCmdAndGetResponse(GWendleBaseDevice::kCmdStopMeasurements, nullptr, 0, nullptr, nullptr,
                                          kWendleSourceCommandTimeoutMs, 0) != 0)
            HandleTroubleCommunicating();
    }
    // The test for empty also covers a wanted count of 0, which would otherwise lead to a division
    // by zero below.
    if (values.empty() || values.size() < wanted)
        return 1;
    // Summed in long double, as a sum of 32-bit values may not fit 32 bits. The mean is cut back
    // to a whole raw value because the conversion takes one: 10 and 11 give 10.
    long double sum = 0.0L;
    for (int32_t raw : values)
        sum += raw;
    const int32_t mean = int32_t(std::trunc(sum / (long double)values.size()));
    *value = device->ConvertToVoltage(mean, operationType, true);
    return 1;
}

double GMBLWendleSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    const double legal = GetLegalSamplePeriod(record);
    // The event modes come first and ignore the record's DeltaT; their period is a setting.
    if (record.UserCollectMode == kCollectModeEventsWithEntry || record.UserCollectMode == kCollectModeSelectedEvents)
        return GetNumberByKey(L"IDSX_WENDLE_EVENTS_PERIOD", 0.1);
    // Slow periods pass unchanged, the limit included: with the default limit 0.5 stays 0.5, while
    // 0.1 goes on to the device's nearest legal period.
    if (record.DeltaT >= GetNumberByKey(L"IDSX_SLOW_COLLECTION_PERIOD", 0.5))
        return record.DeltaT;
    if (GWendleBaseDevice* device = GetWendleDevice())
        return device->CalculateNearestLegalMeasurementPeriod(legal, 0);
    return legal;
}

int32_t GMBLWendleSource::MBLReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t,
                                                 int32_t)
{
    // The cast asks for this exact kind, since the memory call is made on GWendleDevice and not on
    // the family's base.
    auto* device = dynamic_cast<GWendleDevice*>(GetDevice());
    if (!OSAssert(device != nullptr, kWendleSourceFile, "MBLReadSensorDDSMemory", __LINE__))
        return -1;
    return device->ReadNonVolatileMemory(0, buffer, address, length);
}

int32_t GMBLWendleSource::MBLWriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length,
                                                  int32_t timeoutMs, int32_t)
{
    auto* device = dynamic_cast<GWendleDevice*>(GetDevice());
    if (!OSAssert(device != nullptr, kWendleSourceFile, "MBLWriteSensorDDSMemory", __LINE__))
        return -1;
    return device->WriteNonVolatileMemory(0, buffer, address, length, timeoutMs);
}

void GMBLWendleSource::GetUnusedPorts(bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds)
{
    ListUnusedPorts(GWendleDevice::kVendorID, GWendleDevice::kProductID, L"IDSX_CONNECT_WENDLE", kWendleSourceConnectKind, wantNames, texts, kinds);
}
