/*
 * Runs a DAQ box through a collection: the analog input task is configured before the collection
 * thread exists, started and stopped just ahead of the base handler's own start and stop, and read
 * by the thread in whole frames. PrepareForStart has to come first, because it sizes the pending
 * data whose capacity limits each read in DoRetrieveData. No box pointer is kept; each method that
 * needs the box casts the source's device again.
 */
#include "core/collection/GMBLCollectHandlerTrivox.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GTrivoxCommon.h"
#include "core/devices/GTrivoxDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kTrivoxHandlerFile = "GMBLCollectHandlerTrivox";
constexpr int32_t kTrivoxHandlerPassSleepMs = 10;
}

GMBLCollectHandlerTrivox::GMBLCollectHandlerTrivox(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerTrivox::~GMBLCollectHandlerTrivox() = default;

int32_t GMBLCollectHandlerTrivox::PrepareForStart()
{
    if (fSource == nullptr || fSource->GetPortType() == -1)
        return -1;
    GDeviceIO* device = fSource->GetDevice();
    if (device == nullptr || !device->IsOpen())
        return -1;
    // A device of another type gives null from the cast, so the call ends with -1 before anything
    // is configured.
    auto* box = dynamic_cast<GTrivoxDevice*>(device);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(box != nullptr && coordinator != nullptr, kTrivoxHandlerFile, "PrepareForStart", __LINE__))
        return -1;
    const double period = fSource->GetCollectionDeltaT(coordinator->GetCollectionRecord());
    OSDAQConfigureAnalogInput(box, period, GTrivoxCommon::kCollectionSamples);
    GMBLCollectHandler::PrepareForStart();
    ClearSharedData();
    ResetSharedData();
    SizePendingData();
    // The thread comes last: DoRetrieveData takes its read limit from the pending capacity, which
    // must be set by then.
    StartRetrievalThread(false);
    return 0;
}

void GMBLCollectHandlerTrivox::StartCollection()
{
    // Without a box only the task start is skipped; the base start still runs.
    if (auto* box = fSource != nullptr ? dynamic_cast<GTrivoxDevice*>(fSource->GetDevice()) : nullptr)
        OSDAQStartTask(box);
    GMBLCollectHandler::StartCollection();
}

void GMBLCollectHandlerTrivox::StopCollection()
{
    if (auto* box = fSource != nullptr ? dynamic_cast<GTrivoxDevice*>(fSource->GetDevice()) : nullptr)
        OSDAQStopTask(box);
    GMBLCollectHandler::StopCollection();
}

int32_t GMBLCollectHandlerTrivox::DoRetrieveData()
{
    auto* box = dynamic_cast<GTrivoxDevice*>(fSource->GetDevice());
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(box != nullptr && coordinator != nullptr, kTrivoxHandlerFile, "DoRetrieveData", __LINE__))
        return 0;
    const std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID());
    std::vector<double> values;
    const size_t stride = box->fAcquisitionChannelCount;
    // Fewer values than the pending ring holds, in whole frames: a read that
    // filled the ring would make it drop its oldest row.
    const size_t capacity = GetPendingCapacity();
    // With a capacity of 100 and a stride of 8, room starts at 99 and is cut by 99 % 8 = 3 to 96,
    // which is 12 frames. A capacity of 8 gives 7, then 0, and nothing is read.
    size_t room = capacity > 0 ? capacity - 1 : 0;
    if (stride > 0)
        room -= room % stride;
    const int32_t maximum = int32_t(std::min(room, size_t(std::numeric_limits<int32_t>::max())));
    if (maximum > 0)
        OSDAQReadSamples(box, &values, maximum);
    if (!values.empty() && stride > 0 && !sensors.empty())
    {
        // Value i belongs to sensor (i mod N); a frame wider than the
        // sensor list leaves the values beyond it raw.
        size_t channel = 0;
        // The channel count restarts at 0 on each pass, so a read has to begin at the first
        // channel of a frame.
        for (double& value : values)
        {
            if (channel < sensors.size())
                value = sensors[channel]->CalibrateValue(value);
            if (++channel == stride)
                channel = 0;
        }
        DoProcessMultiplePoints(values, false, false);
    }
    OSSleepMilliseconds(kTrivoxHandlerPassSleepMs);
    return 0;
}
