#include "core/devices/GMBLQuistrelSource.h"

#include <cmath>

int32_t GMBLQuistrelSource::ProcessMeasurementBlob(const uint8_t* blob) { return GMBLBlobSource::ProcessMeasurementBlob(blob); }
int32_t GMBLQuistrelSource::CombineForceReadings(int32_t, int32_t) { return 0; }
double GMBLQuistrelSource::ConvertToVoltage(int32_t raw, int32_t) { return raw * 5.0 / 65536.0; }
uint16_t GMBLQuistrelSource::VoltsToRaw(double, int32_t) { return 0; }
uint16_t GMBLQuistrelSource::ConvertTriggerLevelToRaw(double, int32_t channel, int32_t* deviceChannel, bool* rising)
{
    if (deviceChannel != nullptr)
        *deviceChannel = channel;
    if (rising != nullptr)
        *rising = true;
    return 0;
}
int32_t GMBLQuistrelSource::QueryForLiveData(int32_t, double* value)
{
    if (value != nullptr)
        *value = std::nan("");
    return 0;
}
void GMBLQuistrelSource::MBLStartLiveReadouts() { GMBLBlobSource::MBLStartLiveReadouts(); }
void GMBLQuistrelSource::MBLStopLiveReadouts() { GMBLBlobSource::MBLStopLiveReadouts(); }
void GMBLQuistrelSource::MBLZeroSensors(const std::vector<int32_t>&) {}
