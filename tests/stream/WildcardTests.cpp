/*
 * Runs one table of pattern, name and expected answer through MatchesWildcard. A pattern has to
 * cover the whole name and case counts; "*" stands for any run, the empty one included, "?" for
 * exactly one character, and brackets for one character of a set, or outside it after "!".
 */
#include <gtest/gtest.h>

#include "core/foundation/GWildcardMatch.h"

TEST(MatchesWildcard, Table)
{
    struct Case
    {
        const wchar_t* pattern;
        const wchar_t* name;
        // A range needs its first character below its last. Otherwise its characters, the hyphen
        // too, stand for themselves: [z-a] matches "z", "-" and "a" but not "m", and [a-a] matches
        // "-". A "[" that is not closed is an ordinary character.
        bool matches;
    } cases[] = {
        {L"abc", L"abc", true},
        {L"abc", L"abcd", false},
        {L"abc", L"ABC", false},
        {L"", L"", true},
        {L"", L"a", false},
        {L"?", L"a", true},
        {L"?", L"", false},
        {L"a?c", L"abc", true},
        {L"*", L"", true},
        {L"*", L"anything", true},
        {L"*.txt", L"notes.txt", true},
        {L"*.txt", L"notes.txt.bak", false},
        {L"*.txt", L".txt", true},
        {L"a*b*c", L"axxbyyc", true},
        {L"a*b*c", L"axxbyy", false},
        {L"*a*a*a*", L"banana", true},
        {L"*a*a*a*a*", L"banana", false},
        {L"*an*an*", L"banana", true},
        {L"fw[0-9].bin", L"fw7.bin", true},
        {L"fw[0-9].bin", L"fwx.bin", false},
        {L"[abc]", L"b", true},
        {L"[abc]", L"d", false},
        {L"[!abc]", L"d", true},
        {L"[!abc]", L"a", false},
        {L"[!0-9]x", L"ax", true},
        {L"[!0-9]x", L"5x", false},
        {L"[-a]", L"-", true},
        {L"[a-]", L"-", true},
        {L"[a-]", L"b", false},
        {L"[z-a]", L"-", true},
        {L"[z-a]", L"m", false},
        {L"[z-a]", L"a", true},
        {L"[a-a]", L"a", true},
        {L"[a-a]", L"-", true},
        {L"[a-cx-z]", L"y", true},
        {L"[a-cx-z]", L"m", false},
        {L"[A-Z]*", L"Run1", true},
        {L"[A-Z]*", L"run1", false},
        {L"*[0-9]", L"run12", true},
        {L"[[]", L"[", true},
        {L"a[", L"a[", true},
        {L"\x20AC?", L"\x20AC\xE9", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, MatchesWildcard(c.pattern, c.name)) << "pattern '" << c.pattern << "' name '"
                                                                    << c.name << "'";
}
