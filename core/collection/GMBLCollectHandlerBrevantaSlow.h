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
    // How a burst ended: read (a row, NaN for a sensor whose burst did not
    // fill), a failing read (nothing stored), or the run's stop before the
    // burst was measured (no row).
    enum class BurstEnd
    {
        kRead,
        kFailed,
        kStopped
    };
    // Whether the next sample is due at the clock's milliseconds.
    bool IsSampleDue(uint32_t nowMs) const;
    // One column of one value per analog-read sensor, for the burst the
    // logger began at startMs; the sensors after a failing read not read.
    BurstEnd ReadBurst(GMBLBrevantaSource* handheld, uint32_t startMs, std::vector<std::vector<double>>* columns);
    // The sensor's burst into raw, read as it comes without asking its
    // count, until raw holds it or the wait's limit has passed (traced;
    // kRead, raw short), or the run's stop is wanted (kStopped, raw holding
    // what was read).
    BurstEnd WaitForSensorBurst(GMBLBrevantaSource* handheld, GMBLSensor* sensor, std::vector<int32_t>* raw);
    // At the stop during the burst begun at startMs: the logger halted and
    // the bursts of the sensors from `from` on (its readings so far in raw)
    // read from what it holds.  The row when every burst is whole or the
    // burst's time had passed (the short ones NaN); else none.  A logger
    // that could not be halted or read is told of.
    BurstEnd FinishBurstAtStop(GMBLBrevantaSource* handheld, size_t from, std::vector<int32_t> raw, uint32_t startMs,
                               std::vector<std::vector<double>>* columns);
    // The calibrated mean of a whole burst; NaN for a short one.
    double BurstMean(GMBLBrevantaSource* handheld, GMBLSensor* sensor, const std::vector<int32_t>& raw) const;
    // The readings a burst takes of each sensor.
    uint32_t BurstCount() const;

    uint32_t fBurstPoints = 0;
    double fBurstPeriod = 0.0;
    uint32_t fSampleCount = 0;
    // Low 32 bits of the millisecond clock at the run's first sample.
    uint32_t fRunStartMs = 0;
};
