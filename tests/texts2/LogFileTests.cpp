// The log file: its name, its lines, and opening it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "tests/texts2/Texts2TestSupport.h"

namespace
{
// The value is 14:05 UTC, five hours ahead of Eastern standard time. The expected names and stamps
// hold only if local time is Eastern.
constexpr int64_t k2026Dec14_0905 = 1797257100;   // 09:05 in Eastern time
// Month, day and two digits of the year, then the hour without a leading zero and the minute with
// one.
const std::string kLogName = "Kelmora_Log_(12_14_26_9-05).txt";

bool Exists(const std::string& path)
{
    struct stat info;
    // lstat looks at the link itself and not at its target, so a link that points nowhere still
    // counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

// Logging in a working folder of the test's own at 09:05 on 14 December 2026.
class LogFileTest : public ShippedTextsTest
{
protected:
    // fWorking is built from the path of fFolder, so fFolder has to be declared first.
    LogFileTest() : fWorking(fFolder.Path()) {}
    // Runs before the members are destroyed, so the log is closed while its folder still exists,
    // and no open log passes to the next test.
    ~LogFileTest() override { CloseLogFile(); }
    std::string Read(const std::string& name) const { return ReadFileBytes(fFolder.Path() + name); }

    TempFolder fFolder;
    ScopedWorkingFolder fWorking;
    ScopedClock fClock{k2026Dec14_0905};
};
}

TEST_F(LogFileTest, NameOfApplicationAndMoment)
{
    EXPECT_EQ(ConvertUTF8ToWide(kLogName), OSGetLogFileName());
}

// The name contains "Log (12". The parenthesis first becomes a blank, which makes two blanks, and
// then each blank becomes an underscore: "Log__12". In the opposite order one blank would be left
// in the name.
TEST_F(LogFileTest, SeparatorIsReplacedBeforeTheBlanks)
{
    // With "(" as separator text, the parenthesis becomes a blank and then "_".
    StringsFolder strings((std::string(kStringsMarkers) + "IDSX_SEPARATOR \"(\"\n").c_str(), "", "");
    EXPECT_EQ(L"Kelmora_Log__12_14_26_9-05).txt", OSGetLogFileName());
}

TEST_F(LogFileTest, OpeningCreatesTheFileInTheWorkingFolder)
{
    // Without this the log would be created in whatever folder the tests were started from.
    ASSERT_TRUE(fWorking.Entered());
    EXPECT_FALSE(IsLogFileOpen());
    EXPECT_EQ(ConvertUTF8ToWide(kLogName), OpenLogFile());
    EXPECT_TRUE(IsLogFileOpen());
    EXPECT_TRUE(Exists(fFolder.Path() + kLogName));
    // Opening writes no heading; the file stays empty until the first line is logged.
    EXPECT_EQ("", Read(kLogName));
}

TEST_F(LogFileTest, LinesAreStampedWithTimeAndPosition)
{
    ASSERT_FALSE(OpenLogFile().empty());
    // Folder and extension are cut from the source path, leaving GDocument, and the accented
    // letter is written as two bytes of UTF-8.
    WriteToLogFile(L"Page added \u00E9", "/somewhere/GDocument.cpp", "AddNewPage", 1234);
    testing::internal::CaptureStdout();
    Trace(L"traced text");
    testing::internal::GetCapturedStdout();
    CloseLogFile();

    std::string log = Read(kLogName);
    const std::string first = "9:05 GDocument AddNewPage:1234 Page added \xC3\xA9\n";
    ASSERT_EQ(0u, log.find(first)) << log;
    std::string second = log.substr(first.size());
    // Traced texts are logged under the position of the trace call itself.
    EXPECT_EQ(0u, second.find("9:05 GTrace Trace:")) << second;
    // The text must sit at the very end, so exactly one line was added for the trace. The number
    // between position and text is left unchecked, because it changes whenever the source of Trace
    // is edited.
    EXPECT_EQ(second.size() - std::string(" traced text\n").size(), second.find(" traced text\n")) << second;
}

// Writing without an open log is allowed and does nothing: before the first opening no file
// appears, and after closing the file stays empty.
TEST_F(LogFileTest, ClosedLogWritesNothing)
{
    WriteToLogFile(L"nothing", "GDocument", "AddNewPage", 1);
    EXPECT_TRUE(std::filesystem::is_empty(fFolder.Path()));
    ASSERT_FALSE(OpenLogFile().empty());
    CloseLogFile();
    EXPECT_FALSE(IsLogFileOpen());
    WriteToLogFile(L"after closing", "GDocument", "AddNewPage", 1);
    EXPECT_EQ("", Read(kLogName));
}

TEST_F(LogFileTest, OpeningAgainWithinTheMinuteKeepsTheFirstFile)
{
    ASSERT_EQ(ConvertUTF8ToWide(kLogName), OpenLogFile());
    WriteToLogFile(L"first", "GTest", "Run", 1);

    const std::string second = "Kelmora_Log_(12_14_26_9-05)_2.txt";
    EXPECT_EQ(ConvertUTF8ToWide(second), OpenLogFile());
    WriteToLogFile(L"second", "GTest", "Run", 2);
    // Opened while the second log is still open. Each opening moves the output to a new file, with
    // the number counting up from 2, and the earlier files keep their lines.
    EXPECT_EQ(L"Kelmora_Log_(12_14_26_9-05)_3.txt", OpenLogFile());
    CloseLogFile();

    EXPECT_EQ("9:05 GTest Run:1 first\n", Read(kLogName));
    EXPECT_EQ("9:05 GTest Run:2 second\n", Read(second));
}

TEST_F(LogFileTest, AMinuteLaterGivesANewName)
{
    ASSERT_EQ(ConvertUTF8ToWide(kLogName), OpenLogFile());
    // The later clock covers the first while it lives. Sixty seconds change 9-05 into 9-06, and
    // the new name is free, so it needs no number.
    ScopedClock later(k2026Dec14_0905 + 60);
    EXPECT_EQ(L"Kelmora_Log_(12_14_26_9-06).txt", OpenLogFile());
}

// Both of the first two names are taken by links, one to an existing file and one to a missing
// file. A check that followed links would take the second name for free, and opening it would
// create missing.txt. Both must count as used, which leads to the name with _3.
TEST_F(LogFileTest, SymbolicLinksAreNeverFollowed)
{
    std::string victim = fFolder.WriteFile("victim.txt", "keep");
    ASSERT_EQ(0, symlink(victim.c_str(), (fFolder.Path() + kLogName).c_str()));
    const std::string dangling = fFolder.Path() + "missing.txt";
    ASSERT_EQ(0, symlink(dangling.c_str(), (fFolder.Path() + "Kelmora_Log_(12_14_26_9-05)_2.txt").c_str()));

    EXPECT_EQ(L"Kelmora_Log_(12_14_26_9-05)_3.txt", OpenLogFile());
    WriteToLogFile(L"logged", "GTest", "Run", 1);
    CloseLogFile();

    // The target keeps its content, and the missing one was not created, so neither link was
    // written through.
    EXPECT_EQ("keep", ReadFileBytes(victim));
    EXPECT_FALSE(Exists(dangling));
    EXPECT_EQ("9:05 GTest Run:1 logged\n", Read("Kelmora_Log_(12_14_26_9-05)_3.txt"));
}
