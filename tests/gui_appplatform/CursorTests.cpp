/*
 * Checks the mouse cursors at two levels: the table and cache behind OSSetCursorType, and the
 * pictures from which the drawn cursors are made. The first group needs an application object and
 * the realized main window, since the cursor is read back from that window. The second turns text
 * pictures into source and mask bits, then into server bitmaps, and finally examines the stored
 * pictures themselves. The expected table in this file drives both groups, so a new cursor kind
 * needs a row here too.
 */
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/platform/linux/GApplicationBrainCursors_Linux.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GMessenger.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// A row of the cursor table: the toolkit's standard cursor number, or -1 for
// a picture with its hot spot.
struct CursorRow
{
    // The number handed to OSSetCursorType. It is not an index into the rows below, because some
    // numbers are skipped.
    int32_t kind;
    int32_t standard;
    // Compared only for pictures; the rows of standard cursors just hold zeros.
    int32_t hotX;
    int32_t hotY;
};

const CursorRow kCursorRows[] = {
    {0, 2, 0, 0},     {1, 134, 0, 0},   {2, 136, 0, 0},   {3, 12, 0, 0},    {4, 14, 0, 0},    {5, 70, 0, 0},
    {6, 96, 0, 0},    {7, 108, 0, 0},   {8, -1, 25, 16},  {9, -1, 16, 16},  {10, -1, 16, 16}, {11, 138, 0, 0},
    {12, 16, 0, 0},   {13, -1, 15, 15}, {14, -1, 15, 15}, {15, -1, 15, 15}, {16, -1, 13, 7},  {17, -1, 15, 10},
    {18, -1, 15, 16}, {19, -1, 15, 15}, {20, -1, 9, 9},   {21, -1, 15, 15}, {22, -1, 13, 6},  {23, -1, 15, 16},
    {24, -1, 13, 6},  {25, -1, 13, 6},  {28, -1, 7, 3},   {29, -1, 15, 14}, {30, -1, 7, 3},   {31, -1, 7, 3},
    {32, -1, 7, 3},   {33, -1, 7, 3},   {34, -1, 13, 15}, {35, -1, 17, 14}, {36, -1, 2, 3},   {37, -1, 2, 3},
    {38, -1, 15, 16}, {39, -1, 13, 15}, {40, -1, 19, 15}, {41, -1, 16, 13}, {42, -1, 16, 18}, {43, -1, 10, 4},
    {44, -1, 16, 14}, {45, -1, 14, 15}, {46, -1, 1, 31},  {47, -1, 15, 19}, {48, -1, 14, 15}, {49, 26, 0, 0},
    {50, -1, 12, 6},  {51, -1, 12, 23},
};

// A row of 32 pixels takes 4 bytes, and the lowest bit is the leftmost pixel. Pixel 31 of row 31
// is therefore bit 7 of byte 31 * 4 + 3 = 127.
bool Bit(const uint8_t* bits, int32_t x, int32_t y) { return (bits[y * 4 + x / 8] >> (x % 8)) & 1; }

class Cursors : public ::testing::Test
{
protected:
    Cursors()
    {
        // Realizing creates the underlying GDK window without showing it. Before that there is no
        // window on which a cursor could be set or read.
        gtk_widget_realize(GTK_WIDGET(GetMainWindow()->gobj()));
        DrainEvents();
    }
    // This body runs before fBrain is destroyed, so the messages are deleted while the application
    // object still exists.
    ~Cursors() override { DeleteAllPendingMessages(); }

    GApplicationBrain* Brain() const { return fBrain.Get(); }
    // GDK hands out its own pointer without adding a reference, so callers must not release it.
    static GdkCursor* WindowCursor() { return gdk_window_get_cursor(GetMainWindow()->get_window()->gobj()); }

    ScopedAppBrain fBrain;
};

