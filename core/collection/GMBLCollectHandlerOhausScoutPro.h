// The collect handler of the balance: the handler keeps the run's clock and
// asks the balance source for one weight at each sample time.
#pragma once

#include <cstdint>

#include "core/collection/GMBLCollectHandler.h"

class GMBLCollectHandlerOhausScoutPro : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerOhausScoutPro(GMBLSource* source);
    ~GMBLCollectHandlerOhausScoutPro() override;

    // -1 without a port or an open device; starts the collection thread.
    int32_t PrepareForStart() override;
    // One reading when it is due; a failed one stores NaN.  Always 0.
    int32_t DoRetrieveData() override;
    bool IgnoresSynchronizationDelay() override;

    // One line read from the balance and accepted as a reading.
    bool GetScaleData(double* weight, double* time);

private:
    uint32_t fRunStartMs = 0;
    uint32_t fSampleCount = 0;
};
