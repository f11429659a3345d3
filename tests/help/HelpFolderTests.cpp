// The shipped help folder: a page for every topic of the table, each with the
// shared style sheet and a way back to the contents, and no broken link.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/resources/GHelpPages.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Checks the shipped help files on disk against the table of help pages, without opening a
// browser. One test goes from the table to the files, one walks the folder and follows the links
// of each page, and one compares the links of the contents page with the table. LinkTargets is a
// plain text search rather than an HTML parser, so pages have to write their attributes the way it
// expects.
std::string HelpFolder() { return ConvertWideToUTF8(TestTopLevelFolder()) + "Linux/Support/help/"; }

// The targets of every href="..." and src="..." of a page.
std::vector<std::string> LinkTargets(const std::string& text)
{
    std::vector<std::string> targets;
    // The leading space keeps longer attribute names that merely end in href or src from matching.
    for (const std::string& attribute : {std::string(" href=\""), std::string(" src=\"")})
        for (size_t at = text.find(attribute); at != std::string::npos; at = text.find(attribute, at + 1))
        {
            size_t start = at + attribute.size();
            size_t end = text.find('"', start);
            // For <a href="x.html"> the match is at 2, the value starts at 9 and ends at 15, which
            // gives the six characters x.html. Without a closing quote the rest of the text is
            // taken.
            targets.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        }
    return targets;
}
}

TEST(HelpFolder, EveryPageOfTheTableIsShipped)
{
    for (uint32_t index = 0; index < kHelpPageCount; ++index)
    {
        std::string page = ConvertWideToUTF8(gHelpPages[index]);
        ASSERT_FALSE(page.empty()) << index;
        EXPECT_TRUE(std::filesystem::is_regular_file(HelpFolder() + page)) << index << " " << page;
    }
}

TEST(HelpFolder, PagesShareTheStyleSheetAndLinkOnlyToShippedFiles)
{
    for (const auto& entry : std::filesystem::directory_iterator(HelpFolder()))
    {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".html")
            continue;
        std::string text = ReadFileBytes(entry.path().string());
        EXPECT_NE(text.find("<link rel=\"stylesheet\" href=\"kelmora-help.css\""), std::string::npos) << name;
        EXPECT_NE(text.find("<title>"), std::string::npos) << name;
        // The contents page needs no link back to itself.
        if (name != "HelpIntro.html")
        {
            EXPECT_NE(text.find("href=\"HelpIntro.html\""), std::string::npos) << name;
        }
        for (std::string target : LinkTargets(text))
        {
            if (target.rfind("http", 0) == 0 || target.rfind("mailto:", 0) == 0)
            {
                ADD_FAILURE() << name << " links outside the help: " << target;
                continue;
            }
            // "Page.html#part" is checked as "Page.html". A bare "#part" becomes empty, a link
            // within the same page, and is skipped; without a '#' the target stays whole.
            target = target.substr(0, target.find('#'));
            if (!target.empty())
            {
                EXPECT_TRUE(std::filesystem::is_regular_file(HelpFolder() + target)) << name << " -> " << target;
            }
        }
    }
    // Needed on its own, since the loop above checks nothing if the folder holds no page.
    EXPECT_TRUE(std::filesystem::is_regular_file(HelpFolder() + "kelmora-help.css"));
}

TEST(HelpFolder, TheContentsLeadToEveryPage)
{
    std::vector<std::string> links = LinkTargets(ReadFileBytes(HelpFolder() + "HelpIntro.html"));
    for (const cppstring& page : gHelpPages)
    {
        std::string name = ConvertWideToUTF8(page);
        if (name != "HelpIntro.html")
        {
            // The match is on the exact name, so a link with a "#part" behind it does not count.
            EXPECT_NE(std::find(links.begin(), links.end(), name), links.end()) << name;
        }
    }
}
