// Numbers as text and text as numbers.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
// Pins down how numbers become text and text becomes numbers, with tables of cases and with
// independent references: a wide stream, printf and from_chars. The decimal separator comes from
// the application's preferences and not from an argument, so tests that need a comma set it there
// before they convert. Tests without an application object read and write with the point. The
// settings tests at the end look numbers up by key in a temporary copy of the strings files and
// reset the caches before and after.
const double kInf = std::numeric_limits<double>::infinity();

// Strings from the shipped files and an application object.
class NumberTest : public ::testing::Test
{
protected:
    // Members are built in order and destroyed in reverse, so the folder is in place before the
    // application object starts and until it has gone.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

class CommaNumberTest : public NumberTest
{
protected:
    // SetUp runs after the members are built, so the preferences already exist here.
    void SetUp() override { GetAppPrefs()->SetNumberLocale(CommaLocale(false)); }
};

// The classic text serves twice: as the result in the classic locale, and in the comma locale when
// the point is forced.
struct FormatCase
{
    double value;
    int precision;
    int mode;
    const wchar_t* classic;   // in the classic locale
    const wchar_t* comma;     // with "," as decimal separator
};

// In mode 1 a fixed text of ten characters or more gives way to a shorter scientific one.
// 12345.678 has nine and stays; 123456789.00 has twelve and becomes 1.23E+08. 0.5000000000 also
// has twelve, but its scientific form is longer, so it stays.
const FormatCase kFormatCases[] = {
    // Mode 0: 12 significant digits, %G.
    {0.1, 0, 0, L"0.1", L"0,1"},
    {1234567.891, 0, 0, L"1234567.891", L"1234567,891"},
    {0.00001, 0, 0, L"1E-05", L"1E-05"},
    {0.0001, 0, 0, L"0.0001", L"0,0001"},
    {1e20, 0, 0, L"1E+20", L"1E+20"},
    {1125899906842624.0, 0, 0, L"1.12589990684E+15", L"1,12589990684E+15"},
    {123456789012.0, 5, 0, L"123456789012", L"123456789012"},
    {1234567890123.0, 5, 0, L"1.23456789012E+12", L"1,23456789012E+12"},
    {-0.0, 3, 0, L"-0", L"-0"},
    {-2.5, 99, 0, L"-2.5", L"-2,5"},
    // Mode 1: fixed decimals, no negative zero.
    {2.5, 2, 1, L"2.50", L"2,50"},
    {-0.001, 2, 1, L"0.00", L"0,00"},
    {-0.5, 0, 1, L"0", L"0"},
    {-0.0, 1, 1, L"0.0", L"0,0"},
    {-1.0, 0, 1, L"-1", L"-1"},
    {-1.5, 0, 1, L"-2", L"-2"},
    {-0.9999, 2, 1, L"-1.00", L"-1,00"},
    {0.125, 2, 1, L"0.12", L"0,12"},   // the binary value is exactly halfway
    // Mode 1: long texts may turn scientific.
    {12345.678, 3, 1, L"12345.678", L"12345,678"},
    {123456789.0, 2, 1, L"1.23E+08", L"1,23E+08"},
    {12345678.5, 1, 1, L"1.2E+07", L"1,2E+07"},
    {1000000000.0, 0, 1, L"1E+09", L"1E+09"},
    {0.5, 10, 1, L"0.5000000000", L"0,5000000000"},
    {-123456.0, 3, 1, L"-1.235E+05", L"-1,235E+05"},
    // Mode 3: fixed up to 7 decimals, else general.
    {1.23456789, 7, 3, L"1.2345679", L"1,2345679"},
    {1.23456789, 8, 3, L"1.23456789", L"1,23456789"},
    {-0.0001, 2, 3, L"0.00", L"0,00"},
    // Mode 4: scientific.
    {1234.5, 2, 4, L"1.23E+03", L"1,23E+03"},
    {0.0, 3, 4, L"0.000E+00", L"0,000E+00"},
    {-6.02e-23, 0, 4, L"-6E-23", L"-6E-23"},
    {1e100, 1, 4, L"1.0E+100", L"1,0E+100"},
    // A negative precision turns every mode into mode 0.
    {1234.5, -1, 4, L"1234.5", L"1234,5"},
    {1234.5, -3, 1, L"1234.5", L"1234,5"},
    {2.5, -1, 7, L"2.5", L"2,5"},
    // Mode 2: significant figures, padded with zeros.
    {1.5, 4, 2, L"1.500", L"1,500"},
    {100.0, 4, 2, L"100.0", L"100,0"},
    {-100.0, 4, 2, L"-100.0", L"-100,0"},
    {1e10, 3, 2, L"1.00E+10", L"1,00E+10"},
    {123456.0, 3, 2, L"1.23E+05", L"1,23E+05"},
    {0.0, 3, 2, L"0", L"0"},
    {-0.0012, 2, 2, L"-0.0012", L"-0,0012"},
    {0.5, 3, 2, L"0.500", L"0,500"},
    {7.0, 0, 2, L"7", L"7"},
    {2e-7, 3, 2, L"2.00E-07", L"2,00E-07"},
    // Other modes give an empty text.
    {2.5, 2, 5, L"", L""},
    {2.5, 2, -1, L"", L""},
};

// Joins the application fixture with WithParamInterface, because TestWithParam would bring in
// ::testing::Test as a base a second time.
class FormatTable : public NumberTest, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(FormatTable, ClassicLocale)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(cppstring(c.classic), ConvertRealToString(c.value, c.precision, c.mode, false));
    // In the classic locale the separator is a point already, so forcing it must change nothing.
    EXPECT_EQ(cppstring(c.classic), ConvertRealToString(c.value, c.precision, c.mode, true));
}

