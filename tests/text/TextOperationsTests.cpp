// Search and replace, filters, UTF-8 conversion, paths, integer texts.
#include <gtest/gtest.h>

#include <cstring>

#include "core/foundation/GTextUtils.h"
#include "tests/support/UTF8SequenceCases.h"

namespace
{
// Pins down the text helpers by exact expected results: search and replace, character filters,
// UTF-8 and Latin-1 conversion, bounded copies, path splitting and integer texts. Two
// parameterised tables made of wide literals each feed one test body, so a new replace or path
// case is just a new row, while the remaining tests call the helpers directly. The tests share no
// variables, so they can run in any order. Several UTF-8 cases need a 32-bit wchar_t, because they
// hold a code above U+FFFF in a single element.
struct ReplaceCase
{
    const wchar_t* text;
    const wchar_t* find;
    const wchar_t* replacement;
    // The set of characters allowed directly in front of an occurrence; an empty set allows any
    // character there.
    const wchar_t* before;
    // The same rule for the character directly behind. Both sets must accept an occurrence,
    // otherwise it stays in the text.
    const wchar_t* after;
    const wchar_t* expected;
};

class ReplaceAllTable : public ::testing::TestWithParam<ReplaceCase>
{
};

// Both functions must agree on each row, so a change to the matching rules of one has to be
// carried over to the other.
TEST_P(ReplaceAllTable, GivesExpectedText)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(cppstring(c.expected), ReplaceAll(c.text, c.find, c.replacement, c.before, c.after));
    EXPECT_EQ(cppstring(c.expected), ReplaceAllChecked(c.text, c.find, c.replacement, c.before, c.after));
}

// Traced for "b+b-b" with "+" on both sides: the b at 0 passes through the start of the text and
// the '+' behind it, the b at 2 fails on the '-' behind it, and the b at 4 fails on the '-' in
// front, which leaves "X+b-b". In "baaa" the "aa" at 2 does have an 'a' in front, so a search
// advancing by one character after a rejection would give "baZ".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTable,
    ::testing::Values(
        // Consecutive occurrences, none starting inside a replaced one.
        ReplaceCase{L"aaaa", L"aa", L"b", L"", L"", L"bb"},
        ReplaceCase{L"aaa", L"aa", L"b", L"", L"", L"ba"},
        // The replacement is not searched again.
        ReplaceCase{L"abc", L"b", L"bb", L"", L"", L"abbc"},
        ReplaceCase{L"xx", L"x", L"xx", L"", L"", L"xxxx"},
        // Only the occurrence after a blank is taken.
        ReplaceCase{L"ab b", L"b", L"c", L" ", L"", L"ab c"},
        // The ends of the text pass any neighbour set.
        ReplaceCase{L"b+b", L"b", L"X", L"+", L"+", L"X+X"},
        ReplaceCase{L"b+b-b", L"b", L"X", L"+", L"+", L"X+b-b"},
        ReplaceCase{L"ab", L"b", L"X", L"", L"+", L"aX"},
        ReplaceCase{L"ba", L"b", L"X", L"+", L"", L"Xa"},
        // A name inside an expression: only whole tokens with operator neighbours.
        ReplaceCase{L"x*xy+(x)", L"x", L"T", L"*+-/()", L"*+-/()", L"T*xy+(T)"},
        // A rejected occurrence moves the search past it: "aa" rejected at 1 is
        // not found again starting at 2.
        ReplaceCase{L"baaa", L"aa", L"Z", L"a", L"", L"baaa"},
        // Empty find or text: unchanged.
        ReplaceCase{L"abc", L"", L"zz", L"", L"", L"abc"},
        ReplaceCase{L"", L"a", L"zz", L"", L"", L""},
        // Removal and placeholder completion.
        ReplaceCase{L"a-b-c", L"-", L"", L"", L"", L"abc"},
        ReplaceCase{L"Saving %FILE% (%FILE%)", L"%FILE%", L"x.cmbl", L"", L"", L"Saving x.cmbl (x.cmbl)"}));

