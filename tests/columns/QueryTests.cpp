// The read-only queries: valid cells and counts, values, searches, ranges
// widened by error bars and the columns a calculation depends on.
#include "tests/columns/ColumnsTestSupport.h"
#include "core/foundation/GStringTable.h"

#include <limits>

namespace
{
// Builds small columns with known gaps and checks what the read-only queries return for them:
// counts, values, row searches, ranges and dependencies. Most cases rest on the difference between
// empty, struck-out, text and NaN cells, which each query treats in its own way. The derived
// columns at the end get fake sources that report fixed inputs, so the dependency walk can be
// followed by hand.
class QueryTest : public ColumnTest
{
protected:
    // 1, an empty cell, 3 struck out, a valid text "t", a valid NaN.
    GColumn* MixedColumn()
    {
        GColumn* column = AddColumnWithValues({1});
        column->AppendEmptyCells(1);
        column->AppendValue(3);
        column->StrikeThroughCells(2, 2, true, false);
        column->AppendText(L"t");
        column->AppendValue(kNaN);
        return column;
    }

    // The data type is left alone: these columns count as text through their cells only.
    GColumn* TextColumn(const std::vector<cppstring>& texts)
    {
        GColumn* column = AddColumn(L"T");
        for (const cppstring& text : texts)
            column->AppendText(text);
        return column;
    }
};
}   // namespace

TEST_F(QueryTest, CellTestsAndCounts)
{
    GColumn* column = MixedColumn();
    // The column now has seven rows, the last two empty.
    column->AppendEmptyCells(2);
    EXPECT_TRUE(column->IsValidCellIndex(0));
    EXPECT_FALSE(column->IsValidCellIndex(1));
    EXPECT_FALSE(column->IsValidCellIndex(99));
    EXPECT_TRUE(column->IsValidTextCell(3));
    EXPECT_FALSE(column->IsValidFiniteNumber(4));
    EXPECT_EQ(column->GetCellState(2), kCellStateStruckOut);
    // A row past the end reports the valid state although it isn't a valid index, so the state
    // alone doesn't prove that a row exists.
    EXPECT_EQ(column->GetCellState(99), kCellStateValid);
    // Rows 0, 3 and 4: the NaN and the text are valid cells, but only the 1 is a finite number.
    EXPECT_EQ(column->CountValidCells(), 3u);
    EXPECT_EQ(column->CountValidFiniteNumbers(), 1u);
    EXPECT_EQ(column->CountNonEmptyValidCells(), 3u);
    // The empty cell in row 1 counts because filled cells follow it; the two at the end don't.
    EXPECT_EQ(column->CountCellsToLastNonEmpty(), 5u);
    // The text cell's value is NaN; the struck-out 3 counts.
    EXPECT_EQ(column->CountCellsToLastFiniteValue(), 3u);
    EXPECT_TRUE(column->HasValidNumber());
    EXPECT_FALSE(column->ContainsOnlyText());
    EXPECT_TRUE(column->IsPlottable(0));
    EXPECT_TRUE(column->IsPlottable(3));
    // A text can be plotted, by its row number, but a NaN can't.
    EXPECT_FALSE(column->IsPlottable(4));
}

TEST_F(QueryTest, OnlyTextNeedsOneNonEmptyValidText)
{
    EXPECT_FALSE(AddColumn()->ContainsOnlyText());
    EXPECT_TRUE(TextColumn({L"a", L""})->ContainsOnlyText());
    // Empty texts alone don't make a text column; one non-empty text is enough.
    EXPECT_FALSE(TextColumn({L"", L""})->ContainsOnlyText());
    GColumn* typed = AddColumnWithValues({1, 2});
    typed->SetDataType(kColumnDataText);
    EXPECT_TRUE(typed->ContainsOnlyText());
    EXPECT_FALSE(typed->HasValidNumber());
}

