// Saving that succeeds: compression from the cell threshold, the progress
// window, the save modes, the modified flag, copies and display names.
#include "tests/docformat/DocFormatTestSupport.h"

#include <unistd.h>

#include "core/app/GProgressMonitor.h"

namespace
{
class Saving : public DocFormatTest
{
protected:
    // Gives fewer than n bytes when the file is shorter, so a comparison with the expected start
    // then simply fails.
    std::string FirstBytes(const std::string& path, size_t n) { return ReadFileBytes(path).substr(0, n); }
};

// The two bytes that every gzip stream begins with. A file saved without compression starts with
// the text <Document> instead.
const std::string kGzipMagic("\x1F\x8B", 2);
}   // namespace

TEST_F(Saving, CompressionFollowsTheSettingAndTheCellThreshold)
{
    struct Case
    {
        const char* mode;
        uint32_t cells;
        bool compressed;
    };
    // Setting 2 compresses from 25000 cells on, with 24999 as the last count left plain. Setting 0
    // leaves even 30000 cells plain, and 1 compresses even 3. An unknown setting, 7, behaves like
    // 2 on both sides of the threshold.
    const Case cases[] = {{"2", 25000, true}, {"2", 24999, false}, {"0", 30000, false},
                          {"1", 3, true},     {"7", 25000, true},  {"7", 10, false}};
    int n = 0;
    for (const Case& c : cases)
    {
        ScopedStrings strings(std::string("IDSX_FILE_USE_COMPRESSION \"") + c.mode + "\"\n");
        // Removes the data of the case before, since the cells of the whole document count towards
        // the threshold.
        fWorld->DeleteAllChildren();
        AddCells(c.cells);
        const std::string path = fFiles.Path() + "c" + std::to_string(n++) + ".cmbl";
        ASSERT_TRUE(SaveTo(path));
        const std::string start = FirstBytes(path, 10);
        if (c.compressed)
            EXPECT_EQ(start.substr(0, 2), kGzipMagic) << c.mode << " " << c.cells;
        else
            EXPECT_EQ(start, "<Document>") << c.mode << " " << c.cells;
        // Either way the whole element is there.
        const cppstring text = ReadDocumentFile(path);
        // Guards the next line: for a text of fewer than 12 characters the unsigned subtraction
        // would wrap round. Twelve is the length of the closing tag with its line break.
        ASSERT_GE(text.size(), 12u);
        EXPECT_EQ(text.substr(text.size() - 12), L"</Document>\n") << c.mode << " " << c.cells;
    }
}

TEST_F(Saving, TheShippedSettingCompressesFromTheThreshold)
{
    // No setting is replaced here, so the program's own strings decide. One more value takes the
    // column from 24999 to 25000 cells and the next save is compressed.
    GColumn* column = AddCells(24999);
    ASSERT_TRUE(SaveTo(fFiles.Path() + "small.cmbl"));
    EXPECT_EQ(FirstBytes(fFiles.Path() + "small.cmbl", 10), "<Document>");
    column->AppendValue(1);
    ASSERT_TRUE(SaveTo(fFiles.Path() + "large.cmbl"));
    EXPECT_EQ(FirstBytes(fFiles.Path() + "large.cmbl", 2), kGzipMagic);
}

TEST_F(Saving, AProgressWindowFromTheCellCountOn)
{
    // What the write hook saw during the save. It is filled from inside because the monitor is
    // gone again once the save returns.
    struct Seen
    {
        bool monitor = false;
        cppstring title;
        uint32_t maximum = 0;
    };
    for (uint32_t cells : {999u, 1000u})
    {
        fWorld->DeleteAllChildren();
        AddCells(cells);
        // Shared between the test and the hook, which holds its own reference, so the record lives
        // as long as either of them needs it.
        auto seen = std::make_shared<Seen>();
        GDocument* document = fDocument;
        {
            // Runs while the file is being written, the only time the monitor can be observed. It
            // returns true so that the writing goes on.
            ScopedFileWriteHook hook([seen, document](size_t) {
                if (document->SaveMonitor != nullptr)
                {
                    seen->monitor = true;
                    seen->title = document->SaveMonitor->Title;
                    seen->maximum = document->SaveMonitor->Maximum;
                }
                return true;
            });
            ASSERT_TRUE(SaveTo(fFiles.Path() + "progress.cmbl"));
        }
        // The limit is 1000 cells: 999 must show no monitor, 1000 must show one.
        EXPECT_EQ(seen->monitor, cells >= 1000) << cells;
        if (seen->monitor)
        {
            // The title is the message with its placeholder replaced by the bare file name,
            // without the folder.
            EXPECT_EQ(seen->title, ReplaceAll(S(L"IDSX_SAVING_FILE_PROGRESS"), S(L"IDSX_SAVING_FILE_PROGRESS_SUB"),
                                              L"progress.cmbl"));
            EXPECT_EQ(seen->maximum, cells);
        }
        EXPECT_EQ(fDocument->SaveMonitor, nullptr);
        EXPECT_EQ(fDocument->SaveMode, 0);
    }
}

