// The interface box's real-time collect handler: the box sends its readings as it takes them.
#pragma once

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLCollectHandlerRT : public GMBLCollectHandlerTessora
{
public:
    explicit GMBLCollectHandlerRT(GMBLSource* source);
    ~GMBLCollectHandlerRT() override;
};