TEST_P(FormatTable, CommaLocaleAndForcedPoint)
{
    GetAppPrefs()->SetNumberLocale(CommaLocale(false));
    const FormatCase& c = GetParam();
    EXPECT_EQ(cppstring(c.comma), ConvertRealToString(c.value, c.precision, c.mode, false));
    EXPECT_EQ(cppstring(c.classic), ConvertRealToString(c.value, c.precision, c.mode, true));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTable, ::testing::ValuesIn(kFormatCases));

TEST_F(NumberTest, NotFiniteGivesNotANumberTextInEveryMode)
{
    cppstring nan = GetStringByKey(L"IDSX_NOT_A_NUMBER");
    EXPECT_EQ(cppstring(L"NaN"), nan);
    // Modes -1 and 5 give an empty text for finite values, yet here they must give the
    // not-a-number text too, so the check for finite values has to come before the choice of mode.
    // Both infinities give the same text, without a sign.
    for (double value : {kNaN, kInf, -kInf})
        for (int mode = -1; mode <= 5; ++mode)
            for (bool force : {false, true})
            {
                EXPECT_EQ(nan, ConvertRealToString(value, 3, mode, force)) << value << " mode " << mode;
                EXPECT_EQ(nan, ConvertRealToString(value, -2, mode, force));
            }
    EXPECT_EQ(nan, ConvertRealToSigFigString(kNaN, 3));
    EXPECT_EQ(nan, ConvertRealToDisplayString(kInf, 2, true));
}

TEST_F(CommaNumberTest, GroupingLocaleGroupsTheIntegerPart)
{
    // Replaces the locale set in SetUp, which has the comma but no grouping.
    GetAppPrefs()->SetNumberLocale(CommaLocale(true));
    EXPECT_EQ(cppstring(L"1.234.567,891"), ConvertRealToString(1234567.891, 0, 0));
    EXPECT_EQ(cppstring(L"1.234,5"), ConvertRealToString(1234.5, 1, 1));
    // Scientific notation has a single digit before the separator, so there is nothing to group.
    EXPECT_EQ(cppstring(L"1,23E+03"), ConvertRealToString(1234.5, 2, 4));
    EXPECT_EQ(cppstring(L"12"), ConvertRealToString(12.0, 0, 0));
}

// The program's texts must be those of a wide stream imbued with the number
// locale; checked over many values of every magnitude.
cppstring StreamText(double value, int precision, std::ios_base::fmtflags notation, const std::locale& loc)
{
    std::wostringstream out;
    out.imbue(loc);
    out << std::uppercase << std::setprecision(precision);
    // A notation of 0 clears both fixed and scientific, which leaves the general form, as %G gives
    // it.
    out.setf(notation, std::ios_base::floatfield);
    out << value;
    return out.str();
}