TEST_F(Saving, TheModeDecidesWhichCellsAreWritten)
{
    GDataSet* run = AddDataSet(L"Run 1");
    AddColumn(run, L"A", {1, 2, 3});
    run->AddNewCalculatedColumn(L"Doubled", L"D", cppstring(), L"\"A\"*2");
    // Lets the calculated column get its values before the first save, since mode 2 is expected to
    // write them.
    DeliverAllPendingMessages();
    struct Case
    {
        int32_t mode;
        size_t cellLists;
        bool calculatedCells;
    };
    // Mode 0 writes the cells of A but not the calculated ones, mode 1 writes none, and mode 2
    // writes both columns.
    const Case cases[] = {{0, 1, false}, {1, 0, false}, {2, 2, true}};
    for (const Case& c : cases)
    {
        const std::string path = fFiles.Path() + "mode" + std::to_string(c.mode) + ".cmbl";
        ASSERT_TRUE(SaveTo(path, c.mode));
        const cppstring text = ReadDocumentFile(path);
        size_t lists = 0;
        for (size_t at = text.find(L"<ColumnCells>"); at != cppstring::npos; at = text.find(L"<ColumnCells>", at + 1))
            ++lists;
        EXPECT_EQ(lists, c.cellLists) << c.mode;
        // 6 is 3 * 2, a value only the calculated column holds, as A has 1, 2 and 3. A line with
        // just 6 therefore means that calculated cells were written.
        EXPECT_EQ(text.find(L"\n6\n") != cppstring::npos, c.calculatedCells) << c.mode;
        EXPECT_EQ(fDocument->SaveMode, 0);
    }
}

TEST_F(Saving, WithoutAProgressWindowNoCellsAreWrittenAndTheSwitchComesBack)
{
    AddColumn(AddDataSet(L"Run 1"), L"A", {1, 2, 3});
    GFileRef target(ConvertUTF8ToWide(fFiles.Path() + "quiet.cmbl"), 0);
    cppstring name;
    // Mode 2 would write the cells of every column, but with the last two arguments false none are
    // written. The save that follows has them again, so leaving them out must not outlast this one
    // call.
    ASSERT_TRUE(fDocument->DoSaveCurrentFile(2, false, &target, name, false, false));
    EXPECT_EQ(ReadDocumentFile(fFiles.Path() + "quiet.cmbl").find(L"<ColumnCells>"), cppstring::npos);
    ASSERT_TRUE(SaveTo(fFiles.Path() + "loud.cmbl"));
    EXPECT_NE(ReadDocumentFile(fFiles.Path() + "loud.cmbl").find(L"<ColumnCells>"), cppstring::npos);
}

TEST_F(Saving, ASavedDocumentIsNoLongerModifiedAndTheOldFileIsReplaced)
{
    const std::string path = fFiles.WriteFile("doc.cmbl", "old contents");
    fDocument->FileRef = GFileRef(ConvertUTF8ToWide(path), 0);
    fDocument->FileName = L"doc.cmbl";
    fDocument->SetModified(true);
    cppstring name;
    // With no target given, the save goes to the document's own FileRef, which already holds the
    // old contents.
    ASSERT_TRUE(fDocument->DoSaveCurrentFile(0, false, nullptr, name, true, true));
    EXPECT_FALSE(fDocument->Modified);
    EXPECT_EQ(ReadFileBytes(path).substr(0, 10), "<Document>");
    // Only the document is left in the folder.
    GFileRef folder(fFiles.WidePath(), 0);
    // A single entry shows that the save left no temporary or backup file next to the document.
    EXPECT_EQ(folder.OSGetFolderEntries().size(), 1u);
}

