// Numbers in files that other programs write, opened as a person opens them:
// File › Open (as the program's argument opens a file) or File › Import From
// › CSV File, then File › Save As and File › Open of the saved document.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include "core/data/GColumn.h"
#include "core/foundation/GUtils.h"
#include "core/sources/GTextImportSource.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
constexpr int kOutsideChooserOK = -5;

class OutsideNumbers : public DocumentFilesTest
{
protected:
    OutsideNumbers() { fDocument->SetModified(false); }
    ~OutsideNumbers() override { GetAppPrefs()->SetNumberLocale(std::locale::classic()); }

    // The command of the File menu on the path: the chooser's OK, then the
    // answers.  The message boxes it showed.
    std::vector<cppstring> ByMenu(const char* command, const std::string& path, std::vector<int> answers = {})
    {
        fDocument->SetModified(false);
        fChooser.Choose(path);
        answers.insert(answers.begin(), kOutsideChooserOK);
        ScriptedDialogs dialogs(answers);
        EXPECT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", command));
        DeliverAllPendingMessages();
        std::vector<cppstring> boxes;
        for (const GShownDialog& shown : dialogs.Shown())
            if (shown.kind == L"MessageBox")
                boxes.push_back(shown.text);
        return boxes;
    }
    // File › Open of a text file, read as text when the program asks.
    std::vector<cppstring> OpenText(const std::string& path) { return ByMenu("FOpN", path, {kYes}); }
    std::vector<cppstring> ImportCSV(const std::string& path) { return ByMenu("ImCV", path); }
    // File › Save As into a file, then File › Open of it: the message boxes.
    std::vector<cppstring> SaveAndReopen(const std::string& name)
    {
        const std::string path = fFiles.Path() + name;
        fChooser.Choose(path);
        {
            ScriptedDialogs dialogs({kOutsideChooserOK});
            EXPECT_NO_FATAL_FAILURE(ChooseMenuItem(fMenus, "FILE", "FSas"));
        }
        return ByMenu("FOpN", path);
    }
    // Every column of every data set, a line each: its name, then its cells
    // (texts quoted).
    std::string Table() const
    {
        std::string table;
        for (GStdObject* set : World()->GetChildren())
            for (GStdObject* child : set->GetChildren())
                if (auto* column = dynamic_cast<GColumn*>(child))
                {
                    table += ConvertWideToUTF8(column->GetName()) + ":";
                    for (const GCell& cell : column->GetCells())
                        table += " " + (cell.kind == kCellKindText ? "'" + ConvertWideToUTF8(cell.text) + "'"
                                                                   : ConvertWideToUTF8(ConvertRealToString(
                                                                         cell.value, 15, kRealFormatGeneral, true)));
                    table += "\n";
                }
        return table;
    }
    static std::string Fixture(const std::string& name)
    {
        return TestSourceFolder() + "tests/gui_docopen/data/" + name;
    }
    static std::string Texts(const std::vector<cppstring>& texts)
    {
        std::string joined;
        for (const cppstring& text : texts)
            joined += ConvertWideToUTF8(text) + "\n";
        return joined;
    }

    ScriptedChooser fChooser;
    LXMenuManager fMenus;
};
}   // namespace

// A spreadsheet in a comma locale writes 1,5 between semicolons or tabs:
// opened or imported, under either decimal separator, the numbers are 1.5,
// 2.25 and 3.75, and the saved document keeps them.
TEST_F(OutsideNumbers, ASpreadsheetsDecimalCommasReadAsTheirNumbers)
{
    // File › Open reads plain columns, whose first line is data; the
    // import reads the first line as the names.
    const std::string opened = "Column: 'Time' 0 1 2\nColumn 2: 'Temp' 1.5 2.25 3.75\n";
    const std::string imported = "Time: 0 1 2\nTemp: 1.5 2.25 3.75\n";
    for (const char* fixture : {"semicolons-decimal-comma.csv", "tabs-decimal-comma.txt"})
        for (bool commaPreferences : {false, true})
            for (bool open : {true, false})
            {
                GetAppPrefs()->SetNumberLocale(commaPreferences ? CommaLocale() : std::locale::classic());
                const std::string label = std::string(fixture) + (commaPreferences ? ", decimal comma" : "") +
                                          (open ? ", File > Open" : ", Import From > CSV File");
                const std::vector<cppstring> boxes = open ? OpenText(Fixture(fixture)) : ImportCSV(Fixture(fixture));
                EXPECT_EQ(Texts(boxes), "") << label;
                ASSERT_EQ(Table(), open ? opened : imported) << label;
                EXPECT_EQ(Texts(SaveAndReopen("kept.cmbl")), "") << label;
                EXPECT_EQ(Table(), open ? opened : imported) << label;
                World()->DeleteAllChildren();
            }
}

