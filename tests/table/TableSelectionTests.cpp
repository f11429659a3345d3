// The table's selection: ranges read normalised and clamped, the queries
// the menus and copy ask, and the exchange with graphs.
#include "tests/table/TableTestSupport.h"

namespace
{
// Drives a table's selection over two columns of one data set, ten cells in a and three in b, so
// that ranges can run past the shorter column. The constructor builds columns and table afresh for
// each test, so no selection or protection flag carries over. Tests put records in with
// SetSelection or SetColumnSelection and read them back through the table's queries, a listener
// that counts broadcasts, or the data world.
class TableSelectionTest : public TableTest
{
protected:
    TableSelectionTest()
    {
        run = NewDataSet(L"Run 1");
        a = NewColumn(run, L"A", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        b = NewColumn(run, L"B", {10, 11, 12});
        table = NewTable({a, b});
    }
    GDataSet* run = nullptr;
    GColumn* a = nullptr;
    GColumn* b = nullptr;
    GUITable* table = nullptr;
};

TEST_F(TableSelectionTest, RangesReadNormalisedAndClampedToTheCells)
{
    struct Case
    {
        uint32_t start, end, lo, hi;
    };
    // The expected pairs follow when the end is first cut to the cell count, 10, and the two are
    // then put in order: 12..20 becomes 12..10 and reads as 10..12. So hi may still lie beyond the
    // data.
    const Case cases[] = {
        {9, 3, 3, 9},          // dragged upward
        {2, 5, 2, 5},
        {0, kNoTableRow, 0, 10},  // an open end stops at the cell count
        {12, 20, 10, 12},      // past the data
    };
    for (const Case& c : cases)
    {
        const GTableColumnSelection record = Range(a, c.start, c.end);
        uint32_t lo = 0;
        uint32_t hi = 0;
        table->GetNormalizedStartAndEnd(record, 0, &lo, &hi);
        EXPECT_EQ(lo, c.lo) << c.start << ".." << c.end;
        EXPECT_EQ(hi, c.hi) << c.start << ".." << c.end;
        // The true end is the stored one, neither swapped nor cut: 3 for the upward drag and
        // kNoTableRow for the open range.
        EXPECT_EQ(table->GetTrueEndSelection(record, 0, true), c.end);
    }
}

TEST_F(TableSelectionTest, WholeColumnsAndCellsAreFoundByTheQueries)
{
    EXPECT_FALSE(table->IsWholeColumnSelected(a->GetID()));
    int32_t row = 7;
    uint32_t column = 7;
    // Row and column start at 7 to show that a failed query still writes them, as -1 and 0.
    EXPECT_FALSE(table->GetFirstSelectedCell(&row, &column));
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, 0u);

