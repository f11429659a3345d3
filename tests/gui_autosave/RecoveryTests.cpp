// The recovery question at start-up: the document auto-saved by a run that
// did not end normally comes back, untitled and unsaved, when the user asks
// for it; the files stay until it came back or the user chose to delete them.
#include "tests/autosave/AutoSaveTestSupport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessenger.h"
#include "gui/menus/LXMenuManager.h"

extern char** environ;

namespace
{

std::string S8(const wchar_t* key) { return ConvertWideToUTF8(GetStringByKey(key)); }

mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

class Recovery : public AutoSaveTest
{
protected:
    // A session that auto-saved and then ended without its normal end: the
    // recovery files stay behind.  What the data world held is returned.
    // With stopping, the process was stopped (a logout's signal) rather
    // than ended in the middle of its work.
    DataSnapshot LeaveRecoveryFiles(bool stopping = false)
    {
        Start();
        AddTwoRuns();
        if (stopping)
            EXPECT_TRUE(fBrain->AutoSaveBeforeEnding());
        else
            fBrain->DoAutoSaveToFile();
        const DataSnapshot saved = TakeDataSnapshot(World());
        const std::string recovery = RecoveryPath();
        const std::string aside = fFiles.Path() + "aside";
        std::filesystem::copy_file(recovery, aside);
        std::filesystem::copy_file(recovery + ".bin", aside + ".bin");
        Destroy();
        std::filesystem::rename(aside, recovery);
        std::filesystem::rename(aside + ".bin", recovery + ".bin");
        return saved;
    }
    // Start-up with its recovery check, answered by the script.
    void StartUpAnswering(std::vector<int> answers)
    {
        // The former script's end would take the new script's hook with it.
        fDialogs.reset();
        fDialogs.reset(new ScriptedDialogs(std::move(answers)));
        Start(true);
        DeliverAllPendingMessages();
    }
    std::vector<GShownDialog> Questions() const
    {
        std::vector<GShownDialog> found;
        for (const GShownDialog& shown : fDialogs->Shown())
            if (shown.kind == L"Custom")
                found.push_back(shown);
        return found;
    }

    std::unique_ptr<ScriptedDialogs> fDialogs;
};

TEST_F(Recovery, OpeningBringsBackEveryDataSetAndCellAsAnUntitledUnsavedDocument)
{
    const DataSnapshot saved = LeaveRecoveryFiles();
    StartUpAnswering({kRecoveryOpenButton});

    const std::vector<GShownDialog> questions = Questions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, S(L"IDSX_RECOVERED_DATA_TITLE"));
    EXPECT_EQ(questions[0].text, S(L"IDSX_RECOVERED_DATA_MSG"));
    EXPECT_EQ(questions[0].buttons, (std::vector<cppstring>{S(L"IDSX_AUTOSAVE_OPEN"), S(L"IDSX_AUTOSAVE_DELETE")}));

    EXPECT_EQ(TakeDataSnapshot(World()), saved);
    GDocument* document = Document();
    EXPECT_EQ(document->FileName, S(L"IDSX_BLANK"));
    EXPECT_TRUE(document->FileRef.GetPath().empty()) << "Save asks where to save";
    EXPECT_FALSE(document->Stationery);
    EXPECT_TRUE(document->Modified) << "quitting asks to save";
    EXPECT_FALSE(PathExists(RecoveryPath()));
    EXPECT_FALSE(PathExists(CellsPath()));
}

TEST_F(Recovery, TheQuestionSaysTheProgramWasStoppedOnlyWhenItWas)
{
    for (bool stopping : {true, false})
    {
        SCOPED_TRACE(stopping ? "stopped" : "ended after a collection");
        const DataSnapshot saved = LeaveRecoveryFiles(stopping);
        StartUpAnswering({kRecoveryOpenButton});
        const std::vector<GShownDialog> questions = Questions();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].text, S(stopping ? L"IDSX_RECOVERED_DATA_STOPPED_MSG" : L"IDSX_RECOVERED_DATA_MSG"));
        // Either way the document and every cell come back.
        EXPECT_EQ(TakeDataSnapshot(World()), saved);
        Destroy();
    }
}

