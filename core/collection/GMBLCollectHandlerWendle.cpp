/*
 * Collects from a one-sensor device in one of two ways, chosen by comparing the run's period with
 * a cut-off setting. IgnoresSynchronizationDelay holds that comparison, and both
 * SetMeasurementPeriod and DoRetrieveData ask it, so the rate given to the device and the way its
 * values are used agree. The settings are shared by the process under a mutex, and the constructor
 * copies them into the handler. The base's PrepareForStart calls SetMeasurementPeriod before a
 * run; the first oversampled pass then resets the window, the clock and the point count.
 */
#include "core/collection/GMBLCollectHandlerWendle.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/collection/GMBLSource.h"
#include "core/devices/GWendleBaseDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kWendleHandlerFile = "GMBLCollectHandlerWendle";

constexpr int32_t kWendleHandlerCommandTimeoutMs = 1000;
constexpr int32_t kWendleHandlerPassSleepMs = 10;
constexpr double kWendleDefaultCutoffPeriod = 0.5;
constexpr double kWendleDefaultWindowSize = 9.0;
constexpr double kWendleDefaultOversamplePeriod = 0.02;
// The largest window taken from the settings.
constexpr double kWendleMaxWindowSize = 65536.0;

struct WendleOversampleSettings
{
    double cutoffPeriod = kWendleDefaultCutoffPeriod;
    uint32_t windowSize = 9;
    double oversamplePeriod = kWendleDefaultOversamplePeriod;
};

std::mutex gWendleSettingsMutex;
bool gWendleSettingsRead = false;
WendleOversampleSettings gWendleSettings;

// Read once per process; a window below 1 is 1, a period that is not a
// finite positive number the default.
WendleOversampleSettings WendleSettings()
{
    // The lock covers the reading as well as the flag, so two handlers built at the same time
    // cannot see half-filled settings.
    std::lock_guard<std::mutex> lock(gWendleSettingsMutex);
    if (!gWendleSettingsRead)
    {
        gWendleSettings.cutoffPeriod =
            GetNumberByKey(L"IDSX_WENDLE_COLLECTION_OVERSAMPLE_CUTOFF_PERIOD", kWendleDefaultCutoffPeriod);
        const double window =
            std::trunc(GetNumberByKey(L"IDSX_WENDLE_COLLECTION_OVERSAMPLE_NUM_POINTS", kWendleDefaultWindowSize));
        // The fraction is dropped before the limits apply: 9.7 gives 9, 0.4 gives 0 and then 1,
        // and 70000 gives 65536.
        gWendleSettings.windowSize = uint32_t(std::min(std::max(window, 1.0), kWendleMaxWindowSize));
        const double period =
            GetNumberByKey(L"IDSX_WENDLE_COLLECTION_OVERSAMPLE_PERIOD", kWendleDefaultOversamplePeriod);
        gWendleSettings.oversamplePeriod =
            std::isfinite(period) && period > 0.0 ? period : kWendleDefaultOversamplePeriod;
        gWendleSettingsRead = true;
    }
    return gWendleSettings;
}
}

GMBLCollectHandlerWendle::GMBLCollectHandlerWendle(GMBLSource* source) : GMBLCollectHandlerWendleBase(source)
{
    const WendleOversampleSettings settings = WendleSettings();
    fCutoffPeriod = settings.cutoffPeriod;
    fWindowSize = settings.windowSize;
    fOversamplePeriod = settings.oversamplePeriod;
}

GMBLCollectHandlerWendle::~GMBLCollectHandlerWendle() = default;

// Handlers that already exist keep the values copied by their constructor; only those built later
// see changed settings.
void GMBLCollectHandlerWendle::ForgetSettingsForTesting()
{
    GMBLCollectHandlerWendleBase::ForgetSettingsForTesting();
    std::lock_guard<std::mutex> lock(gWendleSettingsMutex);
    gWendleSettingsRead = false;
}

// With the default cut-off of 0.5 s, a period of 0.5 is oversampled and one of 0.1 is not.
bool GMBLCollectHandlerWendle::IgnoresSynchronizationDelay() { return GetDeltaT() >= fCutoffPeriod; }

