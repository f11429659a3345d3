// A GPS source for the GPS fuzz targets: no sampling limits of its own and
// no start delay, so a core driven by the target's bytes is all there is.
#pragma once

#include "core/collection/GCollectionRecord.h"
#include "core/gps/GMBLGPSGarminSource.h"

namespace fuzz_gps
{
class FuzzGPSSource : public GMBLGPSGarminSource
{
public:
    FuzzGPSSource() : GMBLGPSGarminSource(nullptr) {}
    double GetMinimumSamplePeriod() override { return 1.0; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
};
}   // namespace fuzz_gps
