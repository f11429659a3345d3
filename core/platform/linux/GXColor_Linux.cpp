// The Linux half of the standard colours: the selection highlight.
#include "core/resources/GXColor.h"

#include <cmath>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// A channel setting; a key that is missing or not a number gives the default.
uint16_t ReadChannelSetting(const wchar_t* key, double defaultValue)
{
    double value = FindStringByKey(key) ? GetNumberByKey(key, defaultValue) : defaultValue;
    value = std::trunc(value);
    if (!(std::fabs(value) < 4294967296.0))
        value = defaultValue;
    return uint16_t(int64_t(value) & 0xFFFF);
}
}

void OSInitSelectionColor()
{
    const uint16_t red = ReadChannelSetting(L"IDSX_LINUX_SEL_COLOR_RED", 65278);
    const uint16_t green = ReadChannelSetting(L"IDSX_LINUX_SEL_COLOR_GREEN", 55753);
    const uint16_t blue = ReadChannelSetting(L"IDSX_LINUX_SEL_COLOR_BLUE", 39819);
    gSelectionColor = GColor(red, green, blue, 0xFFFF, gSelectionColor.index);
    gTranslucentSelectionColor = GColor(red, green, blue, kTranslucentSelectionAlpha, gTranslucentSelectionColor.index);
}
