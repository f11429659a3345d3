#include "core/devices/GMBLQuistrelSource.h"

#include "core/objects/GStdTypes.h"

GMBLQuistrelSource::GMBLQuistrelSource(GStdObject* parent) : GMBLBlobSource(kStdTypeSourceMBLQuistrel, parent) {}

GMBLQuistrelSource::~GMBLQuistrelSource() = default;

void GMBLQuistrelSource::WriteToXMBLStream(std::wostream* stream) { GMBLBlobSource::WriteToXMBLStream(stream); }
bool GMBLQuistrelSource::ProcessTag(GFileIO* reader, int tag) { return GMBLBlobSource::ProcessTag(reader, tag); }
int32_t GMBLQuistrelSource::InitDevice(const GPortRef&) { return -1; }
int32_t GMBLQuistrelSource::OpenDevice(const GPortRef&) { return -1; }
int32_t GMBLQuistrelSource::MBLTestConnection() { return -1; }
void GMBLQuistrelSource::MBLCreateCollectHandler() {}
void GMBLQuistrelSource::AutoIDAllChannels(std::vector<AutoIDValue>*, bool) {}
double GMBLQuistrelSource::GetMinimumSamplePeriod() { return 0.001; }
int32_t GMBLQuistrelSource::GetSynchronizationDelay() { return 0; }
double GMBLQuistrelSource::GetCollectionDeltaT(const GCollectionRecord&) { return 0.1; }
bool GMBLQuistrelSource::IsBatteryStatusOK() { return true; }
int32_t GMBLQuistrelSource::QueryChannelForID(int32_t, int32_t* sensorID)
{
    if (sensorID != nullptr)
        *sensorID = 0;
    return 0;
}
int32_t GMBLQuistrelSource::GetFirstChannel() { return 3; }
int32_t GMBLQuistrelSource::GetLastChannel() { return 7; }
int32_t GMBLQuistrelSource::GetSensorOrder(const GMBLSensor*) { return 0; }
void GMBLQuistrelSource::Identify() {}
cppstring GMBLQuistrelSource::GetDeviceID() { return L"BAD0DEAD0FAB"; }
void GMBLQuistrelSource::CheckRemoteDataAvailable() {}
int32_t GMBLQuistrelSource::MBLReadSensorDDSMemoryBlock(int32_t, uint8_t*, int32_t) { return -1; }
int32_t GMBLQuistrelSource::MBLWriteSensorDDSMemoryBlock(int32_t, const uint8_t*, GProgressMonitor*, int32_t)
{
    return -1;
}
double GMBLQuistrelSource::GetMeasurementTick() { return 0.001; }
double GMBLQuistrelSource::GetMinimumMeasurementPeriod(int32_t) { return 0.001; }
double GMBLQuistrelSource::GetMaximumMeasurementPeriod(int32_t) { return 65.535; }
uint32_t GMBLQuistrelSource::GetMaxNonVolatileMemAddr(int32_t) { return 0; }
int32_t GMBLQuistrelSource::GetNumMeasurementsAvailable(int32_t channel)
{
    return GMBLBlobSource::GetNumMeasurementsAvailable(RingChannel(channel));
}
std::vector<int32_t> GMBLQuistrelSource::ReadRawMeasurements(int32_t channel, int32_t maxCount)
{
    return GMBLBlobSource::ReadRawMeasurements(RingChannel(channel), maxCount);
}
int32_t GMBLQuistrelSource::ReadMeasurements(int32_t channel, int32_t* destination, int32_t unused, int32_t maxCount,
                                             int32_t* count)
{
    return GMBLBlobSource::ReadMeasurements(RingChannel(channel), destination, unused, maxCount, count);
}
int32_t GMBLQuistrelSource::ReadMeasurements(int32_t channel, double* destination, int32_t count)
{
    return GMBLBlobSource::ReadMeasurements(RingChannel(channel), destination, count);
}
int32_t GMBLQuistrelSource::GetLatestRawMeasurement(int32_t channel)
{
    return GMBLBlobSource::GetLatestRawMeasurement(RingChannel(channel));
}
int32_t GMBLQuistrelSource::ClearMeasurementBuffer(int32_t channel)
{
    return GMBLBlobSource::ClearMeasurementBuffer(RingChannel(channel));
}
int32_t GMBLQuistrelSource::SetSensorMask() { return -1; }
bool GMBLQuistrelSource::StopMeasurements() { return false; }
void GMBLQuistrelSource::SetDefaultSensors() {}
int32_t GMBLQuistrelSource::ReadChannelSettings() { return -1; }
int32_t GMBLQuistrelSource::WriteChannelSettings() { return -1; }
void GMBLQuistrelSource::SetChannelSetting(int32_t, bool) {}
void GMBLQuistrelSource::StoreSensorSetup() {}
bool GMBLQuistrelSource::IsChannelEnabled(int32_t channel) const
{
    return channel >= 0 && channel < kChannelCount && channelEnabled[channel];
}
int32_t GMBLQuistrelSource::ReadForceRecords() { return -1; }
void GMBLQuistrelSource::AutoIDAll(std::vector<AutoIDValue>*, bool) {}
void GMBLQuistrelSource::AutoIDAllPotentialChannels(std::vector<AutoIDValue>*) {}
cppstring GMBLQuistrelSource::GetSensorIDNameFromChannelIndex(int32_t) { return cppstring(); }
uint8_t GMBLQuistrelSource::ComputeChannelMaskFromActiveSensors() { return 0; }
std::vector<int32_t> GMBLQuistrelSource::ComputeIndexesFromChannelMask(uint8_t) { return {}; }
uint32_t GMBLQuistrelSource::ComputeRunMemorySize(const std::vector<int32_t>&, uint32_t) { return 3840; }
int32_t GMBLQuistrelSource::GetBusyProgress() { return 100; }
int32_t GMBLQuistrelSource::GetCleanupProgress() { return 100; }
int32_t GMBLQuistrelSource::GetRemoteRunCount() { return 0; }

int32_t GMBLQuistrelSource::RingChannel(int32_t channel) const
{
    return channel == kForceChannel && !forceRecordsLoaded ? kFineForceChannel : channel;
}
