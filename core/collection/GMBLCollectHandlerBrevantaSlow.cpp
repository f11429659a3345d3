#include "core/collection/GMBLCollectHandlerBrevantaSlow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kSlowHandlerFile[] = "GMBLCollectHandlerBrevantaSlow";

// A burst's settings: the period key and its default, the points key and
// its default.
struct BurstSetting
{
    const wchar_t* periodKey;
    double period;
    const wchar_t* pointsKey;
    double points;
};
constexpr BurstSetting kBurst{L"IDSX_BREVANTA_OVERSAMPLE_PERIOD", 0.001, L"IDSX_BREVANTA_OVERSAMPLE_NUM_POINTS", 50.0};
constexpr BurstSetting kCO2Burst{L"IDSX_BREVANTA_OVERSAMPLE_PERIOD_CO2", 0.01, L"IDSX_BREVANTA_OVERSAMPLE_NUM_POINTS_CO2",
                                 200.0};
constexpr BurstSetting kMotionBurst{L"IDSX_BREVANTA_OVERSAMPLE_PERIOD_MD", 0.02, L"IDSX_BREVANTA_OVERSAMPLE_NUM_POINTS_MD",
                                    10.0};

// The burst wait: polled in steps, at least this long.
constexpr int32_t kBurstPollMs = 10;
constexpr double kShortestBurstWaitMs = 500.0;

// The period of the setting; its default when the text is no positive number.
double BurstPeriodOf(const BurstSetting& setting)
{
    const double period = GetNumberByKey(setting.periodKey, setting.period);
    return std::isfinite(period) && period > 0.0 ? period : setting.period;
}

// The points of the setting, truncated; at least one, at most the 32-bit
// count; the default when the text is no number.
uint32_t BurstPointsOf(const BurstSetting& setting)
{
    double points = std::trunc(GetNumberByKey(setting.pointsKey, setting.points));
    if (std::isnan(points))
        points = setting.points;
    return uint32_t(std::clamp(points, 1.0, double(std::numeric_limits<uint32_t>::max())));
}

bool IsMotionDetector(const GMBLSensor* sensor)
{
    return sensor->sensorRecord.IDName == GMBLBrevantaSource::kMotionDetectorIDName;
}
}  // namespace

GMBLCollectHandlerBrevantaSlow::GMBLCollectHandlerBrevantaSlow(GMBLSource* source) : GMBLCollectHandlerBrevanta(source) {}

GMBLCollectHandlerBrevantaSlow::~GMBLCollectHandlerBrevantaSlow() = default;

bool GMBLCollectHandlerBrevantaSlow::IgnoresSynchronizationDelay() { return true; }

int32_t GMBLCollectHandlerBrevantaSlow::PrepareForStart()
{
    GMBLCollectHandlerBrevanta::PrepareForStart();

    const BurstSetting* setting = &kBurst;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator != nullptr && fSource != nullptr)
    {
        const uint32_t id = fSource->GetID();
        if (!coordinator->GetSensorFamilyPtrVector(GetStringByKey(L"IDSX_SENSORMAP_FAMILY_CO2"), id).empty())
            setting = &kCO2Burst;
        else if (!coordinator->GetSensorPtrVector(cppstring(GMBLBrevantaSource::kMotionDetectorIDName), id).empty())
            setting = &kMotionBurst;
    }
    fBurstPeriod = BurstPeriodOf(*setting);
    fBurstPoints = BurstPointsOf(*setting);

    int32_t result = -1;
    GMBLBrevantaSource* handheld = Handheld();
    // The collection thread starts each burst with the mask taken now.
    if (handheld != nullptr)
        handheld->RefreshChannelMasks();
    if (OSAssert(handheld != nullptr, kSlowHandlerFile, "PrepareForStart", __LINE__) && handheld->StopMeasurements())
        result = handheld->SetMeasurementPeriod(fBurstPeriod, 1, kCollectionMDThreshold, kCollectionMDPeriod);
    StartRetrievalThread(false);
    return result;
}

bool GMBLCollectHandlerBrevantaSlow::IsSampleDue(uint32_t nowMs) const
{
    // The unsigned difference survives the clock's wrap; the burst's middle
    // falls on the sample time.
    const double elapsed = double(uint32_t(nowMs - fRunStartMs)) / 1000.0;
    return elapsed >= double(fSampleCount) * fDeltaT - double(fBurstPoints / 2) * fBurstPeriod;
}

int32_t GMBLCollectHandlerBrevantaSlow::DoRetrieveData()
{
    GMBLBrevantaSource* handheld = Handheld();
    if (!OSAssert(handheld != nullptr, kSlowHandlerFile, "DoRetrieveData", __LINE__))
        return -1;
    const uint32_t now = OSGetMilliseconds();
    bool due = true;
    if (!fRetrievalStarted)
    {
        fRunStartMs = now;
        fSampleCount = 0;
    }
    else
        due = IsSampleDue(now);

    // A logger that does not start leaves the sample for the next pass.
    if (due && handheld->StartMeasurementsAgain(true))
    {
        std::vector<std::vector<double>> columns;
        const BurstEnd end = ReadBurst(handheld, OSGetMilliseconds(), &columns);
        bool failed = end == BurstEnd::kFailed;
        // At the run's stop a burst read whole is kept though the logger
        // refuses to stop after it: the run takes nothing more from it.
        if (!handheld->StopMeasurements() && !(end == BurstEnd::kRead && IsStopWanted()))
            failed = true;
        if (!failed && !columns.empty())
        {
            const bool hasTime = AddTimeIfNeededToAnalogMatrix(&columns);
            ProcessChannelVectors(columns, hasTime, false);
        }
        ++fSampleCount;
        fRetrievalStarted = true;
        if (failed)
            return -1;
    }

    if (!fDigitalSensors.empty())
        return DoRetrieveDigitalData();
    return 0;
}

