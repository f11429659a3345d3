// The handheld logger's digital-events handler: a row for each photogate or drop-counter event.
#pragma once

#include "core/collection/GMBLCollectHandlerBrevanta.h"

class GMBLCollectHandlerBrevantaDigitalEvents : public GMBLCollectHandlerBrevanta
{
public:
    explicit GMBLCollectHandlerBrevantaDigitalEvents(GMBLSource* source);
    ~GMBLCollectHandlerBrevantaDigitalEvents() override;
};