TEST_F(Recovery, TwoUsersOfOneInstallationNeverMeetEachOthersRecoveryFiles)
{
    // The first user's session ends without its normal end.
    const DataSnapshot saved = LeaveRecoveryFiles();
    const std::string first = TempPath() + S8(L"IDSX_QK_AUTOSAVE_FILE_NAME");
    ASSERT_TRUE(IsRegularFile(first));
    const std::string firstBytes = ReadFileBytes(first);

    // The second user, on the same installation, with a cache of their own.
    {
        TempFolder otherCache;
        ScopedCacheHome other(otherCache.Path());
        StartUpAnswering({kRecoveryOpenButton});
        EXPECT_TRUE(Questions().empty()) << "the first user's files are not offered";
        EXPECT_EQ(RecoveryPath(), other.TempPath() + S8(L"IDSX_QK_AUTOSAVE_FILE_NAME"));
        AddRun(L"Run Z", {{L"Time", {0, 1}}});
        fBrain->DoAutoSaveToFile();
        EXPECT_TRUE(IsRegularFile(RecoveryPath()));
        EXPECT_EQ(ReadFileBytes(first), firstBytes) << "the second user's auto-save leaves the first's file";
        Destroy();
        EXPECT_EQ(ModeOf(other.TempPath()) & 0777, 0700u);
    }

    // The first user's next start still finds their own session.
    StartUpAnswering({kRecoveryOpenButton});
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(TakeDataSnapshot(World()), saved);
}

TEST_F(Recovery, DeletingRemovesBothFilesAndLeavesTheNewDocumentEmpty)
{
    LeaveRecoveryFiles();
    StartUpAnswering({kRecoveryDeleteButton});
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_FALSE(PathExists(RecoveryPath()));
    EXPECT_FALSE(PathExists(CellsPath()));
    EXPECT_EQ(TakeDataSnapshot(World()).count("Run A"), 0u);
    EXPECT_FALSE(Document()->Modified);
}

TEST_F(Recovery, AQuestionClosedWithoutAnAnswerKeepsTheFilesForTheNextStart)
{
    LeaveRecoveryFiles();
    StartUpAnswering({kClosedResponse});
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(IsRegularFile(RecoveryPath()));
    EXPECT_TRUE(IsRegularFile(CellsPath()));
    EXPECT_EQ(TakeDataSnapshot(World()).count("Run A"), 0u);
}

TEST_F(Recovery, ARecoveryFileThatDoesNotOpenIsKept)
{
    Start();
    const std::string recovery = RecoveryPath();
    Destroy();
    // Neither a document nor text the open could fall back to.
    const std::string damaged(4096, '\0');
    std::ofstream(recovery, std::ios::binary) << damaged;
    std::ofstream(recovery + ".bin") << "cells";
    StartUpAnswering({kRecoveryOpenButton});
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(IsRegularFile(recovery));
    EXPECT_TRUE(IsRegularFile(recovery + ".bin"));
    EXPECT_FALSE(Document()->LoadedFromFile);
}

// The start-up check comes while a question is open (another copy runs):
// it waits for the answer without asking again meanwhile, so the question is
// drawn and answered first; the recovery question follows once it closed.
TEST_F(Recovery, TheQuestionWaitsWhileAnotherDialogIsOpen)
{
    LeaveRecoveryFiles();
    Start(true);
    std::vector<int> pendingAfterEachDelivery;
    size_t questionsWhileOpen = 0;
    SetDialogAnswerHook([&](const GShownDialog& shown) {
        if (shown.kind != L"YesNo")
        {
            ++questionsWhileOpen;
            return kClosedResponse;
        }
        // The dialog's own loop delivers what was posted, the check too.
        for (int pass = 0; pass < 3; ++pass)
        {
            DeliverAllPendingMessages();
            pendingAfterEachDelivery.push_back(IsMessagePending(kMsgCheckRecoveryFile) ? 1 : 0);
        }
        return kAnswerNoResponse;
    });
    YesNo(L"Quit this copy?");
    SetDialogAnswerHook(nullptr);
    EXPECT_EQ(pendingAfterEachDelivery, (std::vector<int>{0, 0, 0})) << "the check never posts itself again";
    EXPECT_EQ(questionsWhileOpen, 0u);
    EXPECT_TRUE(PathExists(RecoveryPath()));
    EXPECT_TRUE(IsMessagePending(kMsgCheckRecoveryFile)) << "asked once the question closed";

    fDialogs.reset(new ScriptedDialogs({kRecoveryDeleteButton}));
    DeliverAllPendingMessages();
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_FALSE(PathExists(RecoveryPath()));
    // Dialogs that close later ask nothing more.
    MessageBox(L"Later");
    DeliverAllPendingMessages();
    EXPECT_EQ(Questions().size(), 1u);
}