TEST_F(QueryTest, ValuesWithGapsAndValidValues)
{
    GColumn* column = MixedColumn();
    // The result keeps one entry for each row, with NaN wherever there is no valid number, so
    // indexes still match the column's.
    EXPECT_TRUE(SameReals(column->GetValuesWithGaps(), {1, kNaN, kNaN, kNaN, kNaN}));
    column->AppendValue(8);
    EXPECT_TRUE(SameReals(column->GetValidValues(), {1, 8}));
    // Both ends are included: the 8 sits in row 5. An end past the last row is cut back, and a
    // start past it gives nothing.
    EXPECT_TRUE(SameReals(column->GetValidValuesInRange(1, 5), {8}));
    EXPECT_TRUE(SameReals(column->GetValidValuesInRange(0, 99), {1, 8}));
    EXPECT_TRUE(SameReals(column->GetValidValuesInRange(9, 99), {}));
}

TEST_F(QueryTest, GetValueWithAndWithoutTheValidFlag)
{
    GColumn* column = MixedColumn();
    double value = 0;
    // The flag asks for valid cells only, so the struck-out 3 is refused here and returned below.
    EXPECT_FALSE(column->GetValue(2, &value, true));
    ASSERT_TRUE(column->GetValue(2, &value, false));
    EXPECT_EQ(value, 3);
    // Success doesn't mean a usable number: a NaN cell returns true.
    EXPECT_TRUE(column->GetValue(4, &value, false));
    EXPECT_TRUE(std::isnan(value));
    EXPECT_FALSE(column->GetValue(3, &value, false));
    EXPECT_FALSE(column->GetValue(9, &value, false));
}

TEST_F(QueryTest, PlotValueOfATextIsItsRowNumber)
{
    GColumn* column = TextColumn({L"a", L"b", L"c", L"d"});
    double value = 0;
    ASSERT_TRUE(column->GetPlotValue(3, &value));
    // Row numbers for plotting start at 1, so index 3 gives 4.
    EXPECT_EQ(value, 4);
    column->AppendText(L"");
    EXPECT_FALSE(column->GetPlotValue(4, &value));
}