// The narrow variant takes no neighbour sets but follows the same scan: in "aaaa" it matches at 0,
// continues at 2 and ends with two replacements. An empty search text has to return the input
// unchanged, since it would match at every position.
TEST(ReplaceAllNarrow, ReplacesEveryOccurrenceOnce)
{
    EXPECT_EQ("bb", ReplaceAllNarrow("aaaa", "aa", "b"));
    EXPECT_EQ("abbc", ReplaceAllNarrow("abc", "b", "bb"));
    EXPECT_EQ("abc", ReplaceAllNarrow("abc", "", "x"));
    EXPECT_EQ("", ReplaceAllNarrow("", "a", "x"));
}

TEST(JoinStrings, SeparatesWithCommaBlank)
{
    EXPECT_EQ(cppstring(), JoinStrings({}));
    EXPECT_EQ(cppstring(L"one"), JoinStrings({L"one"}));
    EXPECT_EQ(cppstring(L"a, b, c"), JoinStrings({L"a", L"b", L"c"}));
    // The separator depends on position and not on content, so an empty element still gets its
    // comma and blank.
    EXPECT_EQ(cppstring(L", x"), JoinStrings({L"", L"x"}));
}

TEST(CharacterFilters, RemoveAndKeep)
{
    // The second argument is a set of single characters, not a substring: '-' and the blank both
    // go, although the pair "- " does not occur in the text.
    EXPECT_EQ(cppstring(L"abc"), RemoveCharacters(L"a-b c-", L"- "));
    EXPECT_EQ(cppstring(L"a-b"), RemoveCharacters(L"a-b", L""));
    cppstring mixed = L"a\tb\nc\r~\x7f\x80\u00e9\u4e2d d";
    // What stays is the range 0x20 to 0x7E. Everything else is dropped without a placeholder, so
    // the result can be shorter than the input.
    EXPECT_EQ(cppstring(L"abc~ d"), KeepPrintableASCII(mixed));
    // Both edges of the range: the blank (0x20) and '~' (0x7E) stay, their outer neighbours 0x1F
    // and 0x7F go.
    EXPECT_EQ(cppstring(L" ~"), KeepPrintableASCII(L"\x1f ~\x7f"));
}

// Empty text must not turn into a bare "()"; the wide and the narrow overload both keep this rule.
TEST(EncloseInParentheses, EmptyStaysEmpty)
{
    EXPECT_EQ(cppstring(), EncloseInParentheses(cppstring()));
    EXPECT_EQ(cppstring(L"(m/s)"), EncloseInParentheses(cppstring(L"m/s")));
    EXPECT_EQ(std::string(), EncloseInParentheses(std::string()));
    EXPECT_EQ(std::string("(V)"), EncloseInParentheses(std::string("V")));
}

TEST(UTF8, RoundTripOfEveryPlane)
{
    // One character for each UTF-8 length: A and z take one byte, U+00E9 and U+00B5 two, U+20AC
    // three and U+1F600 four, so 6 characters become 13 bytes.
    cppstring text = L"A\u00e9\u00b5\u20ac\U0001F600z";
    std::string utf8 = ConvertWideToUTF8(text);
    EXPECT_EQ(std::string("A\xC3\xA9\xC2\xB5\xE2\x82\xAC\xF0\x9F\x98\x80z"), utf8);
    EXPECT_EQ(text, ConvertUTF8ToWide(utf8));
    EXPECT_EQ(text, ConvertUTF8ToWide(utf8.c_str()));
}

TEST(UTF8, WideTextIsCutAtEmbeddedNul)
{
    cppstring text(L"ab");
    // The NUL is appended as a single character because construction from a literal would already
    // stop at it. The text really holds 5 characters, of which the conversion may use 2.
    text += L'\0';
    text += L"cd";
    EXPECT_EQ(std::string("ab"), ConvertWideToUTF8(text));
    EXPECT_EQ(std::string(), ConvertWideToUTF8(cppstring()));
}