// The recovery files of a copy that still runs (it holds their mark) are
// neither offered at another copy's start nor deleted by its File › New, even
// while the running copy's file is still empty; once that copy has ended the
// next start offers them.
TEST_F(Recovery, TheFilesOfACopyStillRunningAreNeitherOfferedNorDeleted)
{
    LeaveRecoveryFiles();
    const std::string recovery = TempPath() + S8(L"IDSX_QK_AUTOSAVE_FILE_NAME");
    const std::string bytes = ReadFileBytes(recovery);
    const int runningCopy = OSTakeInUseMark(ConvertUTF8ToWide(recovery + ".lock"));
    ASSERT_GE(runningCopy, 0);

    StartUpAnswering({kRecoveryOpenButton});
    EXPECT_TRUE(Questions().empty()) << "offered while the copy that made it runs";
    AddRun(L"Run C", {{L"Time", {0, 1}}});
    {
        LXMenuManager menus;
        ScriptedDialogs dialogs({kAnswerNoResponse});
        menus.ActivateHandler("FNew");
        DeliverAllPendingMessages();
        EXPECT_EQ(dialogs.Shown().size(), 1u) << "only the question to save the changes";
    }
    EXPECT_EQ(ReadFileBytes(recovery), bytes);
    EXPECT_TRUE(IsRegularFile(recovery + ".bin"));
    // The running copy has just put its empty file in place.
    { std::ofstream empty(recovery, std::ios::trunc); }
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgCheckRecoveryFile, "RecoveryTests", "Running", __LINE__);
    DeliverAllPendingMessages();
    EXPECT_TRUE(IsRegularFile(recovery)) << "the running copy's empty file is kept";
    std::ofstream(recovery, std::ios::binary | std::ios::trunc) << bytes;
    Destroy();

    OSLetGoInUseMark(runningCopy);
    StartUpAnswering({kRecoveryDeleteButton});
    EXPECT_EQ(Questions().size(), 1u) << "offered once the copy has ended";
    EXPECT_FALSE(PathExists(recovery));
    EXPECT_FALSE(PathExists(recovery + ".bin"));
}

TEST_F(Recovery, AnAutoSaveThatCannotBeWrittenLeavesNoRecoveryFile)
{
    Start();
    AddTwoRuns();
    ScriptedDialogs dialogs;
    {
        ScopedFileWriteHook hook([](size_t) { return false; });
        fBrain->DoAutoSaveToFile();
    }
    EXPECT_FALSE(PathExists(RecoveryPath()));
    EXPECT_FALSE(PathExists(CellsPath()));
    EXPECT_TRUE(Document()->Modified);
}

// A temporary folder that cannot be the user's own: the start tells once
// that nothing will be auto-saved and where the folder is; the program goes
// on, and its auto-saves write nothing.
TEST_F(Recovery, AStartWithoutATemporaryFolderOfTheUsersOwnTellsOnceThatNothingIsAutoSaved)
{
    const std::string folder = TempPath().substr(0, TempPath().size() - 1);
    const std::string elsewhere = fFiles.Path() + "elsewhere";
    struct Case
    {
        const char* what;
        std::function<void()> make;
        bool autoSave;
        bool told;
    };
    const Case cases[] = {
        {"a folder of the user's own", [] {}, true, false},
        {"a link",
         [&] {
             std::filesystem::create_directories(elsewhere);
             std::filesystem::create_symlink(elsewhere, folder);
         },
         true, true},
        {"another user's folder",
         [&] {
             std::filesystem::create_directories(folder);
             ASSERT_EQ(chown(folder.c_str(), geteuid() + 1, getegid()), 0);
         },
         true, true},
        {"a link, auto-save switched off", [&] { std::filesystem::create_symlink(elsewhere, folder); }, false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(elsewhere);
        c.make();
        fDialogs.reset();
        fDialogs.reset(new ScriptedDialogs());
        Start(true);
        fBrain->GetPreferences()->AutoSaveEnabled = c.autoSave;
        DeliverAllPendingMessages();
        std::vector<std::wstring> messages;
        for (const GShownDialog& shown : fDialogs->Shown())
            if (shown.kind == L"MessageBox")
                messages.push_back(shown.text);
        if (c.told)
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], ReplaceAll(GetStringByKey(L"IDSX_AUTOSAVE_NO_TEMP_FOLDER"), L"%FOLDER%",
                                              ConvertUTF8ToWide(folder)));
            EXPECT_TRUE(RecoveryPath().empty());
        }
        else
            EXPECT_TRUE(messages.empty());
        // Another recovery check (a document opened by reference) tells no more.
        PostAsyncMessageToID(kStdTypeAppBrain, kMsgCheckRecoveryFile, "RecoveryTests", "Start", __LINE__);
        DeliverAllPendingMessages();
        EXPECT_EQ(fDialogs->Shown().size(), messages.size());
        // The program goes on; an auto-save leaves nothing behind the link.
        AddTwoRuns();
        fBrain->DoAutoSaveToFile();
        EXPECT_TRUE(Document()->Modified);
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
        Destroy();
        fDialogs.reset();
    }
    std::filesystem::remove_all(folder);
}

