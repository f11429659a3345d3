// Two starts of the real program: a copy of the same user in the same
// session asks whether to quit; a copy of another session, or what a killed
// copy left behind, asks nothing.  No process is started for the check.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

// Named: the suite's files are compiled together.
namespace another_copy_program
{
constexpr int kNo = -9;
constexpr int kYes = -8;
constexpr int kClosed = -4;

std::string AnotherCopyText()
{
    std::string text = ConvertWideToUTF8(GetStringByKey(L"IDSX_ANOTHER_INSTANCE"));
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return text;
}

// The lock files in the folder and the folders below it.
size_t LockFilesIn(const std::string& folder)
{
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.path().extension() == ".lock")
            ++count;
    return count;
}

enum class First
{
    Running,          // the first copy runs on
    Killed,           // the first copy was killed
};

struct CopyCase
{
    const char* name;
    bool runtimeFolder;     // both are given the runtime folder
    bool sameSession;       // the second runs in the first's session
    First first;
    bool asked;             // the second asks whether to quit
    int answer;             // and is answered so
};

class AnotherCopyProgram : public ProgramTest, public ::testing::WithParamInterface<CopyCase>
{
};

TEST_P(AnotherCopyProgram, OnlyARunningCopyOfTheSameUserAndSessionIsCounted)
{
    const CopyCase& c = GetParam();
    if (!c.runtimeFolder)
        fRun.UseNoRuntimeFolder();
    fRun.AnswerDialogs({kNo});
    fRun.Start();
    ProgramWindow firstWindow;
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - ", &firstWindow)) << fRun.Report();
    const std::string lockFolder = c.runtimeFolder ? fRun.RuntimeFolder() : fRun.TempFolder();
    ASSERT_EQ(LockFilesIn(lockFolder), 1u) << "the first copy holds a lock there";
    if (c.first == First::Killed)
    {
        ASSERT_EQ(kill(fRun.Pid(), SIGKILL), 0);
        int status = 0;
        ASSERT_TRUE(fRun.WaitForEnd(&status));
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(LockFilesIn(lockFolder), 1u) << "the killed copy left its lock file";
    }

    ProgramRun second;
    second.ShareSessionOf(fRun);
    if (!c.sameSession)
        second.SetSession("another-session");
    if (c.asked)
        second.AnswerDialogs({kNo, c.answer});
    else
        second.AnswerDialogs({kNo});
    second.Start();
    ProgramWindow secondWindow;
    if (c.asked && c.answer == kYes)
        EXPECT_EQ(second.WaitForExit(), 0) << second.Report();
    else
        ASSERT_TRUE(second.WaitForWindow("Kelmora - ", &secondWindow)) << second.Report();

    const std::vector<ShownInProgram> dialogs = second.Dialogs();
    ASSERT_EQ(dialogs.size(), c.asked ? 2u : 1u) << second.Report();
    if (c.asked)
    {
        EXPECT_EQ(dialogs[1].kind, "YesNo");
        EXPECT_EQ(dialogs[1].text, AnotherCopyText());
    }
    EXPECT_TRUE(fRun.PsCalls().empty());
    EXPECT_TRUE(second.PsCalls().empty());

    if (second.IsRunning())
    {
        second.Close(secondWindow);
        EXPECT_EQ(second.WaitForExit(), 0) << second.Report();
    }
    if (c.first == First::Running)
    {
        ASSERT_TRUE(fRun.IsRunning()) << fRun.Report();
        fRun.Close(firstWindow);
        EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
        EXPECT_EQ(fRun.Dialogs().size(), 1u) << fRun.Report();
    }
}

// A copy started beside a running one while a recovery file that a killed
// copy left lies in the cache folder: the question whether to quit is drawn
// and waits for the person; answered No, the recovery question follows and
// the copy starts.
TEST_F(ProgramTest, AnotherCopysQuestionIsDrawnAndAnsweredBeforeTheRecoveryQuestion)
{
    const std::string recovery = fRun.TempFolder() + ConvertWideToUTF8(GetStringByKey(L"IDSX_QK_AUTOSAVE_FILE_NAME"));
    std::filesystem::create_directories(fRun.TempFolder());
    std::filesystem::permissions(fRun.TempFolder(), std::filesystem::perms::owner_all);
    SaveTableDocument(recovery, GColor(0xFFFF, 0xFFFF, 0xFFFF), GColor(0, 0, 0), 3);
    // The first copy leaves the recovery question unanswered: the file stays.
    fRun.AnswerDialogs({kNo, kClosed});
    fRun.Start();
    ProgramWindow firstWindow;
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - ", &firstWindow)) << fRun.Report();
    ASSERT_TRUE(fRun.WaitForDialogs(2)) << fRun.Report();

    ProgramRun second;
    second.ShareSessionOf(fRun);
    second.AnswerDialogs({kNo, kByThePerson, kClosed});
    second.Start();
    ProgramWindow question;
    ASSERT_TRUE(second.Until([&] {
        for (const ProgramWindow& window : second.Windows())
            if (window.title == "Kelmora")
            {
                question = window;
                return true;
            }
        return false;
    })) << second.Report();
    // Its text drawn in black on the dialog's grey.
    ASSERT_TRUE(second.Until([&] {
        const Screenshot shot = TakeScreenshot(question);
        return FindPixels(shot, 0x000000, 0, shot.width, 0, shot.height, 48).count > 100;
    })) << "the question is drawn\n" << second.Report();
    ProgramInput keys;
    ASSERT_TRUE(keys.Ready()) << "the X server's test extension";
    keys.Focus(question.id);
    // No, by its mnemonic: the question closes.
    keys.PressWithAlt('n', false);

    ASSERT_TRUE(second.WaitForDialogs(3)) << second.Report();
    const std::vector<ShownInProgram> dialogs = second.Dialogs();
    EXPECT_EQ(dialogs[1].kind, "YesNo");
    EXPECT_EQ(dialogs[1].text, AnotherCopyText());
    EXPECT_EQ(dialogs[1].response, kNo) << "answered by the person";
    EXPECT_EQ(dialogs[2].kind, "Custom") << "the recovery question after it";
    EXPECT_EQ(dialogs[2].title, ConvertWideToUTF8(GetStringByKey(L"IDSX_RECOVERED_DATA_TITLE")));
    ProgramWindow secondWindow;
    ASSERT_TRUE(second.WaitForWindow("Kelmora - ", &secondWindow)) << second.Report();
    EXPECT_TRUE(std::filesystem::exists(recovery)) << "the question closed unanswered keeps the file";

    second.Close(secondWindow);
    EXPECT_EQ(second.WaitForExit(), 0) << second.Report();
    fRun.Close(firstWindow);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AnotherCopyProgram,
    ::testing::Values(CopyCase{"SameSessionAnsweredYesEnds", true, true, First::Running, true, kYes},
                      CopyCase{"SameSessionWithoutRuntimeFolderAnsweredNoStarts", false, true, First::Running, true,
                               kNo},
                      CopyCase{"AnotherSessionIsNotCounted", true, false, First::Running, false, 0},
                      CopyCase{"AnotherSessionWithoutRuntimeFolderIsNotCounted", false, false, First::Running,
                               false, 0},
                      CopyCase{"AKilledCopysLockIsNotCounted", true, true, First::Killed, false, 0}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });
}   // namespace another_copy_program
