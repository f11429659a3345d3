#include "core/drawing/GXTraceCache.h"

GXTraceCache::GXTraceCache(int32_t baseColumnID, int32_t yColumnID)
    : fBaseColumnID(baseColumnID), fYColumnID(yColumnID)
{
}

GXTraceCache::~GXTraceCache() = default;
