// The text, GIS and comma-separated exports, line by line, and exports read
// back by the import.
#include "tests/textio/TextIOTestSupport.h"

#include "core/app/GDocument.h"

namespace
{
// Compares the three export layouts character by character, then imports exported files and
// compares the cells. The constructor builds two data sets holding the awkward cells: a struck-out
// value, a short column, an empty text, quotes and NaN. Tests get a layout as a wide string from
// Text(), or as encoded bytes through ExportToFile(), which is also the route for the read-back
// tests. Time zone and clock are fixed for the whole test, because the text layout writes the
// current date and time into its header.
class Export : public TextIOTest
{
protected:
    Export()
    {
        // Run 1: a shorter column with a struck-out value; Run 2: text cells and NaN.
        fRun1 = AddDataSet(L"Run 1");
        GColumn* time = AddColumn(fRun1, L"Time", L"s", {0, 1, 2});
        GColumn* temp = AddColumn(fRun1, L"Temp", L"\u00B0C", {21.5, 22});
        // Strikes out only row 1 of Temp, the value 22. The text layout still writes it, while GIS
        // and CSV treat it as missing.
        temp->StrikeThroughCells(1, 1, true, false);
        fRun2 = AddDataSet(L"Run 2");
        GColumn* note = AddColumn(fRun2, L"Note", L"", {});
        note->AppendText(L"say \"hi\"");
        note->AppendText(L"");
        GColumn* gap = AddColumn(fRun2, L"Gap", L"\u00B5s", {1.5, kNaN});
        for (GColumn* column : {time, temp, note, gap})
            TwoDecimals(column);
    }

    static void TwoDecimals(GColumn* column)
    {
        // Automatic decimals are switched off so that the fixed precision takes effect. GIS and
        // CSV then write 21.50, whereas the text layout ignores the setting and writes 21.5.
        column->SetAutomaticDecimal(false);
        column->SetPrecisionDecimal(true);
        column->SetPrecision(2);
    }

    // The second line of a text block: file name, date and time, separator.
    static cppstring FileLine(const cppstring& dateAndTime, wchar_t separator)
    {
        cppstring name;
        // Without a document the name stays empty and the line begins with the blank.
        if (GDocument* document = GetAppBrain()->GetDocument())
            document->Message(kMsgGetDisplayFileName, &name);
        return name + L" " + dateAndTime + L" " + cppstring(1, separator);
    }

    // The export of the message's layout for the listed data sets (null: all).
    cppstring Text(int message, const std::vector<uint32_t>* ids = nullptr)
    {
        // A wide stream leaves file encoding out of the comparison; any message other than the
        // text and GIS ones gives the CSV layout.
        std::wostringstream out;
        if (message == kMsgExportText)
            fWorld->TextExportDataSets(out, ids);
        else if (message == kMsgExportGIS)
            fWorld->GISExportDataSets(out, ids);
        else
            fWorld->CSVExportDataSets(out, ids);
        return out.str();
    }

    // Zone and clock are members with initialisers, so both are in force before the constructor
    // body creates the first data set.
    ScopedTimeZone fZone{"UTC"};
    ScopedClock fClock{1614848700};   // 2021-03-04 09:05
    GDataSet* fRun1;
    GDataSet* fRun2;
};
}   // namespace

TEST_F(Export, TextLayoutOfTwoDataSets)
{
    // Each data set gets its own complete header block. Its lines are the format mark, the file
    // line, the data set name, the column names, the short names, the units and an empty line.
    const cppstring fileLine = FileLine(L"03/04/21 9:05", L'.');
    const cppstring expected = S(L"IDSX_TALBRIX_FORMAT2") + L"\r\n" + fileLine + L"\r\n" +
                               L"Run 1\r\n"
                               L"Time\tTemp\r\n"
                               L"T\tT\r\n"
                               L"s\t\u00B0C\r\n"
                               L"\r\n"
                               L"0\t21.5\r\n"
                               L"1\t22\r\n"
                               L"2\t \r\n" +
                               S(L"IDSX_TALBRIX_FORMAT2") + L"\r\n" + fileLine + L"\r\n" +
                               L"Run 2\r\n"
                               L"Note\tGap\r\n"
                               L"N\tG\r\n"
                               L"\t\u00B5s\r\n"
                               L"\r\n"
                               L"say \"hi\"\t1.5\r\n"
                               L" \t" + S(L"IDSX_NOT_A_NUMBER") + L"\r\n";
    EXPECT_EQ(expected, Text(kMsgExportText));
}