TEST_F(NumberTest, TextsMatchTheStreamOverManyValues)
{
    // The fixed seed makes a run repeat the same values, so a failure can be reproduced with the
    // same library.
    std::mt19937_64 random(20081121);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> decimals(0, 9);
    for (bool comma : {false, true})
    {
        std::locale loc = comma ? CommaLocale(false) : std::locale::classic();
        GetAppPrefs()->SetNumberLocale(loc);
        for (int i = 0; i < 4000; ++i)
        {
            double value = mantissa(random) * std::pow(10.0, exponent(random));
            // Multiples of 1/8 are exact in binary, so 0.125 at two decimals is a true tie. Random
            // values would hardly ever hit one.
            if (i % 7 == 0)
                value = std::round(value * 8.0) / 8.0;   // halfway cases
            int p = decimals(random);
            // Mode 0 ignores a precision that is not negative, so p is passed while the reference
            // stays at 12 digits.
            ASSERT_EQ(StreamText(value, 12, std::ios_base::fmtflags(0), loc), ConvertRealToString(value, p, 0))
                << value;
            ASSERT_EQ(StreamText(value, p, std::ios_base::scientific, loc), ConvertRealToString(value, p, 4))
                << value;
            cppstring fixed = StreamText(value, p, std::ios_base::fixed, loc);
            cppstring mode1 = ConvertRealToString(value, p, 1);
            // Without a digit from 1 to 9 the value was rounded to zero. The stream may then write
            // -0.00 where mode 1 gives 0.00, so the two cannot be compared.
            if (fixed.find_first_of(L"123456789") == cppstring::npos)
                continue;   // negative zero, shown in the table cases
            if (fixed.size() < 10)
                ASSERT_EQ(fixed, mode1) << value;
            else
            {
                cppstring scientific = StreamText(value, p, std::ios_base::scientific, loc);
                ASSERT_EQ(scientific.size() < fixed.size() ? scientific : fixed, mode1) << value;
            }
        }
    }
}

TEST_F(NumberTest, FixedTextOfHugeValuesAndManyDecimals)
{
    // Fixed text would need 502 characters, 301 digits before the point and 200 after it, against
    // 207 in scientific form. In the second case 0.25 takes 302 characters fixed and 306
    // scientific, so there the fixed text wins.
    cppstring text = ConvertRealToString(1e300, 200, 1);
    EXPECT_EQ(StreamText(1e300, 200, std::ios_base::scientific, std::locale::classic()), text);
    cppstring many = ConvertRealToString(0.25, 300, 1);
    EXPECT_EQ(StreamText(0.25, 300, std::ios_base::fixed, std::locale::classic()), many);
}

// Mode 1 as printf writes it: fixed without negative zero, scientific when
// that is shorter than a fixed text of ten characters or more.
cppstring PrintfModeOneText(double value, int decimals)
{
    // The longest text written here, -1e300's magnitude with 19 decimals, needs about 320
    // characters, so 512 leaves room.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // The minus goes only when no digit but zero is left: -0.001 at two decimals gives 0.00, while
    // -0.9999 rounds to -1.00 and keeps its sign.
    if (value > -1.0 && value <= 0.0 && text.find_first_of("123456789") == std::string::npos &&
        text.find('-') != std::string::npos)
        text.erase(text.find('-'), 1);
    if (text.size() >= 10)
    {
        std::snprintf(buffer, sizeof buffer, "%.*E", decimals, value);
        // A tie keeps the fixed text: 12345.6789 at four decimals takes ten characters either way.
        if (std::strlen(buffer) < text.size())
            text = buffer;
    }
    return cppstring(text.begin(), text.end());
}

// Fixed texts are worked out exactly for up to 17 decimals; halfway values,
// carries, the largest and smallest magnitudes and subnormals must come out
// as printf writes them, and so must the decimals past that range.
TEST_F(NumberTest, FixedTextsMatchPrintfAtEveryDecimalCount)
{
    // These sit at the edges of exact arithmetic: 1.8446744073709552e19 is 2 to the power 64, just
    // past a 64-bit integer, and 4.9e-324 is the smallest subnormal. 0.9999999 carries into a new
    // leading digit at six decimals or fewer.
    std::vector<double> values = {0.0,     -0.0,    0.1,        0.125,      -0.375,       2.5,
                                  -2.5,    0.995,   1.005,      0.9999999,  -0.0000001,   1e-300,
                                  -1e-300, 1e300,   4.9e-324,   2.2250738585072014e-308,  9007199254740993.0,
                                  123456789.125,    1.8446744073709552e19,  1.8446744073709552e12,
                                  9.999999999999999e17, 0.5e-17, 7.0,       -1.0,         1e15};
    // An odd number over 2 to the power k has exactly k decimals and ends in 5, so it is a tie at
    // k - 1 decimals: 1.5 at none, 0.25 at one.
    for (int k = 1; k <= 64; ++k)
        values.push_back(std::ldexp(1.0, -k) * (k % 2 ? 3.0 : 1.0));
    std::mt19937_64 random(1991);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-25, 25);
    for (int i = 0; i < 3000; ++i)
    {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        // A third of the values become multiples of 1/1024, which have at most ten decimals and so
        // bring further exact ties and short endings.
        values.push_back(i % 3 == 0 ? std::round(value * 1024.0) / 1024.0 : value);
    }
    for (double value : values)
        for (int decimals = 0; decimals <= 19; ++decimals)
            ASSERT_EQ(PrintfModeOneText(value, decimals), ConvertRealToString(value, decimals, kRealFormatFixed))
                << std::setprecision(17) << value << " with " << decimals << " decimals";
}

