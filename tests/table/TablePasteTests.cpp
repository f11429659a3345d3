// The table's paste of tab-separated text: the anchor, empty fields and
// lines, line ends, header lines, new columns and data sets, protection,
// one undo step, and outside text of any shape.
#include "tests/table/TableTestSupport.h"

#include "core/resources/GPreferences.h"

namespace
{
// Pastes tab-separated text into a table of two columns with seven zeros each, so that a written
// cell stands out from an untouched one. PasteAt selects one cell of A as the anchor; fields go
// right from there and lines go down. Tests that need no anchor or another table call
// PasteClipData themselves.
class TablePasteTest : public TableTest
{
protected:
    TablePasteTest()
    {
        run = NewDataSet(L"Run 1");
        a = NewColumn(run, L"A", {0, 0, 0, 0, 0, 0, 0});
        b = NewColumn(run, L"B", {0, 0, 0, 0, 0, 0, 0});
        table = NewTable({a, b});
    }
    // Pastes with the anchor at the row of column A.
    void PasteAt(uint32_t row, const cppstring& text, bool respectProtection = true)
    {
        // The row may lie past the last cell, as 8 does for columns of seven rows; the paste then
        // makes the column longer.
        table->SetSelection(Selection({Range(a, row, row)}), 0);
        EXPECT_TRUE(table->PasteClipData(text, respectProtection));
    }
    GDataSet* run = nullptr;
    GColumn* a = nullptr;
    GColumn* b = nullptr;
    GUITable* table = nullptr;
};

TEST_F(TablePasteTest, LinesFillRowsFromTheAnchorAndTheSelectionCoversThem)
{
    const uint32_t undoBefore = Brain()->GetUndoCount();
    PasteAt(5, L"1\t2\n3\t4");
    EXPECT_EQ(Cells(a), (std::vector<std::string>{"0", "0", "0", "0", "0", "1", "3"}));
    EXPECT_EQ(Cells(b), (std::vector<std::string>{"0", "0", "0", "0", "0", "2", "4"}));
    EXPECT_EQ(Brain()->GetUndoCount(), undoBefore + 1);
    const GTableSelection& selection = table->GetSelection();
    // There are three entries for two pasted columns: the loop checks entries 1 and 2, which cover
    // rows 5 to 6, and leaves out entry 0.
    ASSERT_EQ(selection.columns.size(), 3u);
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(selection.columns[i].startRows, (std::vector<uint32_t>{5}));
        EXPECT_EQ(selection.columns[i].endRows, (std::vector<uint32_t>{6}));
    }
}

TEST_F(TablePasteTest, TheCasesOfOneLine)
{
    // A case gives the first two cells expected in A and B and the number of columns shown
    // afterwards. In the third case the fields are 1, nothing and 3: B's cell is emptied and 3
    // needs a third column.
    struct Case
    {
        const wchar_t* text;
        std::vector<std::string> a;
        std::vector<std::string> b;
        size_t columns;
    };
    const Case cases[] = {
        {L"\t5", {"", "0"}, {"5", "0"}, 2},               // a leading tab empties the anchor cell
        {L"7\t", {"7", "0"}, {"0", "0"}, 2},              // a trailing tab adds no field
        {L"1\t\t3", {"1", "0"}, {"", "0"}, 3},            // an empty middle field empties its cell
        {L"12abc\t 4 ", {"12abc", "0"}, {"4", "0"}, 2},   // digits and letters are text; blanks around a number go
        {L"1\r\n2", {"1", "2"}, {"0", "0"}, 2},
        {L"1\r2\n", {"1", "2"}, {"0", "0"}, 2},           // lone CR ends a line; a final line end adds none
    };
    for (const Case& c : cases)
    {
        for (uint32_t r = 0; r < 2; ++r)
            a->SetValueAt(r, 0), b->SetValueAt(r, 0);
        // Takes a column made by an earlier case out of the table again, so that the count starts
        // from two.
        table->SetShownColumns({a->GetID(), b->GetID()}, true);
        PasteAt(0, c.text);
        std::vector<std::string> gotA = Cells(a), gotB = Cells(b);
        gotA.resize(2);
        gotB.resize(2);
        EXPECT_EQ(gotA, c.a) << Narrow(c.text);
        EXPECT_EQ(gotB, c.b) << Narrow(c.text);
        EXPECT_EQ(table->GetColumnIDs().size(), c.columns) << Narrow(c.text);
    }
}

