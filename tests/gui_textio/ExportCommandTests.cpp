// The export commands with their file chooser, files that cannot be written,
// and the text a copy puts on the clipboard.
#include "tests/textio/TextIOTestSupport.h"

#include <unistd.h>

#include "core/objects/GTemporaryObjects.h"
#include "gui/shell/LXClipboard.h"

namespace
{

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

TEST_F(ExportCommand, WritesTheChosenFile)
{
    struct Case
    {
        int message;
        const char* offered;
    };
    const Case cases[] = {{kMsgExportText, ".txt"}, {kMsgExportGIS, ".txt"}, {kMsgExportCSV, ".csv"}};
    for (const Case& c : cases)
    {
        const std::string path = fFiles.Path() + "export" + std::to_string(c.message);
        ChoosePath(path);
        ScriptedDialogs dialogs;
        EXPECT_EQ(0, MessageToAppBrain(c.message, nullptr));
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(L"FileChooser", dialogs.Shown()[0].kind);
        EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(ConvertUTF8ToWide(c.offered)));
        EXPECT_EQ(Expected(c.message), ReadFileBytes(path));
    }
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
    std::vector<Case> cases = {{fFiles.Path() + "no folder/out.csv", L"IDSX_EXPORT_CANNOT_CREATE"}};
    // A disk that is always full.
    if (access("/dev/full", W_OK) == 0)
        cases.push_back({"/dev/full", L"IDSX_EXPORT_WRITE_FAILED"});
    for (const Case& c : cases)
    {
        ChoosePath(c.path);
        ScriptedDialogs dialogs;
        EXPECT_EQ(-1, MessageToAppBrain(kMsgExportCSV, nullptr)) << c.path;
        ASSERT_EQ(2u, dialogs.Shown().size()) << c.path;
        EXPECT_EQ(L"MessageBox", dialogs.Shown()[1].kind);
        EXPECT_EQ(Problem(c.key, c.path), dialogs.Shown()[1].text);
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
