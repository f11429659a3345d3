// Text files of each layout read into data sets, with their names, units and
// cells, under both decimal separators.
#include "tests/textio/TextIOTestSupport.h"

namespace
{
class ImportLayout : public TextIOTest
{
protected:
    std::string Own() const { return ConvertWideToUTF8(S(L"IDSX_TALBRIX_FORMAT2")); }
};

typedef std::vector<cppstring> Texts;
}   // namespace

TEST_F(ImportLayout, OwnFormatWithTwoSections)
{
    // The second block's header lines never become data of the first; the
    // file was written with "," as decimal separator.
    const std::string file = Own() + "\r\n" + "Untitled.cmbl 01/02/03 4:05 ,\r\n" + "Run 1\r\n" +
                             "Time\tTemperature\r\n" + "t\tT\r\n" + "s\t\xC2\xB0" "C\r\n" + "\r\n" + "0\t21,5\r\n" +
                             "1\t\r\n" + "2\t22\r\n" + Own() + "\r\n" + "Untitled.cmbl 01/02/03 4:05 ,\r\n" +
                             "Run 2\r\n" + "Position\r\n" + "x\r\n" + "\r\n" + "\r\n" + "1,25\r\n";
    ASSERT_TRUE(ImportText("own.txt", file));
    EXPECT_EQ(kTextLayoutOwn, fFormat);
    ASSERT_EQ(2u, DataSets().size());

    GDataSet* first = DataSet(0);
    EXPECT_EQ(L"Run 1", first->GetName());
    EXPECT_EQ((Texts{L"Time", L"Temperature"}), Names(first));
    EXPECT_EQ((Texts{L"s", L"\u00B0C"}), Units(first));
    EXPECT_EQ(L"T", ColumnAt(first, 1)->GetShortName());
    EXPECT_TRUE(SameCells(ColumnAt(first, 0), {N(0), N(1), N(2)}));
    EXPECT_TRUE(SameCells(ColumnAt(first, 1), {N(21.5), T(L""), N(22)}));

    // One column without units: its units line is an empty line.
    GDataSet* second = DataSet(1);
    EXPECT_EQ(L"Run 2", second->GetName());
    EXPECT_EQ((Texts{L"Position"}), Names(second));
    EXPECT_EQ((Texts{L""}), Units(second));
    EXPECT_TRUE(SameCells(ColumnAt(second, 0), {N(1.25)}));
}

TEST_F(ImportLayout, OwnFormatUnderBothDecimalSeparators)
{
    // The file's separator is the last character of its second line; data
    // fields are split at tabs only.
    struct Case
    {
        bool commaPreferences;
        const char* decimal;
        const char* row;
        std::vector<CellValue> cells;
    };
    const Case cases[] = {
        {false, ".", "1.5\t2,5", {N(1.5), T(L"2,5")}},
        {false, ",", "1,5\t2,5", {N(1.5), N(2.5)}},
        {true, ",", "1,5\t2", {N(1.5), N(2)}},
        {true, ".", "1.5\t2.25", {N(1.5), N(2.25)}},
        {true, "x", "1.5\t2.25", {N(1.5), N(2.25)}},   // anything else stands for "."
    };
    for (const Case& c : cases)
    {
        fWorld->DeleteAllChildren();
        GetAppPrefs()->SetNumberLocale(c.commaPreferences ? CommaLocale() : std::locale::classic());
        const std::string file = Own() + "\nfile 1/1/21 1:00 " + c.decimal + "\nRun\na\tb\na\tb\n\t\n\n" + c.row +
                                 "\n";
        ASSERT_TRUE(ImportText("decimals.txt", file));
        std::vector<GColumn*> columns = Columns(DataSet(0));
        ASSERT_EQ(2u, columns.size());
        EXPECT_TRUE(SameCells(columns[0], {c.cells[0]})) << c.row;
        EXPECT_TRUE(SameCells(columns[1], {c.cells[1]})) << c.row;
    }
}

