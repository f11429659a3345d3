// Time units and their names, build dates, and the device library's version.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "platform/MERNIO/MERNIO.h"
#include "platform/MERNIO/MERNIOSimulation.h"
#include "tests/texts2/Texts2TestSupport.h"

namespace
{
// Checks time unit conversion and naming, the reading and comparing of build dates, and the
// version text of the device library. Tests that look up names use this fixture for the shipped
// strings, while the pure conversions run without it. Build dates come in two forms, a month name
// with day, year and clock, or "svn" followed by digits, and both are read into the same six
// fields that the comparison works on. The device library tests have their own fixture, which
// opens a simulated library and registers its handle, because the version text is obtained through
// that handle.
class TimeUnitTest : public ShippedTextsWithAppTest
{
};
}

TEST(TimeUnitConversionTest, ToAndFromSeconds)
{
    struct Case
    {
        double seconds;
        int32_t unit;
        double value;
    };
    // Units outside the known range still convert: 7 is treated like hours, giving 2 / 3600, and
    // -1 leaves the value as it is, like seconds.
    const Case cases[] = {
        {90, kTimeUnitMinutes, 1.5}, {2, kTimeUnitMilliseconds, 2000}, {2, kTimeUnitSeconds, 2},
        {7200, kTimeUnitHours, 2},   {2, 7, 2.0 / 3600},                 {2, -1, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(c.value, ConvertSecondsToTimeUnits(c.seconds, c.unit)) << c.unit;
        EXPECT_DOUBLE_EQ(c.seconds, ConvertTimeUnitsToSeconds(c.value, c.unit)) << c.unit;
        // TimeToSeconds must agree with ConvertTimeUnitsToSeconds for each unit here, the unknown
        // ones included.
        EXPECT_DOUBLE_EQ(c.seconds, TimeToSeconds(c.value, c.unit)) << c.unit;
    }
    // NaN is unequal even to itself, so it has to be tested with isnan and not with an equality
    // check.
    EXPECT_TRUE(std::isnan(ConvertSecondsToTimeUnits(std::nan(""), kTimeUnitMinutes)));
    EXPECT_EQ(std::numeric_limits<double>::infinity(),
              ConvertTimeUnitsToSeconds(std::numeric_limits<double>::infinity(), kTimeUnitHours));
}

TEST_F(TimeUnitTest, Names)
{
    // The first flag selects the abbreviation, the second the plural.
    EXPECT_EQ(GetStringByKey(L"IDSX_HOURS"), GetTimeUnitName(kTimeUnitHours, false, true));
    EXPECT_EQ(GetStringByKey(L"IDSX_HOURS_ABBREVIATION"), GetTimeUnitName(kTimeUnitHours, true, true));
    EXPECT_EQ(GetStringByKey(L"IDSX_MILLISECOND"), GetTimeUnitName(kTimeUnitMilliseconds, false, false));
    EXPECT_EQ(L"min", GetTimeUnitName(kTimeUnitMinutes, true, false));
    // Unlike the conversions, the names have no fallback: a unit outside the range gives empty
    // text.
    EXPECT_EQ(L"", GetTimeUnitName(4, true, true));
    EXPECT_EQ(L"", GetTimeUnitName(-1, false, false));
}

TEST_F(TimeUnitTest, NameLists)
{
    // The last argument is the unit the list starts with, and the list runs on to hours. Starting
    // at minutes therefore gives two entries.
    std::vector<cppstring> abbreviations = GetTimeUnitNameList(true, false, kTimeUnitMinutes);
    ASSERT_EQ(2u, abbreviations.size());
    EXPECT_EQ(GetTimeUnitName(kTimeUnitMinutes, true, false), abbreviations[0]);
    EXPECT_EQ(GetTimeUnitName(kTimeUnitHours, true, false), abbreviations[1]);

    // A start below the first unit is raised to it, so -3 gives all four names. A start past hours
    // gives an empty list.
    std::vector<cppstring> plurals = GetTimeUnitNameList(false, true, -3);
    ASSERT_EQ(4u, plurals.size());
    EXPECT_EQ(GetStringByKey(L"IDSX_MILLISECONDS"), plurals[0]);
    EXPECT_EQ(GetStringByKey(L"IDSX_HOURS"), plurals[3]);

    EXPECT_EQ(1u, GetTimeUnitNameList(false, false, kTimeUnitHours).size());
    EXPECT_TRUE(GetTimeUnitNameList(true, true, 5).empty());
}

TEST_F(TimeUnitTest, UnitFromAbbreviation)
{
    for (int32_t unit = kTimeUnitMilliseconds; unit <= kTimeUnitHours; ++unit)
        EXPECT_EQ(unit, GetTimeUnitFromAbbreviation(GetTimeUnitName(unit, true, false)));
    // Whatever is not recognised becomes seconds, so a caller cannot tell an unknown abbreviation
    // from a real one for seconds. Case matters: "MIN" is not "min".
    EXPECT_EQ(kTimeUnitSeconds, GetTimeUnitFromAbbreviation(L"fortnights"));
    EXPECT_EQ(kTimeUnitSeconds, GetTimeUnitFromAbbreviation(L"MIN"));
    EXPECT_EQ(kTimeUnitSeconds, GetTimeUnitFromAbbreviation(L""));
}

TEST_F(TimeUnitTest, TimeColumnNamesAndDurations)
{
    cppstring name, shortName, units;
    GetTimeColumnNames(kTimeUnitMinutes, &name, &shortName, &units);
    EXPECT_EQ(GetStringByKey(L"IDSX_TIME"), name);
    EXPECT_EQ(GetStringByKey(L"IDSX_SHORT_TIME"), shortName);
    EXPECT_EQ(L"min", units);
    // The variables still hold the results of the first call, so this also shows that an unknown
    // unit overwrites "min" with empty text.
    GetTimeColumnNames(9, &name, &shortName, &units);
    EXPECT_EQ(L"", units);

    // The duration is passed in seconds and converted first: 90 / 60 = 1.5, and 2.5 * 1000 = 2500
    // below.
    EXPECT_EQ(L"1.5 minutes", FormatDuration(90, kTimeUnitMinutes, false, true));
    EXPECT_EQ(L"2500 ms", FormatDuration(2.5, kTimeUnitMilliseconds, true, false));
    // A unit without a name still leaves the blank that separates number and unit.
    EXPECT_EQ(L"0 ", FormatDuration(90, 6, false, true));
}

TEST_F(TimeUnitTest, BuildDates)
{
    struct Case
    {
        const wchar_t* text;
        bool valid;
        // These are expected for invalid texts too, since the fields read so far are delivered
        // along with the refusal.
        int32_t year, month, day, hour, minute, second;
    };
    // "svn200903" yields year 2009 and month 3 but is refused for want of a day. Month names are
    // case-sensitive, so "nov" leaves month 0. The year 2000 is read correctly and still refused,
    // hour 24 is accepted, and minute 60 is not.
    const Case cases[] = {
        {L"Nov 21 2008 08:02:22", true, 2008, 11, 21, 8, 2, 22},
        {L"Kelmora 1.2 svn20090315 (beta)", true, 2009, 3, 15, 0, 0, 0},
        {L"svn2009", false, 2009, 0, 0, 0, 0, 0},
        {L"svn", false, 0, 0, 0, 0, 0, 0},
        {L"svn200903", false, 2009, 3, 0, 0, 0, 0},
        {L"nov 21 2008 08:02:22", false, 2008, 0, 21, 8, 2, 22},
        {L"Nov 21 2000 08:02:22", false, 2000, 11, 21, 8, 2, 22},
        {L"Nov 21 2008 24:00:00", true, 2008, 11, 21, 24, 0, 0},
        {L"Nov 21 2008 08:60:00", false, 2008, 11, 21, 8, 60, 0},
        {L"Nov 32 2008 08:02:22", false, 2008, 11, 32, 8, 2, 22},
        {L"Dec 1 2010", true, 2010, 12, 1, 0, 0, 0},
        {L"Nov 21 2008 xx:02:22", true, 2008, 11, 21, 0, 0, 0},   // unread fields stay 0
        {L"", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Starting at -1 shows that each output is written, even for an empty text, where all of
        // them must become 0.
        int32_t y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
        // A new capture for each case keeps the message of one text from being found while the
        // next is checked.
        TraceCapture trace;
        EXPECT_EQ(c.valid, ConvertBuildDateTime(c.text, &y, &mo, &d, &h, &mi, &s)) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(c.year, y) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(c.month, mo) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(c.day, d) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(c.hour, h) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(c.minute, mi) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(c.second, s) << ConvertWideToUTF8(c.text);
        cppstring line = cppstring(c.text) + L" was NOT valid!";
        // The message must appear for a refused text and must be absent for an accepted one; this
        // one comparison covers both.
        EXPECT_EQ(!c.valid, trace.Text().find(line) != cppstring::npos) << ConvertWideToUTF8(trace.Text());
    }
}

TEST_F(TimeUnitTest, MissingOutputEndsTheProgram)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    testing::internal::CaptureStdout();
    int32_t y, mo, d, h, mi;
    // The text is valid, so the null pointer for the seconds is the only reason to stop. All
    // outputs are required, even those a caller has no use for.
    EXPECT_THROW(ConvertBuildDateTime(L"Nov 21 2008 08:02:22", &y, &mo, &d, &h, &mi, nullptr), ProcessExit);
    testing::internal::GetCapturedStdout();
}

TEST_F(TimeUnitTest, CompareBuildDates)
{
    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        int32_t result;
    };
    // The year decides before the month: 1 December 2008 comes before 30 November 2009. An "svn"
    // date has no clock and so equals midnight of its day. An unreadable text gives -1 on either
    // side, so -1 alone does not prove that the first date is older.
    const Case cases[] = {
        {L"Nov 21 2008 08:02:22", L"Nov 21 2008 08:02:23", -1},
        {L"Nov 21 2008 08:02:23", L"Nov 21 2008 08:02:22", 1},
        {L"Nov 21 2008 08:02:22", L"Nov 21 2008 08:02:22", 0},
        {L"Dec 1 2008 00:00:00", L"Nov 30 2009 23:59:59", -1},
        {L"Jan 1 2010 00:00:00", L"Dec 31 2009 23:59:59", 1},
        {L"Nov 21 2008 10:00:00", L"Nov 21 2008 09:59:59", 1},
        {L"svn20090315", L"Mar 15 2009 00:00:00", 0},
        {L"garbage", L"Nov 21 2008 08:02:22", -1},
        {L"Nov 21 2008 08:02:22", L"garbage", -1},
    };
    TraceCapture quiet;
    for (const Case& c : cases)
        EXPECT_EQ(c.result, CompareBuildDateTimes(c.a, c.b)) << ConvertWideToUTF8(c.a) << " / " << ConvertWideToUTF8(c.b);
}

