// Opening a help topic: the page of the table, in the help folder, handed to
// the browser.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/resources/GHelpPages.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "tests/help/HelpTestSupport.h"

namespace
{
// The browser's argument for a page of the help folder of the top-level folder.
std::string PageURL(const RecordingBrowser& browser, const std::string& page)
{
    // The leading 1 is the argument count written by the recording script, so a path split at a
    // space would show up as a mismatch. The page name goes in unescaped, which fits names such as
    // "ColumnOpts(XY).html" because parentheses stay as they are in the URL.
    return "1|file://" + browser.Strings().Path() + "Linux/Support/help/" + page;
}
}

TEST(DisplayHelpPage, EachTopicOpensItsPageInTheFirstBrowser)
{
    RecordingBrowser browser;
    ScriptedDialogs dialogs;
    struct Case
    {
        uint32_t index;
        const char* page;
    };
    // Several topics may share a page: 2, 3 and 4 all lead to the same one, as do 157, 158, 159
    // and 161.
    const Case cases[] = {
        {0, "HelpIntro.html"},
        {1, "CartGraphOptionsTab.html"},
        {2, "XY-OptionsTab.html"},
        {3, "XY-OptionsTab.html"},
        {4, "XY-OptionsTab.html"},
        {19, "AboutPlotmere.html"},
        {88, "EventsWEntryMode.html"},
        {125, "OSUpdate.html"},
        {134, "ColumnOpts(XY).html"},
        {146, "1ConnectInterface.html"},
        {151, "Previous-NextPage.html"},
        {157, "HNTX.html"},
        {158, "HNTX.html"},
        {159, "HNTX.html"},
        {161, "HNTX.html"},
        {164, "BrevantaFileTransport.html"},
    };
    // The log is never emptied between topics, so the number of lines to wait for grows by one
    // each time.
    size_t expected = 0;
    for (const Case& c : cases)
    {
        OSDisplayHTMLHelpPage(c.index);
        std::vector<std::string> lines = browser.WaitForLines(++expected);
        // Stops on a timeout or an extra line, and keeps back() below from being called on an
        // empty list.
        ASSERT_EQ(lines.size(), expected) << "index " << c.index;
        EXPECT_EQ(lines.back(), PageURL(browser, c.page)) << "index " << c.index;
    }
    // The temporary top-level folder has no pages: nothing is said about it.
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST(DisplayHelpPage, PrintsThePathOfThePage)
{
    RecordingBrowser browser;
    testing::internal::CaptureStdout();
    OSDisplayHTMLHelpPage(0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "sHelpFilePath: '" + browser.Strings().Path() + "Linux/Support/help/HelpIntro.html'\n");
    EXPECT_EQ(browser.WaitForLines(1).size(), 1u);
}

TEST(DisplayHelpPage, HandsThePlainPathToTheBrowserSeam)
{
    RecordingBrowser browser;
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 7;
    });
    OSDisplayHTMLHelpPage(106);
    OSDisplayHTMLHelpPage(163);
    // The hook holds a reference to the local vector, so it is taken off before the vector goes
    // out of scope.
    SetOpenURLHook(nullptr);
    const cppstring help = OSGetTopLevelFolder() + L"Linux/Support/help/";
    EXPECT_EQ(opened, (std::vector<cppstring>{help + L"ZuvTemp.html", help + L"FullSpectrum.html"}));
    EXPECT_EQ(GetHelpPagePath(106), help + L"ZuvTemp.html");
    // The hook stands in for the browser start, so the script has written no line.
    EXPECT_TRUE(browser.Lines().empty());
}

TEST(DisplayHelpPage, AnIndexPastTheTableEndsThroughTheAssertion)
{
    RecordingBrowser browser;
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 7;
    });
    // The first two values are the nearest ones past the table. The last two would be negative as
    // signed 32-bit numbers (UINT32_MAX becomes -1), so a signed comparison against the count
    // would let them through.
    for (uint32_t index : {kHelpPageCount, kHelpPageCount + 1, uint32_t(0x80000000u), UINT32_MAX})
    {
        ScriptedDialogs dialogs;
        // Turns the end of the process into an exception, which lets the loop go on to the next
        // index.
        ThrowingProcessExit exit;
        testing::internal::CaptureStderr();
        EXPECT_THROW(OSDisplayHTMLHelpPage(index), ProcessExit) << index;
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(dialogs.Shown().size(), 1u) << index;
        EXPECT_NE(dialogs.Shown()[0].text.find(L"OSDisplayHTMLHelpPage"), cppstring::npos)
            << Narrow(dialogs.Shown()[0].text);
    }
    SetOpenURLHook(nullptr);
    // The assertion comes before the page is opened, so the hook was not called for any of the
    // four.
    EXPECT_TRUE(opened.empty());
}
