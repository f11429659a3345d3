// The column's element of the document stream: the cell-line grammar in
// both directions, every stored field read back, the decimal comma, IDs
// remapped on reading, and damaged streams refused.
#include "tests/columns/ColumnsTestSupport.h"
#include "core/app/GProgressMonitor.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"

#include <functional>

namespace
{
// Checks the column's writer and reader through text: CellLines cuts what WriteColumn produced
// into cell lines, and ReadCells wraps literal cell lines in an element and hands it to
// ReadColumn. RoundTrip joins the two directions. It fills one column with FillEveryField, writes
// it, reads the text into a second column and compares both through the table from StoredFields
// and through ExpectSameCells. The tests below use these helpers or build their own stream where
// the order of steps matters, as with ID remapping, a line limit or a file on disk.
class StreamTest : public ColumnTest
{
protected:
    // The lines between the ColumnCells tags, without indentation.
    std::vector<cppstring> CellLines(GColumn* column)
    {
        // Blank lines are dropped and leading spaces cut, so expected lists need not know the
        // indentation. An empty text cell still shows up, because its line is "Z1 2:" and not
        // blank.
        const cppstring content = TagContent(WriteColumn(column), L"ColumnCells");
        std::vector<cppstring> lines;
        size_t start = 0;
        while (start < content.size())
        {
            // The last line may lack a line break. The end is then the content's size, and start
            // moves one past it, which ends the loop.
            size_t end = content.find(L'\n', start);
            if (end == cppstring::npos)
                end = content.size();
            cppstring line = content.substr(start, end - start);
            const size_t first = line.find_first_not_of(L' ');
            if (first != cppstring::npos)
                lines.push_back(line.substr(first));
            start = end + 1;
        }
        return lines;
    }

    // A column of the data set that has read the cell lines.
    GColumn* ReadCells(const cppstring& lines, int32_t dataType = kColumnDataNumeric, bool* accepted = nullptr)
    {
        // The column is returned even when the read fails. A test that cares about refusal passes
        // accepted and checks it, since this helper asserts nothing itself.
        GColumn* column = AddColumn(L"R");
        const bool ok = ReadColumn(column, L"<DataColumn>\n<ColumnDataType>" + ConvertLongToString(dataType) +
                                               L"</ColumnDataType>\n<ColumnCells>\n" + lines +
                                               L"</ColumnCells>\n</DataColumn>\n");
        if (accepted != nullptr)
            *accepted = ok;
        return column;
    }

    // Every stored field of a column, the inherited ones included, set away
    // from its default.
    void FillEveryField(GColumn* column, GColumn* errors, GColumn* markers)
    {
        // A new stored field needs a value here and a row in StoredFields. RoundTrip compares just
        // the fields in that table, and it fails on a row whose value here equals what the reading
        // column already holds.
        column->SetName(L"Pressure", false);
        column->SetShortName(L"P");
        column->SetColor(GColor(0x1111, 0x2222, 0x3333, 0xFFFF, 12));
        column->SetDataSourceID(0);
        column->SetAutomaticDecimal(false);
        column->SetPrecisionDecimal(false);
        column->SetPrecision(4);
        column->SetThickLines(true);
        column->SetVisible(false);
        column->SetUnits(L"kPa <&> \u00b0");
        column->collectionTimeUnit = 2;
        column->isProtected = true;
        column->userEditable = false;
        column->SetDataType(kColumnDataDateAndTime);
        column->startTime = 1234567;
        column->timeOfDayFormat = L"DD/MM/YY hh:mm";
        column->userCreated = false;
        column->ppStyle = 11;
        column->ppSize = 4;
        column->ppInterval = 5;
        column->ppIntervalAuto = true;
        column->ppFromColumn = true;
        // The two linked columns must exist before this call, since their IDs are stored at once.
        // RoundTrip makes them just before the written column.
        column->SetPPColumnID(markers->GetID());
        column->useErrorCalculations = true;
        column->errorFixed = false;
        column->errorConstant = false;
        column->errorValue = 0.25;
        column->SetErrorColumnID(errors->GetID());
        column->forceScientific = true;
        column->sensorColumn = true;
        column->sensorInputColumn = true;
        column->allowUserDelete = false;
        column->matchTag = L"EWE2";
        column->startCollectTime = 77;
        column->generateValues = true;
        column->generateType = 3;
        column->generateStart = -2.5;
        column->generateEnd = 250.5;
        column->generateIncrement = 0.125;
        column->generateNameStart = 4;
        column->generateCount = 12;
        column->SetSensorPreferenceFlag(true);
        column->lastDataCollectedMode = 2;
        column->calcEquation = L"\"A\"*2";
        // The cells cover the forms a line can take: plain numbers, a text with a colon in it, NaN
        // and a struck-out number. Values such as 1.5 and -0.0625 have few digits, so writing them
        // as text loses nothing.
        column->AppendValue(1.5);
        column->AppendValue(-0.0625);
        column->AppendText(L"a:b");
        column->AppendValue(kNaN);
        column->AppendValue(7);
        // Index 4 is the fifth cell, the 7, so this has to follow the five appends above. Struck
        // out, that cell is written as a Z3 line instead of a plain one.
        column->StrikeThroughCells(4, 4, true, false);
        // Plain lines keep six significant digits.
        column->AppendValue(98765.4);
    }

