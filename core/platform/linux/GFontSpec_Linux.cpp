// The Linux half of the font record: installed font families.
#include "core/resources/GFontSpec.h"

#include "gui/shell/LXToolkitUtils.h"

bool OSFontExists(const cppstring& name)
{
    for (const cppstring& family : GetFontFamilyNames())
        if (family == name)
            return true;
    return false;
}
