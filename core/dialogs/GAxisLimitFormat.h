// How the axis dialogs show and read a limit: number text, or date-time
// text for an axis over a time-of-day column.  A text the program wrote and
// the person left alone reads back as the exact value it was written from.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

struct SGUIGraphCartesianXAxisOptions;
struct SGUIGraphCartesianYAxisOptions;

class GAxisLimitFormat
{
public:
    // The last text the program put into one limit entry.
    struct Shown
    {
        bool written = false;
        cppstring text;
        double value = 0.0;
    };

    GAxisLimitFormat() = default;
    GAxisLimitFormat(bool timeOfDay, const cppstring& format, const cppstring& units, int32_t start);
    static GAxisLimitFormat Of(const SGUIGraphCartesianXAxisOptions& axis);
    static GAxisLimitFormat Of(const SGUIGraphCartesianYAxisOptions& axis);

    // Number text with 12 significant digits; date-time text in whole
    // seconds (truncated) for a time-of-day axis.
    cppstring ToText(double value) const;
    static cppstring NumberText(double value);
    // Date-time text when the axis is one of time of day and the text is
    // not empty, else a number (NaN when it is none).
    double FromText(const cppstring& text) const;

    // Writes the value into the entry (quietly) and remembers it.
    void Show(void* window, int entryID, double value, Shown* shown, bool asNumber = false) const;
    // The entry's value: the remembered one while the text is as written,
    // else the text read.  untouched (may be null) tells which.
    double Read(void* window, int entryID, const Shown& shown, bool* untouched = nullptr,
                bool asNumber = false) const;
    // The same for a text already taken from the entry.
    double ReadText(const cppstring& text, const Shown& shown, bool* untouched = nullptr,
                    bool asNumber = false) const;

    bool IsTimeOfDay() const { return fTimeOfDay; }

private:
    bool fTimeOfDay = false;
    cppstring fFormat;
    int32_t fUnit = 1;
    int32_t fStart = 0;
};
