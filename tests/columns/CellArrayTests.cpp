// The compact cell store: every edit keeps each cell's state, kind, value
// and text where a plain vector of cells keeps them; display texts follow
// their cells; the auto-save cells file keeps its bytes.
#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

#include "core/data/GCellArray.h"
#include "tests/columns/ColumnsTestSupport.h"

namespace
{
// The fixed seeds of the callers make every run produce the same cells. Adding or removing a draw
// here changes all the cells that follow. Five of the eight cases keep the default kind, so plain
// cells are the most common.
GCell MakeCell(std::mt19937& random)
{
    GCell cell;
    switch (random() % 8)
    {
    case 0: cell.text = L"t" + std::to_wstring(random() % 100); cell.kind = kCellKindText; break;
    case 1: cell.kind = kCellKindText; break;   // a text cell without text
    case 2: cell.kind = int32_t(random() % 40) - 5; break;   // kinds the file never holds
    default: break;
    }
    // Besides the named states there are others, negative and large ones included, because the
    // array has to return any state unchanged.
    const int32_t states[] = {kCellStateValid, kCellStateEmpty, kCellStateStruckOut, 0, 7, -3, 1000};
    cell.state = states[random() % 7];
    // About one value in five is NaN. The others are eighths from -125 to 124.875, which a double
    // holds exactly.
    cell.value = random() % 5 == 0 ? kNaN : double(int32_t(random() % 2000) - 1000) / 8.0;
    return cell;
}

// A failed ASSERT in here leaves only this function, not the calling test; the step in the message
// tells which edit went wrong.
void ExpectSameCells(const GCellArray& array, const std::vector<GCell>& model, int step)
{
    // The sizes are compared first, so the loop below never reads past the end of the array.
    ASSERT_EQ(array.size(), model.size()) << step;
    for (size_t i = 0; i < model.size(); ++i)
    {
        const GCell cell = array[i];
        ASSERT_EQ(cell.state, model[i].state) << step << " row " << i;
        ASSERT_EQ(cell.kind, model[i].kind) << step << " row " << i;
        // The bytes are compared because NaN is not equal to itself; this also tells 0.0 from
        // -0.0.
        ASSERT_EQ(std::memcmp(&cell.value, &model[i].value, sizeof(double)), 0) << step << " row " << i;
        // Only a text cell has a text.
        const cppstring text = model[i].kind == kCellKindText ? model[i].text : cppstring();
        ASSERT_EQ(cell.text, text) << step << " row " << i;
    }
    // The expected answer comes from a full scan of the model, so an answer in the array that an
    // edit left stale is caught. For an empty model all_of gives true, and an empty array has to
    // agree.
    const bool allValidFinite = std::all_of(model.begin(), model.end(), [](const GCell& cell) {
        return cell.state == kCellStateValid && cell.kind == kCellKindNumber && std::isfinite(cell.value);
    });
    ASSERT_EQ(array.AllValidFinite(), allValidFinite) << step;
}
}   // namespace