TEST_F(CommaNumberTest, AppendedTextFollowsWhatIsThere)
{
    struct Case
    {
        double value;
        int precision;
        int mode;
        const wchar_t* appended;
    };
    const Case cases[] = {
        {-0.001, 2, kRealFormatFixed, L"0,00"},          {123456789.0, 2, kRealFormatFixed, L"1,23E+08"},
        {-2.5, 1, kRealFormatFixed, L"-2,5"},            {0.1, 0, kRealFormatGeneral, L"0,1"},
        {1.5, 4, kRealFormatSigFigs, L"1,500"},          {1234.5, 2, kRealFormatScientific, L"1,23E+03"},
        {kNaN, 2, kRealFormatFixed, nullptr},
    };
    for (const Case& c : cases)
    {
        // A null entry means the not-a-number text, which is looked up in the strings table and
        // not spelled out in the cases.
        const cppstring appended = c.appended != nullptr ? c.appended : GetStringByKey(L"IDSX_NOT_A_NUMBER");
        // The prefix holds a sign and digits that must stay as they are.
        cppstring text = L"-7,0;";
        // For -0.001 the new part loses its minus. That search has to begin behind the old text,
        // or the minus of -7 would be removed instead.
        AppendRealToString(c.value, c.precision, c.mode, text);
        EXPECT_EQ(L"-7,0;" + appended, text) << c.value;
        EXPECT_EQ(appended, ConvertRealToString(c.value, c.precision, c.mode)) << c.value;
    }
}

TEST_F(NumberTest, RoundedAndDisplayForms)
{
    EXPECT_EQ(cppstring(L"1.23"), ConvertRealToRoundedString(1.2345, 2));
    // Ties go upward here, -1.5 to -1 and 2.5 to 3, whereas the fixed format writes -1.5 without
    // decimals as -2.
    EXPECT_EQ(cppstring(L"-1"), ConvertRealToRoundedString(-1.5, 0));
    EXPECT_EQ(cppstring(L"3"), ConvertRealToRoundedString(2.5, 0));
    // A negative count rounds to the left of the point: -2 means whole hundreds.
    EXPECT_EQ(cppstring(L"1200"), ConvertRealToRoundedString(1234.5, -2));
    // The last argument chooses what the count means: two decimals when true, four significant
    // figures when false.
    EXPECT_EQ(cppstring(L"2.50"), ConvertRealToDisplayString(2.5, 2, true));
    EXPECT_EQ(cppstring(L"1.500"), ConvertRealToDisplayString(1.5, 4, false));
}

struct IntegerCase
{
    const char* text;
    bool isInteger;
    // The value expected in the output, which is 0 when the text is no integer.
    int32_t value;
};

class IntegerTable : public ::testing::TestWithParam<IntegerCase>
{
};

TEST_P(IntegerTable, WideAndNarrow)
{
    const IntegerCase& c = GetParam();
    cppstring wide = ConvertUTF8ToWide(c.text);
    // The odd starting value shows that a failed reading still writes 0 to the output; it is set
    // again before the narrow form is tried.
    int32_t out = 12345;
    EXPECT_EQ(c.isInteger, IsIntegerString(wide, &out));
    EXPECT_EQ(c.value, out);
    EXPECT_EQ(c.isInteger, IsIntegerString(wide));
    EXPECT_EQ(c.value, ConvertStringToInt(wide));
    out = 12345;
    EXPECT_EQ(c.isInteger, IsNarrowIntegerString(c.text, &out));
    EXPECT_EQ(c.value, out);
    EXPECT_EQ(c.value, ConvertNarrowStringToInt(c.text));
}

