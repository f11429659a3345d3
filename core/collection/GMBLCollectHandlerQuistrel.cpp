#include "core/collection/GMBLCollectHandlerQuistrel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GPriorityLock.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kQuistrelHandlerFile = "GMBLCollectHandlerQuistrel";

constexpr double kQuistrelDefaultWaitBeforeOverflowCheck = 5.0;
constexpr uint32_t kQuistrelHandlerTimeoutMs = 2000;
constexpr uint8_t kQuistrelCmdStatus = 16;
constexpr uint8_t kQuistrelCmdLiveSetup = 46;
constexpr uint8_t kQuistrelCmdClearOverflow = 52;
constexpr uint32_t kQuistrelLiveSetupSize = 30;
constexpr uint32_t kQuistrelStatusSize = 39;
constexpr uint8_t kQuistrelStatusOverflow = 0x40;
constexpr uint8_t kQuistrelX1Overflow1 = 0x20;
constexpr uint8_t kQuistrelX1Overflow2 = 0x40;

// floor(period / tick + 0.5), held to the 32-bit range (0 for no number).
int32_t QuistrelPeriodTicks(double period, double tick)
{
    const double ticks = std::floor(period / tick + 0.5);
    if (!std::isfinite(ticks) || ticks < 0.0)
        return ticks > 0.0 ? std::numeric_limits<int32_t>::max() : 0;
    return ticks >= double(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                : int32_t(ticks);
}
}   // namespace

GMBLCollectHandlerQuistrel::GMBLCollectHandlerQuistrel(GMBLQuistrelSource* source)
    : GMBLCollectHandler(source), fQuistrel(source)
{
    WaitBeforeOverflowCheck =
        GetNumberByKey(L"IDSX_QUISTREL_WAIT_BEFORE_OVERFLOW_CHECK", kQuistrelDefaultWaitBeforeOverflowCheck);
}

GMBLCollectHandlerQuistrel::~GMBLCollectHandlerQuistrel() = default;

int32_t GMBLCollectHandlerQuistrel::PrepareForStart()
{
    GMBLCollectHandler::PrepareForStart();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(fQuistrel != nullptr && coordinator != nullptr, kQuistrelHandlerFile, "PrepareForStart", __LINE__))
        return -1;
    if (!fQuistrel->StopMeasurements())
        return -1;
    const double period = fQuistrel->GetCollectionDeltaT(coordinator->GetCollectionRecord());
    const int32_t periodSet = fQuistrel->SetMeasurementPeriod(period, 1, int32_t(kQuistrelHandlerTimeoutMs));
    if (periodSet != 0)
        return periodSet;

    uint8_t setup[kQuistrelLiveSetupSize] = {};
    // No limit to the samples.
    setup[10] = setup[11] = setup[12] = setup[13] = 0xFF;
    setup[18] = fQuistrel->ComputeChannelMaskFromActiveSensors();
    OSConvertIntToBytes(QuistrelPeriodTicks(period, fQuistrel->GetMeasurementTick()), &setup[22], &setup[23],
                        &setup[24], &setup[25]);
    const int32_t result = fQuistrel->SendCmdAndGetResponse(kQuistrelCmdLiveSetup, setup, kQuistrelLiveSetupSize,
                                                            nullptr, nullptr, kQuistrelHandlerTimeoutMs, false);
    LastDataMs = OSGetMilliseconds();
    return result;
}

void GMBLCollectHandlerQuistrel::SynchronizedStart()
{
    if (fQuistrel == nullptr || fQuistrel->SendCmd(kBlobCmdStartMeasurements, nullptr, 0) != 0)
        Trace(L"Can't send start command on " + (fSource != nullptr ? fSource->GetSourceDescription(false) : cppstring()),
              kQuistrelHandlerFile, "SynchronizedStart", __LINE__);
}

void GMBLCollectHandlerQuistrel::SynchronizedStartCleanup()
{
    if (fQuistrel == nullptr || fQuistrel->GetNextResponse(nullptr, nullptr, kQuistrelHandlerTimeoutMs) != 0)
        Trace(L"Can't Get Response on " + (fSource != nullptr ? fSource->GetSourceDescription(false) : cppstring()),
              kQuistrelHandlerFile, "SynchronizedStartCleanup", __LINE__);
    StartRetrievalThread(false);
}

