// The handheld logger's real-time handler: every measurement the logger
// buffered, averaged by the oversample count.
#pragma once

#include "core/collection/GMBLCollectHandlerBrevanta.h"

class GMBLCollectHandlerBrevantaRT : public GMBLCollectHandlerBrevanta
{
public:
    explicit GMBLCollectHandlerBrevantaRT(GMBLSource* source);
    ~GMBLCollectHandlerBrevantaRT() override;

    int32_t PrepareForStart() override;
    int32_t DoRetrieveData() override;
    void SynchronizedStart() override;
    void SynchronizedStartCleanup() override;

private:
    // The readings every analog-read sensor has waiting, held to one call's
    // read and cut to whole multiples of the motion detector's multiplier;
    // 0 when a channel has none (or a negative count).
    int32_t WholeReadings(GMBLBrevantaSource* source);
};