    // One stored field of a column: the tag that holds it and its value as
    // text (a linked column by its name).
    struct StoredField
    {
        int tag;
        // Text serves as the common type for numbers, flags, names and links, so one comparison
        // fits all rows and a failure prints both values.
        std::function<cppstring(GColumn*)> value;
    };
    static cppstring Text(double value)
    {
        // Seventeen significant digits tell any two different doubles apart, so equal text means
        // equal value. It also lets NaN match NaN, which == on the doubles would not.
        std::wostringstream out;
        out.precision(17);
        out << value;
        return out.str();
    }
    // Yields the name of the column with this ID, or "none 0" for a link of 0 that finds no
    // column. A lost link therefore differs from a kept one in the comparison and is readable in
    // the failure message.
    static cppstring Linked(uint32_t id)
    {
        const GColumn* column = FindColumnByID(id);
        if (column != nullptr)
            return column->GetName();
        return L"none " + ConvertUnsignedLongToString(id);
    }
    static std::vector<StoredField> StoredFields()
    {
        using C = GColumn*;
        // Wraps a getter that returns double into one that returns text. The parameter is a plain
        // function pointer, so the lambdas passed in must capture nothing and must state "->
        // double": a lambda returning bool or int32_t does not convert to this pointer type. Flags
        // thus compare as 0 and 1.
        const auto number = [](double (*get)(C)) { return [get](C c) { return Text(get(c)); }; };
        return {
            {kTagDataObjectName, [](C c) { return c->GetName(); }},
            {kTagDataObjectShortName, [](C c) { return c->GetShortName(); }},
            {kTagDataObjectColor,
             [](C c) {
                 const GColor& k = c->GetColor();
                 return Text(k.red) + L" " + Text(k.green) + L" " + Text(k.blue) + L" " + Text(k.alpha);
             }},
            {kTagDataObjectDataSource, number([](C c) -> double { return c->GetDataSourceID(); })},
            {kTagDataObjectPrecisionDecimal, number([](C c) -> double { return c->GetPrecisionDecimal(); })},
            {kTagDataObjectPrecision, number([](C c) -> double { return c->GetPrecision(); })},
            {kTagDataObjectAutomaticDecimal, number([](C c) -> double { return c->GetAutomaticDecimal(); })},
            {kTagDataObjectThickLines, number([](C c) -> double { return c->GetThickLines(); })},
            {kTagVisible, number([](C c) -> double { return c->IsVisible(); })},
            {kTagColumnUnits, [](C c) { return c->GetStoredUnits(); }},
            {kTagColumnCollectionTimeUnit, number([](C c) -> double { return c->collectionTimeUnit; })},
            {kTagColumnProtected, number([](C c) -> double { return c->isProtected; })},
            {kTagColumnUserEditable, number([](C c) -> double { return c->userEditable; })},
            {kTagColumnDataType, number([](C c) -> double { return c->GetDataType(); })},
            {kTagStartTime, number([](C c) -> double { return c->startTime; })},
            {kTagTimeOfDayFormat, [](C c) { return c->timeOfDayFormat; }},
            {kTagColumnUserCreated, number([](C c) -> double { return c->userCreated; })},
            {kTagColumnPPStyle, number([](C c) -> double { return c->ppStyle; })},
            {kTagColumnPPSize, number([](C c) -> double { return c->ppSize; })},
            {kTagColumnDisplayPPInterval, number([](C c) -> double { return c->ppInterval; })},
            {kTagColumnDisplayPPIntervalAuto, number([](C c) -> double { return c->ppIntervalAuto; })},
            {kTagColumnDisplayPPFromColumn, number([](C c) -> double { return c->ppFromColumn; })},
            {kTagColumnDisplayPPColumnID, [](C c) { return Linked(c->GetPPColumnID()); }},
            {kTagColumnUseErrorCalculations, number([](C c) -> double { return c->useErrorCalculations; })},
            {kTagColumnErrorFixed, number([](C c) -> double { return c->errorFixed; })},
            {kTagColumnErrorConstant, number([](C c) -> double { return c->errorConstant; })},
            {kTagColumnErrorValue, number([](C c) -> double { return c->errorValue; })},
            {kTagColumnErrorColumnID, [](C c) { return Linked(c->GetErrorColumnID()); }},
            {kTagColumnForceScientific, number([](C c) -> double { return c->forceScientific; })},
            {kTagColumnSensorColumn, number([](C c) -> double { return c->sensorColumn; })},
            {kTagColumnSensorInputColumn, number([](C c) -> double { return c->sensorInputColumn; })},
            {kTagColumnAllowUserDelete, number([](C c) -> double { return c->allowUserDelete; })},
            {kTagColumnMatchTag, [](C c) { return c->matchTag; }},
            {kTagColumnStartCollectTime, number([](C c) -> double { return c->startCollectTime; })},
            {kTagColumnGenerateValues, number([](C c) -> double { return c->generateValues; })},
            {kTagColumnGenerateType, number([](C c) -> double { return c->generateType; })},
            {kTagColumnStart, number([](C c) -> double { return c->generateStart; })},
            {kTagColumnEnd, number([](C c) -> double { return c->generateEnd; })},
            {kTagColumnIncrement, number([](C c) -> double { return c->generateIncrement; })},
            {kTagColumnNameStart, number([](C c) -> double { return c->generateNameStart; })},
            {kTagColumnNumber, number([](C c) -> double { return c->generateCount; })},
            {kTagColumnShowLiveReadout, number([](C c) -> double { return c->LoadSensorPreferenceFlag(); })},
            {kTagColumnLastDataCollectedMode, number([](C c) -> double { return c->lastDataCollectedMode; })},
            {kTagMorvaneCalcEquation, [](C c) { return c->calcEquation; }},
        };
    }

