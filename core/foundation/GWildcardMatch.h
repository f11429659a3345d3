// Shell-style wildcard matching of names.
#pragma once

#include "core/foundation/cppstring.h"

// True when the whole name matches the pattern: "?" one character, "*" any
// run (also none), "[...]" one character of a set with ranges "a-z" and a
// leading "!" for negation; other characters match themselves, case counting.
bool MatchesWildcard(const cppstring& pattern, const cppstring& name);
