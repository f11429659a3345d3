#include "core/sensors/GMBLSensorMap.h"

// No catalogue is loaded yet, so no column name is known.
cppstring GetShortColumnNameForColumnName(const cppstring&) { return cppstring(); }
