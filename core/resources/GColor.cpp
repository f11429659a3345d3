/*
 * Compares colors and points by value and converts colors to and from text on wide streams.
 * Writing builds the whole text as hex numbers, with a bar between blue and alpha, then inserts it
 * once. Reading goes through a scanner that works on the stream buffer one character ahead, so the
 * number parser can stop at the first character it can't use and leave it for the next step.
 */
#include "core/resources/GColor.h"

#include "core/foundation/GRect.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"

// Alpha and index take no part, so two colors that differ only in those count as equal.
bool ColorsEqual(const GColor& a, const GColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool ColorsDiffer(const GColor& a, const GColor& b) { return !ColorsEqual(a, b); }

bool PointsEqual(const GRealPoint& a, const GRealPoint& b) { return a.x == b.x && a.y == b.y; }

bool PointsDiffer(const GRealPoint& a, const GRealPoint& b) { return !PointsEqual(a, b); }

namespace
{
// Lowercase hexadecimal without leading zeros.
void AppendHex(std::wstring& text, uint32_t value)
{
    // Eight digits are enough for 32 bits at four bits each. They are produced lowest first, so
    // the second loop copies them backwards.
    wchar_t digits[8];
    int n = 0;
    // The test comes last so that zero still yields one digit.
    do
    {
        digits[n++] = HexDigitChar(value & 0xF);
        value >>= 4;
    } while (value != 0);
    while (n > 0)
        text.push_back(digits[--n]);
}

bool IsBlankChar(std::wstreambuf::int_type c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// Characters come straight from the buffer so that reaching the end sets
// only the end-of-file state, never a failure.
class ColorScanner
{
public:
    explicit ColorScanner(std::wistream& stream) : fStream(stream), fBuffer(stream.rdbuf()) {}

    std::wstreambuf::int_type Peek()
    {
        // Once the end has been seen, the buffer is not asked again.
        if (fBuffer == nullptr || fAtEnd)
            return std::wstreambuf::traits_type::eof();
        std::wstreambuf::int_type c = fBuffer->sgetc();
        if (c == std::wstreambuf::traits_type::eof())
        {
            fAtEnd = true;
            fStream.setstate(std::ios_base::eofbit);
        }
        return c;
    }
    // Call this only after Peek has returned a character; the buffer pointer is not checked here.
    void Skip() { fBuffer->sbumpc(); }

    void SkipBlanks()
    {
        while (IsBlankChar(Peek()))
            Skip();
    }

    static int DigitValue(std::wstreambuf::int_type c, int base)
    {
        int v;
        if (c >= L'0' && c <= L'9')
            v = int(c - L'0');
        else if (c >= L'a' && c <= L'f')
            v = int(c - L'a') + 10;
        else if (c >= L'A' && c <= L'F')
            v = int(c - L'A') + 10;
        else
            return -1;
        // A digit too large for the base ends the number, such as 8 in octal.
        return v < base ? v : -1;
    }

    // A C-style integer; 0 when there is none.  Kept modulo 2^32.
    uint32_t ReadNumber()
    {
        SkipBlanks();
        bool negative = false;
        std::wstreambuf::int_type c = Peek();
        if (c == L'+' || c == L'-')
        {
            negative = (c == L'-');
            Skip();
            c = Peek();
        }
        uint32_t value = 0;
        int base = 10;
        // A leading zero selects the base: 0x1f gives 31 and 017 gives 15. A lone 0 takes the
        // octal path, finds no more digits and stays 0.
        if (c == L'0')
        {
            Skip();
            c = Peek();
            if (c == L'x' || c == L'X')
            {
                Skip();
                base = 16;
            }
            else
                base = 8;
        }
        for (;;)
        {
            int d = DigitValue(Peek(), base);
            if (d < 0)
                break;
            value = value * uint32_t(base) + uint32_t(d);
            Skip();
        }
        // Negation wraps too, so -1 becomes 0xFFFFFFFF.
        return negative ? uint32_t(0u - value) : value;
    }

private:
    std::wistream& fStream;
    std::wstreambuf* fBuffer;
    bool fAtEnd = false;
};
}

std::wostream& WriteColor(std::wostream& stream, const GColor& color)
{
    const cppstring prefix = GetStringByKey(L"IDSX_0X");
    const cppstring separator = GetStringByKey(L"IDSX_SPACE");
    std::wstring text;
    text += prefix;
    AppendHex(text, color.red);
    text += separator;
    text += prefix;
    AppendHex(text, color.green);
    text += separator;
    text += prefix;
    AppendHex(text, color.blue);
    text += L'|';
    text += separator;
    text += prefix;
    AppendHex(text, color.alpha);
    text += separator;
    text += prefix;
    // A negative index is written as its 32-bit pattern, -1 as ffffffff, which ReadColor casts
    // back to int32_t.
    AppendHex(text, uint32_t(color.index));
    // Clears any pending field width, which would otherwise pad the text.
    stream.width(0);
    stream << text << std::dec;
    return stream;
}

std::wistream& ReadColor(std::wistream& stream, GColor& color)
{
    ColorScanner scanner(stream);
    // Only the low 16 bits are kept: 0x12345 becomes 0x2345.
    color.red = uint16_t(scanner.ReadNumber());
    color.green = uint16_t(scanner.ReadNumber());
    color.blue = uint16_t(scanner.ReadNumber());
    scanner.SkipBlanks();
    // The part after the bar is optional.
    if (scanner.Peek() == L'|')
    {
        scanner.Skip();
        color.alpha = uint16_t(scanner.ReadNumber());
        color.index = int32_t(scanner.ReadNumber());
    }
    else
    {
        color.alpha = 0xFFFF;
        color.index = kColorIndexCustom;
    }
    // Must follow the component reads, since the lookup uses them. It also runs when the text
    // itself held the custom index.
    if (color.index == kColorIndexCustom)
        color.index = FindStandardColorIndex(color.red, color.green, color.blue);
    return stream;
}