TEST(UTF8, ACodeThatIsNoCharacterBecomesTheReplacementCharacterAndTheRestStays)
{
    // The length in characters stays, so style runs keep their places.
    for (uint32_t code : {0xD800u, 0xDFFFu, 0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
    {
        cppstring text = L"pi ";
        // The codes sit on the edges: 0xD800 and 0xDFFF bound the surrogate range, and 0x110000 is
        // the first value past the last code point. 0xFFFFFFFF is -1 where wchar_t is signed, so a
        // test for "too large" on the signed value alone would miss it.
        text += wchar_t(code);
        text += L" \u00e9t\u00e9 ";
        text += wchar_t(code);
        EXPECT_EQ(std::string("pi \xEF\xBF\xBD \xC3\xA9t\xC3\xA9 \xEF\xBF\xBD"), ConvertWideToUTF8(text))
            << std::hex << code;
        // Reading back gives U+FFFD and not the original code: the substitution loses the code but
        // keeps the number of characters.
        EXPECT_EQ(cppstring(L"pi \uFFFD \u00e9t\u00e9 \uFFFD"), ConvertUTF8ToWide(ConvertWideToUTF8(text)));
    }
    // Noncharacters are characters: they travel as they are.
    EXPECT_EQ(std::string("\xEF\xBF\xBE"), ConvertWideToUTF8(cppstring(1, wchar_t(0xFFFE))));
}

TEST(UTF8, NarrowTextIsReadUpToNul)
{
    // The explicit length of 5 puts the NUL and "cd" into the string; without it the string would
    // end at "ab" and the test would show nothing.
    std::string bytes("ab\0cd", 5);
    EXPECT_EQ(cppstring(L"ab"), ConvertUTF8ToWide(bytes));
}

TEST(UTF8, TheStandardsSequencesDecodeWithOneReplacementPerIllFormedPart)
{
    for (const UTF8SequenceCase& c : UTF8SequenceCases())
    {
        EXPECT_EQ(cppstring(c.text), ConvertUTF8ToWide(c.bytes)) << c.name;
        // The buffer variant gets the length separately and must decode exactly as the string
        // variant does.
        EXPECT_EQ(cppstring(c.text), ConvertUTF8BufferToWide(c.bytes.data(), c.bytes.size())) << c.name;
        // Written again, the text reads back the same.
        EXPECT_EQ(cppstring(c.text), ConvertUTF8ToWide(ConvertWideToUTF8(c.text))) << c.name;
    }
}

TEST(UTF8, ASequenceCutByTheEndIsOneReplacementCharacter)
{
    // Nothing is read past the text, and what comes before stays.
    EXPECT_EQ(cppstring(L"ab\uFFFD"), ConvertUTF8ToWide(std::string("ab\xE2")));
    // E2 82 are the first two of the three bytes of U+20AC. The unfinished sequence counts as one
    // ill-formed part, so it gives one U+FFFD and not one per byte.
    EXPECT_EQ(cppstring(L"ab\uFFFD"), ConvertUTF8ToWide(std::string("ab\xE2\x82")));
    EXPECT_EQ(cppstring(L"x\uFFFD"), ConvertUTF8ToWide(std::string("x\xF0\x9F\x98")));
    const char field[4] = {'T', 'e', '\xC3', '\xA9'};   // the field ends inside the last character
    EXPECT_EQ(cppstring(L"Te\uFFFD"), ConvertUTF8BufferToWide(field, 3));
}

TEST(UTF8, BufferStopsAtNulOrLength)
{
    const char field[8] = {'M', 'D', '-', 'B', 'T', 'A', 'X', 'Y'};   // not terminated
    EXPECT_EQ(cppstring(L"MD-BT"), ConvertUTF8BufferToWide(field, 5));
    EXPECT_EQ(cppstring(L"MD-BTAXY"), ConvertUTF8BufferToWide(field, 8));
    // The NUL at index 3 ends the text before the length does, so the leftover bytes of a
    // fixed-size field stay out.
    const char early[8] = {'T', 'M', 'P', '\0', 'j', 'u', 'n', 'k'};
    EXPECT_EQ(cppstring(L"TMP"), ConvertUTF8BufferToWide(early, 8));
    EXPECT_EQ(cppstring(), ConvertUTF8BufferToWide(early, 0));
}

TEST(ConvertNarrowToWide, TakesBytesAsLatin1)
{
    EXPECT_EQ(cppstring(L"\u00e9"), ConvertNarrowToWide(std::string("\xE9")));
    // Bytes from 0x80 up have to be widened as unsigned values. Where char is signed, 0xFF would
    // otherwise become -1 and not U+00FF.
    EXPECT_EQ(cppstring(L"a\u00ff\u0080"), ConvertNarrowToWide(std::string("a\xFF\x80")));
    std::string withNul("a\0b", 3);
    // Unlike the UTF-8 conversions above, this one keeps going past a NUL and returns one wide
    // character for each byte.
    EXPECT_EQ(3u, ConvertNarrowToWide(withNul).size());
}

TEST(CopyToCharBuffer, BoundedCopyLikeStrncpy)
{
    char buffer[6];

    // Filling with 'z' before each call makes bytes the copy did not write visible. The
    // comparisons use memcmp because the result need not be terminated.
    std::memset(buffer, 'z', sizeof buffer);
    CopyToCharBuffer(L"ab", buffer, sizeof buffer, false);
    EXPECT_EQ(0, std::memcmp(buffer, "ab\0\0\0\0", 6));   // rest filled with NUL

    std::memset(buffer, 'z', sizeof buffer);
    // With the last argument true, the final byte is reserved for the NUL, so 5 of the 8
    // characters fit into the 6 bytes.
    CopyToCharBuffer(L"abcdefgh", buffer, sizeof buffer, true);
    EXPECT_EQ(0, std::memcmp(buffer, "abcde\0", 6));

    std::memset(buffer, 'z', sizeof buffer);
    CopyToCharBuffer(L"abcdefgh", buffer, sizeof buffer, false);
    EXPECT_EQ(0, std::memcmp(buffer, "abcdef", 6));   // no NUL at all

    // The copy counts UTF-8 bytes and may end inside a sequence.
    std::memset(buffer, 'z', sizeof buffer);
    // The text takes 6 bytes in UTF-8: four letters, then C3 A9. A size of 5 keeps C3 and loses
    // A9, and the byte behind the given size must stay untouched.
    CopyToCharBuffer(L"abcd\u00e9", buffer, 5, false);
    EXPECT_EQ(0, std::memcmp(buffer, "abcd\xC3", 5));
    EXPECT_EQ('z', buffer[5]);
}

struct PathCase
{
    const wchar_t* path;
    const wchar_t* name;
    // Includes the dot and starts at the last dot of the whole path, even when that dot lies in
    // front of the last separator.
    const wchar_t* extension;
    const wchar_t* nameWithoutExtension;
    // Keeps its trailing separator, so folder and name joined give the path again in each row.
    const wchar_t* folder;
};

class PathSplitting : public ::testing::TestWithParam<PathCase>
{
};

// The name without extension is cut inside the file name only. For "/v1.2/readme" it is therefore
// the full "readme", although the extension reported for that path is ".2/readme".
TEST_P(PathSplitting, SplitAsDocumented)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(cppstring(c.name), GetFileNameFromPath(c.path));
    EXPECT_EQ(cppstring(c.extension), GetFileExtension(c.path));
    EXPECT_EQ(cppstring(c.nameWithoutExtension), GetFileNameWithoutExtension(c.path));
    EXPECT_EQ(cppstring(c.folder), GetFolderFromPath(c.path));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathSplitting,
    ::testing::Values(PathCase{L"/home/u/run.cmbl", L"run.cmbl", L".cmbl", L"run", L"/home/u/"},
                      PathCase{L"C:\\data\\run.txt", L"run.txt", L".txt", L"run", L"C:\\data\\"},
                      // Mixed separators: whichever comes last.
                      PathCase{L"a\\b/c.x", L"c.x", L".x", L"c", L"a\\b/"},
                      PathCase{L"a/b\\c.x", L"c.x", L".x", L"c", L"a/b\\"},
                      // No separator.
                      PathCase{L"plain.gmbl", L"plain.gmbl", L".gmbl", L"plain", L""},
                      // A dot only in the folder name: the extension starts there.
                      PathCase{L"/v1.2/readme", L"readme", L".2/readme", L"readme", L"/v1.2/"},
                      // Two dots: everything before the second.
                      PathCase{L"x/a.b.c", L"a.b.c", L".c", L"a.b", L"x/"},
                      PathCase{L"noext", L"noext", L"", L"noext", L""},
                      PathCase{L"dir/", L"", L"", L"", L"dir/"}));

TEST(RemoveCommonFolder, StripsSharedFolder)
{
    std::vector<std::string> paths = {"C:\\runs\\a.txt", "C:\\runs\\b.txt"};
    // The vector is edited in place and the removed folder is returned, so the returned text plus
    // an entry gives the original path.
    EXPECT_EQ("C:\\runs\\", RemoveCommonFolder(paths));
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), paths);
}

