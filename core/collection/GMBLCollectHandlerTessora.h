// The base of the interface box's collect handlers.  Until the box's
// collections are built, every run is refused: the configuration check
// names the box before the coordinator touches the latest run, and a run
// prepared all the same is refused too.
#pragma once

#include "core/collection/GMBLCollectHandler.h"

class GMBLCollectHandlerTessora : public GMBLCollectHandler
{
public:
    explicit GMBLCollectHandlerTessora(GMBLSource* source);
    ~GMBLCollectHandlerTessora() override;

    // The text of IDSX_TESSORA_CANNOT_COLLECT_YET naming the box, in every
    // mode.
    cppstring CheckConfigForCollect(const GCollectionRecord& record) override;
    // -1 with a trace line: the coordinator refuses the run.
    int32_t PrepareForStart() override;
    // The handler's flag query; false for every interface-box handler.
    virtual bool QueryFlag() const;
};
