/*
 * Turns the settings of a collection run into what the interface box can deliver: it works out the
 * fastest legal sample period, adjusts the run's record to it and picks the handler that carries
 * the run out. ValidateSettings drives the sequence: it raises the period to the minimum, cuts the
 * duration to the points the device can store, recounts the samples and then calls
 * MBLCreateCollectHandler. The collection record belongs to the coordinator from GetMBLBrain and
 * is edited in place, so later steps read what earlier ones wrote. Most of the rules depend on the
 * sensors the coordinator lists for this source; without a coordinator those lists are empty.
 */
#include "core/interfacebox/GMBLTessoraSource.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerDigitalRT.h"
#include "core/collection/GMBLCollectHandlerNRT.h"
#include "core/collection/GMBLCollectHandlerRT.h"
#include "core/collection/GMBLCollectHandlerSlowRT.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kTessoraSettingsFile[] = "GMBLTessoraSource";
const wchar_t kMotionDetectorIDName[] = L"MD";
const wchar_t kHeatPulserName[] = L"HP";
const wchar_t kRotaryMotionIDName[] = L"RMS";

// A period for each input sensor when several share the box (s).
constexpr double kPeriodPerInputSensor = 0.0001;
// The fastest period of one sensor alone (s).
constexpr double kSingleSensorPeriod = 0.00002;
// Digital sensors whose MaxDelta is above it slow the box down (s).
constexpr double kDigitalMaxDeltaLimit = 0.01;
// Motion detectors alone are never sampled faster (s).
constexpr double kMotionDetectorPeriod = 0.02;
// The fastest period of a rotary sensor on older firmware (s).
constexpr double kSlowRotaryPeriod = 0.01;
// The grid step added when the grid's period does not cover the run (s).
constexpr double kPeriodGridStep = 0.0001;

// The choice is made first and turned into an object by one switch, so a later rule can override
// an earlier one without a handler having been created.
enum class HandlerKind
{
    kSlowRT,
    kRT,
    kDigitalRT,
    kNRT
};

// The leading number of a setting's text; NaN when it has none.
double SettingNumber(const wchar_t* key)
{
    // NaN makes an ordered comparison false. Both users ask whether the setting is greater than
    // versionNumber, so a setting without a number places no restriction on the firmware.
    double value = std::nan("");
    ParseReal(GetStringByKey(key), &value);
    return value;
}

// One sensor with such a name is enough to make MBLCreateCollectHandler choose the digital
// handler, whatever the collect mode.
bool IsSpecialDigitalName(const cppstring& name)
{
    return name == L"KRT" || name == L"RMS" || name == L"RM" || name == L"SRM" || name == L"VDC";
}

// A digital input sensor beside other inputs holds the box to its MaxDelta.
bool SensorSlowsRun(const GMBLSensor& sensor, size_t inputCount)
{
    const SensorRecord& record = sensor.sensorRecord;
    return inputCount >= 2 && sensor.GetDirection() == 1 && record.IDName != kMotionDetectorIDName &&
           record.IDName != kHeatPulserName && record.MaxDelta > kDigitalMaxDeltaLimit;
}
}

std::vector<GMBLSensor*> GMBLTessoraSource::InputSensors() const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, GetID())
                                  : std::vector<GMBLSensor*>();
}

std::vector<GMBLSensor*> GMBLTessoraSource::MemorySensors() const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAnalogOrMD, GetID())
                                  : std::vector<GMBLSensor*>();
}

// --- The collect handler -------------------------------------------------------

void GMBLTessoraSource::MBLCreateCollectHandler()
{
    // Collection and live readouts stop while the old handler is still set; only then is it taken
    // away and a new one chosen.
    MBLStopCollection();
    MBLStopLiveReadouts();
    SetCollectHandler(nullptr);

    GMBLBrain* coordinator = GetMBLBrain(false);
    GCollectionRecord record;
    if (coordinator != nullptr)
        record = coordinator->GetCollectionRecord();

    // Real time is the starting choice, kept by modes that none of the rules below match.
    HandlerKind kind = HandlerKind::kRT;
    if (record.UserCollectMode == kCollectModeTimeBased)
    {
        if (record.DeltaT >= GetSlowCollectionThreshold())
            kind = HandlerKind::kSlowRT;
    }
    bool special = false;
    for (const GMBLSensor* sensor : InputSensors())
        special = special || IsSpecialDigitalName(sensor->sensorRecord.IDName);
    // This test overrides a slow real-time choice made above. For other time-based runs the period
    // that will really be used decides, not the requested one: a tiny DeltaT that the minimum
    // raises to kNonRealTimePeriod or more stays in real time.
    if (record.UserCollectMode == kCollectModeDigitalEvents || special)
        kind = HandlerKind::kDigitalRT;
    else if (record.UserCollectMode == kCollectModeTimeBased)
    {
        const double legal = std::max(
            record.DeltaT, GetMinimumSamplePeriod(record.MaxDuration, record.SampleAtZero, record.TriggerEnabled));
        if (legal < kNonRealTimePeriod)
            kind = HandlerKind::kNRT;
    }

    GMBLCollectHandler* handler = nullptr;
    switch (kind)
    {
    case HandlerKind::kSlowRT:
        handler = new GMBLCollectHandlerSlowRT(this);
        break;
    case HandlerKind::kRT:
        handler = new GMBLCollectHandlerRT(this);
        break;
    case HandlerKind::kDigitalRT:
        handler = new GMBLCollectHandlerDigitalRT(this);
        break;
    case HandlerKind::kNRT:
        handler = new GMBLCollectHandlerNRT(this);
        break;
    }
    OSAssert(handler != nullptr, kTessoraSettingsFile, "MBLCreateCollectHandler", __LINE__);
    SetCollectHandler(handler);
}

