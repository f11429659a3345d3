// The sensor catalogue read from the sensor map files, and its lookups.
#pragma once

#include "core/foundation/cppstring.h"

// The short column name the catalogue gives for a column name: an entry's
// own column name first, then the column names of its calibrations (a
// calibration counts only with a short name); empty when nothing matches.
cppstring GetShortColumnNameForColumnName(const cppstring& columnName);
