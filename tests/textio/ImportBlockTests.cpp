// The import reads its file in blocks: characters, line breaks and quoted
// fields that a block boundary cuts give the same data sets as one block, and
// a file that changes between the passes is refused as unreadable.
#include "tests/textio/TextIOTestSupport.h"

#include <cstdio>

#include "core/sources/GTextImportReader.h"

namespace
{
// Blocks of this many bytes while the object lives.
class ScopedBlockBytes
{
public:
    explicit ScopedBlockBytes(size_t bytes) { GTextImportReader::SetBlockBytes(bytes); }
    ~ScopedBlockBytes() { GTextImportReader::SetBlockBytes(0); }
    ScopedBlockBytes(const ScopedBlockBytes&) = delete;
    ScopedBlockBytes& operator=(const ScopedBlockBytes&) = delete;
};

class ImportBlocks : public TextIOTest
{
protected:
    std::string Own() const { return ConvertWideToUTF8(S(L"IDSX_TALBRIX_FORMAT2")); }

    // Every data set with its columns' names, units and cells.
    std::string World() const
    {
        std::ostringstream out;
        for (GDataSet* dataSet : DataSets())
        {
            out << "[" << ConvertWideToUTF8(dataSet->GetName()) << "]\n";
            for (GColumn* column : Columns(dataSet))
            {
                out << ConvertWideToUTF8(column->GetName()) << " (" << ConvertWideToUTF8(column->GetUnits()) << "):";
                for (const GCell& cell : column->GetCells())
                    if (cell.kind == kCellKindText)
                        out << " \"" << ConvertWideToUTF8(cell.text) << "\"";
                    else
                        out << " " << cell.value;
                out << "\n";
            }
        }
        return out.str();
    }

    // The data sets the import of the file makes with blocks of that size,
    // and whether it succeeded and what it told.
    std::string ImportWithBlocks(const std::string& path, int32_t kind, size_t bytes)
    {
        fWorld->DeleteAllChildren();
        ScopedBlockBytes blocks(bytes);
        ScopedImportProblems problems;
        const bool done = Import(path, kind);
        std::string told;
        for (const cppstring& text : problems.Texts())
            told += ConvertWideToUTF8(text) + "\n";
        return (done ? "imported\n" : "refused\n") + told + World();
    }
};
}   // namespace

TEST_F(ImportBlocks, TinyBlocksReadWhatOneBlockReads)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int32_t kind;
        // A line that the import of one block must hold.
        const char* shows;
    };
    const std::string own = Own();
    const Case cases[] = {
        // Two, three and four bytes a character, in names, units and cells.
        {"chars.txt", "\xC3\xA9t\xC3\xA9\t\xE2\x82\xAC\t\xF0\x9F\x8C\x8D\n1\t\xC2\xB5\t\xF0\x9F\x8C\x8Dx\n2\t3\t4\n",
         kTextImportKindCSV, "\xE2\x82\xAC (): \"\xC2\xB5\" 3"},
        // A byte-order mark, then CR LF, lone CR and LF line ends.
        {"breaks.csv", "\xEF\xBB\xBF" "a,b\r\n1,2\r\n3,4\r5,6\n\r\n7,8", kTextImportKindCSV, "b (): 2 4 6 8"},
        // Quoted fields holding separators, line breaks and doubled quotes.
        {"quoted.csv", "\"x\r\ny\",\"q\"\"\"\r\n\"1,5\",\"a\r\nb\"\r\n\"\"\"\",\"\"\n", kTextImportKindCSV,
         "(): \"a\r\nb\" \"\""},
        // Two sections of the program's own layout, the second found by its marker.
        {"own.txt",
         own + "\r\nf 1/1/21 1:00 ,\r\nRun 1\r\nTime\tT\r\nt\tT\r\ns\t\xC2\xB0" "C\r\n\r\n0\t21,5\r\n1\t22\r\n" + own +
             "\r\nf 1/1/21 1:00 .\r\nRun 2\r\nx\r\nx\r\nm\r\n1.25\r\n",
         kTextImportKindText, "T (\xC2\xB0" "C): 21.5 22"},
        // Sections whose row counts say where their data end.
        {"counted.txt", "12\t2\nTime\tTemp\ns\tC\nRun A:\n2\t2\t0\n1\t20\n2\t21\nRun B:\n1\t1\t0\n9\n",
         kTextImportKindText, "[Run B]"},
        // Data sets side by side up to "EndTable".
        {"table.txt",
         ConvertWideToUTF8(S(L"IDSX_JQ_CONFIGURATION")) +
             "\nx\nDisplay: TABLE\nData\nRun 1\t\tRun 2\nt\tx\tt\tx\ns\tm\ts\tm\n"
             "1\t2\t3\t4\n5\t6\t7\t8\nEndTable\n9\t9\t9\t9\n",
         kTextImportKindText, "x (m): 4 8"},
        // Windows-1252, told by a byte far beyond the first blocks.
        {"late.txt", "\xC2\xB0\t" "b\n1\t2\n3\t4\n5\t6\n7\t8\n9\t10\n11\t\xB5\n", kTextImportKindCSV,
         "\xC3\x82\xC2\xB0 (): 1 3 5 7 9 11"},
        // A four-byte character cut by the end of the file: Windows-1252 too.
        {"cut.txt", "a\tb\n1\t\xF0\x9F\x8C", kTextImportKindCSV, "b (): \"\xC3\xB0\xC5\xB8\xC5\x92\""},
    };
    for (const Case& c : cases)
    {
        const std::string path = WriteFile(c.name, c.bytes);
        const std::string whole = ImportWithBlocks(path, c.kind, 0);
        EXPECT_NE(std::string::npos, whole.find(std::string("imported\n"))) << c.name << "\n" << whole;
        EXPECT_NE(std::string::npos, whole.find(c.shows)) << c.name << "\n" << whole;
        for (size_t bytes : {1u, 2u, 3u, 7u})
            EXPECT_EQ(whole, ImportWithBlocks(path, c.kind, bytes)) << c.name << ", blocks of " << bytes;
    }
}