    static void ExpectSameCells(GColumn* read, GColumn* written)
    {
        // A different count leaves this helper at once, so the loop never asks the written column
        // for a cell it does not have. The assertion ends just this function, not the calling
        // test.
        ASSERT_EQ(read->GetCellCount(), written->GetCellCount());
        for (uint32_t i = 0; i < read->GetCellCount(); ++i)
        {
            const GCell& a = read->GetCell(i);
            const GCell& b = written->GetCell(i);
            EXPECT_EQ(a.state, b.state) << i;
            EXPECT_EQ(a.kind, b.kind) << i;
            if (a.kind == kCellKindNumber)
            {
                // SameValue is used because FillEveryField stores a NaN cell, and NaN is not equal
                // to itself under ==.
                EXPECT_TRUE(SameValue(a.value, b.value)) << i << ": " << a.value << " " << b.value;
            }
            else
            {
                EXPECT_EQ(a.text, b.text) << i;
            }
        }
    }

    // Writes a filled column and reads it into one of another data set that
    // holds other values of every field before it reads: a field the writer
    // leaves out, or the reader passes over, keeps its other value.
    void RoundTrip()
    {
        // Made first, so that it takes over no setting of the written one.
        GColumn* read = AddColumn(L"R", AddDataSet(L"Run 2"));
        read->ClearCells(false);
        // Gives the reading column a data source of its own. The written column has source ID 0,
        // and the check before the read demands that the two differ.
        MakeDerived(read, kStdTypeSourceCalcColumn, {});
        GColumn* errors = AddColumnWithValues({0.5}, L"E");
        GColumn* markers = AddColumnWithValues({1}, L"M");
        GColumn* written = AddColumn(L"W");
        FillEveryField(written, errors, markers);
        const cppstring text = WriteColumn(written);
        const std::vector<StoredField> fields = StoredFields();
        for (const StoredField& field : fields)
        {
            // Two conditions make the later comparison mean something: the tag is in the text, and
            // the reading column does not hold the written value yet. Without the second, a field
            // the reader ignores would still compare equal.
            const std::string tag = ConvertWideToUTF8(MakeStartTagText(field.tag));
            EXPECT_NE(text.find(MakeStartTagText(field.tag)), cppstring::npos) << tag << " is written";
            EXPECT_NE(field.value(read), field.value(written)) << tag << ": the reading column holds another value";
        }
        // On failure the whole element is printed, and the field comparison is skipped because it
        // would report one mismatch after another for the same cause.
        ASSERT_TRUE(ReadColumn(read, text)) << text;
        for (const StoredField& field : fields)
            EXPECT_EQ(field.value(read), field.value(written)) << ConvertWideToUTF8(MakeStartTagText(field.tag));
        ExpectSameCells(read, written);
    }
};

// Runs the same helpers with a comma as the decimal sign in the application's number locale.
// TearDown also runs after a failed assertion, so the classic locale is put back in that case too.
class CommaStreamTest : public StreamTest
{
protected:
    void SetUp() override { GetAppPrefs()->SetNumberLocale(CommaLocale()); }
    void TearDown() override { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }
};
}   // namespace

TEST_F(StreamTest, AColumnWithoutCellsWritesOneEmptyCellLine)
{
    GColumn* column = AddColumn();
    // An empty column is not written as an empty tag. The single line "Z2 1:" stands for it, and
    // the reader drops empty cells at the end, so the count comes back as 0 and not 1.
    EXPECT_EQ(CellLines(column), std::vector<cppstring>{L"Z2 1:"});
    GColumn* read = AddColumn(L"R");
    ASSERT_TRUE(ReadColumn(read, WriteColumn(column)));
    EXPECT_EQ(read->GetCellCount(), 0u);
}

TEST_F(StreamTest, CellLinesOfEveryKindOfCell)
{
    GColumn* column = AddColumnWithValues({3.14159265, 2.5, kNaN});
    column->StrikeThroughCells(1, 1, true, false);
    // Index 3 is one past the last of the three cells, so this insert works as an append. The next
    // text becomes cell 4, which makes "gone" cell 6, the one struck out below.
    column->InsertValueAt(3, kInf);
    column->AppendText(L"a:b");
    column->AppendText(L"");
    column->AppendText(L"gone");
    column->StrikeThroughCells(6, 6, true, false);
    column->AppendEmptyCells(1);
    column->AppendValue(-1e-7);
    // A valid number takes a plain line with six significant digits, so 3.14159265 becomes
    // 3.14159. All other cells take "Z", state, kind, colon and payload. NaN and infinity share
    // the payload "#", so infinity cannot be told from NaN after reading. An empty cell in a
    // column that has cells carries a 0, unlike the lone line of an empty column.
    const std::vector<cppstring> expected = {
        L"3.14159",
        L"Z3 1:" + ConvertRealToString(2.5, 9, kRealFormatGeneral, true),
        L"Z1 1:#",
        L"Z1 1:#",
        L"Z1 2:a:b",
        L"Z1 2:",
        L"Z3 2:gone",
        L"Z2 1:0",
        L"-1e-07",
    };
    EXPECT_EQ(CellLines(column), expected);
}

