// Numbers as the document stream writes them.
#pragma once

#include <ostream>

#include "core/foundation/cppstring.h"

// A real at the stream's precision and notation, with "." whatever locale
// the stream or the process has.
cppstring StreamRealText(const std::wostream* stream, double value);