TEST(RemoveCommonFolder, DifferentFoldersChangeNothing)
{
    // Both paths begin with "C:\", yet nothing is removed: the complete folder has to match, a
    // shared parent is not enough.
    std::vector<std::string> paths = {"C:\\runs\\a.txt", "C:\\other\\b.txt"};
    std::vector<std::string> before = paths;
    EXPECT_EQ("", RemoveCommonFolder(paths));
    EXPECT_EQ(before, paths);

    std::vector<std::string> none;
    EXPECT_EQ("", RemoveCommonFolder(none));

    // "/" is no separator here.
    std::vector<std::string> slashes = {"/a/x", "/a/y"};
    EXPECT_EQ("", RemoveCommonFolder(slashes));
    EXPECT_EQ("/a/x", slashes[0]);
}

TEST(IntegerTexts, DecimalWithoutGrouping)
{
    EXPECT_EQ(cppstring(L"-42"), ConvertLongToString(-42));
    EXPECT_EQ(cppstring(L"0"), ConvertLongToString(0));
    // The smallest 32-bit value has no positive counterpart in 32 bits, so converting by negating
    // first would overflow here.
    EXPECT_EQ(cppstring(L"-2147483648"), ConvertLongToString(INT32_MIN));
    EXPECT_EQ(cppstring(L"1234567"), ConvertLongToString(1234567));
    // The largest 32-bit unsigned value; passed through a signed 32-bit type it would come out as
    // -1.
    EXPECT_EQ(cppstring(L"4294967295"), ConvertUnsignedLongToString(4294967295u));
    EXPECT_EQ(std::string("4294967295"), ConvertLongToNarrowString(4294967295u));
    EXPECT_EQ(std::string("-7"), ConvertSignedLongToNarrowString(-7));
}

