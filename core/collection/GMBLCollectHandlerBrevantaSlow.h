// The handheld logger's slow handler: a short burst centred on each sample
// time, stored as its mean.
#pragma once

#include <cstdint>

#include "core/collection/GMBLCollectHandlerBrevanta.h"

class GMBLCollectHandlerBrevantaSlow : public GMBLCollectHandlerBrevanta
{
public:
    explicit GMBLCollectHandlerBrevantaSlow(GMBLSource* source);
    ~GMBLCollectHandlerBrevantaSlow() override;

    int32_t PrepareForStart() override;
    int32_t DoRetrieveData() override;
    // The logger starts and stops per burst: no start alignment.
    bool IgnoresSynchronizationDelay() override;

    uint32_t GetBurstPoints() const { return fBurstPoints; }
    double GetBurstPeriod() const { return fBurstPeriod; }
    uint32_t GetSampleCount() const { return fSampleCount; }

private:
    uint32_t fBurstPoints = 0;
    double fBurstPeriod = 0.0;
    uint32_t fSampleCount = 0;
    // Low 32 bits of the millisecond clock at the run's first sample.
    uint32_t fRunStartMs = 0;
};