TEST_F(ImportLayout, OwnFormatCountsColumnsAtTabsAndCommas)
{
    // The names line's comma counts one column more; names, short names and
    // units stay tab-separated, so the extra column has none of them.
    const std::string file = Own() + "\nf 1/1/21 1:00 .\nRun\nPosition, x\tTime\np\tt\nm\ts\n\n3\t4\n5\t6\n";
    ASSERT_TRUE(ImportText("comma.txt", file));
    GDataSet* dataSet = DataSet(0);
    const std::vector<GColumn*> columns = Columns(dataSet);
    ASSERT_EQ(3u, columns.size());
    EXPECT_EQ(L"Position, x", columns[0]->GetName());
    EXPECT_EQ(L"Time", columns[1]->GetName());
    EXPECT_EQ(0u, columns[2]->GetName().find(S(L"IDSX_COLUMN")));
    EXPECT_EQ((Texts{L"m", L"s", L""}), Units(dataSet));
    EXPECT_EQ(L"t", columns[1]->GetShortName());
    EXPECT_TRUE(SameCells(columns[1], {N(4), N(6)}));
    EXPECT_TRUE(SameCells(columns[2], {T(L""), T(L"")}));
}

TEST_F(ImportLayout, OwnFormatHeaderFieldsStayWithTheirColumns)
{
    // An empty unit or short name between others is one field: the ones
    // after it keep their columns, as the data fields do.
    const std::string file = Own() + "\nf 1/1/21 1:00 .\nRun\na\tb\tc\nA\t\tC\ns\t\tm\n\n1\t2\t3\n";
    ASSERT_TRUE(ImportText("gaps.txt", file));
    GDataSet* dataSet = DataSet(0);
    EXPECT_EQ((Texts{L"a", L"b", L"c"}), Names(dataSet));
    EXPECT_EQ((Texts{L"s", L"", L"m"}), Units(dataSet));
    EXPECT_EQ(L"C", ColumnAt(dataSet, 2)->GetShortName());
    EXPECT_TRUE(SameCells(ColumnAt(dataSet, 2), {N(3)}));
}

TEST_F(ImportLayout, OwnFormatCutOffStillMakesTheDataSet)
{
    ASSERT_TRUE(ImportText("cut.txt", Own() + "\nf 1/1/21 1:00 .\nRun 7\n"));
    ASSERT_EQ(1u, DataSets().size());
    EXPECT_EQ(L"Run 7", DataSet(0)->GetName());
    EXPECT_TRUE(Columns(DataSet(0)).empty());
}

TEST_F(ImportLayout, CountedSections)
{
    // The row counts say where each section's data end.
    const std::string file = "12\t2\nTime\tTemp\ns\tC\nRun A:\n2\t2\t0\n1\t20\n2\t21\nRun B:\n1\t1\t0\n9\n";
    ASSERT_TRUE(ImportText("counted.txt", file));
    EXPECT_EQ(kTextLayoutCountedSections, fFormat);
    ASSERT_EQ(2u, DataSets().size());
    EXPECT_EQ(L"Run A", DataSet(0)->GetName());
    EXPECT_EQ((Texts{L"Time", L"Temp"}), Names(DataSet(0)));
    EXPECT_EQ((Texts{L"s", L"C"}), Units(DataSet(0)));
    EXPECT_EQ(L"Time", ColumnAt(DataSet(0), 0)->GetShortName());
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 1), {N(20), N(21)}));
    EXPECT_EQ(L"Run B", DataSet(1)->GetName());
    EXPECT_EQ((Texts{L"Time"}), Names(DataSet(1)));
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(1), 0), {N(9)}));
}

TEST_F(ImportLayout, CountedSectionsByExtensionAndCountsThatAreNoNumbers)
{
    // "TEXT" in the extension skips recognition; a column count that is no
    // whole number makes a data set without named columns, whose data lines
    // still get columns.
    ASSERT_TRUE(ImportText("run.TEXT1", "a\t1\nx\ny\nRun:\nmany\t3\t0\n1\n2\n3\n"));
    EXPECT_EQ(kTextLayoutCountedSections, fFormat);
    ASSERT_EQ(1u, DataSets().size());
    ASSERT_EQ(1u, Columns(DataSet(0)).size());
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 0), {N(1), N(2), N(3)}));
}

TEST_F(ImportLayout, CountedSectionsStopAtTheEndOfTheText)
{
    // A section count far beyond what the file holds makes what is there.
    ASSERT_TRUE(ImportText("short.txt", "1\t2000000000\nA\nu\nOnly:\n1\t1\t0\n5\n"));
    ASSERT_EQ(1u, DataSets().size());
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 0), {N(5)}));
}

