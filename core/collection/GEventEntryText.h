// How a kept point's typed events-with-entry text is stored in its column:
// a time of day as the time since the column's start, a number as a
// number cell, anything else as a text cell.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

class GColumn;

// True when the column is a time-of-day column with a start time.
bool IsEventEntryTimeOfDay(const GColumn* column);
// The typed text as the column stores it: a time of day becomes the number
// of its time unit since the column's start, with 3 decimals.
cppstring EventEntryTextForColumn(GColumn* column, const cppstring& typed);
// Inserts the typed text at the row: a number into a column that is not a
// text column becomes its current value; any other text, an empty one
// included, makes the column a text column.
void PutEventEntryText(GColumn* column, uint32_t row, const cppstring& typed);
