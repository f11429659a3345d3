// The texts and the log command that show message boxes over the main window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/texts2/Texts2TestSupport.h"

namespace
{
// Both times are seconds since 1970 in UTC for a wall clock five hours behind it: 12:00 on 10
// January is 17:00 UTC, giving 1768064400.
constexpr int32_t k2026Jan10_120000 = 1768064400;   // Eastern time
constexpr int64_t k2026Dec14_0905 = 1797257100;
const cppstring kLogName = L"Kelmora_Log_(12_14_26_9-05).txt";

class MessageTest : public ShippedTextsWithAppTest
{
protected:
    ScriptedDialogs fDialogs;
};

// Members are built in declaration order, so fFolder exists before fWorking takes its path. The
// destructor body runs before any member goes, so the log is closed while its folder and the fixed
// clock still stand. The clock makes the file name predictable: 9:05 on 12/14/26 gives kLogName.
class LogCommandTest : public MessageTest
{
protected:
    LogCommandTest() : fWorking(fFolder.Path()) {}
    ~LogCommandTest() override { CloseLogFile(); }

    TempFolder fFolder;
    ScopedWorkingFolder fWorking;
    ScopedClock fClock{k2026Dec14_0905};
};
}

TEST_F(MessageTest, YearsThatCannotBeShownAreRefused)
{
    // 12:00 on 15 March 2026 is 64 days after the base, or 5529600 seconds. Summer time has taken
    // one hour, which leaves 5526000.
    for (const wchar_t* year : {L"36", L"69"})
    {
        cppstring text = cppstring(L"03/15/") + year + L" 12:00:00";
        // The rest is read; the year stays the base's (2026), in summer time.
        EXPECT_EQ(L"5526000", ParseTimeOfDayText(text, L"MM/DD/YY hh:mm:ss", k2026Jan10_120000));
    }
    ASSERT_EQ(2u, fDialogs.Shown().size());
    for (const GShownDialog& shown : fDialogs.Shown())
    {
        EXPECT_EQ(L"MessageBox", shown.kind);
        EXPECT_EQ(GetStringByKey(L"IDSX_TIME_OF_DAY_INVALID_YEAR"), shown.text);
    }
    // Year 70 is taken as 1970: noon Eastern on 10 January is 9 days and 17 hours after the epoch,
    // 777600 + 61200 = 838800. The result is the difference from the base, here negative, and the
    // count of boxes stays at two.
    EXPECT_EQ(ConvertLongToString(838800 - k2026Jan10_120000),
              ParseTimeOfDayText(L"01/10/70 12:00:00", L"MM/DD/YY hh:mm:ss", k2026Jan10_120000));
    EXPECT_EQ(2u, fDialogs.Shown().size());
}

TEST_F(LogCommandTest, TogglingOpensAndClosesWithAMessage)
{
    ToggleLogFile();
    EXPECT_TRUE(IsLogFileOpen());
    EXPECT_TRUE(std::filesystem::exists(fFolder.Path() + ConvertWideToUTF8(kLogName)));
    ToggleLogFile();
    EXPECT_FALSE(IsLogFileOpen());

    ASSERT_EQ(2u, fDialogs.Shown().size());
    EXPECT_EQ(ReplaceAll(GetStringByKey(L"IDSX_OPENING_LOGFILE"), GetStringByKey(L"IDSX_OPENING_LOGFILE_SUB"), kLogName),
              fDialogs.Shown()[0].text);
    EXPECT_EQ(GetStringByKey(L"IDSX_CLOSING_LOGFILE"), fDialogs.Shown()[1].text);
}

TEST_F(LogCommandTest, AFileThatCannotBeCreatedIsReported)
{
    // Without this the log could be created in whatever folder the program was started from, and
    // the failure would not happen.
    ASSERT_TRUE(fWorking.Entered());
    // The working folder is gone: nothing can be created in it.
    std::filesystem::remove_all(fFolder.Path());
    // What the failing open prints is captured and dropped. The capture has to be ended below, as
    // googletest allows one at a time.
    testing::internal::CaptureStdout();
    EXPECT_EQ(L"", OpenLogFile());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(IsLogFileOpen());
    ASSERT_EQ(1u, fDialogs.Shown().size());
    EXPECT_EQ(L"File Exception." + kLogName, fDialogs.Shown()[0].text);

    // The command adds no message of its own to the failure's.
    ToggleLogFile();
    // One box from OpenLogFile and one from the toggle, which tries to open because the log is
    // still closed.
    EXPECT_EQ(2u, fDialogs.Shown().size());
    // The path exists again before fWorking and fFolder, both built on it, are destroyed.
    std::filesystem::create_directories(fFolder.Path());
}