TEST_F(TimeUnitTest, HandheldDateText)
{
    cppstring layout = GetStringByKey(L"IDSX_HMBL_DATE");
    // The expected text is built from the layout and placeholders in the string table, so a
    // changed layout does not break this check. The month is the third short name, hence + 2 from
    // the first, and the day "05" loses its leading zero.
    cppstring expected = ReplaceAll(layout, GetStringByKey(L"IDSX_HMBL_DATE_YEAR_SUB"), L"2009");
    expected = ReplaceAll(expected, GetStringByKey(L"IDSX_HMBL_DATE_MONTH_SUB"),
                          GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_SHORT_MONTH_NAME") + 2)));
    expected = ReplaceAll(expected, GetStringByKey(L"IDSX_HMBL_DATE_DAY_SUB"), L"5");
    EXPECT_EQ(expected, ConvertDateToHMBLDateText(L"build svn20090305"));
    EXPECT_EQ(L"Mar 5 2009", ConvertDateToHMBLDateText(L"svn20090305"));
    // A text already in the month-name form comes back unchanged, clock included.
    EXPECT_EQ(L"Nov 21 2008 08:02:22", ConvertDateToHMBLDateText(L"Nov 21 2008 08:02:22"));
    TraceCapture quiet;
    EXPECT_EQ(L"", ConvertDateToHMBLDateText(L"svn2009"));
}

TEST_F(TimeUnitTest, BuildDateOfThisProgramIsValid)
{
    int32_t y, mo, d, h, mi, s;
    EXPECT_TRUE(ConvertBuildDateTime(GetBuildDateTime(), &y, &mo, &d, &h, &mi, &s))
        << ConvertWideToUTF8(GetBuildDateTime());
}

namespace
{
// A library opened as the application object opens it, given back afterwards.
class DeviceLibraryTest : public testing::Test
{
protected:
    DeviceLibraryTest()
    {
        // The simulation keeps its state between tests, so it is reset before opening as well as
        // after closing.
        MERNIOSim_Reset();
        fLibrary = MERNIO_Init();
        SetMERNIOLibraryHandle(fLibrary);
    }
    ~DeviceLibraryTest() override
    {
        // The registered handle is withdrawn before the library is closed, so that no stale handle
        // stays registered.
        SetMERNIOLibraryHandle(nullptr);
        MERNIO_Uninit(fLibrary);
        MERNIOSim_Reset();
    }
    MERNIO_LIBRARY_HANDLE fLibrary = nullptr;
};
}

TEST_F(DeviceLibraryTest, VersionText)
{
    ASSERT_NE(nullptr, fLibrary);
    EXPECT_EQ(fLibrary, GetMERNIOLibraryHandle());
    MERNIOSim_SetDLLVersion(1, 41, MERNIO_SUCCESS);
    EXPECT_EQ(L"1.41", GetMERNIOLibraryVersionText());
    // The largest unsigned 16-bit number must not come out negative, and a minor version of 0 is
    // still written.
    MERNIOSim_SetDLLVersion(65535, 0, MERNIO_SUCCESS);
    EXPECT_EQ(L"65535.0", GetMERNIOLibraryVersionText());
}

TEST_F(DeviceLibraryTest, ErrorGivesEmptyText)
{
    // The version numbers are set as before; the error status alone makes the text empty.
    MERNIOSim_SetDLLVersion(1, 41, -7);
    EXPECT_EQ(L"", GetMERNIOLibraryVersionText());
}

TEST_F(DeviceLibraryTest, WithoutAnOpenLibraryTheTextIsEmpty)
{
    // Only the registration is removed. The fixture's library stays open and is closed by the
    // destructor through fLibrary.
    SetMERNIOLibraryHandle(nullptr);
    EXPECT_EQ(L"", GetMERNIOLibraryVersionText());
    MERNIO_LIBRARY_HANDLE closed = MERNIO_Init();
    ASSERT_EQ(MERNIO_SUCCESS, MERNIO_Uninit(closed));
    // Closing the same handle a second time is reported as an error.
    EXPECT_EQ(MERNIO_ERROR_BAD_HANDLE, MERNIO_Uninit(closed));
}

TEST_F(DeviceLibraryTest, HandlesAreCounted)
{
    // The one open library is the fixture's. An opening that fails returns null and must not raise
    // the count.
    EXPECT_EQ(1, MERNIOSim_GetOpenLibraryCount());
    MERNIOSim_SetInitFails(1);
    EXPECT_EQ(nullptr, MERNIO_Init());
    EXPECT_EQ(1, MERNIOSim_GetOpenLibraryCount());
}
