/*
 * Turns the raw readings buffered by the logger into calibrated rows, each value the mean of a
 * fixed number of readings. PrepareForStart fixes that number and empties the waiting lists, so it
 * has to run before the first pass. A pass then tops up fWaiting, one list per analog sensor, cuts
 * the same whole number of averages from each list and hands the columns on; the remainder stays
 * for the next pass. Digital events follow the analog rows. The reading at the stop takes the same
 * path, but reads until the channels are empty.
 */
#include "core/collection/GMBLCollectHandlerBrevantaRT.h"

#include <algorithm>
#include <limits>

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
    // A count of 0 or below becomes 1, since StoreWholeAverages divides by it. The logger is set
    // up with this same count.
    fOversampleCount = uint32_t(std::max<int32_t>(count, 1));
    // Readings left from an earlier run would otherwise be averaged into the first row.
    fWaiting.assign(fAnalogSensors.size(), {});
    return SetUpLoggerForRun(fDeltaT, fOversampleCount);
}

void GMBLCollectHandlerBrevantaRT::SynchronizedStart() { SendStartCommand(kBrevantaRTFile); }

void GMBLCollectHandlerBrevantaRT::SynchronizedStartCleanup() { AwaitStartReplyAndStartThread(kBrevantaRTFile); }

bool GMBLCollectHandlerBrevantaRT::ReadWaiting(GMBLBrevantaSource* source, bool untilEmpty, bool* full)
{
    fWaiting.resize(fAnalogSensors.size());
    for (size_t s = 0; s < fAnalogSensors.size(); ++s)
    {
        bool most = false;
        if (source->ReadWaitingMeasurements(fAnalogSensors[s]->channelIndex, &fWaiting[s], nullptr,
                                            size_t(kMaxReadCount), untilEmpty, &most) != 0)
        {
            Trace(L"Can't get measurements: " + source->GetSourceDescription(false), kBrevantaRTFile, "ReadWaiting",
                  __LINE__);
            // Sensors read before the failing one keep their new readings in fWaiting; the callers
            // store no row from this pass.
            return false;
        }
        // The flag is set but not cleared here, so the caller has to start it at false.
        if (most && full != nullptr)
            *full = true;
    }
    return true;
}

void GMBLCollectHandlerBrevantaRT::StoreWholeAverages(GMBLBrevantaSource* source)
{
    if (fAnalogSensors.empty() || fWaiting.size() != fAnalogSensors.size())
        return;
    const uint32_t k = std::max<uint32_t>(1, fOversampleCount);
    // The shortest list decides how many rows there are. With k = 4 and lists of 11 and 9
    // readings, n is 9, then 8: two rows, with 3 and 1 readings left waiting.
    size_t n = fWaiting.front().size();
    for (const std::vector<int32_t>& waiting : fWaiting)
        n = std::min(n, waiting.size());
    n -= n % k;
    if (n == 0)
        return;
    std::vector<std::vector<double>> columns;
    columns.reserve(fAnalogSensors.size());
    for (size_t s = 0; s < fAnalogSensors.size(); ++s)
    {
        GMBLSensor* sensor = fAnalogSensors[s];
        const int32_t channel = sensor->channelIndex;
        const int32_t type = sensor->sensorRecord.SensorType;
        std::vector<int32_t>& raw = fWaiting[s];
        // A motion detector's 0 is a reading without an echo: its average
        // is that of its echoes, none an empty cell.
        const bool motion = source->IsMotionDetectorChannel(channel);
        std::vector<double> column(n / k);
        for (size_t i = 0; i < column.size(); ++i)
        {
            int64_t sum = 0;
            int64_t counted = 0;
            for (uint32_t j = 0; j < k; ++j)
            {
                // For a motion detector with k = 4, the readings 0, 1200, 0, 1210 average to 2410
                // / 2 = 1205, not 602.
                const int32_t value = raw[i * k + j];
                if (motion && value == 0)
                    continue;
                sum += value;
                ++counted;
            }
            if (motion && counted == 0)
            {
                column[i] = std::numeric_limits<double>::quiet_NaN();
                continue;
            }
            // The division is of integers, so the fraction is dropped before the conversion to a
            // voltage: 10 and 11 average to 10.
            const int32_t average = counted > 0 ? int32_t(sum / counted) : 0;
            column[i] = sensor->CalibrateValue(source->ConvertToVoltage(average, channel, type, false));
        }
        // The same n goes from each list, also from the longer ones, so that equal positions in
        // the lists keep belonging to the same row.
        raw.erase(raw.begin(), raw.begin() + std::ptrdiff_t(n));
        columns.push_back(std::move(column));
    }
    const bool hasTime = AddTimeIfNeededToAnalogMatrix(&columns);
    ProcessChannelVectors(columns, hasTime, false);
}

int32_t GMBLCollectHandlerBrevantaRT::DoRetrieveData()
{
    GMBLBrevantaSource* source = Handheld();
    if (!OSAssert(source != nullptr, kBrevantaRTFile, "DoRetrieveData", __LINE__))
        return -1;
    // A lost handheld is reported once; its thread ends.
    if (source->IsTroubleReported())
        return -1;
    if (!fAnalogSensors.empty())
    {
        // No full flag is asked for: what a channel still holds is read on a later pass.
        if (!ReadWaiting(source, false, nullptr))
            return -1;
        StoreWholeAverages(source);
    }
    if (!fDigitalSensors.empty())
        return DoRetrieveDigitalData();
    return 0;
}

void GMBLCollectHandlerBrevantaRT::TakeRowsLeftOnDevice() { TakeRowsLeftOnLogger(); }

bool GMBLCollectHandlerBrevantaRT::ReadPassAtStop(bool* full)
{
    if (!fAnalogSensors.empty())
    {
        if (!ReadWaiting(Handheld(), true, full))
            return false;
        StoreWholeAverages(Handheld());
    }
    return fDigitalSensors.empty() || DoRetrieveDigitalData(true, full) == 0;
}