// Only a comma between digits is a decimal point: a sign, an exponent, a
// comma in a word, two commas and a decimal point beside them.
TEST_F(OutsideNumbers, OnlyACommaBetweenDigitsIsADecimalPoint)
{
    const std::string path = fFiles.WriteFile("mixed.csv", "Zeit;Wert;Notiz\r\n0;-0,5;a,b\r\n1;1,5e3;\r\n"
                                                           "2;1,234,5;x\r\n3;2.5;,5\r\n4;-,5;1,e3\r\n");
    EXPECT_EQ(Texts(ImportCSV(path)), "");
    EXPECT_EQ(Table(), "Zeit: 0 1 2 3 4\nWert: -0.5 1500 '1,234,5' 2.5 '-,5'\nNotiz: 'a,b' '' 'x' ',5' '1,e3'\n");
}

// A line with more fields than the first gets columns for them; past what
// an import may make, the person is told how many fields were left out.
TEST_F(OutsideNumbers, FieldsPastTheFirstLineGetColumnsOrAreTold)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool open;
        std::string table;
    } const cases[] = {
        {"plain.txt", "1\t2\n3\t4\t5\n6\n", true, "Column: 1 3 6\nColumn 2: 2 4 ''\nColumn 3: '' 5 ''\n"},
        {"named.csv", "a,b\n1,2,3\n4,5\n6,7,8,9\n", false, "a: 1 4 6\nb: 2 5 7\nColumn: 3 '' 8\nColumn 2: '' '' 9\n"},
        {"semi.csv", "a;b\n1;2;3,5\n", false, "a: 1\nb: 2\nColumn: 3.5\n"},
    };
    for (const Case& c : cases)
    {
        const std::string path = fFiles.WriteFile(c.name, c.text);
        EXPECT_EQ(Texts(c.open ? OpenText(path) : ImportCSV(path)), "") << c.name;
        EXPECT_EQ(Table(), c.table) << c.name;
        World()->DeleteAllChildren();
    }

    // One named column, then a line of more fields than columns may be made.
    std::string wide = "only\n0";
    for (int32_t i = 1; i < GTextImportSource::kMaxColumns + 3; ++i)
        wide += "," + std::to_string(i);
    const std::string path = fFiles.WriteFile("wide.csv", wide + "\n");
    const cppstring told = ReplaceAll(ReplaceAll(S(L"IDSX_TEXT_IMPORT_FIELDS_LEFT_OUT"), S(L"IDSX_TEXT_IMPORT_COUNT_SUB"),
                                                 L"3"),
                                      S(L"IDSX_TEXT_IMPORT_FILE_SUB"), L"wide.csv");
    EXPECT_EQ(Texts(ImportCSV(path)), ConvertWideToUTF8(told) + "\n");
    ASSERT_EQ(World()->GetChildCount(), 1u);
    auto* dataSet = dynamic_cast<GDataSet*>(World()->GetChildren()[0]);
    ASSERT_NE(dataSet, nullptr);
    const std::vector<uint32_t> columns = dataSet->GetColumnIDs(true);
    ASSERT_EQ(columns.size(), size_t(GTextImportSource::kMaxColumns));
    EXPECT_EQ(dataSet->GetColumn(columns.back())->GetCells().at(0).value, double(GTextImportSource::kMaxColumns - 1));
}

