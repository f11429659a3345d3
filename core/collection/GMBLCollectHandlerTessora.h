// The base of the interface box's collect handlers.  Until the box's
// collections are built, a run it is asked to prepare is refused.
#pragma once

#include "core/collection/GMBLCollectHandler.h"

class GMBLCollectHandlerTessora : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerTessora(GMBLSource* source);
    ~GMBLCollectHandlerTessora() override;

    // -1 with a trace line: the coordinator refuses the run.
    int32_t PrepareForStart() override;
    // The handler's flag query; false for every interface-box handler.
    virtual bool QueryFlag() const;
};
