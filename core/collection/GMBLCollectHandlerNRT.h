// The interface box's non-real-time collect handler: the box stores a fast run and sends it afterwards.
#pragma once

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLCollectHandlerNRT : public GMBLCollectHandlerTessora
{
public:
    explicit GMBLCollectHandlerNRT(GMBLSource* source);
    ~GMBLCollectHandlerNRT() override;
};