int32_t GMBLCollectHandlerWendle::SetMeasurementPeriod(double seconds)
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kWendleHandlerFile, "SetMeasurementPeriod", __LINE__))
        return -1;
    int32_t replyLength = 0;
    // The device is stopped before its period changes; a failed stop is returned as it is and the
    // old period stays.
    const int32_t stopped = device->SendCmdAndGetResponse(GWendleBaseDevice::kCmdStopMeasurements, nullptr, 0, nullptr,
                                                          &replyLength, kWendleHandlerCommandTimeoutMs, 0);
    if (stopped != 0)
        return stopped;
    // An oversampled run of 1 s still sets the device to the oversample period, 0.02 s by default;
    // the run's own period then only spaces the windows.
    const double period = IgnoresSynchronizationDelay() ? fOversamplePeriod : seconds;
    return device->SetMeasurementPeriod(period, 0, kWendleHandlerCommandTimeoutMs);
}

int32_t GMBLCollectHandlerWendle::DoRetrieveData()
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kWendleHandlerFile, "DoRetrieveData", __LINE__))
        return 0;
    // The read comes before the silence check; values read in a pass that finds the time-out
    // reached are dropped.
    const std::vector<int32_t> raw = device->ReadRawMeasurements(-1);
    if (DisconnectTimedOut(device))
    {
        fSource->HandleTroubleCommunicating();
        OSSleepMilliseconds(kWendleHandlerPassSleepMs);
        return 0;
    }
    if (!IgnoresSynchronizationDelay())
        CollectDirect(device, raw);
    else
        CollectOversampled(device, raw);
    OSSleepMilliseconds(kWendleHandlerPassSleepMs);
    return 0;
}

void GMBLCollectHandlerWendle::CollectDirect(GWendleBaseDevice* device, const std::vector<int32_t>& raw)
{
    GMBLSensor* sensor = nullptr;
    if (raw.empty() || !GetSingleSensor(&sensor))
        return;
    std::vector<double> values;
    values.reserve(raw.size());
    for (int32_t value : raw)
        values.push_back(CalibratedReading(device, sensor, value));
    ProcessRowsOfRunSensors(values, 1, 0, false, false);
}

void GMBLCollectHandlerWendle::CollectOversampled(GWendleBaseDevice* device, const std::vector<int32_t>& raw)
{
    if (!fRetrievalStarted)
    {
        fElapsedSeconds = 0.0;
        fNumPointsEmitted = 0;
        fStartMs = OSGetMilliseconds();
        fStartSeconds = double(fStartMs) / 1000.0;
        fRawWindow.clear();
    }
    // Half a window of lead centres the averaged values on the point's time. With the defaults it
    // is 4 * 0.02 = 0.08 s, so at a period of 0.5 s the second point's window opens at 0.42 s. The
    // first threshold is -0.08, so the first window opens at once.
    const double lead = double(fWindowSize / 2) * fOversamplePeriod;
    for (int32_t value : raw)
    {
        const double threshold = double(fNumPointsEmitted) * GetDeltaT() - lead;
        if (fElapsedSeconds >= threshold)
        {
            fRawWindow.push_back(value);
            if (fRawWindow.size() >= fWindowSize)
            {
                // A 64-bit sum is needed because a few large 32-bit values would overflow 32 bits.
                // The integer division then drops the fraction of the mean.
                int64_t sum = 0;
                for (int32_t windowValue : fRawWindow)
                    sum += windowValue;
                const int32_t mean = int32_t(sum / int64_t(fWindowSize));
                fRawWindow.clear();
                GMBLSensor* sensor = nullptr;
                if (GetSingleSensor(&sensor))
                {
                    ProcessRowsOfRunSensors({CalibratedReading(device, sensor, mean)}, 1, 0, false, false);
                    // The count advances only when a point was made. Without a single sensor the
                    // window is discarded and the threshold stays where it was.
                    ++fNumPointsEmitted;
                }
            }
        }
        // The unsigned difference survives the clock's wrap.
        fElapsedSeconds = double(uint32_t(OSGetMilliseconds() - fStartMs)) / 1000.0;
    }
    fRetrievalStarted = true;
}
