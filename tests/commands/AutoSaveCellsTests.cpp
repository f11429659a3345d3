// The auto-save cells file: its exact bytes, which columns have a record, the
// progress window, failed writes, and reading back, also from short,
// damaged and foreign files.
#include "tests/commands/CommandsTestSupport.h"

#include <cstring>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>

#include "core/app/GProgressMonitor.h"

namespace
{
// Appends the bytes as they lie in memory, so the expected data has the byte order of the machine
// running the test.
void PutBytes(std::string& bytes, const void* data, size_t size)
{
    bytes.append(static_cast<const char*>(data), size);
}
void PutU32(std::string& bytes, uint32_t v) { PutBytes(bytes, &v, 4); }
void PutI32(std::string& bytes, int32_t v) { PutBytes(bytes, &v, 4); }
void PutF64(std::string& bytes, double v) { PutBytes(bytes, &v, 8); }
// Each character takes four bytes whatever the size of wchar_t, and a zero unit ends the text.
// There is no length in front: "a" becomes eight bytes.
void PutUnits(std::string& bytes, const cppstring& text)
{
    for (wchar_t c : text)
        PutU32(bytes, uint32_t(c));
    PutU32(bytes, 0);
}

// State and kind are both set because a default cell counts as empty.
GCell Number(double v)
{
    GCell cell;
    cell.state = kCellStateValid;
    cell.kind = kCellKindNumber;
    cell.value = v;
    return cell;
}
GCell Text(const cppstring& text)
{
    GCell cell;
    cell.state = kCellStateValid;
    cell.kind = kCellKindText;
    cell.text = text;
    return cell;
}

// Accepts a fixed number of bytes, then fails every write.
class LimitedBuffer : public std::streambuf
{
public:
    explicit LimitedBuffer(size_t limit) : fLimit(limit) {}
    size_t Written() const { return fWritten; }

protected:
    // Counts the bytes and drops them. A short count is what makes the stream fail: with 10 bytes
    // of room, a write of 16 returns 10, and the ostream then sets its bad bit.
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        // fWritten cannot pass fLimit, as both writing methods stop there, so this unsigned
        // subtraction does not wrap.
        const size_t room = fLimit - fWritten;
        const size_t taken = std::min(room, size_t(n));
        fWritten += taken;
        return std::streamsize(taken);
    }
    // The buffer has no put area, so characters written one at a time arrive here. not_eof keeps a
    // successful write from returning the value that means failure.
    int_type overflow(int_type c) override
    {
        if (fWritten >= fLimit)
            return traits_type::eof();
        ++fWritten;
        return traits_type::not_eof(c);
    }

private:
    size_t fLimit;
    size_t fWritten = 0;
};

// Saves into and reads from strings, so a test can compare the bytes, cut them at will or build
// them by hand.
class AutoSaveCells : public CommandsTest
{
protected:
    // The observer set by the progress test refers to local variables of that test. Clearing it in
    // the destructor also works when an ASSERT leaves the test early.
    ~AutoSaveCells() override { SetAutoSaveMonitorObserver(nullptr); }

    // The bytes written so far are returned even when saving reports false.
    std::string Save(bool* result = nullptr)
    {
        std::ostringstream file;
        const bool ok = fWorld->SaveColumnsAsBinaryData(file);
        if (result != nullptr)
            *result = ok;
        return file.str();
    }
    bool Read(const std::string& bytes)
    {
        std::istringstream file(bytes);
        return fWorld->ReadColumnsFromBinaryData(file);
    }
    // Nine cells is a count that no saved column here has. After a read, 9 therefore means the
    // column was not touched, 0 that it was emptied, and another count that its record was read.
    static std::vector<GCell> Filler() { return std::vector<GCell>(9, Number(-7.0)); }
};

