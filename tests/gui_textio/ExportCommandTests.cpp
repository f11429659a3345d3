// The export commands with their file chooser, files that cannot be written,
// and the text a copy puts on the clipboard.
#include "tests/textio/TextIOTestSupport.h"

#include <unistd.h>

#include "core/objects/GTemporaryObjects.h"
#include "gui/shell/LXClipboard.h"

namespace
{
constexpr int kNo = -9;

class ExportCommand : public TextIOTest
{
protected:
    ExportCommand()
    {
        fRun = AddDataSet(L"Run 1");
        AddColumn(fRun, L"Time", L"s", {0, 1});
        AddColumn(fRun, L"Temp", L"\u00B0C", {20, 21});
    }
    ~ExportCommand() override { SetChosenPathHook(nullptr); }

    void ChoosePath(const std::string& path)
    {
        const cppstring wide = ConvertUTF8ToWide(path);
        SetChosenPathHook([wide](const GShownDialog&) { return wide; });
    }
    cppstring Problem(const wchar_t* key, const std::string& path) const
    {
        return ReplaceAll(S(key), S(L"IDSX_EXPORT_FILE_SUB"), GetFileNameFromPath(ConvertUTF8ToWide(path)));
    }
    // What the data world writes for the message into a stream of text.
    std::string Expected(int message)
    {
        std::wostringstream out;
        fWorld->Message(message, static_cast<std::wostream*>(&out));
        return ConvertWideToUTF8(out.str());
    }

    ScopedTimeZone fZone{"UTC"};
    ScopedClock fClock{1614848700};
    GDataSet* fRun;
};
}   // namespace

// A name typed without an extension is written with the kind's; a name
// with one is written as typed.
TEST_F(ExportCommand, WritesTheChosenFile)
{
    struct Case
    {
        int message;
        const char* offered;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {{kMsgExportText, ".txt", "text", "text.txt"},
                          {kMsgExportGIS, ".txt", "gis", "gis.txt"},
                          {kMsgExportCSV, ".csv", "table", "table.csv"},
                          {kMsgExportCSV, ".csv", "table.dat", "table.dat"}};
    for (const Case& c : cases)
    {
        ChoosePath(fFiles.Path() + c.typed);
        ScriptedDialogs dialogs;
        EXPECT_EQ(0, MessageToAppBrain(c.message, nullptr)) << c.typed;
        ASSERT_EQ(1u, dialogs.Shown().size()) << c.typed;
        EXPECT_EQ(L"FileChooser", dialogs.Shown()[0].kind);
        EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(ConvertUTF8ToWide(c.offered)));
        EXPECT_EQ(Expected(c.message), ReadFileBytes(fFiles.Path() + c.written)) << c.typed;
        if (std::string(c.typed) != c.written)
        {
            EXPECT_NE(0, access((fFiles.Path() + c.typed).c_str(), F_OK)) << c.typed;
        }
    }
}

// No at the replace question brings the chooser back; the same name chosen
// again ends the export as a Cancel and the file is kept.
TEST_F(ExportCommand, ANameRefusedAtTheReplaceQuestionAndChosenAgainCancels)
{
    fFiles.WriteFile("taken.csv", "kept");
    ChoosePath(fFiles.Path() + "taken");
    ScriptedDialogs dialogs({-5, kNo});
    EXPECT_EQ(0, MessageToAppBrain(kMsgExportCSV, nullptr));
    ASSERT_EQ(3u, dialogs.Shown().size());
    EXPECT_EQ(L"FileChooser", dialogs.Shown()[0].kind);
    EXPECT_EQ(L"YesNo", dialogs.Shown()[1].kind);
    EXPECT_EQ(L"FileChooser", dialogs.Shown()[2].kind);
    EXPECT_EQ(L"taken.csv", dialogs.Shown()[2].text);
    EXPECT_EQ("kept", ReadFileBytes(fFiles.Path() + "taken.csv"));
}

TEST_F(ExportCommand, CancelledChooserWritesNothingAndSaysNothing)
{
    const std::string path = fFiles.Path() + "never.txt";
    ChoosePath(path);
    ScriptedDialogs dialogs({kCancel});
    EXPECT_EQ(0, MessageToAppBrain(kMsgExportText, nullptr));
    EXPECT_EQ(1u, dialogs.Shown().size());
    EXPECT_NE(0, access(path.c_str(), F_OK));
}

TEST_F(ExportCommand, FilesThatCannotBeWrittenAreTold)
{
    struct Case
    {
        std::string path;
        const wchar_t* key;
    };
    std::vector<Case> cases = {{fFiles.Path() + "no folder/out.csv", L"IDSX_EXPORT_CANNOT_CREATE"},
                               {fFiles.Path() + "no folder/out", L"IDSX_EXPORT_CANNOT_CREATE"}};
    // A disk that is always full, under a name that has its extension.
    const std::string full = fFiles.Path() + "full.csv";
    if (access("/dev/full", W_OK) == 0)
    {
        ASSERT_EQ(0, symlink("/dev/full", full.c_str()));
        cases.push_back({full, L"IDSX_EXPORT_WRITE_FAILED"});
    }
    for (const Case& c : cases)
    {
        ChoosePath(c.path);
        ScriptedDialogs dialogs;
        EXPECT_EQ(-1, MessageToAppBrain(kMsgExportCSV, nullptr)) << c.path;
        ASSERT_EQ(2u, dialogs.Shown().size()) << c.path;
        EXPECT_EQ(L"MessageBox", dialogs.Shown()[1].kind);
        const std::string written = c.path.size() > 4 && c.path.compare(c.path.size() - 4, 4, ".csv") == 0 ? c.path : c.path + ".csv";
        EXPECT_EQ(Problem(c.key, written), dialogs.Shown()[1].text);
    }
}

TEST_F(ExportCommand, CopyPutsTheTextExportOnTheClipboard)
{
    // The data set's block, then the loose column in a block of its own
    // under the blank name; the copy it needed is gone afterwards.
    GDataSet* other = AddDataSet(L"Run 2");
    GColumn* loose = AddColumn(other, L"Speed", L"m/s", {3.5});
    ASSERT_EQ(0, fWorld->DataObjectsToTextExport({fRun->GetID(), loose->GetID()}));

    const std::vector<uint32_t> runOnly{fRun->GetID()};
    std::wostringstream expected;
    fWorld->TextExportDataSets(expected, &runOnly);
    const cppstring runBlock = expected.str();
    const size_t afterMarker = runBlock.find(L"\r\n") + 2;
    const cppstring fileLine = runBlock.substr(afterMarker, runBlock.find(L"\r\n", afterMarker) - afterMarker);
    const cppstring text = runBlock + S(L"IDSX_TALBRIX_FORMAT2") + L"\r\n" + fileLine + L"\r\n" + S(L"IDSX_BLANK") +
                           L"\r\nSpeed\r\nS\r\nm/s\r\n\r\n3.5\r\n";
    EXPECT_EQ(ConvertWideToUTF8(text), std::string(GetClipboard()->GetKeptText()));
    EXPECT_EQ(0u, GetAppBrain()->GetTemporaryObjects()->GetChildCount());
}