bool GMBLTessoraSource::QueryCollectHandlerFlag()
{
    // The cast gives null both for no handler and for a handler of another kind, so either case
    // answers false.
    auto* handler = dynamic_cast<GMBLCollectHandlerTessora*>(GetCollectHandler());
    return handler != nullptr && handler->QueryFlag();
}

bool GMBLTessoraSource::IsSensorPollingAllowed()
{
    if (!GMBLSource::IsSensorPollingAllowed())
        return false;
    // Written as a negated "greater than" so that NaN, from a setting without a number, counts as
    // new enough and allows polling.
    if (!(SettingNumber(L"IDSX_MIN_TESSORA_OS_VERSION_FOR_SENSOR_POLLING") > versionNumber))
        return true;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return true;
    const int32_t first = GetStringIndexByKey(L"IDSX_SENSOR_POLLING_BAD_SENSOR1");
    // The two keys bound a run of neighbouring entries in the string table. The end key's own
    // entry is not part of the list, and a negative first index leaves the list empty.
    const int32_t end = GetStringIndexByKey(L"IDSX_SENSOR_POLLING_LAST_BAD_SENSOR");
    std::vector<cppstring> bad;
    for (int32_t index = first; index >= 0 && index < end; ++index)
        bad.push_back(GetStringByIndex(uint32_t(index)));
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
        if (std::find(bad.begin(), bad.end(), sensor->sensorRecord.IDName) != bad.end())
            return false;
    return true;
}

// --- Periods -------------------------------------------------------------------

double GMBLTessoraSource::GetMinimumSamplePeriod()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    // With no coordinator both sensor lists are empty too, so this call comes out as
    // kSingleSensorPeriod, 0.00002 s.
    if (coordinator == nullptr)
        return GetMinimumSamplePeriod(0.0, false, false);
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    return GetMinimumSamplePeriod(record.MaxDuration, record.SampleAtZero, record.TriggerEnabled);
}

double GMBLTessoraSource::GetMinimumSamplePeriodFor(const GCollectionRecord& record)
{
    return GetMinimumSamplePeriod(record.MaxDuration, record.SampleAtZero, record.TriggerEnabled);
}

bool GMBLTessoraSource::HonoursSensorMinimumPeriod(const GMBLSensor& sensor)
{
    return SensorSlowsRun(sensor, InputSensors().size());
}

double GMBLTessoraSource::GetMinimumSamplePeriod(double length, bool sampleAtZero, bool triggered)
{
    const std::vector<GMBLSensor*> inputs = InputSensors();
    double period = kSingleSensorPeriod;
    if (inputs.size() >= 2)
    {
        // Sharing costs 0.0001 s for each input, so three inputs start at 0.0003 s. A slow digital
        // sensor among them with a MaxDelta of 0.05 raises that to 0.05 s.
        period = double(inputs.size()) * kPeriodPerInputSensor;
        for (const GMBLSensor* sensor : inputs)
        {
            if (SensorSlowsRun(*sensor, inputs.size()))
                period = std::max(period, sensor->sensorRecord.MaxDelta);
        }
    }
    // all_of is true for an empty list, so the emptiness test keeps a box without inputs from
    // being held to the motion detector period.
    const bool onlyMotionDetectors =
        !inputs.empty() && std::all_of(inputs.begin(), inputs.end(), [](const GMBLSensor* sensor) {
            return sensor->sensorRecord.IDName == kMotionDetectorIDName;
        });
    if (onlyMotionDetectors)
        period = std::max(period, kMotionDetectorPeriod);

    const size_t memorySensors = MemorySensors().size();
    if (memorySensors == 0)
        return period;
    // The device's points are divided evenly among the sensors that store data, so each added
    // sensor shortens the longest run at a given period.
    int64_t points = kMaxDevicePoints / int64_t(memorySensors);
    // An untriggered run that samples at time zero spends one point on that sample, leaving one
    // fewer to span the length.
    if (sampleAtZero && !triggered)
        --points;
    // Keeps the divisor below at one or more.
    if (points < 1)
        points = 1;
    // Rounding to the grid can go down, and the run would then outlast the memory. For 1.23 s in
    // 1000 points, 0.00123 rounds to 0.0012, which covers only 1.2 s, so one step makes it 0.0013.
    double each = CalculateNearestLegalSamplePeriod(length / double(points));
    if (length > each * double(points))
        each += kPeriodGridStep;
    // Below kNonRealTimePeriod the stored points must cover the run, so the slower of the sensor
    // limit and the memory limit counts. A run too long for that gets kNonRealTimePeriod itself as
    // its minimum.
    if (each < kNonRealTimePeriod)
        return std::max(period, each);
    return kNonRealTimePeriod;
}