TEST_F(ImportLayout, TableDisplayWithDataSetsSideBySide)
{
    const std::string file = ConvertWideToUTF8(S(L"IDSX_JQ_CONFIGURATION")) +
                             "\nx\nDisplay: TABLE\nData\nRun 1\t\t\tRun 2\n"
                             "t\tx\ty\tt\tx\ty\ns\tm\t\ts\tm\tm\n"
                             "1\t2\t3\t4\t5\t6\n"
                             "\t\t\t7\t8\t9\n"
                             "EndTable\n10\t11\t12\t13\t14\t15\n";
    ASSERT_TRUE(ImportText("table.txt", file));
    EXPECT_EQ(kTextLayoutTableDisplay, fFormat);
    ASSERT_EQ(2u, DataSets().size());
    EXPECT_EQ(L"Run 1", DataSet(0)->GetName());
    EXPECT_EQ((Texts{L"t", L"x", L"y"}), Names(DataSet(0)));
    EXPECT_EQ((Texts{L"s", L"m", L""}), Units(DataSet(0)));
    EXPECT_EQ((Texts{L"s", L"m", L"m"}), Units(DataSet(1)));
    // Where the first data set's fields are empty its cells are empty texts.
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 2), {N(3), T(L"")}));
    // The second data set's fields start at the fourth field, also where the
    // first data set's fields are empty; reading stops at "EndTable".
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(1), 0), {N(4), N(7)}));
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(1), 2), {N(6), N(9)}));
}

TEST_F(ImportLayout, PlainColumnsUnderBothDecimalSeparators)
{
    struct Case
    {
        bool commaPreferences;
        const char* text;
        std::vector<std::vector<CellValue>> columns;
    };
    const Case cases[] = {
        {false, "1.5\t2\n3\t4\n", {{N(1.5), N(3)}, {N(2), N(4)}}},
        {false, "1.5,2\n3,4\n", {{N(1.5), N(3)}, {N(2), N(4)}}},
        // Fields left empty, also in the first line, are empty text cells;
        // a field past the first line's gets a column.
        {false,
         "1\t\t3\n4\t5\t6\t7\n\t\t9\n",
         {{N(1), N(4), T(L"")}, {T(L""), N(5), T(L"")}, {N(3), N(6), N(9)}, {T(L""), N(7), T(L"")}}},
        // A short line gives empty cells at its end, also in the last line.
        {false, "1\t2\n3\n", {{N(1), N(3)}, {N(2), T(L"")}}},
        // With "," as decimal separator only tabs separate.
        {true, "1,5\t2\n3\t4,25\n", {{N(1.5), N(3)}, {N(2), N(4.25)}}},
        {true, "1.5\t2\n", {{N(1.5)}, {N(2)}}},
        // Blank lines are no data lines.
        {false, "1\t2\r\n\r\n\r\n3\t4\r\n\r\n", {{N(1), N(3)}, {N(2), N(4)}}},
    };
    for (const Case& c : cases)
    {
        fWorld->DeleteAllChildren();
        GetAppPrefs()->SetNumberLocale(c.commaPreferences ? CommaLocale() : std::locale::classic());
        ASSERT_TRUE(ImportText("plain run.dat", c.text)) << c.text;
        EXPECT_EQ(kTextLayoutPlainColumns, fFormat);
        GDataSet* dataSet = DataSet(0);
        EXPECT_EQ(L"plain run", dataSet->GetName());
        std::vector<GColumn*> columns = Columns(dataSet);
        ASSERT_EQ(c.columns.size(), columns.size()) << c.text;
        for (size_t i = 0; i < columns.size(); ++i)
        {
            EXPECT_TRUE(SameCells(columns[i], c.columns[i])) << c.text;
            // Plain columns have default names.
            EXPECT_EQ(0u, columns[i]->GetName().find(S(L"IDSX_COLUMN")));
        }
    }
}