// --- A session that ended between the two files of an auto-save -------------------

// Every column of the data sets, without its cells.
DataSnapshot WithoutCells(DataSnapshot snapshot)
{
    for (auto& dataSet : snapshot)
        for (auto& column : dataSet.second)
            column.second.clear();
    return snapshot;
}

TEST_F(Recovery, OnlyTheCellsWrittenWithTheRecoveredDocumentAreTaken)
{
    // Two auto-saves of one session, their files copied aside.
    Start();
    AddRun(L"Run A", {{L"Time", {0, 0.5, 1}}, {L"Temperature", {21.5, 22.25, 23}}});
    const cppstring identity = Document()->FileIDString;
    fBrain->DoAutoSaveToFile();
    const DataSnapshot first = TakeDataSnapshot(World());
    const std::string recovery = RecoveryPath();
    std::filesystem::copy_file(recovery, fFiles.Path() + "first");
    std::filesystem::copy_file(recovery + ".bin", fFiles.Path() + "first.bin");
    GDataSet* more = AddRun(L"Run B", {{L"Time", {0, 1}}, {L"Pressure", {101.3, 99.8}}});
    AddNamedColumn(more, L"Volume", {2, 4});
    fBrain->DoAutoSaveToFile();
    const DataSnapshot second = TakeDataSnapshot(World());
    std::filesystem::copy_file(recovery, fFiles.Path() + "second");
    std::filesystem::copy_file(recovery + ".bin", fFiles.Path() + "second.bin");
    Destroy();

    struct Case
    {
        const char* what;
        const char* document;
        const char* cells;
        DataSnapshot recovered;
        bool complete;
        bool filesKept;
    };
    const Case cases[] = {
        {"both files of the last auto-save in place", "second", "second", second, true, false},
        {"ended before the document of the last one was in place", "first", "first", first, true, false},
        {"ended between the document and its cells", "second", "first", WithoutCells(second), false, true},
        {"ended before the first cells file was in place", "first", nullptr, WithoutCells(first), false, false},
    };
    for (const Case& c : cases)
    {
        std::filesystem::copy_file(fFiles.Path() + c.document, recovery,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(recovery + ".bin");
        if (c.cells != nullptr)
            std::filesystem::copy_file(fFiles.Path() + c.cells + ".bin", recovery + ".bin");
        // What a write cut short leaves beside the recovery file.
        const std::string beside = TempPath() + "." + recovery.substr(recovery.rfind('/') + 1) + ".Xy12Zw";
        std::ofstream(beside) << "<Document>\n  <FileCoh";

        StartUpAnswering({kRecoveryOpenButton});
        ASSERT_EQ(Questions().size(), 1u) << c.what;
        EXPECT_EQ(TakeDataSnapshot(World()), c.recovered) << c.what;
        size_t told = 0;
        for (const GShownDialog& shown : fDialogs->Shown())
            told += shown.kind == L"MessageBox" && shown.text == S(L"IDSX_RECOVERED_DATA_INCOMPLETE") ? 1 : 0;
        EXPECT_EQ(told, c.complete ? 0u : 1u) << c.what;
        EXPECT_EQ(Document()->FileIDString, identity) << c.what;
        EXPECT_TRUE(Document()->Modified) << c.what;
        EXPECT_EQ(PathExists(recovery), c.filesKept) << c.what;
        EXPECT_EQ(PathExists(recovery + ".bin"), c.filesKept) << c.what;
        std::filesystem::remove(beside);
        Destroy();
    }
}

TEST_F(Recovery, AnAutoSaveOfADocumentWithoutCellsIsStillAPair)
{
    Start();
    AddRun(L"Run A", {{L"Time", {}}});
    fBrain->DoAutoSaveToFile();
    const std::string recovery = RecoveryPath();
    const std::string aside = fFiles.Path() + "aside";
    std::filesystem::copy_file(recovery, aside);
    ASSERT_TRUE(IsRegularFile(recovery + ".bin")) << "the cells file tells that there were no cells";
    std::filesystem::copy_file(recovery + ".bin", aside + ".bin");
    Destroy();
    std::filesystem::rename(aside, recovery);
    std::filesystem::rename(aside + ".bin", recovery + ".bin");

    StartUpAnswering({kRecoveryOpenButton});
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(fDialogs->Shown().size(), 1u) << "nothing to tell";
    EXPECT_EQ(TakeDataSnapshot(World()).count("Run A"), 1u);
    EXPECT_FALSE(PathExists(recovery));
    EXPECT_FALSE(PathExists(recovery + ".bin"));
}

// --- A session killed in the middle --------------------------------------------------

// The environment that makes this suite's process the killed session.
constexpr const char* kChildTop = "KELMORA_RECOVERY_CHILD_TOP";
constexpr const char* kChildHome = "KELMORA_RECOVERY_CHILD_HOME";
constexpr const char* kChildCache = "KELMORA_RECOVERY_CHILD_CACHE";
// The descriptor the child reports on once its auto-save is on disk.
constexpr int kChildReportFD = 200;

std::string SnapshotReport(const DataSnapshot& snapshot)
{
    std::ostringstream report;
    for (const auto& dataSet : snapshot)
        for (const auto& column : dataSet.second)
        {
            report << dataSet.first << "/" << column.first;
            for (double v : column.second)
                report << " " << v;
            report << "\n";
        }
    return report.str();
}

// The child's part: a session that collects, auto-saves on its timer, tells
// the parent what it saved, and waits to be killed.
[[noreturn]] void RunKilledSession(const char* top, const char* home)
{
    ScopedTopLevelFolder topFolder(ConvertUTF8ToWide(top));
    OSSetPreferencesHomeFolder(ConvertUTF8ToWide(home));
    ScopedClock clock(1700000000);
    GApplicationBrain* brain = new GApplicationBrain();
    ClearPendingMessagesByMatchingID(kMsgCheckRecoveryFile);
    GDataWorld* world = brain->GetDataWorld();
    GDataSet* first = world->NewDataSet(L"Run A");
    GColumn* time = first->NewColumn(L"Time");
    time->SetName(L"Time", false);
    GColumn* temperature = first->NewColumn(L"Temperature");
    temperature->SetName(L"Temperature", false);
    for (int i = 0; i < 40; ++i)
    {
        time->AppendValue(i * 0.25);
        temperature->AppendValue(20.0 + i * 0.125);
    }
    GDataSet* second = world->NewDataSet(L"Run B");
    GColumn* position = second->NewColumn(L"Position");
    position->SetName(L"Position", false);
    for (double v : {0.5, 0.75, 1.25, -2.0})
        position->AppendValue(v);
    brain->GetDocument()->SetModified(true);

    brain->StartAutoSaveTimer();
    int64_t now = 1700000000;
    for (int tick = 0; tick < 5; ++tick, now += 60)
    {
        clock.SetSeconds(now);
        brain->GetAutoSaveTimer().SendTimerMessage();
    }
    DeliverAllPendingMessages();

    // What was auto-saved, one name per line with its cells.
    std::ostringstream report;
    report << SnapshotReport(TakeDataSnapshot(world)) << "saved\n";
    const std::string text = report.str();
    if (write(kChildReportFD, text.data(), text.size()) != ssize_t(text.size()))
        _exit(3);
    // The session goes on until it is killed.
    for (;;)
        pause();
}

TEST_F(Recovery, AfterASessionIsKilledEverythingItAutoSavedComesBack)
{
    if (const char* top = std::getenv(kChildTop))
    {
        // Killed, the child removes nothing: its own folders go now.
        const std::string own = TempPath();
        std::filesystem::remove_all(own.substr(0, own.size() - std::string("cache/kelmora/").size()));
        std::filesystem::remove_all(fFiles.Path());
        std::filesystem::remove_all(fHome.Path());
        // The session's temporary folder is the parent's.
        setenv("XDG_CACHE_HOME", std::getenv(kChildCache), 1);
        RunKilledSession(top, std::getenv(kChildHome));
    }

    // The session's own top-level folder and preferences: this test's.
    Start();
    const std::string recovery = RecoveryPath();
    const std::string top = ConvertWideToUTF8(OSGetTopLevelFolder());
    Destroy();

    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], kChildReportFD);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=Recovery.AfterASessionIsKilledEverythingItAutoSavedComesBack";
    char* argv[] = {const_cast<char*>(self.c_str()), &filter[0], nullptr};
    std::vector<std::string> variables = {std::string(kChildTop) + "=" + top,
                                          std::string(kChildHome) + "=" + fHome.Path(),
                                          std::string(kChildCache) + "=" + std::getenv("XDG_CACHE_HOME")};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("KELMORA_RECOVERY_CHILD_", 0) != 0)
            variables.push_back(*e);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(&v[0]);
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    ASSERT_EQ(spawned, 0);

    // The child's report, up to its last line.
    std::string text;
    while (text.find("saved\n") == std::string::npos)
    {
        pollfd ready = {report[0], POLLIN, 0};
        if (poll(&ready, 1, 120000) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = read(report[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    close(report[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the session was killed";
    ASSERT_NE(text.find("saved\n"), std::string::npos) << "the session did not auto-save: " << text;
    ASSERT_TRUE(IsRegularFile(recovery));
    ASSERT_TRUE(IsRegularFile(recovery + ".bin"));

    // The next start offers the files; accepting brings everything back.
    StartUpAnswering({kRecoveryOpenButton});
    ASSERT_EQ(Questions().size(), 1u);
    const DataSnapshot recovered = TakeDataSnapshot(World());
    EXPECT_EQ(SnapshotReport(recovered) + "saved\n", text);
    EXPECT_EQ(recovered.at("Run A").at("Temperature").size(), 40u);
    EXPECT_TRUE(Document()->Modified);
    EXPECT_FALSE(PathExists(recovery));
}

// A test as any suite has: an application object starts with its recovery
// check, and no dialog meets it.  The recovery file of another process, one
// that crashed or ran outside the test runner, is never in its folders.
TEST(TestProcessFolders, AnApplicationStartsWithNoRecoveryFileOfAnotherProcess)
{
    ScopedAppBrain brain;
    DeliverAllPendingMessages();
    EXPECT_TRUE(GetShownDialogLog().empty()) << DescribeDialogsMet();
}

// The test above in a process of its own, started with the variables given
// (a null value clears one); its exit status, and what it printed in the log.
int RunStartTestInNewProcess(const std::vector<std::pair<std::string, const char*>>& given, const std::string& log)
{
    std::vector<std::string> variables;
    for (const auto& g : given)
        if (g.second != nullptr)
            variables.push_back(g.first + "=" + g.second);
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string v = *e;
        bool replaced = v.rfind("GTEST_", 0) == 0;
        for (const auto& g : given)
            replaced = replaced || v.rfind(g.first + "=", 0) == 0;
        if (!replaced)
            variables.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(&v[0]);
    envp.push_back(nullptr);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=TestProcessFolders.AnApplicationStartsWithNoRecoveryFileOfAnotherProcess";
    char* argv[] = {const_cast<char*>(self.c_str()), &filter[0], nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(Recovery, ARecoveryFileLeftInTheFoldersOfAFormerProcessMeetsNoNewTestProcess)
{
    // A former process left its recovery files in its cache folder, and in
    // the cache folder of a home.
    LeaveRecoveryFiles();
    const std::string home = fFiles.Path() + "home";
    const std::string homeCache = home + "/.cache/kelmora/";
    std::filesystem::create_directories(homeCache);
    std::filesystem::permissions(homeCache, std::filesystem::perms::owner_all);
    const std::string name = ConvertWideToUTF8(GetStringByKey(L"IDSX_QK_AUTOSAVE_FILE_NAME"));
    for (const std::string& end : {std::string(), std::string(".bin")})
        std::filesystem::copy_file(TempPath() + name + end, homeCache + name + end);
    const std::string cache = TempPath().substr(0, TempPath().size() - std::string("kelmora/").size());

    struct Case
    {
        const char* name;
        const char* cache;   // XDG_CACHE_HOME; null: unset
    };
    for (const Case& c : {Case{"the runner's cache folder of a former run", cache.c_str()},
                          Case{"run outside the runner: the home's cache", nullptr}})
    {
        SCOPED_TRACE(c.name);
        const std::string log = fFiles.Path() + "child.log";
        EXPECT_EQ(RunStartTestInNewProcess({{"HOME", home.c_str()}, {"XDG_CACHE_HOME", c.cache}}, log), 0)
            << ReadFileBytes(log);
    }
    // Nothing of the former process was taken or removed.
    EXPECT_TRUE(IsRegularFile(TempPath() + name));
    EXPECT_TRUE(IsRegularFile(homeCache + name));
}
}   // namespace
