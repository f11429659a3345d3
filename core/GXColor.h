// The 47 standard colours.
#pragma once

#include <cstdint>

#include "GColor.h"

constexpr int32_t kNumStandardColors = 47;
// Standard black, the default colour of new objects.
constexpr int32_t kStandardColorBlack = 46;

// The first standard colour with exactly these channels, or -1.
int32_t FindStandardColorIndex(uint16_t red, uint16_t green, uint16_t blue);