TEST_F(TablePasteTest, AnEmptyLineUsesUpARow)
{
    // The empty line moves the paste down but leaves the 0 of its row alone, unlike an empty field
    // inside a line, which empties its cell.
    PasteAt(0, L"1\n\n3");
    EXPECT_EQ(Cells(a), (std::vector<std::string>{"1", "0", "3", "0", "0", "0", "0"}));
}

TEST_F(TablePasteTest, FieldsPastTheLastColumnMakeColumnsInTheLineDataSet)
{
    // The last row is 6, so an anchor at 8 leaves row 7 as a gap. Fields 3 and 4 have no column to
    // go to and make two new ones, with eight empty cells before row 8.
    PasteAt(8, L"1\t2\t3\t4\n5\t6\t7\t8");
    ASSERT_EQ(table->GetColumnIDs().size(), 4u);
    auto* third = dynamic_cast<GColumn*>(FindObjectByID(table->GetColumnIDs()[2]));
    auto* fourth = dynamic_cast<GColumn*>(FindObjectByID(table->GetColumnIDs()[3]));
    ASSERT_NE(third, nullptr);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(third->GetParent(), run);
    EXPECT_EQ(fourth->GetParent(), run);
    std::vector<std::string> expected(8, "");
    expected.push_back("3");
    expected.push_back("7");
    EXPECT_EQ(Cells(third), expected);
    EXPECT_EQ(Cells(a)[7], "-") << "the gap up to the written row is empty";
    EXPECT_EQ(Cells(a)[8], "1");
}

TEST_F(TablePasteTest, NumbersPastTheLastCellCountLikeThoseOverCells)
{
    // Rows 5 and 6 are written over, rows 7 and 8 are added at the end.
    struct Case
    {
        const wchar_t* text;
        // Expected over all nine cells, including the zeros in rows 0 to 4: in the last case these
        // make the minimum 0, below the pasted 0.125.
        double min, max, last;
        int precision;
    };
    const Case cases[] = {
        {L"1\n2\n-3.125\n4", -3.125, 4.0, 4.0, 3},     // the new extremes are in the added rows
        {L"-9.5\n2\n0.25\n0", -9.5, 2.0, 0.0, 2},      // an added row needs more decimals
        {L"0.125\n1\n1\n2", 0.0, 2.0, 2.0, 3},
    };
    for (const Case& c : cases)
    {
        // The case before left nine cells and its own precision, so both are set back, to seven
        // zeros and no decimals.
        a->SetCells(GCellArray());
        for (int r = 0; r < 7; ++r)
            a->AppendValue(0.0);
        a->SetPrecision(0);
        PasteAt(5, c.text);
        ASSERT_EQ(a->GetCellCount(), 9u) << Narrow(c.text);
        double min = 0.0, max = 0.0;
        ASSERT_TRUE(a->GetMin(&min, false) && a->GetMax(&max, false)) << Narrow(c.text);
        EXPECT_EQ(min, c.min) << Narrow(c.text);
        EXPECT_EQ(max, c.max) << Narrow(c.text);
        EXPECT_EQ(a->GetCachedValue(), c.last) << Narrow(c.text);
        EXPECT_EQ(a->GetPrecision(), c.precision) << Narrow(c.text);
    }
}

