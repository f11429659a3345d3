#include "core/foundation/GCharEscapes.h"

#include <cwctype>

#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

namespace
{
// The escaped characters.  The ampersand comes first, so that the ampersands
// of later escapes are not escaped again.
const wchar_t kEscapedCharacters[] = {
    38,    // ampersand
    176,   // degree sign
    181,   // micro sign
    177,   // plus-minus sign
    188,   // one quarter
    189,   // one half
    190,   // three quarters
    221,   // capital Y with acute
    253,   // small y with acute
    352,   // capital S with caron
    353,   // small s with caron
    178,   // superscript two
    171,   // left double angle quotation mark
    187,   // right double angle quotation mark
    62,    // greater-than sign
    60,    // less-than sign
};

bool IsEscaped(wchar_t c, bool angleBrackets)
{
    if (c == L'<' || c == L'>')
        return angleBrackets;
    for (wchar_t escaped : kEscapedCharacters)
        if (c == escaped)
            return true;
    return false;
}
}

int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}


cppstring MakeCharacterEscape(uint16_t code, bool hex)
{
    unsigned base = hex ? 16 : 10;
    wchar_t digits[8];
    int count = 0;
    unsigned value = code;
    do
    {
        digits[count++] = HexDigitChar(value % base);
        value /= base;
    } while (value != 0);

    cppstring escape = hex ? L"&#x" : L"&#";
    while (count > 0)
        escape += digits[--count];
    escape += L';';
    return escape;
}

void ReplaceCharactersWithCharacterEscapes(cppstring& text, bool angleBrackets)
{
    // One pass gives the same text as replacing the characters one after the
    // other in list order: an inserted escape holds no listed character but
    // the ampersand, which is handled first.
    size_t first = 0;
    while (first < text.size() && !IsEscaped(text[first], angleBrackets))
        ++first;
    if (first == text.size())
        return;

    cppstring result(text, 0, first);
    result.reserve(text.size() + 16);
    for (size_t i = first; i < text.size(); ++i)
    {
        wchar_t c = text[i];
        if (IsEscaped(c, angleBrackets))
            result += MakeCharacterEscape(uint16_t(c), false);
        else
            result += c;
    }
    text.swap(result);
}

cppstring EscapeCharacters(const cppstring& text, bool angleBrackets)
{
    cppstring copy = text;
    ReplaceCharactersWithCharacterEscapes(copy, angleBrackets);
    return copy;
}

cppstring EscapeTagTextIfNeeded(const cppstring& text)
{
    if (text.find(L'<') == cppstring::npos && text.find(L"&#") == cppstring::npos)
        return text;
    cppstring escaped;
    escaped.reserve(text.size() + 16);
    for (wchar_t c : text)
    {
        if (c == L'&' || c == L'<')
            escaped += MakeCharacterEscape(uint16_t(c), false);
        else
            escaped += c;
    }
    return escaped;
}

cppstring EscapeCharactersAndLineEnds(const cppstring& text)
{
    cppstring escaped = EscapeCharacters(text, true);
    if (escaped.find_first_of(L"\n\r") == cppstring::npos)
        return escaped;
    cppstring result;
    result.reserve(escaped.size() + 16);
    for (wchar_t c : escaped)
    {
        if (c == L'\n' || c == L'\r')
            result += MakeCharacterEscape(uint16_t(c), false);
        else
            result += c;
    }
    return result;
}

void ReplaceCharacterEscapesWithCharacters(cppstring& text)
{
    size_t start = 0;
    while (start < text.size())
    {
        size_t begin = text.find(L"&#", start);
        if (begin == cppstring::npos)
            return;
        size_t semicolon = text.find(L';', begin);
        if (semicolon == cppstring::npos)
            return;

        cppstring candidate(text, begin, semicolon - begin);
        for (wchar_t c : candidate)
            if (std::iswspace(wint_t(c)))
                return;

        uint16_t code = ParseCharacterEscapeCode(candidate);
        // A lone surrogate is no character: it would become invalid UTF-8.
        if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code != 0)
            text.replace(begin, semicolon - begin + 1, 1, wchar_t(code));
        else
        {
            Trace(L"Unknown char-escape code:", "GCharEscapes", "ReplaceCharacterEscapesWithCharacters", __LINE__);
            Trace(candidate, "GCharEscapes", "ReplaceCharacterEscapesWithCharacters", __LINE__);
        }
        start = begin + 1;
    }
}

cppstring UnescapeCharacters(const cppstring& text)
{
    if (text.find(L"&#") == cppstring::npos)
        return text;
    cppstring copy = text;
    ReplaceCharacterEscapesWithCharacters(copy);
    return copy;
}

uint16_t ParseCharacterEscapeCode(const cppstring& candidate)
{
    if (candidate.size() < 4 || candidate.compare(0, 2, L"&#") != 0)
        return 0;
    size_t i = 2;
    unsigned base = 10;
    if (candidate[i] == L'x')
    {
        base = 16;
        ++i;
    }
    uint32_t value = 0;   // only the low 16 bits are kept
    for (; i < candidate.size(); ++i)
    {
        int digit = HexDigitValue(candidate[i]);
        if (digit < 0 || unsigned(digit) >= base)
            break;
        value = (value * base + unsigned(digit)) & 0xFFFF;
    }
    return uint16_t(value);
}

cppstring MakeStringFromCharCode(uint16_t code) { return cppstring(wchar_t(code)); }