// The three cells of the example: a valid 1.5, a default empty cell and a
// valid one-letter text.
TEST_F(AutoSaveCells, ExampleColumnWritesTheExactBytes)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"X");
    x->SetCells({Number(1.5), GCell(), Text(L"a")});

    bool ok = false;
    const std::string bytes = Save(&ok);
    EXPECT_TRUE(ok);

    std::string expected;
    // A record starts with the full name, made of data set, separator and column, and then the
    // cell count as four bytes.
    PutUnits(expected, L"Run 1" + S(L"IDSX_SEPARATOR") + L"X");
    PutU32(expected, 3);
    // Each cell has a state, a kind and its content. State 1 is valid and kind 1 a number,
    // followed by eight bytes of value.
    PutI32(expected, 1);
    PutI32(expected, 1);
    PutF64(expected, 1.5);
    // The empty cell has state 2 but is still of kind number, so it takes its eight bytes of value
    // as well.
    PutI32(expected, 2);
    PutI32(expected, 1);
    PutF64(expected, 0.0);
    // Kind 2 is a text: its characters and the closing zero stand where a number has its value.
    PutI32(expected, 1);
    PutI32(expected, 2);
    PutU32(expected, uint32_t(L'a'));
    PutU32(expected, 0);
    EXPECT_EQ(bytes, expected);
}

TEST_F(AutoSaveCells, OnlyPlainColumnsWithCellsHaveRecordsInColumnOrder)
{
    GDataSet* first = AddDataSet(L"A");
    AddColumn(first, L"Empty");
    GColumn* p = AddColumn(first, L"P", {1, 2});
    AddCalc(first, L"Twice", L"2*\"P\"");
    AddTransformColumn(first, L"Spectrum", kStdTypeSourceFFT);
    AddTransformColumn(first, L"Counts", kStdTypeSourceHistogram);
    GDataSet* second = AddDataSet(L"B");
    GColumn* q = AddColumn(second, L"Q", {3});
    // Makes sure the calculated column does have cells, so it is left out of the file for being
    // derived and not for being empty.
    ASSERT_EQ(first->FindColumnByName(L"Twice")->GetCellCount(), 2u);

    // What is expected is two records, P and then Q, each a name followed by the cell block that
    // the column writes itself.
    std::string expected;
    PutUnits(expected, p->GetFullName());
    {
        std::ostringstream cells;
        p->WriteCellsAsBinary(cells);
        expected += cells.str();
    }
    PutUnits(expected, q->GetFullName());
    {
        std::ostringstream cells;
        q->WriteCellsAsBinary(cells);
        expected += cells.str();
    }
    EXPECT_EQ(Save(), expected);
}

TEST_F(AutoSaveCells, NothingToWriteIsFalse)
{
    // The flag starts as true so that the false checked below must come from the save. The same
    // result stands for a failed write, so a caller cannot tell the two apart by it.
    bool ok = true;
    EXPECT_EQ(Save(&ok), std::string());
    EXPECT_FALSE(ok);

    GDataSet* run = AddDataSet(L"Run 1");
    AddColumn(run, L"Empty");
    AddColumn(run, L"Source", {1, 2});
    AddCalc(run, L"Derived", L"\"Source\"+1");
    run->FindColumnByName(L"Source")->ClearCells(false);
    ok = true;
    Save(&ok);
    EXPECT_FALSE(ok);
}

TEST_F(AutoSaveCells, AFailedWriteAnywhereIsFalse)
{
    GDataSet* run = AddDataSet(L"Run 1");
    // The text cell is there so that the limits below also fall inside a text and not just inside
    // names, counts and numbers.
    AddColumn(run, L"T", {0, 1})->AppendText(L"xy");
    AddColumn(run, L"U", {5});
    const std::string whole = Save();
    ASSERT_FALSE(whole.empty());
    // Every limit below the full size cuts the file at another byte, and each of these failures
    // has to reach the result, including a loss of just the last byte.
    for (size_t limit = 0; limit < whole.size(); ++limit)
    {
        LimitedBuffer buffer(limit);
        std::ostream file(&buffer);
        EXPECT_FALSE(fWorld->SaveColumnsAsBinaryData(file)) << limit;
    }
    // With room for exactly the whole file the save succeeds, so nothing more is written after the
    // last record.
    LimitedBuffer buffer(whole.size());
    std::ostream file(&buffer);
    EXPECT_TRUE(fWorld->SaveColumnsAsBinaryData(file));
}

