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

// Bytes of the UTF-8 form of a 32-bit value.
inline int EncodedLength(uint32_t c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c < 0x10000)
        return 3;
    if (c < 0x200000)
        return 4;
    if (c < 0x4000000)
        return 5;
    return 6;
}

inline void Encode(uint32_t c, int length, char* out)
{
    static const unsigned char kLead[7] = {0, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    if (length == 1)
    {
        out[0] = char(c);
        return;
    }
    out[0] = char(kLead[length] + (c >> (6 * (length - 1))));
    for (int i = 1; i < length; ++i)
        out[i] = char(0x80 | ((c >> (6 * (length - 1 - i))) & 0x3F));
}

// Sequence length announced by a lead byte; 0 for a continuation byte.
inline int SequenceLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b < 0xC0)
        return 0;
    if (b < 0xE0)
        return 2;
    if (b < 0xF0)
        return 3;
    if (b < 0xF8)
        return 4;
    if (b < 0xFC)
        return 5;
    return 6;
}

inline uint32_t LeadBits(unsigned char b, int length)
{
    static const unsigned char kMask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x03};
    return b & kMask[length];
}

inline bool IsContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

enum class Scan
{
    complete,     // a whole valid sequence
    incomplete,   // valid so far, but the input ends inside it
    invalid       // a stray continuation byte or a missing continuation byte
};

// Looks at the sequence at p; on complete gives its value and length, on
// invalid the offset of the offending byte (0 for a stray continuation lead).
inline Scan ScanSequence(const unsigned char* p, const unsigned char* end, uint32_t* value, int* length)
{
    int n = SequenceLength(p[0]);
    if (n == 0)
    {
        *length = 0;
        return Scan::invalid;
    }
    uint32_t v = LeadBits(p[0], n);
    int available = int(end - p);
    int look = available < n ? available : n;
    for (int i = 1; i < look; ++i)
    {
        if (!IsContinuation(p[i]))
        {
            *length = i;
            return Scan::invalid;
        }
        v = (v << 6) | (p[i] & 0x3F);
    }
    if (available < n)
        return Scan::incomplete;
    *value = v;
    *length = n;
    return Scan::complete;
}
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
        uint32_t c = uint32_t(*fromNext);
        int length = EncodedLength(c);
        int needed = length + (needMark ? 3 : 0);
        if (toEnd - toNext < needed)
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
        Encode(c, length, toNext);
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
        int length = 0;
        Scan scan = ScanSequence(p, end, &value, &length);
        if (scan == Scan::incomplete)
            break;
        if (scan == Scan::invalid)
        {
            // A stray continuation byte is passed; a broken sequence stops at
            // the byte that should have continued it.
            p += length == 0 ? 1 : length;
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
        int length = 0;
        if (ScanSequence(p, end, &value, &length) != Scan::complete)
            break;
        p += length;
    }
    return int(p - start);
}

int GCodecvtUTF8::do_max_length() const noexcept { return mode == 1 ? 6 : 1; }
