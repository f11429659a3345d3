/*
 * Checks the standard colour table, the comparison of colours and the text form in which they are
 * stored. The expected table is written out here and compared with FindStandardColorIndex, which
 * finds an index from three channels. ColorToText and ColorFromText are then tested as a pair and
 * one by one, since reading accepts far more forms than writing produces. The index links both
 * halves: when a text gives none, or gives -1, reading looks it up from the channels.
 */
#include <sstream>

#include "tests/docstream/DocStreamTestSupport.h"
#include "core/resources/GColor.h"
#include "core/objects/GFileIO.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"

namespace
{
struct StandardEntry
{
    int32_t index;
    uint16_t red, green, blue;
};

// Entries stand in index order. Channels have 16 bits, and each value here is one byte doubled,
// such as 0xcc as 0xcccc. No two entries may share their channels, or the lookup could not return
// both indexes.
const StandardEntry kStandard[] = {
    {0, 0xffff, 0xcccc, 0xcccc},   // IDSX_PINK
    {1, 0xcccc, 0x6666, 0x6666},   // IDSX_DARKPINK
    {2, 0xffff, 0x0000, 0x3333},   // IDSX_RED
    {3, 0xcccc, 0x3333, 0x3333},   // IDSX_TOMATO
    {4, 0xd1d1, 0x0000, 0x1616},   // IDSX_BRICKRED
    {5, 0x9999, 0x0000, 0x0000},   // IDSX_DARKRED
    {6, 0xffff, 0xffff, 0xe0e0},   // IDSX_CREAM
    {7, 0xffff, 0xffff, 0x9999},   // IDSX_LEMON
    {8, 0xffff, 0xffff, 0x0000},   // IDSX_YELLOW
    {9, 0xdada, 0xa5a5, 0x2020},   // IDSX_GOLDENROD
    {10, 0xffff, 0xd3d3, 0x9696},   // IDSX_PEACH
    {11, 0xffff, 0x9999, 0x0000},   // IDSX_BUTTERSCOTCH
    {12, 0xffff, 0x7f7f, 0x0000},   // IDSX_ORANGE
    {13, 0xffff, 0x6666, 0x0000},   // IDSX_DARKORANGE
    {14, 0xcdcd, 0x6666, 0x0000},   // IDSX_PUMPKIN
    {15, 0xcccc, 0xffff, 0xcccc},   // IDSX_LIGHTGREEN
    {16, 0x9898, 0xdede, 0xdede},   // IDSX_PALEGREEN
    {17, 0x6666, 0xcccc, 0x6666},   // IDSX_GREEN
    {18, 0x0000, 0x9999, 0x9999},   // IDSX_TEAL
    {19, 0x0000, 0x8b8b, 0x4545},   // IDSX_HUNTERGREEN
    {20, 0x2f2f, 0x4f4f, 0x2f2f},   // IDSX_DARKGREEN
    {21, 0xb0b0, 0xe2e2, 0xffff},   // IDSX_SKYBLUE
    {22, 0x6363, 0xb8b8, 0xffff},   // IDSX_STEELBLUE
    {23, 0x6666, 0x9999, 0xffff},   // IDSX_AZURE
    {24, 0x4141, 0x6969, 0xe1e1},   // IDSX_ROYALBLUE
    {25, 0x0000, 0x0000, 0xffff},   // IDSX_BLUE
    {26, 0x0000, 0x0000, 0x9999},   // IDSX_DARKBLUE
    {27, 0x2727, 0x4040, 0x8b8b},   // IDSX_COBALT
    {28, 0xe6e6, 0xe4e4, 0xeeee},   // IDSX_BLUEZIRCON
    {29, 0xcccc, 0xcccc, 0xffff},   // IDSX_TANZANITE
    {30, 0x8484, 0x7070, 0xffff},   // IDSX_CORNFLOWER
    {31, 0x6666, 0x3333, 0xcccc},   // IDSX_MIDNIGHTBLUE
    {32, 0x4848, 0x3d3d, 0x8b8b},   // IDSX_INDIGO
    {33, 0xffff, 0xe1e1, 0xffff},   // IDSX_THISTLE
    {34, 0xeeee, 0xaeae, 0xeeee},   // IDSX_LAVENDER
    {35, 0xcccc, 0x0000, 0xffff},   // IDSX_VIOLET
    {36, 0x9999, 0x0000, 0x9999},   // IDSX_PANSY
    {37, 0x8b8b, 0x4747, 0x8989},   // IDSX_PLUM
    {38, 0x6666, 0x0000, 0x6666},   // IDSX_DARKPURPLE
    {39, 0xcdcd, 0xc8c8, 0xb1b1},   // IDSX_TAUPE
    {40, 0xffff, 0xe4e4, 0xc4c4},   // IDSX_BISQUE
    {41, 0xffff, 0xffff, 0xffff},   // IDSX_WHITE
    {42, 0xdada, 0xdada, 0xdada},   // IDSX_LIGHTGRAY
    {43, 0xc0c0, 0xc0c0, 0xc0c0},   // IDSX_GRAY
    {44, 0x8080, 0x8080, 0x8080},   // IDSX_DARKGRAY
    {45, 0x6363, 0x6363, 0x6363},   // IDSX_GRAPHITE
    {46, 0x0000, 0x0000, 0x0000},   // IDSX_BLACK
};

// Compares field by field, the alpha and index included, because the equality of GColor leaves
// those two out.
void ExpectColor(const GColor& c, uint16_t r, uint16_t g, uint16_t b, uint16_t a, int32_t index, const char* what)
{
    EXPECT_EQ(c.red, r) << what;
    EXPECT_EQ(c.green, g) << what;
    EXPECT_EQ(c.blue, b) << what;
    EXPECT_EQ(c.alpha, a) << what;
    EXPECT_EQ(c.index, index) << what;
}
}

