/*
 * Checks how GStreamTokenizer cuts wide text at a set of delimiter characters, with runs of
 * delimiters either kept as empty tokens or passed over. The helper puts a fresh tokenizer on a
 * string stream, reads a fixed number of tokens and can report the end state, and table rows
 * compare that with a literal list. Two tests drive a tokenizer directly, one to look at AtEnd
 * between reads, one to read a UTF-8 file.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/objects/GStreamTokenizer.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// The first n tokens and whether the tokenizer is at its end afterwards.
std::vector<cppstring> Tokens(const cppstring& text, const cppstring& delimiters, bool passOverRuns, size_t n,
                              bool* atEnd = nullptr)
{
    std::wistringstream in(text);
    GStreamTokenizer tokenizer(in, delimiters);
    std::vector<cppstring> tokens;
    for (size_t i = 0; i < n; ++i)
        tokens.push_back(tokenizer.NextToken(passOverRuns));
    if (atEnd)
        *atEnd = tokenizer.AtEnd();
    return tokens;
}

typedef std::vector<cppstring> V;
}

TEST(StreamTokenizer, CollapseRules)
{
    struct Case
    {
        const char* name;
        cppstring text;
        cppstring delimiters;
        bool passOverRuns;
        // With passOverRuns set, a run after a token goes with the delimiter that ended it, so
        // "a,b,,c" gives a, b, c. A leading run still ends one empty token first: ",,,a,b" gives
        // "", a, b.
        V tokens;
    } cases[] = {
        {"every delimiter ends a token", L"a,b,,c", L",", false, V{L"a", L"b", L"", L"c", L"", L""}},
        {"runs count as one", L"a,b,,c", L",", true, V{L"a", L"b", L"c", L"", L""}},
        {"leading delimiter, kept", L",,a", L",", false, V{L"", L"", L"a", L""}},
        {"leading run, passed over", L",,,a,b", L",", true, V{L"", L"a", L"b", L""}},
        {"any character of the set", L"a\tb,c", L"\t,", false, V{L"a", L"b", L"c"}},
        {"nothing is trimmed", L" a ; b ", L";", false, V{L" a ", L" b ", L""}},
        {"empty set: one token", L"a,b\nc", L"", true, V{L"a,b\nc", L""}},
        {"empty text", L"", L",", true, V{L"", L""}},
        {"trailing delimiter", L"a,", L",", false, V{L"a", L""}},
    };
    // The expected list also sets how many tokens are read, so a trailing L"" in a row checks a
    // read past the end.
    for (const Case& c : cases)
        EXPECT_EQ(c.tokens, Tokens(c.text, c.delimiters, c.passOverRuns, c.tokens.size())) << c.name;
}

TEST(StreamTokenizer, LineEndsOfEveryKind)
{
    bool atEnd = false;
    // Five tokens stand in the text; the sixth read is past the end and gives the empty one.
    V lines = Tokens(L"one\r\ntwo\n\n\nthree\rfour\r\n\r\nlast", L"\n\r", true, 6, &atEnd);
    EXPECT_EQ((V{L"one", L"two", L"three", L"four", L"last", L""}), lines);
    EXPECT_TRUE(atEnd);
}

TEST(StreamTokenizer, AtEndAfterTheLastToken)
{
    std::wistringstream in(L"x;y");
    GStreamTokenizer tokenizer(in, L";");
    EXPECT_FALSE(tokenizer.AtEnd());
    EXPECT_EQ(L"x", tokenizer.NextToken(false));
    EXPECT_FALSE(tokenizer.AtEnd());
    EXPECT_EQ(L"y", tokenizer.NextToken(false));
    EXPECT_TRUE(tokenizer.AtEnd());
    EXPECT_EQ(L"", tokenizer.NextToken(false));
    EXPECT_TRUE(tokenizer.AtEnd());
}

TEST(StreamTokenizer, VeryLongToken)
{
    cppstring text(200000, L'q');
    EXPECT_EQ((V{text, L""}), Tokens(text + L"\n", L"\n", true, 2));
}

TEST(StreamTokenizer, ReadsAFileStream)
{
    TempFolder folder;
    std::string body;
    for (int i = 0; i < 500; ++i)
        body += "line " + std::to_string(i) + " \xE2\x82\xAC\r\n";
    std::string path = folder.WriteFile("lines.txt", body);
    GTLXStream stream;
    ASSERT_TRUE(stream.fBuffer.Open(ConvertUTF8ToWide(path).c_str(), std::ios_base::in));
    GStreamTokenizer tokenizer(stream, L"\n\r");
    int count = 0;
    // An empty token ends the loop. Each "\r\n" is passed over as one run, so no empty token
    // appears between lines, and the count below would show an early stop.
    for (cppstring line = tokenizer.NextToken(true); !line.empty(); line = tokenizer.NextToken(true))
    {
        EXPECT_EQ(L"line " + std::to_wstring(count) + L" \x20AC", line);
        ++count;
    }
    EXPECT_EQ(500, count);
    EXPECT_TRUE(tokenizer.AtEnd());
}
