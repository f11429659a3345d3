#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/SensorRecord.h"

namespace
{
const char kDigitalEventsFile[] = "GMBLCollectHandlerBrevantaDigitalEvents";
constexpr double kDefaultDropCounterDelta = 0.02;

bool IsPhotogate(const GMBLSensor* sensor) { return sensor->sensorRecord.IDName == GMBLBrevantaSource::kPhotogateIDName; }
}

GMBLCollectHandlerBrevantaDigitalEvents::GMBLCollectHandlerBrevantaDigitalEvents(GMBLSource* source)
    : GMBLCollectHandlerBrevanta(source)
{
}

GMBLCollectHandlerBrevantaDigitalEvents::~GMBLCollectHandlerBrevantaDigitalEvents() = default;

int32_t GMBLCollectHandlerBrevantaDigitalEvents::PrepareForStart()
{
    const int32_t prepared = GMBLCollectHandlerBrevanta::PrepareForStart();
    if (prepared != 0)
        return prepared;
    fLatestAnalogValues.clear();
    fEventTimeOrigin = -1.0;
    fEventTimeOriginSet = false;
    fDeltaT = GetNumberByKey(L"IDSX_BREVANTA_DROP_COUNTER_DELTA", kDefaultDropCounterDelta);
    return SetUpLoggerForRun(fDeltaT, 1);
}

void GMBLCollectHandlerBrevantaDigitalEvents::SynchronizedStart() { SendStartCommand(kDigitalEventsFile); }

void GMBLCollectHandlerBrevantaDigitalEvents::SynchronizedStartCleanup()
{
    AwaitStartReplyAndStartThread(kDigitalEventsFile);
}

int32_t GMBLCollectHandlerBrevantaDigitalEvents::ReadCount(GMBLBrevantaSource* handheld, int32_t channel) const
{
    const int32_t available = handheld->GetNumMeasurementsAvailable(channel);
    if (!handheld->IsMotionDetectorChannel(channel))
        return ReadableCount(available);
    // A motion detector's readings in whole echoes, as many as one read's
    // worth of ping and echo pairs holds.
    const int32_t multiplier = int32_t(std::max<uint32_t>(1, handheld->GetMotionDetectorMultiplier()));
    const int32_t echoes = std::min(std::max(available, 0) / multiplier, kMaxReadCount / 2);
    return echoes * multiplier;
}

int32_t GMBLCollectHandlerBrevantaDigitalEvents::DoRetrieveData()
{
    GMBLBrevantaSource* handheld = Handheld();
    if (handheld == nullptr)
        return -1;
    const cppstring readFailure = L"Can't get measurements: ";

    std::vector<int32_t>& values = fReadValues;
    for (GMBLSensor* sensor : fAnalogSensors)
    {
        const int32_t channel = sensor->channelIndex;
        const int32_t n = ReadCount(handheld, channel);
        if (n <= 0)
            continue;
        values.assign(size_t(n), 0);
        uint32_t read = 0;
        if (handheld->ReadMeasurements(channel, values.data(), nullptr, uint32_t(n), &read) != 0 ||
            read != uint32_t(n))
        {
            Trace(readFailure + handheld->GetSourceDescription(false), kDigitalEventsFile, "DoRetrieveData",
                  __LINE__);
            return -1;
        }
        const double volts = handheld->ConvertToVoltage(values.back(), channel, sensor->GetSensorType(), false);
        fLatestAnalogValues[channel] = sensor->CalibrateValue(volts);
    }

    // What each collected sensor's column holds in an event's row: the
    // latest value of an analog-read sensor's channel (its entry made now,
    // 0 until a value comes), else the event's own value or NaN.
    const size_t width = fCollectSensors.size();
    std::vector<double*> latest(width, nullptr);
    for (size_t k = 0; k < width; ++k)
        if (std::find(fAnalogSensors.begin(), fAnalogSensors.end(), fCollectSensors[k]) != fAnalogSensors.end())
            latest[k] = &fLatestAnalogValues[fCollectSensors[k]->channelIndex];
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double>& gateRows = fGateRows;
    std::vector<double>& dropRows = fDropRows;
    std::vector<int64_t>& stamps = fReadStamps;
    gateRows.clear();
    dropRows.clear();
    std::map<int32_t, int64_t> dropCounts = fDropCount;
    double origin = fEventTimeOrigin;
    bool originSet = fEventTimeOriginSet;
    for (GMBLSensor* event : fDigitalSensors)
    {
        const int32_t channel = event->channelIndex;
        const int32_t n = ReadCount(handheld, channel);
        if (n <= 0)
            continue;
        values.assign(size_t(n), 0);
        stamps.assign(size_t(n), 0);
        uint32_t read = 0;
        if (handheld->ReadMeasurements(channel, values.data(), stamps.data(), uint32_t(n), &read) != 0 ||
            read != uint32_t(n))
        {
            Trace(readFailure + handheld->GetSourceDescription(false), kDigitalEventsFile, "DoRetrieveData",
                  __LINE__);
            return -1;
        }
        const double tick = handheld->GetMeasurementTick(channel);
        const bool gate = IsPhotogate(event);
        const bool drops = IsDropCounter(event);
        const int32_t own = CollectIndexOf(event);
        std::vector<double>& rows = gate ? gateRows : dropRows;
        rows.reserve(rows.size() + size_t(n) * (width + (gate ? 1 : 0)));
        for (int32_t i = 0; i < n; ++i)
        {
            if (stamps[size_t(i)] <= 0)
                continue;
            if (!gate && !drops)
            {
                Trace(L"Dig Events with a dig sensor that's not a potogate or Drop Counter", kDigitalEventsFile,
                      "DoRetrieveData", __LINE__);
                continue;
            }
            if (drops && values[size_t(i)] != 1)
                continue;
            if (gate)
            {
                const double time = double(stamps[size_t(i)]) * tick;
                if (!originSet)
                {
                    origin = time - fDeltaT;
                    originSet = true;
                }
                rows.push_back(time - origin);
            }
            const double value = gate ? double(values[size_t(i)]) : NextDropValue(event, &dropCounts);
            for (size_t k = 0; k < width; ++k)
                rows.push_back(int32_t(k) == own ? value : latest[k] != nullptr ? *latest[k] : nan);
        }
    }

    // Every read of the pass succeeded: the pass's events count.
    fDropCount = std::move(dropCounts);
    fEventTimeOrigin = origin;
    fEventTimeOriginSet = originSet;
    if (!gateRows.empty())
        DoProcessMultiplePoints(gateRows, true, false);
    if (!dropRows.empty())
        DoProcessMultiplePoints(dropRows, false, false);
    return 0;
}