TEST(StandardColors, TableAndLookup)
{
    // Stops the test if a colour was added to or removed from only one of the two tables.
    ASSERT_EQ(sizeof(kStandard) / sizeof(kStandard[0]), size_t(kNumStandardColors));
    for (const StandardEntry& e : kStandard)
        EXPECT_EQ(FindStandardColorIndex(e.red, e.green, e.blue), e.index);
    EXPECT_EQ(FindStandardColorIndex(0, 0, 0), 46);
    // The lookup needs an exact match: the nearest entry, index 2, has 0x3333 in blue.
    EXPECT_EQ(FindStandardColorIndex(0xffff, 0, 0), -1);
}

TEST(ColorRecord, DefaultAndEquality)
{
    GColor black;
    // The index is 0 here, although the table has black at 46. Reading an empty text does give 46.
    ExpectColor(black, 0, 0, 0, 0xffff, 0, "default");
    GColor red(0xffff, 0, 0x3333, 0xffff, 2);
    // Differs from red in alpha and index only, and still counts as equal.
    GColor custom(0xffff, 0, 0x3333, 0x1234, -1);
    EXPECT_TRUE(ColorsEqual(red, custom));
    EXPECT_FALSE(ColorsDiffer(red, custom));
    EXPECT_TRUE(red == custom);
    EXPECT_TRUE(ColorsDiffer(red, GColor(0xffff, 0, 0x3334)));
}

TEST_F(DocStreamTest, ColorTextForm)
{
    EXPECT_EQ(ColorToText(GColor(0xffff, 0, 0x3333, 0xffff, 2)), cppstring(L"0xffff 0x0 0x3333| 0xffff 0x2"));
    EXPECT_EQ(ColorToText(GColor(1, 0xabcd, 0x10, 0, 46)), cppstring(L"0x1 0xabcd 0x10| 0x0 0x2e"));
    // The index is written as an unsigned 32-bit number, so -1 becomes 0xffffffff and -2 becomes
    // 0xfffffffe.
    EXPECT_EQ(ColorToText(GColor(0x12, 0x34, 0x56, 0xffff, -1)), cppstring(L"0x12 0x34 0x56| 0xffff 0xffffffff"));
    EXPECT_EQ(ColorToText(GColor(0, 0, 0, 0, -2)), cppstring(L"0x0 0x0 0x0| 0x0 0xfffffffe"));
}

