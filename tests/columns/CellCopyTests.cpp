// Putting a copy of a cell into a column exactly as it is.
#include "tests/columns/ColumnsTestSupport.h"

namespace
{
// Puts whole cells into a column through SetCellAt and reads them back, then checks that the
// maximum and the latest value follow each replacement. MakeCell builds the cells, and the column
// does all the rest. GetMax is read before each replacement as well as after, so an extreme that
// was already worked out has to be given up when its cell goes.
class CellCopyTest : public ColumnTest
{
};

GCell MakeCell(int32_t state, int32_t kind, double value, const cppstring& text = cppstring())
{
    GCell cell;
    cell.state = state;
    cell.kind = kind;
    cell.value = value;
    cell.text = text;
    return cell;
}
}   // namespace

TEST_F(CellCopyTest, TheCellArrivesAsItIsAndAGapFillsWithEmptyCells)
{
    GColumn* column = AddColumn();
    MessageRecorder* heard = Listen(column);
    column->SetCellAt(0, MakeCell(kCellStateValid, kCellKindText, kNaN, L"note"));
    // Row 3 lies past the single cell, so rows 1 and 2 are created as empty cells. SetValueAt
    // fills such a gap with valid NaN cells instead.
    column->SetCellAt(3, MakeCell(kCellStateStruckOut, kCellKindNumber, 7.5));
    ASSERT_EQ(column->GetCellCount(), 4u);
    EXPECT_EQ(column->GetCell(0).kind, kCellKindText);
    EXPECT_EQ(column->GetCell(0).text, L"note");
    EXPECT_EQ(column->GetCell(1).state, kCellStateEmpty);
    EXPECT_EQ(column->GetCell(2).state, kCellStateEmpty);
    EXPECT_EQ(column->GetCell(3).state, kCellStateStruckOut);
    EXPECT_EQ(column->GetCell(3).value, 7.5);
    // SetCellAt announces nothing, so listeners do not learn of the change from it.
    EXPECT_TRUE(heard->fReceived.empty());
}

TEST_F(CellCopyTest, TheStatisticsFollowTheCellsPutIn)
{
    GColumn* column = AddColumnWithValues({1, 9, 4});
    double max = 0;
    ASSERT_TRUE(column->GetMax(&max, false));
    EXPECT_EQ(max, 9);
    // The largest value leaves.
    column->SetCellAt(1, MakeCell(kCellStateValid, kCellKindNumber, 2));
    ASSERT_TRUE(column->GetMax(&max, false));
    EXPECT_EQ(max, 4);
    // A struck-out or text cell does not count; a new valid number does.
    column->SetCellAt(3, MakeCell(kCellStateStruckOut, kCellKindNumber, 50));
    column->SetCellAt(4, MakeCell(kCellStateValid, kCellKindText, kNaN, L"x"));
    ASSERT_TRUE(column->GetMax(&max, false));
    EXPECT_EQ(max, 4);
    column->SetCellAt(5, MakeCell(kCellStateValid, kCellKindNumber, 30));
    ASSERT_TRUE(column->GetMax(&max, false));
    EXPECT_EQ(max, 30);
    EXPECT_EQ(column->GetCachedValue(), 30);
}
