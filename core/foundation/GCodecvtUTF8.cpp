#include "core/foundation/GCodecvtUTF8.h"

#include <algorithm>
#include <cstring>

namespace
{
// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page assigns nothing.
const wchar_t kWindows1252High[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178};

static_assert(sizeof(std::mbstate_t) >= 2 * sizeof(uint32_t), "the state holds two 32-bit words");

// Whether the byte after a lead byte lies in the range the Unicode
// standard's table of well-formed sequences gives for that lead (the
// bounds that leave out overlong forms, surrogates and codes above U+10FFFF).
inline bool InSecondByteRange(unsigned char lead, unsigned char b)
{
    switch (lead)
    {
    case 0xE0:
        return b >= 0xA0 && b <= 0xBF;
    case 0xED:
        return b >= 0x80 && b <= 0x9F;
    case 0xF0:
        return b >= 0x90 && b <= 0xBF;
    case 0xF4:
        return b >= 0x80 && b <= 0x8F;
    default:
        return b >= 0x80 && b <= 0xBF;
    }
}
}

UTF8Scan ScanUTF8(const unsigned char* p, const unsigned char* end, uint32_t* code, size_t* length)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
    {
        *code = lead;
        *length = 1;
        return UTF8Scan::character;
    }
    size_t needed = 0;
    uint32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        needed = 2;
        value = lead & 0x1Fu;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        needed = 3;
        value = lead & 0x0Fu;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        needed = 4;
        value = lead & 0x07u;
    }
    else
    {
        // A continuation byte, C0, C1 or F5 to FF: no sequence starts here.
        *length = 1;
        return UTF8Scan::illFormed;
    }
    const size_t available = size_t(end - p);
    for (size_t i = 1; i < needed; ++i)
    {
        if (i >= available)
        {
            *length = available;
            return UTF8Scan::truncated;
        }
        const unsigned char b = p[i];
        if (i == 1 ? !InSecondByteRange(lead, b) : (b < 0x80 || b > 0xBF))
        {
            *length = i;
            return UTF8Scan::illFormed;
        }
        value = (value << 6) | (b & 0x3Fu);
    }
    *code = value;
    *length = needed;
    return UTF8Scan::character;
}

size_t EncodeUTF8(uint32_t code, char* out)
{
    if (!IsUnicodeScalarValue(code))
        code = kReplacementCode;
    if (code < 0x80)
    {
        out[0] = char(code);
        return 1;
    }
    if (code < 0x800)
    {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000)
    {
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (code >> 18));
    out[1] = char(0x80 | ((code >> 12) & 0x3F));
    out[2] = char(0x80 | ((code >> 6) & 0x3F));
    out[3] = char(0x80 | (code & 0x3F));
    return 4;
}

wchar_t Windows1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kWindows1252High[byte - 0x80];
    return wchar_t(byte);
}

void SetByteOrderMarkFlag(std::mbstate_t& state, uint32_t flag)
{
    std::memcpy(reinterpret_cast<char*>(&state) + sizeof(uint32_t), &flag, sizeof(flag));
}

uint32_t GetByteOrderMarkFlag(const std::mbstate_t& state)
{
    uint32_t flag;
    std::memcpy(&flag, reinterpret_cast<const char*>(&state) + sizeof(uint32_t), sizeof(flag));
    return flag;
}

GCodecvtUTF8::GCodecvtUTF8(int32_t encodingMode)
    : std::codecvt<wchar_t, char, std::mbstate_t>(std::size_t(0)), mode(encodingMode)
{
}

GCodecvtUTF8::~GCodecvtUTF8() = default;

