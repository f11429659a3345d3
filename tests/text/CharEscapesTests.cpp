// Character escapes of stored texts.
#include <gtest/gtest.h>

#include <sstream>

#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GTrace.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Checks the numeric escapes that stand for special characters in stored texts, both ways and in
// the copying and the in-place forms. Encoding is compared with fixed strings and, for two texts,
// decoded back to the original. The decoding table sends each input through both decoding
// functions, which have to agree. Codes that cannot be decoded stay in the text and leave a trace
// line, so tests that meet them hold a TraceCapture while decoding.
TEST(MakeCharacterEscape, DecimalAndHexForms)
{
    EXPECT_EQ(cppstring(L"&#38;"), MakeCharacterEscape(38, false));
    EXPECT_EQ(cppstring(L"&#0;"), MakeCharacterEscape(0, false));
    EXPECT_EQ(cppstring(L"&#65535;"), MakeCharacterEscape(65535, false));
    EXPECT_EQ(cppstring(L"&#x41;"), MakeCharacterEscape(0x41, true));
    EXPECT_EQ(cppstring(L"&#xbeef;"), MakeCharacterEscape(0xBEEF, true));
}

TEST(EscapeCharacters, AmpersandRoundTrips)
{
    // The ampersand is escaped itself, so a text that merely looks like an escape also comes back
    // unchanged after one round trip.
    cppstring text = L"Tom & Jerry";
    cppstring escaped = EscapeCharacters(text, true);
    EXPECT_EQ(cppstring(L"Tom &#38; Jerry"), escaped);
    EXPECT_EQ(text, UnescapeCharacters(escaped));
}

TEST(EscapeCharacters, AngleBracketsOnlyWithFlag)
{
    // The micro sign, code 181, is escaped with either flag; the flag decides only about the
    // brackets, codes 60 and 62.
    cppstring text = L"<\u00b5>";
    EXPECT_EQ(cppstring(L"&#60;&#181;&#62;"), EscapeCharacters(text, true));
    EXPECT_EQ(cppstring(L"<&#181;>"), EscapeCharacters(text, false));
}

TEST(EscapeCharacters, EveryListedSymbolAndNothingElse)
{
    // Codes are not limited to one byte: the fourth pair of letters here gives 352 and 353.
    cppstring symbols = L"&\u00b0\u00b5\u00b1\u00bc\u00bd\u00be\u00dd\u00fd\u0160\u0161\u00b2\u00ab\u00bb><";
    cppstring escaped = EscapeCharacters(symbols, true);
    EXPECT_EQ(cppstring(L"&#38;&#176;&#181;&#177;&#188;&#189;&#190;&#221;&#253;&#352;&#353;&#178;&#171;&#187;&#62;&#60;"),
              escaped);
    EXPECT_EQ(symbols, UnescapeCharacters(escaped));

    // Other non-ASCII characters and markup-free ASCII stay as they are.
    cppstring plain = L"\u00e9\u20ac\u0394 \"quoted\" 'x' #;";
    EXPECT_EQ(plain, EscapeCharacters(plain, true));
}

TEST(EscapeCharacters, InPlaceFormMatchesCopy)
{
    cppstring text = L"a&b\u00b0<c>";
    // The copy has to be made first, since the next call overwrites text.
    cppstring copy = EscapeCharacters(text, false);
    ReplaceCharactersWithCharacterEscapes(text, false);
    EXPECT_EQ(copy, text);
    EXPECT_EQ(cppstring(L"a&#38;b&#176;<c>"), text);
}

struct DecodeCase
{
    // Holds the input of one decoding pass; where decoding stops early, expected repeats the rest
    // of it unchanged.
    const wchar_t* text;
    const wchar_t* expected;
};

class DecodeTable : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeTable, GivesExpectedText)
{
    TraceCapture trace;
    EXPECT_EQ(cppstring(GetParam().expected), UnescapeCharacters(GetParam().text));
    cppstring inPlace = GetParam().text;
    ReplaceCharacterEscapesWithCharacters(inPlace);
    EXPECT_EQ(cppstring(GetParam().expected), inPlace);
}

