/*
 * Polls the balance for one weight per sample period and hands each calibrated value to the base's
 * ProcessOnePoint. PrepareForStart opens the serial run before the worker starts, and
 * DoRetrieveData then keeps the pace by the millisecond clock. GetScaleData is a separate path
 * that reads and parses a single line.
 */
#include "core/collection/GMBLCollectHandlerOhausScoutPro.h"

#include <limits>
#include <string>

#include "core/collection/GMBLSource.h"
#include "core/devices/GMBLOhausScoutProSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kOhausHandlerFile = "GMBLCollectHandlerOhausScoutPro.cpp";
}

GMBLCollectHandlerOhausScoutPro::GMBLCollectHandlerOhausScoutPro(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerOhausScoutPro::~GMBLCollectHandlerOhausScoutPro() = default;

int32_t GMBLCollectHandlerOhausScoutPro::PrepareForStart()
{
    if (!OSAssert(fSource != nullptr, kOhausHandlerFile, "PrepareForStart", __LINE__))
        return -1;
    if (!PrepareSerialRun())
        return -1;
    StartRetrievalThread(false);
    return 0;
}

int32_t GMBLCollectHandlerOhausScoutPro::DoRetrieveData()
{
    const uint32_t now = OSGetMilliseconds();
    // The first pass sets the clock and takes its row at once. Later rows are due from that start,
    // not from the previous row, so a slow reply does not shift them: at 0.5 s, row 3 is due at
    // 1.5 s.
    if (!fRetrievalStarted)
    {
        fRunStartMs = now;
        fSampleCount = 0;
    }
    else if (double(uint32_t(now - fRunStartMs)) / 1000.0 < double(fSampleCount) * fDeltaT)
        return 0;
    if (fCollectSensors.empty() || fCollectSensors.front() == nullptr)
        return 0;
    GMBLSensor* sensor = fCollectSensors.front();
    double weight = 0.0;
    // A failed query still gives a row, as NaN, and is counted.
    const double value = fSource->QueryForLiveData(sensor->channelIndex, &weight) != 0
                             ? sensor->CalibrateValue(weight)
                             : std::numeric_limits<double>::quiet_NaN();
    ProcessOnePoint(value);
    ++fSampleCount;
    fRetrievalStarted = true;
    return 0;
}

bool GMBLCollectHandlerOhausScoutPro::IgnoresSynchronizationDelay() { return true; }

// Both outputs are zeroed first; only the weight is filled from the line.
bool GMBLCollectHandlerOhausScoutPro::GetScaleData(double* weight, double* time)
{
    if (!OSAssert(weight != nullptr && time != nullptr, kOhausHandlerFile, "GetScaleData", __LINE__))
        return false;
    *weight = 0.0;
    *time = 0.0;
    auto* balance = dynamic_cast<GMBLOhausScoutProSource*>(fSource);
    if (!OSAssert(balance != nullptr, kOhausHandlerFile, "GetScaleData", __LINE__))
        return false;
    std::string line;
    return balance->ReadScaleLine(&line) && balance->ParseScaleData(line, weight);
}