uint32_t GMBLCollectHandlerBrevantaSlow::BurstCount() const { return std::min(fBurstPoints, uint32_t(kMaxReadCount)); }

GMBLCollectHandlerBrevantaSlow::BurstEnd GMBLCollectHandlerBrevantaSlow::ReadBurst(
    GMBLBrevantaSource* handheld, uint32_t startMs, std::vector<std::vector<double>>* columns)
{
    columns->clear();
    for (size_t s = 0; s < fAnalogSensors.size(); ++s)
    {
        GMBLSensor* sensor = fAnalogSensors[s];
        std::vector<int32_t> raw;
        const BurstEnd end = WaitForSensorBurst(handheld, sensor, &raw);
        if (end == BurstEnd::kFailed)
            return end;
        if (end == BurstEnd::kStopped)
            return FinishBurstAtStop(handheld, s, std::move(raw), startMs, columns);
        columns->push_back({BurstMean(handheld, sensor, raw)});
    }
    return BurstEnd::kRead;
}

GMBLCollectHandlerBrevantaSlow::BurstEnd GMBLCollectHandlerBrevantaSlow::WaitForSensorBurst(
    GMBLBrevantaSource* handheld, GMBLSensor* sensor, std::vector<int32_t>* raw)
{
    const uint32_t count = BurstCount();
    const double nominalWaitMs = double(fBurstPoints) * fBurstPeriod * 2000.0;
    const uint32_t limitMs =
        uint32_t(std::min(std::max(nominalWaitMs, kShortestBurstWaitMs), double(std::numeric_limits<uint32_t>::max())));
    const uint32_t startMs = OSGetMilliseconds();
    // The sleeps count too: a clock that stands (a stop joining the thread)
    // still ends the wait.  The clock is read before each read: the read
    // that ends the wait at the limit was made after the limit passed, so a
    // sleep or a call that a busy machine stretches past the limit still
    // finds the readings that came meanwhile.
    uint32_t sleptMs = 0;
    for (;;)
    {
        const bool late = uint32_t(OSGetMilliseconds() - startMs) >= limitMs || sleptMs >= limitMs;
        if (handheld->ReadWaitingMeasurements(sensor->channelIndex, raw, nullptr, count, false) != 0)
        {
            Trace(L"Can't get measurements: " + handheld->GetSourceDescription(false), kSlowHandlerFile,
                  "WaitForSensorBurst", __LINE__);
            return BurstEnd::kFailed;
        }
        if (raw->size() >= count)
            return BurstEnd::kRead;
        if (IsStopWanted())
            return BurstEnd::kStopped;
        if (late)
        {
            Trace(L"Couldn't get the requested number of points and we timed out.", kSlowHandlerFile,
                  "WaitForSensorBurst", __LINE__);
            return BurstEnd::kRead;
        }
        OSSleepMilliseconds(kBurstPollMs);
        sleptMs += kBurstPollMs;
    }
}

GMBLCollectHandlerBrevantaSlow::BurstEnd GMBLCollectHandlerBrevantaSlow::FinishBurstAtStop(
    GMBLBrevantaSource* handheld, size_t from, std::vector<int32_t> raw, uint32_t startMs,
    std::vector<std::vector<double>>* columns)
{
    // A lost handheld is told of as lost.
    if (handheld->IsTroubleReported())
    {
        columns->clear();
        return BurstEnd::kStopped;
    }
    // Halted, the logger measures no more and keeps what it measured.
    const bool halted = handheld->HaltMeasurements();
    const uint32_t count = BurstCount();
    const bool measured =
        double(uint32_t(OSGetMilliseconds() - startMs)) >= double(fBurstPoints) * fBurstPeriod * 1000.0;
    bool read = true;
    bool whole = true;
    std::vector<double> means;
    for (size_t s = from; read && s < fAnalogSensors.size(); ++s)
    {
        GMBLSensor* sensor = fAnalogSensors[s];
        std::vector<int32_t> burst;
        if (s == from)
            burst.swap(raw);
        read = handheld->ReadWaitingMeasurements(sensor->channelIndex, &burst, nullptr, count, true) == 0;
        whole = whole && burst.size() >= count;
        means.push_back(BurstMean(handheld, sensor, burst));
    }
    if (!read || (!halted && !whole))
        ReportRunEndNotRead();
    if (read && (whole || measured))
    {
        for (double mean : means)
            columns->push_back({mean});
        return BurstEnd::kRead;
    }
    Trace(L"The run stopped before its last burst was measured.", kSlowHandlerFile, "FinishBurstAtStop", __LINE__);
    columns->clear();
    return BurstEnd::kStopped;
}

double GMBLCollectHandlerBrevantaSlow::BurstMean(GMBLBrevantaSource* handheld, GMBLSensor* sensor,
                                                 const std::vector<int32_t>& raw) const
{
    const uint32_t count = BurstCount();
    if (raw.size() < count)
        return std::numeric_limits<double>::quiet_NaN();
    // A motion detector's missing echoes (zeros) are left out.
    const bool motion = IsMotionDetector(sensor);
    int64_t sum = 0;
    int64_t taken = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (!motion || raw[i] != 0)
        {
            sum += raw[i];
            ++taken;
        }
    const int32_t average = taken > 0 ? int32_t(sum / taken) : 0;
    return sensor->CalibrateValue(
        handheld->ConvertToVoltage(average, sensor->channelIndex, sensor->sensorRecord.SensorType, false));
}