TEST_F(ImportLayout, CommaSeparatedWithQuotedHeaderAndFields)
{
    // Quotes keep commas, line breaks and doubled quotes inside a field.
    const std::string file = "\"Time\",\"Position, x\",\"Note\"\r\n"
                             "0,1.5,\"said \"\"hi\"\"\"\r\n"
                             "1,,\"two\r\nlines\"\r\n"
                             "2,2.5,plain\r\n";
    ASSERT_TRUE(ImportText("motion.csv", file, kTextImportKindCSV));
    EXPECT_EQ(kTextLayoutCSVCommand, fFormat);
    GDataSet* dataSet = DataSet(0);
    EXPECT_EQ(L"motion", dataSet->GetName());
    EXPECT_EQ((Texts{L"Time", L"Position, x", L"Note"}), Names(dataSet));
    EXPECT_EQ((Texts{S(L"IDSX_DEFAULT_UNITS"), S(L"IDSX_DEFAULT_UNITS"), S(L"IDSX_DEFAULT_UNITS")}), Units(dataSet));
    EXPECT_EQ(L"Position, x", ColumnAt(dataSet, 1)->GetShortName());
    EXPECT_TRUE(SameCells(ColumnAt(dataSet, 0), {N(0), N(1), N(2)}));
    EXPECT_TRUE(SameCells(ColumnAt(dataSet, 1), {N(1.5), T(L""), N(2.5)}));
    EXPECT_TRUE(SameCells(ColumnAt(dataSet, 2), {T(L"said \"hi\""), T(L"two\r\nlines"), T(L"plain")}));
}

TEST_F(ImportLayout, CommaSeparatedUnderBothDecimalSeparators)
{
    struct Case
    {
        bool commaPreferences;
        const char* text;
        std::vector<std::vector<CellValue>> columns;
    };
    const Case cases[] = {
        {false, "a,b\n1.5,2\n", {{N(1.5)}, {N(2)}}},
        {false, "a\tb\n1.5\t2\n", {{N(1.5)}, {N(2)}}},
        // Numbers with a decimal comma are quoted.
        {true, "\"a\",\"b\"\n\"1,5\",2\n", {{N(1.5)}, {N(2)}}},
        // A header of tabs makes a tab-separated file, whose fields keep their commas.
        {true, "a\tb\n1,5\t2,25\n", {{N(1.5)}, {N(2.25)}}},
        // A single column: commas are decimal separators.
        {true, "a\n1,5\n", {{N(1.5)}}},
    };
    for (const Case& c : cases)
    {
        fWorld->DeleteAllChildren();
        GetAppPrefs()->SetNumberLocale(c.commaPreferences ? CommaLocale() : std::locale::classic());
        ASSERT_TRUE(ImportText("table.csv", c.text, kTextImportKindCSV)) << c.text;
        std::vector<GColumn*> columns = Columns(DataSet(0));
        ASSERT_EQ(c.columns.size(), columns.size()) << c.text;
        for (size_t i = 0; i < columns.size(); ++i)
            EXPECT_TRUE(SameCells(columns[i], c.columns[i])) << c.text;
    }
}

TEST_F(ImportLayout, NamesAreMadeValid)
{
    // Neither the separator nor a double quote stays in an imported name.
    const cppstring separator = S(L"IDSX_SEPARATOR");
    const std::string bar = ConvertWideToUTF8(separator);
    ASSERT_TRUE(ImportText("names.csv", "\"a" + bar + "b\",\"c\"\"d\"\n1,2\n", kTextImportKindCSV));
    EXPECT_EQ((Texts{L"ab", L"cd"}), Names(DataSet(0)));
    EXPECT_EQ(L"cd", ColumnAt(DataSet(0), 1)->GetShortName());

    fWorld->DeleteAllChildren();
    ASSERT_TRUE(ImportText("set.txt", Own() + "\nf 1/1/21 1:00 .\nRun" + bar + "\"1\"\nx\nx\n\n\n1\n"));
    EXPECT_EQ(L"Run1", DataSet(0)->GetName());
}

TEST_F(ImportLayout, LayoutChosenByRequestExtensionAndFirstLines)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t kind;
        int32_t format;
    };
    const Case cases[] = {
        {"a.txt", "12\t1\nTime\tTemp\ns\tC\nRun:\n2\t0\t0\n", kTextImportKindText, kTextLayoutCountedSections},
        {"b.txt", "12\t34\n56\t78\n", kTextImportKindText, kTextLayoutPlainColumns},
        {"c.txt", "1.5\t2\n", kTextImportKindText, kTextLayoutPlainColumns},
        {"d.txt", "1.5\t2\n", kTextImportKindCSV, kTextLayoutCSVCommand},
        {"e.TEXT", "1\t1\nA\nu\nX:\n1\t0\t0\n", kTextImportKindText, kTextLayoutCountedSections},
        {"f.TEXT", "1\t1\nA\nu\nX:\n1\t0\t0\n", kTextImportKindCSV, kTextLayoutCSVCommand},
        // "TEXT" anywhere in the extension, in upper case only.
        {"g.xTEXTy", "1.5\t2\n3\t4\n", kTextImportKindText, kTextLayoutCountedSections},
        {"h.text", "1.5\t2\n3\t4\n", kTextImportKindText, kTextLayoutPlainColumns},
    };
    for (const Case& c : cases)
    {
        fWorld->DeleteAllChildren();
        Import(WriteFile(c.name, c.text), c.kind);
        EXPECT_EQ(c.format, fFormat) << c.name;
    }
}

