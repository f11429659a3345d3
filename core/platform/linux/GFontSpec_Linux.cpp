// The Linux half of the font record: installed font families.
#include "GFontSpec.h"

#include "LXToolkitUtils.h"

bool OSFontExists(const cppstring& name)
{
    for (const cppstring& family : GetFontFamilyNames())
        if (family == name)
            return true;
    return false;
}
