// Entering, striking, clearing and deleting cells; automatic decimals; the
// statistics cache and sortedness; the broadcasts of cell changes; the
// binary cells of the auto-save file.
#include <cstring>
#include <random>
#include <sstream>

#include "tests/columns/ColumnsTestSupport.h"
#include "core/data/GColumnOptions.h"
#include "core/foundation/GStringTable.h"

namespace
{
// Drives a column through its edits and compares the cells, the latest value, the precision, the
// extremes, the sort flag and the recorded broadcasts with expected results. The helpers States
// and Values flatten a column into vectors so that a whole column is checked in one comparison. A
// recorder is attached after the column is filled, so its counts cover just the edits that follow.
// Many tests read a statistic or a display text before an edit and again after it, because a stale
// cached result shows up only in that order. The later tests send cells through the binary form,
// check what a new column inherits, and compare bulk entry with entry one value at a time.
std::vector<int32_t> States(const GColumn* column)
{
    std::vector<int32_t> states;
    for (const GCell& cell : column->GetCells())
        states.push_back(cell.state);
    return states;
}

// The result may hold NaN, which is unequal to itself, so the tests compare it through SameReals
// instead of the vector's own equality.
std::vector<double> Values(const GColumn* column)
{
    std::vector<double> values;
    for (const GCell& cell : column->GetCells())
        values.push_back(cell.value);
    return values;
}

class CellStoreTest : public ColumnTest
{
};
}   // namespace

