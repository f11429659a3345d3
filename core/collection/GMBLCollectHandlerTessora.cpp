#include "core/collection/GMBLCollectHandlerTessora.h"

#include "core/foundation/GTrace.h"

GMBLCollectHandlerTessora::GMBLCollectHandlerTessora(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerTessora::~GMBLCollectHandlerTessora() = default;

int32_t GMBLCollectHandlerTessora::PrepareForStart()
{
    Trace(L"The interface box cannot collect yet; the run is refused", "GMBLCollectHandlerTessora", "PrepareForStart",
          __LINE__);
    return -1;
}

bool GMBLCollectHandlerTessora::QueryFlag() const { return false; }