TEST(CellArray, EveryEditKeepsTheCellsAPlainVectorKeeps)
{
    std::mt19937 random(20261229);
    GCellArray array;
    std::vector<GCell> model;
    for (int step = 0; step < 3000; ++step)
    {
        const size_t n = model.size();
        // The position runs from 0 to n inclusive, so an insertion can also land behind the last
        // cell. The edits that need an existing cell check at < n themselves.
        const size_t at = n == 0 ? 0 : random() % (n + 1);
        switch (random() % 9)
        {
        case 0:
        case 1:
        {
            const GCell cell = MakeCell(random);
            array.PushBack(cell);
            model.push_back(cell);
            break;
        }
        case 2:
        {
            const GCell cell = MakeCell(random);
            array.Insert(at, cell);
            model.insert(model.begin() + std::ptrdiff_t(std::min(at, n)), cell);
            break;
        }
        case 3:
        {
            // The end is held to the size: with n = 5, at = 4 and a draw of 3 it is 5, not 7. When
            // it equals the start, Erase is still called and must change nothing.
            const size_t end = std::min(n, at + random() % 4);
            array.Erase(at, end);
            if (at < end)
                model.erase(model.begin() + std::ptrdiff_t(at), model.begin() + std::ptrdiff_t(end));
            break;
        }
        case 4:
            if (at < n)
            {
                const GCell cell = MakeCell(random);
                array.Set(at, cell);
                model[at] = cell;
            }
            break;
        case 5:
            if (at < n)
            {
                const int32_t state = MakeCell(random).state;
                array.SetState(at, state);
                model[at].state = state;
            }
            break;
        case 6:
            if (at < n)
            {
                const int32_t kind = random() % 2 == 0 ? kCellKindNumber : kCellKindText;
                array.SetKind(at, kind);
                model[at].kind = kind;
                // Turning a cell into a number drops its text for good. The model clears it too,
                // so a later switch back to text must give an empty text and not the old one.
                if (kind == kCellKindNumber)
                    model[at].text.clear();
            }
            break;
        case 7:
        {
            const GCell fill = MakeCell(random);
            // One time in three the array is halved, otherwise it grows by up to four cells: 9
            // cells become 4, or 9 to 13. The halving keeps the array from growing through all
            // 3000 steps.
            const size_t count = random() % 3 == 0 ? n / 2 : n + random() % 5;
            array.Resize(count, fill);
            model.resize(count, fill);
            break;
        }
        case 8:
        {
            // The order is deliberately no proper permutation: it may be shorter or longer than
            // the array, repeat rows and name rows that do not exist, which give default cells.
            // Rows past its end keep their cells. With three cells the order {2, 4} gives old cell
            // 2, a default cell and old cell 2 again.
            std::vector<uint32_t> order;
            for (size_t k = 0, m = random() % (n + 3); k < m; ++k)
                order.push_back(uint32_t(random() % (n + 2)));
            array.Reorder(order);
            std::vector<GCell> reordered;
            for (uint32_t old : order)
                reordered.push_back(old < n ? model[old] : GCell());
            for (size_t k = order.size(); k < n; ++k)
                reordered.push_back(model[k]);
            model.swap(reordered);
            break;
        }
        }
        // Checking after every step ties a failure to the edit that caused it.
        ExpectSameCells(array, model, step);
    }
}

// Copies share their cells until one side changes: every edit of either
// side, the collection's appends included, leaves the other as it was.
TEST(CellArray, ACopyKeepsItsCellsWhateverEitherSideEdits)
{
    std::mt19937 random(20261231);
    GCellArray array;
    std::vector<GCell> model;
    for (int i = 0; i < 40; ++i)
    {
        model.push_back(MakeCell(random));
        array.PushBack(model.back());
    }
    using Edit = void (*)(GCellArray&, std::vector<GCell>&);
    // Each entry makes one edit on both the array and its model. Reserving must change no cell, so
    // its model is left alone, and Reorder({2, 1, 0}) only swaps rows 0 and 2 because the rows
    // behind it stay. The fixed rows exist because every edit starts from 40 cells.
    const Edit edits[] = {
        [](GCellArray& a, std::vector<GCell>& m) { a.PushNumber(2.5, kCellStateValid); m.push_back(Number(2.5)); },
        [](GCellArray& a, std::vector<GCell>& m) { a.PushBack(Text(L"x")); m.push_back(Text(L"x")); },
        [](GCellArray& a, std::vector<GCell>& m) { a.SetValue(3, 7.0); m[3].value = 7.0; },
        [](GCellArray& a, std::vector<GCell>& m) { a.Set(5, Number(-1.0)); m[5] = Number(-1.0); },
        [](GCellArray& a, std::vector<GCell>& m) { a.SetState(6, kCellStateStruckOut); m[6].state = kCellStateStruckOut; },
        [](GCellArray& a, std::vector<GCell>& m) { a.Insert(2, Number(9.0)); m.insert(m.begin() + 2, Number(9.0)); },
        [](GCellArray& a, std::vector<GCell>& m) { a.Erase(1, 4); m.erase(m.begin() + 1, m.begin() + 4); },
        [](GCellArray& a, std::vector<GCell>& m) { a.Resize(m.size() + 3, Number(1.0)); m.resize(m.size() + 3, Number(1.0)); },
        [](GCellArray& a, std::vector<GCell>& m) { a.Resize(10); m.resize(10); },
        [](GCellArray& a, std::vector<GCell>& m) { a.reserve(1000); (void)m; },
        [](GCellArray& a, std::vector<GCell>& m) { a.Reorder({2, 1, 0}); std::swap(m[0], m[2]); },
        [](GCellArray& a, std::vector<GCell>& m) { a.Clear(); m.clear(); },
    };
    for (size_t e = 0; e < std::size(edits); ++e)
        for (const bool editCopy : {false, true})
        {
            // Each pass starts from new copies, so three arrays hold the same cells when the edit
            // comes. Editing the copy and then the original in separate passes covers both
            // directions.
            GCellArray original = array;
            GCellArray copy = original;
            EXPECT_TRUE(copy.SameCells(original)) << e;
            std::vector<GCell> edited = model;
            edits[e](editCopy ? copy : original, edited);
            ExpectSameCells(editCopy ? copy : original, edited, int(e));
            ExpectSameCells(editCopy ? original : copy, model, int(e));
            // The array all copies came from is untouched too.
            ExpectSameCells(array, model, int(e));
        }
    // A moved array takes the cells; the one it leaves is empty and usable.
    GCellArray moved = std::move(array);
    // The step -1 marks checks made outside the loop of edits.
    ExpectSameCells(moved, model, -1);
    EXPECT_TRUE(array.empty());
    // Appending to the emptied array must not reach the cells that were moved away, so both arrays
    // are checked afterwards.
    array.PushNumber(1.0, kCellStateValid);
    ExpectSameCells(array, {Number(1.0)}, -1);
    ExpectSameCells(moved, model, -1);
}