TEST_F(CellStoreTest, NewColumnDefaults)
{
    GColumn* column = AddColumn();
    EXPECT_EQ(column->GetCellCount(), 0u);
    EXPECT_EQ(column->GetStdType(), kStdTypeDataColumn);
    EXPECT_EQ(column->GetPrecision(), 0);
    EXPECT_TRUE(column->GetPrecisionDecimal());
    EXPECT_TRUE(column->GetAutomaticDecimal());
    EXPECT_EQ(column->ppStyle, 0);
    EXPECT_EQ(column->ppSize, 2);
    EXPECT_EQ(column->GetDataType(), kColumnDataNumeric);
    EXPECT_EQ(column->GetStoredUnits(), GetStringByKey(L"IDSX_DEFAULT_UNITS"));
    EXPECT_EQ(column->timeOfDayFormat, GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_TIME"));
    EXPECT_EQ(column->collectionTimeUnit, -1);
    EXPECT_TRUE(column->saveCells);
    EXPECT_TRUE(column->IsVisible());
    EXPECT_TRUE(column->IsDataObject());
    EXPECT_EQ(column->GetBroadcastEnableCount(), 1);
}

TEST_F(CellStoreTest, AppendClampsMagnitudesAndSetsTheLatestValue)
{
    // Appending limits the magnitude to 1e99: 2e99 and infinity become 1e99 and -3e120 becomes
    // -1e99. Zero and NaN pass through unchanged, and the 5.0 at the end gives the latest value.
    GColumn* column = AddColumnWithValues({-1e-120, 2e99, -3e120, 0.0, kInf, kNaN, 5.0});
    // A tiny negative value is raised to the smallest positive one.
    EXPECT_TRUE(SameReals(Values(column), {1.1e-99, 1e99, -1e99, 0.0, 1e99, kNaN, 5.0}));
    EXPECT_EQ(column->GetCachedValue(), 5.0);
    for (const GCell& cell : column->GetCells())
    {
        EXPECT_EQ(cell.state, kCellStateValid);
        EXPECT_EQ(cell.kind, kCellKindNumber);
    }
}

TEST_F(CellStoreTest, InsertKeepsInfinityAndFillsGapsPastTheEnd)
{
    GColumn* column = AddColumnWithValues({1, 2});
    // The 2 moves from row 1 to row 2. Infinity stays as it is here, while appending would cut it
    // to 1e99.
    column->InsertValueAt(1, kInf);
    // The column has three cells at this point, so rows 3 and 4 are filled with NaN before 9 lands
    // in row 5.
    column->InsertValueAt(5, 9);
    EXPECT_TRUE(SameReals(Values(column), {1, kInf, 2, kNaN, kNaN, 9}));
    // The filler cells count as valid although they hold no number, so state alone does not tell
    // whether a row has a value.
    EXPECT_EQ(States(column), std::vector<int32_t>(6, kCellStateValid));
}

TEST_F(CellStoreTest, SetValueGrowsKeepsStruckOutAndStoresNonFiniteAsNaN)
{
    GColumn* column = AddColumn();
    column->SetValueAt(5, 1.0);
    EXPECT_TRUE(SameReals(Values(column), {kNaN, kNaN, kNaN, kNaN, kNaN, 1.0}));
    EXPECT_EQ(States(column), std::vector<int32_t>(6, kCellStateValid));

    // Overwriting turns infinity into NaN. The three ways in differ: append limits it, insert
    // keeps it, and this one drops it.
    column->SetValueAt(2, kInf);
    EXPECT_TRUE(std::isnan(column->GetCell(2).value));
    EXPECT_EQ(column->GetCell(2).state, kCellStateValid);

    column->SetValueAt(3, 7.0);
    column->StrikeThroughCells(3, 3, true, false);
    // A new value does not lift the strike. The -4 is stored but stays out of the statistics,
    // which is why the minimum below is still the 1.0 of row 5.
    column->SetValueAt(3, -4.0);
    EXPECT_EQ(column->GetCell(3).state, kCellStateStruckOut);
    EXPECT_EQ(column->GetCell(3).value, -4.0);
    double min = 0;
    ASSERT_TRUE(column->GetMin(&min, false));
    EXPECT_EQ(min, 1.0);
}

TEST_F(CellStoreTest, SetValuesReplacesFromFirstToLastAndIgnoresAnEmptyVector)
{
    GColumn* column = AddColumnWithValues({9, 9});
    MessageRecorder* recorder = Listen(column);
    // An empty vector leaves the two cells alone and sends nothing; it is no way to clear a
    // column.
    column->SetValues({}, 0, kValuesEnd);
    EXPECT_EQ(column->GetCellCount(), 2u);
    EXPECT_EQ(recorder->Count(kMsgCellsChanged), 0u);

    // The two row arguments select a part of the vector, not of the column. From index 1 to the
    // end gives 2, 3, 4, and these replace the whole content.
    column->SetValues({1, 2, 3, 4}, 1, kValuesEnd);
    EXPECT_TRUE(SameReals(Values(column), {2, 3, 4}));
    // The last index is inclusive, so 0 to 1 takes two values.
    column->SetValues({1, 2, 3, 4}, 0, 1);
    EXPECT_TRUE(SameReals(Values(column), {1, 2}));
    EXPECT_EQ(recorder->Count(kMsgCellsChanged), 2u);
}

TEST_F(CellStoreTest, SetValuesFromStartsAtTheRowAndClamps)
{
    GColumn* column = AddColumn();
    // Rows 0 and 1 do not exist yet and become NaN. The values land in rows 2 and 3, with 5e99
    // limited to 1e99.
    column->SetValuesFrom(2, {1, 5e99});
    EXPECT_TRUE(SameReals(Values(column), {kNaN, kNaN, 1, 1e99}));
}

// (first, last, remaining values, broadcasts of 94)
struct DeleteCase
{
    uint32_t first;
    // Inclusive; kColumnEnd stands for the last row, whatever the length.
    uint32_t last;
    std::vector<double> remaining;
    size_t broadcasts;
};

TEST_F(CellStoreTest, DeleteNormalizesItsRange)
{
    // Each of the ten cells holds its own row number, so the remaining values name the rows that
    // survived. Ends 5 and 2 are swapped and rows 2 to 5 go; 8 to 20 is cut to 8 to 9. A range
    // that starts past the end after the swap deletes nothing and must not broadcast.
    const std::vector<DeleteCase> cases = {
        {5, 2, {0, 1, 6, 7, 8, 9}, 1},             // swapped ends
        {12, kColumnEnd, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},   // past the end
        {0, kColumnEnd, {}, 1},                    // everything
        {8, 20, {0, 1, 2, 3, 4, 5, 6, 7}, 1},      // the last index cut to the end
        {3, 3, {0, 1, 2, 4, 5, 6, 7, 8, 9}, 1},
        {11, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {12, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},  // swapped, still past the end
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        GColumn* column = AddColumnWithValues({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        // Attached anew for each case and after the fill, so the count belongs to this one
        // deletion.
        MessageRecorder* recorder = Listen(column);
        column->DeleteCells(cases[i].first, cases[i].last);
        EXPECT_TRUE(SameReals(Values(column), cases[i].remaining)) << "case " << i;
        EXPECT_EQ(recorder->Count(kMsgCellsChanged), cases[i].broadcasts) << "case " << i;
    }
}

TEST_F(CellStoreTest, StrikeAndRestoreTurnEmptyCellsIntoPresentOnes)
{
    GColumn* column = AddColumnWithValues({1, 2, 3});
    column->AppendEmptyCells(2);
    MessageRecorder* recorder = Listen(column);
    // The third argument strikes or restores, the fourth asks for a broadcast. Rows 3 and 4 were
    // empty and become struck out like the others.
    column->StrikeThroughCells(1, kColumnEnd, true, true);
    EXPECT_EQ(States(column), (std::vector<int32_t>{1, 3, 3, 3, 3}));
    // The swapped ends 4 and 3 are put in order. Restoring makes both rows valid, not empty as
    // they were before the strike, so the earlier state is lost.
    column->StrikeThroughCells(4, 3, false, false);
    EXPECT_EQ(States(column), (std::vector<int32_t>{1, 3, 3, 1, 1}));
    // Just the first call asked for a broadcast.
    EXPECT_EQ(recorder->Count(kMsgCellsChanged), 1u);

    double max = 0;
    ASSERT_TRUE(column->GetMax(&max, false));
    // The 2 and 3 are still struck out, and the restored rows hold nothing larger than 1.
    EXPECT_EQ(max, 1.0);
}

TEST_F(CellStoreTest, ClearToBlankEmptiesTheRangeAndBroadcastsOnce)
{
    GColumn* column = AddColumnWithValues({1, 2, 3, 4});
    MessageRecorder* recorder = Listen(column);
    // Both ends are included, so rows 1 and 2 are blanked while the column keeps its four rows.
    // The blanked cells also change kind to text.
    column->ClearCellsToBlank(1, 2);
    EXPECT_EQ(States(column), (std::vector<int32_t>{1, 2, 2, 1}));
    EXPECT_EQ(column->GetCell(1).kind, kCellKindText);
    EXPECT_EQ(recorder->Count(kMsgCellsChanged), 1u);
    double max = 0;
    ASSERT_TRUE(column->GetMax(&max, false));
    EXPECT_EQ(max, 4.0);
    EXPECT_EQ(column->CountValidCells(), 2u);
}

TEST_F(CellStoreTest, ClearCellsBroadcastsOnlyWhenAsked)
{
    GColumn* column = AddColumnWithValues({1, 2});
    MessageRecorder* recorder = Listen(column);
    // The cells go either way; the flag decides just whether listeners are told.
    column->ClearCells(false);
    EXPECT_EQ(column->GetCellCount(), 0u);
    EXPECT_EQ(recorder->Count(kMsgCellsChanged), 0u);
    column->AppendValue(3);
    column->ClearCells(true);
    EXPECT_EQ(recorder->Count(kMsgCellsChanged), 1u);
    double min = 0;
    // With no cells left there is no minimum, and the 3 appended in between must not linger in the
    // statistics.
    EXPECT_FALSE(column->GetMin(&min, false));
}

TEST_F(CellStoreTest, ReorderTakesOldIndexesAndKeepsTheTail)
{
    GColumn* column = AddColumnWithValues({10, 11, 12, 13});
    // Entry i names the old row whose cell goes to row i. Row 0 takes old row 2 (12) and row 1
    // takes old row 0 (10). Old row 7 does not exist, so row 2 becomes an empty cell holding 0.
    // Row 3 lies beyond the order and keeps 13. The 11 is named nowhere and is lost.
    column->ReorderCells({2, 0, 7});
    EXPECT_TRUE(SameReals(Values(column), {12, 10, 0, 13}));
    EXPECT_EQ(States(column), (std::vector<int32_t>{1, 1, kCellStateEmpty, 1}));

    GColumn* shorter = AddColumnWithValues({1});
    // An order longer than the column makes it grow: the one cell moves to row 1, and rows 0 and 2
    // become empty because old rows 1 and 2 never existed.
    shorter->ReorderCells({1, 0, 2});
    EXPECT_EQ(States(shorter), (std::vector<int32_t>{kCellStateEmpty, 1, kCellStateEmpty}));

    // An index named twice, and a tail cell the order already took, keep
    // their values.
    GColumn* repeats = AddColumnWithValues({20, 21, 22, 23});
    repeats->ReorderCells({3, 3, 1});
    EXPECT_TRUE(SameReals(Values(repeats), {23, 23, 21, 23}));
}

// (values, precision after them)
struct DecimalsCase
{
    std::vector<double> values;
    int precision;
};

TEST_F(CellStoreTest, AutomaticDecimalsGrowToFitEnteredValues)
{
    // The precision rises to what the neediest value asks for and does not fall again: 1.25 then
    // 1.2 stays at 2. Nine is the ceiling, so 1.1234567891 gives 9. 2.675 must give 3 although its
    // binary value is not exact, so the digits cannot be counted on the raw bits. 1e20 asks for
    // none, which leaves the 1 of 0.5, and NaN and infinity ask for none either.
    const std::vector<DecimalsCase> cases = {
        {{1.25}, 2},
        {{1.25, 1.2}, 2},
        {{1.1234567891}, 9},
        {{3, 40, -7}, 0},
        {{0.1}, 1},
        {{2.675}, 3},
        {{1e-5}, 5},
        {{123456.5}, 1},
        {{1e-12}, 0},            // nine decimals show zeros only
        {{-0.125}, 3},
        {{1e20, 0.5}, 1},
        {{kNaN, kInf}, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        GColumn* column = AddColumnWithValues(cases[i].values);
        EXPECT_EQ(column->GetPrecision(), cases[i].precision) << "case " << i;
    }
}

TEST_F(CellStoreTest, AutomaticDecimalsNeedBothFlagsAndClearTheTextCaches)
{
    GColumn* column = AddColumnWithValues({1});
    // Reading the text here stores it in the cell. The 1.5 then raises the precision to 1, and the
    // stored "1" has to be dropped for row 0 to show "1.0".
    EXPECT_EQ(column->GetCellDisplayText(0), L"1");
    column->AppendValue(1.5);
    EXPECT_EQ(column->GetCellDisplayText(0), L"1.0");

    GColumn* fixed = AddColumn();
    // Either flag switched off is enough to stop the growth: this column has no automatic
    // decimals, the next one does not count its precision in decimals.
    fixed->SetAutomaticDecimal(false);
    fixed->AppendValue(1.25);
    EXPECT_EQ(fixed->GetPrecision(), 0);

    GColumn* figures = AddColumn();
    figures->SetPrecisionDecimal(false);
    figures->AppendValue(1.25);
    EXPECT_EQ(figures->GetPrecision(), 0);
}

// A run's new rows with events between the samples: every row of the span
// counts, up to the most decimals asked (nine at most); rows outside the
// span, cells without a number and decimals a person set do not.
TEST_F(CellStoreTest, FixedDecimalsRiseToWhatTheRowsOfASpanNeedUpToTheMost)
{
    // The rows first and last are both included, most is the ceiling passed in, and raised is the
    // expected return value, true just when the precision went up.
    struct SpanCase
    {
        std::vector<double> values;
        uint32_t first, last;
        int most, precision;
        bool raised;
    };
    // Every case starts at one decimal. In the first, 0.55 between the samples needs 2. In the
    // fourth, 0.5555 needs 4 but the ceiling is 2. In the fifth, 0.55 sits in row 0, outside rows
    // 1 to 2. In the seventh, the last row 99 is cut to the end and the NaN is passed over. In the
    // last, a ceiling of 12 still gives 9.
    const std::vector<SpanCase> cases = {
        {{0.5, 0.6, 0.55, 0.7}, 0, 3, 4, 2, true},
        {{0.5, 0.6, 0.7, 0.555}, 0, 3, 4, 3, true},
        {{0.5, 0.55, 0.7, 0.5555}, 0, 3, 4, 4, true},
        {{0.5, 0.6, 0.5555, 0.7}, 0, 3, 2, 2, true},
        {{0.55, 0.6, 0.7}, 1, 2, 4, 1, false},
        {{0.5, 0.6, 0.7}, 0, 2, 4, 1, false},
        {{0.5, kNaN, 0.6, 0.65}, 1, 99, 4, 2, true},
        {{0.12345678912}, 0, 0, 12, 9, true},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        GColumn* column = AddColumn();
        // Switched off before the values arrive, or appending would raise the precision by itself
        // and leave RaiseDecimalsForRows nothing to do.
        column->SetAutomaticDecimal(false);
        column->SetPrecision(1);
        for (double value : cases[i].values)
            column->AppendValue(value);
        EXPECT_EQ(column->RaiseDecimalsForRows(cases[i].first, cases[i].last, cases[i].most), cases[i].raised)
            << "case " << i;
        EXPECT_EQ(column->GetPrecision(), cases[i].precision) << "case " << i;
    }
    // Automatic decimals are not switched off on this column, and its precision is set after the
    // values. The call then refuses, though 0.55 would need 2 decimals.
    GColumn* own = AddColumnWithValues({0.5, 0.55});
    own->SetPrecision(1);
    EXPECT_FALSE(own->RaiseDecimalsForRows(0, 1, 4));
    EXPECT_EQ(own->GetPrecision(), 1);
}

// The sensor set-up and the remote columns set a column's digits without
// clearing its texts: a text already shown must follow the new format.
TEST_F(CellStoreTest, AShownCellTextFollowsANewPrecisionWhateverSetIt)
{
    struct Case
    {
        const char* what;
        // A plain function pointer; the lambdas below convert to it because they capture nothing.
        void (*change)(GColumn*);
        const wchar_t* text;
    };
    // With decimals switched off, two display digits and a precision of 3 lead to the same text.
    const std::vector<Case> cases = {
        {"display digits", [](GColumn* c) { c->SetDisplayDigits(2); }, L"-1.23E+08"},
        {"precision", [](GColumn* c) { c->SetPrecision(3); }, L"-1.23E+08"},
    };
    for (const Case& c : cases)
    {
        GColumn* column = AddColumnWithValues({-123456789.0});
        column->SetAutomaticDecimal(false);
        column->SetPrecisionDecimal(false);
        column->SetPrecision(2);
        // This read fills the cell's text cache. Without it the text would be formatted for the
        // first time after the change, and the test would pass even with a cache that is never
        // dropped.
        const cppstring before = column->GetCellDisplayText(0);
        // Guards the test itself: if the old and new texts were alike, the comparison below would
        // prove nothing.
        ASSERT_NE(before, c.text) << c.what;
        c.change(column);
        EXPECT_EQ(column->GetCellDisplayText(0), c.text) << c.what;
    }
}

TEST_F(CellStoreTest, StatisticsOfAppendedValues)
{
    GColumn* column = AddColumnWithValues({-3, 2, 5});
    double value = 0;
    ASSERT_TRUE(column->GetMin(&value, false));
    EXPECT_EQ(value, -3);
    ASSERT_TRUE(column->GetMax(&value, false));
    EXPECT_EQ(value, 5);
    // With true, just the positive values count: the -3 is left out and 2 becomes the minimum.
    ASSERT_TRUE(column->GetMin(&value, true));
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(column->GetMax(&value, true));
    EXPECT_EQ(value, 5);

    // The smaller positive value comes second, so the 5 taken first has to give way to it.
    GColumn* twoValues = AddColumnWithValues({5, 2});
    ASSERT_TRUE(twoValues->GetMin(&value, true));
    EXPECT_EQ(value, 2);

    GColumn* negative = AddColumnWithValues({-3});
    // A column can have values and still no positive one. The call then returns false and the
    // output is NaN, so a number left from an earlier call is not mistaken for a result.
    EXPECT_FALSE(negative->GetMin(&value, true));
    EXPECT_FALSE(negative->GetMax(&value, true));
    EXPECT_TRUE(std::isnan(value));

    GColumn* empty = AddColumnWithValues({kNaN});
    // Neither a NaN nor a text counts as a value, so two cells still give no maximum.
    empty->InsertTextAt(1, L"t");
    EXPECT_FALSE(empty->GetMax(&value, false));
}

// The cache follows every kind of edit: each step's expected extremes are
// those of a full scan.
TEST_F(CellStoreTest, StatisticsStayExactThroughEdits)
{
    GColumn* column = AddColumnWithValues({4, 1, 9, 6});
    // Each call reads both extremes and so leaves them worked out for the next edit, which then
    // has to correct or discard them.
    auto expectRange = [&](double min, double max, const char* step) {
        double value = 0;
        EXPECT_TRUE(column->GetMin(&value, false)) << step;
        EXPECT_EQ(value, min) << step;
        EXPECT_TRUE(column->GetMax(&value, false)) << step;
        EXPECT_EQ(value, max) << step;
    };
    expectRange(1, 9, "appended");
    // The 9 goes, and with the 5 appended the column is 4, 1, 6, 5.
    column->DeleteCells(2, 2);
    column->AppendValue(5);
    expectRange(1, 6, "after a deletion and an append");
    // Overwriting the current minimum cannot be handled by comparing with the new value alone; the
    // 3 is found just by looking at the remaining cells.
    column->SetValueAt(1, 3);
    expectRange(3, 6, "the minimum overwritten");
    // The 4 lies between the extremes, so removing it from the count changes neither; the same
    // holds for the 5 emptied next.
    column->SetCellState(0, kCellStateStruckOut);
    expectRange(3, 6, "a cell struck out");
    column->SetCellState(3, kCellStateEmpty);
    expectRange(3, 6, "a cell emptied");
    // With the 6 replaced, the 3 in row 1 is the last valid number and is both extremes.
    column->SetTextAt(2, L"six");
    expectRange(3, 3, "the maximum replaced by a text");
    // Row 0 asks for old row 9, which does not exist, and becomes empty. Row 1 keeps the 3, so the
    // range stays the same.
    column->ReorderCells({9, 1});
    expectRange(3, 3, "reordered");
    column->SetCells({});
    double value = 0;
    EXPECT_FALSE(column->GetMin(&value, false));
}

TEST_F(CellStoreTest, SortednessFollowsEdits)
{
    // Equal neighbours count as sorted, as the two 2s show.
    GColumn* column = AddColumnWithValues({1, 2, 2, 5});
    EXPECT_TRUE(column->IsSorted());
    column->AppendValue(4);
    EXPECT_FALSE(column->IsSorted());
    // Striking out the 4 takes it out of the order check, which then sees 1, 2, 2, 5 again.
    column->StrikeThroughCells(4, 4, true, false);
    EXPECT_TRUE(column->IsSorted());
    column->InsertValueAt(0, 7);
    EXPECT_FALSE(column->IsSorted());
    // A NaN in row 0 is skipped in the check, so the column is sorted again without the cell being
    // removed.
    column->SetValueAt(0, kNaN);
    EXPECT_TRUE(column->IsSorted());
    column->DeleteCells(0, 0);
    EXPECT_TRUE(column->IsSorted());
}

TEST_F(CellStoreTest, ErrorAndPointProtectorLinksListenAndFollowDeletions)
{
    GColumn* column = AddColumn(L"A");
    GColumn* errors = AddColumn(L"E");
    GColumn* markers = AddColumn(L"M");
    EXPECT_TRUE(column->SetErrorColumnID(errors->GetID()));
    // The return value tells whether the link changed, so setting the same column twice gives
    // false.
    EXPECT_FALSE(column->SetErrorColumnID(errors->GetID()));
    EXPECT_TRUE(column->SetPPColumnID(markers->GetID()));
    // The linked column broadcasts to the one that refers to it; this is how the latter can learn
    // of a deletion.
    EXPECT_TRUE(errors->IsBroadcastingTo(column->GetID()));
    EXPECT_TRUE(markers->IsBroadcastingTo(column->GetID()));

    // The ID is read before the deletion, since the pointer must not be used once the data set has
    // deleted the column.
    const uint32_t errorsID = errors->GetID();
    fDataSet->DeleteChildByID(errorsID);
    // The deletion resets just the link to the deleted column; the other link keeps its ID.
    EXPECT_EQ(column->GetErrorColumnID(), 0u);
    EXPECT_EQ(column->GetPPColumnID(), markers->GetID());
    // A link to 0 keeps the old registration.
    column->SetPPColumnID(0);
    EXPECT_TRUE(markers->IsBroadcastingTo(column->GetID()));
}

TEST_F(CellStoreTest, DisplayDigitsAndSpecialStyles)
{
    GColumn* column = AddColumn();
    column->SetDisplayDigits(3);
    EXPECT_EQ(column->GetPrecision(), 3);
    EXPECT_FALSE(column->GetAutomaticDecimal());
    // A negative count is no precision: it gives 0 and hands the decimals back to the automatic
    // mode, which the 3 had switched off.
    column->SetDisplayDigits(-2);
    EXPECT_EQ(column->GetPrecision(), 0);
    EXPECT_TRUE(column->GetAutomaticDecimal());
    // Setting a precision directly ends the mode in which it follows the rate, so the flag must
    // fall.
    column->timePrecisionFromRate = true;
    column->SetPrecision(2);
    EXPECT_FALSE(column->timePrecisionFromRate);

    column->UpdateReadoutWidth(4);
    EXPECT_EQ(column->GetReadoutWidth(), 5u);
    column->UpdateReadoutWidth(5);
    EXPECT_EQ(column->GetReadoutWidth(), 5u);

    // Special styles are 0 and 8 to 15. The loop runs from -1 to 17 to touch both sides of each
    // boundary.
    for (int32_t style = -1; style <= 17; ++style)
        EXPECT_EQ(GColumn::IsSpecialPPStyle(style), style == 0 || (style >= 8 && style <= 15)) << style;
}

TEST_F(CellStoreTest, BinaryCellsRoundTrip)
{
    // The four rows cover a struck-out number, a NaN, a text and an empty cell.
    GColumn* column = AddColumnWithValues({1.5, kNaN});
    column->AppendText(L"label");
    column->AppendEmptyCells(1);
    column->StrikeThroughCells(0, 0, true, false);
    std::stringstream file;
    ASSERT_TRUE(column->WriteCellsAsBinary(file));

    // Six cells are there beforehand, so a read that appended or overwrote row by row would not
    // end with four.
    GColumn* read = AddColumnWithValues({7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(read->ReadCellsFromBinary(file));
    ASSERT_EQ(read->GetCellCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(read->GetCell(i).state, column->GetCell(i).state) << i;
        EXPECT_EQ(read->GetCell(i).kind, column->GetCell(i).kind) << i;
        EXPECT_EQ(read->GetCell(i).text, column->GetCell(i).text) << i;
    }
    // Just this value is compared directly; the NaN in row 1 would be unequal to itself.
    EXPECT_EQ(read->GetCell(0).value, 1.5);
    double max = 0;
    // The 1.5 is struck out and the rest are no numbers, so there is no maximum. The 12 of the
    // earlier cells must not survive the read.
    EXPECT_FALSE(read->GetMax(&max, false));
}

TEST_F(CellStoreTest, DamagedBinaryCellsLeaveTheColumnEmpty)
{
    GColumn* column = AddColumnWithValues({1, 2, 3});
    std::stringstream good;
    ASSERT_TRUE(column->WriteCellsAsBinary(good));
    const std::string bytes = good.str();

    // An empty stream, a stream that ends inside the four-byte cell count, and one that lacks the
    // last byte of the last cell.
    std::vector<std::string> damaged = {"", bytes.substr(0, 2), bytes.substr(0, bytes.size() - 1)};
    std::string huge = bytes;
    const uint32_t hugeCount = 0xFFFFFFF0u;
    // The count occupies the first four bytes. This one promises billions of cells that the stream
    // does not contain, and the read must fail instead of relying on it.
    std::memcpy(&huge[0], &hugeCount, 4);
    damaged.push_back(huge);
    std::string badKind = bytes;
    const int32_t kind = 9;
    // Byte 8 is the kind of the first cell: four bytes of count and four of state come before it.
    std::memcpy(&badKind[8], &kind, 4);
    damaged.push_back(badKind);

    for (size_t i = 0; i < damaged.size(); ++i)
    {
        GColumn* read = AddColumnWithValues({5, 6});
        std::istringstream in(damaged[i]);
        EXPECT_FALSE(read->ReadCellsFromBinary(in)) << i;
        // A failed read keeps neither the old 5 and 6 nor the cells read before the damage.
        EXPECT_EQ(read->GetCellCount(), 0u) << i;
    }
}

TEST_F(CellStoreTest, ClearDataDeletesEveryCell)
{
    GColumn* column = AddColumnWithValues({1, 2});
    MessageRecorder* recorder = Listen(column);
    column->ClearData();
    EXPECT_EQ(column->GetCellCount(), 0u);
    EXPECT_EQ(recorder->Count(kMsgCellsChanged), 1u);
    // The message carries the column itself, so a listener can tell which one changed.
    EXPECT_EQ(recorder->fReceived.back().data, column);
}

TEST_F(CellStoreTest, ANewColumnTakesTheLastColumnsSettingsButNeverItsGeneration)
{
    GColumn* last = AddColumnWithValues({1.125, 2});
    last->ppStyle = 9;
    last->ppSize = 4;
    last->forceScientific = true;
    last->SetUnits(L"kg");
    // Applying this record again would fill a new column with 20 cells.
    last->GenerateData(0, 1, 20, 1, 0, 20);
    ASSERT_EQ(last->GetCellCount(), 20u);
    // A precision other than 0, so that the reset in the new column can be seen.
    last->SetPrecision(3);

    GColumn* column = AddColumn(L"New");
    EXPECT_EQ(column->GetCellCount(), 0u);
    // The generation record must not be switched on in the copy, or the new column would fill
    // itself with rows.
    EXPECT_FALSE(column->generateValues);
    EXPECT_EQ(column->ppSize, 4);
    EXPECT_TRUE(column->forceScientific);
    // Reset whatever the last column had.
    EXPECT_EQ(column->GetPrecision(), 0);
    EXPECT_EQ(column->ppStyle, 0);
    EXPECT_EQ(column->GetStoredUnits(), GetStringByKey(L"IDSX_DEFAULT_UNITS"));
    EXPECT_EQ(last->GetCellCount(), 20u);
}

TEST_F(CellStoreTest, ANewColumnTakesTheLastColumnsSymbolAndErrorColumns)
{
    GColumn* marks = AddColumnWithValues({1, 2}, L"Marks");
    GColumn* errors = AddColumnWithValues({0.1, 0.2}, L"Errors");
    GColumn* last = AddColumnWithValues({3, 4}, L"Last");
    ASSERT_TRUE(last->SetPPColumnID(marks->GetID()));
    ASSERT_TRUE(last->SetErrorColumnID(errors->GetID()));
    GColumn* column = AddColumn(L"New");
    EXPECT_EQ(column->GetPPColumnID(), marks->GetID());
    EXPECT_EQ(column->GetErrorColumnID(), errors->GetID());
    // The dialog's record still lists every column.
    const GColumnOptions options = column->GetColumnOptions();
    // At least the four columns added here are listed: Marks, Errors, Last and New.
    EXPECT_GE(options.display.ppColumnNames.size(), 4u);
    // The record holds the choice as an index into the names, so list and index have to agree.
    EXPECT_EQ(options.display.ppColumnNames[size_t(options.display.ppColumnIndex)], marks->GetFullName());
}

TEST_F(CellStoreTest, SettingValuesFromARowGivesWhatSettingThemOneByOneGives)
{
    // A fixed seed repeats the same trials from run to run, so a failing trial number can be
    // looked up again.
    std::mt19937 random(1218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double specials[] = {kNaN, kInf, -kInf, 3e120, -1e-120, 0.0, 0.125, 1234.56789};
    for (int trial = 0; trial < 200; ++trial)
    {
        // Two columns alike: some cells, a few struck out, then a run of values
        // from a row inside, at or past the end.
        GColumn* bulk = AddColumn();
        GColumn* single = AddColumn();
        const size_t held = size_t(unit(random) * 12);
        for (size_t i = 0; i < held; ++i)
        {
            const double v = unit(random) * 100.0;
            bulk->AppendValue(v);
            single->AppendValue(v);
            if (unit(random) < 0.2)
            {
                bulk->SetCellState(uint32_t(i), kCellStateStruckOut);
                single->SetCellState(uint32_t(i), kCellStateStruckOut);
            }
        }
        // Truncation gives rows 0 to held + 4, so some runs start past the end and force a gap to
        // be filled.
        const uint32_t start = uint32_t(unit(random) * double(held + 5));
        std::vector<double> values(size_t(unit(random) * 40));
        // About one value in five is a special one; the others lie between -300 and 700. The
        // remainder by 8 keeps the index inside the table even if rounding in the distribution
        // yields exactly 1.0.
        for (double& v : values)
            v = unit(random) < 0.2 ? specials[size_t(unit(random) * 8) % 8] : (unit(random) - 0.3) * 1e3;
        bulk->SetValuesFrom(start, values);
        // SetValuesFrom limits magnitudes itself, while SetValueAt would store infinity as NaN.
        // Limiting the value first makes the two ways comparable.
        for (size_t j = 0; j < values.size(); ++j)
            single->SetValueAt(start + uint32_t(j), LimitValueMagnitude(values[j]));

        ASSERT_EQ(bulk->GetCellCount(), single->GetCellCount()) << trial;
        for (uint32_t i = 0; i < bulk->GetCellCount(); ++i)
        {
            const GCell& a = bulk->GetCell(i);
            const GCell& b = single->GetCell(i);
            // IsEqual is false for two NaN cells, so these are matched by state and kind instead.
            EXPECT_TRUE(a.IsEqual(b) || (std::isnan(a.value) && std::isnan(b.value) && a.state == b.state &&
                                         a.kind == b.kind))
                << trial << " row " << i;
        }
        EXPECT_EQ(bulk->GetPrecision(), single->GetPrecision()) << trial;
        double x = 0.0, y = 0.0;
        for (bool positive : {false, true})
        {
            const bool minimum = bulk->GetMin(&x, positive);
            ASSERT_EQ(minimum, single->GetMin(&y, positive)) << trial;
            // Compared just when a value was found; a failed call can leave NaN, which would be
            // unequal on both sides.
            if (minimum)
            {
                EXPECT_EQ(x, y) << trial;
            }
            const bool maximum = bulk->GetMax(&x, positive);
            ASSERT_EQ(maximum, single->GetMax(&y, positive)) << trial;
            if (maximum)
            {
                EXPECT_EQ(x, y) << trial;
            }
        }
        EXPECT_EQ(bulk->IsSorted(), single->IsSorted()) << trial;
    }
}
