#include "core/resources/GXColor.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"

GColor gStandardColors[kNumStandardColors];
int32_t gStandardColorNameIDs[kNumStandardColors];
GColor gColorFamilies[kNumColorFamilies][kColorFamilySize];
GColor gDefaultTraceColors[kNumDefaultTraceColors];
GColor gSelectionColor;
GColor gTranslucentSelectionColor;

namespace
{
struct StandardEntry
{
    uint16_t red, green, blue;
    const wchar_t* nameKey;
};

// Table order; each channel is an 8-bit value repeated in both bytes.
constexpr StandardEntry kStandardEntries[kNumStandardColors] = {
    {0xffff, 0xcccc, 0xcccc, L"IDSX_PINK"},
    {0xcccc, 0x6666, 0x6666, L"IDSX_DARKPINK"},
    {0xffff, 0x0000, 0x3333, L"IDSX_RED"},
    {0xcccc, 0x3333, 0x3333, L"IDSX_TOMATO"},
    {0xd1d1, 0x0000, 0x1616, L"IDSX_BRICKRED"},
    {0x9999, 0x0000, 0x0000, L"IDSX_DARKRED"},
    {0xffff, 0xffff, 0xe0e0, L"IDSX_CREAM"},
    {0xffff, 0xffff, 0x9999, L"IDSX_LEMON"},
    {0xffff, 0xffff, 0x0000, L"IDSX_YELLOW"},
    {0xdada, 0xa5a5, 0x2020, L"IDSX_GOLDENROD"},
    {0xffff, 0xd3d3, 0x9696, L"IDSX_PEACH"},
    {0xffff, 0x9999, 0x0000, L"IDSX_BUTTERSCOTCH"},
    {0xffff, 0x7f7f, 0x0000, L"IDSX_ORANGE"},
    {0xffff, 0x6666, 0x0000, L"IDSX_DARKORANGE"},
    {0xcdcd, 0x6666, 0x0000, L"IDSX_PUMPKIN"},
    {0xcccc, 0xffff, 0xcccc, L"IDSX_LIGHTGREEN"},
    {0x9898, 0xdede, 0xdede, L"IDSX_PALEGREEN"},
    {0x6666, 0xcccc, 0x6666, L"IDSX_GREEN"},
    {0x0000, 0x9999, 0x9999, L"IDSX_TEAL"},
    {0x0000, 0x8b8b, 0x4545, L"IDSX_HUNTERGREEN"},
    {0x2f2f, 0x4f4f, 0x2f2f, L"IDSX_DARKGREEN"},
    {0xb0b0, 0xe2e2, 0xffff, L"IDSX_SKYBLUE"},
    {0x6363, 0xb8b8, 0xffff, L"IDSX_STEELBLUE"},
    {0x6666, 0x9999, 0xffff, L"IDSX_AZURE"},
    {0x4141, 0x6969, 0xe1e1, L"IDSX_ROYALBLUE"},
    {0x0000, 0x0000, 0xffff, L"IDSX_BLUE"},
    {0x0000, 0x0000, 0x9999, L"IDSX_DARKBLUE"},
    {0x2727, 0x4040, 0x8b8b, L"IDSX_COBALT"},
    {0xe6e6, 0xe4e4, 0xeeee, L"IDSX_BLUEZIRCON"},
    {0xcccc, 0xcccc, 0xffff, L"IDSX_TANZANITE"},
    {0x8484, 0x7070, 0xffff, L"IDSX_CORNFLOWER"},
    {0x6666, 0x3333, 0xcccc, L"IDSX_MIDNIGHTBLUE"},
    {0x4848, 0x3d3d, 0x8b8b, L"IDSX_INDIGO"},
    {0xffff, 0xe1e1, 0xffff, L"IDSX_THISTLE"},
    {0xeeee, 0xaeae, 0xeeee, L"IDSX_LAVENDER"},
    {0xcccc, 0x0000, 0xffff, L"IDSX_VIOLET"},
    {0x9999, 0x0000, 0x9999, L"IDSX_PANSY"},
    {0x8b8b, 0x4747, 0x8989, L"IDSX_PLUM"},
    {0x6666, 0x0000, 0x6666, L"IDSX_DARKPURPLE"},
    {0xcdcd, 0xc8c8, 0xb1b1, L"IDSX_TAUPE"},
    {0xffff, 0xe4e4, 0xc4c4, L"IDSX_BISQUE"},
    {0xffff, 0xffff, 0xffff, L"IDSX_WHITE"},
    {0xdada, 0xdada, 0xdada, L"IDSX_LIGHTGRAY"},
    {0xc0c0, 0xc0c0, 0xc0c0, L"IDSX_GRAY"},
    {0x8080, 0x8080, 0x8080, L"IDSX_DARKGRAY"},
    {0x6363, 0x6363, 0x6363, L"IDSX_GRAPHITE"},
    {0x0000, 0x0000, 0x0000, L"IDSX_BLACK"},
};

// Standard indexes of the colour families, by family and column.
constexpr int32_t kColorFamilyIndexes[kNumColorFamilies][kColorFamilySize] = {
    {2, 25, 19, 12, 35},   // red, blue, hunter green, orange, violet
    {5, 26, 20, 14, 38},   // dark red, dark blue, dark green, pumpkin, dark purple
    {1, 23, 18, 9, 37},    // dark pink, azure, teal, goldenrod, plum
    {3, 21, 16, 11, 34},   // tomato, sky blue, pale green, butterscotch, lavender
};

constexpr int32_t kDefaultTraceIndexes[kNumDefaultTraceColors] = {2,  25, 19, 12, 35, 5,  20, 26,
                                                                  14, 38, 1,  18, 23, 9,  37};
}