namespace
{
class CellArrayColumn : public ColumnTest
{
protected:
    // Every call asks for the text of all the cells, so any text the column keeps from one reading
    // is already there when the next edit comes and would show up in the wrong row if it did not
    // move with its cell.
    static std::vector<cppstring> Shown(GColumn* column)
    {
        std::vector<cppstring> texts;
        for (uint32_t i = 0; i < column->GetCellCount(); ++i)
            texts.push_back(column->GetCellDisplayText(i));
        return texts;
    }
};
}   // namespace

TEST_F(CellArrayColumn, TheShownTextsFollowTheirCellsThroughEdits)
{
    GColumn* column = AddColumnWithValues({1, 2, 3, 4, 5});
    EXPECT_EQ(Shown(column), (std::vector<cppstring>{L"1", L"2", L"3", L"4", L"5"}));
    column->DeleteCells(1, 1);
    EXPECT_EQ(Shown(column), (std::vector<cppstring>{L"1", L"3", L"4", L"5"}));
    column->InsertTextAt(0, L"start");
    EXPECT_EQ(Shown(column), (std::vector<cppstring>{L"start", L"1", L"3", L"4", L"5"}));
    // Only the value changes in row 2 and only the state in row 3, yet both texts must change: 3
    // becomes 9, and the cell marked empty shows nothing although no value was set.
    column->SetValueAt(2, 9);
    column->SetCellState(3, kCellStateEmpty);
    EXPECT_EQ(Shown(column), (std::vector<cppstring>{L"start", L"1", L"9", L"", L"5"}));
    column->ReorderCells({4, 3, 2, 1, 0});
    EXPECT_EQ(Shown(column), (std::vector<cppstring>{L"5", L"", L"9", L"1", L"start"}));
    // The precision affects only the numbers: 5 becomes 5.00, while the text cell and the empty
    // cell look as before.
    column->SetPrecision(2);
    column->ClearTextCaches();
    EXPECT_EQ(Shown(column), (std::vector<cppstring>{L"5.00", L"", L"9.00", L"1.00", L"start"}));
}

TEST_F(CellArrayColumn, TheAutoSaveCellsFileKeepsEveryCellsBytes)
{
    std::mt19937 random(7);
    std::vector<GCell> cells;
    for (int i = 0; i < 200; ++i)
    {
        GCell cell = MakeCell(random);
        // The file holds numbers and texts only.
        if (cell.kind != kCellKindText)
            cell.kind = kCellKindNumber;
        cells.push_back(cell);
    }
    GColumn* column = AddColumn();
    // The column starts empty, so each cell is set one row past the end and the column grows by
    // one each time.
    for (uint32_t i = 0; i < cells.size(); ++i)
        column->SetCellAt(i, cells[i]);

    // The expected bytes are built without the column: a four-byte count in the machine's byte
    // order, then each cell as its own WriteBinary writes it.
    std::ostringstream expected;
    const uint32_t count = uint32_t(cells.size());
    expected.write(reinterpret_cast<const char*>(&count), 4);
    for (const GCell& cell : cells)
        ASSERT_TRUE(cell.WriteBinary(expected));
    std::stringstream written;
    ASSERT_TRUE(column->WriteCellsAsBinary(written));
    EXPECT_EQ(written.str(), expected.str());

    // The cells read back are written once more and compared as bytes, since comparing values
    // would fail on the NaN cells. Taking the string from the stream above did not move its read
    // position, so the reading starts at the count.
    GColumn* read = AddColumn();
    ASSERT_TRUE(read->ReadCellsFromBinary(written));
    std::ostringstream again;
    ASSERT_TRUE(read->WriteCellsAsBinary(again));
    EXPECT_EQ(again.str(), expected.str());
}
