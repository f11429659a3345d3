// The label of a row of a sensor catalogue: the display name broken into
// lines, then the product text.
#pragma once

#include "core/foundation/cppstring.h"

// Walks the name keeping the last space seen: whenever the current line
// reaches 15 characters and a space was seen, that space becomes a line
// feed and counts as a break (again at each further character while no
// new space comes).  A line feed follows when there were 0 or 1 breaks,
// else a space, then the product text.
cppstring MakeSensorCatalogueLabel(const cppstring& displayName, const cppstring& product);