    GTableSelection whole;
    ASSERT_TRUE(GUITable::AppendWholeColumnSelection(b->GetID(), &whole));
    // The ID of a data set is refused, so only b's record is in the selection when a's is added.
    EXPECT_FALSE(GUITable::AppendWholeColumnSelection(run->GetID(), &whole));
    whole.columns.push_back(Range(a, 4, 2));
    table->SetSelection(whole, 0);
    EXPECT_TRUE(table->IsWholeColumnSelected(b->GetID()));
    EXPECT_FALSE(table->IsWholeColumnSelected(a->GetID()));
    EXPECT_TRUE(table->IsCellSelected(3, a->GetID()));
    EXPECT_FALSE(table->IsCellSelected(5, a->GetID()));
    EXPECT_EQ(table->GetFirstSelectedRow(), 0u);
    EXPECT_EQ(table->GetLastSelectedRow(), 4u);
    EXPECT_TRUE(table->GetFirstSelectedCell(&row, &column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, b->GetID());
    // The records decide which column is last, not the order on screen: a was appended after b,
    // though the table shows b to its right.
    EXPECT_EQ(table->GetLastSelectedColumnID(), a->GetID());

    // A whole-column record keeps its end when the column grows.
    b->AppendValue(13);
    EXPECT_FALSE(table->IsWholeColumnSelected(b->GetID()));
    GColumn* empty = NewColumn(run, L"Empty");
    table->SetShownColumns({a->GetID(), b->GetID(), empty->GetID()}, true);
    table->SetSelection(Selection({Range(empty, 3, 3)}), 0);
    EXPECT_TRUE(table->IsWholeColumnSelected(empty->GetID())) << "a column without cells is wholly selected";
}

TEST_F(TableSelectionTest, ClearableAndDeletableFollowProtectionAndKind)
{
    struct Case
    {
        const char* name;
        bool isProtected;
        bool allowDelete;
        bool whole;
        bool clearable, deletable, deletableColumn;
    };
    // Protection stops clearing, yet a protected column can still be deleted when it is selected
    // whole. Without allowUserDelete all three answers are false, even for a whole column.
    const Case cases[] = {
        {"plain part", false, true, false, true, true, false},
        {"plain whole", false, true, true, true, true, true},
        {"protected part", true, true, false, false, false, false},
        {"protected whole", true, true, true, false, true, true},
        {"no user delete", false, false, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        a->isProtected = c.isProtected;
        a->allowUserDelete = c.allowDelete;
        table->SetSelection(Selection({Range(a, 0, c.whole ? 9 : 4)}), 0);
        EXPECT_EQ(table->IsSelectionClearableOrDeletable(false), c.clearable) << c.name;
        EXPECT_EQ(table->IsSelectionClearableOrDeletable(true), c.deletable) << c.name;
        EXPECT_EQ(table->IsSelectionADeletableColumn(), c.deletableColumn) << c.name;
    }
    // The column is made plain again, so the refusal below can come from the empty selection
    // alone.
    a->isProtected = false;
    a->allowUserDelete = true;
    table->SetSelection(GTableSelection(), 0);
    EXPECT_FALSE(table->IsSelectionClearableOrDeletable(true));
    // A hidden column does not count.
    table->SetSelection(Selection({Range(a, 0, 9)}), 0);
    a->SetVisible(false);
    EXPECT_FALSE(table->IsSelectionClearableOrDeletable(true));
    a->SetVisible(true);
}

TEST_F(TableSelectionTest, ANewSelectionIsAnnouncedToTheGraphsOfItsColumns)
{
    GUIGraph2D* graph = NewGraph();
    graph->SetBaseColumnID(a->GetID(), true);
    EXPECT_TRUE(graph->AddTrace(b->GetID(), a->GetID()));
    BroadcastListener listener;
    a->AddBroadcastTo(listener.GetID());
    table->SetSelection(Selection({Range(a, 6, 2)}), 0);
    EXPECT_EQ(listener.Count(122), 1u);
    EXPECT_TRUE(table->IsFocused());
    // A range of text only is not announced.
    GColumn* names = NewColumn(run, L"Names");
    names->AppendText(L"one");
    names->AddBroadcastTo(listener.GetID());
    table->SetShownColumns({a->GetID(), names->GetID()}, true);
    table->SetSelection(Selection({Range(names, 0, 0)}), 0);
    EXPECT_EQ(listener.Count(122), 1u);
    // The listener is a local and ends with the test body, so the columns must drop its ID first.
    a->RemoveBroadcastTo(listener.GetID());
    names->RemoveBroadcastTo(listener.GetID());
}

TEST_F(TableSelectionTest, AColumnNotShownIsNeverSelectedOneCellAtATime)
{
    GColumn* other = NewColumn(run, L"Other", {1});
    table->SetColumnSelection(other->GetID(), 0);
    EXPECT_FALSE(table->GetSelection().present);
    table->SetColumnSelection(b->GetID(), 2);
    EXPECT_EQ(table->GetFirstSelectedColumnID(), b->GetID());
    // 67 removes every record of the column.
    table->SetSelection(Selection({Range(a, 0, 1), Range(b, 0, 0), Range(a, 3, 4)}), 0);
    // Message takes the ID by address, hence the local. The two records of a stand on either side
    // of b's, so removing just the first match would leave two records instead of one.
    uint32_t id = a->GetID();
    table->Message(67, &id);
    ASSERT_EQ(table->GetSelection().columns.size(), 1u);
    EXPECT_EQ(table->GetSelection().columns[0].columnID, b->GetID());
}
}  // namespace

namespace
{
TEST_F(TableSelectionTest, TheDataWorldFindsTheSelectedTablesFirstCell)
{
    int32_t row = 5;
    uint32_t column = 5;
    EXPECT_FALSE(World()->GetSelectedTableCell(&row, &column));
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, 0u);
    table->SetSelected(true);
    // The first cell is the start of the first record as stored: row 2 of b, although that range
    // also covers row 1 and a has row 0 selected.
    table->SetSelection(Selection({Range(b, 2, 1), Range(a, 0, 0)}), 0);
    EXPECT_TRUE(World()->GetSelectedTableCell(&row, &column));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, b->GetID());
}
}  // namespace
