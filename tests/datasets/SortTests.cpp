// Sorting a data set by one column, the sort command with its dialog, and
// blanking the time of rows by value.
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/dialogs/GDialogs.h"

#include <algorithm>
#include <numeric>

namespace
{
// One cell as a short text: "3", "t:b", "-" for an empty cell, "x" appended
// for a struck-out one.
cppstring Describe(const GCell& cell)
{
    // The empty state is tested before the kind because an empty cell still stores a value:
    // EmptyCell(5) reads "-", not "5".
    if (cell.state == kCellStateEmpty)
        return L"-";
    std::wostringstream out;
    if (cell.kind == kCellKindText)
        out << L"t:" << cell.text;
    else
        out << cell.value;
    // The mark comes after the content, so a struck-out 3 reads "3x" and one comparison covers
    // both value and state.
    if (cell.state == kCellStateStruckOut)
        out << L"x";
    return out.str();
}

GCell EmptyCell(double stored)
{
    // The cell keeps its stored number behind the empty state, which lets a test tell apart cells
    // that Describe shows alike.
    GCell cell;
    cell.value = stored;
    cell.state = kCellStateEmpty;
    return cell;
}

std::vector<cppstring> Describe(const GColumn* column)
{
    std::vector<cppstring> cells;
    for (const GCell& cell : column->GetCells())
        cells.push_back(Describe(cell));
    return cells;
}

class Sorting : public DataSetsTest
{
protected:
    // Key cells in the row order 3, b, 1, a, empty, 2, and a second column
    // that names each row.
    void MakeMixedKey()
    {
        // Row holds each row's original index, so after a sort it spells out the permutation: the
        // entry at position k is the row that moved there.
        fSet = AddDataSet();
        fKey = AddColumn(fSet, L"Key");
        fKey->AppendValue(3);
        fKey->AppendText(L"b");
        fKey->AppendValue(1);
        fKey->AppendText(L"a");
        fKey->AppendEmptyCells(1);
        fKey->AppendValue(2);
        fRow = AddColumn(fSet, L"Row", {0, 1, 2, 3, 4, 5});
    }

    // The editor is set through a free function and outlives the fixture. One test installs a
    // lambda that refers to its own local variable, so it must be removed before another test
    // opens the dialog.
    ~Sorting() override { SetSortDataSetDialogEditor(nullptr); }

    GDataSet* fSet = nullptr;
    GColumn* fKey = nullptr;
    GColumn* fRow = nullptr;
};

typedef std::vector<cppstring> Texts;
}   // namespace

// Texts run against the numbers: ascending gives b before a, while the numbers rise 1, 2, 3. The
// original rows are 1 and 3 for the texts, 2, 5 and 0 for the numbers, and 4 for the empty cell.
TEST_F(Sorting, AscendingPutsTextsFirstThenNumbersThenEmptyCells)
{
    MakeMixedKey();
    fSet->Sort(fKey->GetID(), {fKey->GetID(), fRow->GetID()}, true);
    EXPECT_EQ(Describe(fKey), (Texts{L"t:b", L"t:a", L"1", L"2", L"3", L"-"}));
    EXPECT_TRUE(SameReals(Values(fRow), {1, 3, 2, 5, 0, 4})) << "every listed column follows the same permutation";
}

// The mirror of the ascending case, except that the empty cell stays last. Texts now read a, b,
// which also shows that they are really compared and not left in their entry order b, a.
TEST_F(Sorting, DescendingPutsNumbersFirstThenTextsThenEmptyCells)
{
    MakeMixedKey();
    fSet->Sort(fKey->GetID(), {fKey->GetID(), fRow->GetID()}, false);
    EXPECT_EQ(Describe(fKey), (Texts{L"3", L"2", L"1", L"t:a", L"t:b", L"-"}));
    EXPECT_TRUE(SameReals(Values(fRow), {0, 5, 2, 3, 1, 4}));
}

