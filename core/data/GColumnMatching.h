// Finding the column of a data set that an earlier sensor filled, so that a
// sensor set up again takes it over.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

class GColumn;
class GDataSet;
class GMBLSensor;

// The first column of the data set that belonged to a sensor like this one,
// at the position columnIndex among its columns (0 its first column, k + 1
// its k-th calculated column), tried with increasingly loose tests; null
// when none.  displayUnitsIndex, when given, starts at -1 and on a match by
// units receives the last display-unit entry that fits the column.
GColumn* MatchOldSensorColumn(GMBLSensor* sensor, GDataSet* dataSet, int32_t* displayUnitsIndex,
                              int32_t columnIndex, const cppstring& equation);
