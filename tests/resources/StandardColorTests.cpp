/*
 * Checks the table of 47 standard colours, the default colours for traces and columns, the
 * selection colours taken from the settings, the text form of a colour, and the equality rules for
 * colours and points. Expected colours come from one local palette whose row number is the colour
 * index, so tests name a colour by its index and the helpers look up its channels. Codes -1 and -2
 * stand for custom and transparent and have no row. The colour tests share global state, namely
 * the initialized colours and an application preference, which the fixture sets up and restores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <tuple>

#include "core/app/GApplicationBrain.h"
#include "core/resources/GColor.h"
#include "core/objects/GFileIO.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GRect.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GXColor.h"
#include "tests/resources/ResourcesTestSupport.h"

namespace
{
// A row carries no index of its own; its position is the index. Moving or inserting a row shifts
// the expected number of each row after it, as in row 2 for Red and row 46 for Black.
struct Named
{
    uint16_t red, green, blue;
    const wchar_t* name;
};

// The palette as a person sees it in the colour lists.
const Named kPalette[kNumStandardColors] = {
    {0xffff, 0xcccc, 0xcccc, L"Pink"},         {0xcccc, 0x6666, 0x6666, L"Dark Pink"},
    {0xffff, 0x0000, 0x3333, L"Red"},          {0xcccc, 0x3333, 0x3333, L"Tomato"},
    {0xd1d1, 0x0000, 0x1616, L"Brick Red"},    {0x9999, 0x0000, 0x0000, L"Dark Red"},
    {0xffff, 0xffff, 0xe0e0, L"Cream"},        {0xffff, 0xffff, 0x9999, L"Lemon"},
    {0xffff, 0xffff, 0x0000, L"Yellow"},       {0xdada, 0xa5a5, 0x2020, L"Goldenrod"},
    {0xffff, 0xd3d3, 0x9696, L"Peach"},        {0xffff, 0x9999, 0x0000, L"Butterscotch"},
    {0xffff, 0x7f7f, 0x0000, L"Orange"},       {0xffff, 0x6666, 0x0000, L"Dark Orange"},
    {0xcdcd, 0x6666, 0x0000, L"Pumpkin"},      {0xcccc, 0xffff, 0xcccc, L"Light Green"},
    {0x9898, 0xdede, 0xdede, L"Pale Green"},   {0x6666, 0xcccc, 0x6666, L"Green"},
    {0x0000, 0x9999, 0x9999, L"Teal"},         {0x0000, 0x8b8b, 0x4545, L"Hunter Green"},
    {0x2f2f, 0x4f4f, 0x2f2f, L"Dark Green"},   {0xb0b0, 0xe2e2, 0xffff, L"Sky Blue"},
    {0x6363, 0xb8b8, 0xffff, L"Steel Blue"},   {0x6666, 0x9999, 0xffff, L"Azure"},
    {0x4141, 0x6969, 0xe1e1, L"Royal Blue"},   {0x0000, 0x0000, 0xffff, L"Blue"},
    {0x0000, 0x0000, 0x9999, L"Dark Blue"},    {0x2727, 0x4040, 0x8b8b, L"Cobalt"},
    {0xe6e6, 0xe4e4, 0xeeee, L"Blue Zircon"},  {0xcccc, 0xcccc, 0xffff, L"Tanzanite"},
    {0x8484, 0x7070, 0xffff, L"Cornflower"},   {0x6666, 0x3333, 0xcccc, L"Midnight Blue"},
    {0x4848, 0x3d3d, 0x8b8b, L"Indigo"},       {0xffff, 0xe1e1, 0xffff, L"Thistle"},
    {0xeeee, 0xaeae, 0xeeee, L"Lavender"},     {0xcccc, 0x0000, 0xffff, L"Violet"},
    {0x9999, 0x0000, 0x9999, L"Pansy"},        {0x8b8b, 0x4747, 0x8989, L"Plum"},
    {0x6666, 0x0000, 0x6666, L"Dark Purple"},  {0xcdcd, 0xc8c8, 0xb1b1, L"Taupe"},
    {0xffff, 0xe4e4, 0xc4c4, L"Bisque"},       {0xffff, 0xffff, 0xffff, L"White"},
    {0xdada, 0xdada, 0xdada, L"Light Gray"},   {0xc0c0, 0xc0c0, 0xc0c0, L"Gray"},
    {0x8080, 0x8080, 0x8080, L"Dark Gray"},    {0x6363, 0x6363, 0x6363, L"Graphite"},
    {0x0000, 0x0000, 0x0000, L"Black"},
};

// Fields are compared one by one because colour equality ignores alpha and index. The label is
// printed on failure and tells which loop entry went wrong.
void ExpectColor(const GColor& c, uint16_t r, uint16_t g, uint16_t b, uint16_t a, int32_t index, const std::string& what)
{
    EXPECT_EQ(c.red, r) << what;
    EXPECT_EQ(c.green, g) << what;
    EXPECT_EQ(c.blue, b) << what;
    EXPECT_EQ(c.alpha, a) << what;
    EXPECT_EQ(c.index, index) << what;
}

void ExpectStandard(const GColor& c, int32_t index, const std::string& what)
{
    // The codes -1 and -2 would index outside the palette, so the range is settled before the row
    // is read. Such colours have to go through ExpectColor instead.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, kNumStandardColors);
    const Named& n = kPalette[index];
    ExpectColor(c, n.red, n.green, n.blue, 0xffff, index, what);
}

class StandardColorsTest : public ResourcesTest
{
protected:
    // The base fixture is built first, so the strings and the application object already exist
    // when the colours are initialized.
    StandardColorsTest() { InitStandardColors(); }
    // One test turns this preference off, and column colours depend on it. Setting it back here
    // covers tests that stop early too, and the application object is still alive because the base
    // class is destroyed later.
    ~StandardColorsTest() override { GetAppPrefs()->ColorFamilySame = true; }
};
}

TEST_F(StandardColorsTest, TheFortySevenColoursWithTheirNames)
{
    // The set proves that no two rows share the same three channels. Without that, the reverse
    // lookup could not return the right index for both of them.
    std::set<std::tuple<uint16_t, uint16_t, uint16_t>> seen;
    for (int32_t i = 0; i < kNumStandardColors; ++i)
    {
        const std::string what = "colour " + std::to_string(i);
        ExpectStandard(GetStandardColor(i), i, what);
        EXPECT_EQ(GetStringByIndex(uint32_t(GetStandardColorStringID(i))), cppstring(kPalette[i].name)) << what;
        EXPECT_EQ(FindStandardColorIndex(kPalette[i].red, kPalette[i].green, kPalette[i].blue), i) << what;
        seen.insert(std::make_tuple(kPalette[i].red, kPalette[i].green, kPalette[i].blue));
    }
    EXPECT_EQ(seen.size(), size_t(kNumStandardColors));
    // Custom and transparent have names for the lists although they have no palette entry.
    EXPECT_EQ(GetStringByIndex(uint32_t(GetStandardColorStringID(kColorIndexTransparent))), L"Transparent");
    EXPECT_EQ(GetStringByIndex(uint32_t(GetStandardColorStringID(kColorIndexCustom))), L"Custom");
    EXPECT_EQ(GetStandardColorStringID(kColorIndexTransparent), GetStringIndexByKey(L"IDSX_TRANSPARENT"));
}

TEST_F(StandardColorsTest, FindStandardColorIndexNeedsAllThreeChannels)
{
    EXPECT_EQ(FindStandardColorIndex(0, 0, 0), kStandardColorBlack);
    EXPECT_EQ(FindStandardColorIndex(0xffff, 0, 0), -1);   // red has blue 0x3333
    // The channels are 16 bits wide and are compared as given, so white written with 8-bit values
    // is not scaled up and is not found.
    EXPECT_EQ(FindStandardColorIndex(0xff, 0xff, 0xff), -1);
}

TEST_F(StandardColorsTest, InvalidCodesEndTheProgram)
{
    ScriptedDialogs dialogs;
    const int32_t badIndexes[] = {-1, -2, 47, 1000};
    for (int32_t index : badIndexes)
    {
        ThrowingProcessExit exit;
        EXPECT_THROW(GetStandardColor(index), ProcessExit) << index;
    }
    // The list is shorter than the one above because -1 and -2 are valid for names but not for
    // colours. Both functions refuse 47, the first number past the table.
    const int32_t badCodes[] = {-3, 47};
    for (int32_t code : badCodes)
    {
        ThrowingProcessExit exit;
        EXPECT_THROW(GetStandardColorStringID(code), ProcessExit) << code;
    }
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_NE(dialogs.Shown()[0].text.find(L"GXColor, GetStandardColor,"), cppstring::npos);
}

TEST_F(StandardColorsTest, StandardColorOrDefault)
{
    // The first code wins if it is a table index, -1 or -2; the two special codes give opaque
    // black channels and keep their own number as index. Otherwise a valid second code is used, so
    // (-5, 42) gives light gray. If neither is valid, as in (47, -3), the result is black.
    ExpectColor(GetStandardColorOrDefault(-1, 46), 0, 0, 0, 0xffff, -1, "custom");
    ExpectColor(GetStandardColorOrDefault(-2, 5), 0, 0, 0, 0xffff, -2, "transparent");
    ExpectStandard(GetStandardColorOrDefault(-5, 42), kStandardColorLightGray, "table's fallback");
    ExpectStandard(GetStandardColorOrDefault(-5, 99), kStandardColorBlack, "neither");
    ExpectStandard(GetStandardColorOrDefault(7, 42), 7, "first");
    ExpectStandard(GetStandardColorOrDefault(47, -3), kStandardColorBlack, "out of range");

    bool isStandard = false;
    EXPECT_TRUE(IsStandardColorIndex(0, isStandard));
    EXPECT_TRUE(isStandard);
    EXPECT_TRUE(IsStandardColorIndex(-2, isStandard));
    EXPECT_FALSE(isStandard);
    // The return value tells whether the code is known at all, and the flag tells a table index
    // from a special code. The flag is also written for an unknown code, and comes out true for
    // -5, so it means nothing unless the return value is true.
    EXPECT_FALSE(IsStandardColorIndex(-5, isStandard));
    EXPECT_TRUE(isStandard);
    EXPECT_FALSE(IsStandardColorIndex(47, isStandard));
}

TEST_F(StandardColorsTest, DefaultTraceColors)
{
    // The colours repeat after 15 traces, so trace 15 is red again, like trace 0. The loop covers
    // two full rounds to show the wrap.
    const int32_t expected[kNumDefaultTraceColors] = {2, 25, 19, 12, 35, 5, 20, 26, 14, 38, 1, 18, 23, 9, 37};
    for (uint32_t n = 0; n < 2 * kNumDefaultTraceColors; ++n)
        ExpectStandard(GetDefaultTraceColor(n), expected[n % kNumDefaultTraceColors], "trace " + std::to_string(n));
    ExpectStandard(GetDefaultTraceColor(11), 18, "teal");
    ExpectStandard(GetDefaultTraceColor(12), 23, "azure");
}

TEST_F(StandardColorsTest, DefaultColumnColorsInColourFamilies)
{
    GetAppPrefs()->ColorFamilySame = true;
    struct Case
    {
        uint32_t dataSet, column;
        int32_t index;
    };
    // Column 0 is black in each data set listed. Later columns step through five colour families,
    // and the data set picks the shade, with four shades per family. For (7, 11), column 11 falls
    // on the first family because (11 - 1) % 5 is 0, and data set 7 takes the last shade because 7
    // % 4 is 3, giving index 3, the same as (3, 1).
    const Case cases[] = {
        {0, 0, 46},  {3, 0, 46},  {0, 1, 2},   {0, 2, 25},  {0, 3, 19},  {0, 4, 12}, {0, 5, 35},
        {0, 6, 2},   {1, 1, 5},   {1, 2, 26},  {1, 5, 38},  {2, 1, 1},   {2, 4, 9},  {3, 1, 3},
        {3, 3, 16},  {3, 5, 34},  {4, 1, 2},   {5, 2, 26},  {7, 11, 3},
    };
    for (const Case& c : cases)
        ExpectStandard(GetDefaultColumnColor(c.dataSet, c.column), c.index,
                       "family (" + std::to_string(c.dataSet) + ", " + std::to_string(c.column) + ")");
}

TEST_F(StandardColorsTest, DefaultColumnColorsByDataSet)
{
    GetAppPrefs()->ColorFamilySame = false;
    struct Case
    {
        uint32_t dataSet, column;
        int32_t index;
    };
    // With the preference off, the data set alone picks the colour from the trace list, and
    // columns after 0 share it. Data set 1 gives blue, 25, and data set 15 wraps to red, 2. Column
    // 0 stays black.
    const Case cases[] = {
        {0, 0, 46}, {0, 1, 2}, {0, 2, 2}, {0, 9, 2}, {1, 3, 25}, {6, 1, 20}, {7, 1, 26}, {14, 2, 37}, {15, 1, 2},
    };
    for (const Case& c : cases)
        ExpectStandard(GetDefaultColumnColor(c.dataSet, c.column), c.index,
                       "trace (" + std::to_string(c.dataSet) + ", " + std::to_string(c.column) + ")");
}

TEST_F(StandardColorsTest, SelectionColorsFromTheShippedSettings)
{
    // Passing the colour's own index makes that comparison hold whatever it is; only channels and
    // alpha are pinned here. The two colours share their channels and differ in alpha.
    ExpectColor(gSelectionColor, 65278, 55753, 39819, 0xffff, gSelectionColor.index, "opaque");
    ExpectColor(gTranslucentSelectionColor, 65278, 55753, 39819, 0x5000, gTranslucentSelectionColor.index,
                "translucent");
}

TEST(StandardColorSettings, SelectionColorsFallBackToTheirDefaults)
{
    SupportCopy support;
    // Each channel meets a different case. Red has no key and green is not a number, so both take
    // their built-in defaults, 65278 and 55753. Blue is "4660.9", which is cut to 4660, or 0x1234,
    // not rounded up.
    support.RemoveKey("UserSettings.txt", "IDSX_LINUX_SEL_COLOR_RED");
    support.RemoveKey("UserSettings.txt", "IDSX_LINUX_SEL_COLOR_GREEN");
    support.RemoveKey("UserSettings.txt", "IDSX_LINUX_SEL_COLOR_BLUE");
    support.WriteSupportFile("UserSettings.txt", ReadFileBytes(support.SupportPath() + "UserSettings.txt") +
                                                     "IDSX_LINUX_SEL_COLOR_GREEN \"lots\"\n"
                                                     "IDSX_LINUX_SEL_COLOR_BLUE \"4660.9\"\n");
    ScopedAppBrain brain;
    ScriptedDialogs dialogs;
    // The edited settings must be in place before this call, which takes the selection colours
    // from them. A missing or unreadable value is replaced silently, hence no dialog.
    InitStandardColors();
    EXPECT_TRUE(dialogs.Shown().empty());
    ExpectColor(gSelectionColor, 65278, 55753, 0x1234, 0xffff, gSelectionColor.index, "opaque");
    ExpectColor(gTranslucentSelectionColor, 65278, 55753, 0x1234, 0x5000, gTranslucentSelectionColor.index,
                "translucent");
}

// --- The text form -------------------------------------------------------------

TEST_F(StandardColorsTest, StreamOperatorsWriteAndReadOneColour)
{
    std::wostringstream out;
    // A negative index is written as its 32-bit pattern, so -1 becomes 0xffffffff and -2 becomes
    // 0xfffffffe. The plain 10 at the end must not come out as "a", which shows that the hex
    // setting does not leak into later output.
    out << GetStandardColor(2) << L'/' << GColor(0x1, 0x2, 0x3, 0x4, kColorIndexCustom) << L'/'
        << GColor(0, 0, 0, 0, kColorIndexTransparent) << L'/' << 10;
    EXPECT_EQ(out.str(), L"0xffff 0x0 0x3333| 0xffff 0x2/0x1 0x2 0x3| 0x4 0xffffffff/0x0 0x0 0x0| 0x0 0xfffffffe/10");

    // Each colour comes from a stream of its own; reading stops after the index.
    std::wistringstream in(L"0x1 0x2 0x3| 0x4 0xffffffff tail");
    GColor c;
    in >> c;
    ExpectColor(c, 1, 2, 3, 4, -1, "custom");
    std::wstring rest;
    in >> rest;
    EXPECT_EQ(rest, L"tail");
}

TEST_F(StandardColorsTest, ReadingIsLenient)
{
    struct Case
    {
        const wchar_t* text;
        uint16_t red, green, blue, alpha;
        int32_t index;
    };
    // Without a bar, alpha is 0xffff and the index is looked up from the channels, or is -1 if
    // nothing matches. With a bar, both come from the text and count as 0 when absent. A written
    // index of 5 stands even with black channels, but a custom index is looked up again, so the
    // last row gets 35 and keeps its alpha of 0x8000.
    const Case cases[] = {
        {L"", 0, 0, 0, 0xffff, 46},                              // black
        {L"0xffff 0x0 0x3333", 0xffff, 0, 0x3333, 0xffff, 2},   // no "|": standard red found
        {L"65535 0 13107", 0xffff, 0, 0x3333, 0xffff, 2},       // decimal
        {L"0x0 0x0 0x0 | 0xffff 0x5", 0, 0, 0, 0xffff, 5},      // the bar apart
        {L"0x12345 7 8", 0x2345, 7, 8, 0xffff, -1},             // low 16 bits only
        {L"0x1 0x2 0x3|", 1, 2, 3, 0, 0},                       // bar and nothing after it
        {L"+0x10 017 9", 0x10, 15, 9, 0xffff, -1},              // sign and octal
        {L"blue", 0, 0, 0, 0xffff, 46},                         // not a colour
        {L"0xcccc 0x0 0xffff| 0x8000 0xffffffff", 0xcccc, 0, 0xffff, 0x8000, 35},   // custom becomes violet
    };
    for (const Case& c : cases)
        ExpectColor(ColorFromText(c.text), c.red, c.green, c.blue, c.alpha, c.index, ConvertWideToUTF8(c.text));
}

TEST(ColorRecord, EqualityIgnoresAlphaAndIndex)
{
    const GColor red(0xffff, 0, 0x3333, 0xffff, 2);
    // Two colours that look different on screen because of their opacity still count as equal, so
    // a check for change based on this comparison does not notice a new alpha.
    EXPECT_TRUE(ColorsEqual(red, GColor(0xffff, 0, 0x3333, 0x10, kColorIndexCustom)));
    EXPECT_TRUE(ColorsDiffer(red, GColor(0xffff, 1, 0x3333, 0xffff, 2)));
    EXPECT_TRUE(red != GColor(0xfffe, 0, 0x3333, 0xffff, 2));
}

TEST(ColorRecord, PointsCompareAsDoubles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(PointsEqual(GRealPoint(1.5, -2), GRealPoint(1.5, -2)));
    // Zero and minus zero are equal although their bits differ, and NaN differs from itself
    // although its bits agree, so comparing raw memory would give other answers. There is no
    // tolerance either: 2 and 2.0000001 are different.
    EXPECT_TRUE(PointsEqual(GRealPoint(0.0, 0.0), GRealPoint(-0.0, 0.0)));
    EXPECT_TRUE(PointsDiffer(GRealPoint(1, 2), GRealPoint(1, 2.0000001)));
    EXPECT_FALSE(PointsEqual(GRealPoint(nan, 1), GRealPoint(nan, 1)));
    EXPECT_TRUE(PointsDiffer(GRealPoint(1, nan), GRealPoint(1, nan)));
}
