// The handheld's measurement control.
#include "core/handheld/GMBLBrevantaSource.h"

#include <limits>

#include "core/collection/GCollectionRecord.h"

int32_t GMBLBrevantaSource::SendCmd(uint8_t, const void*, uint32_t, uint32_t) { return -1; }
int32_t GMBLBrevantaSource::SendCmd(uint8_t, const void*, uint32_t) { return -1; }
int32_t GMBLBrevantaSource::GetNextResponse(void*, uint32_t*, uint8_t*, int32_t*, uint32_t) { return -1; }
int32_t GMBLBrevantaSource::GetNextResponse(void*, uint32_t*, uint32_t) { return -1; }
int32_t GMBLBrevantaSource::SendCmdAndGetResponse(uint8_t, const void*, uint32_t, void*, uint32_t*, uint32_t, bool)
{
    return -1;
}
double GMBLBrevantaSource::GetMeasurementTick() { return 0.000001; }
double GMBLBrevantaSource::GetMeasurementTick(int32_t) { return 0.000001; }
double GMBLBrevantaSource::GetMeasurementPeriod(int32_t, uint32_t) { return std::numeric_limits<double>::quiet_NaN(); }
double GMBLBrevantaSource::GetMeasurementPeriod() { return std::numeric_limits<double>::quiet_NaN(); }
double GMBLBrevantaSource::GetMinimumMeasurementPeriod(int32_t) { return 0.00001; }
double GMBLBrevantaSource::GetMaximumMeasurementPeriod(int32_t) { return 10000.0; }
int32_t GMBLBrevantaSource::GetNumMeasurementsAvailable(int32_t) { return 0; }
std::vector<int32_t> GMBLBrevantaSource::GetLatestMeasurements(int32_t, int32_t) { return {}; }
int32_t GMBLBrevantaSource::ReadMeasurements(int32_t, int32_t*, int64_t*, uint32_t, uint32_t*) { return -1; }
std::vector<int32_t> GMBLBrevantaSource::ReadRawMeasurements(int32_t, int32_t) { return {}; }
int32_t GMBLBrevantaSource::ReadMeasurements(int32_t, double*, int32_t) { return -1; }
int32_t GMBLBrevantaSource::GetLatestRawMeasurement(int32_t) { return 0; }
int32_t GMBLBrevantaSource::ClearIO() { return 0; }
int32_t GMBLBrevantaSource::ClearMeasurementBuffer(int32_t) { return 0; }
int32_t GMBLBrevantaSource::ClearResponseBuffer() { return 0; }
double GMBLBrevantaSource::ConvertToVoltage(int32_t raw, int32_t, int32_t, bool) { return raw; }
double GMBLBrevantaSource::ConvertToVoltage(int32_t raw, int32_t) { return raw; }
bool GMBLBrevantaSource::StopMeasurements() { return false; }
bool GMBLBrevantaSource::SetChannelEnableMask(bool) { return false; }
bool GMBLBrevantaSource::StartMeasurements(bool) { return false; }
int32_t GMBLBrevantaSource::SetMeasurementPeriod(double, uint32_t, double, double) { return -1; }
int32_t GMBLBrevantaSource::SetMeasurementPeriod(double) { return -1; }
void GMBLBrevantaSource::CalculateLegalPeriodAndMultiplier(double period, uint32_t, double* basePeriod,
                                                           uint32_t* multiplier, double, double)
{
    *basePeriod = period;
    if (multiplier != nullptr)
        *multiplier = 1;
}
double GMBLBrevantaSource::GetLegalCollectionPeriod(const GCollectionRecord& record) { return record.DeltaT; }
bool GMBLBrevantaSource::IsMotionDetectorChannel(int32_t) { return false; }
bool GMBLBrevantaSource::IsCounterChannel(int32_t) { return false; }
double GMBLBrevantaSource::GetLatestChannelValue(int32_t) { return std::numeric_limits<double>::quiet_NaN(); }