// A number at the start is enough, whatever follows: 1.5 reads as 1. A number outside 32 bits
// counts as no integer and gives 0, not the nearest limit.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerTable,
                         ::testing::Values(IntegerCase{"  12abc", true, 12}, IntegerCase{"\t-7", true, -7},
                                           IntegerCase{" +3", true, 3}, IntegerCase{"1.5", true, 1},
                                           IntegerCase{"007", true, 7}, IntegerCase{"", false, 0},
                                           IntegerCase{"-", false, 0}, IntegerCase{"+", false, 0},
                                           IntegerCase{"abc", false, 0}, IntegerCase{"- 5", false, 0},
                                           IntegerCase{"2147483647", true, 2147483647},
                                           IntegerCase{"-2147483648", true, INT32_MIN},
                                           IntegerCase{"2147483648", false, 0},
                                           IntegerCase{"-2147483649", false, 0},
                                           IntegerCase{"99999999999", false, 0},
                                           IntegerCase{"123456789012345678901234567890", false, 0}));

// ok tells whether the whole text was a number. A value may be delivered even when it is false:
// 3.5x gives 3.5, and NaN means that nothing was read.
struct ParseCase
{
    const wchar_t* text;
    bool ok;
    double value;   // NaN: the delivered value is NaN
};

class ParseTable : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTable, ClassicReading)
{
    const ParseCase& c = GetParam();
    double out = 777.0;
    EXPECT_EQ(c.ok, ParseReal(c.text, &out)) << "text: " << ConvertWideToUTF8(c.text);
    // NaN is unequal even to itself, so it needs a check of its own.
    if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(out)) << out;
    else
    {
        EXPECT_EQ(c.value, out);
        // -0.0 equals 0.0 in a comparison, so the sign has to be compared separately.
        EXPECT_EQ(std::signbit(c.value), std::signbit(out));
    }
    EXPECT_EQ(c.ok, ParseReal(c.text));
    // Without an application object, "." is the separator.
    EXPECT_EQ(c.ok, ParseLocalizedReal(c.text));
}

// Values a double can hold are cut to the limits and still accepted, as 1e300 becomes 1e99. 1e400
// does not fit a double and fails with NaN. 1e-400 underflows to zero and is not raised to
// 1.1e-99, while -1e-120 is raised and turns positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTable,
    ::testing::Values(ParseCase{L" 3.5 ", true, 3.5}, ParseCase{L"\n2.5\t", true, 2.5},
                      ParseCase{L"3.5x", false, 3.5}, ParseCase{L"", false, kNaN},
                      // Trailing characters do not lift the magnitude limits.
                      ParseCase{L"2.2e99x", false, 1e99}, ParseCase{L"-2.2e99 x", false, -1e99},
                      ParseCase{L"1e-120x", false, 1.1e-99}, ParseCase{L"1e300,5", false, 1e99},
                      ParseCase{L"   ", false, kNaN}, ParseCase{L"1e300", true, 1e99},
                      ParseCase{L"-1e300", true, -1e99}, ParseCase{L"1e-120", true, 1.1e-99},
                      ParseCase{L"-1e-120", true, 1.1e-99}, ParseCase{L"1e-400", true, 0.0},
                      ParseCase{L"1e400", false, kNaN}, ParseCase{L"-1e400", false, kNaN},
                      ParseCase{L"3,5", false, 3.0}, ParseCase{L"1.2.3", false, 1.2},
                      ParseCase{L".5", true, 0.5}, ParseCase{L"5.", true, 5.0}, ParseCase{L"+2", true, 2.0},
                      ParseCase{L"-0", true, -0.0}, ParseCase{L"2E3", true, 2000.0},
                      ParseCase{L"2e-3", true, 0.002}, ParseCase{L"1e5e", false, 1e5},
                      ParseCase{L"1e5.3", false, 1e5}, ParseCase{L"0x10", false, 0.0},
                      // An exponent mark without digits, or no digits at all: nothing read.
                      ParseCase{L"1e", false, kNaN}, ParseCase{L"1e+", false, kNaN},
                      ParseCase{L"-", false, kNaN}, ParseCase{L".", false, kNaN}, ParseCase{L"e5", false, kNaN},
                      ParseCase{L"- 5", false, kNaN}, ParseCase{L"inf", false, kNaN},
                      // Longer than any short number.
                      ParseCase{L"0.100000000000000005551115123125782702118158340454101562500000000000001", true, 0.1},
                      ParseCase{L"-10000000000000000000000000000000000000000000000000000000000000000000000", true,
                                -1e70},
                      ParseCase{L"nan", false, kNaN}, ParseCase{L"abc", false, kNaN}));

