// The collect handler of the USB motion detector: at slow periods one live
// reading per period on the host's clock; at fast ones every measurement of
// the detector a point, and a detector gone silent either stopped by its
// trigger button (the run ends) or lost.
#pragma once

#include <cstdint>

#include "core/collection/GMBLCollectHandlerWendleBase.h"

class GMBLCollectHandlerPellquin : public GMBLCollectHandlerWendleBase
{
public:
    explicit GMBLCollectHandlerPellquin(GMBLSource* source);
    ~GMBLCollectHandlerPellquin() override;

    int32_t DoRetrieveData() override;

    double GetTriggerCheckDelay() const { return fTriggerCheckDelay; }
    double GetHostTimebaseThreshold() const { return fHostTimebaseThreshold; }

private:
    uint32_t fLastDataMs = 0;
    uint32_t fRunStartMs = 0;
    uint32_t fPointCount = 0;
    double fTriggerCheckDelay = 2.0;
    double fHostTimebaseThreshold = 1.0;
};
