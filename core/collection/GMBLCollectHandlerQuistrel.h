// The collect handler of the wireless sensor system: the unit streams on its
// own clock; the handler sets it up for live streaming, starts it in two
// steps, turns the source's channel rings into rows and examines a stream
// that dried up for an overflow in the unit.
#pragma once

#include <cstdint>

#include "core/collection/GMBLCollectHandler.h"

class GMBLQuistrelSource;

class GMBLCollectHandlerQuistrel : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerQuistrel(GMBLQuistrelSource* source);
    ~GMBLCollectHandlerQuistrel() override;

    int32_t PrepareForStart() override;
    int32_t DoRetrieveData() override;
    void SynchronizedStart() override;
    void SynchronizedStartCleanup() override;

    double WaitBeforeOverflowCheck = 5.0;
    uint32_t LastDataMs = 0;
};
