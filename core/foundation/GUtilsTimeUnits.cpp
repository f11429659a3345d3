// Time units and their names, build dates, and the device library's version.
#include "core/foundation/GUtils.h"

#include <atomic>
#include <cmath>
#include <sstream>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "platform/MERNIO/MERNIO.h"

// --- Time units ---------------------------------------------------------------

namespace
{
// The members are keys into the string table, not text to display. GetTimeUnitName looks them up
// on each call.
struct GTimeUnitKeys
{
    const wchar_t* abbreviation;
    const wchar_t* plural;
    const wchar_t* singular;
};

// Indexed directly by the unit's value, so the rows must stay in the order of the unit constants,
// and a new unit needs a row here as well as a wider range in IsTimeUnit.
const GTimeUnitKeys kTimeUnitKeys[4] = {
    {L"IDSX_MILLISECONDS_ABBREVIATION", L"IDSX_MILLISECONDS", L"IDSX_MILLISECOND"},
    {L"IDSX_SECONDS_ABBREVIATION", L"IDSX_SECONDS", L"IDSX_SECOND"},
    {L"IDSX_MINUTES_ABBREVIATION", L"IDSX_MINUTES", L"IDSX_MINUTE"},
    {L"IDSX_HOURS_ABBREVIATION", L"IDSX_HOURS", L"IDSX_HOUR"},
};

bool IsTimeUnit(int32_t unit) { return unit >= kTimeUnitMilliseconds && unit <= kTimeUnitHours; }

// The unit as the conversions take it.
int32_t ConversionUnit(int32_t unit)
{
    // Conversions accept any number: negative units count as seconds and those above hours as
    // hours. The name functions are stricter and give an empty name for both.
    if (unit < 0)
        return kTimeUnitSeconds;
    return unit > kTimeUnitHours ? kTimeUnitHours : unit;
}
}

double ConvertSecondsToTimeUnits(double seconds, int32_t unit)
{
    // 5400 seconds give 1.5 in hours and 5400000 in milliseconds. Seconds fall to the default
    // case. The factors must mirror those of ConvertTimeUnitsToSeconds, so that converting there
    // and back returns the same value apart from rounding.
    switch (ConversionUnit(unit))
    {
    case kTimeUnitMilliseconds:
        return seconds * 1000.0;
    case kTimeUnitMinutes:
        return seconds / 60.0;
    case kTimeUnitHours:
        return seconds / 3600.0;
    default:
        return seconds;
    }
}

double ConvertTimeUnitsToSeconds(double value, int32_t unit)
{
    switch (ConversionUnit(unit))
    {
    case kTimeUnitMilliseconds:
        return value / 1000.0;
    case kTimeUnitMinutes:
        return value * 60.0;
    case kTimeUnitHours:
        return value * 3600.0;
    default:
        return value;
    }
}

double TimeToSeconds(double value, int32_t unit) { return ConvertTimeUnitsToSeconds(value, unit); }

cppstring GetTimeUnitName(int32_t unit, bool abbreviated, bool plural)
{
    // This check guards the array access below.
    if (!IsTimeUnit(unit))
        return cppstring();
    const GTimeUnitKeys& keys = kTimeUnitKeys[unit];
    // abbreviated takes precedence, so plural has no effect when both are set.
    return GetStringByKey(abbreviated ? keys.abbreviation : plural ? keys.plural : keys.singular);
}

std::vector<cppstring> GetTimeUnitNameList(bool abbreviated, bool plural, int32_t firstUnit)
{
    std::vector<cppstring> names;
    // Entry i of the result belongs to unit firstUnit + i, with a negative firstUnit taken as 0.
    // Starting above hours gives an empty list.
    for (int32_t unit = firstUnit < 0 ? 0 : firstUnit; unit <= kTimeUnitHours; ++unit)
        names.push_back(GetTimeUnitName(unit, abbreviated, plural));
    return names;
}