TEST_F(Cursors, EveryKindOfTheTableSetsItsOwnCursorOnTheMainWindow)
{
    std::set<GdkCursor*> seen;
    for (const CursorRow& row : kCursorRows)
    {
        const GCursorTableEntry* entry = GetCursorTableEntry(row.kind);
        ASSERT_NE(entry, nullptr) << row.kind;
        EXPECT_EQ(entry->standardCursor, row.standard) << row.kind;
        if (row.standard < 0)
        {
            EXPECT_NE(entry->picture, nullptr) << row.kind;
            EXPECT_EQ(entry->hotX, row.hotX) << row.kind;
            EXPECT_EQ(entry->hotY, row.hotY) << row.kind;
        }
        Brain()->OSSetCursorType(row.kind);
        GdkCursor* cursor = GetCachedCursor(row.kind);
        ASSERT_NE(cursor, nullptr) << row.kind;
        EXPECT_EQ(WindowCursor(), cursor) << row.kind;
        // A cursor made from a picture reports GDK's pixmap type instead of a standard number, so
        // the -1 of the row is translated first.
        EXPECT_EQ(int(gdk_cursor_get_cursor_type(cursor)), row.standard < 0 ? int(GDK_CURSOR_IS_PIXMAP) : row.standard)
            << row.kind;
        // insert tells whether the pointer is new. Two kinds that shared one cursor would fail
        // here even if both were set correctly.
        EXPECT_TRUE(seen.insert(cursor).second) << row.kind;
    }
    // 26 and 27 are gaps inside the table, 52 lies just past its last kind and -1 before its
    // first.
    for (int32_t none : {26, 27, 52, -1})
    {
        EXPECT_EQ(GetCursorTableEntry(none), nullptr) << none;
        EXPECT_EQ(GetCachedCursor(none), nullptr) << none;
    }
}

TEST_F(Cursors, TheFirstCallMakesEveryCursorAndLaterCallsReuseThem)
{
    // One call with kind 0 has been made when the loop starts, so a cursor found for another kind
    // proves that this call filled the whole cache.
    Brain()->OSSetCursorType(0);
    std::vector<GdkCursor*> made;
    for (const CursorRow& row : kCursorRows)
    {
        made.push_back(GetCachedCursor(row.kind));
        EXPECT_NE(made.back(), nullptr) << row.kind;
    }
    Brain()->OSSetCursorType(23);
    Brain()->OSSetCursorType(29);
    Brain()->OSSetCursorType(0);
    // The pointers are compared, not the looks: a cursor made anew would have the same picture but
    // could have another address.
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(GetCachedCursor(kCursorRows[i].kind), made[i]) << kCursorRows[i].kind;
    EXPECT_EQ(WindowCursor(), made[0]);
}

TEST_F(Cursors, KindsThatNameNoCursorFailAnAssertionAndLeaveTheCursor)
{
    Brain()->OSSetCursorType(16);
    GdkCursor* before = WindowCursor();
    for (int32_t kind : {26, 27, 52, 200, -1})
    {
        // The failed assertion reports itself and then ends the process. The scripted dialogs
        // stand in for the user, and the exit arrives as an exception.
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        EXPECT_THROW(Brain()->OSSetCursorType(kind), ProcessExit) << kind;
        // Clears what the failed assertion left behind before the next kind is tried.
        ResetAssertStateForTesting();
        EXPECT_EQ(WindowCursor(), before) << kind;
    }
}

// A picture of the stored form: the header, three colour lines and the rows
// given, the rest transparent.
struct TestPicture
{
    // strings holds bare pointers into rows. The size is settled at 32 before the first pointer is
    // taken, and a copy of this object would still point into the rows of the original.
    explicit TestPicture(std::vector<std::string> given) : rows(std::move(given))
    {
        rows.resize(32);
        strings = {"32 32 3 1", "  c None", ". c #000000", "+ c #FFFFFF"};
        for (const std::string& row : rows)
            strings.push_back(row.c_str());
    }
    void SetRow(int y, const std::string& row)
    {
        rows[size_t(y)] = row;
        // The assignment may move the row's characters, so its pointer is taken again. The header
        // and three colour lines come first, which puts row y at 4 + y.
        strings[size_t(4 + y)] = rows[size_t(y)].c_str();
    }
    std::vector<std::string> rows;
    std::vector<const char*> strings;
};

TEST(CursorPictures, RowsBecomeMaskAndSourceBitsLowestBitLeftmost)
{
    // ".++." from the third pixel; a "+" starting the second byte of row 1; a
    // "." at the last pixel of the last row.
    TestPicture picture({"  .++.", std::string(8, ' ') + "+", "", "x"});
    picture.SetRow(31, std::string(31, ' ') + ".");
    uint8_t source[kCursorBitmapBytes];
    uint8_t mask[kCursorBitmapBytes];
    ReadCursorPictureBits(picture.strings.data(), source, mask);

    uint8_t expectedSource[kCursorBitmapBytes] = {};
    uint8_t expectedMask[kCursorBitmapBytes] = {};
    // Bits 2 to 5 give 0x04 + 0x08 + 0x10 + 0x20 = 0x3C. The source has only bits 3 and 4, 0x18,
    // because black pixels are in the mask but not in the source.
    expectedMask[0] = 0x3C;   // pixels 2 to 5
    expectedSource[0] = 0x18;   // the two "+" pixels
    // Row 1 starts at byte 4, and its pixel 8 is the lowest bit of the byte after that.
    expectedMask[5] = expectedSource[5] = 0x01;
    // Any character but a space and "." is white.
    expectedMask[12] = expectedSource[12] = 0x01;
    // Only the mask has this bit, as the last pixel is black.
    expectedMask[127] = 0x80;
    EXPECT_EQ(std::memcmp(source, expectedSource, kCursorBitmapBytes), 0);
    EXPECT_EQ(std::memcmp(mask, expectedMask, kCursorBitmapBytes), 0);
}

