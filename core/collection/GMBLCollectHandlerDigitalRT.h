// The interface box's digital real-time collect handler: photogates,
// rotary sensors and counters, and the digital-events mode.
#pragma once

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLCollectHandlerDigitalRT : public GMBLCollectHandlerTessora
{
public:
    explicit GMBLCollectHandlerDigitalRT(GMBLSource* source);
    ~GMBLCollectHandlerDigitalRT() override;
};
