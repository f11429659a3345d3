// Kept apart so that only this file depends on the time of the build.
#include "core/foundation/GUtils.h"

cppstring GetBuildDateTime() { return cppstring(L"" __DATE__ " " __TIME__); }
