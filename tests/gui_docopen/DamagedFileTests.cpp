// Files that are damaged or are no documents: each ends in its dialog and
// leaves a new, usable document; none crashes or hangs.
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"

#include <cstdint>
#include <sys/stat.h>

#include "core/data/GColumn.h"
#include "core/dialogs/GAppErrorDlg.h"
#include "gui/dialogs/LXDialog.h"

namespace
{
// Writes a small document as text, spoils it in a different way per test, opens it through the
// fixture and compares the dialog and what is left behind. SampleText supplies the sound text,
// Damaged and BadTag build the expected messages from the string table, and ErrorMessage cuts a
// shown dialog down to its comparable part. The later tests look at one consequence each: the
// startup file, cuts at many places, the error report and its button. ScriptedDialogs must exist
// before Open, since it records what Open shows.
class DamagedFiles : public DocumentFilesTest
{
protected:
    // A saved document with a data set, as text.
    cppstring SampleText()
    {
        GDataSet* run = World()->NewDataSet(L"Run 1");
        GColumn* column = run->NewColumn(L"Time");
        for (double v : {0.0, 1.0, 2.0})
            column->AppendValue(v);
        const cppstring text = SavedText();
        // Empties the world again, so that a data set called Run 1 found after an open can only
        // have come from the file.
        World()->DeleteAllChildren();
        return text;
    }
    cppstring Damaged(const std::string& path) const
    {
        return ReplaceAll(S(L"IDSX_BAD_FILE_PARSING"), S(L"IDSX_BAD_FILE_PARSING_FILE_SUB"),
                          ConvertUTF8ToWide(path));
    }
    cppstring BadTag(const cppstring& tag, const std::string& path) const
    {
        // The tag goes in first and the path second; both messages share the same placeholder key
        // for the file.
        const cppstring withTag =
            ReplaceAll(S(L"IDSX_BAD_TAG_FILE_PARSING"), S(L"IDSX_BAD_TAG_FILE_PARSING_TAG_SUB"), tag);
        return ReplaceAll(withTag, S(L"IDSX_BAD_FILE_PARSING_FILE_SUB"), ConvertUTF8ToWide(path));
    }
    // The application-error dialog's first line is the message.
    static cppstring ErrorMessage(const GShownDialog& shown) { return shown.text.substr(0, shown.text.find(L'\n')); }
};

TEST_F(DamagedFiles, EachEndsInItsDialogWithANewDocument)
{
    const cppstring text = SampleText();
    const std::string utf8 = ConvertWideToUTF8(text);
    const cppstring mark = L"  <FileCoherence>1</FileCoherence>\n";
    // The search runs from the end, because the case below must lose the last mark and keep what
    // stands before it.
    const size_t lastMark = text.rfind(mark);
    ASSERT_NE(cppstring::npos, lastMark);
    // Moves on from the halfway point to the start of the next line, so this cut falls between
    // lines; cuts inside a line are left to CutAnywhereTheFileStillLeavesAUsableDocument.
    const size_t middleLine = text.find(L'\n', text.size() / 2) + 1;
    std::string garbage;
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i)
    {
        // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same bytes on every
        // run. The first step yields 3554416254, whose bits 16 to 23 make the byte 0xDC.
        seed = seed * 1103515245u + 12345u;
        garbage.push_back(char(seed >> 16));
    }

