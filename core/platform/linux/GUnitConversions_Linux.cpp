// The Linux half of the unit conversions: where the file lies.
#include "GUnitConversions.h"

#include "GFileRef.h"
#include "GUtils.h"

bool OSGetUnitConversionsFileRef(GFileRef* ref)
{
    if (ref == nullptr)
        return false;
    ref->SetPath(OSGetSupportFolder() + L"UnitConversions.xml");
    return ref->OSExists();
}
