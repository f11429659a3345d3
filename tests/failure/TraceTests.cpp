/*
 * Checks where trace text ends up: on standard output, or in a dump stream set in its place, and
 * also in the log file while one is open. Tests that read the log use a fixture that fixes the
 * clock and the time zone, so that each log line starts with a known "9:05". They open the log,
 * call Trace or WriteToLogFile and compare the file's bytes. The clock hook, dump stream and log
 * stream outlive a single call, so they are reset after each of these tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// 2026-12-14 09:05:30 UTC.
constexpr int64_t kNineOhFive = 1797239130LL * 1000000;

// The clock at 9:05 in UTC, and a log file in a temp folder.
class LogFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // Kept apart from the text, because an unset TZ and an empty one must be restored
        // differently. The text is copied before setenv, which may invalidate the pointer from
        // getenv.
        fHadTZ = tz != nullptr;
        if (fHadTZ)
            fSavedTZ = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library read TZ again; the same is needed after restoring it.
        tzset();
        SetClockHook([] { return kNineOhFive; });
        fLogPath = fFolder.Path() + "log.txt";
    }
    void TearDown() override
    {
        CloseLogFile();
        SetTraceDumpStream(nullptr);
        SetClockHook(nullptr);
        if (fHadTZ)
            setenv("TZ", fSavedTZ.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void OpenLog()
    {
        GTLXStream* stream = new GTLXStream;
        cppstring path = ConvertUTF8ToWide(fLogPath);
        ASSERT_TRUE(stream->fBuffer.Open(path.c_str(), std::ios_base::out));
        SetLogStream(stream);
        ASSERT_TRUE(IsLogFileOpen());
    }
    std::string LogBytes() { return ReadFileBytes(fLogPath); }

    TempFolder fFolder;
    std::string fLogPath;
    bool fHadTZ = false;
    std::string fSavedTZ;
};

// A final line end adds no empty entry, but an empty line does: "a\n\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
}

TEST(Trace, LineWithPositionOnStandardOutput)
{
    testing::internal::CaptureStdout();
    Trace(L"hello \x00B5s", "GDocument", "AddNewPage", 1234);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GDocument AddNewPage(1234) : hello \xC2\xB5s\n");
}

// A position needs a file, a function and a line above 0. If one is lacking, the text is printed
// without even a line end.
TEST(Trace, WithoutAPositionTheTextStandsAlone)
{
    struct Case
    {
        const char* file;
        const char* function;
        int line;
    };
    const Case cases[] = {
        {"GFile", "Function", 0}, {"GFile", "Function", -3}, {nullptr, "Function", 5}, {"GFile", nullptr, 5},
        {nullptr, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        Trace(L"alone", c.file, c.function, c.line);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "alone") << c.line;
    }
}

TEST(Trace, StandardOutputStopsAtAnEmbeddedNull)
{
    testing::internal::CaptureStdout();
    // The length 12 counts 6 letters, the null and 5 letters. Without it the string itself would
    // end at the null.
    OSTrace(cppstring(L"before\0after", 12));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "before");
}

TEST_F(LogFixture, DumpStreamTakesTraceLinesInsteadOfStandardOutput)
{
    OpenLog();
    std::wostringstream dump;
    SetTraceDumpStream(&dump);
    testing::internal::CaptureStdout();
    Trace(L"state", "GColumn", "Message", 77);
    Trace(L"raw text\n");
    std::string out = testing::internal::GetCapturedStdout();
    SetTraceDumpStream(nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ConvertWideToUTF8(dump.str()), "GColumn Message(77) : state\nraw text\n");
    // The log still receives both texts (the second brings its own line end).
    std::vector<std::string> log = Lines(LogBytes());
    ASSERT_EQ(log.size(), 3u);
    // The ends of the lines are compared, since their beginnings hold a line number from inside
    // GTrace. The lengths 6 and 9 are those of the expected endings.
    EXPECT_EQ(log[0].substr(log[0].size() - 6), " state");
    EXPECT_EQ(log[1].substr(log[1].size() - 9), " raw text");
    EXPECT_EQ(log[2], "");
}

TEST_F(LogFixture, LogLineHasTimeFileWithoutFolderFunctionAndLine)
{
    OpenLog();
    WriteToLogFile(L"text \x00B5", "core/app/GDocument.cpp", "AddNewPage", 1234);
    WriteToLogFile(L"second", "GTrace", "Trace", 7);
    // "core/app/GDocument.cpp" is cut to "GDocument", and the hour has no leading zero.
    EXPECT_EQ(LogBytes(), "9:05 GDocument AddNewPage:1234 text \xC2\xB5\n9:05 GTrace Trace:7 second\n");
}

TEST_F(LogFixture, TraceWritesToTheLogUnderItsOwnPosition)
{
    OpenLog();
    testing::internal::CaptureStdout();
    Trace(L"from a module", "GDataSet", "AddColumn", 42);
    testing::internal::GetCapturedStdout();
    std::string log = LogBytes();
    const std::string prefix = "9:05 GTrace Trace:";
    ASSERT_EQ(log.compare(0, prefix.size(), prefix), 0) << log;
    size_t blank = log.find(' ', prefix.size());
    ASSERT_NE(blank, std::string::npos);
    // The number is the place in GTrace that writes to the log, not the 42 passed in, so the test
    // asks no more than that it is positive.
    EXPECT_GT(std::atoi(log.substr(prefix.size(), blank - prefix.size()).c_str()), 0);
    EXPECT_EQ(log.substr(blank), " from a module\n");
}

TEST_F(LogFixture, NothingIsWrittenWhileLoggingIsOff)
{
    EXPECT_FALSE(IsLogFileOpen());
    WriteToLogFile(L"lost", "GFile", "Function", 1);
    OpenLog();
    CloseLogFile();
    EXPECT_FALSE(IsLogFileOpen());
    WriteToLogFile(L"lost too", "GFile", "Function", 1);
    CloseLogFile();
    // The file exists because opening it for output created it, but neither the line before
    // opening nor the one after closing reached it.
    EXPECT_EQ(LogBytes(), "");
}

TEST_F(LogFixture, LinesFromSeveralThreadsStayWhole)
{
    OpenLog();
    std::wostringstream dump;
    SetTraceDumpStream(&dump);
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
            {
                Trace(L"thread " + ConvertLongToString(t) + L" line " + ConvertLongToString(i) + L" of the test",
                      "GWorker", "Run", 10 + t);
                WriteToLogFile(L"log only " + ConvertLongToString(t), "GWorker", "Log", 20 + t);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The dump stream is a local variable and the threads write to it, so it may be taken away
    // only after the joins.
    SetTraceDumpStream(nullptr);
    CloseLogFile();

    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            expected.insert("GWorker Run(" + std::to_string(10 + t) + ") : thread " + std::to_string(t) + " line " +
                            std::to_string(i) + " of the test");
    std::vector<std::string> dumped = Lines(ConvertWideToUTF8(dump.str()));
    // Threads interleave in no fixed order, so sets are compared. The count, 4 * 300 = 1200,
    // reveals duplicates that a set would hide.
    EXPECT_EQ(dumped.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(dumped.begin(), dumped.end()), expected);

    std::vector<std::string> logged = Lines(LogBytes());
    // Each pass writes two log lines, one through Trace and one directly: 2 * 4 * 300 = 2400.
    EXPECT_EQ(logged.size(), size_t(2 * kThreads * kLines));
    for (const std::string& line : logged)
    {
        // 18 and 17 are the lengths of the two prefixes. A line must hold the beginning and the
        // text of the same kind of call.
        bool traced = line.compare(0, 18, "9:05 GTrace Trace:") == 0 && line.find(" of the test") != std::string::npos;
        bool direct = line.compare(0, 17, "9:05 GWorker Log:") == 0 && line.find(" log only ") != std::string::npos;
        EXPECT_TRUE(traced || direct) << line;
    }
}
