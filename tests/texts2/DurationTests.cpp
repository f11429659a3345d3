// Elapsed times and byte counts as text.
#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/GTextUtils.h"
#include "tests/texts2/Texts2TestSupport.h"

namespace
{
class DurationTest : public ShippedTextsTest
{
};

// One row of a table: the four flags stand in the order in which ConvertSecondsToDurationText
// takes them, so a row reads like a call.
struct DurationCase
{
    double seconds;
    bool units, milliseconds, withSeconds, withMinutes;
    const wchar_t* expected;
};
}

TEST_F(DurationTest, Components)
{
    // 90061 is 86400 + 3600 + 60 + 1, one of each part, and gives 1:01:01:01. Days are not padded,
    // while hours, minutes and seconds take two digits. Leading parts that are zero are left out,
    // but once a larger part is shown the zeros after it stay, as in 01:00:05.
    const DurationCase cases[] = {
        {45, false, false, true, true, L"45"},
        {5, false, false, true, true, L"05"},
        {65, false, false, true, true, L"01:05"},
        {3605, false, false, true, true, L"01:00:05"},
        {90061, false, false, true, true, L"1:01:01:01"},
        {10 * 86400 + 7, false, false, true, true, L"10:00:00:07"},
        {0, false, false, true, true, L"00"},
        {59.999, false, false, true, true, L"59"},   // truncated, never rounded
        // Without minutes only days and hours, nothing after the hours.
        {90061, false, false, true, false, L"1:01"},
        {3599, false, false, true, false, L""},
        // Minutes without seconds end with the minutes.
        {3660, false, false, false, true, L"01:01"},
        {59, false, false, false, true, L""},
    };
    // The seconds are added to the message because all rows fail at the same source line.
    for (const DurationCase& c : cases)
        EXPECT_EQ(c.expected, ConvertSecondsToDurationText(c.seconds, c.units, c.milliseconds, c.withSeconds, c.withMinutes))
            << c.seconds;
}

TEST_F(DurationTest, MillisecondsAreTruncated)
{
    // 2.5 and 2.125 are exact in binary and so test the digits alone; the other fractions are not,
    // and show what cutting off does to the nearest double.
    const DurationCase cases[] = {
        {2.5, false, true, true, true, L"02.500"},
        {2.125, false, true, true, true, L"02.125"},
        {2.007, false, true, true, true, L"02.007"},
        {2.05, false, true, true, true, L"02.049"},   // the nearest double lies just below 2.05
        {62.03, false, true, true, true, L"01:02.030"},
        {0, false, true, true, true, L"00.000"},
    };
    for (const DurationCase& c : cases)
        EXPECT_EQ(c.expected, ConvertSecondsToDurationText(c.seconds, c.units, c.milliseconds, c.withSeconds, c.withMinutes))
            << c.seconds;
}

TEST_F(DurationTest, UnitsFollowTheirNumbers)
{
    // Shipped abbreviations: d, h, m, s.
    EXPECT_EQ(L"1d:01h:01m:01s", ConvertSecondsToDurationText(90061, true, false, true, true));
    // The letter follows the milliseconds, since they belong to the seconds: 02.500s.
    EXPECT_EQ(L"02.500s", ConvertSecondsToDurationText(2.5, true, true, true, true));
    // 5400 seconds are 1 hour and 30 minutes; with seconds switched off the text ends with the
    // unit of the minutes.
    EXPECT_EQ(L"01h:30m", ConvertSecondsToDurationText(5400, true, false, false, true));
}

TEST_F(DurationTest, NegativeAndUnreadableDurationsAreZero)
{
    EXPECT_EQ(L"00", ConvertSecondsToDurationText(-5, false, false, true, true));
    // NaN compares false with every number, so a test for less than zero alone would not catch it.
    EXPECT_EQ(L"00", ConvertSecondsToDurationText(std::nan(""), false, false, true, true));
}

TEST_F(DurationTest, FileSizesShowTheTrueSize)
{
    // Units are decimal and cut off, not rounded: 999999 bytes are 999 KB, one byte more is 1 MB,
    // and 1500000 is still 1 MB. Sizes below 1000 bytes show as 0 KB, and so does a negative size.
    struct Case
    {
        double bytes;
        // When false, megabytes are the largest unit, so 5000000000 bytes become 5000 MB instead
        // of 5 GB.
        bool gigabytes;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {0, true, L"0 KB"},
        {999, true, L"0 KB"},
        {999999, true, L"999 KB"},
        {1000000, true, L"1 MB"},
        {1500000, true, L"1 MB"},
        {999999999, true, L"999 MB"},
        {1000000000, true, L"1 GB"},
        {2500000000.0, true, L"2 GB"},
        {5000000000.0, false, L"5000 MB"},
        {-10, true, L"0 KB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GetFileSizeText(c.bytes, c.gigabytes)) << c.bytes;
}
