// Clock times and dates written with the user's patterns and read back, in
// US Eastern time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/texts2/Texts2TestSupport.h"

namespace
{
// Instants as seconds since 1970 (UTC), with their Eastern wall clock.
constexpr int32_t k2009Mar05_070809 = 1236254889;   // EST
constexpr int32_t k2000Jan01_000000 = 946702800;    // EST
constexpr int32_t k1999Dec31_235958 = 946702798;    // EST
constexpr int32_t k2026Jul14_134530 = 1784051130;   // EDT
constexpr int32_t k2026Jul14_080017 = 1784030417;   // EDT
constexpr int32_t k2026Jan10_120000 = 1768064400;   // EST
constexpr int32_t k2026Nov01_0130EDT = 1793511000;  // first 01:30 of the night summer time ends
constexpr int32_t k2026Nov01_0130EST = 1793514600;  // second 01:30

class TimeOfDayTest : public ShippedTextsWithAppTest
{
protected:
    cppstring Format(int32_t t, const wchar_t* pattern, bool includeDate = true)
    {
        return ConvertToTimeOfDayFormat(0, pattern, t, includeDate);
    }
    cppstring Parse(const wchar_t* text, const wchar_t* pattern, int32_t base)
    {
        return ParseTimeOfDayText(text, pattern, base);
    }
    static std::vector<cppstring> List(const wchar_t* first, const wchar_t* closing)
    {
        std::vector<cppstring> patterns;
        for (int32_t i = GetStringIndexByKey(first); i < GetStringIndexByKey(closing); ++i)
            patterns.push_back(GetStringByIndex(uint32_t(i)));
        return patterns;
    }
};
}

