// Reading lines and bringing line ends to one form.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
std::vector<cppstring> ReadAllLines(const cppstring& text)
{
    std::wistringstream in(text);
    std::vector<cppstring> lines;
    // Starts with some text to show that each read replaces the line instead of adding to it.
    cppstring line = L"left over";
    // A line end closes a line and does not open another: "one\ntwo\n" gives two lines, not a
    // third empty one, while a blank line between two line ends is kept.
    while (ReadTextLine(in, line))
        lines.push_back(line);
    return lines;
}
}

TEST(ReadTextLineTest, Lines)
{
    EXPECT_EQ((std::vector<cppstring>{L"one", L"two"}), ReadAllLines(L"one\ntwo"));
    EXPECT_EQ((std::vector<cppstring>{L"one", L"two"}), ReadAllLines(L"one\ntwo\n"));
    EXPECT_EQ((std::vector<cppstring>{L"", L"a", L""}), ReadAllLines(L"\na\n\n"));
    EXPECT_EQ((std::vector<cppstring>{L"crlf", L"next"}), ReadAllLines(L"crlf\r\nnext\r\n"));
    // A lone CR does not split a line; it disappears.
    EXPECT_EQ((std::vector<cppstring>{L"ab"}), ReadAllLines(L"a\rb"));
    EXPECT_TRUE(ReadAllLines(L"").empty());
}

TEST(ReadTextLineTest, AtTheEndTheLineIsReplacedAndFalseComesBack)
{
    std::wistringstream in(L"last");
    cppstring line = L"before";
    // A last line without a line end still counts as read. Only the next call, which finds nothing
    // left, returns false and leaves the stream failed.
    EXPECT_TRUE(ReadTextLine(in, line));
    EXPECT_EQ(L"last", line);
    EXPECT_FALSE(ReadTextLine(in, line));
    EXPECT_TRUE(in.fail());
}

TEST(LineEndingsTest, EveryLineEndBecomesCRLF)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* expected;
    };
    // Two CRs in a row make one line end, three make two, and four make two again. CR CR LF is one
    // line end as well, but LF CR is two, since the LF is complete before the CR begins.
    const Case cases[] = {
        {L"a\r\nb\nc\rd", L"a\r\nb\r\nc\r\nd"},
        {L"a\r\r\nb", L"a\r\nb"},
        {L"a\r\rb", L"a\r\nb"},
        {L"a\r\r\rb", L"a\r\n\r\nb"},
        {L"a\r\r\r\rb", L"a\r\n\r\nb"},
        {L"a\n\nb", L"a\r\n\r\nb"},
        {L"a\n\rb", L"a\r\n\r\nb"},
        {L"no line end", L"no line end"},
        {L"", L""},
        {L"\n", L"\r\n"},
    };
    for (const Case& c : cases)
    {
        // A copy of its own, because the function changes its argument and also returns the
        // result; the last check compares the two.
        cppstring text = c.text;
        cppstring result = OSNormalizeLineEndings(text);
        EXPECT_EQ(c.expected, result) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(result, text);
    }
}

// One pass from left to right: in d CR CR LF only the last two characters form a pair, which
// leaves d CR LF. The new CR LF is not converted again. Here the argument stays as it was.
TEST(LineEndingsTest, CRLFToLFLeavesLoneCharacters)
{
    const cppstring text = L"a\r\nb\rc\nd\r\r\n";
    EXPECT_EQ(L"a\nb\rc\nd\r\n", OSConvertCRLFToLF(text));
    EXPECT_EQ(L"a\r\nb\rc\nd\r\r\n", text);
}
