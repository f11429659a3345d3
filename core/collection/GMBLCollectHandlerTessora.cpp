#include "core/collection/GMBLCollectHandlerTessora.h"

#include "core/collection/GMBLSource.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

GMBLCollectHandlerTessora::GMBLCollectHandlerTessora(GMBLSource* source) : GMBLCollectHandler(source) {}

GMBLCollectHandlerTessora::~GMBLCollectHandlerTessora() = default;

cppstring GMBLCollectHandlerTessora::CheckConfigForCollect(const GCollectionRecord&)
{
    const cppstring text = GetStringByKey(L"IDSX_TESSORA_CANNOT_COLLECT_YET");
    GMBLSource* source = GetSource();
    if (source == nullptr)
        return text;
    return ReplaceAll(text, GetStringByKey(L"IDSX_CHECK_CONFIG_COLLECT_SOURCE_SUB"),
                      source->GetSourceDescription(false));
}

int32_t GMBLCollectHandlerTessora::PrepareForStart()
{
    Trace(L"The interface box cannot collect yet; the run is refused", "GMBLCollectHandlerTessora", "PrepareForStart",
          __LINE__);
    return -1;
}

bool GMBLCollectHandlerTessora::QueryFlag() const { return false; }