TEST(CursorPictures, TheBitmapsCarryThePicturesPixels)
{
    // No fixture starts the toolkit for this test, and bitmaps cannot be made without a display.
    StartToolkitForTests();
    TestPicture picture({"  .++.", std::string(8, ' ') + "+"});
    picture.SetRow(31, std::string(30, ' ') + "+.");
    GdkBitmap* source = nullptr;
    GdkBitmap* mask = nullptr;
    OSCreateCursorBitmaps(picture.strings.data(), &source, &mask);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(mask, nullptr);
    GdkImage* sourceImage = gdk_drawable_get_image(source, 0, 0, 32, 32);
    GdkImage* maskImage = gdk_drawable_get_image(mask, 0, 0, 32, 32);
    ASSERT_NE(sourceImage, nullptr);
    ASSERT_NE(maskImage, nullptr);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Rows may be shorter than 32 characters; what they lack counts as transparent.
            const char c = x < int(picture.rows[y].size()) ? picture.rows[y][x] : ' ';
            EXPECT_EQ(gdk_image_get_pixel(maskImage, x, y) != 0, c != ' ') << x << "," << y;
            EXPECT_EQ(gdk_image_get_pixel(sourceImage, x, y) != 0, c == '+') << x << "," << y;
        }
    g_object_unref(sourceImage);
    g_object_unref(maskImage);
    // Both bitmaps belong to the caller, so the test releases them along with the images read from
    // them.
    g_object_unref(source);
    g_object_unref(mask);
}

TEST(CursorPictures, EachPictureIsStoredAsTheFormSaysAndItsHotSpotIsAVisiblePixel)
{
    std::set<std::string> pictures;
    for (const CursorRow& row : kCursorRows)
    {
        if (row.standard >= 0)
            continue;
        const GCursorTableEntry* entry = GetCursorTableEntry(row.kind);
        ASSERT_TRUE(entry != nullptr && entry->picture != nullptr) << row.kind;
        const char* const* picture = entry->picture;
        int width = 0, height = 0, colours = 0, perPixel = 0;
        ASSERT_EQ(std::sscanf(picture[0], "%d %d %d %d", &width, &height, &colours, &perPixel), 4) << row.kind;
        EXPECT_EQ(width, 32) << row.kind;
        EXPECT_EQ(height, 32) << row.kind;
        EXPECT_TRUE(colours == 2 || colours == 3) << row.kind;
        EXPECT_EQ(perPixel, 1) << row.kind;
        EXPECT_EQ(picture[1][0], ' ') << row.kind;
        EXPECT_EQ(picture[2][0], '.') << row.kind;
        EXPECT_EQ(picture[3][0], '+') << row.kind;
        // Joins the rows into one string of 32 * 32 = 1024 characters, by which two equal pictures
        // are found further down.
        std::string all;
        for (int y = 0; y < 32; ++y)
        {
            const std::string line = picture[4 + y];
            EXPECT_EQ(line.size(), 32u) << row.kind << " row " << y;
            EXPECT_EQ(line.find_first_not_of(" .+"), std::string::npos) << row.kind << " row " << y;
            all += line;
        }
        uint8_t source[kCursorBitmapBytes];
        uint8_t mask[kCursorBitmapBytes];
        ReadCursorPictureBits(picture, source, mask);
        int white = 0, black = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                white += Bit(source, x, y);
                // Black is what the mask shows and the source leaves out. Both colours must occur,
                // or the cursor would vanish on a background of its single colour.
                black += Bit(mask, x, y) && !Bit(source, x, y);
            }
        EXPECT_GT(white, 0) << row.kind;
        EXPECT_GT(black, 0) << row.kind;
        // The hot spot is read at its x and y in the mask, so a swapped pair of coordinates can
        // land on a transparent pixel and fail.
        EXPECT_TRUE(Bit(mask, row.hotX, row.hotY)) << row.kind;
        EXPECT_TRUE(pictures.insert(all).second) << row.kind << " repeats another picture";
    }
}
}   // namespace
