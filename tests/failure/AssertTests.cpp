/*
 * Makes OSAssert fail in many ways and checks what each failure leaves behind: the dialog, the
 * report file, the trace or log lines and the exit status. A failure normally ends the process, so
 * most tests install ThrowingProcessExit, which turns the exit into a ProcessExit exception, and
 * ScriptedDialogs, which records the dialogs. The dialog's detail field ties the parts together:
 * it holds the path of the report, or the template's path when no report could be written. The
 * fixture supplies a temporary support folder and captures both output streams. The death tests at
 * the end let a child process really exit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "tests/strings/StringsTestSupport.h"

namespace
{
// Answers the application-error dialog through a function of the test.
class DialogHook
{
public:
    // The hook is shared by the whole process. Taking it away in the destructor matters because
    // the function may refer to local variables of the test that installed it.
    explicit DialogHook(GDialogAnswerHook hook) { SetDialogAnswerHook(std::move(hook)); }
    ~DialogHook() { SetDialogAnswerHook(nullptr); }
};

// A copy of the shipped support files, with stdout and stderr kept quiet.
class AssertFixture : public testing::Test
{
protected:
    AssertFixture() : fStrings(StringsFolder::Shipped{}) {}
    void SetUp() override
    {
        // Captures are started here and ended in TearDown. Reading captured output ends the
        // capture, so a test that reads it itself must start a new one before it finishes.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        // Both captures end before anything is printed; otherwise the printf below would be
        // swallowed as well.
        fOut = testing::internal::GetCapturedStdout();
        fErr = testing::internal::GetCapturedStderr();
        // Failure messages were captured too.
        if (HasFailure())
            std::printf("%s\n--- standard error ---\n%s\n", fOut.c_str(), fErr.c_str());
    }
    // The reports written into the temporary folder, by name.
    std::vector<std::string> ReportPaths() const
    {
        std::vector<std::string> paths;
        std::error_code ignored;
        // With the error code overload, a missing folder gives an empty list and no exception.
        for (const auto& entry : std::filesystem::directory_iterator(fStrings.TempPath(), ignored))
        {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 tests for a prefix. The dash matters: a plain
            // "ErrorReport.txt" in the folder is not counted as a report, and neither is one with
            // another extension.
            if (name.rfind("ErrorReport-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".txt")
                paths.push_back(entry.path().string());
        }
        // Directory entries come in no fixed order, so they are sorted to give the same list each
        // time.
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // The one report written (empty when there is none or more than one).
    std::string ReportPath() const
    {
        // An unexpected second report gives an empty path, so tests that compare with this path
        // notice it too.
        const std::vector<std::string> paths = ReportPaths();
        return paths.size() == 1 ? paths[0] : std::string();
    }
    std::string Report() const { return ReadFileBytes(ReportPath()); }

    StringsFolder fStrings;
    std::string fOut, fErr;
};

bool Contains(const cppstring& text, const cppstring& part) { return text.find(part) != cppstring::npos; }
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}

TEST_F(AssertFixture, TrueConditionReturnsTrueAndDoesNothing)
{
    ScriptedDialogs dialogs;
    // A true condition hands back true, and neither a dialog nor a report comes of it.
    EXPECT_TRUE(OSAssert(true, "GFile", "Func", 1, L"unused"));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(ReportPaths().empty());
}

TEST_F(AssertFixture, FirstFailureShowsTheDialogAndWritesTheReport)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // The exception is caught by hand because EXPECT_THROW would not give access to the status it
    // carries.
    try
    {
        OSAssert(false, "GFile", "Func", 42, L"boom");
        ADD_FAILURE() << "the failure returned";
    }
    catch (const ProcessExit& ended)
    {
        EXPECT_EQ(ended.status, kAssertExitStatus);
    }
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const GShownDialog& shown = dialogs.Shown()[0];
    EXPECT_EQ(shown.kind, L"AppError");
    // Only the first 28 characters are compared, the length of the expected opening.
    EXPECT_EQ(shown.text.compare(0, 28, L"Kelmora has met an internal "), 0) << Narrow(shown.text);
    EXPECT_TRUE(Contains(shown.text, L"\nAn internal check failed.")) << Narrow(shown.text);
    EXPECT_TRUE(Contains(shown.text, L"Message: boom\r\nSource: GFile, Func, line 42\r\n")) << Narrow(shown.text);
    EXPECT_EQ(Narrow(shown.detail), ReportPath());
    // A name of its own, readable by the user only.
    EXPECT_NE(ReportPath(), fStrings.TempPath() + "ErrorReport.txt");
    struct stat status {};
    // The mask keeps the permission bits; 0600 is read and write for the owner and nothing for
    // others.
    ASSERT_EQ(0, stat(ReportPath().c_str(), &status));
    EXPECT_EQ(0600u, unsigned(status.st_mode & 0777));

    std::string report = Report();
    EXPECT_EQ(report.compare(0, 20, "Kelmora error report"), 0) << report;
    // The template's placeholder must have been replaced by the report text.
    EXPECT_FALSE(Contains(report, "ReplaceMe"));
    EXPECT_TRUE(Contains(report, "Source file: GFile\r\nFunction: Func\r\nLine: 42\r\nMessage: boom\r\n")) << report;
    // Without an application object: no version and an empty dump.
    EXPECT_TRUE(Contains(report, "Application: Kelmora Build Date/Time: " + Narrow(GetBuildDateTime()))) << report;
    // The last 24 characters are the heading and its line ends, which shows that no dump follows
    // it.
    EXPECT_EQ(report.substr(report.size() - 24), "State of the program:\r\n\n") << report;
    // The stream that collects the state dump must be unset again, even though the failure left by
    // an exception.
    EXPECT_EQ(GetTraceDumpStream(), nullptr);
}

TEST_F(AssertFixture, ApplicationObjectAddsVersionAndStateDump)
{
    // The application object supplies the version and the state dump, so both must be in place
    // before the failure.
    ScopedAppBrain brain;
    GetAppPrefs()->ApplicationVersion = L"1.2.3";
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_THROW(OSAssert(false, "GFile", "Func", 42), ProcessExit);
    std::string report = Report();
    EXPECT_TRUE(Contains(report, "Application: Kelmora 1.2.3 Build Date/Time: ")) << report;
    const size_t state = report.find("State of the program:\r\n");
    ASSERT_NE(state, std::string::npos) << report;
    // The search starts at the heading, so the application's line has to be part of the dump and
    // not of the text above it.
    EXPECT_NE(report.find("Application ID: 2 Address: ", state), std::string::npos) << report;
    // The dump went into the report, not to standard output.
    EXPECT_FALSE(Contains(testing::internal::GetCapturedStdout(), "Application ID: 2"));
    // The check above ended the capture, and TearDown expects one to be running.
    testing::internal::CaptureStdout();
}

TEST_F(AssertFixture, EmptyMessageShowsNoneAndReportsNothing)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_THROW(OSAssert(false, "GFile", "Func", 3), ProcessExit);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The two outputs treat a missing message differently: the dialog says None, while the report
    // leaves the field empty.
    EXPECT_TRUE(Contains(dialogs.Shown()[0].text, L"Message: None\r\n"));
    EXPECT_TRUE(Contains(Report(), "Message: \r\n"));
}

TEST_F(AssertFixture, NegativeLineStaysAPlaceholderInTheDialogOnly)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_THROW(OSAssert(false, "GFile", "Func", -5, L"neg"), ProcessExit);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // A negative line number is not put into the dialog, whose marker stays as it is, but the
    // report prints it.
    EXPECT_TRUE(Contains(dialogs.Shown()[0].text, L"Source: GFile, Func, line %LINE%"));
    EXPECT_TRUE(Contains(Report(), "Line: -5\r\n"));
}

TEST_F(AssertFixture, NestedFailureGetsTheShortFormAndAThirdShowsNothing)
{
    std::vector<GShownDialog> shown;
    // The hook runs while a failure is being handled and fails again itself. The first dialog
    // raises GSecond, whose dialog raises GThird. Only two dialogs are recorded, because the third
    // failure shows none.
    DialogHook hook([&](const GShownDialog& dialog) {
        shown.push_back(dialog);
        if (shown.size() == 1)
            OSAssert(false, "GSecond", "Inner", 7, L"again");
        else
            OSAssert(false, "GThird", "Deepest", 9, L"third");
        // Gives the lambda its return value; it is reached only if the nested OSAssert returns.
        return -5;
    });
    ThrowingProcessExit exit;
    try
    {
        OSAssert(false, "GFirst", "Outer", 42, L"first");
        ADD_FAILURE() << "the failure returned";
    }
    catch (const ProcessExit& ended)
    {
        EXPECT_EQ(ended.status, kAssertExitStatus);
    }
    ASSERT_EQ(shown.size(), 2u);
    // The second dialog appends the place of the first failure (GFirst, Outer, 42) to its own
    // message, so the original cause is not lost.
    EXPECT_TRUE(Contains(shown[1].text, L"Message: again\n Second Error while Processing Error at:GFirstFile: "
                                        L"Outer\nLine Number: 42\r\nSource: GSecond, Inner, line 7"))
        << Narrow(shown[1].text);
    // The second failure writes its own report.
    EXPECT_TRUE(Contains(ReadFileBytes(Narrow(shown[1].detail)), "Source file: GSecond\r\n"));
}

TEST_F(AssertFixture, HandlerStartsCleanAfterReset)
{
    // Two separate failures in a row. If the state of round 0 were still set, round 1 would be
    // taken for a nested failure and its dialog would carry the "Second Error" text.
    for (int round = 0; round < 2; ++round)
    {
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        EXPECT_THROW(OSAssert(false, "GFile", "Func", 10 + round, L"round"), ProcessExit);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_FALSE(Contains(dialogs.Shown()[0].text, L"Second Error")) << round;
    }
}

TEST_F(AssertFixture, MissingTemplateGivesItsOwnPath)
{
    // Without a template no report is written. The dialog still names the template's path,
    // although no file is there, and the temporary folder stays empty.
    std::filesystem::remove(fStrings.SupportPath() + "ErrorReport.txt");
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_THROW(OSAssert(false, "GFile", "Func", 1), ProcessExit);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(Narrow(dialogs.Shown()[0].detail), fStrings.SupportPath() + "ErrorReport.txt");
    EXPECT_TRUE(std::filesystem::is_empty(fStrings.TempPath()));
}

TEST_F(AssertFixture, ATempFolderThatIsNoFolderOfTheUsersGivesTheTemplatePath)
{
    std::filesystem::remove_all(fStrings.TempPath());
    // The trailing slash is cut off so that a plain file can be created under the folder's own
    // name. Nothing can then be created below that path.
    const std::string folder = fStrings.TempPath().substr(0, fStrings.TempPath().size() - 1);
    std::ofstream(folder) << "in the way";
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_THROW(OSAssert(false, "GFile", "Func", 1), ProcessExit);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(Narrow(dialogs.Shown()[0].detail), fStrings.SupportPath() + "ErrorReport.txt");
}

TEST_F(AssertFixture, ReportNeverWritesThroughALinkInTheTempFolder)
{
    const std::string outside = fStrings.Folder().WriteFile("outside.txt", "keep");
    const std::string planted = fStrings.TempPath() + "ErrorReport.txt";
    // The link has the template's plain name and points to a file outside the folder. A report
    // written under that name would overwrite the outside file.
    std::filesystem::create_symlink(outside, planted);
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_THROW(OSAssert(false, "GFile", "Func", 1, L"linked"), ProcessExit);
    EXPECT_EQ(ReadFileBytes(outside), "keep");
    // The link must be neither followed nor replaced. ReportPath does not count it, since its name
    // lacks the dash.
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(Narrow(dialogs.Shown()[0].detail), ReportPath());
    EXPECT_TRUE(Contains(Report(), "Message: linked\r\n"));
}

TEST_F(AssertFixture, ASecondReportLeavesTheFirstAsItWas)
{
    std::vector<std::string> shownPaths;
    for (const wchar_t* message : {L"first", L"second"})
    {
        // Makes each pass a first failure; without the reset the second could be handled as nested
        // in the first.
        ResetAssertStateForTesting();
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        EXPECT_THROW(OSAssert(false, "GFile", "Func", 1, message), ProcessExit);
        ASSERT_EQ(1u, dialogs.Shown().size());
        shownPaths.push_back(Narrow(dialogs.Shown()[0].detail));
    }
    ASSERT_EQ(2u, ReportPaths().size());
    // Each report has a name of its own, so a later failure does not overwrite the evidence of an
    // earlier one.
    EXPECT_NE(shownPaths[0], shownPaths[1]);
    EXPECT_TRUE(Contains(ReadFileBytes(shownPaths[0]), "Message: first\r\n"));
    EXPECT_TRUE(Contains(ReadFileBytes(shownPaths[1]), "Message: second\r\n"));
}

TEST_F(AssertFixture, AReportThatCannotBeCreatedGivesTheTemplatePathAndTracesWhy)
{
    // A template name so long that no report name made from it can exist
    // (this holds for every user, the superuser too).
    const std::string name = "ErrorReport" + std::string(235, 'x') + ".txt";
    const std::string settings = fStrings.SupportPath() + "UserSettings.txt";
    std::string text = ReadFileBytes(settings);
    const std::string plain = "\"ErrorReport.txt\"";
    // Stops here if the setting is not found, because replace with npos as its position would
    // throw.
    ASSERT_NE(std::string::npos, text.find(plain));
    text.replace(text.find(plain), plain.size(), "\"" + name + "\"");
    fStrings.Folder().WriteFile("Support/UserSettings.txt", text);
    // The template's name has 11+235+4 = 250 characters, which fits the usual limit of 255, so
    // this file can be created. A report's name adds a dash and a distinguishing part and goes
    // over the limit.
    fStrings.Folder().WriteFile("Support/" + name, "ReplaceMe\n");
    // The settings file was changed on disk, so the string table is reset to make the new template
    // name take effect.
    ResetStringTableForTesting();

    ScriptedDialogs dialogs;
    {
        ThrowingProcessExit exit;
        EXPECT_THROW(OSAssert(false, "GFile", "Func", 1, L"nowhere"), ProcessExit);
    }
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(Narrow(dialogs.Shown()[0].detail), fStrings.SupportPath() + name);
    // The trace goes to standard output.
    const std::string out = testing::internal::GetCapturedStdout();
    // Starts a new capture for TearDown, since reading the trace ended the old one.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Contains(out, "Error report not written in " + fStrings.TempPath() + ": File name too long")) << out;
    EXPECT_TRUE(std::filesystem::is_empty(fStrings.TempPath()));
}

// The temporary folder's file system refuses the report's bytes (through
// its seam, which binds the superuser too): no report is left, the dialog
// names the template and the trace says why.
TEST_F(AssertFixture, AReportTheTempFolderDoesNotTakeGivesTheTemplatePathAndTracesWhy)
{
    std::vector<size_t> writes;
    // Returning false refuses the write. The recorded sizes prove that the report went through
    // this hook and did not fail earlier for another reason.
    SetFileWriteHook([&](size_t bytes) {
        writes.push_back(bytes);
        return false;
    });
    ScriptedDialogs dialogs;
    {
        ThrowingProcessExit exit;
        EXPECT_THROW(OSAssert(false, "GFile", "Func", 1, L"nowhere"), ProcessExit);
    }
    // Removed before the checks, because the hook refers to the local vector and would refuse
    // later writes too.
    SetFileWriteHook(nullptr);
    EXPECT_FALSE(writes.empty()) << "the report's bytes went to the seam";
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(Narrow(dialogs.Shown()[0].detail), fStrings.SupportPath() + "ErrorReport.txt");
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // A refused write is reported as a full disk, hence the text for ENOSPC.
    EXPECT_TRUE(Contains(out, "Error report not written in " + fStrings.TempPath() + ": " + std::strerror(ENOSPC)))
        << out;
    EXPECT_TRUE(ReportPaths().empty());
    // The folder is checked as a whole, so a half-written file under any other name would be
    // noticed too.
    EXPECT_TRUE(std::filesystem::is_empty(fStrings.TempPath()));
}

TEST_F(AssertFixture, AnHTMLTemplateGetsEveryInsertedTextEscaped)
{
    const std::string settings = fStrings.SupportPath() + "UserSettings.txt";
    std::string text = ReadFileBytes(settings);
    const std::string plain = "\"ErrorReport.txt\"";
    ASSERT_NE(std::string::npos, text.find(plain));
    text.replace(text.find(plain), plain.size(), "\"ErrorReport.html\"");
    fStrings.Folder().WriteFile("Support/UserSettings.txt", text);
    fStrings.Folder().WriteFile("Support/ErrorReport.html", "<html><body><pre>ReplaceMe</pre></body></html>\n");
    ResetStringTableForTesting();

    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // The arguments together hold the five characters that need escaping in HTML: <, >, &, and
    // both kinds of quotes.
    EXPECT_THROW(OSAssert(false, "G<File>", "Func&Co", 4, L"<b>x</b> \"q\" 'a'"), ProcessExit);
    ASSERT_EQ(1u, dialogs.Shown().size());
    // The path comes from the dialog, since ReportPath looks for .txt files only and this report
    // takes the .html extension of its template.
    const std::string path = Narrow(dialogs.Shown()[0].detail);
    EXPECT_EQ(".html", path.substr(path.size() - 5)) << path;
    EXPECT_EQ(0u, path.rfind(fStrings.TempPath() + "ErrorReport-", 0)) << path;
    const std::string report = ReadFileBytes(path);
    // Only inserted texts are escaped; the template's own tags must come through unchanged.
    EXPECT_EQ(0u, report.rfind("<html><body><pre>", 0)) << report;
    EXPECT_TRUE(Contains(report, "Message: &lt;b&gt;x&lt;/b&gt; &quot;q&quot; &#39;a&#39;\r\n")) << report;
    EXPECT_TRUE(Contains(report, "Source file: G&lt;File&gt;\r\nFunction: Func&amp;Co\r\n")) << report;
    EXPECT_FALSE(Contains(report, "<b>"));
}

TEST_F(AssertFixture, MarkersInsideAnInsertedTextStayAsTheyAre)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // The message contains the names of markers. They must survive, so text that has been inserted
    // is not searched for markers again.
    EXPECT_THROW(OSAssert(false, "GFile", "Func", 5, L"keep %LINE%, %FILE% and %STATEDUMP%"), ProcessExit);
    EXPECT_TRUE(Contains(Report(), "Message: keep %LINE%, %FILE% and %STATEDUMP%\r\n")) << Report();
}

TEST_F(AssertFixture, OpenLogReceivesTheFailure)
{
    std::string logPath = fStrings.Path() + "log.txt";
    GTLXStream* stream = new GTLXStream;
    cppstring widePath = ConvertUTF8ToWide(logPath);
    ASSERT_TRUE(stream->fBuffer.Open(widePath.c_str(), std::ios_base::out));
    // From here the failure is also written to this log, so the stream must be open before
    // OSAssert runs.
    SetLogStream(stream);
    {
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        EXPECT_THROW(OSAssert(false, "GFile", "Func", 42, L"boom"), ProcessExit);
    }
    // Closed before the file is read, so that buffered lines have reached the disk.
    CloseLogFile();
    std::string log = ReadFileBytes(logPath);
    EXPECT_TRUE(Contains(log, " GAssert AssertDialog:")) << log;
    // The log line gives the message, file, function and line number in that order.
    EXPECT_TRUE(Contains(log, " Assert Failed! boom GFile Func 42\n")) << log;
}

TEST(AssertDeathTest, FailureEndsTheProcessWithItsStatus)
{
    // In this style the child process starts the test program anew instead of carrying on from a
    // fork, which is the more reliable way when threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StringsFolder strings(StringsFolder::Shipped{});
    // No dialog or exit replacement is installed, so the text goes to standard error and the
    // process really ends. Exiting skips the destructors of local variables, so the child's folder
    // is registered for removal first. The extra parentheses keep the comma expression a single
    // macro argument.
    EXPECT_EXIT((RemoveAtProcessExit(strings), OSAssert(false, "GFile", "Func", 42, L"boom")),
                testing::ExitedWithCode(kAssertExitStatus),
                "Kelmora has met an internal error.*Message: boom.*Source: GFile, Func, line 42");
}

TEST(AssertDeathTest, FailureOnAWorkerThreadEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StringsFolder strings(StringsFolder::Shipped{});
    // The main thread is waiting in join when the worker fails. If only the worker ended, join
    // would return and the expected exit would not happen.
    EXPECT_EXIT((RemoveAtProcessExit(strings),
                 std::thread([] { OSAssert(false, "GWorker", "Run", 3, L"in a worker"); }).join()),
                testing::ExitedWithCode(kAssertExitStatus), "Message: in a worker");
}
