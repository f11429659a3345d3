// The Linux half of the unit conversions: where the file lies.
#include "core/resources/GUnitConversions.h"

#include "core/objects/GFileRef.h"
#include "core/foundation/GUtils.h"

bool OSGetUnitConversionsFileRef(GFileRef* ref)
{
    if (ref == nullptr)
        return false;
    ref->SetPath(OSGetSupportFolder() + L"UnitConversions.xml");
    return ref->OSExists();
}
