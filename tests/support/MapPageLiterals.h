// Reads a map page's marker records back: the quoted string literals of its
// script calls decoded as the script reads them, then as the HTML the page
// puts them into ("<br>" a line feed, the five entities their characters).
// A literal that would end early, run a raw control character or carry
// markup fails the read.
#pragma once

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

namespace map_page_literals
{
// The script literal from just after its opening quote; at ends after the
// closing quote.  False for a raw line break, control character or quote of
// the other kind, an unknown escape, or no closing quote.
inline bool DecodeScriptLiteral(const std::wstring& text, size_t& at, std::wstring* out)
{
    out->clear();
    while (at < text.size())
    {
        const wchar_t c = text[at++];
        if (c == L'"')
            return true;
        if (c == L'\'' || uint32_t(c) < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029)
            return false;
        if (c != L'\\')
        {
            out->push_back(c);
            continue;
        }
        if (at >= text.size())
            return false;
        const wchar_t e = text[at++];
        if (e == L'\\' || e == L'"' || e == L'\'')
            out->push_back(e);
        else if (e == L'u' && at + 4 <= text.size())
        {
            uint32_t code = 0;
            for (int i = 0; i < 4; ++i)
            {
                const wchar_t h = text[at++];
                code <<= 4;
                if (h >= L'0' && h <= L'9')
                    code |= uint32_t(h - L'0');
                else if (h >= L'A' && h <= L'F')
                    code |= uint32_t(h - L'A' + 10);
                else if (h >= L'a' && h <= L'f')
                    code |= uint32_t(h - L'a' + 10);
                else
                    return false;
            }
            // A low surrogate after a high one: one character.
            if (code >= 0xDC00 && code <= 0xDFFF && !out->empty() && uint32_t(out->back()) >= 0xD800 &&
                uint32_t(out->back()) <= 0xDBFF)
                out->back() = wchar_t(0x10000 + ((uint32_t(out->back()) - 0xD800) << 10) + (code - 0xDC00));
            else
                out->push_back(wchar_t(code));
        }
        else
            return false;
    }
    return false;
}

// The HTML text back to the typed text; false for markup other than
// "<br>", a raw quote or an unknown entity.
inline bool DecodeHTMLText(const std::wstring& html, std::wstring* out)
{
    out->clear();
    static const std::pair<const wchar_t*, wchar_t> kEntities[] = {
        {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&#39;", L'\''}, {L"<br>", L'\n'}};
    for (size_t at = 0; at < html.size();)
    {
        const wchar_t c = html[at];
        if (c == L'&' || c == L'<')
        {
            bool known = false;
            for (const auto& entity : kEntities)
                if (html.compare(at, std::wcslen(entity.first), entity.first) == 0)
                {
                    out->push_back(entity.second);
                    at += std::wcslen(entity.first);
                    known = true;
                    break;
                }
            if (!known)
                return false;
            continue;
        }
        if (c == L'>' || c == L'"' || c == L'\'')
            return false;
        out->push_back(c);
        ++at;
    }
    return true;
}

// The typed text as the page shows it: carriage returns gone.
inline std::wstring Shown(const std::wstring& typed)
{
    std::wstring shown;
    for (wchar_t c : typed)
        if (c != L'\r')
            shown.push_back(c);
    return shown;
}

// One call of the shipped record lines: Name(n, "value"); or Name(n);
struct Call
{
    std::wstring name;
    uint32_t n = 0;
    bool hasValue = false;
    std::wstring value;   // decoded twice: the typed text
};

// Every call of the block in order; false when one is not of that form.
inline bool ReadCalls(const std::wstring& block, std::vector<Call>* calls)
{
    calls->clear();
    size_t at = 0;
    while (at < block.size())
    {
        while (at < block.size() && (block[at] == L'\n' || block[at] == L'\r' || block[at] == L' '))
            ++at;
        if (at >= block.size())
            break;
        Call call;
        while (at < block.size() && std::iswalpha(block[at]))
            call.name.push_back(block[at++]);
        if (call.name.empty() || at >= block.size() || block[at++] != L'(')
            return false;
        size_t digits = 0;
        while (at < block.size() && block[at] >= L'0' && block[at] <= L'9')
        {
            call.n = call.n * 10 + uint32_t(block[at++] - L'0');
            ++digits;
        }
        if (digits == 0)
            return false;
        if (block.compare(at, 3, L", \"") == 0)
        {
            at += 3;
            std::wstring literal;
            if (!DecodeScriptLiteral(block, at, &literal) || !DecodeHTMLText(literal, &call.value))
                return false;
            call.hasValue = true;
        }
        if (block.compare(at, 2, L");") != 0)
            return false;
        at += 2;
        calls->push_back(call);
    }
    return true;
}
}   // namespace map_page_literals