TEST_F(Sorting, EmptyCellsFollowTheirStoredValuesInBothDirections)
{
    GDataSet* set = AddDataSet();
    GColumn* key = AddColumn(set, L"Key");
    // All three cells describe as "-", so the order can be seen only through Row. Stored values 5,
    // 7, 6 rise as rows 0, 2, 1.
    key->SetCells({EmptyCell(5), EmptyCell(7), EmptyCell(6)});
    GColumn* row = AddColumn(set, L"Row", {0, 1, 2});
    set->Sort(key->GetID(), {key->GetID(), row->GetID()}, true);
    EXPECT_TRUE(SameReals(Values(row), {0, 2, 1})) << "ascending by stored value";
    // This sort starts from the result of the one before, with stored values 5, 6, 7 beside rows
    // 0, 2, 1, and must turn it round to 1, 2, 0.
    set->Sort(key->GetID(), {key->GetID(), row->GetID()}, false);
    EXPECT_TRUE(SameReals(Values(row), {1, 2, 0})) << "descending by stored value";
}

TEST_F(Sorting, StruckOutCellsSortByValueAndStayStruckOut)
{
    GDataSet* set = AddDataSet();
    GColumn* key = AddColumn(set, L"Key", {3, 1, 2});
    // Both row bounds are included, so 0, 0 strikes out the single cell that holds 3.
    key->StrikeThroughCells(0, 0, true, false);
    GColumn* other = AddColumn(set, L"Other", {30, 10, 20});
    other->StrikeThroughCells(1, 1, true, false);
    // The order is rows 1, 2, 0. The state travels with its cell: the struck-out 3 goes last in
    // Key, and the struck-out 10 goes from row 1 to the top of Other.
    set->Sort(key->GetID(), {key->GetID(), other->GetID()}, true);
    EXPECT_EQ(Describe(key), (Texts{L"1", L"2", L"3x"}));
    EXPECT_EQ(Describe(other), (Texts{L"10x", L"20", L"30"}));
}

TEST_F(Sorting, LongerColumnsKeepTheirTailAndShorterOnesAreLengthened)
{
    GDataSet* set = AddDataSet();
    GColumn* key = AddColumn(set, L"Key", {3, 1, 2});
    GColumn* longer = AddColumn(set, L"Longer", {30, 10, 20, 40, 50});
    GColumn* shorter = AddColumn(set, L"Shorter", {300});
    // Key has three rows and gives the order 1, 2, 0. Longer has its first three cells permuted
    // and keeps 40 and 50 in place. Shorter is first filled up with empty cells to 300, -, - and
    // then permuted to -, -, 300.
    set->Sort(key->GetID(), {longer->GetID(), shorter->GetID()}, true);
    EXPECT_TRUE(SameReals(Values(longer), {10, 20, 30, 40, 50}));
    EXPECT_EQ(Describe(shorter), (Texts{L"-", L"-", L"300"}));
    EXPECT_TRUE(SameReals(Values(key), {3, 1, 2})) << "the key column moves only when it is listed";
}

TEST_F(Sorting, EveryListedColumnBroadcastsOnceAfterTheSort)
{
    GDataSet* set = AddDataSet();
    GColumn* key = AddColumn(set, L"Key", {2, 1});
    GColumn* other = AddColumn(set, L"Other", {20, 10});
    GColumn* unlisted = AddColumn(set, L"Unlisted", {1, 2});
    // The recorders are attached after the columns are filled, so filling them adds nothing to the
    // counts below.
    MessageRecorder* keyListener = Listen(key);
    MessageRecorder* otherListener = Listen(other);
    MessageRecorder* unlistedListener = Listen(unlisted);
    set->Sort(key->GetID(), {key->GetID(), other->GetID()}, true);
    EXPECT_EQ(keyListener->Count(kMsgCellsChanged), 1u);
    EXPECT_EQ(otherListener->Count(kMsgCellsChanged), 1u);
    EXPECT_EQ(unlistedListener->Count(kMsgCellsChanged), 0u);
    EXPECT_TRUE(SameReals(Values(unlisted), {1, 2}));
}