    struct Case
    {
        const char* label;
        std::string path;
        cppstring kind;
        cppstring message;
    };
    const std::string truncated = WriteText("truncated.cmbl", text.substr(0, middleLine));
    const std::string oneMark = WriteText("onemark.cmbl", text.substr(0, lastMark) + text.substr(lastMark + mark.size()));
    // The saved first line is dropped and written anew, with the unknown element directly behind
    // it; the rest stays intact, so only the tag can be complained of.
    const std::string unknown =
        WriteText("unknown.cmbl", L"<Document>\n<Bogus>1</Bogus>\n" + text.substr(text.find(L'\n') + 1));
    // Compresses the whole text, then overwrites the same file with the first half of its bytes.
    // The gzip header survives, but the stream ends early.
    const std::string gzipCut = [&] {
        const std::string path = WriteGzip("cut.cmbl", utf8);
        const std::string bytes = ReadFileBytes(path);
        return fFiles.WriteFile("cut.cmbl", bytes.substr(0, bytes.size() / 2));
    }();
    const std::string noise = fFiles.WriteFile("noise.cmbl", garbage);
    const std::string empty = fFiles.WriteFile("empty.cmbl", "");
    const Case cases[] = {
        {"truncated", truncated, L"AppError", Damaged(truncated)},
        {"one coherence mark", oneMark, L"AppError", Damaged(oneMark)},
        {"unknown tag", unknown, L"AppError", BadTag(L"Bogus", unknown)},
        {"gzip cut short", gzipCut, L"AppError", Damaged(gzipCut)},
        // Random bytes are no text: never offered to the import.
        {"garbage", noise, L"MessageBox",
         ReplaceAll(S(L"IDSX_FILE_NEITHER_DOCUMENT_NOR_TEXT"), S(L"IDSX_FILE_OPEN_FAILED_NAME"), ConvertUTF8ToWide(noise))},
        // Parsed, but no document: offered to the text import.
        {"empty file", empty, L"YesNo", S(L"IDSX_FILE_ERROR")},
    };
    for (const Case& c : cases)
    {
        // Stands for the data open before the damaged file; ExpectFreshDocument fails if a data
        // set of this name remains.
        World()->NewDataSet(L"Before");
        fDocument->SetModified(false);
        // Answering No declines the text import offered for the empty file. A new object per case
        // keeps the dialogs of earlier cases out of Shown.
        ScriptedDialogs dialogs({}, kNo);
        // OpenFile returns true even for these files, so the result alone doesn't tell damage; the
        // dialog and the fresh document do.
        ASSERT_TRUE(Open(c.path)) << c.label;
        ASSERT_FALSE(dialogs.Shown().empty()) << c.label;
        const GShownDialog& shown = dialogs.Shown()[0];
        EXPECT_EQ(c.kind, shown.kind) << c.label;
        // An application error carries more text after its message, so only its first line is
        // compared; other kinds are compared whole.
        EXPECT_EQ(c.message, shown.kind == L"AppError" ? ErrorMessage(shown) : shown.text) << c.label;
        ExpectFreshDocument(c.label);
    }
}

TEST_F(DamagedFiles, ADamagedStartupFileLeavesNothingOfItself)
{
    const cppstring text = SampleText();
    const std::string path = WriteText("startup.cmbl", text.substr(0, text.rfind(L"  <FileCoherence>")));
    GetAppPrefs()->StartupFileReadOnly = false;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(Open(path, true));
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"AppError", dialogs.Shown()[0].kind);
    ExpectFreshDocument("startup file");
}

TEST_F(DamagedFiles, CutAnywhereTheFileStillLeavesAUsableDocument)
{
    const cppstring text = SampleText();
    // The added 1 keeps the step above zero and the cuts to 37 at most: 1000 characters give a
    // step of 28 and 36 cuts, from 0 to 980. Cut 0 is an empty file, and the whole text is never
    // reached.
    for (size_t cut = 0; cut < text.size(); cut += text.size() / 37 + 1)
    {
        const std::string path = WriteText("cut.cmbl", text.substr(0, cut));
        ScriptedDialogs dialogs({}, kNo);
        ASSERT_TRUE(Open(path)) << cut;
        ASSERT_EQ(1u, dialogs.Shown().size()) << cut;
        const cppstring kind = dialogs.Shown()[0].kind;
        EXPECT_TRUE(kind == L"AppError" || kind == L"YesNo") << cut << ": " << kind;
        ExpectFreshDocument("cut at " + std::to_string(cut));
    }
}

