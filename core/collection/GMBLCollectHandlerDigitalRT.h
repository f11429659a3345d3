// The interface box's digital real-time collect handler: photogates,
// rotary sensors and counters, and the digital-events mode.
#pragma once

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLCollectHandlerDigitalRT : public GMBLCollectHandlerTessora
{
public:
    explicit GMBLCollectHandlerDigitalRT(GMBLSource* source);
    ~GMBLCollectHandlerDigitalRT() override;

    // Its runs are not built yet: the configuration check names the box
    // and a run prepared all the same is refused with a trace line.
    cppstring CheckConfigForCollect(const GCollectionRecord& record) override;
    int32_t PrepareForStart() override;
};
