// The 47 standard colours, the default colours of new columns and traces,
// and the selection highlight colours.  The tables are built once at
// start-up by InitStandardColors and are read-only afterwards.
#pragma once

#include <cstdint>

#include "core/resources/GColor.h"

constexpr int32_t kNumStandardColors = 47;
// Standard black, the default colour of new objects.
constexpr int32_t kStandardColorBlack = 46;
constexpr int32_t kNumColorFamilies = 4;
constexpr int32_t kColorFamilySize = 5;
constexpr int32_t kNumDefaultTraceColors = 15;
// Alpha of the translucent selection colour.
constexpr uint16_t kTranslucentSelectionAlpha = 0x5000;

// Standard colour indexes of a few colours other code names.
enum
{
    kStandardColorRed = 2,
    kStandardColorBlue = 25,
    kStandardColorWhite = 41,
    kStandardColorLightGray = 42,
    kStandardColorGray = 43,
    kStandardColorDarkGray = 44,
    kStandardColorGraphite = 45
};

extern GColor gStandardColors[kNumStandardColors];
// String-table index of each colour's name key.
extern int32_t gStandardColorNameIDs[kNumStandardColors];
// New columns when ColorFamilySame is on: one family per data set.
extern GColor gColorFamilies[kNumColorFamilies][kColorFamilySize];
// New columns when ColorFamilySame is off, and the n-th item's colour.
extern GColor gDefaultTraceColors[kNumDefaultTraceColors];
extern GColor gSelectionColor;
extern GColor gTranslucentSelectionColor;

// Builds every table above; the string table must be readable.  The
// application object calls it once, after loading the preferences.
void InitStandardColors();
// The selection colours from the strings files (platform half).
void OSInitSelectionColor();

// The table entry with its index set; any index outside 0 to 46 ends the
// program.
GColor GetStandardColor(int32_t index);
// The string-table index of a colour code's name: -2 transparent, -1 custom,
// 0 to 46 the standard colours; any other code ends the program.
int32_t GetStandardColorStringID(int32_t code);
// The first standard colour with exactly these channels, or -1.
int32_t FindStandardColorIndex(uint16_t red, uint16_t green, uint16_t blue);
// -1 and -2 are accepted as not standard; 0 to 46 as standard; others not.
bool IsStandardColorIndex(int32_t code, bool& isStandard);
// The colour of the first acceptable code of the two, else black.  For -1
// and -2, black's channels with that code as index.
GColor GetStandardColorOrDefault(int32_t first, int32_t fallback);
// Default trace colour n (mod 15).
GColor GetDefaultTraceColor(uint32_t n);
// The default colour of a new column: black for column 0, then the colour
// family of the data set or its trace colour (preference ColorFamilySame).
GColor GetDefaultColumnColor(uint32_t dataSetOrdinal, uint32_t columnOrdinal);
