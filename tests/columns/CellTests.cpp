// The cell: display text cache, equality, the two sort orders and the
// binary form of the auto-save cells file.
#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

#include "tests/columns/ColumnsTestSupport.h"
#include "core/data/GCell.h"

namespace
{
// Checks a single cell without any column: its cached display text, equality, the ascending and
// descending orders, and its binary form. OtherKind supplies cells that are neither number nor
// text, and Bytes gives the written form of a cell as a string, which the tests measure, cut short
// or alter before reading it back. The orders are tested by a table of pairs, by the rules a sort
// relies on, and by a real sort of many cells. Formatting tests use the CellTest fixture, which
// sets up the application objects; the others run without it.
GCell OtherKind(int32_t kind)
{
    GCell cell;
    cell.kind = kind;
    cell.state = kCellStateValid;
    return cell;
}

std::string Bytes(const GCell& cell)
{
    std::ostringstream out;
    // A failed write is reported here but does not stop the caller, which then works with whatever
    // bytes were written.
    EXPECT_TRUE(cell.WriteBinary(out));
    return out.str();
}

class CellTest : public ::testing::Test
{
protected:
    // Members are built in the order of declaration and destroyed in reverse, so the folder is in
    // place before fBrain is created and outlasts it.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};
}   // namespace

TEST(Cell, DefaultIsAnEmptyNumberCellHoldingZero)
{
    GCell cell;
    EXPECT_EQ(cell.value, 0.0);
    EXPECT_TRUE(cell.text.empty());
    EXPECT_EQ(cell.state, kCellStateEmpty);
    EXPECT_EQ(cell.kind, kCellKindNumber);
    EXPECT_FALSE(cell.IsPresent());
}

TEST(Cell, EqualityComparesAllFieldsAndNaNIsNeverEqual)
{
    EXPECT_TRUE(Number(2.5).IsEqual(Number(2.5)));
    EXPECT_FALSE(Number(2.5).IsEqual(Number(2.5, kCellStateStruckOut)));
    EXPECT_FALSE(Text(L"ab").IsEqual(Text(L"abc")));
    EXPECT_FALSE(Text(L"ab").IsEqual(Text(L"ac")));
    GCell nan = Number(kNaN);
    // Even the same object is unequal to itself when it holds NaN, so IsEqual cannot be used to
    // find unchanged cells among those.
    EXPECT_FALSE(nan.IsEqual(nan));
}

TEST_F(CellTest, DisplayTextIsFormattedOnceAndCachedUntilCleared)
{
    GCell cell = Number(1.23456);
    EXPECT_EQ(cell.GetText(2, kRealFormatFixed), L"1.23");
    // The cache answers whatever is asked until it is cleared.
    EXPECT_EQ(cell.GetText(4, kRealFormatFixed), L"1.23");
    cell.ClearTextCache();
    EXPECT_EQ(cell.GetText(4, kRealFormatFixed), L"1.2346");
}

TEST_F(CellTest, EmptyNumberCellsHaveNoTextStruckOutOnesAreFormatted)
{
    GCell empty = Number(3.0, kCellStateEmpty);
    // An empty cell may still hold a number, here 3.0, but it shows nothing and stores no text.
    EXPECT_TRUE(empty.GetText(1, kRealFormatFixed).empty());
    EXPECT_TRUE(empty.text.empty());
    EXPECT_EQ(Number(3.0, kCellStateStruckOut).GetText(1, kRealFormatFixed), L"3.0");
}

TEST_F(CellTest, TextCellsKeepTheirTextThroughCacheClearing)
{
    GCell cell = Text(L"abc", kCellStateEmpty);
    // In a text cell the same field is the content and not a cache, so clearing must leave it
    // alone.
    cell.ClearTextCache();
    EXPECT_EQ(cell.GetText(3, kRealFormatFixed), L"abc");
}

TEST(Cell, ValueStringHasSixSignificantDigits)
{
    EXPECT_EQ(Number(3.14159265).GetValueString(), L"3.14159");
    EXPECT_EQ(Number(1e20).GetValueString(), L"1e+20");
}

// (a, b, a before b ascending, a before b descending)
struct OrderCase
{
    GCell a;
    GCell b;
    // The two results are not opposites. Both are true where a cell comes first in either
    // direction, such as a present one before an empty one, and both are false for cells of equal
    // rank.
    bool less;
    bool greater;
};

TEST(Cell, SortOrdersFollowStateKindValueAndText)
{
    // State is compared first, then kind, then value or text. A present 5 therefore precedes an
    // empty 1 in both directions, while two empty cells are still ordered by their numbers. NaN
    // and unknown kinds stay behind the numbers even when descending, so the descending order is
    // not the ascending one reversed.
    const std::vector<OrderCase> cases = {
        {Number(5), Number(1, kCellStateEmpty), true, true},      // present before absent
        {Number(1, kCellStateEmpty), Number(5), false, false},
        {Number(1, kCellStateStruckOut), Number(0, kCellStateEmpty), true, true},
        {Number(1, kCellStateEmpty), Number(2, kCellStateEmpty), true, false},
        {Text(L"x"), Number(1), true, false},                     // texts first ascending, last descending
        {Number(1), Text(L"x"), false, true},
        {Text(L"b"), Text(L"a"), true, false},                    // texts in reverse character order ascending
        {Text(L"a"), Text(L"ab"), false, true},                   // a prefix is the smaller text
        {Number(1), Number(2), true, false},
        {Number(2), Number(2), false, false},
        {Number(1), Number(kNaN), true, true},                    // NaN after every number
        {Number(kNaN), Number(1), false, false},
        {Number(kNaN), Number(kNaN), false, false},
        {Number(1), OtherKind(7), true, true},                    // unknown kinds after numbers and texts
        {Text(L"a"), OtherKind(7), true, true},
        {OtherKind(7), Number(1), false, false},
        {OtherKind(7), OtherKind(9), false, false},
        {Number(kNaN, kCellStateEmpty), Number(1, kCellStateEmpty), false, false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(cases[i].a.IsLess(cases[i].b), cases[i].less) << "case " << i;
        EXPECT_EQ(cases[i].a.IsGreater(cases[i].b), cases[i].greater) << "case " << i;
    }
}

// Every pair and triple of a mixed set obeys the rules of a strict weak
// ordering, so a sort over such cells terminates and stays in bounds.
TEST(Cell, BothOrdersAreStrictWeakOrderings)
{
    // Repeated entries, such as the two 2s and the two texts "a", provide equivalent cells that
    // are not the same object. Raw states 2, 3 and 5 mix absent, struck-out and other cells into
    // the comparisons.
    std::vector<GCell> cells = {Number(1),        Number(2),        Number(kNaN),      Number(-kInf),
                                Number(kInf),     Number(2),        Text(L"a"),        Text(L"b"),
                                Text(L""),        Text(L"a"),       OtherKind(0),      OtherKind(9),
                                Number(1, 2),     Number(kNaN, 2),  Number(3, 3),      Text(L"z", 3),
                                Text(L"z", 2),    Number(0, 5),     Number(kNaN, 3)};
    for (int order = 0; order < 2; ++order)
    {
        auto before = [order](const GCell& a, const GCell& b) { return order == 0 ? a.IsLess(b) : a.IsGreater(b); };
        for (const GCell& a : cells)
        {
            // No cell may come before itself; std::sort has undefined behaviour with an order that
            // says so.
            EXPECT_FALSE(before(a, a));
            for (const GCell& b : cells)
            {
                if (before(a, b))
                {
                    EXPECT_FALSE(before(b, a));
                }
                for (const GCell& c : cells)
                {
                    if (before(a, b) && before(b, c))
                    {
                        EXPECT_TRUE(before(a, c));
                    }
                    // Equivalent means that neither comes first, and this has to carry over from
                    // pair to pair. If NaN ranked level with both 1 and 2, those two would have to
                    // be equivalent as well, which they are not.
                    const bool abEquivalent = !before(a, b) && !before(b, a);
                    const bool bcEquivalent = !before(b, c) && !before(c, b);
                    if (abEquivalent && bcEquivalent)
                    {
                        EXPECT_TRUE(!before(a, c) && !before(c, a));
                    }
                }
            }
        }
    }
}

TEST(Cell, UnstableSortOfManyMixedCellsStaysOrdered)
{
    std::mt19937 random(7);
    std::vector<GCell> cells;
    for (int i = 0; i < 5000; ++i)
    {
        // Picks 4 and 5 both fall to the last branch, so about a third of the cells are ordinary
        // numbers.
        const int pick = int(random() % 6);
        if (pick == 0)
            cells.push_back(Number(kNaN));
        else if (pick == 1)
            cells.push_back(Text(cppstring(1, wchar_t(L'a' + random() % 5))));
        else if (pick == 2)
            cells.push_back(Number(double(random() % 10), kCellStateEmpty));
        else if (pick == 3)
            cells.push_back(OtherKind(int32_t(random() % 4 + 3)));
        else
            cells.push_back(Number(double(random() % 100)));
    }
    // std::sort may leave equivalent cells in any sequence, so the loop below asks just that no
    // cell precedes its left neighbour.
    std::sort(cells.begin(), cells.end(), [](const GCell& a, const GCell& b) { return a.IsLess(b); });
    for (size_t i = 1; i < cells.size(); ++i)
        EXPECT_FALSE(cells[i].IsLess(cells[i - 1])) << i;
    // Ascending order puts present texts first and absent cells last.
    EXPECT_EQ(cells.front().kind, kCellKindText);
    EXPECT_FALSE(cells.back().IsPresent());
}

TEST(Cell, BinaryFormOfNumberTextAndEmptyText)
{
    const std::string number = Bytes(GCell());
    // Four bytes of state, four of kind and eight of value.
    ASSERT_EQ(number.size(), 16u);
    int32_t state = 0, kind = 0;
    // Starts at 1.0 so that the 0.0 expected below can come just from the bytes.
    double value = 1.0;
    std::memcpy(&state, number.data(), 4);
    std::memcpy(&kind, number.data() + 4, 4);
    std::memcpy(&value, number.data() + 8, 8);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(value, 0.0);

    const std::string text = Bytes(Text(L"abc"));
    // Eight bytes of state and kind, then four bytes for each of three characters and for a
    // closing zero: 8 + 16 = 24. A text cell writes no value.
    ASSERT_EQ(text.size(), 24u);
    uint32_t codes[4];
    std::memcpy(codes, text.data() + 8, 16);
    EXPECT_EQ(codes[0], uint32_t('a'));
    EXPECT_EQ(codes[2], uint32_t('c'));
    EXPECT_EQ(codes[3], 0u);

    // An empty text still writes its closing zero, 8 + 4 bytes.
    EXPECT_EQ(Bytes(Text(L"")).size(), 12u);
}

TEST(Cell, BinaryFormReadsBackEveryField)
{
    // The text includes a character beyond 16 bits, which takes two units where wchar_t is that
    // narrow and has to come back the same.
    const std::vector<GCell> cells = {Number(-2.5, kCellStateStruckOut), Text(L"\u00e9t\u00e9 \U0001F600"),
                                      Text(L"", kCellStateEmpty), Number(kNaN)};
    // The cells follow one another without separators, so each read must consume exactly its own
    // bytes or the next cell is read from the wrong place.
    std::stringstream file;
    for (const GCell& cell : cells)
        ASSERT_TRUE(cell.WriteBinary(file));
    for (const GCell& expected : cells)
    {
        GCell read;
        ASSERT_TRUE(read.ReadBinary(file));
        EXPECT_EQ(read.state, expected.state);
        EXPECT_EQ(read.kind, expected.kind);
        EXPECT_EQ(read.text, expected.text);
        // The value of a text cell is not part of its binary form, so there is nothing to compare.
        if (expected.kind == kCellKindNumber)
        {
            EXPECT_TRUE(SameValue(read.value, expected.value));
        }
    }
}

TEST(Cell, TruncatedOrUnknownBinaryCellsAreRefused)
{
    const std::string text = Bytes(Text(L"abc"));
    // The cuts fall before any byte, inside the state, inside the kind, inside the first
    // character, just before the closing zero, and inside that zero.
    for (size_t cut : {size_t(0), size_t(3), size_t(7), size_t(10), text.size() - 4, text.size() - 1})
    {
        std::istringstream in(text.substr(0, cut));
        GCell cell;
        EXPECT_FALSE(cell.ReadBinary(in)) << cut;
    }
    const std::string number = Bytes(Number(4.0));
    // Twelve of the sixteen bytes: state and kind are complete, but half of the value is gone.
    std::istringstream shortNumber(number.substr(0, 12));
    GCell cell;
    EXPECT_FALSE(cell.ReadBinary(shortNumber));

    std::string unknown = number;
    const int32_t badKind = 3;
    // The kind starts at byte 4. All sixteen bytes are present, so the read fails because of the
    // kind alone.
    std::memcpy(&unknown[4], &badKind, 4);
    std::istringstream in(unknown);
    EXPECT_FALSE(cell.ReadBinary(in));
}
