#include "core/collection/GMBLCollectHandlerWendleBase.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#include "core/collection/GMBLSource.h"
#include "core/devices/GWendleBaseDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char* const kWendleBaseHandlerFile = "GMBLCollectHandlerWendleBase";

constexpr int32_t kWendleBaseCommandTimeoutMs = 1000;
constexpr int32_t kWendleBaseWaitStepMs = 10;
constexpr double kWendleBaseDefaultDisconnectMs = 3000.0;
// A due point waits this many sample periods of silence for its reading.
constexpr double kWendleBaseLateReadingPeriods = 1.5;
// A first measurement this many periods or more after the start command
// was made a period after the start.
constexpr double kWendleBaseLateFirstReadingPeriods = 0.5;

std::mutex gWendleDisconnectMutex;
bool gWendleDisconnectRead = false;
double gWendleDisconnectMs = kWendleBaseDefaultDisconnectMs;
}

GMBLCollectHandlerWendleBase::GMBLCollectHandlerWendleBase(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerWendleBase::~GMBLCollectHandlerWendleBase() = default;

double GMBLCollectHandlerWendleBase::GetDisconnectTimeoutMs()
{
    std::lock_guard<std::mutex> lock(gWendleDisconnectMutex);
    if (!gWendleDisconnectRead)
    {
        gWendleDisconnectMs =
            GetNumberByKey(L"IDSX_WENDLE_DISCONNECT_DURING_COLLECT_TIMEOUT_MS", kWendleBaseDefaultDisconnectMs);
        gWendleDisconnectRead = true;
    }
    return gWendleDisconnectMs;
}

void GMBLCollectHandlerWendleBase::ForgetSettingsForTesting()
{
    std::lock_guard<std::mutex> lock(gWendleDisconnectMutex);
    gWendleDisconnectRead = false;
}

GWendleBaseDevice* GMBLCollectHandlerWendleBase::GetWendleDevice() const
{
    return fSource != nullptr ? dynamic_cast<GWendleBaseDevice*>(fSource->GetDevice()) : nullptr;
}

bool GMBLCollectHandlerWendleBase::StopAndClear()
{
    return OSAssert(fSource != nullptr, kWendleBaseHandlerFile, "StopAndClear", __LINE__) && fSource->StopMeasurements();
}

bool GMBLCollectHandlerWendleBase::DisconnectTimedOut(GWendleBaseDevice* device) const
{
    const uint32_t silentMs = OSGetMilliseconds() - device->GetLatestMeasurementTime();
    return !(GetDisconnectTimeoutMs() > double(silentMs));
}

bool GMBLCollectHandlerWendleBase::QuitRequested() const { return fThread != nullptr && fThread->ShouldQuit(); }

bool GMBLCollectHandlerWendleBase::GetSingleSensor(GMBLSensor** sensor)
{
    if (fCollectSensors.size() == 1 && fCollectSensors.front() != nullptr)
    {
        *sensor = fCollectSensors.front();
        return true;
    }
    *sensor = nullptr;
    if (!fSensorCountReported)
    {
        fSensorCountReported = true;
        Trace(L"The source does not hold exactly one sensor (" +
                  ConvertLongToString(int32_t(fCollectSensors.size())) + L"); no points are made",
              kWendleBaseHandlerFile, "GetSingleSensor", __LINE__);
    }
    return false;
}

double GMBLCollectHandlerWendleBase::CalibratedReading(GWendleBaseDevice* device, GMBLSensor* sensor, int32_t raw)
{
    return sensor->CalibrateValue(device->ConvertToVoltage(raw, sensor->GetSensorType(), true));
}

int32_t GMBLCollectHandlerWendleBase::PrepareForStart()
{
    GMBLCollectHandler::PrepareForStart();
    fSensorCountReported = false;
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kWendleBaseHandlerFile, "PrepareForStart", __LINE__))
        return -1;
    int32_t replyLength = 0;
    const int32_t stopped = device->SendCmdAndGetResponse(GWendleBaseDevice::kCmdStopMeasurements, nullptr, 0, nullptr,
                                                          &replyLength, kWendleBaseCommandTimeoutMs, 0);
    device->ClearIO();
    if (stopped != 0)
        return stopped;
    return SetMeasurementPeriod(fDeltaT);
}