TEST_F(DocStreamTest, StreamIsDecimalAfterWriteColor)
{
    std::wostringstream out;
    out << std::hex;
    // The stream is set to hex beforehand, and 255 follows the index 0x3 directly. The ending
    // 0x3255 shows decimal output; a stream left in hex would give 0x3ff.
    WriteColor(out, GColor(0xa, 0xb, 0xc, 0xd, 3)) << 255;
    EXPECT_EQ(out.str(), L"0xa 0xb 0xc| 0xd 0x3255");
}

TEST_F(DocStreamTest, ColorsRoundTrip)
{
    const GColor colors[] = {
        GColor(0xffff, 0, 0x3333, 0xffff, 2), GColor(0, 0, 0, 0xffff, 46),  GColor(0x1234, 0x5678, 0x9abc, 0x5000, -1),
        GColor(0, 0, 0, 0, -2),               GColor(1, 2, 3, 4, 17),        GColor(0xffff, 0xffff, 0xffff, 0xffff, 41),
    };
    for (const GColor& c : colors)
    {
        const GColor back = ColorFromText(ColorToText(c));
        ExpectColor(back, c.red, c.green, c.blue, c.alpha, c.index, "round trip");
    }
    // A custom colour with a standard colour's channels comes back standard.
    const GColor back = ColorFromText(ColorToText(GColor(0xffff, 0, 0x3333, 0x8000, -1)));
    // Only the index is replaced: -1 becomes 2, while the alpha stays 0x8000.
    ExpectColor(back, 0xffff, 0, 0x3333, 0x8000, 2, "custom red");
}

TEST_F(DocStreamTest, ColorTextsRead)
{
    struct Case
    {
        const wchar_t* text;
        uint16_t red, green, blue, alpha;
        int32_t index;
    };
    // Missing or unreadable channels count as 0 and a missing alpha as 0xffff, so two numbers of
    // 0xffff give yellow, index 8. Only the low 16 bits are kept: 0x10000 gives 0, 65537 gives 1
    // and -1 gives 0xffff. The prefix sets the base, so 010 is octal 8. A stored index other than
    // -1 wins over the lookup, as 5 does with black channels.
    const Case cases[] = {
        {L"", 0, 0, 0, 0xffff, 46},
        {L"0xffff 0x0 0x3333", 0xffff, 0, 0x3333, 0xffff, 2},
        {L"65535 0 13107", 0xffff, 0, 0x3333, 0xffff, 2},
        {L"0x12 0x34 0x56", 0x12, 0x34, 0x56, 0xffff, -1},
        {L"0x0 0x0 0x0 | 0xffff 0x5", 0, 0, 0, 0xffff, 5},
        {L"0x0 0x0 0x0|0x10 0xfffffffe", 0, 0, 0, 0x10, -2},
        {L"0x10000 0x1ffff 65537", 0, 0xffff, 1, 0xffff, -1},
        {L"010 0X1F -1", 8, 0x1f, 0xffff, 0xffff, -1},
        {L"  \n0xff\t0xee 0xdd| 0x1 0xffffffff", 0xff, 0xee, 0xdd, 1, -1},
        {L"red green blue", 0, 0, 0, 0xffff, 46},
        {L"0xffff 0xffff", 0xffff, 0xffff, 0, 0xffff, 8},
    };
    for (const Case& c : cases)
    {
        const GColor color = ColorFromText(c.text);
        // The converted text is a temporary that lives until this call returns, which is as long
        // as its pointer is used.
        ExpectColor(color, c.red, c.green, c.blue, c.alpha, c.index, ConvertWideToUTF8(c.text).c_str());
    }
}