TEST_F(QueryTest, NthValidCellAndValues)
{
    GColumn* column = MixedColumn();
    EXPECT_EQ(column->GetIndexOfNthValidCell(0), 0);
    // The valid cells are rows 0, 3 and 4, so counting from 0 the second one is row 3 and a fourth
    // doesn't exist.
    EXPECT_EQ(column->GetIndexOfNthValidCell(1), 3);
    EXPECT_EQ(column->GetIndexOfNthValidCell(3), -1);
    EXPECT_EQ(column->GetIndexOfNthValidCell(-1), -1);
    // On an empty column -1 gives 0, so check the cell count before using the result as a row.
    EXPECT_EQ(AddColumn()->GetIndexOfNthValidCell(-1), 0);
    double value = 0;
    ASSERT_TRUE(column->GetNthValidValue(0, &value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(column->GetNthValidValue(1, &value));
    ASSERT_TRUE(column->GetLastValidValue(&value));
    // The search runs back past the NaN, the text and the struck-out 3 to the 1.
    EXPECT_EQ(value, 1);
    EXPECT_EQ(column->GetFirstValidDelta(), 0.0);
    // The NaN is skipped, so the step is from 5 to 2, given as a positive 3 although the values
    // fall. With a single number, as above, the step is 0.
    EXPECT_EQ(AddColumnWithValues({5, kNaN, 2, 9})->GetFirstValidDelta(), 3.0);
}

TEST_F(QueryTest, RowLabelsAndRowNames)
{
    GColumn* column = TextColumn({L"a", L"b", L"c"});
    // Labels are looked up by row number from 1, and only by whole numbers within the column; 2.5,
    // 0, 4 and NaN find nothing.
    EXPECT_EQ(column->GetRowLabelAt(2.0), L"b");
    EXPECT_EQ(column->GetRowLabelAt(2.5), L"");
    EXPECT_EQ(column->GetRowLabelAt(0.0), L"");
    EXPECT_EQ(column->GetRowLabelAt(4.0), L"");
    EXPECT_EQ(column->GetRowLabelAt(kNaN), L"");

    const cppstring row = GetStringByKey(L"IDSX_ROW");
    // The number after the row word isn't checked against the three rows. A cell's text gives its
    // row number, and an unknown name gives 0.
    EXPECT_EQ(column->ParseRowName(row + L"7"), 7);
    EXPECT_EQ(column->ParseRowName(L"c"), 3);
    EXPECT_EQ(column->ParseRowName(L"2"), 2);
    EXPECT_EQ(column->ParseRowName(L"3"), -1);
    EXPECT_EQ(column->ParseRowName(L"zz"), 0);
}

TEST_F(QueryTest, DisplayNameFallsBackToTheShortName)
{
    // One character over the limit of 30. The short name is used if it fits; otherwise the long
    // name is cut to 30.
    GColumn* column = AddColumn(cppstring(31, L'n'));
    column->SetShortName(L"s");
    EXPECT_EQ(column->GetDisplayName(), L"s");
    column->SetShortName(cppstring(40, L's'));
    EXPECT_EQ(column->GetDisplayName(), cppstring(30, L'n'));
    column->SetName(cppstring(30, L'n'), false);
    EXPECT_EQ(column->GetDisplayName(), cppstring(30, L'n'));
}

TEST_F(QueryTest, SortedIndexSearch)
{
    GColumn* column = AddColumnWithValues({1, 2, 3});
    // The result is the first row whose value reaches x. When none does, the clamp flag chooses
    // between the last row and -1.
    EXPECT_EQ(column->FindSortedIndex(2.5, false), 2);
    EXPECT_EQ(column->FindSortedIndex(9, true), 2);
    EXPECT_EQ(column->FindSortedIndex(9, false), -1);
    EXPECT_EQ(column->FindSortedIndex(0, false), 0);
    // NaN can't be compared, so not even the clamp gives a row.
    EXPECT_EQ(column->FindSortedIndex(kNaN, true), -1);
    EXPECT_EQ(AddColumn()->FindSortedIndex(1, true), -1);
}

// A column of numbers in rising order is searched by halves; any other keeps
// the first row whose value reaches x, whatever the order of the rest.
TEST_F(QueryTest, SortedIndexSearchOverEveryKindOfColumn)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* what;
        std::vector<double> values;
        // -1 means that no cell is struck out.
        int32_t struckRow;
        double x;
        bool clamp;
        int32_t expected;
    } cases[] = {
        {"equal values: the first of them", {1, 2, 2, 3}, -1, 2, false, 1},
        {"between two rows", {1, 2, 2, 3}, -1, 2.5, false, 3},
        {"below every row", {1, 2, 2, 3}, -1, 0, false, 0},
        {"above every row, clamped", {1, 2, 2, 3}, -1, 9, true, 3},
        {"above every row", {1, 2, 2, 3}, -1, 9, false, -1},
        {"minus infinity", {1, 2, 2, 3}, -1, -inf, false, 0},
        {"plus infinity, clamped", {1, 2, 2, 3}, -1, inf, true, 3},
        {"a NaN cell never reaches x", {1, kNaN, 3}, -1, 2, false, 2},
        {"a struck-out cell out of order", {1, 2, 3, 0, 5, 6, 7}, 3, 2.5, false, 2},
        {"out of order: the first row reaching x", {5, 1, 2, 3}, -1, 2, false, 0},
    };
    for (const auto& c : cases)
    {
        // Names the case in a failure message, since all cases share one check.
        SCOPED_TRACE(c.what);
        GColumn* column = AddColumnWithValues(c.values);
        if (c.struckRow >= 0)
            column->StrikeThroughCells(uint32_t(c.struckRow), uint32_t(c.struckRow), true, false);
        EXPECT_EQ(column->FindSortedIndex(c.x, c.clamp), c.expected);
    }
}

