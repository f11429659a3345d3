// The context-help pages: a fixed table of page file names, indexed by topic,
// and the operation that opens a topic's page in the browser.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

constexpr uint32_t kHelpPageCount = 165;

// Index 0 is the main help page.  Several topics share a page.  A ":" in a
// name separates folders.
extern const cppstring gHelpPages[kHelpPageCount];

// Help folder + the page of that topic (":" becoming "/").  The index must
// be below kHelpPageCount.
cppstring GetHelpPagePath(uint32_t index);

// Opens the page of that topic in the browser and returns at once (platform
// half).  An index of kHelpPageCount or more fails an assertion.
void OSDisplayHTMLHelpPage(uint32_t index);
