/*
 * Checks numeric, statistics, point, byte, text, settings and trace helpers against fixed expected
 * results, many of them in case tables whose inputs are streamed into the failure message. Most
 * tests call a helper directly and need no setup. The settings tests go through a fixture that
 * copies the Support folder to a temporary place, appends lines to UserSettings.txt and makes that
 * folder the top-level one. Since settings are cached in the process, the fixture drops those
 * caches before each new setup and after each test. The trace and log tests capture the written
 * text and compare it, so spacing and line ends are part of what they fix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
const double kInf = std::numeric_limits<double>::infinity();
}

struct NearCase
{
    double a;
    double b;
    bool nearlyEqual;
};

TEST(NearEquality, RelativeForNonZeroAbsoluteAtZero)
{
    // The rows bracket both bounds from either side. Against zero, 5e-9 passes and 1e-8 does not.
    // For two non-zero values the relative difference counts: 1e-12 on 1000 is 1e-15 and passes,
    // 2e-11 on 1000 is 2e-14 and fails.
    const NearCase cases[] = {
        {0, 5e-9, true},
        {0, -5e-9, true},
        {0, 2e-8, false},
        {1e-8, 0, false},   // the absolute bound is strict
        {1000, 1000.000000000001, true},
        {1000, 1000.00000000002, false},
        {-1, -1.000000000000001, true},   // the larger signed value's magnitude
        {1e-20, 2e-20, false},            // both non-zero: relative, however small
        {-1e-20, 1e-20, false},
        {5, 5, true},
        {1e300, 1e300 * (1 + 4e-15), true},
        {kNaN, kNaN, false},
        {kNaN, 0, false},
    };
    for (const NearCase& c : cases)
    {
        // Both argument orders are tried because the result must not depend on which value comes
        // first; the -1 row would show a scale taken from one side only.
        EXPECT_EQ(c.nearlyEqual, AreNearlyEqual(c.a, c.b)) << c.a << " " << c.b;
        EXPECT_EQ(c.nearlyEqual, AreNearlyEqual(c.b, c.a)) << c.b << " " << c.a;
    }
}

TEST(NearEquality, RangeTests)
{
    // The tested value is the middle argument. The outer two are the bounds, inclusive and in
    // either order, so 12 lies in 1 to 12 and 5 lies in 12 to 1.
    EXPECT_TRUE(IsValueBetween(1, 12, 12));
    EXPECT_TRUE(IsValueBetween(12, 1, 1));
    EXPECT_TRUE(IsValueBetween(12, 5, 1));
    EXPECT_FALSE(IsValueBetween(1, 13, 12));
    EXPECT_FALSE(IsValueBetween(12, 0.5, 1));
    // With a NaN among the arguments the answer is true, not false. The infinite bound below
    // behaves the same way: 100 is not between 1 and -infinity, yet the call accepts it. Callers
    // cannot use this helper to filter out non-finite input.
    EXPECT_TRUE(IsValueBetween(kNaN, 100, 1));
    EXPECT_TRUE(IsValueBetween(1, kNaN, 2));
    EXPECT_TRUE(IsValueBetween(1, 100, kInf * -1));

    // The first argument is the half width, and the limit is strict on both sides: with 1 around
    // 5, both 4 and 6 are outside while 5.999 is inside. Unlike the range test above, NaN is
    // rejected here.
    EXPECT_FALSE(IsWithinHalfWidth(1, 5, 6));
    EXPECT_FALSE(IsWithinHalfWidth(1, 5, 4));
    EXPECT_TRUE(IsWithinHalfWidth(1, 5, 5.999));
    EXPECT_FALSE(IsWithinHalfWidth(1, 5, kNaN));
}

TEST(Numbers, SafeConversions)
{
    // A plain cast of NaN, infinity or an out-of-range double to an integer is undefined in C++.
    // The helper maps non-finite input to 0, cuts fractions toward zero and clamps large finite
    // values to the 32-bit limits, so 1e12 and infinity end up with different results.
    EXPECT_EQ(0, SafeRealToLong(kNaN));
    EXPECT_EQ(0, SafeRealToLong(kInf));
    EXPECT_EQ(0, SafeRealToLong(-kInf));
    EXPECT_EQ(-3, SafeRealToLong(-3.99));
    EXPECT_EQ(3, SafeRealToLong(3.99));
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), SafeRealToLong(1e12));
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), SafeRealToLong(-1e12));

    EXPECT_DOUBLE_EQ(2.0, SafeLog10(100));
    EXPECT_TRUE(std::isnan(SafeLog10(0)));
    EXPECT_TRUE(std::isnan(SafeLog10(-1)));
    EXPECT_TRUE(std::isnan(SafeLog10(kNaN)));
}

TEST(Numbers, CountDecimalPlacesOfTheBinaryValue)
{
    EXPECT_EQ(0, CountDecimalPlaces(0));
    EXPECT_EQ(0, CountDecimalPlaces(-42));
    EXPECT_EQ(1, CountDecimalPlaces(0.1));
    EXPECT_EQ(2, CountDecimalPlaces(0.25));
    EXPECT_EQ(2, CountDecimalPlaces(-0.25));
    // The count follows the stored double, not the digits typed: 123.456 has no exact binary form,
    // and 14 is expected rather than 3.
    EXPECT_EQ(14, CountDecimalPlaces(123.456));
    EXPECT_EQ(0, CountDecimalPlaces(kNaN));
    EXPECT_EQ(0, CountDecimalPlaces(kInf));
    EXPECT_EQ(0, CountDecimalPlaces(1e-100));   // within the tolerance of a whole number
    EXPECT_EQ(3, CountDecimalPlaces(2.125));
}

TEST(Numbers, RoundToSignificantFigures)
{
    // The second argument counts the digits kept after the leading one, so 3 keeps four digits:
    // 1234.5 is 1.2345e3 and becomes 1.235e3. In the same way 0.012345 with 2 keeps 1.23e-2.
    EXPECT_EQ(1235.0, RoundToSignificantFigures(1234.5, 3));
    EXPECT_DOUBLE_EQ(0.0123, RoundToSignificantFigures(0.012345, 2));
    EXPECT_EQ(-2.0, RoundToSignificantFigures(-2.5, 0));   // halves toward +infinity
    EXPECT_EQ(3.0, RoundToSignificantFigures(2.5, 0));
    EXPECT_EQ(0.0, RoundToSignificantFigures(0.0, 5));
    // In doubles 0.3 / 0.1 is 2.9999999999999996; rounding at 12 digits removes that last-bit
    // error and gives exactly 3.
    EXPECT_EQ(3.0, RoundToSignificantFigures(0.3 / 0.1, 12));
    // The scale factor for a value this small is near 1e311, beyond the largest double, so
    // computing it as one power of ten would overflow to infinity.
    EXPECT_DOUBLE_EQ(1.23456789012e-300, RoundToSignificantFigures(1.2345678901234e-300, 11));
    EXPECT_TRUE(std::isnan(RoundToSignificantFigures(kNaN, 3)));
    EXPECT_EQ(kInf, RoundToSignificantFigures(kInf, 3));
}

// One start, end and step with the number of values expected, both ends counted when the steps
// reach them.
struct SequenceCase
{
    double start;
    double end;
    double step;
    uint32_t count;
};

TEST(Numbers, NumberOfSequenceValues)
{
    // The count is the whole number of steps plus one: 0 to 1 by 0.3 gives 0, 0.3, 0.6 and 0.9, so
    // 4. The sign of the step is taken from the direction of the range. Equal ends give 0, and so
    // does NaN; a zero step gives the upper limit of 1000000, which also caps longer ranges.
    const SequenceCase cases[] = {
        {0, 1, 0.1, 11},
        {0, 1, 0.3, 4},
        {5, 1, 2, 3},   // the step turns negative
        {5, 1, -2, 3},
        {1, 5, -2, 3},   // and positive
        {1, 1, 1, 0},
        {0, 1, 0, 1000000},
        {0, 999998, 1, 999999},
        {0, 999999, 1, 1000000},
        {0, 1e12, 1, 1000000},
        // The quotient falls just short of a whole number: the end still belongs.
        {0, 0.3, 0.1, 4},
        {0.1, 0.7, 0.2, 4},
        {0.3, 0, 0.1, 4},
        {1, 0, 0.1, 11},
        {-0.5, 0.5, 0.1, 11},
        // An end between two values is not reached.
        {0, 2.5, 1, 3},
        {0, 2.9999999, 1, 3},
        {0, 3.0000001, 1, 4},
        {10, 0.05, 0.5, 20},
        {kNaN, 1, 1, 0},
    };
    // The tolerance on the quotient has to stay narrow: 0.3 / 0.1 is short of 3 by about 4e-16 and
    // still counts as 3, while 2.9999999 must remain 2 full steps and give 3 values.
    for (const SequenceCase& c : cases)
        EXPECT_EQ(c.count, GetNumberOfSequenceValues(c.start, c.end, c.step))
            << c.start << " to " << c.end << " by " << c.step;
}

TEST(Numbers, SineAboveNyquist)
{
    // A zero step reports true at once, whatever the frequency.
    EXPECT_TRUE(IsSineFrequencyAboveNyquist(1, 0, true));
    // dt 0.1: the limit is 5 cycles per unit.
    EXPECT_FALSE(IsSineFrequencyAboveNyquist(5 * 6.283185307179586, 0.1, true));
    // With the flag true the frequency is in radians, with false in degrees. 5 cycles at a step of
    // 0.1 is half a cycle per step, which is exactly the limit and still accepted; 5.01 is over
    // it. Only the size of the step matters, not its sign.
    EXPECT_TRUE(IsSineFrequencyAboveNyquist(5.01 * 6.283185307179586, 0.1, true));
    EXPECT_TRUE(IsSineFrequencyAboveNyquist(5.01 * 6.283185307179586, -0.1, true));
    EXPECT_FALSE(IsSineFrequencyAboveNyquist(5 * 360, 0.1, false));
    EXPECT_TRUE(IsSineFrequencyAboveNyquist(5.01 * 360, 0.1, false));
    // The same number read as degrees is about 31.48 / 360, or 0.087 cycles per unit, far below
    // the limit of 5.
    EXPECT_FALSE(IsSineFrequencyAboveNyquist(5.01 * 6.283185307179586, 0.1, false));
}

TEST(Statistics, MinAndMaxOfFiniteValues)
{
    const std::vector<double> values = {kNaN, 3, -kInf, -2, 7, -2, kInf, 7, 1};
    // Starts at a value that is no valid index here, so a call that leaves it untouched is
    // noticed.
    int32_t index = 99;
    EXPECT_EQ(-2, GetMinFiniteValue(values, &index));
    EXPECT_EQ(3, index);
    // An end of -1 means up to the last element. The 7 occurs at 4 and at 7, and the first one is
    // reported.
    EXPECT_EQ(7, GetMaxFiniteValueInRange(values, &index, 0, -1));
    EXPECT_EQ(4, index);
    // An end past the vector is cut back to its size. The reported index counts from the start of
    // the whole vector, not from the start of the range, hence 7 and not 2.
    EXPECT_EQ(7, GetMaxFiniteValueInRange(values, &index, 5, 100));
    EXPECT_EQ(7, index);
    EXPECT_EQ(3, GetMaxFiniteValueInRange(values, &index, 0, 3));
    EXPECT_EQ(1, index);
    EXPECT_EQ(-2, GetMaxFiniteValueInRange(values, &index, 5, 6));
    EXPECT_EQ(5, index);
    // A start behind the end is an empty range: the result is NaN and the index is -1, the same
    // answer as for data without finite values.
    EXPECT_TRUE(std::isnan(GetMaxFiniteValueInRange(values, &index, 4, 3)));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(-2, GetMinFiniteValue(values));

    for (const std::vector<double>& none : {std::vector<double>{}, std::vector<double>{kNaN, kInf, kNaN}})
    {
        // Set again before each call, since the call before has already left -1 behind and would
        // hide a missing write.
        index = 5;
        EXPECT_TRUE(std::isnan(GetMinFiniteValue(none, &index)));
        EXPECT_EQ(-1, index);
        index = 5;
        EXPECT_TRUE(std::isnan(GetMaxFiniteValueInRange(none, &index, 0, -1)));
        EXPECT_EQ(-1, index);
        EXPECT_TRUE(std::isnan(GetMeanOfFiniteValues(none)));
    }
}

TEST(Statistics, MeanAndVarianceSkipNonFiniteValues)
{
    const std::vector<double> values = {2, kNaN, 4, kInf, 4, 4, 5, 5, 7, 9};
    double mean = GetMeanOfFiniteValues(values);
    EXPECT_DOUBLE_EQ(5.0, mean);
    // The eight finite values sum to 40, so the mean is 5. Their squared distances are 9, 1, 1, 1,
    // 0, 0, 4 and 16, together 32, divided by 8 - 1. The two skipped values count in neither the
    // sum nor the divisor.
    EXPECT_DOUBLE_EQ(32.0 / 7.0, GetSampleVariance(mean, values));
    // The given mean is used as it is.
    EXPECT_DOUBLE_EQ((32.0 + 8.0) / 7.0, GetSampleVariance(6.0, values));
    // One finite value leaves a divisor of zero; the result is NaN, as for an empty vector.
    EXPECT_TRUE(std::isnan(GetSampleVariance(1.0, {1.0, kNaN})));
    EXPECT_TRUE(std::isnan(GetSampleVariance(1.0, {})));
}

TEST(Statistics, Monotonic)
{
    EXPECT_TRUE(IsMonotonic({1, 1, 2, 3}));
    EXPECT_TRUE(IsMonotonic({3, 3, 2, -1, -1}));
    EXPECT_FALSE(IsMonotonic({1, 2, 1}));
    // Equal neighbours do not reset the direction: the fall from 2 to 1 is still remembered when
    // the rise from 1 to 2 comes.
    EXPECT_FALSE(IsMonotonic({2, 1, 1, 2}));
    EXPECT_TRUE(IsMonotonic({4}));
    EXPECT_TRUE(IsMonotonic({}));
    // A NaN neighbour counts as neither rising nor falling, so it hides the fall 2 to 1.
    EXPECT_FALSE(IsMonotonic({2, 1, 3}));
    EXPECT_TRUE(IsMonotonic({2, kNaN, 1, 3}));
    EXPECT_TRUE(IsMonotonicInX({GRealPoint(0, 9), GRealPoint(1, -9), GRealPoint(1, 0), GRealPoint(5, 3)}));
    EXPECT_FALSE(IsMonotonicInX({GRealPoint(0, 0), GRealPoint(2, 0), GRealPoint(1, 0)}));
}

TEST(Points, AnglesAndRotation)
{
    // The angle is that of the line from the first point to the second, in radians, with a sign:
    // straight down is -pi/2.
    EXPECT_DOUBLE_EQ(std::atan2(1.0, 1.0), GetAngleBetweenPoints(GRealPoint(1, 1), GRealPoint(2, 2)));
    EXPECT_DOUBLE_EQ(-3.141592653589793 / 2, GetAngleBetweenPoints(GRealPoint(0, 0), GRealPoint(0, -3)));
    // Here true means degrees, the opposite of the flag in the sine test, where true means
    // radians. Rotation is counterclockwise about the origin.
    GRealPoint turned = RotatePoint(GRealPoint(1, 0), 90, true);
    EXPECT_NEAR(0.0, turned.x, 1e-15);
    EXPECT_NEAR(1.0, turned.y, 1e-15);
    turned = RotatePoint(GRealPoint(2, 1), 3.141592653589793, false);
    EXPECT_NEAR(-2.0, turned.x, 1e-15);
    EXPECT_NEAR(-1.0, turned.y, 1e-15);
}

TEST(Bytes, SumsAndBits)
{
    const uint8_t bytes[] = {0xFF, 0xFF, 0x02};
    EXPECT_EQ(0x0200, SumBytes16(bytes, 3));
    EXPECT_EQ(0, SumBytes16(bytes, 0));
    std::vector<uint8_t> many(300, 0xFF);   // 76500 wraps to 10964
    EXPECT_EQ(int16_t(76500 & 0xFFFF), SumBytes16(many.data(), uint16_t(many.size())));
    // 128 bytes of 0xFF sum to 32640 and still fit, so 129 is the smallest count that turns the
    // sum negative.
    std::vector<uint8_t> negative(129, 0xFF);   // 32895 is negative as 16 bits
    EXPECT_EQ(int16_t(-32641), SumBytes16(negative.data(), uint16_t(negative.size())));

    EXPECT_EQ(0, CountSetBits8(0));
    EXPECT_EQ(8, CountSetBits8(0xFF));
    EXPECT_EQ(3, CountSetBits8(0x1A));
    EXPECT_EQ(1, CountSetBits8(0xF01));   // only the low eight bits
}

TEST(Texts, CaseAndHex)
{
    // Only the letters A to Z change; the accented and the Greek capital stay as they are.
    EXPECT_EQ(L"abc xyz 12 \u00c9\u0394", ConvertToLowercase(L"AbC XYZ 12 \u00c9\u0394"));
    EXPECT_EQ("mixed case", ConvertToLowercaseNarrow("MiXeD CASE"));
    const uint8_t id[] = {0x0A, 0xFF};
    EXPECT_EQ(L"0AFF", ConvertBytesToHexString(id, 2));
    EXPECT_EQ(L"", ConvertBytesToHexString(id, 0));
    const uint8_t device[] = {0x00, 0x12, 0xAB, 0xCD, 0xEF, 0x90};
    EXPECT_EQ(L"0012ABCDEF90", ConvertBytesToHexString(device, 6));
}

TEST(Texts, StringVectorSets)
{
    typedef std::vector<cppstring> Texts;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Duplicates in the first list survive as long as they are not in the second.
    EXPECT_EQ((Texts{L"a", L"a"}), SubtractStringVectors({L"a", L"b", L"a"}, {L"b"}));
    // The reversed form keeps what is in the second list and not in the first.
    EXPECT_EQ((Texts{L"c"}), SubtractStringVectorsReversed({L"a", L"b"}, {L"b", L"c"}));
    EXPECT_EQ((Texts{L"b", L"b"}), IntersectStringVectors({L"b", L"usb", L"b"}, {L"b", L"us"}));
    EXPECT_EQ((Texts{}), IntersectStringVectors({L"usb1"}, {L"usb"}));   // no prefix match
    EXPECT_EQ((Texts{L"x", L"y", L"z"}), RemoveDuplicateStrings({L"x", L"y", L"x", L"z", L"y"}));
    EXPECT_EQ((Texts{}), RemoveDuplicateStrings({}));
}

TEST(Texts, DragTypeNames)
{
    EXPECT_EQ(L"TLX_DragType_Text", GetDragTypeName(0));
    EXPECT_EQ(L"TLX_DragType_DataObjects", GetDragTypeName(2));
    EXPECT_EQ(L"", GetDragTypeName(1));
    EXPECT_EQ(L"", GetDragTypeName(-1));
}

TEST(Texts, UniqueNameJoinsDateUserAndTwoDraws)
{
    // Seeding twice with the same number replays the same draws, so the two numbers inside the
    // name are known beforehand. The name must make no other draw before them.
    std::srand(77);
    int first = std::rand();
    int second = std::rand();
    std::srand(77);
    cppstring name = MakeUniqueName();
    // The second draw stands before the first. Only the tail is compared, because the date in
    // front changes from run to run.
    cppstring expectedTail = OSGetUserName() + ConvertLongToString(second) + ConvertLongToString(first);
    ASSERT_GE(name.size(), expectedTail.size());
    EXPECT_EQ(expectedTail, name.substr(name.size() - expectedTail.size()));
    EXPECT_NE(name, MakeUniqueName());
}

// The shipped strings files, copied with settings of a test appended.
class SettingsTest : public ::testing::Test
{
protected:
    // Can be called several times in one test; each call starts from a fresh copy, so lines
    // appended for one case do not reach the next.
    void Use(const std::string& extraSettings)
    {
        // Must come first: it drops the values cached from the previous folder, which would
        // otherwise answer for the new one.
        Leave();
        fFolder.reset(new TempFolder());
        std::string shipped = ConvertWideToUTF8(TestTopLevelFolder()) + "Support";
        // Folder paths are joined without a separator, so they must already end in one.
        std::filesystem::copy(shipped, fFolder->Path() + "Support", std::filesystem::copy_options::recursive);
        AppendSettings(extraSettings);
        fTop.reset(new ScopedTopLevelFolder(fFolder->WidePath()));
    }
    void AppendSettings(const std::string& lines)
    {
        // Append mode keeps the copied settings. The newline written first puts the new text on a
        // line of its own even when the file ends without one.
        std::ofstream settings(fFolder->Path() + "Support/UserSettings.txt", std::ios::app);
        settings << "\n" << lines << "\n";
    }
    void Leave()
    {
        fTop.reset();
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
        ResetDoulosSILSettingForTesting();
    }
    void TearDown() override { Leave(); }

    // Declared before fTop, so it is destroyed after it, and the folder still exists while the
    // top-level setting is undone.
    std::unique_ptr<TempFolder> fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

TEST_F(SettingsTest, ShippedSettings)
{
    Use("");
    EXPECT_EQ(L"cmbl", GetNativeFileExtension());
    EXPECT_EQ(GetStringByKey(L"IDSX_QK_APPLICATION_ISBN"), GetApplicationISBN());
    EXPECT_EQ(L"cmbl", GetEditionStringByKey(L"IDSX_NATIVE_FILE_EXTENSION"));
    EXPECT_FALSE(AreStatisticsOptionsOverridden());
    // 300 is a character that is forced when the setting is yes, so false here reflects the
    // setting and not the character.
    EXPECT_FALSE(IsDoulosSILForced(300));
}

struct OverrideCase
{
    const char* ignore;
    const char* precision;
    const char* isDecimal;
    bool overridden;
};

TEST_F(SettingsTest, StatisticsOptionsOverride)
{
    // The override holds only when the first text reads as 1, the precision is 0 to 9 and the
    // decimal flag is 0 or 1. An unreadable text counts as 0, so it blocks the override in the
    // first place but is a valid value in the other two.
    const OverrideCase cases[] = {
        {"1", "0", "0", true},  {"1", "9", "1", true},   {"1", "10", "1", false}, {"1", "-1", "0", false},
        {"1", "4", "2", false}, {"0", "4", "1", false},  {"2", "4", "1", false},  {"x", "4", "1", false},
        // A text that is no integer reads as 0.
        {"1", "x", "0", true},  {"1", "4", "yes", true},
    };
    for (const OverrideCase& c : cases)
    {
        Use(std::string("IDSX_IGNORE_STATISTICS_OPTIONS \"") + c.ignore +
            "\"\nIDSX_STATISTICS_OPTIONS_DLG_PRECISION \"" + c.precision +
            "\"\nIDSX_STATISTICS_OPTIONS_DLG_IS_DECIMAL \"" + c.isDecimal + "\"");
        EXPECT_EQ(c.overridden, AreStatisticsOptionsOverridden())
            << c.ignore << " " << c.precision << " " << c.isDecimal;
    }
}

TEST_F(SettingsTest, DoulosSILOnlyForExactlyYes)
{
    Use("IDSX_FORCE_DOULOUS_SIL \"yes\"");
    // Forced are 178, 179, 185 and the tested codes from 256 up; the second loop checks their
    // direct neighbours, such as 184, 186 and 255.
    for (uint32_t c : {185u, 178u, 179u, 256u, 0x2202u})
        EXPECT_TRUE(IsDoulosSILForced(c)) << c;
    for (uint32_t c : {65u, 177u, 180u, 184u, 186u, 255u})
        EXPECT_FALSE(IsDoulosSILForced(c)) << c;
}

TEST_F(SettingsTest, DoulosSILSettingIsCaseSensitiveAndReadOnce)
{
    Use("IDSX_FORCE_DOULOUS_SIL \"Yes\"");
    // This first question fixes the answer that the last line of the test sees again.
    EXPECT_FALSE(IsDoulosSILForced(185));
    // The table changes, the kept setting does not.
    ResetStringTableForTesting();
    AppendSettings("IDSX_FORCE_DOULOUS_SIL \"yes\"");
    // Proves that the table was read anew and that the later of two lines with the same key wins,
    // so the false below can only come from the kept setting.
    EXPECT_EQ(L"yes", GetStringByKey(L"IDSX_FORCE_DOULOUS_SIL"));
    EXPECT_FALSE(IsDoulosSILForced(185));
}

class TraceOutputTest : public ::testing::Test
{
protected:
    TraceCapture fTrace;
};

TEST_F(TraceOutputTest, RectanglesAndClock)
{
    // The arguments are left, top, right, bottom, while the text starts with the top. Numbers have
    // six significant digits, so the bottom 1234568 and the height 1234566 print alike.
    TraceRealRect(GRealRect(1.5, 2, 4.25, 1234568));
    EXPECT_EQ(L"{T: 2 L: 1.5 B: 1.23457e+06 R: 4.25}{H: 1.23457e+06 W: 2.75}\n", fTrace.Text());
}

TEST_F(TraceOutputTest, IntRectangle)
{
    TraceIntRect(GIntRect(-10, 20, 30, 45));
    EXPECT_EQ(L"{T: 20 L: -10 B: 45 R: 30}{H: 25 W: 40}\n", fTrace.Text());
}

TEST_F(TraceOutputTest, Clock)
{
    std::clock_t ticks = TraceClock();
    std::wostringstream expected;
    // The expected text uses the returned ticks, since a second reading of the clock could differ.
    // The line ends in a carriage return, not a newline.
    expected << L" clock: " << ticks << L"\r";
    EXPECT_EQ(expected.str(), fTrace.Text());
}

TEST(LogAllocationTest, WritesThePointerIntoTheOpenLog)
{
    TempFolder folder;
    std::string path = folder.Path() + "values.log";
    GTLXStream* stream = new GTLXStream;
    ASSERT_TRUE(stream->fBuffer.Open(ConvertUTF8ToWide(path).c_str(), std::ios_base::out));
    SetLogStream(stream);
    ASSERT_TRUE(IsLogFileOpen());
    TraceCapture trace;
    int object = 0;
    LogAllocation(&object, "GUtilsTests", "LogAllocation", 7);
    // The log has to be closed before it is read back, so that buffered text has reached the file.
    CloseLogFile();
    std::ostringstream pointer;
    pointer << static_cast<const void*>(&object);
    std::string log = ReadFileBytes(path);
    EXPECT_NE(std::string::npos, log.find("Allocated memory at: " + pointer.str())) << log;
    EXPECT_EQ(L"", trace.Text());   // the log only
}

TEST(LogAllocationTest, WritesNothingWhileTheLogIsClosed)
{
    // The log is state of the whole process; a log left open by an earlier test would make the
    // check below meaningless.
    ASSERT_FALSE(IsLogFileOpen());
    TraceCapture trace;
    int object = 0;
    LogAllocation(&object, "GUtilsTests", "LogAllocation", __LINE__);
    EXPECT_EQ(L"", trace.Text());
}