// 50000 cells by default: no window; one cell more: a window over all
// cells, derived ones included, that ends at the total.
TEST_F(AutoSaveCells, ProgressWindowOnlyAboveTheSetting)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* plain = AddColumn(run, L"P");
    plain->SetCells(std::vector<GCell>(25000, Number(1.0)));
    plain->Broadcast(kMsgCellsChanged, plain);
    GColumn* derived = AddCalc(run, L"D", L"\"P\"*2");
    ASSERT_EQ(derived->GetCellCount(), 25000u);
    ASSERT_EQ(fWorld->GetTotalColumnPoints(), 50000u);

    int windows = 0;
    GProgressMonitor::ShownState last;
    cppstring title;
    uint32_t maximum = 0;
    uint32_t value = 0;
    // Title, maximum, value and shown state are copied during the callback, so the checks after
    // the save do not need the monitor any more.
    SetAutoSaveMonitorObserver([&](const GProgressMonitor& monitor) {
        ++windows;
        last = monitor.GetShownState();
        title = monitor.Title;
        maximum = monitor.Maximum;
        value = monitor.Value;
    });
    Save();
    EXPECT_EQ(windows, 0);

    // No broadcast follows the append, so the derived column keeps its 25000 cells. The total is
    // 25001 + 25000 = 50001, one above the limit.
    plain->AppendValue(2.0);
    bool ok = false;
    const std::string bytes = Save(&ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(windows, 1);
    EXPECT_EQ(title, S(L"IDSX_AUTOSAVE_FILE_PROGRESS_BAR"));
    EXPECT_TRUE(last.visible);
    EXPECT_EQ(maximum, 50001u);
    EXPECT_EQ(last.maximum, 50001u);
    EXPECT_EQ(value, 50001u);
    EXPECT_DOUBLE_EQ(last.barFraction, 1.0);
    // Shown once, then once per column.
    EXPECT_EQ(last.updateCount, 3u);
    // Only the plain column has a record.
    EXPECT_EQ(bytes.size(), 4 * (plain->GetFullName().size() + 1) + 4 + 25001 * 16);
}

TEST_F(AutoSaveCells, ReadingReplacesTheCellsWithoutBroadcasting)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"X");
    x->SetCells({Number(1.5), GCell(), Text(L"a")});
    GColumn* y = AddColumn(run, L"Y", {4, 5});
    const std::string bytes = Save();

    // One column holds more cells than its record and the other none, so reading has to both
    // shrink and grow the contents.
    x->SetCells(Filler());
    y->SetCells({});
    // The listener joins after the cells were refilled, so anything it received would have come
    // from the read.
    auto listener = std::make_unique<RecordingObject>(kStdTypeData);
    x->AddBroadcastTo(listener->GetID());

    EXPECT_TRUE(Read(bytes));
    ASSERT_EQ(x->GetCellCount(), 3u);
    EXPECT_TRUE(x->GetCell(0).IsEqual(Number(1.5)));
    EXPECT_EQ(x->GetCell(1).state, kCellStateEmpty);
    EXPECT_EQ(x->GetCell(1).kind, kCellKindNumber);
    EXPECT_EQ(x->GetCell(2).kind, kCellKindText);
    EXPECT_EQ(x->GetCell(2).text, cppstring(L"a"));
    EXPECT_TRUE(SameReals(y->GetValuesWithGaps(), {4, 5}));
    EXPECT_TRUE(listener->fReceived.empty());
}

// The end of the data is a success only after at least one complete record; with none read, the
// result is false.
TEST_F(AutoSaveCells, EmptyFileIsFalse) { EXPECT_FALSE(Read(std::string())); }

// Cut after every byte: a cut inside the first record fails (and a cut
// inside a cell block leaves that column empty); a cut right after a record
// or inside the next name succeeds with the records read so far.
TEST_F(AutoSaveCells, FileCutAtEveryByte)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* a = AddColumn(run, L"A", {1.25});
    a->AppendText(L"hi");
    GColumn* b = AddColumn(run, L"B", {-3});
    const std::string whole = Save();

    // name1, end1 and name2 are the offsets just after the first name, the first record and the
    // second name. Column A's block is 4 for the count, 16 for the number, 8 for the text cell's
    // state and kind, and 12 for "hi" with its end.
    const size_t name1 = 4 * (a->GetFullName().size() + 1);
    const size_t end1 = name1 + 4 + 16 + 8 + 4 * 3;
    const size_t name2 = end1 + 4 * (b->GetFullName().size() + 1);
    ASSERT_EQ(whole.size(), name2 + 4 + 16);

    for (size_t n = 0; n <= whole.size(); ++n)
    {
        // Both columns are refilled for each cut, so no round sees cells that an earlier one read.
        a->SetCells(Filler());
        b->SetCells(Filler());
        const bool result = Read(whole.substr(0, n));
        const bool expected = n == end1 || (n > end1 && n < name2) || n == whole.size();
        EXPECT_EQ(result, expected) << n;
        // Until the name is complete no column is found and A keeps its nine cells. From name1 on
        // the column is known and is emptied when the block breaks off, even if its first cell was
        // whole. From end1 on it has its two cells.
        const uint32_t aCells = n < name1 ? 9u : n < end1 ? 0u : 2u;
        const uint32_t bCells = n < name2 ? 9u : n < whole.size() ? 0u : 1u;
        EXPECT_EQ(a->GetCellCount(), aCells) << n;
        EXPECT_EQ(b->GetCellCount(), bCells) << n;
    }
}