TEST_F(ImportBlocks, AFileThatChangesBetweenThePassesIsUnreadable)
{
    const std::string path = WriteFile("rows.txt", "a\tb\n1\t2\n3\t4\n");
    const cppstring told = ReplaceAll(S(L"IDSX_TEXT_IMPORT_CANNOT_READ"), S(L"IDSX_TEXT_IMPORT_FILE_SUB"), L"rows.txt");
    // After the first pass, then after the layout was found.
    for (int step = 0; step < 2; ++step)
    {
        WriteFile("rows.txt", "a\tb\n1\t2\n3\t4\n");
        fWorld->DeleteAllChildren();
        const size_t before = DataSets().size();
        ScopedImportProblems problems;
        TextImportRequest request;
        request.path = ConvertUTF8ToWide(path);
        request.recordUndo = false;
        GTextImportSource source(nullptr);
        ASSERT_TRUE(source.UserConfigure(&request));
        if (step == 1)
        {
            ASSERT_TRUE(source.ImportFromStream(&request));
        }
        // The same path, longer now.
        if (FILE* file = std::fopen(path.c_str(), "a"))
        {
            std::fputs("5\t6\n", file);
            std::fclose(file);
        }
        const bool done = step == 0 ? source.ImportFromStream(&request) : source.UserGenerateData(&request);
        EXPECT_FALSE(done) << step;
        ASSERT_EQ(1u, problems.Texts().size()) << step;
        EXPECT_EQ(told, problems.Texts()[0]) << step;
        EXPECT_EQ(before, DataSets().size()) << step;
    }
}

TEST_F(ImportBlocks, ATextHandedInTheRequestNeedsNoFile)
{
    // As a paste hands it: the text is read in place, no file is asked for.
    ScopedImportProblems problems;
    TextImportRequest request;
    request.text << L"x\u00E9\ty\r\n1\t\"2\"\r\n3\t4\n";
    request.kind = kTextImportKindCSV;
    request.recordUndo = false;
    GTextImportSource source(nullptr);
    ASSERT_TRUE(source.UserConfigure(&request));
    ASSERT_TRUE(source.ImportFromStream(&request));
    ASSERT_TRUE(source.UserGenerateData(&request));
    EXPECT_TRUE(problems.Texts().empty());
    ASSERT_EQ(1u, DataSets().size());
    EXPECT_EQ((std::vector<cppstring>{L"x\u00E9", L"y"}), Names(DataSet(0)));
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 1), {N(2), N(4)}));
}
