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

    // Stops the unit, sets its period and sends the live set-up (command
    // 46); 0, -1 when the unit cannot be stopped, or the failed command's
    // code.
    int32_t PrepareForStart() override;
    // One pass: the same number of new readings of every collected channel,
    // taken under the source lock, handed on as rows; after a silence, the
    // overflow check.  Always 0.
    int32_t DoRetrieveData() override;
    // Sends the start (command 24) without waiting.
    void SynchronizedStart() override;
    // Takes the start's answer, then starts the collection thread.
    void SynchronizedStartCleanup() override;

    // Seconds of silence beyond the sample period before the overflow check.
    double WaitBeforeOverflowCheck = 5.0;
    // Low 32 bits of the ms clock: the set-up, the last pass with rows or
    // the last overflow check.
    uint32_t LastDataMs = 0;

private:
    // After a silence: stops the unit and asks its status; an overflow or
    // no answer is traced and ends the run (message 269).
    void CheckForOverflow();

    GMBLQuistrelSource* fQuistrel;
};
