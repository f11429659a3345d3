#include "core/collection/GMBLCollectHandlerPellquin.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/collection/GMBLSource.h"
#include "core/devices/GWendleBaseDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kPellquinHandlerFile = "GMBLCollectHandlerPellquin";

constexpr double kPellquinDefaultHostTimebaseThreshold = 1.0;
constexpr double kPellquinDefaultTriggerCheckDelay = 2.0;
constexpr uint8_t kPellquinCmdGetMeasurementStatus = 48;
constexpr int32_t kPellquinStatusReplySize = 6;
constexpr int32_t kPellquinStatusTimeoutMs = 1000;

}

GMBLCollectHandlerPellquin::GMBLCollectHandlerPellquin(GMBLSource* source) : GMBLCollectHandlerWendleBase(source)
{
    fLastDataMs = 0;
    fRunStartMs = 0;
    fPointCount = 0;
    // A setting that is no finite number is its default.
    const double threshold = GetNumberByKey(L"IDSX_PELLQUIN_COLLECTION_HOST_COMPUTER_TIMEBASE_THRESHOLD_PERIOD",
                                            kPellquinDefaultHostTimebaseThreshold);
    fHostTimebaseThreshold = std::isfinite(threshold) ? threshold : kPellquinDefaultHostTimebaseThreshold;
    const double delay = GetNumberByKey(L"IDSX_PELLQUIN_TRIGGER_CHECK_DELAY", kPellquinDefaultTriggerCheckDelay);
    // The larger of the two.
    fTriggerCheckDelay = std::max(std::isfinite(delay) ? delay : kPellquinDefaultTriggerCheckDelay,
                                  fHostTimebaseThreshold);
}

GMBLCollectHandlerPellquin::~GMBLCollectHandlerPellquin() = default;

int32_t GMBLCollectHandlerPellquin::DoRetrieveData()
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kPellquinHandlerFile, "DoRetrieveData", __LINE__))
        return 0;
    const uint32_t now = OSGetMilliseconds();
    if (!fRetrievalStarted)
    {
        fPointCount = 0;
        fLastDataMs = now;
        fRunStartMs = now;
        fRetrievalStarted = true;
    }
    GMBLSensor* sensor = nullptr;
    int32_t result = 0;
    if (fDeltaT >= fHostTimebaseThreshold)
    {
        // Paced from the run's first pass, without the start time of an
        // appended run, as the interface handlers pace.
        if (double(uint32_t(now - fRunStartMs)) / 1000.0 < double(fPointCount) * fDeltaT)
            return 0;
        if (!GetSingleSensor(&sensor))
            return 0;
        double value = std::numeric_limits<double>::quiet_NaN();
        // A failed burst leaves the value NaN: an empty point.
        fSource->QueryForLiveData(0, &value);
        DoProcessMultiplePoints({sensor->CalibrateValue(value)}, false, false);
        ++fPointCount;
        return 0;
    }

    if (fPointCount == 0)
    {
        // The row of the run's first time: the first measurement comes one
        // period after the start.
        if (GetSingleSensor(&sensor))
            DoProcessMultiplePoints({std::numeric_limits<double>::quiet_NaN()}, false, false);
        fPointCount = 1;
        return 0;
    }
    const std::vector<int32_t> raws = device->ReadRawMeasurements(-1);
    if (!raws.empty())
    {
        fLastDataMs = now;
        if (GetSingleSensor(&sensor))
        {
            std::vector<double> values;
            values.reserve(raws.size());
            for (int32_t raw : raws)
                values.push_back(CalibratedReading(device, sensor, raw));
            DoProcessMultiplePoints(values, false, false);
            fPointCount += uint32_t(raws.size());
        }
    }
    else if (double(uint32_t(now - fLastDataMs)) / 1000.0 > fDeltaT + fTriggerCheckDelay)
    {
        fLastDataMs = now;
        uint8_t status[kPellquinStatusReplySize] = {};
        int32_t replyLength = kPellquinStatusReplySize;
        result = device->SendCmdAndGetResponse(kPellquinCmdGetMeasurementStatus, nullptr, 0, status, &replyLength,
                                               kPellquinStatusTimeoutMs, 0);
        if (result == 0)
        {
            // The detector answers but measures no more: its trigger
            // button stopped it.
            Trace(L"Pellquin trigger button pressed, so stop collection.\nWENDLE_CMD_ID_GET_MEASUREMENT_STATUS flags = " +
                      ConvertNumberToLowerHexString(status[0]) + L"h; lsbyteMeasurementCount = " + ConvertNumberToLowerHexString(status[2]) +
                      L"h; msbyteMeasurementCount = " + ConvertNumberToLowerHexString(status[3]) + L"h",
                  kPellquinHandlerFile, "DoRetrieveData", __LINE__);
            GMessenger stop;
            stop.TargetID = kStdTypeMBLBrain;
            stop.Message = kMsgStopCollection;
            stop.PostAsyncMessage(kPellquinHandlerFile, "DoRetrieveData", __LINE__);
        }
    }
    if (result != 0)
        fSource->HandleTroubleCommunicating();
    return result;
}
