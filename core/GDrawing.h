// Drawing-layer services shared by the whole program: the default font
// settings and the platform's default font family.
#pragma once

#include "cppstring.h"

class GFontSpec;

// Size 12, the configured justification, no styles, black, family 1
// (monospace) when fixedWidth is set else 3 (sans-serif), the default font
// name, rotation 0.  The colour's alpha and index are kept.
void SetDefaultFontSpec(GFontSpec& font, bool fixedWidth);
// A font record filled by SetDefaultFontSpec.
GFontSpec GetDefaultFontSpec(bool fixedWidth);
// The configured family (IDSX_DEFAULT_FONT_LINUX) when it is installed, else
// the first installed family (platform half).
cppstring OSDefaultFontName();
