// What an import does to the data world around the data sets it makes: the
// file's characters, colours, the automatic data set, undo and messages.
#include "tests/textio/TextIOTestSupport.h"

#include "core/dialogs/GDataBrowser.h"
#include "core/app/GDocument.h"
#include "core/resources/GXColor.h"

namespace
{
class ImportDataSets : public TextIOTest
{
};

// Records what the application object passes to its main-window slot.
class Recorder : public GStdObject
{
public:
    Recorder() : GStdObject(kStdTypeMainWindow, nullptr) {}
    int Message(int message, void* data) override
    {
        fMessages.push_back(message);
        if (message == kMsgStoreBrowserSelection)
            static_cast<GDataBrowserSelection*>(data)->selected = {77};
        if (message == kMsgRestoreBrowserSelection)
            fRestored = *static_cast<GDataBrowserSelection*>(data);
        if (message == kMsgNewDataObjects)
            fNewObjects.push_back(*static_cast<std::vector<uint32_t>*>(data));
        return 0;
    }
    std::vector<int> fMessages;
    GDataBrowserSelection fRestored;
    std::vector<std::vector<uint32_t>> fNewObjects;
};
}   // namespace

TEST_F(ImportDataSets, TextIsUTF8WhenValidElseWindows1252)
{
    struct Case
    {
        const char* bytes;
        const wchar_t* units;
    };
    const Case cases[] = {
        {"T\tt\n\xC2\xB0" "C\t\xC2\xB5s\n", L"\u00B0C|\u00B5s"},
        {"T\tt\n\xB0" "C\t\xB5s\n", L"\u00B0C|\u00B5s"},
        {"\xEF\xBB\xBFT\tt\n\xC2\xB0" "C\t\xE2\x82\xAC\n", L"\u00B0C|\u20AC"},
        {"T\tt\n\x80\t\x81\n", L"\u20AC|\u0081"},
        // One stray byte makes the whole file Windows-1252.
        {"T\tt\n\xC2\xB0" "C\t\xB5s\n", L"\u00C2\u00B0C|\u00B5s"},
    };
    for (const Case& c : cases)
    {
        fWorld->DeleteAllChildren();
        ASSERT_TRUE(ImportText("chars.csv", c.bytes, kTextImportKindCSV));
        GDataSet* dataSet = DataSet(0);
        EXPECT_EQ((std::vector<cppstring>{L"T", L"t"}), Names(dataSet)) << c.bytes;
        const cppstring cells = ColumnAt(dataSet, 0)->GetCells().at(0).text + L"|" +
                                ColumnAt(dataSet, 1)->GetCells().at(0).text;
        EXPECT_EQ(cppstring(c.units), cells) << c.bytes;
    }
}

TEST_F(ImportDataSets, SecondOfTwoColumnsTakesAFreeTraceColour)
{
    GDataSet* existing = AddDataSet(L"Run 1");
    AddColumn(existing, L"a", L"", {1})->SetColor(GetDefaultTraceColor(0));
    AddColumn(existing, L"b", L"", {1})->SetColor(GetDefaultTraceColor(1));
    ASSERT_TRUE(ImportText("two.txt", "1\t2\n"));
    EXPECT_TRUE(ColumnAt(DataSet(1), 1)->GetColor() == GetDefaultTraceColor(2));
}

TEST_F(ImportDataSets, ReplacesTheEmptyAutomaticDataSet)
{
    GDataSet* automatic = AddDataSet(L"Run 1");
    automatic->AutoCreated = true;
    AddColumn(automatic, L"Time", L"s", {});
    ASSERT_TRUE(ImportText("data.txt", "1\t2\n"));
    ASSERT_EQ(1u, DataSets().size());
    EXPECT_EQ(L"data", DataSet(0)->GetName());
}

TEST_F(ImportDataSets, KeepsDataSetsThatHoldData)
{
    GDataSet* automatic = AddDataSet(L"Run 1");
    automatic->AutoCreated = true;
    AddColumn(automatic, L"Time", L"s", {3});
    ASSERT_TRUE(ImportText("Run 1.txt", "1\t2\n"));
    ASSERT_EQ(2u, DataSets().size());
    // The new data set's name is made unique; it keeps the file as its source.
    EXPECT_NE(L"Run 1", DataSet(1)->GetName());
    EXPECT_EQ(ConvertUTF8ToWide(fFiles.Path() + "Run 1.txt"), DataSet(1)->GetSourceName());
}

TEST_F(ImportDataSets, CountedSectionsCountingNoneImportNothing)
{
    // By extension or by recognition: the import succeeds without a data
    // set, still recording its undo step and removing the empty automatic
    // data set.
    struct Case
    {
        const char* name;
        const char* text;
    };
    const Case cases[] = {{"none.TEXT", "1\t0\nA\nu\n"}, {"zero.txt", "12\t0\nTime\ns\n"}};
    for (const Case& c : cases)
    {
        fWorld->DeleteAllChildren();
        GDataSet* automatic = AddDataSet(L"Run 1");
        automatic->AutoCreated = true;
        AddColumn(automatic, L"Time", L"s", {});
        const uint32_t undoSteps = GetAppBrain()->GetUndoCount();
        ScopedImportProblems problems;
        ASSERT_TRUE(Import(WriteFile(c.name, c.text), kTextImportKindText, true)) << c.name;
        EXPECT_EQ(kTextLayoutCountedSections, fFormat) << c.name;
        EXPECT_TRUE(problems.Texts().empty()) << c.name;
        EXPECT_TRUE(DataSets().empty()) << c.name;
        EXPECT_EQ(undoSteps + 1, GetAppBrain()->GetUndoCount()) << c.name;
    }
}

