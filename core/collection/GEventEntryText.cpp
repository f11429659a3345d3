/*
 * Turns typed text into a cell: a time of day is first rewritten as elapsed time, then the
 * column's type decides between number and text.
 */
#include "core/collection/GEventEntryText.h"

#include "core/data/GColumn.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

bool IsEventEntryTimeOfDay(const GColumn* column) { return column->IsTimeOfDay() && column->startTime > 0; }

cppstring EventEntryTextForColumn(GColumn* column, const cppstring& typed)
{
    if (!IsEventEntryTimeOfDay(column) || typed.empty())
        return typed;
    const cppstring seconds = ParseTimeOfDayText(typed, column->timeOfDayFormat, column->startTime);
    double value = 0.0;
    if (seconds.empty() || !ParseReal(seconds, &value))
        return typed;
    // The parsed value is in seconds and is stored in the column's unit: 90 seconds in a minutes
    // column become "1.500".
    const int32_t unit = GetTimeUnitFromAbbreviation(column->GetUnits());
    return ConvertRealToString(ConvertSecondsToTimeUnits(value, unit), 3, kRealFormatFixed);
}

void PutEventEntryText(GColumn* column, uint32_t row, const cppstring& typed)
{
    const cppstring text = EventEntryTextForColumn(column, typed);
    double value = 0.0;
    // Once a column is a text column, later numbers go in as text too.
    if (ParseLocalizedReal(text, &value) && column->GetDataType() != kColumnDataText)
    {
        column->InsertValueAt(row, value);
        column->SetCachedValue(value);
        return;
    }
    column->SetDataType(kColumnDataText);
    column->InsertTextAt(row, text);
}