// Short decimals are read without from_chars; every one must give the very
// double from_chars gives, negative zero included.
TEST(ParseReal, ShortDecimalsReadBitForBit)
{
    // The fixed texts probe the limits of a short path: 15 and 16 nines, many leading zeros, and
    // 4503599627370497.5, which lies halfway between two doubles and must round to the even one,
    // ending in 498.
    std::vector<std::string> texts = {"0",     "-0",     "-0.0",  "+0.5",  "5.",    ".5",   "-.5",
                                      "0.1",   "0.3",    "1e5",   "2.5E-3", "999999999999999",
                                      "9999999999999999",  "0.000000000000001", "123456.789012345",
                                      "1234567.8901234567", "00000000000000001.5", "4503599627370497.5"};
    std::mt19937_64 random(314);
    for (int i = 0; i < 20000; ++i)
    {
        // The remainder stays below 10 to the power 15, so the digits alone fit a double exactly.
        std::string text = std::to_string(random() % 1000000000000000ull);
        // The + 1 lets the point also stand behind the last digit; position 0 puts it before the
        // first.
        const size_t point = random() % (text.size() + 1);
        text.insert(point, ".");
        if (random() % 2)
            text.insert(0, "-");
        texts.push_back(text);
    }
    for (const std::string& text : texts)
    {
        // from_chars accepts a leading minus but no plus, so the plus is skipped for the
        // reference.
        const size_t skip = text[0] == '+' ? 1 : 0;
        double expected = 0.0;
        const std::from_chars_result r = std::from_chars(text.data() + skip, text.data() + text.size(), expected);
        ASSERT_EQ(std::errc(), r.ec) << text;
        double value = 1.0;
        ASSERT_TRUE(ParseReal(cppstring(text.begin(), text.end()), &value)) << text;
        // Comparing the bytes tells -0.0 from 0.0 and shows a difference in the last bit, which
        // printed values could hide.
        ASSERT_EQ(0, std::memcmp(&expected, &value, sizeof value)) << text << " gave " << value;
    }
}

TEST_F(CommaNumberTest, LocalizedSeparatorIsAccepted)
{
    double out = 0.0;
    EXPECT_TRUE(ParseLocalizedReal(L"3,5", &out));
    EXPECT_EQ(3.5, out);
    EXPECT_TRUE(ParseLocalizedReal(L" -1,25e2 ", &out));
    EXPECT_EQ(-125.0, out);
    // The point stays valid beside the comma of the locale.
    EXPECT_TRUE(ParseLocalizedReal(L"3.5", &out));
    EXPECT_EQ(3.5, out);
    // A second separator ends the number: 1.2 is delivered, but the text as a whole is refused.
    EXPECT_FALSE(ParseLocalizedReal(L"1,2,3", &out));
    EXPECT_EQ(1.2, out);
    // ParseReal itself knows only ".".
    EXPECT_FALSE(ParseReal(L"3,5", &out));
    EXPECT_EQ(3.0, out);
    // Unlike ParseReal, this conversion follows the locale, so the same text gives 3.5 and not 3.
    EXPECT_EQ(3.5, ConvertStringToReal(L"3,5"));
}

TEST_F(NumberTest, PointSeparatorRefusesComma)
{
    double out = 0.0;
    // It does not work the other way round: with the point as separator a comma ends the number
    // after the 3.
    EXPECT_FALSE(ParseLocalizedReal(L"3,5", &out));
    EXPECT_EQ(3.0, out);
}

TEST(ConvertStringToReal, NumberFromTheStartOrNaN)
{
    EXPECT_TRUE(std::isnan(ConvertStringToReal(L"abc")));
    EXPECT_TRUE(std::isnan(ConvertStringToReal(L"")));
    // The text behind the number does not matter here, as there is no result that could report it.
    EXPECT_EQ(12.0, ConvertStringToReal(L"12abc"));
    EXPECT_EQ(1e99, ConvertStringToReal(L"1e300"));
    // The number read before other text is delivered within the limits too.
    EXPECT_EQ(1e99, ConvertStringToReal(L"1e300x"));
    EXPECT_EQ(2.5, ConvertNarrowStringToReal("2.5abc"));
    EXPECT_EQ(-3e5, ConvertNarrowStringToReal("  -3e5"));
    EXPECT_TRUE(std::isnan(ConvertNarrowStringToReal("volts")));
}

