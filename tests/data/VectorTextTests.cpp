/*
 * Pins down the text form of ID, pair, boolean, integer and real vectors, both as written and as
 * read back. The text is a count followed by the elements, each with a trailing space, so an empty
 * vector gives "0 ". The parsers for IDs and integers trust neither side: they stop at the
 * announced count or at the first bad element, whichever comes first, and keep what they have
 * read. The parser for reals follows other rules: it skips the first token and turns bad tokens
 * into NaN. Only the decimal separator test needs a fixture, since it changes the application
 * preferences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/data/DataTestSupport.h"
#include "core/app/GApplicationBrain.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GUtils.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
const double kInf = std::numeric_limits<double>::infinity();
}

// The first flag writes the count and the second sorts, and leaving both out means count without
// sorting. Sorting must work on a copy, since the last check on ids expects the caller's order
// untouched.
TEST(VectorText, IDVectorWithAndWithoutCountAndSorted)
{
    const GIDVector ids = {12, 7, 40};
    EXPECT_EQ(ConvertIDVectorToString(ids), cppstring(L"3 12 7 40 "));
    EXPECT_EQ(ConvertIDVectorToString(ids, true, false), cppstring(L"3 12 7 40 "));
    EXPECT_EQ(ConvertIDVectorToString(ids, false, true), cppstring(L"7 12 40 "));
    EXPECT_EQ(ConvertIDVectorToString(ids, true, true), cppstring(L"3 7 12 40 "));
    EXPECT_EQ(ids, (GIDVector{12, 7, 40}));

    EXPECT_EQ(ConvertIDVectorToString({}, true, false), cppstring(L"0 "));
    EXPECT_EQ(ConvertIDVectorToString({}, false, true), cppstring());
    // IDs sort as unsigned numbers: 4294967295 comes after 0, where a signed comparison would take
    // it for -1 and put it first.
    EXPECT_EQ(ConvertIDVectorToString({4294967295u, 0}, true, true), cppstring(L"2 0 4294967295 "));
}

TEST(VectorText, WritersOfTheOtherElementsPutTheCountFirst)
{
    EXPECT_EQ(ConvertIDListToString({5, 1, 5}), cppstring(L"3 5 1 5 "));
    EXPECT_EQ(ConvertIDListToString({}), cppstring(L"0 "));
    EXPECT_EQ(ConvertIDPairVectorToString({{1, 2}, {30, 40}}), cppstring(L"2 1 2 30 40 "));
    EXPECT_EQ(ConvertIDPairVectorToString({}), cppstring(L"0 "));
    EXPECT_EQ(ConvertBoolVectorToString({true, false, true}), cppstring(L"3 1 0 1 "));
    // The smallest 32-bit value is spelled as a subtraction because the literal 2147483648 does
    // not fit a 32-bit int, even with a minus in front.
    EXPECT_EQ(ConvertIntVectorToString({-1, 0, 2147483647, -2147483647 - 1}),
              cppstring(L"4 -1 0 2147483647 -2147483648 "));
    EXPECT_EQ(ConvertUIntVectorToString({0, 4294967295u}), cppstring(L"2 0 4294967295 "));
}

TEST(VectorText, RealsInTheDefaultStreamFormatWithNAN)
{
    // Six significant digits survive, so 1.23456789 becomes 1.23457 and 1234567 becomes
    // 1.23457e+06, while 100000 still fits as it is. Both infinities are written as NAN and cannot
    // be told from it afterwards.
    EXPECT_EQ(ConvertRealVectorToString({1.23456789, kInf, kNaN}), cppstring(L"3 1.23457 NAN NAN "));
    EXPECT_EQ(ConvertRealVectorToString({-kInf, 1e-7, 1e20, -0.5, 100000, 1234567}),
              cppstring(L"6 NAN 1e-07 1e+20 -0.5 100000 1.23457e+06 "));
    EXPECT_EQ(ConvertRealVectorToString({}), cppstring(L"0 "));
}

// One table serves the vector, list and unsigned parsers, so a change to the rules of one of them
// must be made to all three.
TEST(VectorText, ParseIDVector)
{
    struct Case
    {
        const wchar_t* text;
        GIDVector ids;
    };
    const Case cases[] = {
        {L"", {}},
        {L"0", {}},
        {L"0 5 6", {}},
        {L"-2 5 6", {}},
        {L"x 5", {}},
        {L"3 12 7 40 ", {12, 7, 40}},
        {L"3 12 7", {12, 7}},             // announces more than it holds
        {L"2 1 2 3 4", {1, 2}},           // holds more than it announces
        {L" \t2\n 5\r\n6", {5, 6}},
        {L"+2 +5 6", {5, 6}},
        {L"3 1 x 2", {1}},                // stops at what is no number
        {L"3 1 5abc 2", {1, 5}},          // a number ends at its last digit
        {L"3 1 -5 2", {1}},               // no negative IDs
        {L"3 4294967295 4294967296 1", {4294967295u}},
        {L"99999999999 1 2", {}},         // a count that is no 32-bit integer
        {L"2147483647 8 9", {8, 9}},      // a huge count reads what is there
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParseIDVector(c.text), c.ids) << "text: " << cppstring(c.text);
        EXPECT_EQ(ConvertIDListToVector(ParseIDList(c.text)), c.ids) << "list of: " << cppstring(c.text);
        EXPECT_EQ(ParseUIntVector(c.text), c.ids) << "unsigned of: " << cppstring(c.text);
    }
}

TEST(VectorText, ParseOtherElements)
{
    EXPECT_EQ(ParseIDPairVector(L"2 1 2 30 40 "), (GIDPairVector{{1, 2}, {30, 40}}));
    EXPECT_EQ(ParseIDPairVector(L"3 1 2 3"), (GIDPairVector{{1, 2}}));   // half a pair is dropped
    EXPECT_EQ(ParseIDPairVector(L"-1 1 2"), GIDPairVector());
    EXPECT_EQ(ParseBoolVector(L"3 1 0 1 "), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(ParseBoolVector(L"3 1 2 0"), (std::vector<bool>{true}));   // only 0 and 1 are booleans
    EXPECT_EQ(ParseIntVector(L"4 -1 0 2147483647 -2147483648 "),
              (std::vector<int32_t>{-1, 0, 2147483647, -2147483647 - 1}));
    // 2147483648 is one above the largest int32_t, so reading stops there and the valid 3 after it
    // is lost too.
    EXPECT_EQ(ParseIntVector(L"3 1 2147483648 3"), (std::vector<int32_t>{1}));
    EXPECT_EQ(ParseIntVector(L"2 -7"), (std::vector<int32_t>{-7}));
}

// The values are ones that a careless round trip would damage: a repeated ID, an unsorted order
// and 4000000000, which is above the signed 32-bit range. The reals have few enough digits to
// survive the six that are written, and they go through SameReals because NaN compares unequal to
// itself.
TEST(VectorText, WrittenTextsReadBack)
{
    const GIDVector ids = {105, 3, 105, 4000000000u};
    EXPECT_EQ(ParseIDVector(ConvertIDVectorToString(ids)), ids);
    const GIDList list = {9, 1};
    EXPECT_EQ(ParseIDList(ConvertIDListToString(list)), list);
    EXPECT_EQ(ConvertIDVectorToList(ids), (GIDList{105, 3, 105, 4000000000u}));
    const GIDPairVector pairs = {{100, 101}, {100, 102}};
    EXPECT_EQ(ParseIDPairVector(ConvertIDPairVectorToString(pairs)), pairs);
    const std::vector<bool> flags = {false, true, true};
    EXPECT_EQ(ParseBoolVector(ConvertBoolVectorToString(flags)), flags);
    const std::vector<int32_t> ints = {-5, 0, 7};
    EXPECT_EQ(ParseIntVector(ConvertIntVectorToString(ints)), ints);
    const std::vector<double> reals = {0.25, -3, kNaN, 1.5e-12};
    EXPECT_TRUE(SameReals(ParseRealVector(ConvertRealVectorToString(reals)), reals));
}

// A lone space at the end is harmless, as "1 1 2 3 " shows, but a longer run of separators there
// adds a NaN. A semicolon separates only next to white space: "1 ; 5" is two values, "1;5" is one
// bad token.
TEST(VectorText, ParseRealVectorTakesTheValuesPresent)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<double> values;
    };
    const Case cases[] = {
        {L"", {}},
        {L" ; ;  ", {}},
        {L"0 ", {}},
        {L"5 1 2", {1, 2}},                // the count is not used
        {L"1 1 2 3 ", {1, 2, 3}},
        {L"2 1 ; 5", {1, 5}},              // separators between values are passed over
        {L"2 1;5", {kNaN}},                // one token that is no number
        {L"2 1 2 ; ", {1, 2, kNaN}},       // a separator run at the end gives a value
        {L"2 1 2  ", {1, 2, kNaN}},
        {L";; 2 7 8", {7, 8}},             // leading separators are dropped
        {L"3 1.5 NAN -2e3 ", {1.5, kNaN, -2000}},
        {L"3 abc nan 4", {kNaN, kNaN, 4}},
        {L"1 1e300", {1e99}},              // stored magnitudes are limited
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameReals(ParseRealVector(c.text), c.values)) << "text: " << cppstring(c.text);
}

// A point is still accepted while the comma is the user's separator, so texts written by
// ConvertRealVectorToString can be read under either setting.
TEST_F(DataTest, RealsReadTheUsersDecimalSeparatorAndWriteAPoint)
{
    GetAppPrefs()->DecimalSeparator = L',';
    EXPECT_TRUE(SameReals(ParseRealVector(L"3 1,5 2.5 -0,25 "), {1.5, 2.5, -0.25}));
    EXPECT_EQ(ConvertRealVectorToString({1.5}), cppstring(L"1 1.5 "));
}
