#include "core/collection/GMBLCollectHandlerBrevantaRT.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kBrevantaRTFile[] = "GMBLCollectHandlerBrevantaRT";
}

GMBLCollectHandlerBrevantaRT::GMBLCollectHandlerBrevantaRT(GMBLSource* source) : GMBLCollectHandlerBrevanta(source) {}

GMBLCollectHandlerBrevantaRT::~GMBLCollectHandlerBrevantaRT() = default;

int32_t GMBLCollectHandlerBrevantaRT::PrepareForStart()
{
    if (GMBLCollectHandlerBrevanta::PrepareForStart() != 0)
        return -1;
    GMBLBrevantaSource* source = Handheld();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(source != nullptr && coordinator != nullptr, kBrevantaRTFile, "PrepareForStart", __LINE__))
        return -1;
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    int32_t count = 1;
    if (record.UserCollectMode == kCollectModeEventsWithEntry || record.UserCollectMode == kCollectModeSelectedEvents)
        count = source->GetNumOversamples();
    else if (record.Oversampling)
        count = source->GetNumOversamplesForPeriod(source->GetCollectionDeltaT(record));
    fOversampleCount = uint32_t(std::max<int32_t>(count, 1));
    return SetUpLoggerForRun(fDeltaT, fOversampleCount);
}

void GMBLCollectHandlerBrevantaRT::SynchronizedStart() { SendStartCommand(kBrevantaRTFile); }

void GMBLCollectHandlerBrevantaRT::SynchronizedStartCleanup() { AwaitStartReplyAndStartThread(kBrevantaRTFile); }

int32_t GMBLCollectHandlerBrevantaRT::WholeReadings(GMBLBrevantaSource* source)
{
    int32_t n = -1;
    bool motion = false;
    for (GMBLSensor* sensor : fAnalogSensors)
    {
        const int32_t channel = sensor->channelIndex;
        motion = motion || source->IsMotionDetectorChannel(channel);
        const int32_t a = source->GetNumMeasurementsAvailable(channel);
        n = n == -1 ? a : std::min(n, a);
        if (n <= 0)
            return 0;
    }
    const uint32_t factor = std::max<uint32_t>(1, source->GetMotionDetectorMultiplier());
    // A motion detector's reading takes two values of the library: one
    // call's read is half as many of its readings.
    const int64_t limit = motion ? int64_t(kMaxReadCount / 2) * factor : int64_t(kMaxReadCount);
    const uint32_t held = uint32_t(std::min<int64_t>(std::max(n, 0), limit));
    return int32_t(factor * (held / factor));
}

int32_t GMBLCollectHandlerBrevantaRT::DoRetrieveData()
{
    GMBLBrevantaSource* source = Handheld();
    if (!OSAssert(source != nullptr, kBrevantaRTFile, "DoRetrieveData", __LINE__))
        return -1;
    // A lost handheld is reported once; its thread ends.
    if (source->IsTroubleReported())
        return -1;
    int32_t n = fAnalogSensors.empty() ? 0 : WholeReadings(source);
    const uint32_t k = std::max<uint32_t>(1, fOversampleCount);
    // Whole averages of whole echoes: a motion detector's reads come in
    // multiples of its multiplier, the averages in multiples of K.
    const uint64_t step = std::lcm(uint64_t(k), uint64_t(std::max<uint32_t>(1, source->GetMotionDetectorMultiplier())));
    std::vector<std::vector<double>> columns;
    if (n > 0)
    {
        std::vector<int32_t> raw;
        for (GMBLSensor* sensor : fAnalogSensors)
        {
            n = int32_t(step * (uint64_t(n) / step));
            if (n <= 0)
                continue;
            const int32_t channel = sensor->channelIndex;
            raw.assign(size_t(n), 0);
            uint32_t read = 0;
            if (source->ReadMeasurements(channel, raw.data(), nullptr, uint32_t(n), &read) != 0 ||
                read != uint32_t(n))
            {
                Trace(L"Can't get measurements: " + source->GetSourceDescription(false), kBrevantaRTFile, "DoRetrieveData",
                      __LINE__);
                return -1;
            }
            const int32_t type = sensor->sensorRecord.SensorType;
            // A motion detector's 0 is a reading without an echo: its
            // average is that of its echoes, none an empty cell.
            const bool motion = source->IsMotionDetectorChannel(channel);
            std::vector<double> column(size_t(uint32_t(n) / k));
            for (size_t i = 0; i < column.size(); ++i)
            {
                int64_t sum = 0;
                int64_t counted = 0;
                for (uint32_t j = 0; j < k; ++j)
                {
                    const int32_t value = raw[i * k + j];
                    if (motion && value == 0)
                        continue;
                    sum += value;
                    ++counted;
                }
                if (counted == 0)
                {
                    column[i] = motion ? std::numeric_limits<double>::quiet_NaN() : 0.0;
                    if (motion)
                        continue;
                }
                const int32_t average = counted > 0 ? int32_t(sum / counted) : 0;
                column[i] = sensor->CalibrateValue(source->ConvertToVoltage(average, channel, type, false));
            }
            columns.push_back(std::move(column));
        }
    }
    if (!columns.empty())
    {
        const bool hasTime = AddTimeIfNeededToAnalogMatrix(&columns);
        ProcessChannelVectors(columns, hasTime, false);
    }
    if (!fDigitalSensors.empty())
        return DoRetrieveDigitalData();
    return 0;
}
