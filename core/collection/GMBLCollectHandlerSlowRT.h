// The interface box's slow real-time collect handler, for sample periods of half a second and more.
#pragma once

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLCollectHandlerSlowRT : public GMBLCollectHandlerTessora
{
public:
    explicit GMBLCollectHandlerSlowRT(GMBLSource* source);
    ~GMBLCollectHandlerSlowRT() override;
};
