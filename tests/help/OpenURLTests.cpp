// What the browser is started with: one argument, a file path always as a
// "file://" URL, so that no path is ever taken for one of its options.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "GGLib.h"

#include "GDialogs.h"
#include "HelpTestSupport.h"

namespace
{
std::string CurrentFolder()
{
    gchar* folder = g_get_current_dir();
    std::string text = folder;
    g_free(folder);
    return text;
}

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
    const std::string here = CurrentFolder();
    struct Case
    {
        cppstring given;
        std::string argument;
    };
    const Case cases[] = {
        {L"/help/HelpIntro.html", "file:///help/HelpIntro.html"},
        {L"/a folder/r\x00E9port page.html", "file:///a%20folder/r%C3%A9port%20page.html"},
        {L"/h/100%?#x\"y`$(z)\\.html", "file:///h/100%25%3F%23x%22y%60$(z)%5C.html"},
        {L"/h/ColumnOpts(XY).html", "file:///h/ColumnOpts(XY).html"},
        {L"/h/tab\there\nnew", "file:///h/tab%09here%0Anew"},
        {L"--new-window", "file://" + here + "/--new-window"},
        {L"-x page.html", "file://" + here + "/-x%20page.html"},
        {L"help/page.html", "file://" + here + "/help/page.html"},
        {L"c:page.html", "file://" + here + "/c:page.html"},
        {L"http://example.org/a?b=1#c", "http://example.org/a?b=1#c"},
        {L"file:///already/a%20url.html", "file:///already/a%20url.html"},
        {L"mailto:someone@example.org", "mailto:someone@example.org"},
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

TEST(OpenURL, TheSeamReceivesWhatTheCallerGave)
{
    RecordingBrowser browser;
    cppstring seen;
    SetOpenURLHook([&](const cppstring& url) {
        seen = url;
        return 9;
    });
    int pid = OSOpenURL(L"-x page.html");
    SetOpenURLHook(nullptr);
    EXPECT_EQ(pid, 9);
    EXPECT_EQ(seen, cppstring(L"-x page.html"));
    EXPECT_TRUE(browser.Lines().empty());
}