// (lines, data type, expected cells as state/kind/value/text)
struct ReadCase
{
    cppstring lines;
    int32_t dataType;
    std::vector<GCell> cells;
};

// State 1 is a valid cell and 3 a struck-out one; kind 1 is a number and 2 a text. The value is
// compared for numbers and the text for the rest, so the 0 given with text cells is a filler.
GCell Expect(int32_t state, int32_t kind, double value, const cppstring& text = L"")
{
    GCell cell;
    cell.state = state;
    cell.kind = kind;
    cell.value = value;
    cell.text = text;
    return cell;
}

TEST_F(StreamTest, CellLinesReadBackAsCells)
{
    // In the first case the empty cell between 1 and 3 comes back as a valid NaN, while the one at
    // the end is dropped, which leaves three cells. A payload behind a Z that is no number turns
    // the cell into text ("Z3 1:abc"), but a plain line that is no number becomes NaN ("xyz").
    // Under data type 4 even the number payload 12 is kept as text.
    const std::vector<ReadCase> cases = {
        {L"1\nZ2 1:\n3\nZ2 1:\n", 0, {Expect(1, 1, 1), Expect(1, 1, kNaN), Expect(1, 1, 3)}},
        {L"3.14159\n", 0, {Expect(1, 1, 3.14159)}},
        {L"Z3 1:2.5\n", 0, {Expect(3, 1, 2.5)}},
        {L"Z1 2:a:b\n", 0, {Expect(1, 2, 0, L"a:b")}},
        {L"Z1 1:12\n", 4, {Expect(1, 2, 0, L"12")}},
        {L"Z1 1:#\n", 0, {Expect(1, 1, kNaN)}},
        {L"Z1 1:\n", 0, {Expect(1, 2, 0, L"")}},
        {L"Z3 1:abc\n", 0, {Expect(3, 2, 0, L"abc")}},
        {L"xyz\n", 0, {Expect(1, 1, kNaN)}},
        {L"\r\n\r\n  Z1 2 :lead\r\n5\r", 0, {Expect(1, 2, 0, L"lead"), Expect(1, 1, 5)}},
        {L"Z2 2:x\nZ2 1:\n", 0, {}},
        {L"Z 1 2:a\n", 0, {Expect(1, 2, 0, L"a")}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        bool accepted = false;
        GColumn* column = ReadCells(cases[i].lines, cases[i].dataType, &accepted);
        EXPECT_TRUE(accepted) << "case " << i;
        // Must stop the test rather than just report, since the loop below indexes the expected
        // cells by the column's own count.
        ASSERT_EQ(column->GetCellCount(), cases[i].cells.size()) << "case " << i;
        for (uint32_t k = 0; k < column->GetCellCount(); ++k)
        {
            const GCell& cell = column->GetCell(k);
            const GCell& expected = cases[i].cells[k];
            EXPECT_EQ(cell.state, expected.state) << "case " << i << " cell " << k;
            EXPECT_EQ(cell.kind, expected.kind) << "case " << i << " cell " << k;
            if (expected.kind == kCellKindNumber)
            {
                EXPECT_TRUE(SameValue(cell.value, expected.value)) << "case " << i << " cell " << k;
            }
            else
            {
                EXPECT_EQ(cell.text, expected.text) << "case " << i << " cell " << k;
            }
        }
    }
}

TEST_F(StreamTest, ReadCellsRaiseAutomaticDecimalsAndAskTheSourceToRecompute)
{
    GColumn* column = ReadCells(L"1.25\nZ3 1:0.125\n");
    // 1.25 needs two decimals and 0.125 three, so the precision rises to 3. The cell that raises
    // it is struck out, so struck-out cells count here too.
    EXPECT_EQ(column->GetPrecision(), 3);
    double max = 0;
    // Asking for the maximum straight after the read shows that it is worked out from the cells
    // just read and not from an earlier state of the column.
    ASSERT_TRUE(column->GetMax(&max, false));
    EXPECT_EQ(max, 1.25);
}

TEST_F(StreamTest, TextsThatLookLikeMarkupOrSpanLinesStayInTheirCell)
{
    GColumn* column = AddColumn();
    // A literal closing tag must not end the content early, and a literal "&#60;" must come back
    // as those five characters and not as "<". The ampersand itself therefore has to survive the
    // trip, not just the angle brackets.
    column->AppendText(L"</ColumnCells> &#60; & <b>");
    // Cells are separated by line breaks, so a raw break inside a text would split it into several
    // cells. The count of 3 below catches that, and the comparison also demands that "\r\n" stays
    // distinct from "\n".
    column->AppendText(L"two\nlines\r\nand & a <");
    column->AppendValue(4);
    GColumn* read = AddColumn(L"R");
    ASSERT_TRUE(ReadColumn(read, WriteColumn(column)));
    ASSERT_EQ(read->GetCellCount(), 3u);
    EXPECT_EQ(read->GetCell(0).text, L"</ColumnCells> &#60; & <b>");
    EXPECT_EQ(read->GetCell(1).text, L"two\nlines\r\nand & a <");
    EXPECT_EQ(read->GetCell(2).value, 4);
}

TEST_F(StreamTest, TreatAsTextZeroKeepsTheDataType)
{
    GColumn* column = AddColumn();
    // The content decides, not the presence of the tag: 0 leaves the numeric type alone and 1
    // switches to text. The second read goes into the same column, on top of what the first one
    // left.
    ASSERT_TRUE(ReadColumn(column, L"<DataColumn><ColumnTreatAsText>0</ColumnTreatAsText></DataColumn>"));
    EXPECT_EQ(column->GetDataType(), kColumnDataNumeric);
    ASSERT_TRUE(ReadColumn(column, L"<DataColumn><ColumnTreatAsText>1</ColumnTreatAsText></DataColumn>"));
    EXPECT_EQ(column->GetDataType(), kColumnDataText);
}

TEST_F(StreamTest, OptionalAndOlderTags)
{
    GColumn* column = AddColumn();
    // The time unit is left out of the stream until it is set. Zero counts as set and must be
    // written, so the writer cannot treat 0 as "nothing to store".
    EXPECT_EQ(WriteColumn(column).find(L"ColumnCollectionTimeUnit"), cppstring::npos);
    column->collectionTimeUnit = 0;
    EXPECT_EQ(TagContent(WriteColumn(column), L"ColumnCollectionTimeUnit"), L"0");

    GColumn* old = AddColumn(L"Old");
    // The AutoID tag names fill the same members as the current ones. ColumnType has no check of
    // its own here, but its presence must not make the read fail.
    ASSERT_TRUE(ReadColumn(old, L"<DataColumn><ColumnAutoIDInstanceID>Time</ColumnAutoIDInstanceID>"
                                L"<ColumnAutoIDSensorColumn>1</ColumnAutoIDSensorColumn>"
                                L"<ColumnAutoIDSensorInputColumn>1</ColumnAutoIDSensorInputColumn>"
                                L"<ColumnAutoIDAllowUserDelete>0</ColumnAutoIDAllowUserDelete>"
                                L"<ColumnType>7</ColumnType></DataColumn>"));
    EXPECT_EQ(old->matchTag, L"Time");
    EXPECT_TRUE(old->sensorColumn);
    EXPECT_TRUE(old->sensorInputColumn);
    EXPECT_FALSE(old->allowUserDelete);
}

TEST_F(StreamTest, ContentThatDoesNotConvertFallsBack)
{
    GColumn* column = AddColumn();
    // Unreadable or out-of-range content does not refuse the element; each field gets a
    // substitute. The style falls to 0, the protection flag to false and an unknown data type to
    // numeric. The interval 7 ends as 5, the size 40 is cut to kMaxPPSize and the negative start
    // time becomes 0.
    ASSERT_TRUE(ReadColumn(column, L"<DataColumn><ColumnPPStyle>x</ColumnPPStyle>"
                                   L"<ColumnProtected>yes</ColumnProtected><ColumnErrorValue>?</ColumnErrorValue>"
                                   L"<ColumnStart>nan</ColumnStart><ColumnEnd>inf</ColumnEnd>"
                                   L"<ColumnIncrement>q</ColumnIncrement>"
                                   L"<ColumnDisplayPPInterval>7</ColumnDisplayPPInterval>"
                                   L"<ColumnPPSize>40</ColumnPPSize><StartTime>-60</StartTime>"
                                   L"<ColumnDataType>9</ColumnDataType></DataColumn>"));
    EXPECT_EQ(column->ppStyle, 0);
    EXPECT_FALSE(column->isProtected);
    // This field differs from the generate fields below: an unreadable error value becomes NaN,
    // whereas unreadable or non-finite start, end and increment become 0. std::isnan is needed
    // because NaN equals nothing.
    EXPECT_TRUE(std::isnan(column->errorValue));
    EXPECT_EQ(column->generateStart, 0.0);
    EXPECT_EQ(column->generateEnd, 0.0);
    EXPECT_EQ(column->generateIncrement, 0.0);
    EXPECT_EQ(column->ppInterval, 5);
    EXPECT_EQ(column->ppSize, kMaxPPSize);
    EXPECT_EQ(column->startTime, 0);
    EXPECT_EQ(column->GetDataType(), kColumnDataNumeric);
    ASSERT_TRUE(ReadColumn(column, L"<DataColumn><ColumnPPSize>-3</ColumnPPSize></DataColumn>"));
    EXPECT_EQ(column->ppSize, 0);
}

TEST_F(StreamTest, EveryFieldReadsBack) { RoundTrip(); }

TEST_F(CommaStreamTest, EveryFieldReadsBackUnderADecimalComma) { RoundTrip(); }

TEST_F(CommaStreamTest, ADocumentWrittenWithACommaReadsWithAPoint)
{
    // Made first: it takes over no setting of the written column.
    GColumn* read = AddColumn(L"R", AddDataSet(L"Run 2"));
    GColumn* column = AddColumnWithValues({0.5, 1.75});
    // Striking out the second cell sends 1.75 through a Z line while 0.5 stays on a plain line, so
    // both forms of a number are written under the comma.
    column->StrikeThroughCells(1, 1, true, false);
    column->errorValue = 2.5;
    const cppstring text = WriteColumn(column);
    // The locale changes between writing and reading, as when a document moves to a computer with
    // other settings. The stream's numbers must not depend on either one.
    GetAppPrefs()->SetNumberLocale(std::locale::classic());
    // Were the reading column to hold 2.5 already, the comparison after the read would prove
    // nothing.
    ASSERT_NE(read->errorValue, 2.5);
    ASSERT_TRUE(ReadColumn(read, text));
    EXPECT_EQ(read->errorValue, 2.5);
    ASSERT_EQ(read->GetCellCount(), 2u);
    EXPECT_EQ(read->GetCell(1).value, 1.75);
    EXPECT_EQ(read->GetCell(1).state, kCellStateStruckOut);
}

TEST_F(StreamTest, LinksFollowColumnsWhoseIDsWereRemapped)
{
    GColumn* errors = AddColumnWithValues({0.5}, L"E");
    GColumn* column = AddColumnWithValues({1, 2}, L"C");
    column->SetErrorColumnID(errors->GetID());
    column->SetPPColumnID(errors->GetID());
    // Both texts are taken while the links still name the original error column, so the stream
    // carries its ID.
    const cppstring errorsText = WriteColumn(errors);
    const cppstring columnText = WriteColumn(column);

    // The originals still live, so both IDs read from the stream clash.
    ClearObjectIDRemap();
    GDataSet* second = AddDataSet(L"Run 2");
    GColumn* readErrors = AddColumn(L"RE", second);
    GColumn* readColumn = AddColumn(L"RC", second);
    readErrors->ClearCells(false);
    readColumn->ClearCells(false);
    // A new column takes over the links of the column made last: without
    // them, only the stream can give them back.
    readColumn->SetErrorColumnID(0);
    readColumn->SetPPColumnID(0);
    ASSERT_TRUE(ReadColumn(readErrors, errorsText));
    ASSERT_TRUE(ReadColumn(readColumn, columnText));
    EXPECT_NE(readErrors->GetID(), errors->GetID());
    // Reading stores the link just as the stream has it, so at this point it still names the
    // original column. The error column got a new ID because its own was taken; the link follows
    // when the remap is applied, after both columns are read.
    EXPECT_EQ(readColumn->GetErrorColumnID(), errors->GetID());
    ApplyObjectIDRemap();

    EXPECT_EQ(readColumn->GetErrorColumnID(), readErrors->GetID());
    EXPECT_EQ(readColumn->GetPPColumnID(), readErrors->GetID());
    // A corrected ID alone is not enough: the dependent column must also be registered as a
    // listener of the new error column, or it would miss its changes.
    EXPECT_TRUE(readErrors->IsBroadcastingTo(readColumn->GetID()));
    // The remap must touch the columns that were read and leave the original, which holds the same
    // old ID, linked as before.
    EXPECT_EQ(column->GetErrorColumnID(), errors->GetID());
}

TEST_F(StreamTest, CellsOfDerivedColumnsFollowTheSaveRules)
{
    GColumn* input = AddColumnWithValues({1});
    GColumn* derived = AddColumnWithValues({2});
    MakeDerived(derived, kStdTypeSourceCalcColumn, {input->GetID()});
    // A calculated column can be worked out again from its input, so here its cells are left out
    // and the list of input IDs is written instead, each ID followed by a space.
    EXPECT_EQ(WriteColumn(derived).find(L"ColumnCells"), cppstring::npos);
    EXPECT_EQ(TagContent(WriteColumn(derived), L"ZQCalcEquationDependentStores"),
              ConvertUnsignedLongToString(input->GetID()) + L" ");
    // The message suppresses the cells of an ordinary column too, but the rest of its element is
    // still written. Clearing WriteOn goes further and leaves nothing at all.
    input->Message(kMsgSaveCellsOff, nullptr);
    EXPECT_EQ(WriteColumn(input).find(L"ColumnCells"), cppstring::npos);
    input->WriteOn = false;
    EXPECT_EQ(WriteColumn(input), L"");
}

TEST_F(StreamTest, ReadingIsSilentAndAnnouncesTheEnd)
{
    GColumn* column = AddColumn();
    // The recorder must listen before the read starts, since it counts the messages sent from then
    // on.
    MessageRecorder* recorder = Listen(column);
    GColumn* source = AddColumnWithValues({1, 2});
    source->SetUnits(L"m");
    ASSERT_TRUE(ReadColumn(column, WriteColumn(source)));
    EXPECT_EQ(recorder->Count(kMsgCellsChanged), 0u);
    EXPECT_EQ(recorder->Count(kMsgDataObjectNameChanged), 0u);
    // Reading holds back messages, and the count back at 1 shows that each disable was matched by
    // an enable. A leftover difference would leave the column silent after loading.
    EXPECT_EQ(column->GetBroadcastEnableCount(), 1);
}

// Lines the writer never writes still read as cells: fields that do not
// read, and a state outside 1..3, keep 1; without a colon the payload is the
// rest of the line.
TEST_F(StreamTest, EveryMalformedCellLineStillReadsAsACell)
{
    // Too large a state (Z99999999999) counts as unreadable and gives 1. A kind outside the known
    // two, as in "Z1 7:x", is taken as number, and since x does not convert, the cell ends as
    // text. In "Z2 x:7" the state 2 still holds, so the 7 is ignored, and as another cell follows
    // it reads as NaN. A plain line must convert as a whole: "1 2" gives NaN, not 1.
    const std::vector<ReadCase> cases = {
        {L"Z1 1 0.5\n", 0, {Expect(1, 1, 0.5)}},
        {L"Z3 1 0.5\n", 0, {Expect(3, 1, 0.5)}},
        {L"Z1 2 text without colon\n", 0, {Expect(1, 2, 0, L"text without colon")}},
        {L"Z\n", 0, {Expect(1, 2, 0, L"")}},
        {L"Z1\n", 0, {Expect(1, 2, 0, L"")}},
        {L"Z1 2\n", 0, {Expect(1, 2, 0, L"")}},
        {L"Z9 1:5\n", 0, {Expect(1, 1, 5)}},
        {L"Z0 1:5\n", 0, {Expect(1, 1, 5)}},
        {L"Z-1 1:2\n", 0, {Expect(1, 1, 2)}},
        {L"Z99999999999 1:4\n", 0, {Expect(1, 1, 4)}},
        {L"Zq 2:a\n", 0, {Expect(1, 2, 0, L"a")}},
        {L"xZ1 1:3\n", 0, {Expect(1, 1, 3)}},
        {L"Z1 7:x\n", 0, {Expect(1, 2, 0, L"x")}},
        {L"Z1 0:6\n", 0, {Expect(1, 1, 6)}},
        {L"1\n2\nZ1 3:x\n", 0, {Expect(1, 1, 1), Expect(1, 1, 2), Expect(1, 2, 0, L"x")}},
        {L"Z2 x:7\n5\n", 0, {Expect(1, 1, kNaN), Expect(1, 1, 5)}},
        {L"Z9 1 12\n", 4, {Expect(1, 2, 0, L"12")}},
        {L"1 2\n--\n", 0, {Expect(1, 1, kNaN), Expect(1, 1, kNaN)}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        bool accepted = false;
        GColumn* column = ReadCells(cases[i].lines, cases[i].dataType, &accepted);
        EXPECT_TRUE(accepted) << "case " << i;
        ASSERT_EQ(column->GetCellCount(), cases[i].cells.size()) << "case " << i;
        for (uint32_t k = 0; k < column->GetCellCount(); ++k)
        {
            const GCell& cell = column->GetCell(k);
            const GCell& expected = cases[i].cells[k];
            EXPECT_EQ(cell.state, expected.state) << "case " << i << " cell " << k;
            EXPECT_EQ(cell.kind, expected.kind) << "case " << i << " cell " << k;
            if (expected.kind == kCellKindNumber)
            {
                EXPECT_TRUE(SameValue(cell.value, expected.value)) << "case " << i << " cell " << k;
            }
            else
            {
                EXPECT_EQ(cell.text, expected.text) << "case " << i << " cell " << k;
            }
        }
    }
}

TEST_F(StreamTest, DamageEndsTheWholeRead)
{
    // A cell line beyond the reader's limit for one line.
    std::wistringstream in(L"<DataColumn><ColumnCells>1\n123456789</ColumnCells><ColumnPPStyle>5</ColumnPPStyle>"
                           L"</DataColumn><DataColumn></DataColumn>");
    GFileIO reader(&in, 0, L"");
    reader.SetLineLimit(8);
    // ReadFromFile expects the column's opening tag to be consumed already, so the caller fetches
    // it first.
    ASSERT_EQ(reader.GetNextTag(), kTagDataColumn);
    GColumn* column = AddColumn();
    column->ReadFromFile(&reader);
    EXPECT_TRUE(reader.HasReadError());
    EXPECT_EQ(reader.GetReadErrorTagName(), L"ColumnCells");
    EXPECT_EQ(column->ppStyle, 0);
    // The second column is still in the input, yet the reader reports the end. After an error it
    // gives out no more tags, so a caller looping over tags stops by itself.
    EXPECT_EQ(reader.GetNextTag(), kTagEndOfStream);
    // The early exit on damage must switch messages back on just as the normal end does.
    EXPECT_EQ(column->GetBroadcastEnableCount(), 1);
}

TEST_F(StreamTest, TruncatedStreamsEndWithoutHarm)
{
    GColumn* source = AddColumnWithValues({1, 2, 3});
    source->AppendText(L"t");
    const cppstring text = WriteColumn(source);
    // Steps of 7 place the cuts inside tags, between them and inside cell lines; a cut of 0 is an
    // empty stream.
    for (size_t cut = 0; cut < text.size(); cut += 7)
    {
        GColumn* column = AddColumn(L"R");
        column->ClearCells(false);
        // The result is ignored on purpose, as the test does not fix which cuts are accepted. What
        // has to hold for each is at most the four cells written and a balanced message count.
        ReadColumn(column, text.substr(0, cut));
        EXPECT_LE(column->GetCellCount(), 4u) << cut;
        EXPECT_EQ(column->GetBroadcastEnableCount(), 1) << cut;
        // Removes this round's column, so that the data set does not grow with each cut. The
        // pointer must not be used afterwards.
        fDataSet->DeleteChildByID(column->GetID());
    }
}

TEST_F(StreamTest, TheDocumentsSaveModeDecidesWhichCellsAreWritten)
{
    GDocument* document = new GDocument(fBrain.Get(), false);
    // The brain now holds the document, and the test does not delete it. From here on the writer
    // can find the save mode in it.
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, document);
    GColumn* plain = AddColumnWithValues({1});
    GColumn* derived = AddColumnWithValues({2});
    MakeDerived(derived, kStdTypeSourceHistogram, {plain->GetID()});
    // (mode, plain column writes cells, derived column writes cells)
    const struct
    {
        int32_t mode;
        bool plainCells;
        bool derivedCells;
    } cases[] = {{0, true, false}, {1, false, false}, {2, true, true}, {3, true, false}};
    // Each mode is applied to the same two columns, so the mode alone explains a difference. The
    // ordinary column drops its cells in mode 1 alone, and the derived one writes them in mode 2
    // alone.
    for (const auto& c : cases)
    {
        document->SaveMode = c.mode;
        EXPECT_EQ(WriteColumn(plain).find(L"<ColumnCells>") != cppstring::npos, c.plainCells) << c.mode;
        EXPECT_EQ(WriteColumn(derived).find(L"<ColumnCells>") != cppstring::npos, c.derivedCells) << c.mode;
    }
}

TEST_F(StreamTest, SavingMovesTheProgressWindowOnByEachColumnsCells)
{
    GDocument* document = new GDocument(fBrain.Get(), false);
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, document);
    std::unique_ptr<GProgressMonitor> monitor(new GProgressMonitor(false));
    monitor->Maximum = 100;
    document->SaveMonitor = monitor.get();
    WriteColumn(AddColumnWithValues({1, 2, 3}));
    WriteColumn(AddColumnWithValues({4, 5}));
    // The first column adds 3 and the second 2, so progress is counted in cells, not in columns.
    // At least two updates must have been shown, one for each column written.
    EXPECT_EQ(monitor->Value, 5u);
    EXPECT_GE(monitor->GetShownState().updateCount, 2u);
    // The monitor is destroyed at the end of this test while the brain still holds the document,
    // so the pointer has to be cleared first or it would dangle.
    document->SaveMonitor = nullptr;
}