TEST_F(TimeOfDayTest, FormatWithTheDate)
{
    struct Case
    {
        int32_t time;
        const wchar_t* pattern;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {k2009Mar05_070809, L"MM/DD/YY hh:mm:ss", L"03/05/09 07:08:09"},
        {k2009Mar05_070809, L"DD MON YY", L"05 Mar 09"},
        {k2000Jan01_000000, L"YY-MM-DD hh:mm:ss", L"00-01-01 00:00:00"},
        {k1999Dec31_235958, L"MM/DD/YY hh:mm:ss", L"12/31/99 23:59:58"},
        {k2026Jul14_134530, L"DD/MM/YY hh:mm", L"14/07/26 13:45"},
        {k2026Jul14_134530, L"DD MON YY hh:mm:ss", L"14 Jul 26 13:45:30"},
        {k2026Jul14_134530, L"hh:mm:ss on DD MON", L"13:45:30 on 14 Jul"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Format(c.time, c.pattern)) << ConvertWideToUTF8(c.pattern);
}

TEST_F(TimeOfDayTest, SecondsCountFromTheBase)
{
    EXPECT_EQ(L"13:45:30", ConvertToTimeOfDayFormat(k2026Jul14_134530 - k2026Jul14_080017, L"hh:mm:ss",
                                                     k2026Jul14_080017, true));
    // Before 1970 the base itself is shown.
    EXPECT_EQ(L"08:00:17", ConvertToTimeOfDayFormat(-k2026Jul14_080017 - 5, L"hh:mm:ss", k2026Jul14_080017, true));
}

TEST_F(TimeOfDayTest, WithoutTheDateOnlyTheTimeRemains)
{
    for (const cppstring& pattern :
         List(L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME", L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME_LAST"))
    {
        cppstring expected = pattern.find(L"ss") != cppstring::npos ? L"13:45:30" : L"13:45";
        EXPECT_EQ(expected, ConvertToTimeOfDayFormat(0, pattern, k2026Jul14_134530, false)) << ConvertWideToUTF8(pattern);
    }
}

TEST_F(TimeOfDayTest, EveryShippedPatternReadsBackWhatItWrote)
{
    // Full patterns give back the seconds; others give back what they hold,
    // the rest of the fields coming from the base.
    std::vector<cppstring> patterns =
        List(L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME", L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME_LAST");
    for (const cppstring& pattern : List(L"IDSX_TIME_OF_DAY_FORMAT_DATE", L"IDSX_TIME_OF_DAY_FORMAT_DATE_LAST"))
        patterns.push_back(pattern);
    for (const cppstring& pattern : List(L"IDSX_TIME_OF_DAY_FORMAT_TIME", L"IDSX_TIME_OF_DAY_FORMAT_TIME_LAST"))
        patterns.push_back(pattern);
    patterns.push_back(GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_COMPLETE_FORMAT"));
    ASSERT_GE(patterns.size(), 8u);

    const int32_t base = k2026Jul14_080017;
    const int32_t later = k2026Jul14_134530 + 86400 * 20;   // 3 August 2026 13:45:30, summer time
    for (const cppstring& pattern : patterns)
    {
        cppstring text = ConvertToTimeOfDayFormat(later - base, pattern, base, true);
        cppstring back = ParseTimeOfDayText(text, pattern, base);
        // Formatting the time read back shows the same text.
        EXPECT_EQ(text, ConvertToTimeOfDayFormat(ConvertStringToInt(back), pattern, base, true))
            << ConvertWideToUTF8(pattern) << ": " << ConvertWideToUTF8(text);
        bool full = pattern.find(L"ss") != cppstring::npos && pattern.find(L"YY") != cppstring::npos;
        if (full)
        {
            EXPECT_EQ(ConvertLongToString(later - base), back) << ConvertWideToUTF8(pattern);
        }
    }
}

TEST_F(TimeOfDayTest, MissingFieldsAreTheBases)
{
    // Date and seconds from the base (14 July 2026 08:00:17).
    EXPECT_EQ(L"20700", Parse(L"13:45", L"hh:mm", k2026Jul14_080017));
    EXPECT_EQ(L"0", Parse(L"", L"MM/DD/YY hh:mm:ss", k2026Jul14_080017));
    EXPECT_EQ(L"0", Parse(L"", L"hh:mm", k2026Jan10_120000));
}

TEST_F(TimeOfDayTest, DaylightSavingTimeIsDecidedForTheTypedDate)
{
    // A summer date typed with a winter base, and the reverse, keep their wall clock.
    EXPECT_EQ(ConvertLongToString(k2026Jul14_134530 - k2026Jan10_120000),
              Parse(L"07/14/26 13:45:30", L"MM/DD/YY hh:mm:ss", k2026Jan10_120000));
    EXPECT_EQ(ConvertLongToString(k2026Jan10_120000 - k2026Jul14_134530),
              Parse(L"01/10/26 12:00:00", L"MM/DD/YY hh:mm:ss", k2026Jul14_134530));
}

TEST_F(TimeOfDayTest, AWallClockThatOccursTwiceKeepsTheBasesPeriod)
{
    EXPECT_EQ(L"0", Parse(L"", L"hh:mm", k2026Nov01_0130EDT));
    EXPECT_EQ(L"0", Parse(L"", L"hh:mm", k2026Nov01_0130EST));
    EXPECT_EQ(L"0", Parse(L"01:30", L"hh:mm", k2026Nov01_0130EST));
    EXPECT_EQ(L"600", Parse(L"01:40", L"hh:mm", k2026Nov01_0130EDT));
}

TEST_F(TimeOfDayTest, NarrowFieldsAreRead)
{
    EXPECT_EQ(ConvertLongToString(k2009Mar05_070809 - k2026Jan10_120000),
              Parse(L"3/5/9 7:8:9", L"MM/DD/YY hh:mm:ss", k2026Jan10_120000));
}

TEST_F(TimeOfDayTest, TwoDigitYears)
{
    struct Case
    {
        const wchar_t* year;
        int32_t noonOfJanuary10;   // 10 January of the year read, 12:00 EST
    };
    const Case cases[] = {
        {L"35", 2052061200}, {L"70", 838800},     {L"99", 915987600},
        {L"00", 947523600},  {L"0", 947523600},   {L"9", 1231606800},
    };
    for (const Case& c : cases)
    {
        cppstring text = cppstring(L"01/10/") + c.year + L" 12:00:00";
        EXPECT_EQ(ConvertLongToString(c.noonOfJanuary10 - k2026Jan10_120000),
                  Parse(text.c_str(), L"MM/DD/YY hh:mm:ss", k2026Jan10_120000))
            << ConvertWideToUTF8(text);
    }
}

TEST_F(TimeOfDayTest, MonthAbbreviationInAnyCase)
{
    const cppstring expected = ConvertLongToString(k2026Jul14_134530 - k2026Jan10_120000);
    EXPECT_EQ(expected, Parse(L"14 jUL 26 13:45:30", L"DD MON YY hh:mm:ss", k2026Jan10_120000));
    EXPECT_EQ(expected, Parse(L"14 JUL 26 13:45:30", L"DD MON YY hh:mm:ss", k2026Jan10_120000));
    // An unknown abbreviation leaves the base's month (January).
    EXPECT_EQ(ConvertLongToString(86400 * 4 + 3600 + 45 * 60 + 30),
              Parse(L"14 Jly 26 13:45:30", L"DD MON YY hh:mm:ss", k2026Jan10_120000));
}

TEST_F(TimeOfDayTest, LiteralPatternFieldsArePassedOver)
{
    const cppstring expected = ConvertLongToString(k2026Jul14_134530 - k2026Jul14_080017);
    EXPECT_EQ(expected, Parse(L"07/14/26 at 13:45:30", L"MM/DD/YY at hh:mm:ss", k2026Jul14_080017));
    EXPECT_EQ(expected, Parse(L"07/14/26 xyz 13:45:30", L"MM/DD/YY at hh:mm:ss", k2026Jul14_080017));
}

TEST_F(TimeOfDayTest, TextEndingEarlyKeepsWhatWasRead)
{
    // The text stops after the date: the time stays the base's.
    EXPECT_EQ(L"86400", Parse(L"07/15/26", L"MM/DD/YY hh:mm:ss", k2026Jul14_080017));
}

TEST_F(TimeOfDayTest, FieldsOutOfRangeCarryOver)
{
    // Minute 75 is a quarter past the next hour; day 0 the last day of June.
    EXPECT_EQ(L"4500", Parse(L"07/14/26 08:75:17", L"MM/DD/YY hh:mm:ss", k2026Jul14_080017));
    EXPECT_EQ(L"-1209600", Parse(L"07/00/26 08:00:17", L"MM/DD/YY hh:mm:ss", k2026Jul14_080017));
}

TEST_F(TimeOfDayTest, ADateNoTimeValueHoldsGivesEmptyText)
{
    // A four-digit year field becomes a year after 3900.
    EXPECT_EQ(L"", Parse(L"2026-07-14", L"YY-MM-DD", k2026Jul14_080017));
}

TEST_F(TimeOfDayTest, ExtremeFieldsGiveEmptyText)
{
    // Colons only, so that the minus signs stay in their fields.
    EXPECT_EQ(L"", Parse(L"-2147483648:01:26", L"MM:DD:YY", k2026Jan10_120000));
    EXPECT_EQ(L"", Parse(L"01:2147483647:26", L"MM:DD:YY", k2026Jan10_120000));
    EXPECT_EQ(L"", Parse(L"01/01/2147483647", L"MM/DD/YY", k2026Jan10_120000));
    EXPECT_EQ(L"", ParseDateText(L"-2147483648:01:2026", L"MM:DD:YYYY"));
    EXPECT_EQ(L"", ParseDateText(L"01:01:-2147483648", L"MM:DD:YYYY"));
}

TEST_F(TimeOfDayTest, ParseDateTextWithFourDigitYears)
{
    // The clock fields are those of time value 0 in Eastern time (19:00:00),
    // and the typed date decides on summer time.
    EXPECT_EQ(L"1784070000", ParseDateText(L"07/14/2026", L"MM/DD/YYYY"));
    EXPECT_EQ(L"1768089600", ParseDateText(L"2026-01-10", L"YYYY-MM-DD"));
    EXPECT_EQ(L"0", ParseDateText(L"", L"MM/DD/YYYY"));
    // Two-digit year placeholders mean nothing here: the year stays 1969.
    EXPECT_EQ(ParseDateText(L"07/14", L"MM/DD"), ParseDateText(L"07/14/26", L"MM/DD/YY"));
    EXPECT_LT(ConvertStringToInt(ParseDateText(L"07/14/26", L"MM/DD/YY")), 0);
}