TEST_F(TablePasteTest, ATableWithoutColumnsMakesADataSet)
{
    GUITable* empty = NewTable({});
    // The world already holds the fixture's data set, so the count is compared with the one
    // before.
    const size_t dataSets = World()->GetChildrenOfType(kStdTypeDataSet).size();
    EXPECT_TRUE(empty->PasteClipData(L"1\t2\n3\t4", true));
    EXPECT_EQ(World()->GetChildrenOfType(kStdTypeDataSet).size(), dataSets + 1);
    ASSERT_EQ(empty->GetColumnIDs().size(), 2u);
    auto* first = dynamic_cast<GColumn*>(FindObjectByID(empty->GetColumnIDs()[0]));
    auto* second = dynamic_cast<GColumn*>(FindObjectByID(empty->GetColumnIDs()[1]));
    EXPECT_EQ(first->GetParent(), second->GetParent());
    EXPECT_EQ(Cells(first), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(Cells(second), (std::vector<std::string>{"2", "4"}));
}

TEST_F(TablePasteTest, ProtectedColumnsAreSkippedUnlessProtectionIsIgnored)
{
    a->isProtected = true;
    // The field for the protected column is dropped, not moved on: 1 is lost and 2 still lands in
    // B.
    PasteAt(0, L"1\t2");
    EXPECT_EQ(Cells(a)[0], "0");
    EXPECT_EQ(Cells(b)[0], "2") << "the next field goes to the next column";
    PasteAt(0, L"5\t6", false);
    EXPECT_EQ(Cells(a)[0], "5");
    EXPECT_EQ(Cells(b)[0], "6");
}

TEST_F(TablePasteTest, HeaderLinesAreDropped)
{
    const cppstring header = GetStringByKey(L"IDSX_VX_TABBED_TEXT_HEADER");
    // Three lines go, the header and the two after it, and they use up no rows: 9 lands on the
    // anchor row 1 and row 2 keeps its 0.
    PasteAt(1, header + L"\nnames\nunits\n9\t8");
    EXPECT_EQ(Cells(a)[1], "9");
    EXPECT_EQ(Cells(b)[1], "8");
    EXPECT_EQ(Cells(a)[2], "0");
}

TEST_F(TablePasteTest, ACommaIsTheDecimalSeparatorWhenThePreferencesSaySo)
{
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    PasteAt(0, L"1,5");
    // Set back before the assertion, because a failed ASSERT leaves the test at once and would
    // keep the comma setting in the preferences.
    GetAppPrefs()->SetNumberLocale(std::locale::classic());
    double value = 0.0;
    ASSERT_TRUE(a->GetValue(0, &value, true)) << Narrow(a->GetCellText(0, true));
    EXPECT_DOUBLE_EQ(value, 1.5);
}

TEST_F(TablePasteTest, AnEmptyTextRecordsTheStepAndChangesNoCell)
{
    const uint32_t undoBefore = Brain()->GetUndoCount();
    PasteAt(0, L"");
    EXPECT_EQ(Brain()->GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(Cells(a), std::vector<std::string>(7, "0"));
}

TEST_F(TablePasteTest, OutsideTextOfAnyShapeIsTakenWhole)
{
    // A first line of 300 fields, then 3000 short lines with runs of tabs
    // and mixed line ends.
    cppstring text;
    // A tab follows every field, and the last tab adds none, so this line needs 300 columns: A, B
    // and 298 new ones.
    for (int field = 0; field < 300; ++field)
        text += std::to_wstring(field) + L"\t";
    text += L"\n";
    for (int line = 1; line <= 3000; ++line)
        text += std::to_wstring(line) + L"\tx\t\t\t\t" + (line % 7 == 0 ? L"\r" : L"\n");
    const uint32_t undoBefore = Brain()->GetUndoCount();
    // Without a selection the paste starts at the first row of A. Row 0 takes the wide line and
    // line n goes to row n, which gives 3001 cells and 2999 in row 2999.
    table->SetSelection(GTableSelection(), 0);
    EXPECT_TRUE(table->PasteClipData(text, true));
    EXPECT_EQ(Brain()->GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(a->GetCellCount(), 3001u);
    EXPECT_EQ(Cells(a)[2999], "2999");
    EXPECT_EQ(table->GetColumnIDs().size(), 300u);
    for (uint32_t r = 0; r < a->GetCellCount(); ++r)
        EXPECT_EQ(a->GetCellText(r, true).find(L'\0'), cppstring::npos);
}
}  // namespace