TEST_F(Saving, ASaveThroughALinkReplacesTheFileItNames)
{
    const std::string real = fFiles.WriteFile("real.cmbl", "old");
    const std::string link = fFiles.Path() + "link.cmbl";
    // The link points to the real file. After the save the real file must have the new contents
    // and the link must still be a link, not a plain file put in its place.
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(SaveTo(link));
    EXPECT_EQ(ReadFileBytes(real).substr(0, 10), "<Document>");
    GFileRef linkRef(ConvertUTF8ToWide(link), 0);
    EXPECT_TRUE(linkRef.OSIsSymbolicLink());
}

TEST_F(Saving, ACopyToAnotherFileLeavesTheDocumentAsItWas)
{
    const cppstring own = ConvertUTF8ToWide(fFiles.Path() + "own.cmbl");
    fDocument->FileRef = GFileRef(own, 0);
    fDocument->FileName = L"own.cmbl";
    // These flags, with the modified mark below, are all set to true so that a copy which cleared
    // any of them would be noticed.
    fDocument->IsNew = true;
    fDocument->Stationery = true;
    fDocument->SetModified(true);
    GFileRef copy(ConvertUTF8ToWide(fFiles.Path() + "copy.cmbl"), 0);
    cppstring name;
    EXPECT_TRUE(fDocument->DoSaveFileAs(2, 2, &copy, name, false));
    EXPECT_EQ(ReadFileBytes(fFiles.Path() + "copy.cmbl").substr(0, 10), "<Document>");
    // The caller gets back the name of the copy, while the document keeps its own name and path.
    EXPECT_EQ(name, L"copy.cmbl");
    EXPECT_TRUE(fDocument->Modified);
    EXPECT_TRUE(fDocument->IsNew);
    EXPECT_TRUE(fDocument->Stationery);
    EXPECT_EQ(fDocument->FileName, L"own.cmbl");
    EXPECT_EQ(fDocument->FileRef.GetPath(), own);
}

TEST_F(Saving, AStationerySaveWritesStationery)
{
    GFileRef target(ConvertUTF8ToWide(fFiles.Path() + "template.cmbl"), 0);
    cppstring name;
    ASSERT_TRUE(fDocument->DoSaveCurrentFile(0, true, &target, name, true, true));
    // The flag has to be in the file itself, on its own line at the top level. The document in
    // memory becomes stationery as well, unlike after a copy.
    EXPECT_EQ(TopLevelLine(ReadDocumentFile(fFiles.Path() + "template.cmbl"), L"Stationery"),
              L"  <Stationery>1</Stationery>");
    EXPECT_TRUE(fDocument->Stationery);
}

TEST_F(Saving, TheNameShownForTheDocument)
{
    // The name for a document without a usable file name: default name, dot and extension, each
    // from the program's strings.
    const cppstring untitled = S(L"IDSX_FILE_DEFAULT_NAME") + S(L"IDSX_DOT") + S(L"IDSX_NATIVE_FILE_EXTENSION_QK");
    fDocument->FileRef = GFileRef();
    fDocument->Stationery = false;
    EXPECT_EQ(fDocument->GetFileNameForDisplay(), untitled);
    fDocument->FileRef = GFileRef(ConvertUTF8ToWide(fFiles.Path() + "Lab 3.cmbl"), 0);
    EXPECT_EQ(fDocument->GetFileNameForDisplay(), L"Lab 3.cmbl");
    // Stationery is shown as untitled although it has a file. Either mark is enough, the one on
    // the file reference or the one on the document, so this one is taken off again before the
    // other is tried.
    fDocument->FileRef.SetStationery(true);
    EXPECT_EQ(fDocument->GetFileNameForDisplay(), untitled);
    fDocument->FileRef.SetStationery(false);
    fDocument->Stationery = true;
    EXPECT_EQ(fDocument->GetFileNameForDisplay(), untitled);
}
