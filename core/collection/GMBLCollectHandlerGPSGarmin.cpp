#include "core/collection/GMBLCollectHandlerGPSGarmin.h"

#include <limits>
#include <vector>

#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMBLGPSCore.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kGPSHandlerFile = "GMBLCollectHandlerGPSGarmin";
}

GMBLCollectHandlerGPSGarmin::GMBLCollectHandlerGPSGarmin(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerGPSGarmin::~GMBLCollectHandlerGPSGarmin() = default;

GMBLGPSGarminSource* GMBLCollectHandlerGPSGarmin::GPSSource() const
{
    return dynamic_cast<GMBLGPSGarminSource*>(fSource);
}

int32_t GMBLCollectHandlerGPSGarmin::PrepareForStart()
{
    GMBLGPSGarminSource* gps = GPSSource();
    if (!OSAssert(gps != nullptr, kGPSHandlerFile, "PrepareForStart", __LINE__))
        return -1;
    // A source read from a document has no port and no device.
    if (!PrepareSerialRun())
        return -1;
    // The core's start comes before the thread, which polls it once started.
    gps->GPSStartCollect();
    if (!StartRetrievalThread(false))
        return -1;
    return 0;
}

void GMBLCollectHandlerGPSGarmin::StartCollection()
{
    // The thread waits for the base's start before it polls the core.
    if (GMBLGPSGarminSource* gps = GPSSource())
        gps->GPSCore()->OnCollectionStart();
    GMBLCollectHandler::StartCollection();
}

void GMBLCollectHandlerGPSGarmin::StopCollection() { GMBLCollectHandler::StopCollection(); }

void GMBLCollectHandlerGPSGarmin::StartLiveReadouts()
{
    GMBLGPSGarminSource* gps = GPSSource();
    if (!OSAssert(gps != nullptr, kGPSHandlerFile, "StartLiveReadouts", __LINE__))
        return;
    if (IsLiveThreadRunning() || IsCollectThreadRunning())
        return;
    gps->StartGPSLiveReadouts();
    GMBLCollectHandler::StartLiveReadouts();
}

void GMBLCollectHandlerGPSGarmin::StopLiveReadouts()
{
    GMBLGPSGarminSource* gps = GPSSource();
    if (!OSAssert(gps != nullptr, kGPSHandlerFile, "StopLiveReadouts", __LINE__))
        return;
    const bool wereRunning = IsLiveThreadRunning();
    GMBLCollectHandler::StopLiveReadouts();
    if (wereRunning)
        gps->StopGPSLiveReadouts();
}

int32_t GMBLCollectHandlerGPSGarmin::DoRetrieveData()
{
    const uint32_t now = OSGetMilliseconds();
    if (!fRetrievalStarted)
    {
        PaceStartMs = now;
        RowsDelivered = 0;
    }
    else if (double(uint32_t(now - PaceStartMs)) / 1000.0 < double(RowsDelivered) * fDeltaT)
        return 0;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    GMBLGPSGarminSource* gps = GPSSource();
    // The run's sensors must be the receiver's three channels.
    bool layoutKnown = gps != nullptr && fCollectSensors.size() == size_t(GMBLGPSGarminSource::GetNumGPSChannels());
    for (const GMBLSensor* sensor : fCollectSensors)
        layoutKnown = layoutKnown && sensor != nullptr && sensor->channelIndex >= 1 &&
                      sensor->channelIndex <= GMBLGPSGarminSource::GetNumGPSChannels();
    double position[3] = {nan, nan, nan};
    int32_t result = -1;
    if (layoutKnown)
        result = gps->UpdateLocation(position, !fRetrievalStarted);
    else
        Trace(L"The GPS run's sensors are not the receiver's three channels: the run ends", kGPSHandlerFile,
              "DoRetrieveData", __LINE__);

    std::vector<double> row;
    row.reserve(fCollectSensors.size());
    for (GMBLSensor* sensor : fCollectSensors)
    {
        if (result == -1 || sensor == nullptr)
        {
            row.push_back(nan);
            continue;
        }
        const double value = position[sensor->channelIndex - 1];
        row.push_back(sensor->CalibrateValue(value));
    }
    if (!row.empty())
        DoProcessMultiplePoints(row, false, false);
    ++RowsDelivered;
    fRetrievalStarted = true;
    return result;
}

bool GMBLCollectHandlerGPSGarmin::IgnoresSynchronizationDelay() { return true; }
