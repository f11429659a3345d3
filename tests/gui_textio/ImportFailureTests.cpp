// Imports that choose their file, that are refused or fail: what the user is
// told, and that the data world stays as it was.
#include "tests/textio/TextIOTestSupport.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "core/sources/GSourceServer.h"

namespace
{

// The chooser ends with the given path; every dialog is answered by script.
class ScriptedImport
{
public:
    ScriptedImport(std::vector<int> answers, const std::string& path) : fDialogs(std::move(answers))
    {
        const cppstring wide = ConvertUTF8ToWide(path);
        SetChosenPathHook([wide](const GShownDialog&) { return wide; });
    }
    ~ScriptedImport() { SetChosenPathHook(nullptr); }
    const std::vector<GShownDialog>& Shown() const { return fDialogs.Shown(); }

private:
    ScriptedDialogs fDialogs;
};

class ImportFailure : public TextIOTest
{
protected:
    ImportFailure()
    {
        // An import that goes ahead would replace this data set.
        fAutomatic = AddDataSet(L"Run 1");
        fAutomatic->AutoCreated = true;
        AddColumn(fAutomatic, L"Time", L"s", {});
    }

    // The world is as the fixture made it.
    void ExpectUnchanged(const std::string& label)
    {
        ASSERT_EQ(1u, DataSets().size()) << label;
        EXPECT_EQ(fAutomatic, DataSet(0)) << label;
        EXPECT_EQ(0u, GetAppBrain()->GetUndoCount()) << label;
    }

    cppstring Problem(const wchar_t* key, const std::string& path) const
    {
        return ReplaceAll(S(key), S(L"IDSX_TEXT_IMPORT_FILE_SUB"), GetFileNameFromPath(ConvertUTF8ToWide(path)));
    }

    // Through the source server, as messages 494 and 495 arrive.
    int ImportByMessage(int message, const std::string& path, int32_t kind = kTextImportKindText)
    {
        TextImportRequest request;
        request.path = ConvertUTF8ToWide(path);
        request.kind = kind;
        request.recordUndo = true;
        return GetAppBrain()->GetSourceServer()->Message(message, &request);
    }

    GDataSet* fAutomatic;
};
}   // namespace

TEST_F(ImportFailure, EveryFailureIsToldAndChangesNothing)
{
    const std::string folder = fFiles.Path() + "folder";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    const std::string wide(GTextImportSource::kMaxColumns, '\t');
    std::string manySets;
    for (size_t i = 0; i <= GTextImportSource::kMaxSections; ++i)
        manySets += ConvertWideToUTF8(S(L"IDSX_TALBRIX_FORMAT2")) + "\nf 1/1/21 1:00 .\nRun\na\na\n\n\n1\n";
    const std::string half = std::to_string(GTextImportSource::kMaxColumns / 2 + 1);
    struct Case
    {
        std::string path;
        int32_t kind;
        const wchar_t* key;
    };
    const Case cases[] = {
        {fFiles.Path() + "missing.txt", kTextImportKindText, L"IDSX_TEXT_IMPORT_NOT_FOUND"},
        {folder, kTextImportKindText, L"IDSX_TEXT_IMPORT_CANNOT_READ"},
        {WriteFile("empty.txt", ""), kTextImportKindText, L"IDSX_TEXT_IMPORT_NO_DATA"},
        {WriteFile("breaks.txt", "\r\n\r\n\n"), kTextImportKindText, L"IDSX_TEXT_IMPORT_NO_DATA"},
        // A first line that is empty has no column, whatever follows.
        {WriteFile("late.txt", "\n1\t2\n3\t4\n"), kTextImportKindText, L"IDSX_TEXT_IMPORT_NO_DATA"},
        {WriteFile("nodata.txt", ConvertWideToUTF8(S(L"IDSX_JQ_CONFIGURATION")) + "\nDisplay: TABLE\nRun\n"),
         kTextImportKindText, L"IDSX_TEXT_IMPORT_NO_DATA"},
        {WriteFile("nonames.txt", ConvertWideToUTF8(S(L"IDSX_JQ_CONFIGURATION")) + "\nDisplay: TABLE\nData\n\t\nx\n"),
         kTextImportKindText, L"IDSX_TEXT_IMPORT_NO_DATA"},
        {WriteFile("wide.txt", "1" + wide + "\n"), kTextImportKindText, L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS"},
        {WriteFile("wide.csv", "a" + std::string(GTextImportSource::kMaxColumns, ',') + "\n"), kTextImportKindCSV,
         L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS"},
        // Too many columns over all sections, too many sections.
        {WriteFile("two.TEXT", "1\t2\nA\nu\nX:\n" + half + "\t0\t0\nY:\n" + half + "\t0\t0\n"), kTextImportKindText,
         L"IDSX_TEXT_IMPORT_TOO_MANY_COLUMNS"},
        {WriteFile("sets.txt", manySets), kTextImportKindText, L"IDSX_TEXT_IMPORT_TOO_MANY_DATA_SETS"},
        // No text: a NUL character.
        {WriteFile("photo.png", std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16)), kTextImportKindText,
         L"IDSX_TEXT_IMPORT_NOT_TEXT"},
        {WriteFile("nul.csv", std::string("a,b\n1,\x00\n", 8)), kTextImportKindCSV, L"IDSX_TEXT_IMPORT_NOT_TEXT"},
        {WriteFile("nul16.txt", std::string("\xFF\xFE" "1\0\t\0\0\0\n\0", 10)), kTextImportKindText,
         L"IDSX_TEXT_IMPORT_NOT_TEXT"},
    };
    for (const Case& c : cases)
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(Import(c.path, c.kind, true)) << c.path;
        ASSERT_EQ(1u, dialogs.Shown().size()) << c.path;
        EXPECT_EQ(L"MessageBox", dialogs.Shown()[0].kind);
        EXPECT_EQ(Problem(c.key, c.path), dialogs.Shown()[0].text) << c.path;
        ExpectUnchanged(c.path);
    }
}

