// The table's copy text, clear, delete, cut and strike-through, each a
// single undo step.
#include "tests/table/TableTestSupport.h"

#include "core/resources/GPreferences.h"

namespace
{
// Selects cell ranges in a table of three short number columns, then reads the copy text or sends
// edit commands, and compares the cells, the selection and the undo count. GoogleTest builds a new
// fixture for each test, so every test starts from the constructor's cells. Rows count from zero
// and both ends of a range belong to it. In the lists from Cells, a cleared number reads as "-"
// and a struck one as "x".
class TableEditTest : public TableTest
{
protected:
    TableEditTest()
    {
        run = NewDataSet(L"Run 1");
        a = NewColumn(run, L"A", {1, 2, 3});
        b = NewColumn(run, L"B", {4, 5, 6});
        c = NewColumn(run, L"C", {7, 8, 9});
        table = NewTable({a, b, c});
    }
    GDataSet* run = nullptr;
    GColumn* a = nullptr;
    GColumn* b = nullptr;
    GColumn* c = nullptr;
    GUITable* table = nullptr;
};

TEST_F(TableEditTest, TheCopyTextLeavesGapsEmptyAndEndsWithoutALineFeed)
{
    // The range of C runs backwards, from row 2 to row 1, and still covers both rows. B lies
    // between the selected columns and keeps an empty field, so row 0 gives 1 and two tabs.
    table->SetSelection(Selection({Range(a, 0, 2), Range(c, 2, 1)}), 0);
    EXPECT_EQ(Narrow(table->GetSelectedTabText()), "1\t\t\n2\t\t8\n3\t\t9");
}

TEST_F(TableEditTest, NumbersCopyWithTwelveDigitsAndEmptyOrStruckCellsAsNothing)
{
    a->SetValueAt(0, 1.0 / 3.0);
    // Precision 2 must not shorten the copied value: one third still comes out with twelve digits.
    a->SetPrecision(2);
    a->StrikeThroughCells(1, 1, true, false);
    a->ClearCellsToBlank(2, 2);
    b->SetTextAt(0, L"text");
    table->SetSelection(Selection({Range(a, 0, 2), Range(b, 0, 0)}), 0);
    EXPECT_EQ(Narrow(table->GetSelectedTabText()), "0.333333333333\ttext\n\t\n\t");
}

TEST_F(TableEditTest, WithoutASelectionEveryVisibleColumnIsCopiedAndNothingStaysSelected)
{
    // A hidden column's values are left out but its field stays, so 7 has two tabs before it.
    b->SetVisible(false);
    EXPECT_EQ(Narrow(table->GetSelectedTabText()), "1\t\t7\n2\t\t8\n3\t\t9");
    EXPECT_FALSE(table->GetSelection().present);
    b->SetVisible(true);
}

TEST_F(TableEditTest, ATimeOfDayColumnCopiesAsItIsShown)
{
    GColumn* clock = NewColumn(run, L"Clock", {0, 90, 3600}, L"s");
    clock->SetDataType(kColumnDataTime);
    table->SetShownColumns({clock->GetID()}, true);
    table->SetSelection(Selection({Range(clock, 0, 2)}), 0);
    const cppstring text = table->GetSelectedTabText();
    // The expected text is built from the display text, so the test holds for any time format; the
    // search for 3600 then rules out that both sides show the raw seconds.
    EXPECT_EQ(text, clock->GetCellDisplayText(0) + L"\n" + clock->GetCellDisplayText(1) + L"\n" +
                        clock->GetCellDisplayText(2));
    EXPECT_EQ(text.find(L"3600"), cppstring::npos);
}

TEST_F(TableEditTest, DeleteRemovesExactlyTheSelectedRowsInOneUndoStep)
{
    GColumn* long_ = NewColumn(run, L"L", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    table->SetShownColumns({long_->GetID()}, true);
    table->SetFocused(true);
    GTableColumnSelection twoRanges = Range(long_, 2, 3);
    // startRows and endRows are parallel lists, so a range is pushed to both. This one runs
    // backwards, 7 to 6, and together with 2 to 3 removes four of the ten rows.
    twoRanges.startRows.push_back(7);
    twoRanges.endRows.push_back(6);
    const uint32_t undoBefore = Brain()->GetUndoCount();
    table->SetSelection(Selection({twoRanges}), 0);
    EXPECT_EQ(table->Message(21, nullptr), 1);
    EXPECT_EQ(Cells(long_), (std::vector<std::string>{"0", "1", "4", "5", "8", "9"}));
    EXPECT_EQ(Brain()->GetUndoCount(), undoBefore + 1);
    EXPECT_FALSE(table->GetSelection().present);

    // Overlapping records of one column (as after a paste) delete their union.
    table->SetSelection(Selection({Range(long_, 0, 2), Range(long_, 1, 3)}), 0);
    // Rows 0 to 2 and 1 to 3 join to 0 to 3, which hold 0, 1, 4 and 5 by now. Counting the shared
    // rows twice would take 8 and 9 too.
    EXPECT_EQ(table->Message(21, nullptr), 1);
    EXPECT_EQ(Cells(long_), (std::vector<std::string>{"8", "9"}));
}

TEST_F(TableEditTest, ProtectedColumnsAreClearedNeverAndDeletedOnlyWhole)
{
    b->isProtected = true;
    table->SetFocused(true);
    table->SetSelection(Selection({Range(b, 0, 1)}), 0);
    EXPECT_TRUE(table->DoEditClearOrDelete(true));
    EXPECT_TRUE(table->DoEditClearOrDelete(false));
    EXPECT_EQ(Cells(b), (std::vector<std::string>{"4", "5", "6"}));

    // The ID is taken before the delete, so that the check afterwards need not go through b.
    const uint32_t id = b->GetID();
    table->SetSelection(Selection({Range(b, 0, 2)}), 0);
    EXPECT_TRUE(table->DoEditClearOrDelete(false));
    EXPECT_EQ(FindObjectByID(id), nullptr) << "a protected column selected whole is deleted";
    EXPECT_EQ(table->GetColumnIDs(), (std::vector<uint32_t>{a->GetID(), c->GetID()}));
}

TEST_F(TableEditTest, ClearEmptiesCellsAndDeletingEveryCellDeletesTheColumn)
{
    table->SetFocused(true);
    table->SetSelection(Selection({Range(a, 0, 2)}), 0);
    EXPECT_EQ(table->Message(20, nullptr), 1);
    EXPECT_EQ(Cells(a), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_TRUE(table->GetSelection().present) << "Clear keeps the selection";
    const uint32_t id = a->GetID();
    EXPECT_EQ(table->Message(21, nullptr), 1);
    EXPECT_EQ(FindObjectByID(id), nullptr);
}

TEST_F(TableEditTest, CommandsNeedFocusAndASelection)
{
    table->SetSelection(Selection({Range(a, 0, 0)}), 0);
    table->SetFocused(false);
    for (int message : {13, 14, 15, 20, 21})
        EXPECT_EQ(table->Message(message, nullptr), 0) << message;
    EXPECT_EQ(Cells(a), (std::vector<std::string>{"1", "2", "3"}));
    // Delete with focus and a selection that cannot be deleted is consumed.
    a->allowUserDelete = false;
    table->SetFocused(true);
    // A result of 1 says that the message was consumed, not that cells changed;
    // IsEnabledForMessage tells whether the command can act.
    EXPECT_EQ(table->Message(21, nullptr), 1);
    EXPECT_EQ(Cells(a), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(table->IsEnabledForMessage(21));
    EXPECT_FALSE(table->IsEnabledForMessage(20));
    EXPECT_TRUE(table->IsEnabledForMessage(14));
}

TEST_F(TableEditTest, StrikeAndRestoreTheSelectedCellsOfVisibleColumns)
{
    table->SetFocused(true);
    // Row 5 lies past the end of A, whose last row is 2, so just rows 1 and 2 are struck.
    table->SetSelection(Selection({Range(a, 1, 5), Range(b, 0, 0)}), 0);
    EXPECT_TRUE(table->IsEnabledForMessage(26));
    EXPECT_FALSE(table->IsEnabledForMessage(27));
    table->Message(26, nullptr);
    EXPECT_EQ(Cells(a), (std::vector<std::string>{"1", "x", "x"}));
    EXPECT_EQ(Cells(b), (std::vector<std::string>{"x", "5", "6"}));
    EXPECT_TRUE(table->IsEnabledForMessage(27));
    // Striking keeps the values, so restoring brings 2 and 3 back.
    table->Message(27, nullptr);
    EXPECT_EQ(Cells(a), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(TableEditTest, SelectAllTakesEveryVisibleColumnWhole)
{
    table->SetFocused(true);
    EXPECT_TRUE(table->IsEnabledForMessage(24));
    EXPECT_EQ(table->Message(24, nullptr), 1);
    EXPECT_EQ(table->GetSelection().columns.size(), 3u);
    EXPECT_FALSE(table->IsAnyCellUnselected());
    EXPECT_EQ(table->Message(25, nullptr), 1);
    EXPECT_FALSE(table->GetSelection().present);
}
}  // namespace