// NaN is neither less nor greater than a number, so a comparison that relies on plain operators
// gives a sort no consistent order. The test asks that no row is lost or doubled and that the real
// numbers still come out in order.
TEST_F(Sorting, NaNKeysStayInsideTheColumn)
{
    GDataSet* set = AddDataSet();
    GColumn* key = AddColumn(set, L"Key");
    std::vector<double> rows;
    for (int i = 0; i < 200; ++i)
    {
        // Rows 0, 3, 6 and so on hold NaN, and the others a scattered number: row 1 gets 37, row 2
        // gets 74 and row 4 gets 148 % 101 = 47.
        key->AppendValue(i % 3 == 0 ? kNaN : double((i * 37) % 101));
        rows.push_back(i);
    }
    GColumn* row = AddColumn(set, L"Row", rows);
    for (bool ascending : {true, false})
    {
        set->Sort(key->GetID(), {key->GetID(), row->GetID()}, ascending);
        std::vector<double> sorted = Values(row);
        ASSERT_EQ(sorted.size(), 200u);
        // Sorting the copy undoes the permutation. If each row is present exactly once, the copy
        // equals 0 to 199 again.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(SameReals(sorted, rows)) << "a permutation of the rows";
        std::vector<double> keys;
        // NaN keys are left out because their place among the numbers is not fixed by this test,
        // and is_sorted could not judge them.
        for (const GCell& cell : key->GetCells())
            if (!std::isnan(cell.value))
                keys.push_back(cell.value);
        EXPECT_TRUE(ascending ? std::is_sorted(keys.begin(), keys.end())
                              : std::is_sorted(keys.rbegin(), keys.rend()));
    }
}

TEST_F(Sorting, AllNumberKeysGiveThePermutationOfTheCellOrder)
{
    // Ties, NaN and struck-out cells among number keys: the rows end where an
    // index sort by the cells' own order puts them.
    for (bool ascending : {true, false})
    {
        // Each direction starts from an empty world and the same unsorted data, so the descending
        // pass does not begin with rows already put in order.
        fWorld->DeleteAllChildren();
        GDataSet* set = AddDataSet();
        GColumn* key = AddColumn(set, L"Key");
        std::vector<double> rows;
        for (int i = 0; i < 300; ++i)
        {
            // The numbers take just eleven values from -5 to 5, so ties are plentiful: rows 1 and
            // 12 both hold 37 % 11 - 5 = 444 % 11 - 5 = -1.
            key->AppendValue(i % 7 == 0 ? kNaN : double((i * 37) % 11) - 5.0);
            rows.push_back(i);
        }
        key->StrikeThroughCells(10, 20, true, false);
        GColumn* row = AddColumn(set, L"Row", rows);
        // The copy is taken after the strike-through and before the sort, since it serves both as
        // the sort key and as the record of the old states.
        const std::vector<GCell> before = key->GetCells();
        std::vector<uint32_t> order(before.size());
        std::iota(order.begin(), order.end(), 0u);
        // std::sort does not keep equal elements in their order, so the place of tied rows depends
        // on the algorithm and the comparison. Comparing exact rows therefore also pins the tie
        // order of GDataSet::Sort; another algorithm there could fail here while its keys are in
        // order.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return ascending ? before[a].IsLess(before[b]) : before[a].IsGreater(before[b]);
        });
        set->Sort(key->GetID(), {key->GetID(), row->GetID()}, ascending);
        std::vector<double> expected;
        // order[k] is the old row that ends at position k. Row holds its own index, so that number
        // is also the expected value.
        for (uint32_t k : order)
            expected.push_back(double(k));
        EXPECT_TRUE(SameReals(Values(row), expected)) << ascending;
        for (size_t k = 0; k < order.size(); ++k)
            ASSERT_EQ(key->GetCellState(uint32_t(k)), before[order[k]].state) << k;
    }
}

TEST_F(Sorting, TheCommandOffersOnlyPlainColumnsAndSortsThemAfterAnUndoStep)
{
    MakeMixedKey();
    GColumn* calculated = AddColumn(fSet, L"Calc", {9, 8, 7, 6, 5, 4});
    MakeDerived(calculated, kStdTypeSourceCalcColumn, {fKey->GetID()});
    GSortDataSetOptions seen;
    // The editor stands in for the user. It copies the options before changing them, so seen holds
    // what the dialog proposed and not what was chosen.
    SetSortDataSetDialogEditor([&seen](GSortDataSetOptions* options) {
        seen = *options;
        options->sortColumnName = L"Key";
        options->ascending = false;
    });
    ScriptedDialogs dialogs({-5});
    // The coordinator is offered every routed message; the document stays,
    // since the undo step is a snapshot of it.
    MessageRecorder* brainRecorder = new MessageRecorder();
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMBLBrain, brainRecorder);
    // Taken after the columns are built, so the difference measured below belongs to the command
    // alone.
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    const uint32_t id = fSet->GetID();
    EXPECT_EQ(fWorld->Message(kMsgSortDataSet, const_cast<uint32_t*>(&id)), 0);

    EXPECT_TRUE(seen.ascending);
    // Calc is missing from the list because it has a source. The command sorts what it offers,
    // which is why Calc keeps its values further down.
    EXPECT_EQ(seen.columnNames, (Texts{L"Key", L"Row"}));
    EXPECT_EQ(seen.sortColumnName, L"");
    EXPECT_EQ(seen.dataSetName, fSet->GetName());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GSortDataSetDlg");
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(fBrain.Get()->GetUndoMenuText().find(S(L"IDSX_SORTDATASET")) != cppstring::npos, true);
    // The same permutation as in the direct descending sort, so the chosen name and direction both
    // reached GDataSet::Sort.
    EXPECT_TRUE(SameReals(Values(fRow), {0, 5, 2, 3, 1, 4}));
    EXPECT_TRUE(SameReals(Values(calculated), {9, 8, 7, 6, 5, 4})) << "derived columns are left to their sources";
    EXPECT_EQ(brainRecorder->Count(kMsgRebuildDisplays), 1u);
}