TEST(LimitValueMagnitude, KeepsWithinLimitsAndRaisesTinyMagnitudesToThePositiveLeast)
{
    EXPECT_EQ(1.1e-99, LimitValueMagnitude(-1e-120));
    EXPECT_EQ(1.1e-99, LimitValueMagnitude(-std::numeric_limits<double>::denorm_min()));
    EXPECT_EQ(1.1e-99, LimitValueMagnitude(1e-120));
    EXPECT_EQ(1.1e-99, LimitValueMagnitude(std::numeric_limits<double>::denorm_min()));
    EXPECT_EQ(1.1e-99, LimitValueMagnitude(1.1e-99));
    // Zero is exempt from the least magnitude and keeps its sign; the raising applies to values
    // that are small but not zero.
    EXPECT_EQ(0.0, LimitValueMagnitude(0.0));
    EXPECT_TRUE(std::signbit(LimitValueMagnitude(-0.0)));
    EXPECT_EQ(1e99, LimitValueMagnitude(2e99));
    EXPECT_EQ(-1e99, LimitValueMagnitude(-2e99));
    EXPECT_EQ(1e99, LimitValueMagnitude(1e99));
    // Infinities are cut like other large values, but NaN passes through, so callers must still
    // expect it.
    EXPECT_EQ(1e99, LimitValueMagnitude(kInf));
    EXPECT_EQ(-1e99, LimitValueMagnitude(-kInf));
    EXPECT_EQ(-42.5, LimitValueMagnitude(-42.5));
    EXPECT_TRUE(std::isnan(LimitValueMagnitude(kNaN)));
}

TEST_F(NumberTest, TrimTrailingZeros)
{
    EXPECT_EQ(cppstring(L"1.5"), TrimTrailingZeros(L"1.500"));
    EXPECT_EQ(cppstring(L"2"), TrimTrailingZeros(L"2.000"));
    // Without a separator the zeros belong to the integer and have to stay.
    EXPECT_EQ(cppstring(L"100"), TrimTrailingZeros(L"100"));
    // A text with an exponent is left whole, in either letter case. Cutting zeros from its end
    // would turn E+10 into E+1.
    EXPECT_EQ(cppstring(L"1.50E+10"), TrimTrailingZeros(L"1.50E+10"));
    EXPECT_EQ(cppstring(L"1.50e3"), TrimTrailingZeros(L"1.50e3"));
    // The separator follows the preferences: from here on the point is no decimal separator, so
    // 1.500 keeps its zeros.
    GetAppPrefs()->SetNumberLocale(CommaLocale(false));
    EXPECT_EQ(cppstring(L"1,5"), TrimTrailingZeros(L"1,500"));
    EXPECT_EQ(cppstring(L"1.500"), TrimTrailingZeros(L"1.500"));
}

TEST(ConvertNumberToHexString, FourOrTwoLowerCaseDigits)
{
    EXPECT_EQ(cppstring(L"1a2b"), ConvertNumberToHexString(0x1A2B, false));
    EXPECT_EQ(cppstring(L"0000"), ConvertNumberToHexString(0, false));
    EXPECT_EQ(cppstring(L"ffff"), ConvertNumberToHexString(65535, false));
    EXPECT_EQ(cppstring(L"00ff"), ConvertNumberToHexString(255, false));
    EXPECT_EQ(cppstring(L"ff"), ConvertNumberToHexString(255, true));
    // The short form shows the low byte, so 0x1234 gives 34.
    EXPECT_EQ(cppstring(L"34"), ConvertNumberToHexString(0x1234, true));
    EXPECT_EQ(cppstring(L"05"), ConvertNumberToHexString(5, true));
    // Outside 0 to 65535 only the low 16 bits are shown.
    EXPECT_EQ(cppstring(L"2345"), ConvertNumberToHexString(0x12345, false));
    EXPECT_EQ(cppstring(L"ffff"), ConvertNumberToHexString(-1, false));
}

TEST_F(NumberTest, BCDByteText)
{
    cppstring q = GetStringByKey(L"IDSX_QUESTIONMARK");
    EXPECT_EQ(cppstring(L"42"), ConvertBCDByteToText(0x42));
    EXPECT_EQ(cppstring(L"09"), ConvertBCDByteToText(0x09));
    // Each half of the byte is one decimal digit. A half above 9 becomes the question mark text
    // while the other half still shows: 0x4A gives 4 and then the mark.
    EXPECT_EQ(L"4" + q, ConvertBCDByteToText(0x4A));
    EXPECT_EQ(q + L"4", ConvertBCDByteToText(0xA4));
    EXPECT_EQ(q + q, ConvertBCDByteToText(0xFF));
}

