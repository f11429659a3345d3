// The handheld logger's slow handler: a short burst centred on each sample time, stored as its mean.
#pragma once

#include "core/collection/GMBLCollectHandlerBrevanta.h"

class GMBLCollectHandlerBrevantaSlow : public GMBLCollectHandlerBrevanta
{
public:
    explicit GMBLCollectHandlerBrevantaSlow(GMBLSource* source);
    ~GMBLCollectHandlerBrevantaSlow() override;
};
