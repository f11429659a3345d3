// The handheld logger's slow handler: a short burst centred on each sample
// time, stored as its mean.
#pragma once

#include <cstdint>
#include <vector>

#include "core/collection/GMBLCollectHandlerBrevanta.h"

class GMBLSensor;

class GMBLCollectHandlerBrevantaSlow : public GMBLCollectHandlerBrevanta
{
public:
    explicit GMBLCollectHandlerBrevantaSlow(GMBLSource* source);
    ~GMBLCollectHandlerBrevantaSlow() override;

    // The base's preparation, the burst from the settings and the sensors,
    // the logger stopped at the burst period, then the worker (started
    // whatever the result).  0, -1 when the logger cannot be stopped, or the
    // period's error.
    int32_t PrepareForStart() override;
    // A burst when a sample is due, then the events; 0, or -1 after a failed
    // read or stop (nothing of the sample stored).
    int32_t DoRetrieveData() override;
    // The logger starts and stops per burst: no start alignment.
    bool IgnoresSynchronizationDelay() override;

    uint32_t GetBurstPoints() const { return fBurstPoints; }
    double GetBurstPeriod() const { return fBurstPeriod; }
    uint32_t GetSampleCount() const { return fSampleCount; }

private:
    // Whether the next sample is due at the clock's milliseconds.
    bool IsSampleDue(uint32_t nowMs) const;
    // One column of one value per analog-read sensor; false after a failed
    // read (the sensors after it not read).
    bool ReadBurst(GMBLBrevantaSource* handheld, std::vector<std::vector<double>>* columns);
    // The calibrated mean of the sensor's burst; NaN when it timed out.
    // False when the read failed or the run was stopped during the wait.
    bool ReadSensorBurst(GMBLBrevantaSource* handheld, GMBLSensor* sensor, double* value);

    uint32_t fBurstPoints = 0;
    double fBurstPeriod = 0.0;
    uint32_t fSampleCount = 0;
    // Low 32 bits of the millisecond clock at the run's first sample.
    uint32_t fRunStartMs = 0;
};