TEST(ExtractWildcardNumber, NumberAtTheStar)
{
    // The digits at the star count in units of 0.00001: 00150000 gives 1.5, and 42 below gives
    // 0.00042. The folder part of the path is ignored.
    EXPECT_DOUBLE_EQ(1.5, ExtractWildcardNumber(L"/data/run00150000.txt", L"run*.txt"));
    EXPECT_DOUBLE_EQ(0.00042, ExtractWildcardNumber(L"C:\\x\\img42.png", L"img*.png"));
    // The reduced name ends before the star, or exactly at it.
    EXPECT_EQ(0.0, ExtractWildcardNumber(L"ab.txt", L"abcd*.txt"));
    EXPECT_EQ(0.0, ExtractWildcardNumber(L"abcd.txt", L"abcd*.txt"));
    // A pattern without a star gives 0, even though the name holds a number.
    EXPECT_EQ(0.0, ExtractWildcardNumber(L"run123.txt", L"run.txt"));
    EXPECT_EQ(0.0, ExtractWildcardNumber(L"runabc.txt", L"run*.txt"));
}

// Strings files copied from the shipped ones with settings of the tests added.
class NumberSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string shipped = ConvertWideToUTF8(TestTopLevelFolder()) + "Support";
        // The settings are added to a copy, so the shipped files stay as they are.
        std::filesystem::copy(shipped, fFolder.Path() + "Support", std::filesystem::copy_options::recursive);
        std::ofstream settings(fFolder.Path() + "Support/UserSettings.txt", std::ios::app);
        // The leading newline keeps the first entry off the last line of the file, should that
        // line have no end.
        settings << "\nIDSX_TEST_NUMBER_SETTING   \"2.5\"\n"
                    "IDSX_TEST_WORD_SETTING     \"volts\"\n"
                    "IDSX_TEST_HUGE_SETTING     \"1e400\"\n"
                    "IDSX_TEST_LIMITED_SETTING  \"-1e300\"\n";
        // Closing writes the text out; it must happen before a lookup loads the file.
        settings.close();
        fTop.reset(new ScopedTopLevelFolder(fFolder.WidePath()));
        // Both caches may still hold entries from a test that used another folder, so they are
        // emptied once the new folder is set.
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
    }
    void TearDown() override
    {
        // The caches are emptied again so that later tests do not see entries from the temporary
        // folder.
        ResetNumberCacheForTesting();
        ResetStringTableForTesting();
        fTop.reset();
    }

    // Declared before fTop, so it is destroyed after it. TearDown has by then already let go of
    // the folder setting.
    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

TEST_F(NumberSettingsTest, ReadsNumberOrDefault)
{
    EXPECT_EQ(2.5, GetNumberByKey(L"IDSX_TEST_NUMBER_SETTING", 9.0));
    EXPECT_EQ(9.0, GetNumberByKey(L"IDSX_TEST_WORD_SETTING", 9.0));
    // 1e400 cannot be read as a double, so the default is given. The -1e300 below can be read and
    // is cut to -1e99.
    EXPECT_EQ(4.0, GetNumberByKey(L"IDSX_TEST_HUGE_SETTING", 4.0));
    EXPECT_EQ(-1e99, GetNumberByKey(L"IDSX_TEST_LIMITED_SETTING", 0.0));
}

TEST_F(NumberSettingsTest, FirstDefaultIsCached)
{
    EXPECT_EQ(9.0, GetNumberByKey(L"IDSX_TEST_WORD_SETTING", 9.0));
    // The default of the first call was stored under the key, so the 1.0 given here has no effect
    // until the cache is reset.
    EXPECT_EQ(9.0, GetNumberByKey(L"IDSX_TEST_WORD_SETTING", 1.0));
    EXPECT_EQ(2.5, GetNumberByKey(L"IDSX_TEST_NUMBER_SETTING", 0.0));
    ResetNumberCacheForTesting();
    EXPECT_EQ(1.0, GetNumberByKey(L"IDSX_TEST_WORD_SETTING", 1.0));
}

TEST_F(NumberSettingsTest, SafeFromWorkerThreads)
{
    GetStringByKey(L"IDSX_TEST_NUMBER_SETTING");   // the table loads on the main thread
    std::vector<std::thread> workers;
    // The vector has its full size before the threads start, and each thread writes its own 200
    // slots, so no lock is needed.
    std::vector<double> results(8 * 200);
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([t, &results] {
            for (int i = 0; i < 200; ++i)
            {
                const wchar_t* key = i % 2 ? L"IDSX_TEST_NUMBER_SETTING" : L"IDSX_TEST_WORD_SETTING";
                results[size_t(t * 200 + i)] = GetNumberByKey(key, 7.0);
            }
        });
    // The results may be read only after all threads have ended.
    for (std::thread& worker : workers)
        worker.join();
    // Each thread's block begins at a multiple of 200, an even number, so odd slots hold the
    // number setting and even ones the default for the word.
    for (size_t i = 0; i < results.size(); ++i)
        ASSERT_EQ(i % 2 ? 2.5 : 7.0, results[i]);
}
}