TEST_F(ImportLayout, TextThatBeginsWithALineBreak)
{
    // Its first line is empty: plain columns find no column, a comma-separated
    // file gives one data set without named columns (its data lines get
    // columns of their own), counted sections count none.
    struct Case
    {
        const char* name;
        const char* text;
        int32_t kind;
        bool imported;
        int32_t format;
        size_t dataSets;
        std::vector<std::vector<CellValue>> columns;
    };
    const Case cases[] = {
        {"a.txt", "\n1\t2\n3\t4\n", kTextImportKindText, false, kTextLayoutPlainColumns, 0, {}},
        {"b.txt", "\r\n12\t1\nTime\ns\nRun:\n1\t0\t0\n", kTextImportKindText, false, kTextLayoutPlainColumns, 0, {}},
        {"c.csv",
         "\n\"a\",\"b\"\n1,2\n",
         kTextImportKindCSV,
         true,
         kTextLayoutCSVCommand,
         1,
         {{T(L"a"), N(1)}, {T(L"b"), N(2)}}},
        {"empty.csv", "", kTextImportKindCSV, true, kTextLayoutCSVCommand, 1, {}},
        {"d.TEXT", "\n1\t1\nA\nu\nX:\n1\t0\t0\n", kTextImportKindText, true, kTextLayoutCountedSections, 0, {}},
    };
    for (const Case& c : cases)
    {
        fWorld->DeleteAllChildren();
        ScopedImportProblems problems;
        EXPECT_EQ(c.imported, ImportText(c.name, c.text, c.kind)) << c.name;
        EXPECT_EQ(c.format, fFormat) << c.name;
        EXPECT_EQ(c.imported ? 0u : 1u, problems.Texts().size()) << c.name;
        ASSERT_EQ(c.dataSets, DataSets().size()) << c.name;
        if (c.dataSets > 0)
        {
            EXPECT_EQ(GetFileNameWithoutExtension(ConvertUTF8ToWide(c.name)), DataSet(0)->GetName());
            const std::vector<GColumn*> columns = Columns(DataSet(0));
            ASSERT_EQ(c.columns.size(), columns.size()) << c.name;
            for (size_t i = 0; i < columns.size(); ++i)
                EXPECT_TRUE(SameCells(columns[i], c.columns[i])) << c.name;
        }
    }
}

TEST_F(ImportLayout, FieldsOfDataLines)
{
    // Three columns from the names line; the lines below it in turn.
    struct Case
    {
        const char* row;
        std::vector<CellValue> a, b, c;
    };
    const Case cases[] = {
        {"1\t\t3\n4\t5\t6", {N(1), N(4)}, {T(L""), N(5)}, {N(3), N(6)}},
        // Missing fields at a line's end are empty cells, extra fields go.
        {"1\t2\n4\t5\t6\t7", {N(1), N(4)}, {N(2), N(5)}, {T(L""), N(6)}},
        {"abc\t 2 \t1e3", {T(L"abc")}, {N(2)}, {N(1000)}},
        // Blanks that pad a shorter column are kept as they stand.
        {"1\t2\t3\n4\t \t \n5\t \t ", {N(1), N(4), N(5)}, {N(2), T(L" "), T(L" ")}, {N(3), T(L" "), T(L" ")}},
        // Empty fields at the end of every line are cells of their own.
        {"1\t\t\n2\t\t", {N(1), N(2)}, {T(L""), T(L"")}, {T(L""), T(L"")}},
    };
    for (const Case& c : cases)
    {
        fWorld->DeleteAllChildren();
        const std::string header = Own() + "\nf 1/1/21 1:00 .\nRun\na\tb\tc\na\tb\tc\n\t\t\n\n";
        ASSERT_TRUE(ImportText("rows.txt", header + c.row + "\n"));
        EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 0), c.a)) << c.row;
        EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 1), c.b)) << c.row;
        EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 2), c.c)) << c.row;
    }
}
