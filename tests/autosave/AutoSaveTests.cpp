// The auto-save while data are collected: its interval and timer, the
// recovery file and its cells file, and what may and may not be touched in
// the temporary folder.
#include "tests/autosave/AutoSaveTestSupport.h"

#include <fstream>
#include <sstream>

#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"

namespace
{
class AutoSave : public AutoSaveTest
{
protected:
    // The mark at the head of a cells file: a record with an empty name.
    static cppstring ReadCellsFileMark(std::istream& in)
    {
        // Starts at 1 so that a failed read is not taken for the zero that ends an empty name.
        uint32_t unit = 1;
        in.read(reinterpret_cast<char*>(&unit), sizeof unit);
        EXPECT_EQ(unit, 0u) << "the head record has no name";
        cppstring mark;
        // Each character is stored as a four-byte unit and the mark ends at a zero unit. The
        // stream is left just behind that zero, where the column data can be read next; a file cut
        // short gives the characters read so far.
        while (in.read(reinterpret_cast<char*>(&unit), sizeof unit) && unit != 0)
            mark.push_back(wchar_t(unit));
        return mark;
    }
};

// The fraction is dropped before multiplying: "2.9" gives 2 * 60 = 120 and "0.9" gives 0. Negative
// values also give 0, while text that is no number falls back to 300.
TEST_F(AutoSave, TheIntervalWholeMinutesOfTheSettingTimesSixty)
{
    const struct
    {
        const char* text;
        int32_t seconds;
    } cases[] = {
        {"2.9", 120}, {"5", 300}, {"1", 60}, {"0.9", 0}, {"-3", 0}, {"ten", 300}, {"", 300},
    };
    for (const auto& c : cases)
    {
        ScopedStrings setting(std::string("IDSX_AUTOSAVE_INTERVAL_MINUTES \"") + c.text + "\"\n");
        EXPECT_EQ(GetAutoSaveIntervalSeconds(), c.seconds) << c.text;
    }
    // The scoped settings of the loop have ended here, so this reads the value the program comes
    // with.
    EXPECT_EQ(GetAutoSaveIntervalSeconds(), 300) << "the shipped setting";
}


TEST_F(AutoSave, TheFirstAutoSaveComesOneIntervalAfterTheFirstTick)
{
    const struct
    {
        const char* minutes;
        int tick;
    } cases[] = {{"5", 5}, {"3", 3}, {"2.9", 2}};
    // The first tick leaves the clock where it is and later ones add 60 seconds, so tick 5 falls
    // 240 seconds after tick 1. "2.9" counts as 2 whole minutes and gives tick 2.
    for (const auto& c : cases)
    {
        ScopedStrings setting(std::string("IDSX_AUTOSAVE_INTERVAL_MINUTES \"") + c.minutes + "\"\n");
        Start();
        EXPECT_EQ(TicksToFirstAutoSave(), c.tick) << c.minutes;
        EXPECT_TRUE(fBrain->GetAutoSaveTimer().IsRunning());
        // The last auto-save time doubles as a state: 0 when there has been none, 1 while one is
        // asked for but not done, otherwise the clock's time of the save.
        EXPECT_EQ(fBrain->GetLastAutoSaveTime(), 1) << "pending";
        Destroy();
    }
}

TEST_F(AutoSave, TicksWhileASaveIsPendingAskForNoSecondOne)
{
    Start();
    AddTwoRuns();
    ASSERT_EQ(TicksToFirstAutoSave(), 5);
    // The whole queue is counted, because IsMessagePending() could not tell one request from two.
    const size_t queued = GetPendingMessageCount();
    TickAfter(60);
    TickAfter(60);
    EXPECT_EQ(GetPendingMessageCount(), queued);
}

TEST_F(AutoSave, AfterEachAutoSaveTheNextComesAFullIntervalLater)
{
    Start();
    AddTwoRuns();
    ASSERT_EQ(TicksToFirstAutoSave(), 5);
    // Delivering the queued request is what writes the file; the tick itself only posts it.
    DeliverAllPendingMessages();
    ASSERT_TRUE(IsRegularFile(RecoveryPath()));
    EXPECT_EQ(fBrain->GetLastAutoSaveTime(), fNow);
    // Counted from the save, these ticks fall at 60, 120, 180 and 240 seconds, short of the
    // interval of 300. The fifth one below reaches it.
    for (int tick = 1; tick <= 4; ++tick)
    {
        TickAfter(60);
        EXPECT_FALSE(IsMessagePending(kMsgAutoSaveNow)) << tick;
    }
    TickAfter(60);
    EXPECT_TRUE(IsMessagePending(kMsgAutoSaveNow));
}

TEST_F(AutoSave, AQueueClearedWhileASaveWasPendingDoesNotStopTheAutoSave)
{
    Start();
    AddTwoRuns();
    ASSERT_EQ(TicksToFirstAutoSave(), 5);
    // A new document or an undo restore empties the queue.
    ClearPendingMessages();
    ASSERT_FALSE(IsMessagePending(kMsgAutoSaveNow));
    // One tick is enough, without a new interval. If a tick relied on the pending mark alone, it
    // would wait for a message that is no longer in the queue and no auto-save would follow.
    TickAfter(60);
    ASSERT_TRUE(IsMessagePending(kMsgAutoSaveNow));
    DeliverAllPendingMessages();
    EXPECT_TRUE(IsRegularFile(RecoveryPath()));
    EXPECT_EQ(fBrain->GetLastAutoSaveTime(), fNow);
}

TEST_F(AutoSave, WithAutoSaveOffTheTimerNeverRuns)
{
    Start();
    // The preference is read when the timer is started, so it is changed after Start() and before
    // StartAutoSaveTimer().
    fBrain->GetPreferences()->AutoSaveEnabled = false;
    fBrain->StartAutoSaveTimer();
    EXPECT_FALSE(fBrain->GetAutoSaveTimer().IsRunning());
}

TEST_F(AutoSave, StoppingSavesOnceMoreOnlyAModifiedDocument)
{
    for (bool modified : {false, true})
    {
        Start();
        fBrain->StartAutoSaveTimer();
        TickAfter(60);
        Document()->SetModified(modified);
        // Stopping does not write the file itself: it posts one more request if the document is
        // modified, and sets the last time back to 0 in both cases.
        fBrain->StopAutoSaveTimerAndSave();
        EXPECT_FALSE(fBrain->GetAutoSaveTimer().IsRunning());
        EXPECT_EQ(fBrain->GetLastAutoSaveTime(), 0);
        EXPECT_EQ(IsMessagePending(kMsgAutoSaveNow), modified);
        Destroy();
    }
}

TEST_F(AutoSave, TheDocumentKeepsItsNameFileAndUnsavedStateAndItsOwnFileIsNotWritten)
{
    Start();
    AddTwoRuns();
    GDocument* document = Document();
    // This path lies in the test's own folder and no file is created there, so its absence
    // afterwards proves that the auto-save did not write to it.
    const std::string own = fFiles.Path() + "Lab.cmbl";
    document->FileRef = GFileRef(ConvertUTF8ToWide(own), 0);
    document->FileName = L"Lab.cmbl";
    document->Stationery = true;
    const cppstring identity = document->FileIDString;
    // The identity, name, file reference and stationery flag were noted or set above so that a
    // save which left the recovery file's values in the document would show below.
    fBrain->DoAutoSaveToFile();

    EXPECT_EQ(document->FileIDString, identity);
    EXPECT_EQ(document->FileName, L"Lab.cmbl");
    EXPECT_EQ(document->FileRef.GetPath(), ConvertUTF8ToWide(own));
    EXPECT_TRUE(document->Stationery);
    EXPECT_TRUE(document->Modified);
    EXPECT_FALSE(PathExists(own));

    // The document without its cells; the cells beside it.
    const std::string text = ReadFileBytes(RecoveryPath());
    EXPECT_EQ(text.compare(0, 10, "<Document>"), 0);
    EXPECT_NE(text.find("Run A"), std::string::npos);
    EXPECT_NE(text.find("Run B"), std::string::npos);
    // 24.125 is a cell of Run A, so finding it here would mean that cells had been written into
    // the document.
    EXPECT_EQ(text.find("24.125"), std::string::npos);
    ASSERT_TRUE(IsRegularFile(CellsPath()));
    struct stat info;
    ASSERT_EQ(stat(CellsPath().c_str(), &info), 0);
    // The mask 077 picks the permission bits of group and others: mode 0600 leaves 0, while 0640
    // would leave 040.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the cells are the user's alone";
    ASSERT_EQ(stat(RecoveryPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "the recovery document is the user's alone";

    // The cells file begins with the mark the document's identity carries.
    const DataSnapshot saved = TakeDataSnapshot(World());
    // The cells are emptied first; otherwise the comparison at the end would hold even if nothing
    // had been read back.
    for (uint32_t id : World()->GetAllColumnObjectIDs())
        World()->GetColumn(id)->ClearCells(false);
    std::ifstream cells(CellsPath(), std::ios::binary);
    const cppstring mark = ReadCellsFileMark(cells);
    EXPECT_EQ(mark.compare(0, 10, L"#autosave-"), 0) << mark;
    // The saved document carries its identity with the mark appended, while the document in memory
    // keeps the plain identity. This ties the two files together as a pair.
    EXPECT_NE(text.find("<FileIDString>" + ConvertWideToUTF8(identity + mark) + "</FileIDString>"), std::string::npos);
    // Reading goes on behind the mark, so ReadCellsFileMark() must have been called on this stream
    // before.
    ASSERT_TRUE(World()->ReadColumnsFromBinaryData(cells));
    EXPECT_EQ(TakeDataSnapshot(World()), saved);
}

TEST_F(AutoSave, EachAutoSaveMarksItsPairAfresh)
{
    Start();
    AddTwoRuns();
    fBrain->DoAutoSaveToFile();
    std::ifstream first(CellsPath(), std::ios::binary);
    // The first mark has to be read before the second save, which replaces the file. Differing
    // marks let a document be told from the cells of another save.
    const cppstring firstMark = ReadCellsFileMark(first);
    fBrain->DoAutoSaveToFile();
    std::ifstream second(CellsPath(), std::ios::binary);
    const cppstring secondMark = ReadCellsFileMark(second);
    EXPECT_FALSE(firstMark.empty());
    EXPECT_NE(firstMark, secondMark);
}

TEST_F(AutoSave, AnAutoSaveLeavesTheModifiedFlagAsItWas)
{
    for (bool modified : {false, true})
    {
        Start();
        AddTwoRuns();
        // Set after AddTwoRuns(), which marks the document as modified; in the other order the
        // false case would not be tested.
        Document()->SetModified(modified);
        fBrain->DoAutoSaveToFile();
        ASSERT_TRUE(IsRegularFile(RecoveryPath()));
        EXPECT_EQ(Document()->Modified, modified) << "an auto-save is no save of the user's document";
        Destroy();
    }
}

TEST_F(AutoSave, AnAutoSaveAnnouncesItselfWithTheListOfExtraTemporaryFiles)
{
    Start();
    // An object among the temporary objects, which are offered every
    // routed message.
    Stand* listener = new Stand(kStdTypeData, fBrain->GetTemporaryObjects());
    fBrain->GetTemporaryObjects()->AppendChild(listener);
    fBrain->DoAutoSaveToFile();
    ASSERT_EQ(ReceiversOf(kMsgAutoSaveDone), std::vector<uint32_t>{listener->GetID()});
    // The message carries the address of the application object's own list, not a copy, so a
    // receiver can add its files to the very list that DeleteAutoSaveFile() works through.
    EXPECT_EQ(listener->lastData, &fBrain->GetExtraTemporaryFiles());
}

TEST_F(AutoSave, LinksPlantedAtTheRecoveryFilesAreReplacedNeverFollowed)
{
    Start();
    AddTwoRuns();
    const std::string victim = fFiles.WriteFile("victim.cmbl", "precious");
    const std::string victimCells = fFiles.WriteFile("victim.bin", "precious cells");
    // Writing through these links would overwrite the victims. The later checks use lstat, which
    // looks at the link itself, so IsRegularFile() holds only if the links were replaced by real
    // files.
    ASSERT_EQ(symlink(victim.c_str(), RecoveryPath().c_str()), 0);
    ASSERT_EQ(symlink(victimCells.c_str(), CellsPath().c_str()), 0);
    fBrain->DoAutoSaveToFile();
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    EXPECT_EQ(ReadFileBytes(victimCells), "precious cells");
    EXPECT_TRUE(IsRegularFile(RecoveryPath()));
    EXPECT_TRUE(IsRegularFile(CellsPath()));
}

TEST_F(AutoSave, ARecoveryFileOfAnotherUserIsNeitherReplacedNorOfferedNorDeleted)
{
    Start();
    AddTwoRuns();
    const std::string theirs = "their own recovery file";
    std::ofstream(RecoveryPath()) << theirs;
    // The file really belongs to the test's user; from here on the program takes its own user ID
    // to be one higher, so the file counts as someone else's.
    ScopedOtherUser other;
    ScriptedDialogs dialogs;
    fBrain->DoAutoSaveToFile();
    EXPECT_EQ(ReadFileBytes(RecoveryPath()), theirs);
    fBrain->HandleAutoSaveFileOnInit();
    // The file has content and would otherwise be a candidate for the recovery question, so an
    // empty list means that the owner was checked.
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(fBrain->DeleteAutoSaveFile());
    EXPECT_EQ(ReadFileBytes(RecoveryPath()), theirs);
}

TEST_F(AutoSave, AtStartUpAnEmptyRecoveryFileGoesWithoutAQuestionAndALinkIsNotOffered)
{
    Start();
    ScriptedDialogs dialogs;
    // Opening and closing creates a file of zero length. The cells file beside it has content but
    // goes as well, since it is of no use without its document.
    std::ofstream(RecoveryPath()).close();
    std::ofstream(CellsPath()) << "cells";
    fBrain->HandleAutoSaveFileOnInit();
    EXPECT_FALSE(PathExists(RecoveryPath()));
    EXPECT_FALSE(PathExists(CellsPath()));

    // The target is not empty, so the link is passed over for being a link and not for lack of
    // content.
    const std::string elsewhere = fFiles.WriteFile("elsewhere.cmbl", "<Document>");
    ASSERT_EQ(symlink(elsewhere.c_str(), RecoveryPath().c_str()), 0);
    fBrain->HandleAutoSaveFileOnInit();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(ReadFileBytes(elsewhere), "<Document>");
}

TEST_F(AutoSave, DeletingTakesTheRecoveryFilesAndOnlyExtraFilesInsideTheTemporaryFolder)
{
    Start();
    AddTwoRuns();
    fBrain->DoAutoSaveToFile();
    ASSERT_TRUE(PathExists(CellsPath()));

    std::filesystem::create_directories(TempPath() + "export");
    const std::string inside = TempPath() + "export/copy.txt";
    std::ofstream(inside) << "made by another object";
    const std::string outside = fFiles.WriteFile("outside.txt", "the user's");
    const std::string linkInside = TempPath() + "link.txt";
    const std::string target = fFiles.WriteFile("target.txt", "the user's too");
    ASSERT_EQ(symlink(target.c_str(), linkInside.c_str()), 0);
    // Enough ".." to reach the root from anywhere.
    std::string climbing = TempPath();
    // A ".." at the root stays at the root, so surplus ones do no harm. The result starts with the
    // temporary folder's path and yet names outside.txt, which a plain comparison of prefixes
    // would let through. substr(1) drops the leading slash of the absolute path.
    for (int i = 0; i < 40; ++i)
        climbing += "../";
    climbing += fFiles.Path().substr(1) + "outside.txt";

    // A reference to the application object's list, so the check for emptiness below sees what the
    // deletion did to it.
    std::vector<cppstring>& extras = fBrain->GetExtraTemporaryFiles();
    for (const std::string& path : {inside, outside, linkInside, climbing})
        extras.push_back(ConvertUTF8ToWide(path));
    // The answer is false because some entries were refused. The list is emptied all the same,
    // which is why a second call has nothing to complain about and answers true.
    EXPECT_FALSE(fBrain->DeleteAutoSaveFile()) << "files outside were left";

    EXPECT_FALSE(PathExists(RecoveryPath()));
    EXPECT_FALSE(PathExists(CellsPath()));
    EXPECT_FALSE(PathExists(inside));
    EXPECT_EQ(ReadFileBytes(outside), "the user's");
    EXPECT_EQ(ReadFileBytes(target), "the user's too");
    EXPECT_TRUE(extras.empty());

    // Nothing left to delete.
    EXPECT_TRUE(fBrain->DeleteAutoSaveFile());
}

TEST_F(AutoSave, AtTheEndOnlyTheFilesThisProcessMadeAreDeleted)
{
    Start();
    AddTwoRuns();
    fBrain->DoAutoSaveToFile();
    // The path is copied now because RecoveryPath() asks the application object, which is gone
    // after Destroy().
    const std::string recovery = RecoveryPath();
    ASSERT_TRUE(PathExists(recovery));
    const std::string other = TempPath() + "someone else's.txt";
    std::ofstream(other) << "x";
    Destroy();
    EXPECT_FALSE(PathExists(recovery));
    EXPECT_FALSE(PathExists(recovery + ".bin"));
    EXPECT_TRUE(PathExists(other));
    EXPECT_TRUE(std::filesystem::is_directory(TempPath()));
    // Counts the entries left in the folder: just the one the test wrote itself, so no helper file
    // of the auto-save stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TempPath()), {}), 1);
}

TEST_F(AutoSave, AFileThatTookTheRecoveryFilesPlaceSinceIsLeftAtTheEnd)
{
    Start();
    AddTwoRuns();
    fBrain->DoAutoSaveToFile();
    const std::string path = RecoveryPath();
    const std::string theirs = TempPath() + "theirs.cmbl";
    std::ofstream(theirs) << "another process's";
    // The rename puts a different file at the same path. The path alone therefore does not prove
    // that this process made the file, and the teardown has to recognise the file itself.
    ASSERT_EQ(rename(theirs.c_str(), path.c_str()), 0);
    Destroy();
    EXPECT_EQ(ReadFileBytes(path), "another process's");
}

// --- Keeping the system awake ------------------------------------------------------

std::vector<bool>& KeepAwakeCalls()
{
    // A function-local static, so that the hook can reach the list without capturing anything. It
    // outlives the single test, which is why the fixture clears it.
    static std::vector<bool> calls;
    return calls;
}

// Records the calls to the platform in place of making them: true for keeping the system awake,
// false for letting it sleep. The hook is removed in the destructor, before the base fixture is
// taken down.
class KeepAwake : public AutoSaveTest
{
protected:
    KeepAwake()
    {
        KeepAwakeCalls().clear();
        SetKeepAwakeHook([](bool preventing) { KeepAwakeCalls().push_back(preventing); });
    }
    ~KeepAwake() override { SetKeepAwakeHook(nullptr); }
};

TEST_F(KeepAwake, TheCountCallsThePlatformOnlyAtItsEdges)
{
    Start();
    fBrain->PreventSleep();
    // The count goes 1, 2, 1, 0: the platform is called with true on the way from 0 to 1 and with
    // false on reaching 0, not in between. A further AllowSleep() at 0 calls it with false again
    // but leaves the count at 0.
    fBrain->PreventSleep();
    EXPECT_EQ(fBrain->AllowSleep(), 1);
    EXPECT_EQ(KeepAwakeCalls(), std::vector<bool>{true});
    EXPECT_EQ(fBrain->AllowSleep(), 0);
    EXPECT_EQ(fBrain->AllowSleep(), 0) << "never below zero";
    EXPECT_EQ(KeepAwakeCalls(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(fBrain->GetKeepAwakeCount(), 0);
}

TEST_F(KeepAwake, TheOverrideSettingSwitchesTheCountOff)
{
    const struct
    {
        const char* text;
        int32_t answer;
    } cases[] = {{"1", 1}, {"2.5", 2}, {"-1", -1}};
    // With a whole part other than 0 the setting takes over: PreventSleep() counts nothing,
    // AllowSleep() answers that whole part, 2 for "2.5", and the platform is not called.
    for (const auto& c : cases)
    {
        ScopedStrings setting(std::string("IDSX_QA_TEST_OVERRIDE_PREVENT_SLEEP \"") + c.text + "\"\n");
        Start();
        // Drops whatever was recorded up to the end of Start(), so that the empty list below
        // speaks only for the two calls under test.
        KeepAwakeCalls().clear();
        fBrain->PreventSleep();
        EXPECT_EQ(fBrain->GetKeepAwakeCount(), 0) << c.text;
        EXPECT_EQ(fBrain->AllowSleep(), c.answer) << c.text;
        EXPECT_TRUE(KeepAwakeCalls().empty()) << c.text;
        Destroy();
    }
    ScopedStrings below(std::string("IDSX_QA_TEST_OVERRIDE_PREVENT_SLEEP \"0.5\"\n"));
    Start();
    fBrain->PreventSleep();
    EXPECT_EQ(fBrain->GetKeepAwakeCount(), 1) << "a whole part of 0 keeps the count on";
}
}   // namespace