// A quoted field keeps its comma, its line end and its doubled quotes in its
// column, whether the file is opened or imported.
TEST_F(OutsideNumbers, AQuotedCSVKeepsEveryFieldInItsColumn)
{
    const std::string table = "Time: 0 1 2\nNote: 'a,b' 'line1\nline2' 'say \"hi\"'\nVal: 1.5 2.5 3.5\n";
    for (bool open : {true, false})
    {
        const std::string label = open ? "File > Open" : "Import From > CSV File";
        const std::string fixture = Fixture("quoted-note.csv");
        EXPECT_EQ(Texts(open ? OpenText(fixture) : ImportCSV(fixture)), "") << label;
        ASSERT_EQ(Table(), table) << label;
        EXPECT_EQ(Texts(SaveAndReopen("quoted.cmbl")), "") << label;
        EXPECT_EQ(Table(), table) << label;
        World()->DeleteAllChildren();
    }
}

// The first quoted field far into the file, past what the layout's choice
// looks at: its fields still stay in their columns.
TEST_F(OutsideNumbers, AQuotedFieldFarIntoAPlainFileStaysInItsColumn)
{
    std::string text;
    for (int i = 0; i < 8000; ++i)
        text += std::to_string(i) + ",x," + std::to_string(i) + ".5\r\n";
    ASSERT_GT(text.size(), size_t(65536));
    text += "8000,\"p,\r\nq\",8000.5\r\n8001,y,8001.5\r\n";
    EXPECT_EQ(Texts(OpenText(fFiles.WriteFile("late.txt", text))), "");
    std::vector<std::vector<GCell>> columns;
    for (GStdObject* child : World()->GetChildren().at(0)->GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            columns.push_back(column->GetCells());
    ASSERT_EQ(columns.size(), 3u);
    ASSERT_EQ(columns[1].size(), 8002u);
    EXPECT_EQ(columns[0][8000].value, 8000.0);
    EXPECT_EQ(columns[1][8000].text, L"p,\r\nq");
    EXPECT_EQ(columns[2][8000].value, 8000.5);
    EXPECT_EQ(columns[1][8001].text, L"y");
    EXPECT_EQ(columns[2][8001].value, 8001.5);
}

// A document whose number cells are written with decimal commas opens with
// those numbers, as the same document written with points does, and the
// saved document keeps them.
TEST_F(OutsideNumbers, ADocumentsDecimalCommaCellsOpenAsTheirNumbers)
{
    EXPECT_EQ(Texts(ByMenu("FOpN", TestSourceFolder() + "tests/gui_table/data/zeros-column.cmbl")), "");
    const std::string points = Table();
    ASSERT_NE(points.find("Sine: 0 0.0825906115682 "), std::string::npos) << points;
    EXPECT_EQ(Texts(ByMenu("FOpN", Fixture("sine-decimal-comma.cmbl"))), "");
    EXPECT_EQ(Table(), points);
    EXPECT_EQ(Texts(SaveAndReopen("sine.cmbl")), "");
    EXPECT_EQ(Table(), points);
}

// Number cells that read as no number at all are told with their count;
// the document opens with every other cell.
TEST_F(OutsideNumbers, NumberCellsThatReadAsNoNumberAreCounted)
{
    std::string text = ReadFileBytes(Fixture("sine-decimal-comma.cmbl"));
    const std::pair<std::string, std::string> replaced[] = {{"0,0825906115682\n", "abc\n"},
                                                           {"0,0888511965507\n", "1,2,3\n"}};
    for (const auto& cell : replaced)
    {
        const size_t at = text.find(cell.first);
        ASSERT_NE(at, std::string::npos) << cell.first;
        text.replace(at, cell.first.size(), cell.second);
    }
    const std::string path = fFiles.WriteFile("damaged.cmbl", text);
    const cppstring told = ReplaceAll(ReplaceAll(S(L"IDSX_UNREADABLE_NUMBER_CELLS"), S(L"IDSX_UNREADABLE_NUMBER_CELLS_SUB"),
                                                 L"2"),
                                      S(L"IDSX_BAD_FILE_PARSING_FILE_SUB"), ConvertUTF8ToWide(path));
    EXPECT_EQ(Texts(ByMenu("FOpN", path)), ConvertWideToUTF8(told) + "\n");
    const std::string table = Table();
    EXPECT_NE(table.find("Sine: 0 "), std::string::npos) << table;
    EXPECT_NE(table.find(" 0.164637165195 "), std::string::npos) << table;
}