TEST(CLibraryWrappers, PassThrough)
{
    EXPECT_EQ(3u, WideStringLength(L"abc"));
    EXPECT_EQ(0, CompareWideStringsN(L"abcX", L"abcY", 3));
    EXPECT_LT(CompareWideStrings(L"abc", L"abd"), 0);
    wchar_t* end = nullptr;
    EXPECT_DOUBLE_EQ(2.5, WideStringToDouble(L"2.5x", &end));
    EXPECT_EQ(L'x', *end);
    EXPECT_EQ(-255, WideStringToLong(L"-ff", nullptr, 16));
    // Base 0 lets the prefix decide: "0x" selects base 16, and ff is 15 * 16 + 15 = 255.
    EXPECT_EQ(255ul, WideStringToUnsignedLong(L"0xff", nullptr, 0));
    wchar_t dest[4] = {L'q', L'q', L'q', L'q'};
    CopyWideStringN(dest, L"ab", 4);
    EXPECT_EQ(0, CompareWideStrings(dest, L"ab"));
    // The array starts out full of 'q', so a NUL at index 3 proves that the rest is padded and not
    // just terminated at index 2.
    EXPECT_EQ(L'\0', dest[3]);
    EXPECT_TRUE(IsDigitCharacter(L'7'));
    EXPECT_FALSE(IsDigitCharacter(L'x'));
    EXPECT_TRUE(IsAlphanumericCharacter(L'x'));
    EXPECT_FALSE(IsAlphaCharacter(L'7'));
    EXPECT_TRUE(IsPrintableCharacter(L' '));
    EXPECT_FALSE(IsPrintableCharacter(L'\n'));
    EXPECT_TRUE(IsSpaceCharacter(L'\t'));
}
}