TEST_F(Export, GISLayoutOfTwoDataSets)
{
    // Struck-out, missing, empty and NaN cells all become -999. Data sets follow one another, each
    // with its own line of names and its own row count.
    EXPECT_EQ(L"Time\tTemp\r\n"
              L"0.00\t21.50\r\n"
              L"1.00\t-999\r\n"
              L"2.00\t-999\r\n"
              L"Note\tGap\r\n"
              L"say \"hi\"\t1.50\r\n"
              L"-999\t-999\r\n",
              Text(kMsgExportGIS));
}

TEST_F(Export, CSVLayoutOfTwoDataSets)
{
    // Here the data sets stand side by side in one table with as many rows as the longest column,
    // which is Time with 3. Cells without a usable value become empty fields, so row 1 keeps its
    // three commas, and quotes inside a text are doubled.
    EXPECT_EQ(L"\"Time\",\"Temp\",\"Note\",\"Gap\"\r\n"
              L"0.00,21.50,\"say \"\"hi\"\"\",1.50\r\n"
              L"1.00,,,\r\n"
              L"2.00,,,\r\n",
              Text(kMsgExportCSV));
}

TEST_F(Export, ExportsThroughTheDataWorldsMessages)
{
    const std::string path = ExportToFile(kMsgExportCSV, "out.csv", kFileEncodingUTF8);
    // UTF-8 without a byte-order mark.
    EXPECT_EQ(0u, ReadFileBytes(path).find("\"Time\",\"Temp\",\"Note\",\"Gap\"\r\n0.00,21.50,"));
    // Even with kFileEncodingWindows1252 given, the degree sign is expected as the two UTF-8 bytes
    // C2 B0; in that code page it would be the single byte B0.
    const std::string text = ReadFileBytes(ExportToFile(kMsgExportText, "out.txt", kFileEncodingWindows1252));
    // The literal is split after \xB0 because C is a hexadecimal digit and would otherwise become
    // part of the escape.
    EXPECT_NE(std::string::npos, text.find("s\t\xC2\xB0" "C\r\n"));
    const std::string gis = ReadFileBytes(ExportToFile(kMsgExportGIS, "out.gis", kFileEncodingUTF8));
    EXPECT_EQ(0u, gis.find("Time\tTemp\r\n0.00\t21.50\r\n"));
}

TEST_F(Export, WhichDataSetsEachLayoutWrites)
{
    GDataSet* hidden = AddDataSet(L"Hidden");
    AddColumn(hidden, L"h", L"", {1});
    hidden->SetVisible(false);
    GDataSet* fft = AddDataSet(L"FFT");
    AddColumn(fft, L"f", L"", {2});
    fft->FFT = true;
    GDataSet* empty = AddDataSet(L"Empty");
    AddColumn(empty, L"e", L"", {});

    const std::vector<uint32_t> ids{hidden->GetID(), fft->GetID(), empty->GetID()};
    const cppstring text = Text(kMsgExportText, &ids);
    // After the data set name come the column name, the short name, an empty units line and the
    // empty line that ends the header, then the one value.
    EXPECT_NE(cppstring::npos, text.find(L"\r\nHidden\r\nh\r\nh\r\n\r\n\r\n1\r\n"));
    // A data set with columns but no cells: its header lines and the empty line.
    EXPECT_NE(cppstring::npos, text.find(L"\r\nEmpty\r\ne\r\ne\r\n\r\n\r\n"));
    // GIS leaves out the hidden, the FFT and the empty data set alike, so not even a line of names
    // appears.
    EXPECT_EQ(L"", Text(kMsgExportGIS, &ids));
    // CSV differs from GIS in taking the FFT data set; the hidden and the empty one are left out
    // here too.
    EXPECT_EQ(L"\"f\"\r\n2\r\n", Text(kMsgExportCSV, &ids));
    // Without any column the CSV is empty, the text export writes nothing.
    const std::vector<uint32_t> none{empty->GetID()};
    EXPECT_EQ(L"", Text(kMsgExportCSV, &none));
}

