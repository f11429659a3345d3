// The interface box's non-real-time collect handler: the box stores a fast run and sends it afterwards.
#pragma once

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLCollectHandlerNRT : public GMBLCollectHandlerTessora
{
public:
    explicit GMBLCollectHandlerNRT(GMBLSource* source);
    ~GMBLCollectHandlerNRT() override;

    // Its runs are not built yet: the configuration check names the box
    // and a run prepared all the same is refused with a trace line.
    cppstring CheckConfigForCollect(const GCollectionRecord& record) override;
    int32_t PrepareForStart() override;
};