// 65601 is 0x10041, so both oversized cases keep 0x0041, the letter A. In the last case the first
// escape is already decoded when the blank in the second one stops the pass, which leaves the
// third as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTable,
    ::testing::Values(DecodeCase{L"&#x41;", L"A"}, DecodeCase{L"&#65;", L"A"},
                      // Leading zeros are still base 10.
                      DecodeCase{L"&#065;", L"A"}, DecodeCase{L"&#0010;", L"\n"},
                      DecodeCase{L"&#xe9;&#XE9;", L"\u00e9&#XE9;"},   // only a lower-case x is hex
                      DecodeCase{L"&#x00E9;", L"\u00e9"},
                      // Digits end at the first non-digit.
                      DecodeCase{L"&#65abc;", L"A"},
                      // Codes keep their low 16 bits.
                      DecodeCase{L"&#65601;", L"A"}, DecodeCase{L"&#x10041;", L"A"},
                      // A decoded ampersand is not decoded again.
                      DecodeCase{L"&#38;#65;", L"&#65;"},
                      DecodeCase{L"x &#181;m and &#176;C", L"x \u00b5m and \u00b0C"},
                      // A "&#" without a later ";" ends the decoding.
                      DecodeCase{L"&#65;&#66", L"A&#66"},
                      DecodeCase{L"no escapes; at all", L"no escapes; at all"},
                      // A candidate with a blank stops everything, later escapes too.
                      DecodeCase{L"&# 65;&#66;", L"&# 65;&#66;"},
                      DecodeCase{L"&#65;&#6 6;&#67;", L"A&#6 6;&#67;"}));

TEST(UnescapeCharacters, UnknownCodeStaysAndIsTraced)
{
    TraceCapture trace;
    EXPECT_EQ(cppstring(L"x&#q;y"), UnescapeCharacters(L"x&#q;y"));
    std::wstring lines = trace.Text();
    EXPECT_NE(std::wstring::npos, lines.find(L"Unknown char-escape code:"));
    EXPECT_NE(std::wstring::npos, lines.find(L"&#q"));
}

TEST(UnescapeCharacters, OneDigitEscapeIsNotDecoded)
{
    TraceCapture trace;
    // Without its semicolon the first escape has three characters, one fewer than the parser
    // needs. It stays, but decoding goes on and turns 66 into B, unlike after a blank.
    EXPECT_EQ(cppstring(L"a&#9;bB"), UnescapeCharacters(L"a&#9;b&#66;"));
    EXPECT_NE(std::wstring::npos, trace.Text().find(L"&#9"));
}

TEST(UnescapeCharacters, CodeZeroIsUnknown)
{
    TraceCapture trace;
    // The parser answers 0 for text that is no escape, so a genuine code of zero cannot be told
    // apart and is treated as unknown.
    EXPECT_EQ(cppstring(L"&#0000;"), UnescapeCharacters(L"&#0000;"));
    EXPECT_NE(std::wstring::npos, trace.Text().find(L"Unknown char-escape code:"));
}

TEST(ParseCharacterEscapeCode, Table)
{
    EXPECT_EQ(65, ParseCharacterEscapeCode(L"&#65"));
    EXPECT_EQ(0x41, ParseCharacterEscapeCode(L"&#x41"));
    EXPECT_EQ(0xAB, ParseCharacterEscapeCode(L"&#xAb"));
    // One hex digit is enough, because the x brings the text to the required four characters.
    EXPECT_EQ(1, ParseCharacterEscapeCode(L"&#x1"));
    EXPECT_EQ(0, ParseCharacterEscapeCode(L"&#9"));     // fewer than four characters
    EXPECT_EQ(0, ParseCharacterEscapeCode(L"&#x"));
    EXPECT_EQ(0, ParseCharacterEscapeCode(L"#&65"));    // not an escape
    EXPECT_EQ(0, ParseCharacterEscapeCode(L"&#ab"));    // no decimal digits
    EXPECT_EQ(0, ParseCharacterEscapeCode(L""));
    EXPECT_EQ(65535, ParseCharacterEscapeCode(L"&#65535"));
    // 65536 is 0x10000, whose low 16 bits are 0, the same answer as for a text without a code.
    EXPECT_EQ(0, ParseCharacterEscapeCode(L"&#65536"));
    // Very long digit runs keep only the low 16 bits of their value.
    EXPECT_EQ(uint16_t(123456789012345678ull & 0xFFFF), ParseCharacterEscapeCode(L"&#123456789012345678"));
}

TEST(MakeStringFromCharCode, OneCharacter)
{
    EXPECT_EQ(cppstring(L"A"), MakeStringFromCharCode(65));
    EXPECT_EQ(cppstring(L"\u00b5"), MakeStringFromCharCode(181));
    // The size is checked because a string built from a zero-terminated pointer would come out
    // empty here.
    EXPECT_EQ(1u, MakeStringFromCharCode(0).size());
}
}