// Counts and lengths read from the file claim nothing: a huge cell count, a
// text that never ends and a name longer than any column's all end as damage.
TEST_F(AutoSaveCells, HugeCountsAndEndlessTextsAreDamage)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* x = AddColumn(run, L"X");
    const cppstring full = x->GetFullName();

    struct Case
    {
        const char* what;
        std::function<std::string()> bytes;
    };
    // Each case holds a function that builds its bytes when the loop calls it. Except for the
    // last, they start with the real full name, so the damage lies in the cell block.
    const std::vector<Case> cases = {
        {"count of 2^32 - 1",
         [&] {
             std::string b;
             PutUnits(b, full);
             // The count promises 4294967295 cells but a single one follows. Reading has to stop
             // where the data ends and must not set memory aside by the count.
             PutU32(b, std::numeric_limits<uint32_t>::max());
             PutI32(b, 1);
             PutI32(b, 1);
             PutF64(b, 2.0);
             return b;
         }},
        {"text without its end",
         [&] {
             std::string b;
             PutUnits(b, full);
             PutU32(b, 1);
             PutI32(b, 1);
             PutI32(b, 2);
             for (int i = 0; i < 1000; ++i)
                 PutU32(b, uint32_t(L'z'));
             return b;
         }},
        {"unknown cell kind",
         [&] {
             std::string b;
             PutUnits(b, full);
             PutU32(b, 1);
             PutI32(b, 1);
             // Kind 7 is neither number nor text, so there is no telling how many bytes belong to
             // the cell.
             PutI32(b, 7);
             return b;
         }},
        {"name longer than any column's",
         [&] {
             std::string b;
             for (int i = 0; i < 100000; ++i)
                 PutU32(b, uint32_t(L'n'));
             return b;
         }},
    };
    for (const Case& c : cases)
    {
        x->SetCells(Filler());
        EXPECT_FALSE(Read(c.bytes())) << c.what;
    }
    // A damaged block leaves its column without cells.
    x->SetCells(Filler());
    // The first cell of this block is complete, yet it is not kept: a block is taken as a whole or
    // not at all.
    Read(cases[0].bytes());
    EXPECT_EQ(x->GetCellCount(), 0u);
}

TEST_F(AutoSaveCells, ARecordForAColumnThatIsGoneEndsReading)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* kept = AddColumn(run, L"Kept", {1, 2});
    AddColumn(run, L"Gone", {3});
    const std::string bytes = Save();
    // The record of Kept comes first and is applied. The next name then finds no column and the
    // result is false, but what was already read stays in place.
    run->DeleteDataObject(L"Gone");

    kept->SetCells(Filler());
    EXPECT_FALSE(Read(bytes));
    EXPECT_TRUE(SameReals(kept->GetValuesWithGaps(), {1, 2}));
}

// The record of a data set that no longer exists does not land in a column
// of the same name of another data set.
TEST_F(AutoSaveCells, ARecordOfAnotherDataSetIsNotTakenByName)
{
    GDataSet* older = AddDataSet(L"Run 1");
    AddColumn(older, L"Time", {10, 20, 30});
    const std::string bytes = Save();
    // The file still names the data set "Run 1". Matching by the column name alone would find Time
    // here and overwrite its nine cells with three.
    older->SetName(L"Run 2");
    GColumn* time = older->FindColumnByName(L"Time");
    time->SetCells(Filler());

    EXPECT_FALSE(Read(bytes));
    EXPECT_EQ(time->GetCellCount(), 9u);
}
}   // namespace