TEST_F(QueryTest, SortedIndexSearchFollowsTheColumnsChanges)
{
    GColumn* column = AddColumnWithValues({1, 2, 3, 4});
    EXPECT_EQ(column->FindSortedIndex(3.5, false), 3);
    // The values are now 1, 10, 3, 4, and row 1 is the first to reach 3.5. Anything the column
    // remembers about being sorted must be dropped on every write, or a search by halves would
    // miss this row.
    column->SetValueAt(1, 10);
    EXPECT_EQ(column->FindSortedIndex(3.5, false), 1) << "no longer in order";
    column->SetValueAt(1, 2);
    EXPECT_EQ(column->FindSortedIndex(3.5, false), 3);
    column->InsertValueAt(0, 10);
    EXPECT_EQ(column->FindSortedIndex(2, false), 0) << "10 comes first now";
}

TEST_F(QueryTest, NearestValidRowByDirection)
{
    GColumn* column = AddColumnWithValues({1, 2, 4});
    // 3 lies as far from 2 as from 4, and the tie goes to the earlier row.
    EXPECT_EQ(column->FindNearestValidRow(3, kNearestEither), 1);
    EXPECT_EQ(column->FindNearestValidRow(3, kNearestAbove), 2);
    EXPECT_EQ(column->FindNearestValidRow(3, kNearestBelow), 1);
    EXPECT_EQ(column->FindNearestValidRow(0, kNearestBelow), -1);
    // An equal value doesn't count as above, so the search goes on to the 4 in row 2.
    EXPECT_EQ(column->FindNearestValidRow(2, kNearestAbove), 2);
    EXPECT_EQ(AddColumn()->FindNearestValidRow(1, kNearestEither), -1);
}

TEST_F(QueryTest, NearestValidRowOfATextColumnTreatsXAsARow)
{
    GColumn* column = TextColumn({L"a", L"b", L"c", L"d"});
    // The struck-out row must not be the answer to any search below.
    column->StrikeThroughCells(1, 1, true, false);
    EXPECT_EQ(column->FindNearestValidRow(2.4, kNearestBelow), 2);
    EXPECT_EQ(column->FindNearestValidRow(1.2, kNearestEither), 0);
    EXPECT_EQ(column->FindNearestValidRow(40, kNearestEither), 3);
    EXPECT_EQ(column->FindNearestValidRow(-5, kNearestEither), 3);
}

TEST_F(QueryTest, ValidMinMaxWidenedByErrorBars)
{
    GColumn* column = AddColumnWithValues({1, 5});
    GValueRange range;
    ASSERT_TRUE(column->GetValidMinMax(&range, false));
    EXPECT_EQ(range.min, 1);
    EXPECT_EQ(range.max, 5);

    column->useErrorCalculations = true;
    column->errorFixed = true;
    column->errorConstant = true;
    column->errorValue = 0.5;
    ASSERT_TRUE(column->GetValidMinMax(&range, true));
    EXPECT_EQ(range.min, 0.5);
    EXPECT_EQ(range.max, 5.5);

    GColumn* errors = AddColumnWithValues({2, 0.25}, L"E");
    column->errorConstant = false;
    column->SetErrorColumnID(errors->GetID());
    ASSERT_TRUE(column->GetValidMinMax(&range, true));
    // Each bar belongs to its own row: 1 - 2 = -1 gives the minimum and 5 + 0.25 = 5.25 the
    // maximum.
    EXPECT_EQ(range.min, -1);
    EXPECT_EQ(range.max, 5.25);

    EXPECT_FALSE(AddColumn()->GetValidMinMax(&range, true));
}