int32_t GMBLCollectHandlerWendleBase::SetMeasurementPeriod(double seconds)
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (device == nullptr || !StopAndClear())
        return -1;
    return device->SetMeasurementPeriod(seconds, 0, kWendleBaseCommandTimeoutMs);
}

void GMBLCollectHandlerWendleBase::SynchronizedStart()
{
    if (GWendleBaseDevice* device = GetWendleDevice())
        device->SendCmd(GWendleBaseDevice::kCmdStartMeasurements, nullptr, 0);
}

void GMBLCollectHandlerWendleBase::SynchronizedStartCleanup()
{
    // The device family answers no start response; none is asked for.
    StartRetrievalThread(false);
}

bool GMBLCollectHandlerWendleBase::IgnoresSynchronizationDelay() { return true; }

int32_t GMBLCollectHandlerWendleBase::DoRetrieveData()
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kWendleBaseHandlerFile, "DoRetrieveData", __LINE__))
        return 0;
    const uint32_t now = OSGetMilliseconds();
    const double timeoutMs = GetDisconnectTimeoutMs();
    const bool firstPass = !fRetrievalStarted;
    bool firstReadingIsLate = false;
    if (firstPass)
    {
        fNumPointsTaken = 0;
        // The start command stamped the device's last-data time.
        const uint32_t startedMs = device->GetLatestMeasurementTime();
        // A stop request ends the wait early.
        for (double waited = 0.0; timeoutMs > 0.0 && waited < timeoutMs && device->MeasurementsAvailable() == 0 &&
                                  !QuitRequested();
             waited += kWendleBaseWaitStepMs)
            OSSleepMilliseconds(kWendleBaseWaitStepMs);
        // The points are due from the first measurement on: timed from the
        // start of the wait, the second would come before the device's
        // second measurement and repeat the first.
        fStartMs = OSGetMilliseconds();
        // A device that measures a period after its start (the probe): its
        // readings are filed at the times they were measured, the run's
        // first row empty, and the points are timed from the start.
        if (device->MeasurementsAvailable() > 0 &&
            double(uint32_t(fStartMs - startedMs)) >= kWendleBaseLateFirstReadingPeriods * fDeltaT * 1000.0)
        {
            firstReadingIsLate = true;
            fStartMs = startedMs;
        }
    }
    if (firstPass)
        fReadingUnused = false;
    // Every waiting measurement is read; only the newest is used.
    const std::vector<int32_t> read = device->ReadRawMeasurements(-1);
    if (!read.empty())
    {
        fReadingUnused = true;
        fUnusedRaw = read.back();
    }
    if (DisconnectTimedOut(device))
    {
        fSource->HandleTroubleCommunicating();
        return 0;
    }
    if (firstReadingIsLate)
    {
        GMBLSensor* sensor = nullptr;
        if (!GetSingleSensor(&sensor))
            return 0;
        // The reading waits for its own point, the next.
        ProcessOnePoint(std::numeric_limits<double>::quiet_NaN());
        ++fNumPointsTaken;
        fRetrievalStarted = true;
        return 0;
    }
    if (!firstPass && double(uint32_t(now - fStartMs)) / 1000.0 < double(fNumPointsTaken) * fDeltaT)
        return 0;
    GMBLSensor* sensor = nullptr;
    if (!GetSingleSensor(&sensor))
        return 0;
    double value = std::numeric_limits<double>::quiet_NaN();
    if (fReadingUnused)
        value = CalibratedReading(device, sensor, fUnusedRaw);
    else
    {
        // No measurement came since the last point: the due point waits
        // for one while the device has been silent less than one and a half
        // periods (a reading a little late), and past that it is empty, so
        // that a device that stopped delivering repeats no value.  The run
        // begins with a measurement.
        const uint32_t silentMs = OSGetMilliseconds() - device->GetLatestMeasurementTime();
        if (firstPass || double(silentMs) < kWendleBaseLateReadingPeriods * fDeltaT * 1000.0)
            return 0;
    }
    ProcessOnePoint(value);
    fReadingUnused = false;
    ++fNumPointsTaken;
    fRetrievalStarted = true;
    return 0;
}

void GMBLCollectHandlerWendleBase::StopCollection()
{
    GMBLCollectHandler::StopCollection();
    // Live readouts own the device on their thread; they stop it themselves.
    if (fLiveThreadRunning)
        return;
    if (!StopAndClear())
        Trace(L"Problem with StopAndClear", kWendleBaseHandlerFile, "StopCollection", __LINE__);
}