bool GMBLTessoraSource::IsSamplePeriodFast(double period) { return period < kNonRealTimePeriod; }

int32_t GMBLTessoraSource::GetMaxNumPoints() { return kMaxDevicePoints; }

int32_t GMBLTessoraSource::GetSynchronizationDelay()
{
    if (dynamic_cast<GMBLCollectHandlerNRT*>(GetCollectHandler()) != nullptr)
        return int32_t(std::trunc(GetNumberByKey(L"IDSX_SYNCHRONIZATION_TESSORA_NRT", 620.0)));
    return int32_t(std::trunc(GetNumberByKey(L"IDSX_SYNCHRONIZATION_TESSORA", 510.0)));
}

int32_t GMBLTessoraSource::GetNumOversamplesForPeriod(double period)
{
    constexpr double kOversamplesPerSecond = 100.0;
    constexpr double kMaxOversamples = 1000.0;
    // One oversample for each 0.01 s, kept within 1 and 1000: 0.25 s gives 25, 0.005 s gives 1 and
    // 20 s gives 1000. The negated test below also sends NaN to 1.
    const double count = std::trunc(period * kOversamplesPerSecond);
    if (!(count >= 1.0))
        return 1;
    return int32_t(std::min(count, kMaxOversamples));
}

double GMBLTessoraSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    // In the two entry-driven event modes the record's DeltaT plays no part.
    if (record.UserCollectMode == kCollectModeEventsWithEntry || record.UserCollectMode == kCollectModeSelectedEvents)
        return GetNumberByKey(L"IDSX_EVENTS_SAMPLE_PERIOD", 0.1);
    double period = CalculateNearestLegalSamplePeriod(record.DeltaT);
    // The minimum can come from a sensor's MaxDelta and lie off the grid, so the larger value is
    // rounded again.
    period = CalculateNearestLegalSamplePeriod(
        std::max(period, GetMinimumSamplePeriod(record.MaxDuration, record.SampleAtZero, record.TriggerEnabled)));
    if (SettingNumber(L"IDSX_MIN_TESSORA_OS_VERSION_FOR_FAST_RMS") > versionNumber)
        if (GMBLBrain* coordinator = GetMBLBrain(false))
            for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
                if (IsDigitalChannel(sensor->channelIndex) && sensor->sensorRecord.IDName == kRotaryMotionIDName)
                {
                    period = std::max(period, kSlowRotaryPeriod);
                    break;
                }
    return period;
}

void GMBLTessoraSource::ValidateSettings()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    GCollectionRecord& record = coordinator->GetCollectionRecord();
    const double minimum = GetMinimumSamplePeriod(record.MaxDuration, record.SampleAtZero, record.TriggerEnabled);
    // The sample count follows each change of the period, so that the
    // memory check below sees the run's own count.
    if (minimum > record.DeltaT)
        record.SetDeltaT(minimum);
    // A NaN period passes the test above, because minimum > NaN is false, and is caught here along
    // with infinity.
    if (!(std::isfinite(record.DeltaT) && record.DeltaT > 0.0))
    {
        Trace(L"The sample period " + ConvertRealToString(record.DeltaT, 6, kRealFormatGeneral) +
                  L" is no positive number; the fastest period " + ConvertRealToString(minimum, 6, kRealFormatGeneral) +
                  L" is used",
              kTessoraSettingsFile, "ValidateSettings", __LINE__);
        record.SetDeltaT(minimum);
    }
    const size_t memorySensors = MemorySensors().size();
    if (record.DeltaT < kNonRealTimePeriod && memorySensors > 0)
    {
        const uint32_t points = uint32_t(kMaxDevicePoints / int64_t(memorySensors));
        // The duration shrinks in proportion to the samples that fit. With 10 s, 1001 samples and
        // room for 501, it becomes 500 * 10 / 1001, about 4.995 s.
        if (points < record.NumSamples)
            record.MaxDuration = double(points - 1) * record.MaxDuration / double(record.NumSamples);
    }
    // The count must follow the shortened duration, and the handler comes last because its choice
    // reads the finished record.
    record.RecalculateNumSamples();
    MBLCreateCollectHandler();
}
