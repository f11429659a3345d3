// The interface box's digital real-time collect handler. For now only what
// the coordinator's start check needs: that such a handler exists.
#pragma once

#include "core/collection/GMBLCollectHandler.h"

class GMBLCollectHandlerDigitalRT : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerDigitalRT(GMBLSource* source);
    ~GMBLCollectHandlerDigitalRT() override;
};