// Compares with the abbreviations currently in the string table, exactly and with regard to case.
// Unknown text gives seconds, so the result does not tell whether there was a match.
int32_t GetTimeUnitFromAbbreviation(const cppstring& text)
{
    for (int32_t unit = kTimeUnitMilliseconds; unit <= kTimeUnitHours; ++unit)
        if (text == GetTimeUnitName(unit, true, false))
            return unit;
    return kTimeUnitSeconds;
}

// Each output is optional, and a null pointer skips it. Only units depends on the unit passed in.
void GetTimeColumnNames(int32_t unit, cppstring* name, cppstring* shortName, cppstring* units)
{
    if (name)
        *name = GetStringByKey(L"IDSX_TIME");
    if (shortName)
        *shortName = GetStringByKey(L"IDSX_SHORT_TIME");
    if (units)
        *units = GetTimeUnitName(unit, true, false);
}

cppstring FormatDuration(double seconds, int32_t unit, bool abbreviated, bool plural)
{
    // An unknown unit must be caught here, because the conversion would clamp it and yield a
    // number. The text then shows zero with an empty unit name.
    double value = IsTimeUnit(unit) ? ConvertSecondsToTimeUnits(seconds, unit) : 0.0;
    return ConvertRealToString(value, 3, kRealFormatGeneral, false) + L" " + GetTimeUnitName(unit, abbreviated, plural);
}

// --- Build dates --------------------------------------------------------------

