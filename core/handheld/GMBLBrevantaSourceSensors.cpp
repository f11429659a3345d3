// The handheld's sensors and live values.
#include "core/handheld/GMBLBrevantaSource.h"

#include <limits>

#include "core/foundation/GStringTable.h"

void GMBLBrevantaSource::ResetInternalSensorMap()
{
    fInternalSensorMap.clear();
    fInternalSensorMap[kBuiltInChannel] = GetStringByKey(L"IDSX_BREVANTA_DEFAULT_BUILTIN_TEMP") == L"on";
}
void GMBLBrevantaSource::ConnectInternalSensors() {}
void GMBLBrevantaSource::AutoIDAll(std::vector<AutoIDValue>* values, bool)
{
    if (values != nullptr)
        values->clear();
}
void GMBLBrevantaSource::AutoIDAllChannels(std::vector<AutoIDValue>* values, bool) { AutoIDAll(values, true); }
void GMBLBrevantaSource::AutoIDEveryChannel(std::vector<AutoIDValue>* values) { AutoIDAll(values, false); }
int32_t GMBLBrevantaSource::QueryChannelForID(int32_t, int32_t*) { return 0; }
int32_t GMBLBrevantaSource::MBLReadSensorDDSMemoryBlock(int32_t, uint8_t*, int32_t) { return -1; }
int32_t GMBLBrevantaSource::MBLWriteSensorDDSMemoryBlock(int32_t, const uint8_t*, GProgressMonitor*, int32_t)
{
    return -1;
}
void GMBLBrevantaSource::SetupSensor(GMBLSensor*) {}
void GMBLBrevantaSource::MBLStartLiveReadouts() { GMBLSource::MBLStartLiveReadouts(); }
void GMBLBrevantaSource::MBLStopLiveReadouts() { GMBLSource::MBLStopLiveReadouts(); }
int32_t GMBLBrevantaSource::QueryForLiveData(int32_t, double* value)
{
    *value = std::numeric_limits<double>::quiet_NaN();
    return 0;
}
void GMBLBrevantaSource::MBLZeroSensors(const std::vector<int32_t>&) {}
bool GMBLBrevantaSource::IsInternalSensorEnabled(uint32_t channel) { return fInternalSensorMap[channel]; }
void GMBLBrevantaSource::SetInternalSensorEnabled(uint32_t channel, bool enabled)
{
    fInternalSensorMap[channel] = enabled;
}
