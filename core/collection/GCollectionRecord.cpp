#include "core/collection/GCollectionRecord.h"

#include "core/foundation/GAssert.h"

bool GCollectionRecord::IsEventsMode() const
{
    return UserCollectMode == kCollectModeEventsWithEntry || UserCollectMode == kCollectModeSelectedEvents;
}

void GCollectionRecord::GetEWEColumnHeader(int32_t n, cppstring* name, cppstring* shortName, cppstring* units) const
{
    OSAssert(n >= 0 && n < 3, "GCollectionRecord", "GetEWEColumnHeader", __LINE__);
    if (n < 0 || n >= 3)
        return;
    const ColumnHeader& header = fEWEColumnHeaders[n];
    if (name != nullptr)
        *name = header.name;
    if (shortName != nullptr)
        *shortName = header.shortName;
    if (units != nullptr)
        *units = header.units;
}

void GCollectionRecord::SetEWEColumnHeader(int32_t n, const cppstring& name, const cppstring& shortName,
                                           const cppstring& units)
{
    OSAssert(n >= 0 && n < 3, "GCollectionRecord", "SetEWEColumnHeader", __LINE__);
    if (n < 0 || n >= 3)
        return;
    fEWEColumnHeaders[n] = ColumnHeader{name, shortName, units};
}
