/*
 * Collects runs in which a photogate event or a drop makes a row, completed with the latest
 * reading of the analog sensors. A pass reads the analog channels first, then the event channels,
 * and hands over the rows only when all reads succeeded. The same pass serves the collection
 * thread and the stop, where it reads each channel until empty. Drop counts and the time origin
 * last from pass to pass and are reset by preparation.
 */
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
    // The shared preparation goes first: it refuses a source without a device before any command
    // is sent to the logger.
    const int32_t prepared = GMBLCollectHandlerBrevanta::PrepareForStart();
    if (prepared != 0)
        return prepared;
    fLatestAnalogValues.clear();
    fEventTimeOrigin = -1.0;
    // This flag, not the -1.0, tells whether an origin has been taken.
    fEventTimeOriginSet = false;
    // The period comes from the string table, with 0.02 as the fallback, and also sets the time
    // given to the first photogate event.
    fDeltaT = GetNumberByKey(L"IDSX_BREVANTA_DROP_COUNTER_DELTA", kDefaultDropCounterDelta);
    return SetUpLoggerForRun(fDeltaT, 1);
}

void GMBLCollectHandlerBrevantaDigitalEvents::SynchronizedStart() { SendStartCommand(kDigitalEventsFile); }

void GMBLCollectHandlerBrevantaDigitalEvents::SynchronizedStartCleanup()
{
    AwaitStartReplyAndStartThread(kDigitalEventsFile);
}

int32_t GMBLCollectHandlerBrevantaDigitalEvents::DoRetrieveData() { return ReadPass(false, nullptr); }

void GMBLCollectHandlerBrevantaDigitalEvents::TakeRowsLeftOnDevice() { TakeRowsLeftOnLogger(); }

// Replaces the base's events-only pass, so the analog channels are drained at the stop as well.
bool GMBLCollectHandlerBrevantaDigitalEvents::ReadPassAtStop(bool* full) { return ReadPass(true, full) == 0; }

int32_t GMBLCollectHandlerBrevantaDigitalEvents::ReadPass(bool untilEmpty, bool* full)
{
    GMBLBrevantaSource* handheld = Handheld();
    if (handheld == nullptr)
        return -1;
    const cppstring readFailure = L"Can't get measurements: ";
    // These members are reused as buffers by every read, so a channel's values must be used before
    // the next readChannel call.
    std::vector<int32_t>& values = fReadValues;
    std::vector<int64_t>& stamps = fReadStamps;
    // What the channel holds, without asking its count: false (traced)
    // after a failed read.
    const auto readChannel = [&](int32_t channel, bool stamped) {
        values.clear();
        stamps.clear();
        bool most = false;
        if (handheld->ReadWaitingMeasurements(channel, &values, stamped ? &stamps : nullptr, size_t(kMaxReadCount),
                                              untilEmpty, &most) != 0)
        {
            Trace(readFailure + handheld->GetSourceDescription(false), kDigitalEventsFile, "DoRetrieveData",
                  __LINE__);
            return false;
        }
        if (most && full != nullptr)
            *full = true;
        return true;
    };

    for (GMBLSensor* sensor : fAnalogSensors)
    {
        const int32_t channel = sensor->channelIndex;
        if (!readChannel(channel, false))
            return -1;
        if (values.empty())
            continue;
        // Only the newest reading is converted and kept; the older ones of the pass are dropped. A
        // channel that gave nothing keeps its value from an earlier pass.
        const double volts = handheld->ConvertToVoltage(values.back(), channel, sensor->GetSensorType(), false);
        fLatestAnalogValues[channel] = sensor->CalibrateValue(volts);
    }

    // What each collected sensor's column holds in an event's row: the
    // latest value of an analog-read sensor's channel (its entry made now,
    // 0 until a value comes), else the event's own value or NaN.
    const size_t width = fCollectSensors.size();
    // A null entry marks a column that is not analog-read, which then takes the event's own value
    // or NaN.
    std::vector<double*> latest(width, nullptr);
    for (size_t k = 0; k < width; ++k)
        if (std::find(fAnalogSensors.begin(), fAnalogSensors.end(), fCollectSensors[k]) != fAnalogSensors.end())
            latest[k] = &fLatestAnalogValues[fCollectSensors[k]->channelIndex];
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double>& gateRows = fGateRows;
    std::vector<double>& dropRows = fDropRows;
    gateRows.clear();
    dropRows.clear();
    // Counts and origin are worked on as copies, so a pass that fails midway leaves the members as
    // they were.
    std::map<int32_t, int64_t> dropCounts = fDropCount;
    double origin = fEventTimeOrigin;
    bool originSet = fEventTimeOriginSet;
    for (GMBLSensor* event : fDigitalSensors)
    {
        const int32_t channel = event->channelIndex;
        if (!readChannel(channel, true))
            return -1;
        const size_t n = values.size();
        if (n == 0)
            continue;
        const double tick = handheld->GetMeasurementTick(channel);
        const bool gate = IsPhotogate(event);
        const bool drops = IsDropCounter(event);
        const int32_t own = CollectIndexOf(event);
        // Photogate rows start with a time and drop rows have none, so the two are gathered apart.
        // With two collected sensors a photogate row has three numbers and a drop row two.
        std::vector<double>& rows = gate ? gateRows : dropRows;
        rows.reserve(rows.size() + n * (width + (gate ? 1 : 0)));
        for (size_t i = 0; i < n; ++i)
        {
            if (stamps[i] <= 0)
                continue;
            // Events of any other sensor are traced one by one and make no row.
            if (!gate && !drops)
            {
                Trace(L"Dig Events with a dig sensor that's not a potogate or Drop Counter", kDigitalEventsFile,
                      "DoRetrieveData", __LINE__);
                continue;
            }
            if (drops && values[i] != 1)
                continue;
            if (gate)
            {
                const double time = double(stamps[i]) * tick;
                if (!originSet)
                {
                    // The first photogate event is placed one period after zero: at time 5.00 with
                    // a period of 0.02 the origin is 4.98, so it is stored at 0.02 and an event at
                    // 5.50 at 0.52. All photogates share this origin.
                    origin = time - fDeltaT;
                    originSet = true;
                }
                rows.push_back(time - origin);
            }
            const double value = gate ? double(values[i]) : NextDropValue(event, &dropCounts);
            // The event's own column is decided first, then the latest analog value, then NaN. All
            // rows of one pass therefore repeat the same analog values.
            for (size_t k = 0; k < width; ++k)
                rows.push_back(int32_t(k) == own ? value : latest[k] != nullptr ? *latest[k] : nan);
        }
    }

    // Every read of the pass succeeded: the pass's events count.
    fDropCount = std::move(dropCounts);
    fEventTimeOrigin = origin;
    fEventTimeOriginSet = originSet;
    // The second argument is true just for the rows that lead with a time.
    if (!gateRows.empty())
        DoProcessMultiplePoints(gateRows, true, false);
    if (!dropRows.empty())
        DoProcessMultiplePoints(dropRows, false, false);
    return 0;
}
