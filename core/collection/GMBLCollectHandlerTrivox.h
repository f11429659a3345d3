// The collect handler of the DAQ box: the box's task is configured with the
// run's period and started and stopped with the run; each pass turns the
// interleaved samples that arrived into calibrated rows.
#pragma once

#include <cstdint>

#include "core/collection/GMBLCollectHandler.h"

class GMBLCollectHandlerTrivox : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerTrivox(GMBLSource* source);
    ~GMBLCollectHandlerTrivox() override;

    // -1 without a port or an open box; else configures the task, prepares
    // the run and starts the collection thread (waiting for the start).
    int32_t PrepareForStart() override;
    void StartCollection() override;
    void StopCollection() override;
    // Collection thread: one read of every waiting value; always 0.
    int32_t DoRetrieveData() override;
};
