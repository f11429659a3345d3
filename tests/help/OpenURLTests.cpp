// What the browser is started with: one argument, an absolute path always as
// a "file://" URL; other schemes, relative paths and leading "-" are refused.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/platform/linux/GGLib.h"

#include "core/dialogs/GDialogs.h"
#include "tests/help/HelpTestSupport.h"

namespace
{
// Runs addresses through OSOpenURL and compares what the recording browser wrote down with what
// was expected. An accepted address gives a process id, which this helper waits for, and after
// that the browser's line is awaited separately. A refused address gives 0 and has nothing to wait
// for. The last test puts a hook in place of the browser start.
void ExpectExitedWell(int pid)
{
    ASSERT_GT(pid, 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
}

TEST(OpenURL, BrowserGetsOneArgumentAFileURLOrTheURLAsItIs)
{
    RecordingBrowser browser;
    struct Case
    {
        cppstring given;
        std::string argument;
    };
    // A plain path is encoded byte by byte from UTF-8, so \x00E9 becomes %C3%A9 and a '%' becomes
    // %25. Addresses that already have a scheme are not encoded again: %20 stays %20, and a space
    // in an https address stays a space.
    const Case cases[] = {
        {L"/help/HelpIntro.html", "file:///help/HelpIntro.html"},
        {L"/a folder/r\x00E9port page.html", "file:///a%20folder/r%C3%A9port%20page.html"},
        {L"/h/100%?#x\"y`$(z)\\.html", "file:///h/100%25%3F%23x%22y%60$(z)%5C.html"},
        {L"/h/ColumnOpts(XY).html", "file:///h/ColumnOpts(XY).html"},
        {L"/h/tab\there\nnew", "file:///h/tab%09here%0Anew"},
        {L"/-x page.html", "file:///-x%20page.html"},
        {L"http://example.org/a?b=1#c", "http://example.org/a?b=1#c"},
        {L"HTTPS://example.org/\x00E9 t", "HTTPS://example.org/\xC3\xA9 t"},
        {L"file:///already/a%20url.html", "file:///already/a%20url.html"},
    };
    size_t expected = 0;
    for (const Case& c : cases)
    {
        ExpectExitedWell(OSOpenURL(c.given));
        std::vector<std::string> lines = browser.WaitForLines(++expected);
        ASSERT_EQ(lines.size(), expected) << Narrow(c.given);
        EXPECT_EQ(lines.back(), "1|" + c.argument) << Narrow(c.given);
    }
}

// Nothing starts for these: no process, no browser run.
TEST(OpenURL, OtherSchemesRelativePathsAndOptionsAreRefused)
{
    RecordingBrowser browser;
    const cppstring refused[] = {L"--new-window", L"-x page.html", L"-", L"help/page.html", L"page.html",
                                 L"c:page.html", L"mailto:someone@example.org", L"javascript:alert(1)",
                                 L"ftp://example.org/f", L"httpx://example.org/", L""};
    for (const cppstring& address : refused)
        EXPECT_EQ(OSOpenURL(address), 0) << Narrow(address);
    // A later accepted address is the first line the browser ever wrote.
    ExpectExitedWell(OSOpenURL(L"/after.html"));
    // A browser started by one of the refused addresses would add a line of its own and break the
    // comparison.
    std::vector<std::string> lines = browser.WaitForLines(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"1|file:///after.html"}));
}

TEST(OpenURL, TheSeamReceivesWhatTheCallerGave)
{
    RecordingBrowser browser;
    cppstring seen;
    SetOpenURLHook([&](const cppstring& url) {
        seen = url;
        return 9;
    });
    // The test above has this same address refused with 0. Here the hook gets it unchanged and its
    // 9 comes back, so the hook is asked before any refusal.
    int pid = OSOpenURL(L"-x page.html");
    SetOpenURLHook(nullptr);
    EXPECT_EQ(pid, 9);
    EXPECT_EQ(seen, cppstring(L"-x page.html"));
    EXPECT_TRUE(browser.Lines().empty());
}