TEST_F(ImportFailure, FilesWithoutDataThatStillImport)
{
    // An empty comma-separated file makes one empty data set named after the
    // file (one whose header line is empty gives its data lines columns of
    // their own); counted sections that count none make none.  Each is told
    // nothing, records its undo step and replaces the automatic data set.
    struct Case
    {
        std::string path;
        int message;
        std::vector<cppstring> dataSets;
        size_t columns;
    };
    const Case cases[] = {
        {WriteFile("empty.csv", ""), kMsgImportCSVFile, {L"empty"}, 0},
        {WriteFile("late.csv", "\r\nx,y\n1,2\n"), kMsgImportCSVFile, {L"late"}, 2},
        {WriteFile("none.TEXT", "1\t0\nA\nu\n"), kMsgImportTextFile, {}, 0},
    };
    for (const Case& c : cases)
    {
        fWorld->DeleteAllChildren();
        GetAppBrain()->ClearUndoHistory();
        fAutomatic = AddDataSet(L"Run 1");
        fAutomatic->AutoCreated = true;
        AddColumn(fAutomatic, L"Time", L"s", {});
        ScriptedDialogs dialogs;
        EXPECT_EQ(0, ImportByMessage(c.message, c.path)) << c.path;
        EXPECT_TRUE(dialogs.Shown().empty()) << c.path;
        std::vector<cppstring> names;
        for (GDataSet* dataSet : DataSets())
        {
            names.push_back(dataSet->GetName());
            EXPECT_EQ(c.columns, Columns(dataSet).size()) << c.path;
        }
        EXPECT_EQ(c.dataSets, names) << c.path;
        EXPECT_EQ(1u, GetAppBrain()->GetUndoCount()) << c.path;
    }
}

TEST_F(ImportFailure, TooLargeFileIsNotRead)
{
    const std::string path = WriteFile("huge.txt", "");
    ASSERT_EQ(0, truncate(path.c_str(), off_t(GTextImportSource::kMaxFileBytes + 1)));
    ScriptedDialogs dialogs;
    EXPECT_FALSE(Import(path));
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(Problem(L"IDSX_TEXT_IMPORT_TOO_LARGE", path), dialogs.Shown()[0].text);
    ExpectUnchanged("huge");
}

TEST_F(ImportFailure, OlderDocumentsAreRefused)
{
    struct Case
    {
        const char* name;
        bool refused;
    };
    const Case cases[] = {{"old.mbl", true}, {"old.MBL", false}, {"old.mbl.txt", false}, {"mbl", false}};
    for (const Case& c : cases)
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(c.refused, GTextImportSource::RefuseMBLImport(ConvertUTF8ToWide(fFiles.Path() + c.name))) << c.name;
        ASSERT_EQ(c.refused ? 1u : 0u, dialogs.Shown().size()) << c.name;
        if (c.refused)
        {
            EXPECT_EQ(S(L"IDSX_ERROR_IMPORTING_MBL"), dialogs.Shown()[0].text);
        }
    }

    // A file with data is refused by its extension alone.
    const std::string path = WriteFile("run.mbl", "1\t2\n");
    ScriptedDialogs dialogs;
    EXPECT_EQ(-1, ImportByMessage(kMsgImportTextFile, path));
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(S(L"IDSX_ERROR_IMPORTING_MBL"), dialogs.Shown()[0].text);
    ExpectUnchanged("mbl");
}

TEST_F(ImportFailure, ChooserOffersTheFilesOfTheRequestsKind)
{
    const std::string path = WriteFile("chosen.csv", "a,b\n1,2\n");
    // The menu command: the application object asks with a request of its own.
    ScriptedImport script({}, path);
    EXPECT_EQ(0, MessageToAppBrain(kMsgImportCSVFile, nullptr));
    ASSERT_EQ(1u, script.Shown().size());
    const GShownDialog& chooser = script.Shown()[0];
    EXPECT_EQ(L"FileChooser", chooser.kind);
    EXPECT_EQ(S(L"IDSX_CHOOSE_TEXTFILE_TO_IMPORT"), chooser.title);
    EXPECT_EQ(0u, chooser.text.find(L"Comma-Separated Values"));
    ASSERT_EQ(1u, DataSets().size());
    EXPECT_EQ(L"chosen", DataSet(0)->GetName());
    EXPECT_EQ((std::vector<cppstring>{L"a", L"b"}), Names(DataSet(0)));
    EXPECT_EQ(1u, GetAppBrain()->GetUndoCount());
}

TEST_F(ImportFailure, CancelledChooserSaysNothing)
{
    ScriptedImport script({kCancel}, WriteFile("never.txt", "1\t2\n"));
    EXPECT_EQ(-1, MessageToAppBrain(kMsgImportTextFile, nullptr));
    EXPECT_EQ(1u, script.Shown().size());
    ExpectUnchanged("cancelled");
}

TEST_F(ImportFailure, CommaSeparatedMessageImportsAsCommaSeparated)
{
    // 495 makes the kind 5 whatever the request said.
    const std::string path = WriteFile("run.txt", "\"x\",\"y\"\n1,2\n");
    ScriptedDialogs dialogs;
    EXPECT_EQ(0, ImportByMessage(kMsgImportCSVFile, path, kTextImportKindText));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ((std::vector<cppstring>{L"x", L"y"}), Names(DataSet(0)));
    EXPECT_TRUE(SameCells(ColumnAt(DataSet(0), 1), {N(2)}));
}
