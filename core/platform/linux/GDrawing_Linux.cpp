// The Linux half of the drawing-layer services.
#include "GDrawing.h"

#include "GAssert.h"
#include "GStringTable.h"
#include "LXToolkitUtils.h"

cppstring OSDefaultFontName()
{
    const cppstring name = GetStringByKey(L"IDSX_DEFAULT_FONT_LINUX");
    const std::vector<cppstring>& families = GetSystemFontFamilies();
    OSAssert(!families.empty(), "GDrawing_Linux", "OSDefaultFontName", __LINE__);
    for (const cppstring& family : families)
        if (family == name)
            return name;
    return families.front();
}