TEST_F(Export, CommaDecimalSeparatorAndQuotedFields)
{
    // The locale has to be set before exporting, since the decimal comma shows up in the numbers
    // and also as the separator at the end of the file line.
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    GDataSet* dataSet = AddDataSet(L"Run 3");
    GColumn* position = AddColumn(dataSet, L"Position, x", L"m", {1.25});
    TwoDecimals(position);
    GColumn* label = AddColumn(dataSet, L"Label", L"", {});
    label->AppendText(L"a,b");
    const std::vector<uint32_t> ids{dataSet->GetID()};
    // Fields holding the separator are quoted, numbers included.
    EXPECT_EQ(L"\"Position, x\",\"Label\"\r\n\"1,25\",\"a,b\"\r\n", Text(kMsgExportCSV, &ids));
    // Fields are split by tabs in this layout, so commas in names, numbers and texts need no
    // quotes.
    EXPECT_EQ(L"Position, x\tLabel\r\n1,25\ta,b\r\n", Text(kMsgExportGIS, &ids));
    const cppstring text = Text(kMsgExportText, &ids);
    EXPECT_NE(cppstring::npos, text.find(FileLine(L"03/04/21 9:05", L',') + L"\r\n"));
    EXPECT_NE(cppstring::npos, text.find(L"\r\n\r\n1,25\ta,b\r\n"));
}

TEST_F(Export, ColumnsAsTextWithoutColumns)
{
    std::wostringstream out;
    const std::vector<uint32_t> none;
    fWorld->WriteColumnsAsText(out, &none);
    // With no column selected, the lines for names, short names and units are still ended,
    // followed by the empty line: four line ends in all.
    EXPECT_EQ(L"\r\n\r\n\r\n\r\n", out.str());
}

TEST_F(Export, TimeOfDayColumnInTheTextLayout)
{
    GDataSet* dataSet = AddDataSet(L"Clock");
    GColumn* when = AddColumn(dataSet, L"When", L"", {});
    ASSERT_TRUE(when->SetDataType(kColumnDataDateAndTime));
    // The expected rows use 3 and -1 for 3.7 and -1.2, so the seconds are cut towards zero;
    // rounding down would give -2 for the second value.
    when->AppendValue(3.7);
    when->AppendValue(-1.2);
    when->AppendText(L"late");
    // Set after the cells were added: the cells hold offsets, and the start time is only combined
    // with them when the text is written.
    when->startTime = 1614848700;
    const std::vector<uint32_t> ids{dataSet->GetID()};
    const cppstring text = Text(kMsgExportText, &ids);
    const cppstring rows = ConvertToTimeOfDayFormat(3, when->timeOfDayFormat, when->startTime, true) + L"\r\n" +
                           ConvertToTimeOfDayFormat(-1, when->timeOfDayFormat, when->startTime, true) +
                           L"\r\nlate\r\n";
    // Only the tail is compared, which leaves the header lines out of this test.
    EXPECT_EQ(rows, text.substr(text.size() - rows.size()));
    // GIS and CSV keep the plain numbers.
    EXPECT_EQ(0u, Text(kMsgExportGIS, &ids).find(L"When\r\n3"));
}

