// The Unicode standard's well-formed and ill-formed UTF-8 sequences, each
// between the letters "a" and "z", with the characters that the one strict
// decoding gives for them: shortest forms only, no surrogates, nothing above
// U+10FFFF, each maximal ill-formed subpart one U+FFFD and the rest kept.
#pragma once

#include <string>
#include <vector>

// One decoding case: feed bytes to the decoder and compare the result with text. The letters on
// both sides show whether a decoder swallows a neighbour of a broken sequence.
struct UTF8SequenceCase
{
    const char* name;
    std::string bytes;   // "a", the sequence, "z"
    // Includes the surrounding letters, and for ill-formed input the replacement characters in
    // their places.
    std::wstring text;
    bool wellFormed;
};

inline std::vector<UTF8SequenceCase> UTF8SequenceCases()
{
    const std::wstring r(1, L'\xFFFD');
    // Builds the expected text for a sequence that decodes to nothing but replacements, count of
    // them in a row.
    auto bad = [&r](size_t count) {
        std::wstring text;
        for (size_t i = 0; i < count; ++i)
            text += r;
        return text;
    };
    // The sequence arrives as a C string, so it cannot hold a zero byte; anything after one would
    // be lost.
    auto c = [](const char* name, const char* sequence, const std::wstring& text, bool wellFormed) {
        return UTF8SequenceCase{name, std::string("a") + sequence + "z", L"a" + text + L"z", wellFormed};
    };
    // The replacement count follows from where a sequence stops being possible. E2 82 is a valid
    // beginning cut short, so it gives one; in E0 80 AF the 80 may not follow E0, so each byte
    // stands alone and gives three. In the last case F1 80 80, E1 80 and C2 give one each before
    // the "b". Its literal is split because "b", "c" and "d" are hex digits that the preceding \x
    // escape would otherwise absorb; keep such splits when adding cases.
    return {
        c("two-byte lowest", "\xC2\x80", L"\x80", true),
        c("two-byte highest", "\xDF\xBF", L"\x7FF", true),
        c("three-byte lowest", "\xE0\xA0\x80", L"\x800", true),
        c("three-byte E1", "\xE1\x80\x80", L"\x1000", true),
        c("last before the surrogates", "\xED\x9F\xBF", L"\xD7FF", true),
        c("first after the surrogates", "\xEE\x80\x80", L"\xE000", true),
        c("byte-order mark inside a text", "\xEF\xBB\xBF", L"\xFEFF", true),
        c("noncharacter U+FFFE", "\xEF\xBF\xBE", L"\xFFFE", true),
        c("noncharacter U+FDD0", "\xEF\xB7\x90", L"\xFDD0", true),
        c("four-byte lowest", "\xF0\x90\x80\x80", L"\U00010000", true),
        c("emoji", "\xF0\x9F\x98\x80", L"\U0001F600", true),
        c("four-byte F1", "\xF1\x80\x80\x80", L"\U00040000", true),
        c("highest code", "\xF4\x8F\xBF\xBF", L"\U0010FFFF", true),
        c("overlong slash", "\xC0\xAF", bad(2), false),
        c("overlong less-than", "\xC0\xBC", bad(2), false),
        c("overlong zero", "\xC0\x80", bad(2), false),
        c("overlong C1", "\xC1\xBF", bad(2), false),
        c("three-byte overlong slash", "\xE0\x80\xAF", bad(3), false),
        c("three-byte overlong highest", "\xE0\x9F\xBF", bad(3), false),
        c("four-byte overlong slash", "\xF0\x80\x80\xAF", bad(4), false),
        c("four-byte overlong highest", "\xF0\x8F\xBF\xBF", bad(4), false),
        c("high surrogate", "\xED\xA0\x80", bad(3), false),
        c("low surrogate", "\xED\xBF\xBF", bad(3), false),
        c("surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", bad(6), false),
        c("above U+10FFFF", "\xF4\x90\x80\x80", bad(4), false),
        c("lead F5", "\xF5\x80\x80\x80", bad(4), false),
        c("five-byte form", "\xF8\x88\x80\x80\x80", bad(5), false),
        c("six-byte form", "\xFC\x84\x80\x80\x80\x80", bad(6), false),
        c("byte FE", "\xFE", bad(1), false),
        c("byte FF", "\xFF", bad(1), false),
        c("stray continuation", "\x80", bad(1), false),
        c("two stray continuations", "\x80\xBF", bad(2), false),
        c("two-byte cut", "\xC3", bad(1), false),
        c("three-byte cut after two", "\xE2\x82", bad(1), false),
        c("four-byte cut after three", "\xF0\x9F\x98", bad(1), false),
        c("the standard's example", "\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
          r + r + r + L"b" + r + L"c" + r + r + L"d", false),
    };
}