TEST_F(StreamTest, AColumnThatStatesItsLiveReadoutClearsTheDocumentsFlag)
{
    GDocument* document = new GDocument(fBrain.Get(), false);
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, document);
    document->LiveReadoutTagsMissing = true;
    // An element without the live readout tag must leave the flag as it was. One that states it,
    // read next, clears the flag for the document and sets the column's own preference.
    ASSERT_TRUE(ReadColumn(AddColumn(), L"<DataColumn><ColumnPPStyle>3</ColumnPPStyle></DataColumn>"));
    EXPECT_TRUE(document->LiveReadoutTagsMissing);
    GColumn* column = AddColumn();
    ASSERT_TRUE(ReadColumn(column, L"<DataColumn><ColumnShowLiveReadout>1</ColumnShowLiveReadout></DataColumn>"));
    EXPECT_FALSE(document->LiveReadoutTagsMissing);
    EXPECT_TRUE(column->LoadSensorPreferenceFlag());
}

namespace
{
// Six significant digits that the writer's plain line keeps exactly.
double LongColumnValue(uint32_t i) { return -double(100001 + i % 899999) / 1e10; }
}   // namespace

// Its cells hold more characters than the content of any other tag may.
TEST_F(StreamTest, AColumnOfSixMillionCellsReadsBack)
{
    // A value such as -1.00001e-05 takes 12 characters and a line break, so the cells alone come
    // to about 78 million characters.
    constexpr uint32_t kCount = 6000000;
    TempFolder folder;
    const std::string path = folder.Path() + "long.cmbl";
    {
        GColumn* written = AddColumn(L"Long");
        std::vector<double> values(kCount);
        for (uint32_t i = 0; i < kCount; ++i)
            values[i] = LongColumnValue(i);
        written->SetValues(values, 0, kValuesEnd);
        GTLXStream out;
        ASSERT_TRUE(out.fBuffer.Open(Wide(path).c_str(), std::ios_base::out | std::ios_base::binary));
        written->WriteToXMBLStream(&out);
        // Closing comes before the check, because buffered output may reach the disk only then and
        // a failed write would otherwise go unnoticed.
        out.fBuffer.Close();
        ASSERT_FALSE(out.fBuffer.HasByteLayerFailed());
        // One column of cells in memory at a time.
        fDataSet->DeleteChildByID(written->GetID());
    }

    GColumn* read = AddColumn(L"Read");
    read->ClearCells(false);
    GTLXStream in;
    ASSERT_TRUE(in.fBuffer.Open(Wide(path).c_str(), std::ios_base::in | std::ios_base::binary));
    GFileIO reader(&in, 0, L"");
    ASSERT_EQ(reader.GetNextTag(), kTagDataColumn);
    read->ReadFromFile(&reader);
    EXPECT_FALSE(reader.HasReadError());
    // Confirms that the stream really is longer than the limit for ordinary tag content. With
    // fewer or shorter cells the test would pass without testing that.
    EXPECT_GT(reader.GetCharactersRead(), kMaxTagContentLength);
    ASSERT_EQ(read->GetCellCount(), kCount);
    // Differences are counted and checked once, since a check per cell could print millions of
    // failures. A NaN cell counts as wrong too, because it differs from any value.
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < kCount; ++i)
    {
        const GCell& cell = read->GetCell(i);
        if (cell.state != kCellStateValid || cell.kind != kCellKindNumber || cell.value != LongColumnValue(i))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
}
