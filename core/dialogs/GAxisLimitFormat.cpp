/*
 * Converts axis limits between numbers and the text of a dialog entry. Show writes the text and,
 * when given a record, stores text and value in it; Read takes the entry's text and ReadText
 * compares it with that record. Only a text that differs is parsed, so rounding in the display
 * does not alter a limit nobody edited. Pass the same asNumber in both directions, or an edited
 * text is parsed in the wrong form.
 */
#include "core/dialogs/GAxisLimitFormat.h"

#include <cmath>
#include <limits>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"

// A negative start becomes 0, which keeps the upper bound computed in ToText within the 32-bit
// range.
GAxisLimitFormat::GAxisLimitFormat(bool timeOfDay, const cppstring& format, const cppstring& units, int32_t start)
    : fTimeOfDay(timeOfDay), fFormat(format), fUnit(GetTimeUnitFromAbbreviation(units)), fStart(start < 0 ? 0 : start)
{
}

GAxisLimitFormat GAxisLimitFormat::Of(const SGUIGraphCartesianXAxisOptions& axis)
{
    return GAxisLimitFormat(axis.isTimeOfDay, axis.timeOfDayFormat, axis.units, axis.startTime);
}

GAxisLimitFormat GAxisLimitFormat::Of(const SGUIGraphCartesianYAxisOptions& axis)
{
    return GAxisLimitFormat(axis.isTimeOfDay, axis.timeOfDayFormat, axis.units, axis.startTime);
}

cppstring GAxisLimitFormat::NumberText(double value) { return ConvertRealToString(value, 3, kRealFormatGeneral); }

cppstring GAxisLimitFormat::ToText(double value) const
{
    // Infinite and NaN limits stay number text, since converting them to int32_t below would be
    // undefined.
    if (!fTimeOfDay || !std::isfinite(value))
        return NumberText(value);
    double seconds = std::trunc(ConvertTimeUnitsToSeconds(value, fUnit));
    // Before the origin the origin shows; past the 32-bit range its end.
    const double latest = double(std::numeric_limits<int32_t>::max()) - double(fStart);
    if (seconds < 0.0)
        seconds = 0.0;
    // With a start of 2,000,000,000 the latest offset is 147,483,647 seconds, so start plus offset
    // still fits int32_t.
    if (seconds > latest)
        seconds = latest;
    return ConvertToTimeOfDayFormat(int32_t(seconds), fFormat, fStart, true);
}

double GAxisLimitFormat::FromText(const cppstring& text) const
{
    if (!fTimeOfDay || text.empty())
        return ConvertStringToReal(text);
    const double seconds = ConvertStringToReal(ParseTimeOfDayText(text, fFormat, fStart));
    return ConvertSecondsToTimeUnits(seconds, fUnit);
}

void GAxisLimitFormat::Show(void* window, int entryID, double value, Shown* shown, bool asNumber) const
{
    const cppstring text = asNumber ? NumberText(value) : ToText(value);
    OSSetControlText(window, entryID, text);
    if (shown != nullptr)
    {
        shown->written = true;
        shown->text = text;
        // The full value is kept: on an axis in seconds, 90.7 shows as the time of second 90 but
        // reads back as 90.7.
        shown->value = value;
    }
}

double GAxisLimitFormat::ReadText(const cppstring& text, const Shown& shown, bool* untouched, bool asNumber) const
{
    // The written flag keeps an entry that was never filled from matching merely because both
    // texts are empty.
    const bool same = shown.written && text == shown.text;
    if (untouched != nullptr)
        *untouched = same;
    if (same)
        return shown.value;
    return asNumber ? ConvertStringToReal(text) : FromText(text);
}

double GAxisLimitFormat::Read(void* window, int entryID, const Shown& shown, bool* untouched, bool asNumber) const
{
    cppstring text = shown.text;   // an entry the view lacks reads as untouched
    OSGetControlText(window, entryID, &text);
    return ReadText(text, shown, untouched, asNumber);
}