TEST_F(ImportDataSets, ProblemsGoToTheHookWhenOneIsSet)
{
    ScopedImportProblems problems;
    EXPECT_FALSE(ImportText("empty.txt", ""));
    EXPECT_TRUE(GTextImportSource::RefuseMBLImport(L"old.mbl"));
    ASSERT_EQ(2u, problems.Texts().size());
    EXPECT_EQ(ReplaceAll(S(L"IDSX_TEXT_IMPORT_NO_DATA"), S(L"IDSX_TEXT_IMPORT_FILE_SUB"), L"empty.txt"),
              problems.Texts()[0]);
    EXPECT_EQ(S(L"IDSX_ERROR_IMPORTING_MBL"), problems.Texts()[1]);
    EXPECT_TRUE(DataSets().empty());
}

TEST_F(ImportDataSets, SmallFilesCannotAskForThousandsOfColumnsOrDataSets)
{
    // Counted sections take their column and section counts from the file:
    // a few bytes could ask for work that takes the data world hours.
    std::string manySections = "1\t1000\nA\nu\n";
    for (int i = 0; i < 1000; ++i)
        manySections += "X:\n0\t0\t0\n";
    struct Case
    {
        std::string text;
        const wchar_t* key;
    };
    const Case cases[] = {
        {"1\t1\nA\nu\nX:\n10000\t0\t0\n", L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS"},
        {"1\t2\nA\nu\nX:\n" + std::to_string(GTextImportSource::kMaxColumns) + "\t0\t0\nY:\n1\t0\t0\n",
         L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS"},
        {manySections, L"IDSX_TEXT_IMPORT_TOO_MANY_DATA_SETS"},
    };
    for (const Case& c : cases)
    {
        ScopedImportProblems problems;
        EXPECT_FALSE(ImportText("wide.TEXT", c.text)) << c.text.substr(0, 40);
        ASSERT_EQ(1u, problems.Texts().size());
        EXPECT_EQ(ReplaceAll(S(c.key), S(L"IDSX_TEXT_IMPORT_FILE_SUB"), L"wide.TEXT"), problems.Texts()[0]);
        EXPECT_TRUE(DataSets().empty());
    }
}

TEST_F(ImportDataSets, OneUndoStepWhenAsked)
{
    const std::string path = WriteFile("undo.txt", "1\t2\n");
    const uint32_t before = GetAppBrain()->GetUndoCount();
    ASSERT_TRUE(Import(path, kTextImportKindText, false));
    EXPECT_EQ(before, GetAppBrain()->GetUndoCount());
    ASSERT_TRUE(Import(path, kTextImportKindText, true));
    EXPECT_EQ(before + 1, GetAppBrain()->GetUndoCount());
    EXPECT_NE(cppstring::npos, GetAppBrain()->GetUndoMenuText().find(S(L"IDSX_FILEIMPORTTEXT")));
}

TEST_F(ImportDataSets, TellsTheBrowserAndTheDocument)
{
    auto* recorder = new Recorder();
    GetAppBrain()->SetOwnedObjectForTesting(kStdTypeMainWindow, recorder);
    ASSERT_TRUE(ImportText("two.txt", "counted\n"));
    ASSERT_TRUE(ImportText("sections.TEXT", "1\t2\nA\nu\nX:\n1\t0\t0\nY:\n1\t0\t0\n"));
    const std::vector<GDataSet*> sets = DataSets();
    ASSERT_EQ(3u, sets.size());

    // The browser's state goes back with the new data sets added, and each
    // data set is announced as new.
    EXPECT_EQ((std::vector<uint32_t>{77}), recorder->fRestored.selected);
    EXPECT_EQ((std::vector<uint32_t>{sets[1]->GetID(), sets[2]->GetID()}), recorder->fRestored.second);
    ASSERT_EQ(3u, recorder->fNewObjects.size());
    EXPECT_EQ((std::vector<uint32_t>{sets[2]->GetID()}), recorder->fNewObjects[2]);
    const std::vector<int>& m = recorder->fMessages;
    const std::vector<int> tail(m.end() - 2, m.end());
    EXPECT_EQ((std::vector<int>{kMsgRefreshWindows, kMsgRestoreBrowserSelection}), tail);
    // The document is told it changed.
    EXPECT_TRUE(GetAppBrain()->GetDocument()->IsModified());
}

TEST_F(ImportDataSets, ReadsTextWrittenIntoTheRequest)
{
    // Without a file: the text stream is read from its beginning, also after
    // it was read from or sought in.
    TextImportRequest request;
    request.text << L"1.5\t2\n" << 3.5 << L"\t4\n";
    std::wstring first;
    std::getline(request.text, first);
    EXPECT_EQ(L"1.5\t2", first);
    request.text.seekg(1);
    EXPECT_EQ(std::streampos(1), request.text.tellg());
    GTextImportSource source(nullptr);
    ASSERT_TRUE(source.ImportFromStream(&request));
    ASSERT_TRUE(source.UserGenerateData(&request));
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 0), {N(1.5), N(3.5)}));
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 1), {N(2), N(4)}));
}