int32_t GMBLCollectHandlerQuistrel::DoRetrieveData()
{
    if (!OSAssert(fQuistrel != nullptr, kQuistrelHandlerFile, "DoRetrieveData", __LINE__))
        return 0;
    const std::vector<GMBLSensor*>& sensors = GetCollectSensors();
    std::vector<std::vector<int32_t>> raws(sensors.size());
    size_t count = 0;
    if (!sensors.empty())
    {
        // The receive thread unpacks a blob under this lock: every channel
        // is read at one moment, and the smallest count of them is taken
        // from each, the rest left for the next pass.
        StPriorityLock hold(fQuistrel->GetSourceLock());
        if (hold.IsHeld())
            count = size_t(std::max(fQuistrel->GetNumMeasurementsAvailable(sensors.front()->channelIndex), 0));
        for (size_t s = 1; s < sensors.size() && count > 0; ++s)
            count = std::min(count,
                             size_t(std::max(fQuistrel->GetNumMeasurementsAvailable(sensors[s]->channelIndex), 0)));
        for (size_t s = 0; s < sensors.size() && count > 0; ++s)
        {
            raws[s] = fQuistrel->ReadRawMeasurements(sensors[s]->channelIndex, int32_t(count));
            count = std::min(count, raws[s].size());
        }
    }
    if (count == 0)
    {
        const uint32_t now = OSGetMilliseconds();
        if (double(uint32_t(now - LastDataMs)) / 1000.0 > GetDeltaT() + WaitBeforeOverflowCheck)
        {
            LastDataMs = now;
            CheckForOverflow();
        }
        return 0;
    }

    const size_t rowLength = sensors.size();
    std::vector<double> rows(count * rowLength);
    for (size_t s = 0; s < rowLength; ++s)
    {
        GMBLSensor* sensor = sensors[s];
        for (size_t i = 0; i < count; ++i)
            rows[i * rowLength + s] =
                sensor->CalibrateValue(fQuistrel->ConvertToVoltage(raws[s][i], sensor->channelIndex));
    }
    DoProcessMultiplePoints(rows, false, false);
    LastDataMs = OSGetMilliseconds();
    return 0;
}

void GMBLCollectHandlerQuistrel::CheckForOverflow()
{
    // A unit that cannot be stopped is lost: the coordinator removes it and
    // the run ends with the rows it has.  A run being stopped asks nothing.
    if (IsStopWanted())
        return;
    if (!fQuistrel->StopMeasurements())
    {
        // A wait that the stop cut short is no sign of a lost unit.
        if (!IsStopWanted())
            fQuistrel->HandleTroubleCommunicating();
        return;
    }
    uint8_t status[kQuistrelStatusSize] = {};
    uint32_t statusLength = kQuistrelStatusSize;
    const int32_t queried = fQuistrel->SendCmdAndGetResponse(kQuistrelCmdStatus, nullptr, 0, status, &statusLength,
                                                             kQuistrelHandlerTimeoutMs, false);
    if (queried != 0 && IsStopWanted())
        return;
    if (queried == 0 && (status[0] & kQuistrelStatusOverflow) == 0)
        return;
    cppstring text = L"OverFlow Error ";
    if ((status[5] & kQuistrelX1Overflow1) != 0)
        text += L"X1 overflow1";
    if ((status[5] & kQuistrelX1Overflow2) != 0)
        text += L"X1 overflow2";
    Trace(text, kQuistrelHandlerFile, "DoRetrieveData", __LINE__);
    if (IsLogFileOpen())
        WriteToLogFile(text, kQuistrelHandlerFile, "DoRetrieveData", __LINE__);
    if (queried == 0)
        fQuistrel->SendCmdAndGetResponse(kQuistrelCmdClearOverflow, nullptr, 0, nullptr, nullptr,
                                         kQuistrelHandlerTimeoutMs, false);
    GMessenger stop;
    stop.TargetID = kStdTypeMBLBrain;
    stop.Message = kMsgStopCollection;
    stop.PostAsyncMessage(kQuistrelHandlerFile, "DoRetrieveData", __LINE__);
}