namespace
{
const wchar_t* const kMonthNames[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                        L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

// Up to length characters from position, fewer at the end of the text.
cppstring FieldAt(const cppstring& text, size_t position, size_t length)
{
    // substr throws when the position lies beyond the end, so a text cut short after "svn" yields
    // empty fields instead.
    return position < text.size() ? text.substr(position, length) : cppstring();
}

bool IsBetween(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

int64_t SecondsOfDay(int32_t hour, int32_t minute, int32_t second)
{
    return int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}
}

bool ConvertBuildDateTime(const cppstring& text, int32_t* year, int32_t* month, int32_t* day, int32_t* hour,
                          int32_t* minute, int32_t* second)
{
    OSAssert(year && month && day && hour && minute && second, "GUtilsTimeUnits", "ConvertBuildDateTime", __LINE__);
    *year = *month = *day = *hour = *minute = *second = 0;

    // Two layouts are understood. After "svn" come eight digits, so "svn20150312" is 12 March 2015
    // with the time left at zero. Otherwise the text reads like "Mar 12 2015 10:20:30".
    size_t svn = text.find(L"svn");
    if (svn != cppstring::npos)
    {
        *year = ConvertStringToInt(FieldAt(text, svn + 3, 4));
        *month = ConvertStringToInt(FieldAt(text, svn + 7, 2));
        *day = ConvertStringToInt(FieldAt(text, svn + 9, 2));
    }
    else
    {
        // With the colons turned into blanks, the stream can read the hour, minute and second as
        // separate integers.
        std::wistringstream in(ReplaceAll(text, L":", L" "));
        std::wstring word;
        // The month name must match exactly. Any other word leaves month at 0, which the range
        // check below rejects.
        if (in >> word)
            for (int32_t i = 0; i < 12; ++i)
                if (word == kMonthNames[i])
                    *month = i + 1;
        // The order of the pointers is the order in the text, day before year. Reading stops at
        // the first missing field and leaves the rest at 0, so a text without a time can still be
        // valid, but one without a year cannot.
        for (int32_t* field : {day, year, hour, minute, second})
        {
            int32_t value = 0;
            if (!(in >> value))
                break;
            *field = value;
        }
    }

    // The year has to be 2001 or later. When the check fails, the outputs keep whatever was read,
    // so callers must look at the result before using them.
    bool valid = *year > 2000 && IsBetween(*month, 1, 12) && IsBetween(*day, 1, 31) && IsBetween(*hour, 0, 24) &&
                 IsBetween(*minute, 0, 59) && IsBetween(*second, 0, 59);
    if (!valid)
        Trace(text + L" was NOT valid!", "GUtilsTimeUnits", "ConvertBuildDateTime", __LINE__);
    return valid;
}

int32_t CompareBuildDateTimes(const cppstring& a, const cppstring& b)
{
    // am and bm are the months, amin and bmin the minutes.
    int32_t ay, am, ad, ah, amin, as, by, bm, bd, bh, bmin, bs;
    bool aValid = ConvertBuildDateTime(a, &ay, &am, &ad, &ah, &amin, &as);
    bool bValid = ConvertBuildDateTime(b, &by, &bm, &bd, &bh, &bmin, &bs);
    // -1 therefore means either that a is earlier or that one of the texts is not a valid date.
    // Both are converted first, so each invalid one leaves its own trace message.
    if (!aValid || !bValid)
        return -1;
    const int32_t aDate[3] = {ay, am, ad};
    const int32_t bDate[3] = {by, bm, bd};
    // Year, month and day are compared in that order, and the first difference decides.
    for (int i = 0; i < 3; ++i)
        if (aDate[i] != bDate[i])
            return aDate[i] < bDate[i] ? -1 : 1;
    // The time matters only on equal dates. An "svn" text has time 0, so "svn20150312" comes
    // before "Mar 12 2015 10:20:30", whose time is 36000 + 1200 + 30 = 37230.
    int64_t aTime = SecondsOfDay(ah, amin, as);
    int64_t bTime = SecondsOfDay(bh, bmin, bs);
    return aTime < bTime ? -1 : aTime > bTime ? 1 : 0;
}

cppstring ConvertDateToHMBLDateText(const cppstring& text)
{
    // Text without the marker is returned unchanged, while marked text with an invalid date gives
    // an empty string.
    if (text.find(L"svn") == cppstring::npos)
        return text;
    int32_t year, month, day, hour, minute, second;
    if (!ConvertBuildDateTime(text, &year, &month, &day, &hour, &minute, &second))
        return cppstring();
    // The short month names must lie one after another in the string table, January first: March
    // is found two places after the key's index.
    cppstring monthName = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_SHORT_MONTH_NAME") + month - 1));
    cppstring result = GetStringByKey(L"IDSX_HMBL_DATE");
    // The date pattern and its placeholders both come from the string table, so the order of year,
    // month and day is set there. Each replacement works on the result of the one before.
    result = ReplaceAll(result, GetStringByKey(L"IDSX_HMBL_DATE_YEAR_SUB"), ConvertLongToString(year));
    result = ReplaceAll(result, GetStringByKey(L"IDSX_HMBL_DATE_MONTH_SUB"), monthName);
    result = ReplaceAll(result, GetStringByKey(L"IDSX_HMBL_DATE_DAY_SUB"), ConvertLongToString(day));
    return result;
}

// --- The device library's version -------------------------------------------------

namespace
{
// Atomic, so one thread can set the pointer while another reads it. Only the pointer is kept here;
// nothing in these functions opens or closes the library.
std::atomic<MERNIOLibrary*> gMERNIOLibrary(nullptr);
}

void SetMERNIOLibraryHandle(MERNIOLibrary* library) { gMERNIOLibrary.store(library); }

MERNIOLibrary* GetMERNIOLibraryHandle() { return gMERNIOLibrary.load(); }

cppstring GetMERNIOLibraryVersionText()
{
    uint16_t major = 0;
    uint16_t minor = 0;
    if (MERNIO_GetDLLVersion(GetMERNIOLibraryHandle(), &major, &minor) != MERNIO_SUCCESS)
        return cppstring();
    // The parts are joined without padding, so major 3 and minor 7 give "3.7". An empty string
    // means the version query did not succeed.
    return ConvertUnsignedLongToString(major) + L"." + ConvertUnsignedLongToString(minor);
}