TEST_F(Export, TextExportReadsBackTheSame)
{
    const std::string path = ExportToFile(kMsgExportText, "back.txt", kFileEncodingWindows1252);
    // Remembered before the data world is emptied.
    struct Expected
    {
        cppstring dataSet;
        std::vector<cppstring> names, shortNames, units;
        std::vector<std::vector<CellValue>> cells;
    };
    const Expected expected[] = {
        // The blank that pads a shorter column reads back as a text cell.
        {L"Run 1",
         {L"Time", L"Temp"},
         {L"T", L"T"},
         {L"s", L"\u00B0C"},
         {{N(0), N(1), N(2)}, {N(21.5), N(22), T(L" ")}}},
        {L"Run 2",
         {L"Note", L"Gap"},
         {L"N", L"G"},
         {L"", L"\u00B5s"},
         // An empty text cell is written as a blank.
         {{T(L"say \"hi\""), T(L" ")}, {N(1.5), T(S(L"IDSX_NOT_A_NUMBER"))}}},
    };
    // Emptied so that what is found afterwards can only come from the file. From here on the data
    // sets are fetched with DataSet(i), not through fRun1 and fRun2.
    fWorld->DeleteAllChildren();
    ASSERT_TRUE(Import(path));
    // Has to stop the test on failure, because the loop below accesses data sets 0 and 1.
    ASSERT_EQ(2u, DataSets().size());
    for (size_t i = 0; i < 2; ++i)
    {
        GDataSet* dataSet = DataSet(i);
        EXPECT_EQ(expected[i].dataSet, dataSet->GetName());
        EXPECT_EQ(expected[i].names, Names(dataSet));
        EXPECT_EQ(expected[i].units, Units(dataSet));
        for (size_t j = 0; j < 2; ++j)
        {
            EXPECT_EQ(expected[i].shortNames[j], ColumnAt(dataSet, j)->GetShortName());
            // Not everything survives the trip: NaN returns as the text that was written for it,
            // and the struck-out 22 is expected as an ordinary number.
            EXPECT_TRUE(SameCells(ColumnAt(dataSet, j), expected[i].cells[j]));
        }
    }
}

TEST_F(Export, CSVExportReadsBackTheSameUnderBothSeparators)
{
    for (bool comma : {false, true})
    {
        GetAppPrefs()->SetNumberLocale(comma ? CommaLocale() : std::locale::classic());
        // Clears the fixture's two data sets in the first pass and the imported one in the second,
        // so the CSV holds only the columns added below.
        fWorld->DeleteAllChildren();
        GDataSet* dataSet = AddDataSet(L"Run");
        GColumn* a = AddColumn(dataSet, L"Speed, v", L"", {1.25, -3.5, 1e-3});
        GColumn* b = AddColumn(dataSet, L"Label", L"", {});
        // The label cells carry what forces quoting: a comma, quotes and, in the next cell, a line
        // break inside the field.
        b->AppendText(L"\u00B0C, \"quoted\"");
        b->AppendText(L"two\nlines");
        TwoDecimals(a);
        // Must follow TwoDecimals, which sets 2. With two decimals 0.001 would be written as 0.00
        // and could not be read back.
        a->SetPrecision(3);
        const std::string path = ExportToFile(kMsgExportCSV, "back.csv", kFileEncodingUTF8);

        fWorld->DeleteAllChildren();
        // The import runs under the same locale as the export; with the decimal comma, 1.25 is
        // written as a quoted field and has to come back as a number.
        ASSERT_TRUE(Import(path, kTextImportKindCSV));
        GDataSet* back = DataSet(0);
        EXPECT_EQ((std::vector<cppstring>{L"Speed, v", L"Label"}), Names(back));
        EXPECT_TRUE(SameCells(ColumnAt(back, 0), {N(1.25), N(-3.5), N(0.001)})) << comma;
        // The shorter column's missing field reads back as an empty cell.
        EXPECT_TRUE(SameCells(ColumnAt(back, 1), {T(L"\u00B0C, \"quoted\""), T(L"two\nlines"), T(L"")})) << comma;
    }
}