TEST_F(QueryTest, DerivedKindsComeFromTheSourceType)
{
    GColumn* input = AddColumnWithValues({1});
    // The second number says which of the three kind tests must be true; the other two must be
    // false.
    const std::vector<std::pair<int, int>> kinds = {
        {kStdTypeSourceCalcColumn, 0}, {kStdTypeSourceHistogram, 1}, {kStdTypeSourceFFT, 2}};
    for (const auto& kind : kinds)
    {
        GColumn* column = AddColumn(L"D");
        MakeDerived(column, kind.first, {input->GetID()});
        EXPECT_EQ(column->IsCalculatedColumn(), kind.second == 0);
        EXPECT_EQ(column->IsHistogramColumn(), kind.second == 1);
        EXPECT_EQ(column->IsFFTColumn(), kind.second == 2);
        EXPECT_TRUE(column->IsDerivedColumn());
    }
    EXPECT_FALSE(input->IsDerivedColumn());
    EXPECT_EQ(input->GetNumDependentPoints(), 1u);
}

TEST_F(QueryTest, DependentColumnsFollowSourcesAndPutTimeFirst)
{
    GColumn* time = AddColumnWithValues({0, 1}, L"Time");
    time->matchTag = L"Time";
    GColumn* a = AddColumnWithValues({3, 4}, L"A");
    GColumn* b = AddColumn(L"B");
    MakeDerived(b, kStdTypeSourceCalcColumn, {a->GetID(), time->GetID()});
    GColumn* c = AddColumn(L"C");
    MakeDerived(c, kStdTypeSourceCalcColumn, {b->GetID()});

    // The walk lists the direct input B first and then B's own inputs in their order. The flag
    // moves the time column to the front and keeps the order of the rest.
    EXPECT_EQ(c->GetDependentColumnIDs(false), (std::vector<uint32_t>{b->GetID(), a->GetID(), time->GetID()}));
    EXPECT_EQ(c->GetDependentColumnIDs(true), (std::vector<uint32_t>{time->GetID(), b->GetID(), a->GetID()}));
    EXPECT_TRUE(a->GetDependentColumnIDs(true).empty());

    GColumn* histogram = AddColumn(L"H");
    MakeDerived(histogram, kStdTypeSourceHistogram, {a->GetID()});
    // Only calculated columns are followed; a histogram lists nothing, though its source has an
    // input.
    EXPECT_TRUE(histogram->GetDependentColumnIDs(false).empty());
}

TEST_F(QueryTest, CyclicSourcesDoNotRecurseForever)
{
    GColumn* a = AddColumn(L"A");
    GColumn* b = AddColumn(L"B");
    MakeDerived(a, kStdTypeSourceCalcColumn, {b->GetID()});
    MakeDerived(b, kStdTypeSourceCalcColumn, {a->GetID()});
    // Each column is entered once: from A to B, back to A, and there the walk ends because B is
    // already listed. A therefore appears among its own dependencies.
    EXPECT_EQ(a->GetDependentColumnIDs(false), (std::vector<uint32_t>{b->GetID(), a->GetID()}));
    a->SetUnits(L"m");
    b->SetUnits(L"s");
    EXPECT_EQ(a->GetDependentSensorColumn(true), nullptr);
}

TEST_F(QueryTest, UsedObjectsOfACalculatedColumnAreItsSource)
{
    GColumn* input = AddColumn(L"A");
    GColumn* column = AddColumn(L"B");
    std::vector<uint32_t> ids;
    EXPECT_EQ(column->AddUsedObjectIDs(&ids), 0);
    EXPECT_TRUE(ids.empty());
    FixedInputsSource* source = MakeDerived(column, kStdTypeSourceCalcColumn, {input->GetID()});
    EXPECT_EQ(column->AddUsedObjectIDs(&ids), 0);
    // The list gets the source's ID, not those of the source's inputs. A null list is accepted and
    // also returns 0.
    EXPECT_EQ(ids, std::vector<uint32_t>{source->GetID()});
    EXPECT_EQ(column->AddUsedObjectIDs(nullptr), 0);
}

TEST_F(QueryTest, EventColumnsByMatchTag)
{
    GColumn* column = AddColumn();
    column->matchTag = L"EWE2";
    // The argument counts from 0 and the tag from 1, so a tag ending in 2 matches 1.
    EXPECT_TRUE(column->IsEventColumn(1));
    EXPECT_FALSE(column->IsEventColumn(0));
}
