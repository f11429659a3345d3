#include "core/collection/GMBLSource.h"

#include "core/sensors/GMBLSensor.h"

#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"

GMBLSource::GMBLSource(int type, GStdObject* parent) : GDataSource(type, parent) {}

GMBLSource::~GMBLSource() = default;

bool GMBLSource::IsDeviceSource() { return true; }

bool GMBLSource::IsSamplePeriodFast(double) { return false; }

cppstring GMBLSource::GetBuiltInSensorName() { return cppstring(); }

bool GMBLSource::HasNoBuiltInSensor() { return GetBuiltInSensorName().empty(); }

void GMBLSource::Identify() {}

bool GMBLSource::CanIdentify() { return true; }

bool GMBLSource::IsInIdentifyPause() const
{
    return fIdentifyPauseEnd != 0 && GetClockMicroseconds() < fIdentifyPauseEnd;
}

void GMBLSource::StartIdentifyPause(int32_t milliseconds)
{
    if (IsInIdentifyPause())
        return;
    fIdentifyPauseEnd = GetClockMicroseconds() + int64_t(milliseconds) * 1000;
    // A clock standing at 0 still has a pause.
    if (fIdentifyPauseEnd == 0)
        fIdentifyPauseEnd = 1;
}

int GMBLSource::Message(int message, void* data)
{
    if (message == kMsgIdentifyPauseOver)
    {
        EndIdentifyPause();
        return 0;
    }
    return GDataSource::Message(message, data);
}

int32_t GMBLSource::GetSensorOrder(const GMBLSensor* sensor) { return sensor != nullptr ? sensor->channelIndex : -1; }

bool GMBLSource::PresentsSensorsAsOne() { return false; }

// --- Buffered sources ---

double GMBLSource::GetMinimumSamplePeriod() { return 0.0; }
