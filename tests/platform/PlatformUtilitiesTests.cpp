// Installation folders, system description, byte conversions, the clock and
// time texts, sleeping, whole-file reading and the fixed texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <sys/utsname.h>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/platform/linux/GGLib.h"

#include "core/foundation/GHooks.h"
#include "core/foundation/GKernelRelease.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
TEST(Folders, DerivedFromTopLevel)
{
    ScopedTopLevelFolder top(L"/opt/x/");
    EXPECT_EQ(cppstring(L"/opt/x/"), OSGetTopLevelFolder());
    EXPECT_EQ(cppstring(L"/opt/x/Support/"), OSGetSupportFolder());
    EXPECT_EQ(cppstring(L"/opt/x/Linux/Support/icons/"), OSGetIconsFolder());
    EXPECT_EQ(cppstring(L"/opt/x/Linux/Support/help/"), OSGetHelpFolder());
}

// --- The temporary folder: the user's own ---------------------------------------

mode_t ModeOf(const std::string& path)
{
    // lstat reports a link itself and not its target, so a link never passes for a folder. A
    // missing path gives 0, which fails S_ISDIR as well.
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

TEST(TempFolder, IsTheProgramsFolderInTheUsersCacheForTheUserAlone)
{
    TempFolder home;
    struct Case
    {
        const char* name;
        const char* cache;   // XDG_CACHE_HOME below the home; null: unset
        std::string expected;
    };
    const std::string h = home.Path();
    for (const Case& c : {Case{"the cache variable", "xdg/cache", h + "xdg/cache/kelmora/"},
                          Case{"no variable: .cache in the home", nullptr, h + ".cache/kelmora/"},
                          Case{"a relative variable counts as none", "", h + ".cache/kelmora/"}})
    {
        SCOPED_TRACE(c.name);
        // Copied into a string, since the pointer from getenv may not outlive the setenv below.
        const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
        setenv("HOME", h.c_str(), 1);
        std::unique_ptr<ScopedCacheHome> cache;
        if (c.cache != nullptr && c.cache[0] != '\0')
            cache.reset(new ScopedCacheHome(h + c.cache));
        else
        {
            // Both the null and the empty case come here. The empty one keeps this relative path,
            // which must be ignored; the null one then removes the variable altogether.
            cache.reset(new ScopedCacheHome("relative/cache"));
            if (c.cache == nullptr)
                unsetenv("XDG_CACHE_HOME");
        }
        // With this mask a folder made in the ordinary way would get 0755, so the 0700 expected
        // below has to come from OSGetTempFolder itself.
        const mode_t savedMask = ::umask(022);
        const cppstring folder = OSGetTempFolder();
        ::umask(savedMask);
        // The environment is put back before the checks, the cache variable first and then the
        // home.
        cache.reset();
        setenv("HOME", savedHome.c_str(), 1);
        EXPECT_EQ(ConvertWideToUTF8(folder), c.expected);
        EXPECT_TRUE(S_ISDIR(ModeOf(c.expected)));
        EXPECT_EQ(ModeOf(c.expected) & 0777, 0700u) << "made for the user alone";
        // The last two cases expect the same path, so the folder must go for the third to be made
        // anew and not merely found.
        std::filesystem::remove_all(c.expected);
    }
}

TEST(TempFolder, WhatIsNotTheUsersOwnFolderIsRefusedAndAWiderOneIsClosed)
{
    struct Case
    {
        const char* name;
        // Puts something at the folder's path before the call; outside is a second folder for the
        // link to point to.
        std::function<void(const std::string& folder, const std::string& outside)> prepare;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"a link to a folder elsewhere",
         [](const std::string& folder, const std::string& outside) {
             std::filesystem::create_symlink(outside, folder);
         },
         false},
        {"a file", [](const std::string& folder, const std::string&) { std::ofstream(folder) << "x"; }, false},
        {"the user's folder open to others",
         [](const std::string& folder, const std::string&) {
             std::filesystem::create_directory(folder);
             // Set by chmod because the process mask narrows the mode of a newly created folder.
             chmod(folder.c_str(), 0777);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder cacheHome;
        TempFolder outside;
        ScopedCacheHome cache(cacheHome.Path());
        // No closing slash: with one, lstat would follow the link and describe its target. The
        // expected answer adds the slash.
        const std::string folder = cacheHome.Path() + "kelmora";
        // The target starts out wider than 0700, so a chmod that went through the link would show
        // as a changed mode.
        chmod(outside.Path().c_str(), 0755);
        const mode_t outsideMode = ModeOf(outside.Path());
        c.prepare(folder, outside.Path());
        const cppstring answer = OSGetTempFolder();
        if (c.accepted)
        {
            EXPECT_EQ(ConvertWideToUTF8(answer), folder + "/");
            EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
        }
        else
        {
            // Refusal is an empty text, not an error or some other folder.
            EXPECT_TRUE(answer.empty()) << ConvertWideToUTF8(answer);
            EXPECT_EQ(ModeOf(outside.Path()), outsideMode) << "nothing is changed through the link";
        }
    }
}

TEST(TempFolder, SomeoneElsesFolderInItsPlaceIsRefused)
{
    // Changing the owner needs the superuser; for other users the test is skipped and does not
    // fail.
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    TempFolder cacheHome;
    ScopedCacheHome cache(cacheHome.Path());
    const std::string folder = cacheHome.Path() + "kelmora";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    // The superuser could narrow this folder, so finding 0755 afterwards shows that the owner is
    // examined before the mode is touched.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_TRUE(OSGetTempFolder().empty());
    EXPECT_EQ(ModeOf(folder) & 0777, 0755u) << "left as it is";
}

TEST(Folders, ReplacedBySetting)
{
    // The top-level folder outlives the test, so it is saved here and set back at the end. The
    // check between is an EXPECT, which does not leave the test when it fails.
    cppstring saved = OSGetTopLevelFolder();
    OSSetTopLevelFolder(L"/a/");
    // The second call replaces the first outright: nothing of "/a/" remains in the result.
    OSSetTopLevelFolder(L"/b/\u00e9/");
    EXPECT_EQ(cppstring(L"/b/\u00e9/Support/"), OSGetSupportFolder());
    OSSetTopLevelFolder(saved);
}

// The running kernel's release with a line break, the form in which the description ends.
std::string KernelLine()
{
    struct utsname info;
    EXPECT_EQ(0, uname(&info));
    return std::string(info.release) + "\n";
}

// Each test gets its own empty folder in place of the system's and writes into it just the files
// it is about. The expected text is built from the description, a colon with a blank, and the
// kernel line.
class OSDescription : public ::testing::Test
{
protected:
    cppstring Describe() { return OSGetOSDescriptionFromFolder(fEtc.WidePath()); }
    cppstring WithKernel(const std::string& description)
    {
        return ConvertUTF8ToWide(description) + L": " + ConvertUTF8ToWide(KernelLine());
    }
    TempFolder fEtc;
};

TEST_F(OSDescription, DescriptionLineOfTheFirstReleaseFile)
{
    fEtc.WriteFile("hosts", "127.0.0.1 localhost\n");
    // "hosts" sorts first but is no release file, and "os-release" sorts after this one. Of this
    // file only the text between the quotes is taken.
    fEtc.WriteFile("lsb-release", "DISTRIB_ID=Zed\nDISTRIB_DESCRIPTION=\"Zed Linux 4.2\"\nDISTRIB_CODENAME=q\n");
    fEtc.WriteFile("os-release", "NAME=\"Other\"\n");
    EXPECT_EQ(WithKernel("Zed Linux 4.2"), Describe());
}

TEST_F(OSDescription, FirstNameInSortedOrder)
{
    // Listed by name: "a-release" comes before "lsb-release" whatever the
    // order in which the files were made.
    fEtc.WriteFile("lsb-release", "DISTRIB_DESCRIPTION=\"wrong\"\n");
    fEtc.WriteFile("a-release", "DISTRIB_DESCRIPTION=\"right\"\n");
    EXPECT_EQ(WithKernel("right"), Describe());
}

TEST_F(OSDescription, FileWithoutDescriptionGivesWholeContent)
{
    // Without a description line the content is used as it stands, quotes and line breaks
    // included, so the colon follows a line break.
    fEtc.WriteFile("os-release", "NAME=\"Qux\"\nVERSION=\"1\"\n");
    EXPECT_EQ(WithKernel("NAME=\"Qux\"\nVERSION=\"1\"\n"), Describe());
}

TEST_F(OSDescription, UnclosedQuoteRunsToTheEnd)
{
    // With no closing quote the final line break belongs to the description too.
    fEtc.WriteFile("lsb-release", "DISTRIB_DESCRIPTION=\"Open \u00e9nd\n");
    EXPECT_EQ(WithKernel("Open \u00e9nd\n"), Describe());
}

TEST_F(OSDescription, NameIsCutAfterRelease)
{
    // "zz-release-notes" names the file "zz-release".
    fEtc.WriteFile("zz-release-notes", "DISTRIB_DESCRIPTION=\"notes\"\n");
    fEtc.WriteFile("zz-release", "DISTRIB_DESCRIPTION=\"cut\"\n");
    EXPECT_EQ(WithKernel("cut"), Describe());
}

TEST_F(OSDescription, NoReleaseFileFallsBackToLsbRelease)
{
    // There is no lsb-release here either, so the description is empty and the result begins with
    // the colon.
    fEtc.WriteFile("passwd", "root:x:0:0\n");
    EXPECT_EQ(WithKernel(""), Describe());
}

TEST(OSDescriptionOfThisMachine, EndsWithKernelRelease)
{
    std::string text = ConvertWideToUTF8(OSGetOSDescription());
    std::string tail = ": " + KernelLine();
    // Checked first, because the subtraction below is unsigned: a text shorter than the tail would
    // wrap round to a huge position and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
}

// The release read without a process is the one "uname -r" prints; a hook
// answers in its place.
TEST(KernelRelease, IsWhatUnameDashRPrintsAndAHookAnswersInItsPlace)
{
    // The outside answer to compare with. Start and status are asserted so that the output of a
    // failed command is never taken for a release.
    const GCommandResult printed = RunCommandSync({"uname", "-r"});
    ASSERT_TRUE(printed.started);
    ASSERT_EQ(printed.status, 0);
    std::string release;
    ASSERT_TRUE(OSGetKernelRelease(&release));
    EXPECT_EQ(release + "\n", printed.out);

    // The hook stays in force until it is replaced, so it must be cleared at the end or later
    // tests would get its answer. Its return value becomes the result of OSGetKernelRelease.
    SetKernelReleaseHook([](std::string* answer) {
        *answer = "6.1.0-test";
        return true;
    });
    EXPECT_TRUE(OSGetKernelRelease(&release));
    EXPECT_EQ(release, "6.1.0-test");
    // The system description takes its release from the same source, so the hook changes it too.
    EXPECT_NE(ConvertWideToUTF8(OSGetOSDescription()).find(": 6.1.0-test\n"), std::string::npos);
    // When the hook reports failure, what it wrote is dropped and the output is emptied; neither
    // "ignored" nor the earlier "6.1.0-test" may remain.
    SetKernelReleaseHook([](std::string* answer) {
        *answer = "ignored";
        return false;
    });
    EXPECT_FALSE(OSGetKernelRelease(&release));
    EXPECT_EQ(release, "");
    SetKernelReleaseHook(nullptr);
    EXPECT_TRUE(OSGetKernelRelease(&release));
    EXPECT_EQ(release + "\n", printed.out);
}

TEST(SystemTexts, UserDriverAndExceptions)
{
    EXPECT_EQ(ConvertUTF8ToWide(g_get_user_name()), OSGetUserName());
    EXPECT_EQ(cppstring(), OSGetUSBDriverVersionText());
    std::bad_alloc memory;
    // The exception's own message, "disk", must not appear in the text.
    std::runtime_error file("disk");
    EXPECT_EQ(cppstring(L"Memory Exception."), OSGetMemoryExceptionText(memory));
    EXPECT_EQ(cppstring(L"File Exception."), OSGetFileExceptionText(file));
}

// "Mmm dd yyyy hh:mm:ss", the day padded with a blank.
bool IsBuildDateTimeText(const std::string& text)
{
    static const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // The exact length also keeps every index used below within the text.
    if (text.size() != 20)
        return false;
    // A month must start at a multiple of three: "anF" is found at 1, across Jan and Feb, and is
    // turned away.
    size_t month = kMonths.find(text.substr(0, 3));
    if (month == std::string::npos || month % 3 != 0)
        return false;
    // A pattern for the characters from the fourth on. Blanks and colons must match, "D" may be a
    // digit or a blank, and everything else, the small "d" included, must be a digit. So " 3" is a
    // day and "3 " is not.
    const std::string form = "Mmm Dd YYYY 00:00:00";
    for (size_t i = 3; i < form.size(); ++i)
    {
        char c = text[i];
        bool digit = c >= '0' && c <= '9';
        switch (form[i])
        {
        case ' ':
        case ':':
            if (c != form[i])
                return false;
            break;
        case 'D':
            if (!digit && c != ' ')
                return false;
            break;
        default:
            if (!digit)
                return false;
        }
    }
    // The tens place of the day is a blank or at most 3.
    return text[4] == ' ' || text[4] <= '3';
}

TEST(SystemTexts, BuildDateTimeForm)
{
    std::string text = ConvertWideToUTF8(GetBuildDateTime());
    EXPECT_TRUE(IsBuildDateTimeText(text)) << text;
    // The remaining lines try the checker itself: a two-digit day, a padded day, an unknown month,
    // and hyphens where colons belong.
    EXPECT_TRUE(IsBuildDateTimeText("Nov 21 2008 08:02:22"));
    EXPECT_TRUE(IsBuildDateTimeText("Feb  3 2024 23:59:00"));
    EXPECT_FALSE(IsBuildDateTimeText("Foo 21 2008 08:02:22"));
    EXPECT_FALSE(IsBuildDateTimeText("Nov 21 2008 08-02-22"));
}

TEST(Bytes, IntRoundTrip)
{
    // Filled with 9 so that a byte left unwritten would show. 258 is 0x0102, and the low byte
    // comes first: 2, 1, 0, 0.
    uint8_t b[4] = {9, 9, 9, 9};
    ASSERT_TRUE(OSConvertIntToBytes(258, &b[0], &b[1], &b[2], &b[3]));
    EXPECT_EQ((std::vector<int>{2, 1, 0, 0}), (std::vector<int>{b[0], b[1], b[2], b[3]}));
    int32_t back = 0;
    ASSERT_TRUE(OSConvertBytesToInt(b[0], b[1], b[2], b[3], &back));
    EXPECT_EQ(258, back);

    ASSERT_TRUE(OSConvertIntToBytes(-1, &b[0], &b[1], &b[2], &b[3]));
    EXPECT_EQ((std::vector<int>{255, 255, 255, 255}), (std::vector<int>{b[0], b[1], b[2], b[3]}));
    // The last byte is the highest and carries the sign: 0x80000000 is the smallest int.
    ASSERT_TRUE(OSConvertBytesToInt(0x00, 0x00, 0x00, 0x80, &back));
    EXPECT_EQ(INT32_MIN, back);
    EXPECT_FALSE(OSConvertBytesToInt(1, 2, 3, 4, nullptr));
}

TEST(Bytes, FloatRoundTrip)
{
    uint8_t b[4] = {0, 0, 0, 0};
    // 1.0f has the bit pattern 0x3F800000, stored low byte first.
    ASSERT_TRUE(OSConvertFloatToBytes(1.0f, &b[0], &b[1], &b[2], &b[3]));
    EXPECT_EQ((std::vector<int>{0x00, 0x00, 0x80, 0x3F}), (std::vector<int>{b[0], b[1], b[2], b[3]}));
    float back = 0.0f;
    // These bytes make 0xC1200000: sign set, exponent 3, fraction 1.25, so -1.25 times 8, which is
    // -10.
    ASSERT_TRUE(OSConvertBytesToFloat(0x00, 0x00, 0x20, 0xC1, &back));
    EXPECT_EQ(-10.0f, back);
    EXPECT_FALSE(OSConvertBytesToFloat(1, 2, 3, 4, nullptr));
}

TEST(Bytes, NullOutputWritesNothing)
{
    // Each of the four outputs is null in turn. The other three must keep their 7, so the pointers
    // have to be checked before the first byte is stored.
    for (int missing = 0; missing < 4; ++missing)
    {
        uint8_t b[4] = {7, 7, 7, 7};
        uint8_t* out[4] = {&b[0], &b[1], &b[2], &b[3]};
        out[missing] = nullptr;
        EXPECT_FALSE(OSConvertFloatToBytes(3.5f, out[0], out[1], out[2], out[3]));
        EXPECT_FALSE(OSConvertIntToBytes(0x01020304, out[0], out[1], out[2], out[3]));
        for (uint8_t v : b)
            EXPECT_EQ(7, v);
    }
    uint8_t low = 7;
    EXPECT_FALSE(HostToLittleEndian16Bytes(0x1234, &low, nullptr));
    EXPECT_FALSE(HostToLittleEndian16Bytes(0x1234, nullptr, &low));
    EXPECT_EQ(7, low);
    EXPECT_FALSE(StoreTwoBytes(1, 2, nullptr));
}

TEST(Bytes, SixteenBitForms)
{
    uint8_t low = 0, high = 0;
    ASSERT_TRUE(HostToLittleEndian16Bytes(0x1234, &low, &high));
    EXPECT_EQ(0x34, low);
    EXPECT_EQ(0x12, high);
    uint16_t value = 0;
    ASSERT_TRUE(StoreTwoBytes(0x34, 0x12, &value));
    EXPECT_EQ(0x1234, value);
    // The 16 bits are read as signed: 0xFFFF is -1, while 0x7FFF is the largest positive value.
    EXPECT_EQ(-1, LittleEndianToHost16(0xFFFF));
    EXPECT_EQ(0x7FFF, LittleEndianToHost16(0x7FFF));
    // The value comes back unchanged, which holds on a little-endian machine.
    EXPECT_EQ(0xDEADBEEFu, HostToLittleEndian32(0xDEADBEEFu));
    EXPECT_EQ(1.5f, FloatToHost(1.5f));
    EXPECT_EQ(-2.25, DoubleToHost(-2.25));
}

// The test clock is set in microseconds, so times given in seconds are multiplied by this.
constexpr int64_t kSecond = 1000000;
// 2008-11-21 00:00:00 UTC.
constexpr int64_t kDay = int64_t(1227225600) * kSecond;

TEST(Clock, MillisecondsWrapAndDifferencesStayRight)
{
    ScopedClock clock;
    const uint64_t wrap = uint64_t(1) << 32;   // in milliseconds
    // Ten milliseconds before the 32-bit counter wraps. The extra 999 microseconds must be cut
    // off, not rounded up.
    clock.SetMicroseconds(int64_t(wrap - 10) * 1000 + 999);
    uint32_t before = OSGetMilliseconds();
    EXPECT_EQ(uint32_t(wrap - 10), before);
    clock.SetMicroseconds(int64_t(wrap + 5) * 1000 + 250);
    uint32_t after = OSGetMilliseconds();
    EXPECT_EQ(5u, after);
    // Unsigned subtraction works modulo 2^32, so 5 minus 4294967286 is 15, the true distance.
    // Callers must keep differences in uint32_t for this to hold.
    EXPECT_EQ(15u, uint32_t(after - before));
    // The seconds follow the wrapped counter: 5 milliseconds, without the 250 microseconds.
    EXPECT_DOUBLE_EQ(0.005, OSGetSeconds());
}

TEST(Clock, SecondsAndTimeFromTheClock)
{
    ScopedClock clock;
    // 1.234567 seconds past midnight: the milliseconds are cut to 1234 and the time in seconds to
    // 1.
    clock.SetMicroseconds(kDay + 1234567);
    EXPECT_EQ(uint32_t((kDay / 1000 + 1234) % (int64_t(1) << 32)), OSGetMilliseconds());
    EXPECT_EQ(time_t(1227225601), OSGetTime());
}

TEST(Clock, LocalTimeIsTheCLibrarys)
{
    // Fixes the zone, so that the expected hour does not depend on the machine's settings.
    ScopedTimeZone utc("UTC");
    time_t t = 1227255742;   // 08:22:22 UTC
    struct tm* fields = OSLocalTime(&t);
    ASSERT_NE(nullptr, fields);
    EXPECT_EQ(8, fields->tm_hour);
    EXPECT_EQ(22, fields->tm_min);
}

// The seconds count from midnight UTC of the test day, whatever the zone; the texts are in the
// zone's local time.
struct TimeOfDayCase
{
    const char* zone;
    int64_t secondsIntoDay;
    const wchar_t* timeText;
    const wchar_t* dateTimeText;
};

class TimeOfDay : public ::testing::TestWithParam<TimeOfDayCase>
{
};

TEST_P(TimeOfDay, Texts)
{
    const TimeOfDayCase& c = GetParam();
    ScopedTimeZone zone(c.zone);
    ScopedClock clock;
    // The last microsecond of the second is used, so a text that rounded would fail:
    // 23:59:59.999999 must still read 23:59 on the same date.
    clock.SetMicroseconds(kDay + c.secondsIntoDay * kSecond + 999999);
    EXPECT_EQ(cppstring(c.timeText), OSGetTimeOfDayText());
    EXPECT_EQ(cppstring(c.dateTimeText), OSGetDateTimeText());
}

// Hours carry no leading zero and minutes do, as in 9:07 and 0:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeOfDay,
    ::testing::Values(TimeOfDayCase{"UTC", 14 * 3600 + 5 * 60 + 59, L"14:05", L"11/21/08 14:05"},
                      TimeOfDayCase{"UTC", 9 * 3600 + 7 * 60, L"9:07", L"11/21/08 9:07"},
                      TimeOfDayCase{"UTC", 0, L"0:00", L"11/21/08 0:00"},
                      TimeOfDayCase{"UTC", 23 * 3600 + 59 * 60 + 59, L"23:59", L"11/21/08 23:59"},
                      // The local zone's rules: five hours west, the date before.
                      TimeOfDayCase{"EST5", 2 * 3600 + 30 * 60, L"21:30", L"11/20/08 21:30"},
                      TimeOfDayCase{"EST5", 14 * 3600 + 5 * 60, L"9:05", L"11/21/08 9:05"}));

TEST(TimeZoneInfo, FillsGivenOutputs)
{
    // The zone carries its own rules: summer time from the second Sunday of March to the first
    // Sunday of November.
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    ScopedClock clock;
    clock.SetMicroseconds(int64_t(1215966600) * kSecond);   // 2008-07-13 16:30 UTC, summer time
    bool daylight = false;
    int offset = 0;
    cppstring standardName, daylightName;
    OSGetTimeZoneInfo(&daylight, &offset, &standardName, &daylightName);
    EXPECT_TRUE(daylight);
    // The offset is the zone's standard one, in seconds west of UTC, and leaves summer time out.
    // The time of day does include it: 16:30 less four hours is 12:30.
    EXPECT_EQ(5 * 3600, offset);
    EXPECT_EQ(cppstring(L"EST"), standardName);
    EXPECT_EQ(cppstring(L"EDT"), daylightName);
    EXPECT_EQ(cppstring(L"12:30"), OSGetTimeOfDayText());

    clock.SetMicroseconds(kDay);   // November: standard time
    // Null outputs are passed over. The flag still holds true from the first call, so false shows
    // that it was written again.
    OSGetTimeZoneInfo(&daylight, nullptr, nullptr, nullptr);
    EXPECT_FALSE(daylight);
    EXPECT_EQ(cppstring(L"19:00"), OSGetTimeOfDayText());
}

TEST(Sleep, HookReceivesTheMilliseconds)
{
    std::vector<int> slept;
    // The hook refers to a local vector and must be removed before the test returns. It gets the
    // values unchanged, zero and negative ones too.
    SetSleepHook([&slept](int ms) { slept.push_back(ms); });
    OSSleepMilliseconds(250);
    OSSleepMilliseconds(0);
    OSSleepMilliseconds(-3);
    SetSleepHook(nullptr);
    EXPECT_EQ((std::vector<int>{250, 0, -3}), slept);
    // Without a hook a zero or negative time returns at once.
    OSSleepMilliseconds(0);
    OSSleepMilliseconds(-5);
}

TEST(PlatformHooks, ConstantsOfThisPlatform)
{
    EXPECT_FALSE(OSUseAsciiDeltaSymbol());
    EXPECT_EQ(1, OSGetThreadPriority());
    // The calls without an expectation only have to return, with no lasting effect checked.
    OSBoostThreadPriority(5);
    OSYield();
    OSResetFloatingPointState();
    OSNoteOutOfMemory(std::bad_alloc());
    OSReportFileException(std::runtime_error("x"));
    OSBeep();   // no display opened: nothing happens
}

TEST(ReadFileIntoString, MissingFileLeavesText)
{
    TempFolder folder;
    cppstring text = L"kept";
    // Failure is told by the result alone; the caller's text is not cleared.
    EXPECT_FALSE(ReadFileIntoString(folder.WidePath() + L"missing.txt", text));
    EXPECT_EQ(cppstring(L"kept"), text);
}

TEST(ReadFileIntoString, EmptyFileGivesEmptyText)
{
    TempFolder folder;
    std::string path = folder.WriteFile("empty.txt", "");
    cppstring text = L"old";
    // An empty file is a success and does replace the old text, unlike a missing one.
    EXPECT_TRUE(ReadFileIntoString(ConvertUTF8ToWide(path), text));
    EXPECT_EQ(cppstring(), text);
}

TEST(ReadFileIntoString, WholeContentAsUTF8)
{
    TempFolder folder;
    // The carriage return must survive, and characters of two and three bytes must be decoded.
    std::string bytes = "line 1\r\n\u00b5s \u20ac\n\tlast";
    // Makes the file long, so that a read that stopped early would lose part of the end.
    std::string big(100000, 'x');
    // The file name has a letter outside ASCII, so the wide path must be turned back into the same
    // UTF-8 bytes to find the file.
    std::string path = folder.WriteFile("t\u00e9xt.txt", bytes + big);
    cppstring text = L"old";
    EXPECT_TRUE(ReadFileIntoString(ConvertUTF8ToWide(path), text));
    EXPECT_EQ(ConvertUTF8ToWide(bytes + big), text);
}
}
