// Small services of the toolkit layer that portable code reaches through
// plain types.
#pragma once

#include <vector>

#include "cppstring.h"

// The font family names the toolkit reports (the main window's text layout
// context; before the window exists, the default font map), built on the
// first call that finds any and kept for the life of the process.  Main
// thread only.
const std::vector<cppstring>& GetSystemFontFamilies();

// True when toolkit windows can be made now: on the main thread, with the
// toolkit set up and a display.
bool CanUseToolkit();