void InitStandardColors()
{
    OSInitSelectionColor();
    for (int32_t i = 0; i < kNumStandardColors; ++i)
    {
        const StandardEntry& entry = kStandardEntries[i];
        gStandardColors[i].red = entry.red;
        gStandardColors[i].green = entry.green;
        gStandardColors[i].blue = entry.blue;
        gStandardColorNameIDs[i] = GetStringIndexByKey(entry.nameKey);
    }
    for (int32_t f = 0; f < kNumColorFamilies; ++f)
        for (int32_t c = 0; c < kColorFamilySize; ++c)
            gColorFamilies[f][c] = GetStandardColor(kColorFamilyIndexes[f][c]);
    for (int32_t n = 0; n < kNumDefaultTraceColors; ++n)
        gDefaultTraceColors[n] = GetStandardColor(kDefaultTraceIndexes[n]);
}

GColor GetStandardColor(int32_t index)
{
    OSAssert(uint32_t(index) < uint32_t(kNumStandardColors), "GXColor", "GetStandardColor", __LINE__);
    GColor color = gStandardColors[index];
    color.index = index;
    return color;
}

int32_t GetStandardColorStringID(int32_t code)
{
    if (code == kColorIndexTransparent)
        return GetStringIndexByKey(L"IDSX_TRANSPARENT");
    if (code == kColorIndexCustom)
        return GetStringIndexByKey(L"IDSX_CUSTOM");
    OSAssert(uint32_t(code) < uint32_t(kNumStandardColors), "GXColor", "GetStandardColorStringID", __LINE__);
    return gStandardColorNameIDs[code];
}

int32_t FindStandardColorIndex(uint16_t red, uint16_t green, uint16_t blue)
{
    for (int32_t i = 0; i < kNumStandardColors; ++i)
    {
        const StandardEntry& c = kStandardEntries[i];
        if (c.red == red && c.green == green && c.blue == blue)
            return i;
    }
    return -1;
}

bool IsStandardColorIndex(int32_t code, bool& isStandard)
{
    isStandard = true;
    if (code == kColorIndexCustom || code == kColorIndexTransparent)
    {
        isStandard = false;
        return true;
    }
    return uint32_t(code) < uint32_t(kNumStandardColors);
}

GColor GetStandardColorOrDefault(int32_t first, int32_t fallback)
{
    GColor color = GetStandardColor(kStandardColorBlack);
    bool isStandard = true;
    int32_t code;
    if (IsStandardColorIndex(first, isStandard))
        code = first;
    else if (IsStandardColorIndex(fallback, isStandard))
        code = fallback;
    else
        return color;
    if (isStandard)
        return GetStandardColor(code);
    color.index = code;
    return color;
}

GColor GetDefaultTraceColor(uint32_t n) { return GetStandardColor(kDefaultTraceIndexes[n % kNumDefaultTraceColors]); }

GColor GetDefaultColumnColor(uint32_t dataSetOrdinal, uint32_t columnOrdinal)
{
    if (columnOrdinal == 0)
        return GetStandardColor(kStandardColorBlack);
    if (GetAppPrefs()->ColorFamilySame)
        return gColorFamilies[dataSetOrdinal & 3u][(columnOrdinal - 1u) % uint32_t(kColorFamilySize)];
    return GetDefaultTraceColor(dataSetOrdinal);
}
