#include "core/collection/GMBLCollectHandlerBrevanta.h"

#include "core/foundation/GTrace.h"

GMBLCollectHandlerBrevanta::GMBLCollectHandlerBrevanta(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerBrevanta::~GMBLCollectHandlerBrevanta() = default;

int32_t GMBLCollectHandlerBrevanta::PrepareForStart()
{
    Trace(L"The handheld logger does not collect yet", "GMBLCollectHandlerBrevanta", "PrepareForStart", __LINE__);
    return -1;
}
