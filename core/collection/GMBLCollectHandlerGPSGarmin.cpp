#include "core/collection/GMBLCollectHandlerGPSGarmin.h"

#include <limits>
#include <vector>

#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMBLGPSCore.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kGPSHandlerFile = "GMBLCollectHandlerGPSGarmin";
// The steps of a row's wait for its fix (ms).
constexpr int kFixWaitStepMs = 10;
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
    // The receiver's position stream goes on: a receiver gives its first
    // fix a period after each start, so the readouts that start again (the
    // coordinator pauses them often) show its next fix at once.  A
    // retrieval, a probe for stored data and the disconnection stop it.
    GMBLCollectHandler::StopLiveReadouts();
}

int32_t GMBLCollectHandlerGPSGarmin::DoRetrieveData()
{
    const bool firstRow = !fRetrievalStarted;
    if (!firstRow && double(uint32_t(OSGetMilliseconds() - PaceStartMs)) / 1000.0 < double(RowsDelivered) * fDeltaT)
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
    bool fresh = false;
    if (layoutKnown)
        result = TakeRowFix(firstRow, position, &fresh);
    else
        Trace(L"The GPS run's sensors are not the receiver's three channels: the run ends", kGPSHandlerFile,
              "DoRetrieveData", __LINE__);
    // The rows are paced from the first one's fix, so that each later row
    // meets the receiver's next one.
    if (firstRow)
    {
        PaceStartMs = OSGetMilliseconds();
        RowsDelivered = 0;
    }

    std::vector<double> row;
    row.reserve(fCollectSensors.size());
    for (GMBLSensor* sensor : fCollectSensors)
    {
        // A row without a fix of its own stays empty.
        if (result == -1 || !fresh || sensor == nullptr)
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

int32_t GMBLCollectHandlerGPSGarmin::TakeRowFix(bool firstRow, double position[3], bool* fresh)
{
    GMBLGPSGarminSource* gps = GPSSource();
    GMBLGPSCore* core = gps->GPSCore();
    const uint32_t start = OSGetMilliseconds();
    if (firstRow)
    {
        // A fix from before the run is not the first row's.
        RowFixCount = core->GetFixCount();
        LastFixMs = start;
        NoPositionReported = false;
    }
    // Up to the receiver's time-out for the first row, then up to half a
    // period: a fix later than that belongs to the next row.
    const uint32_t bound = firstRow ? core->GetPositionTimeOutMs() : uint32_t(fDeltaT * 500.0);
    int32_t result = gps->UpdateLocation(position, false);
    while (result != -1 && core->GetFixCount() == RowFixCount && uint32_t(OSGetMilliseconds() - start) < bound &&
           !IsStopWanted())
    {
        OSSleepMilliseconds(kFixWaitStepMs);
        result = gps->UpdateLocation(position, false);
    }
    *fresh = result == 0 && core->GetFixCount() != RowFixCount;
    const uint32_t now = OSGetMilliseconds();
    if (*fresh)
    {
        RowFixCount = core->GetFixCount();
        LastFixMs = now;
    }
    else if (result != -1 && !NoPositionReported && !IsStopWanted() &&
             uint32_t(now - LastFixMs) >= core->GetPositionTimeOutMs())
    {
        NoPositionReported = true;
        Trace(L"The receiver gives no position: " + gps->GetSourceDescription(false), kGPSHandlerFile, "TakeRowFix",
              __LINE__);
        GMessenger message;
        message.TargetID = kStdTypeAppBrain;
        message.Message = kMsgShowMessageBox;
        message.Data = new cppstring(ReplaceAll(GetStringByKey(L"IDSX_GPS_NO_POSITION"),
                                                GetStringByKey(L"IDSX_GPS_NO_POSITION_SUB"),
                                                gps->GetSourceDescription(false)));
        message.OwnsData = true;
        message.PostAsyncMessage(kGPSHandlerFile, "TakeRowFix", __LINE__);
    }
    return result;
}

bool GMBLCollectHandlerGPSGarmin::IgnoresSynchronizationDelay() { return true; }
