// The toolkit layer's small services.
#include "tests/gui_shell/CanvasTestSupport.h"

#include "gui/shell/LXToolkitUtils.h"

namespace
{
// Most of these tests run tables or fixed values through small functions for counting text,
// judging screen size, reading a setting's word and converting colours. The screen size is also
// asked of the real screen the suite runs on.
TEST(ToolkitUtils, CountSubstringCountsOccurrencesThatDoNotOverlap)
{
    // Counting goes on after the end of each match: "aaaa" holds "aa" at 0 and at 2, while "aaa"
    // has a single letter left after the first. An empty needle counts as 0, and case matters.
    const struct
    {
        const char* text;
        const char* needle;
        int count;
    } cases[] = {
        {"  PID TTY CMD\n 1 ? kelmora\n 2 ? kelmora\n 3 ? kelmora-helper\n", "kelmora", 3},
        {"aaaa", "aa", 2},
        {"aaa", "aa", 1},
        {"kelmora", "", 0},
        {"", "kelmora", 0},
        {"Kelmora", "kelmora", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountSubstring(c.text, c.needle), c.count) << c.text << " / " << c.needle;
}

TEST(ToolkitUtils, ASmallScreenIsOneSmallerThanAskedInEitherDirection)
{
    // One short side is enough, such as 550 against 556; equal sizes are not small.
    const struct
    {
        int screenWidth, screenHeight, width, height;
        bool small;
    } cases[] = {
        {1024, 600, 910, 556, false},
        {1024, 550, 910, 556, true},
        {900, 800, 910, 556, true},
        {910, 556, 910, 556, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSmallScreenFor(c.screenWidth, c.screenHeight, c.width, c.height), c.small)
            << c.screenWidth << " x " << c.screenHeight;
    // The suite's screen is 1280 x 1024, and the shipped key does not force.
    EXPECT_FALSE(IsSmallScreen(910, 556));
    // 1281 is one more than the screen's width, while 400 fits its height.
    EXPECT_TRUE(IsSmallScreen(1281, 400));
}

TEST(ToolkitUtils, OnlyTheExactWordYesForcesTheCompactLayout)
{
    EXPECT_TRUE(IsSmallScreenOverride(L"yes"));
    for (const wchar_t* text : {L"Yes", L"yes ", L"YES", L"no", L""})
        EXPECT_FALSE(IsSmallScreenOverride(text)) << text;
}

TEST(ToolkitUtils, ColoursKeepRedGreenAndBlueBothWays)
{
    GdkColor toolkit{};
    // Three unlike values would show swapped channels.
    toolkit.red = 0x1234;
    toolkit.green = 0xABCD;
    toolkit.blue = 0x00FF;
    const GColor color = GdkColorToGColor(toolkit);
    EXPECT_EQ(color.red, 0x1234);
    EXPECT_EQ(color.green, 0xABCD);
    EXPECT_EQ(color.blue, 0x00FF);
    // GdkColor has no alpha, so the result is made fully opaque.
    EXPECT_EQ(color.alpha, 0xFFFF);
    EXPECT_EQ(color.index, 0);
    const GdkColor back = GColorToGdkColor(GColor(0x1234, 0xABCD, 0x00FF, 0x1000, 7));
    EXPECT_EQ(back.red, 0x1234);
    EXPECT_EQ(back.green, 0xABCD);
    EXPECT_EQ(back.blue, 0x00FF);
}
}   // namespace