TEST_F(DamagedFiles, TheReportHoldsTheFilesTextAsItWasRead)
{
    const cppstring text = SampleText();
    // The added markup characters would show up as entities if the report escaped them.
    const std::string path =
        WriteText("onemark.cmbl", text.substr(0, text.rfind(L"  <FileCoherence>")) + L"<b>x</b> & \"more\"\n");
    ScriptedDialogs dialogs;
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(L"AppError", dialogs.Shown()[0].kind);
    const std::string reportPath = ConvertWideToUTF8(dialogs.Shown()[0].detail);
    const std::string report = ReadFileBytes(reportPath);
    // A report file of its own in the temporary folder, the user's only.
    EXPECT_EQ(fTop.TempPath(), reportPath.substr(0, reportPath.rfind('/') + 1));
    // A reverse search from position 0 can match only at the start, so the result 0 means the name
    // has this prefix.
    EXPECT_EQ(0u, reportPath.substr(reportPath.rfind('/') + 1).rfind("ErrorReport-", 0)) << reportPath;
    struct stat status {};
    ASSERT_EQ(0, stat(reportPath.c_str(), &status));
    EXPECT_EQ(0600u, unsigned(status.st_mode & 0777));
    EXPECT_NE(std::string::npos, report.find("Source file: GDocument")) << report.substr(0, 400);
    EXPECT_NE(std::string::npos, report.find("Function: OpenFile"));
    // The plain-text template takes the file's text as it is.
    EXPECT_NE(std::string::npos, report.find("<b>x</b> & \"more\"")) << report;
    EXPECT_NE(std::string::npos, report.find("<DataObjectName>Time</DataObjectName>"));
    EXPECT_EQ(std::string::npos, report.find("&lt;"));
    EXPECT_EQ(std::string::npos, report.find("&amp;"));
}

TEST_F(DamagedFiles, TheErrorDialogsReportButtonOpensTheReportAndTheDialogStays)
{
    const cppstring text = SampleText();
    // The underscore in the name matters: a GTK label that reads mnemonics would swallow it, and
    // the comparison with the message would fail.
    const std::string path = WriteText("cut_file.cmbl", text.substr(0, text.rfind(L"  <FileCoherence>")));
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    std::string label;
    bool stayed = false;
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        auto* message = dynamic_cast<Gtk::Label*>(view.GetControl(GAppErrorDlg::kMessageLabelID));
        if (message != nullptr)
            label = message->get_text();
        auto* report = dynamic_cast<Gtk::Button*>(view.GetControl(GAppErrorDlg::kReportButtonID));
        if (report != nullptr)
        {
            // Two presses show that the first neither closes the dialog nor uses up the report;
            // both must open the same path.
            report->clicked();
            report->clicked();
        }
        // Has to be read before OK is pressed.
        stayed = view.get_visible();
        auto* ok = dynamic_cast<Gtk::Button*>(view.GetControl(10000));
        if (ok != nullptr)
            ok->clicked();
    });
    // The damaged file is not taken: a new document stands in its place.
    EXPECT_FALSE(OpenAsFileMenuDoes(path));
    // The hook refers to a local vector, so it is removed before the first assertion that can
    // leave the test.
    SetOpenURLHook(nullptr);
    ASSERT_TRUE(ran) << "no error dialog";
    EXPECT_TRUE(stayed);
    // The message (its path as it is), a line feed and the empty details.
    EXPECT_EQ(ConvertWideToUTF8(Damaged(path)) + "\n", label);
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ(opened[0], opened[1]);
    const std::string reportPath = ConvertWideToUTF8(opened[0]);
    EXPECT_EQ(0u, reportPath.rfind(fTop.TempPath() + "ErrorReport-", 0)) << reportPath;
    EXPECT_NE(std::string::npos, ReadFileBytes(reportPath).find("Function: OpenFile"));
    ExpectFreshDocument("after the error dialog");
}

TEST_F(DamagedFiles, ALargeFileIsNotCopiedIntoTheReport)
{
    cppstring text = SampleText();
    const size_t end = text.rfind(L"  <FileCoherence>");
    // Comments the reader passes over make the file larger than the cutoff.
    cppstring padded = text.substr(0, end);
    const cppstring filler = L"<Comment>" + cppstring(1000, L'x') + L"</Comment>\n";
    // Each filler line has 1020 characters, so the loop stops between 60000 and 61019.
    while (padded.size() < 60000)
        padded += filler;
    const std::string path = WriteText("large.cmbl", padded);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(1u, dialogs.Shown().size());
    const std::string report = ReadFileBytes(ConvertWideToUTF8(dialogs.Shown()[0].detail));
    EXPECT_NE(std::string::npos, report.find("File too large to load in webpage."));
    // Ten x in a row would appear if even a small piece of the filler had been copied.
    EXPECT_EQ(std::string::npos, report.find("xxxxxxxxxx"));
}
}