GCodecvtUTF8::result GCodecvtUTF8::do_out(state_type& state, const intern_type* from, const intern_type* fromEnd,
                                          const intern_type*& fromNext, extern_type* to, extern_type* toEnd,
                                          extern_type*& toNext) const
{
    fromNext = from;
    toNext = to;
    bool needMark = GetByteOrderMarkFlag(state) == 0;
    while (fromNext < fromEnd && toNext < toEnd)
    {
        // Runs of ASCII, the bulk of most texts, are copied byte for byte.
        if (!needMark)
        {
            const intern_type* runEnd = fromNext + std::min(fromEnd - fromNext, toEnd - toNext);
            while (fromNext < runEnd && uint32_t(*fromNext) < 0x80)
                *toNext++ = char(*fromNext++);
            if (fromNext == fromEnd || toNext == toEnd)
                break;
        }
        char form[4];
        const size_t length = EncodeUTF8(uint32_t(*fromNext), form);
        const size_t needed = length + (needMark ? 3 : 0);
        if (size_t(toEnd - toNext) < needed)
            break;
        if (needMark)
        {
            // The mark goes out only together with the character after it.
            toNext[0] = char(0xEF);
            toNext[1] = char(0xBB);
            toNext[2] = char(0xBF);
            toNext += 3;
            needMark = false;
            SetByteOrderMarkFlag(state, 1);
        }
        std::memcpy(toNext, form, length);
        toNext += length;
        ++fromNext;
    }
    return fromNext == from ? partial : ok;
}

GCodecvtUTF8::result GCodecvtUTF8::do_unshift(state_type&, extern_type* to, extern_type*, extern_type*& toNext) const
{
    toNext = to;
    return ok;
}

GCodecvtUTF8::result GCodecvtUTF8::do_in(state_type&, const extern_type* from, const extern_type* fromEnd,
                                         const extern_type*& fromNext, intern_type* to, intern_type* toEnd,
                                         intern_type*& toNext) const
{
    fromNext = from;
    toNext = to;
    if (mode == 0 || mode == 2)
    {
        size_t bytes = size_t(fromEnd - from);
        size_t room = size_t(toEnd - to);
        size_t n = bytes < room ? bytes : room;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(from);
        if (mode == 0)
            for (size_t i = 0; i < n; ++i)
                to[i] = wchar_t(p[i]);
        else
            for (size_t i = 0; i < n; ++i)
                to[i] = Windows1252ToUnicode(p[i]);
        fromNext = from + n;
        toNext = to + n;
        return ok;
    }
    if (mode != 1)
        return ok;
    if (from == fromEnd || to == toEnd)
        return partial;

    const unsigned char* p = reinterpret_cast<const unsigned char*>(from);
    const unsigned char* end = reinterpret_cast<const unsigned char*>(fromEnd);
    while (p < end && toNext < toEnd)
    {
        if (*p < 0x80)
        {
            *toNext++ = wchar_t(*p++);
            continue;
        }
        uint32_t value = 0;
        size_t length = 0;
        const UTF8Scan scan = ScanUTF8(p, end, &value, &length);
        if (scan == UTF8Scan::truncated)
            break;
        if (scan == UTF8Scan::illFormed)
        {
            // The caller puts one U+FFFD for the ill-formed part and goes on after it.
            p += length;
            fromNext = reinterpret_cast<const extern_type*>(p);
            return error;
        }
        *toNext++ = wchar_t(value);
        p += length;
    }
    fromNext = reinterpret_cast<const extern_type*>(p);
    return fromNext == from ? partial : ok;
}

int GCodecvtUTF8::do_encoding() const noexcept { return mode == 1 ? 0 : 1; }

bool GCodecvtUTF8::do_always_noconv() const noexcept { return false; }

int GCodecvtUTF8::do_length(state_type&, const extern_type* from, const extern_type* fromEnd, std::size_t max) const
{
    size_t bytes = size_t(fromEnd - from);
    if (mode != 1)
        return int(bytes < max ? bytes : max);
    const unsigned char* start = reinterpret_cast<const unsigned char*>(from);
    const unsigned char* p = start;
    const unsigned char* end = reinterpret_cast<const unsigned char*>(fromEnd);
    for (size_t count = 0; count < max && p < end; ++count)
    {
        uint32_t value = 0;
        size_t length = 0;
        if (ScanUTF8(p, end, &value, &length) != UTF8Scan::character)
            break;
        p += length;
    }
    return int(p - start);
}

int GCodecvtUTF8::do_max_length() const noexcept { return mode == 1 ? 4 : 1; }