TEST_F(Sorting, CancellingOrChoosingNoColumnChangesNothing)
{
    MakeMixedKey();
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    const uint32_t id = fSet->GetID();
    {
        // A column is chosen here but the dialog is left with -6, so the choice must be dropped.
        SetSortDataSetDialogEditor([](GSortDataSetOptions* options) { options->sortColumnName = L"Key"; });
        ScriptedDialogs dialogs({-6});
        fWorld->SortDataSet(&id);
    }
    {
        // The reverse case: the dialog is accepted with -5, but without an editor no column gets
        // chosen.
        SetSortDataSetDialogEditor(nullptr);
        ScriptedDialogs dialogs({-5});
        fWorld->SortDataSet(&id);
    }
    // An unchanged count means that the undo step may be taken only once the dialog is accepted
    // and a column is known.
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore);
    EXPECT_TRUE(SameReals(Values(fRow), {0, 1, 2, 3, 4, 5}));
}

TEST_F(Sorting, TheCommandIgnoresAMissingDataSet)
{
    ScriptedDialogs dialogs;
    // The ID belongs to a real object of the wrong type, so finding an object is not enough: it
    // has to be a data set.
    const uint32_t column = AddColumn(AddDataSet(), L"C", {1})->GetID();
    fWorld->SortDataSet(nullptr);
    fWorld->SortDataSet(&column);
    EXPECT_TRUE(dialogs.Shown().empty());
}

// The call is given the gate column and a value; the set finds the time column itself. The result
// is the number of rows blanked, and blanking writes NaN over the time but leaves the cell's state
// alone.
TEST_F(Sorting, ErasingTimeBlanksTheRowsThatHoldTheValue)
{
    GDataSet* set = AddDataSet();
    GColumn* time = AddColumn(set, L"Time", {0, 1, 2, 3, 4});
    time->StrikeThroughCells(3, 3, true, false);
    GColumn* gate = AddColumn(set, L"Gate", {1, 0, kNaN, 1});
    std::vector<GCell> cells = gate->GetCells();
    // Row 4 is empty but stores 2, which the later search for 2.0 must find.
    cells.push_back(EmptyCell(2));
    gate->SetCells(cells);
    MessageRecorder* listener = Listen(time);
    // Gate holds 1 in rows 0 and 3, so the times 0 and 3 become NaN.
    EXPECT_EQ(set->EraseTimeForColAndValue(gate->GetID(), 1.0), 2u);
    EXPECT_TRUE(SameReals(Values(time), {kNaN, 1, 2, kNaN, 4}));
    EXPECT_EQ(time->GetCell(3).state, kCellStateStruckOut) << "a struck-out time stays struck out";
    EXPECT_EQ(set->EraseTimeForColAndValue(gate->GetID(), 2.0), 1u) << "the stored value counts, whatever the state";
    // NaN equals nothing, itself included, so the NaN in row 2 of Gate is not matched.
    EXPECT_EQ(set->EraseTimeForColAndValue(gate->GetID(), kNaN), 0u);
    EXPECT_EQ(set->EraseTimeForColAndValue(gate->GetID(), 7.0), 0u);
    // No message at all came from the time column, so a caller has to see to any redraw or
    // recalculation itself.
    EXPECT_EQ(listener->fReceived.size(), 0u);
}
