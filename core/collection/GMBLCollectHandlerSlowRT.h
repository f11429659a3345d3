// The interface box's slow real-time collect handler, for sample periods of half a second and more.
#pragma once

#include "core/collection/GMBLCollectHandlerTessora.h"

class GMBLCollectHandlerSlowRT : public GMBLCollectHandlerTessora
{
public:
    explicit GMBLCollectHandlerSlowRT(GMBLSource* source);
    ~GMBLCollectHandlerSlowRT() override;

    // Its runs are not built yet: the configuration check names the box
    // and a run prepared all the same is refused with a trace line.
    cppstring CheckConfigForCollect(const GCollectionRecord& record) override;
    int32_t PrepareForStart() override;
};
