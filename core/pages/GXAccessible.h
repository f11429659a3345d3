// Reading and writing the values of accessibility nodes, and the
// screen-reader texts of a page.  The platform bridge that would use them
// is not attached on this platform.
#pragma once

#include <vector>

#include "core/foundation/cppstring.h"

class GAccNode;
class GPage;

class GXAccessible
{
public:
    // The own text for kind 0, the provider's value for kinds 1 and 2 (a
    // missing provider is a failed check), empty for another kind.
    static cppstring GetValue(const GAccNode& node);
    // Only a provider's value may be writable.
    static bool IsValueReadWritable(const GAccNode& node);
    // A write the provider refuses changes nothing, silently.
    static void SetValue(const GAccNode& node, const cppstring& text);
};

// For every object of the page's display list, back to front: its
// screen-reader text and whether it is selected.  The text list is required.
void GetJAWSStrings(GPage* page, std::vector<cppstring>* strings, std::vector<bool>* selected);
