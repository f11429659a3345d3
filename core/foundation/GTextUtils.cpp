/*
 * Converts and edits text: replacement, UTF-8, paths, numbers, names in two languages, times,
 * sizes and imported lines. Numbers are written through AppendReal, which takes locale and decimal
 * separator from the preferences, and read through ScanClassicReal, which knows just the decimal
 * point, so localized input has its separator exchanged first. Placeholders, units and names come
 * from the string table. Results that are costly to find are cached under mutexes, with the table
 * lookups made outside the locks. These caches do not follow the table's generation and keep old
 * texts until their reset functions run.
 */
#include "core/foundation/GTextUtils.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <cwctype>
#include <iomanip>
#include <limits>
#include <locale>
#include <locale.h>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "core/platform/linux/GGLib.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCodecvtUTF8.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GStreamTokenizer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"

// --- Search, replace, join, filters ---------------------------------------

namespace
{
bool InSet(const cppstring& set, wchar_t c) { return set.find(c) != cppstring::npos; }
}

// Scans from left to right without looking into inserted text, so a replacement may contain the
// search text. The two sets limit the neighbouring characters; an empty set admits any neighbour,
// and the ends of the text count as allowed. With a blank as allowedBefore, sin is replaced once
// in "asin sin", at the second place.
cppstring ReplaceAll(const cppstring& text, const cppstring& find, const cppstring& replacement,
                     const cppstring& allowedBefore, const cppstring& allowedAfter)
{
    if (text.empty() || find.empty())
        return text;

    cppstring result;
    size_t copied = 0;   // text before this position is already in result
    size_t pos = 0;
    while ((pos = text.find(find, pos)) != cppstring::npos)
    {
        size_t end = pos + find.size();
        bool beforeOK = pos == 0 || allowedBefore.empty() || InSet(allowedBefore, text[pos - 1]);
        bool afterOK = end == text.size() || allowedAfter.empty() || InSet(allowedAfter, text[end]);
        if (beforeOK && afterOK)
        {
            result.append(text, copied, pos - copied);
            result += replacement;
            copied = end;
        }
        // A rejected match is stepped over as a whole, just like a replaced one.
        pos = end;
    }
    // A replacement ends at position 1 or later, so 0 means that nothing was replaced.
    if (copied == 0)
        return text;
    result.append(text, copied, cppstring::npos);
    return result;
}

cppstring ReplaceAllChecked(const cppstring& text, const cppstring& find, const cppstring& replacement,
                            const cppstring& allowedBefore, const cppstring& allowedAfter)
{
    return ReplaceAll(text, find, replacement, allowedBefore, allowedAfter);
}

// Searches first, so a text without a match is not copied; FinishStringTable runs this several
// times on each text of the table.
void ReplaceAllInPlace(cppstring& text, const cppstring& find, const cppstring& replacement)
{
    if (!find.empty() && text.find(find) != cppstring::npos)
        text = ReplaceAll(text, find, replacement);
}

std::string ReplaceAllNarrow(const std::string& text, const std::string& find, const std::string& replacement)
{
    if (text.empty() || find.empty())
        return text;
    std::string result;
    size_t copied = 0;
    size_t pos = 0;
    while ((pos = text.find(find, pos)) != std::string::npos)
    {
        result.append(text, copied, pos - copied);
        result += replacement;
        pos += find.size();
        copied = pos;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

// Empty entries keep their place: "a", "" and "b" give "a, , b".
cppstring JoinStrings(const std::vector<cppstring>& texts)
{
    cppstring result;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        if (i > 0)
            result += L", ";
        result += texts[i];
    }
    return result;
}

cppstring RemoveCharacters(const cppstring& text, const cppstring& set)
{
    cppstring result;
    result.reserve(text.size());
    for (wchar_t c : text)
        if (!InSet(set, c))
            result += c;
    return result;
}

// Tabs and line breaks lie below 32 and are dropped along with everything beyond ASCII.
cppstring KeepPrintableASCII(const cppstring& text)
{
    cppstring result;
    result.reserve(text.size());
    for (wchar_t c : text)
        if (c >= 32 && c <= 126)
            result += c;
    return result;
}

cppstring EncloseInParentheses(const cppstring& text)
{
    if (text.empty())
        return text;
    return L"(" + text + L")";
}

std::string EncloseInParentheses(const std::string& text)
{
    if (text.empty())
        return text;
    return "(" + text + ")";
}

// --- UTF-8 and narrow text ------------------------------------------------

std::string ConvertWideToUTF8(const cppstring& text)
{
    if (text.empty())
        return std::string();
    // GLib passes surrogates and values above U+10FFFF; each such code is no
    // character and becomes U+FFFD, the rest of the text as it is.
    const gunichar* codes = reinterpret_cast<const gunichar*>(text.data());
    // Stays empty until the first bad code, so a well-formed text is converted without a copy. The
    // casts here need a wchar_t of 32 bits holding one code point each, as on Linux.
    std::u32string replaced;
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsUnicodeScalarValue(uint32_t(text[i])))
        {
            if (replaced.empty())
                replaced.assign(reinterpret_cast<const char32_t*>(text.data()), text.size());
            replaced[i] = char32_t(kReplacementCode);
        }
    if (!replaced.empty())
        codes = reinterpret_cast<const gunichar*>(replaced.data());
    gchar* utf8 = g_ucs4_to_utf8(codes, glong(text.size()), nullptr, nullptr, nullptr);
    if (utf8 == nullptr)
        return std::string();
    std::string result(utf8);   // up to the first NUL byte
    g_free(utf8);
    return result;
}

namespace
{
// Converts len bytes that GLib has found valid.
void AppendValidUTF8(const char* bytes, size_t len, cppstring& out)
{
    if (len == 0)
        return;
    // The converter reports how many characters it made, which is fewer than the bytes as soon as
    // one takes several; append needs that count.
    glong count = 0;
    gunichar* wide = g_utf8_to_ucs4_fast(bytes, glong(len), &count);
    if (wide == nullptr)
        return;
    out.append(reinterpret_cast<const wchar_t*>(wide), size_t(count));
    g_free(wide);
}
}

cppstring ConvertUTF8ToWide(const char* text)
{
    cppstring result;
    if (text == nullptr)
        return result;
    size_t len = std::strlen(text);
    // GLib finds the well-formed stretches (the fast decoder would read past
    // a sequence cut by the end); each ill-formed part between them becomes
    // one U+FFFD.
    const char* p = text;
    const char* end = text + len;
    while (p < end)
    {
        const gchar* validEnd = nullptr;
        bool valid = g_utf8_validate(p, gssize(end - p), &validEnd);
        // The valid stretch is taken over before the result is tested, so text in front of a bad
        // sequence is kept.
        AppendValidUTF8(p, size_t(validEnd - p), result);
        if (valid)
            break;
        uint32_t code = 0;
        size_t length = 0;
        const auto* bad = reinterpret_cast<const unsigned char*>(validEnd);
        ScanUTF8(bad, reinterpret_cast<const unsigned char*>(end), &code, &length);
        result += wchar_t(kReplacementCode);
        // At least one byte is skipped even if the scan reports a length of 0; otherwise the loop
        // would stay on the same byte for ever.
        p = validEnd + std::max<size_t>(length, 1);
    }
    return result;
}

// Goes through the C string, so the text ends at the first zero byte.
cppstring ConvertUTF8ToWide(const std::string& text) { return ConvertUTF8ToWide(text.c_str()); }

// For fixed-size fields that need no terminating zero: no byte at or beyond maxLength is read.
cppstring ConvertUTF8BufferToWide(const char* buffer, size_t maxLength)
{
    if (buffer == nullptr)
        return cppstring();
    size_t len = 0;
    while (len < maxLength && buffer[len] != '\0')
        ++len;
    return ConvertUTF8ToWide(std::string(buffer, len));
}

// Each byte becomes the character of the same number, as in Latin-1. The unsigned cast matters
// where char is signed: byte 0xE9 must give U+00E9 and not a negative code.
cppstring ConvertNarrowToWide(const std::string& bytes)
{
    cppstring result;
    result.reserve(bytes.size());
    for (char b : bytes)
        result += wchar_t(static_cast<unsigned char>(b));
    return result;
}

// Fills the rest of the buffer with zeros, as strncpy does. "abcd" in a buffer of 4 becomes "abc"
// and a zero with terminate; without it all four letters stay and no zero follows, so the reader
// must know the length.
void CopyToCharBuffer(const cppstring& text, char* buffer, size_t bufferLength, bool terminate)
{
    if (buffer == nullptr || bufferLength == 0)
        return;
    std::string utf8 = ConvertWideToUTF8(text);
    std::strncpy(buffer, utf8.c_str(), bufferLength);
    if (terminate)
        buffer[bufferLength - 1] = '\0';
}

// --- Paths ----------------------------------------------------------------

namespace
{
size_t LastSeparator(const cppstring& path)
{
    return path.find_last_of(L"/\\");
}
}

cppstring GetFileNameFromPath(const cppstring& path)
{
    size_t sep = LastSeparator(path);
    return sep == cppstring::npos ? path : cppstring(path.substr(sep + 1));
}

cppstring GetFileExtension(const cppstring& path)
{
    size_t dot = path.rfind(L'.');
    return dot == cppstring::npos ? cppstring() : cppstring(path.substr(dot));
}

// Cuts at the last dot of the name: "a/b.tar.gz" gives "b.tar". A dot in a folder name is out of
// reach because the folder is removed first.
cppstring GetFileNameWithoutExtension(const cppstring& path)
{
    cppstring name = GetFileNameFromPath(path);
    size_t dot = name.rfind(L'.');
    if (dot != cppstring::npos)
        name.erase(dot);
    return name;
}

// Keeps the closing separator, so that folder and file name joined give the path again; without a
// separator the folder is empty.
cppstring GetFolderFromPath(const cppstring& path)
{
    size_t sep = LastSeparator(path);
    return sep == cppstring::npos ? cppstring() : cppstring(path.substr(0, sep + 1));
}

std::string RemoveCommonFolder(std::vector<std::string>& paths)
{
    std::string common;
    for (const std::string& path : paths)
    {
        size_t sep = path.rfind('\\');
        std::string folder = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
        if (common.empty())
            common = folder;
        if (folder != common)
            return std::string();
    }
    if (!common.empty())
        for (std::string& path : paths)
            path.erase(0, path.rfind('\\') + 1);
    return common;
}

// --- Integer texts --------------------------------------------------------

namespace
{
cppstring WidenASCII(const char* s, size_t len)
{
    cppstring result;
    result.resize(len);
    for (size_t i = 0; i < len; ++i)
        result[i] = wchar_t(static_cast<unsigned char>(s[i]));
    return result;
}

template <class Int> cppstring IntegerToWide(Int value)
{
    // 24 characters hold any 64-bit integer with its sign, so to_chars cannot run out of room, and
    // its result does not depend on a locale.
    char buffer[24];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return WidenASCII(buffer, size_t(r.ptr - buffer));
}
}

cppstring ConvertLongToString(int32_t value) { return IntegerToWide(value); }
cppstring ConvertUnsignedLongToString(uint32_t value) { return IntegerToWide(value); }
// Takes an unsigned value in spite of its name: -1 passed here comes out as 4294967295. The
// function below writes the sign.
std::string ConvertLongToNarrowString(uint32_t value) { return std::to_string(value); }
std::string ConvertSignedLongToNarrowString(int32_t value) { return std::to_string(value); }

// --- Wrappers over the C library's wide-character functions ----------------

size_t WideStringLength(const wchar_t* s) { return std::wcslen(s); }
int CompareWideStringsN(const wchar_t* a, const wchar_t* b, size_t n) { return std::wcsncmp(a, b, n); }
int CompareWideStrings(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b); }
double WideStringToDouble(const wchar_t* s, wchar_t** end) { return std::wcstod(s, end); }
long WideStringToLong(const wchar_t* s, wchar_t** end, int base) { return std::wcstol(s, end, base); }
unsigned long WideStringToUnsignedLong(const wchar_t* s, wchar_t** end, int base)
{
    return std::wcstoul(s, end, base);
}
// As with wcsncpy, a source of n or more characters leaves dest without a terminating zero.
wchar_t* CopyWideStringN(wchar_t* dest, const wchar_t* src, size_t n) { return std::wcsncpy(dest, src, n); }
// These tests follow the C library's current locale, whereas the number readers below use their
// own fixed ASCII tests.
bool IsDigitCharacter(wchar_t c) { return std::iswdigit(wint_t(c)) != 0; }
bool IsAlphanumericCharacter(wchar_t c) { return std::iswalnum(wint_t(c)) != 0; }
bool IsAlphaCharacter(wchar_t c) { return std::iswalpha(wint_t(c)) != 0; }
bool IsPrintableCharacter(wchar_t c) { return std::iswprint(wint_t(c)) != 0; }
bool IsSpaceCharacter(wchar_t c) { return std::iswspace(wint_t(c)) != 0; }

// --- Numbers and text -----------------------------------------------------

namespace
{
enum class Notation
{
    General,      // %G
    Fixed,        // %f
    Scientific    // %E
};

// Whether the locale groups digits.  The facet lookup costs more than the
// formatting itself, so the answer for the last locale asked about is kept.
bool GroupsDigits(const std::locale& loc)
{
    // Kept per thread, so no lock is needed; the starting answer belongs to the classic locale.
    thread_local std::locale cached = std::locale::classic();
    thread_local bool groups = !std::use_facet<std::numpunct<wchar_t>>(cached).grouping().empty();
    if (!(loc == cached))
    {
        cached = loc;
        groups = !std::use_facet<std::numpunct<wchar_t>>(loc).grouping().empty();
    }
    return groups;
}

// Fixed notation of a finite value with at most 17 decimals, computed exactly:
// value * 10^decimals rounded half to even, as to_chars does.  Answers the
// end of the text, or nullptr when the value is too large or too small for
// 64-bit digits (to_chars then writes it).  first must hold 64 characters.
char* WriteFixedExactly(double value, int decimals, char* first)
{
    static const uint64_t kPowersOfFive[] = {1,
                                             5,
                                             25,
                                             125,
                                             625,
                                             3125,
                                             15625,
                                             78125,
                                             390625,
                                             1953125,
                                             9765625,
                                             48828125,
                                             244140625,
                                             1220703125,
                                             6103515625,
                                             30517578125,
                                             152587890625,
                                             762939453125};
    if (decimals < 0 || decimals > 17)
        return nullptr;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The exponent field with all bits set marks infinity and NaN, which have no digits.
    const int biased = int((bits >> 52) & 0x7FF);
    if (biased == 0x7FF)
        return nullptr;
    // |value| = mantissa * 2^exponent, the mantissa below 2^53.
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    // A normal number has an unstored leading bit 2^52, which is added here; a subnormal one has
    // none and uses the fixed exponent -1074.
    const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t(1) << 52);
    const int exponent = biased == 0 ? -1074 : biased - 1075;
    // 10^decimals is 5^decimals * 2^decimals. The power of two just joins the shift, so the
    // mantissa is multiplied by the power of five alone and the product stays exact.
    const int shift = exponent + decimals;
    // mantissa * 5^decimals < 2^93: value * 10^decimals = scaled * 2^shift.
    const unsigned __int128 scaled = (unsigned __int128)mantissa * kPowersOfFive[decimals];
    unsigned __int128 whole = 0;
    if (mantissa == 0)
        whole = 0;
    else if (shift >= 0)
    {
        // 93 bits moved up by at most 30 still fit in 128.
        if (shift > 30)
            return nullptr;
        whole = scaled << shift;
    }
    else
    {
        if (-shift >= 127)
            return nullptr;
        const unsigned drop = unsigned(-shift);
        whole = scaled >> drop;
        // The part shifted out decides the rounding: above half rounds up, and exactly half goes
        // to the even neighbour. For 2.5 without decimals whole is 2 and rest equals half, so the
        // result stays 2, while 3.5 gives 4.
        const unsigned __int128 rest = scaled - (whole << drop);
        const unsigned __int128 half = (unsigned __int128)1 << (drop - 1);
        if (rest > half || (rest == half && (whole & 1) != 0))
            ++whole;
    }
    if (whole > std::numeric_limits<uint64_t>::max())
        return nullptr;

    char digits[24];
    char* digitsEnd = std::to_chars(digits, digits + sizeof digits, uint64_t(whole)).ptr;
    const int count = int(digitsEnd - digits);
    char* to = first;
    if (std::signbit(value))
        *to++ = '-';
    // The digits include the decimals without a point. 0.05 with 3 decimals gives "50", so
    // integerDigits is 2 - 3 = -1: a 0 is written for the whole part, then the point, one filling
    // zero and "50", together 0.050.
    const int integerDigits = count - decimals;
    if (integerDigits > 0)
        to = std::copy(digits, digits + integerDigits, to);
    else
        *to++ = '0';
    if (decimals > 0)
    {
        *to++ = '.';
        for (int i = count; i < decimals; ++i)
            *to++ = '0';
        to = std::copy(digits + std::max(integerDigits, 0), digitsEnd, to);
    }
    return to;
}

// Appends the text of a finite value in the number locale: formatted in the
// classic locale, then given the locale's decimal separator.  A locale that
// groups digits goes through a stream imbued with it.
void AppendReal(double value, Notation notation, int precision, const GPreferences& prefs, cppstring& out)
{
    const std::locale& loc = prefs.NumberLocale;
    if (GroupsDigits(loc))
    {
        // to_chars cannot group digits. On this path the decimal separator comes from the locale's
        // own facet rather than from prefs.DecimalSeparator.
        std::wostringstream stream;
        stream.imbue(loc);
        stream << std::uppercase << std::setprecision(precision);
        if (notation == Notation::Fixed)
            stream << std::fixed;
        else if (notation == Notation::Scientific)
            stream << std::scientific;
        stream << value;
        out += stream.str();
        return;
    }

    std::chars_format format = notation == Notation::General ? std::chars_format::general
                               : notation == Notation::Fixed ? std::chars_format::fixed
                                                             : std::chars_format::scientific;
    char small[128];
    std::string large;
    char* first = small;
    char* last = small + sizeof small;
    // A null ptr means that nothing has been written yet: it sends the other notations, and fixed
    // values refused by WriteFixedExactly, to to_chars.
    std::to_chars_result r{nullptr, std::errc()};
    if (notation == Notation::Fixed)
        r.ptr = WriteFixedExactly(value, precision, first);
    if (r.ptr == nullptr)
        r = std::to_chars(first, last, value, format, precision);
    if (r.ec != std::errc())
    {
        // Fixed notation of a large value, or many decimals.
        large.resize(size_t(precision) + 400);
        first = &large[0];
        last = first + large.size();
        r = std::to_chars(first, last, value, format, precision);
        if (r.ec != std::errc())
            return;
    }

    const wchar_t separator = prefs.DecimalSeparator;
    const size_t len = size_t(r.ptr - first);
    wchar_t wide[64];
    for (size_t done = 0; done < len;)
    {
        // The ASCII result is widened in pieces of at most 64 characters. On the way the point
        // becomes the preferred separator and the exponent letter a capital, so 1e+20 appears as
        // 1E+20.
        const size_t count = std::min(len - done, sizeof wide / sizeof wide[0]);
        for (size_t i = 0; i < count; ++i)
        {
            const char c = first[done + i];
            wide[i] = c == '.' ? separator : c == 'e' ? L'E' : wchar_t(c);
        }
        out.append(wide, count);
        done += count;
    }
}

cppstring FormatReal(double value, Notation notation, int precision, const GPreferences& prefs)
{
    cppstring result;
    AppendReal(value, notation, precision, prefs, result);
    return result;
}

cppstring NotANumberText() { return GetStringByKey(L"IDSX_NOT_A_NUMBER"); }

// Begins at start because the buffer may already hold other text, whose digits must not count.
bool HasNonZeroDigit(const cppstring& text, size_t start)
{
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] >= L'1' && text[i] <= L'9')
            return true;
    return false;
}

// Appends fixed notation without negative zero; a long text may turn
// scientific.
void AppendFixed(double value, int decimals, const GPreferences& prefs, cppstring& out)
{
    const size_t start = out.size();
    AppendReal(value, Notation::Fixed, decimals, prefs, out);
    // Values between -1 and 0 can round to zero and keep their sign: -0.001 with 2 decimals would
    // read -0.00 and becomes 0.00. From -1 downward some digit is not zero, so no test is needed.
    if (value > -1.0 && value <= 0.0 && !HasNonZeroDigit(out, start))
    {
        const size_t minus = out.find(L'-', start);
        if (minus != cppstring::npos)
            out.erase(minus, 1);
    }
    // Short results are kept in fixed notation without trying the other. 123456789012 with 2
    // decimals takes 15 characters, and its scientific form 1.23E+11 takes 8, so the latter
    // replaces it. Text in the buffer before start is not touched.
    const size_t fixedLength = out.size() - start;
    if (fixedLength < 10)
        return;
    const cppstring scientific = FormatReal(value, Notation::Scientific, decimals, prefs);
    if (scientific.size() < fixedLength)
        out.replace(start, cppstring::npos, scientific);
}
}

void AppendRealToString(double value, int precision, int mode, cppstring& out)
{
    if (!std::isfinite(value))
    {
        out += NotANumberText();
        return;
    }
    // A negative precision means general notation whatever the mode. The combined mode is settled
    // next, giving fixed up to 7 decimals and general above, so the switch sees final modes.
    if (precision < 0)
        mode = kRealFormatGeneral;
    if (mode == kRealFormatFixedOrGeneral)
        mode = precision <= 7 ? kRealFormatFixed : kRealFormatGeneral;
    switch (mode)
    {
    case kRealFormatGeneral:
        // General notation has a fixed 12 significant digits; the precision passed in plays no
        // part.
        AppendReal(value, Notation::General, 12, *GetAppPrefs(), out);
        break;
    case kRealFormatScientific:
        AppendReal(value, Notation::Scientific, precision, *GetAppPrefs(), out);
        break;
    case kRealFormatSigFigs:
        out += ConvertRealToSigFigString(value, unsigned(precision));
        break;
    case kRealFormatFixed:
        AppendFixed(value, precision, *GetAppPrefs(), out);
        break;
    default:
        break;
    }
}

cppstring ConvertRealToString(double value, int precision, int mode, bool forcePoint)
{
    cppstring result;
    AppendRealToString(value, precision, mode, result);

    // The exchange is made on the finished text, after the usual formatting with the preferred
    // separator.
    if (forcePoint)
    {
        wchar_t separator = GetAppPrefs()->DecimalSeparator;
        if (separator != L'.')
            for (wchar_t& c : result)
                if (c == separator)
                    c = L'.';
    }
    return result;
}

// General notation drops trailing zeros, and this function puts them back up to the wanted count.
// 2.5 with 4 figures comes as 2.5, has 2 digits and gets two zeros: 2.500. 5 with 3 figures has no
// separator yet and becomes 5.00.
cppstring ConvertRealToSigFigString(double value, unsigned sigFigs)
{
    if (!std::isfinite(value))
        return NotANumberText();
    int precision = sigFigs > unsigned(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                        : int(sigFigs);
    cppstring text = FormatReal(value, Notation::General, precision, *GetAppPrefs());

    // The zeros belong before the exponent: 1.5E+10 with 3 figures becomes 1.50E+10.
    size_t e = text.find(L'E');
    if (e == cppstring::npos)
        e = text.size();

    wchar_t separator = L'.';
    MessageToAppBrain(kMsgGetDecimalSeparator, &separator);

    // Counting begins at the first digit that is not zero, since leading zeros are not
    // significant: 0.0025 has 2 figures. A zero value has no such digit and is returned as it is.
    size_t first = text.find_first_of(L"123456789");
    if (first == cppstring::npos)
        return text;

    size_t count = 0;
    for (size_t i = first; i < e; ++i)
        if (text[i] != L'-' && text[i] != separator)
            ++count;

    if (count < sigFigs)
    {
        cppstring filler;
        if (text.find(separator) == cppstring::npos)
            filler += separator;
        filler.append(sigFigs - count, L'0');
        text.insert(e, filler);
    }
    return text;
}

cppstring ConvertRealToRoundedString(double value, int decimals)
{
    // Halves go upward, not to the even neighbour: without decimals 2.5 gives 3 and -2.5 gives -2.
    // The result is then shown with 12 significant digits, so trailing zeros do not appear.
    double p = std::pow(10.0, decimals);
    return ConvertRealToString(std::floor(value * p + 0.5) / p, 12, kRealFormatGeneral, false);
}

cppstring ConvertRealToDisplayString(double value, int precision, bool decimals)
{
    return ConvertRealToString(value, precision, decimals ? kRealFormatFixed : kRealFormatSigFigs, false);
}

namespace
{
template <class Char> bool IsClassicSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class Char> bool IsASCIIDigit(Char c) { return c >= '0' && c <= '9'; }

// An optional sign and decimal digits after optional white space, as a signed
// 32-bit number.
template <class Char> bool ReadInteger(const Char* s, size_t n, int32_t* out)
{
    // Reads as far as the digits go and does not look at what follows, so "12abc" gives 12.
    // Without a digit, or outside the 32-bit range, the answer is false and *out is 0.
    size_t i = 0;
    while (i < n && IsClassicSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int64_t magnitude = 0;
    bool digits = false;
    bool tooLarge = false;
    for (; i < n && IsASCIIDigit(s[i]); ++i)
    {
        digits = true;
        if (!tooLarge)
        {
            magnitude = magnitude * 10 + (s[i] - '0');
            // One more than the largest positive value is let through here, because -2147483648
            // needs it; the range test below refuses it without the minus sign. Once the limit is
            // passed no more digits are added, so the 64-bit sum cannot overflow.
            if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                tooLarge = true;
        }
    }
    int64_t value = negative ? -magnitude : magnitude;
    bool fits = digits && !tooLarge && value >= std::numeric_limits<int32_t>::min() &&
                value <= std::numeric_limits<int32_t>::max();
    if (out)
        *out = fits ? int32_t(value) : 0;
    return fits;
}

locale_t ClassicCLocale()
{
    // Made once at the first use and kept for the life of the process.
    static locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return classic;
}

// Reads a double from the start of the text the way the standard stream does
// in the classic locale.  Returns false when no number can be read; *end is
// the position after the characters taken.
template <class Char> bool ScanClassicReal(const Char* s, size_t n, double* value, size_t* end)
{
    size_t i = 0;
    while (i < n && IsClassicSpace(s[i]))
        ++i;
    const size_t begin = i;
    bool positive = false, negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
    {
        positive = s[i] == '+';
        negative = s[i] == '-';
        ++i;
    }
    // The digits as a whole number while they fit in 15 of them.
    uint64_t digits = 0;
    int digitCount = 0, decimals = 0;
    bool mantissa = false, point = false, exponent = false;
    // Takes characters while they can still belong to a number and stops at a second point, a
    // second exponent letter or anything foreign. Whether the characters taken really form a
    // number is decided further down.
    while (i < n)
    {
        Char c = s[i];
        if (IsASCIIDigit(c))
        {
            // Digits after the fifteenth are counted but not added. That leaves digits exact and
            // at the same time rules out the quick path below.
            if (!exponent && ++digitCount <= 15)
            {
                digits = digits * 10 + uint64_t(c - '0');
                decimals += point ? 1 : 0;
            }
            mantissa = true;
            ++i;
        }
        else if (c == '.' && !point && !exponent)
        {
            point = true;
            ++i;
        }
        else if ((c == 'e' || c == 'E') && !exponent && mantissa)
        {
            // The letter is taken even if no exponent follows. "2em" is therefore read as far as
            // "2e", which is incomplete, and the whole read fails instead of giving 2.
            exponent = true;
            ++i;
            if (i < n && (s[i] == '+' || s[i] == '-'))
                ++i;
        }
        else
            break;
    }
    *end = i;
    if (i == begin)
        return false;
    // Up to 15 digits and 22 decimals, without exponent: the whole number and
    // the power of ten are exact doubles, so one division rounds correctly,
    // as from_chars and strtod do.
    static const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mantissa && !exponent && digitCount <= 15)
    {
        // "-12.5" has digits 125 and decimals 1: 125 / 10 = 12.5, then the sign. Negating at the
        // end also keeps the sign of "-0".
        const double magnitude = double(digits) / kPowersOfTen[decimals];
        *value = negative ? -magnitude : magnitude;
        return true;
    }

    // Short numbers are gathered on the stack.
    char small[64];
    std::string large;
    const size_t count = i - begin;
    char* first = small;
    if (count > sizeof small)
    {
        large.resize(count);
        first = &large[0];
    }
    for (size_t k = 0; k < count; ++k)
        first[k] = s[begin + k] == 'E' ? 'e' : char(s[begin + k]);
    const char* last = first + count;
    // from_chars takes no plus sign; both it and strtod round correctly.
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(first + (positive ? 1 : 0), last, v);
    if (r.ec == std::errc() && r.ptr == last)
    {
        *value = v;
        return true;
    }
    // What from_chars refuses (a value too small or too large for a double,
    // an incomplete text) goes through strtod as before.
    const std::string text(first, count);
    char* stop = nullptr;
    // The explicit classic locale keeps the point as decimal sign whatever locale the process has
    // set. A value too large, such as 1e400, comes back infinite and is refused below; one too
    // small is accepted as what strtod makes of it.
    v = strtod_l(text.c_str(), &stop, ClassicCLocale());
    if (stop == text.c_str() || *stop != '\0' || std::isinf(v))
        return false;
    *value = v;
    return true;
}
}

bool IsIntegerString(const cppstring& text, int32_t* out) { return ReadInteger(text.data(), text.size(), out); }

bool IsNarrowIntegerString(const std::string& text, int32_t* out)
{
    return ReadInteger(text.data(), text.size(), out);
}

int32_t ConvertStringToInt(const cppstring& text)
{
    int32_t value = 0;
    return IsIntegerString(text, &value) ? value : 0;
}

int32_t ConvertNarrowStringToInt(const std::string& text)
{
    int32_t value = 0;
    return IsNarrowIntegerString(text, &value) ? value : 0;
}

bool ParseReal(const cppstring& text, double* out) { return ParseReal(text.data(), text.size(), out); }

namespace
{
// LimitValueMagnitude, which the library's own callers inline.
inline double LimitMagnitude(double x)
{
    // NaN fails all these comparisons and passes through unchanged.
    if (x > kMaxRealMagnitude)
        return kMaxRealMagnitude;
    if (x < -kMaxRealMagnitude)
        return -kMaxRealMagnitude;
    // A tiny magnitude becomes the smallest positive one, whatever its sign.
    if (x != 0.0 && std::fabs(x) < kMinRealMagnitude)
        return kMinRealMagnitude;
    return x;
}

// White space may surround the number; anything else after it fails the text. "12 in" returns
// false and yet leaves 12 in *out, which callers that ignore the answer receive. With no number at
// all *out is NaN.
template <class Char> bool ParseWholeReal(const Char* text, size_t length, double* out)
{
    double value = 0.0;
    size_t end = 0;
    if (!ScanClassicReal(text, length, &value, &end))
    {
        if (out)
            *out = std::numeric_limits<double>::quiet_NaN();
        return false;
    }
    // What follows the number fails the text, but the number read stays
    // within the stored limits as well.
    for (size_t i = end; i < length; ++i)
        if (!IsClassicSpace(text[i]))
        {
            if (out)
                *out = LimitMagnitude(value);
            return false;
        }
    if (out)
        *out = LimitMagnitude(value);
    return true;
}
}   // namespace

bool ParseReal(const wchar_t* text, size_t length, double* out) { return ParseWholeReal(text, length, out); }

// Reads a number at the start of longer text and reports where it stopped, leaving the rest to the
// caller. Both out and end are written through and must not be null.
bool ScanReal(const char* text, size_t length, double* out, size_t* end)
{
    if (!ScanClassicReal(text, length, out, end))
        return false;
    *out = LimitMagnitude(*out);
    return true;
}

bool ParseLocalizedReal(const cppstring& text, double* out)
{
    GApplicationBrain* brain = GetAppBrain();
    // Before the application object and its preferences exist, the text is read with a decimal
    // point.
    if (brain != nullptr && brain->GetPreferences() != nullptr)
    {
        wchar_t separator = brain->GetPreferences()->DecimalSeparator;
        if (separator != L'.')
            return ParseReal(ReplaceAll(text, cppstring(separator), L"."), out);
    }
    return ParseReal(text, out);
}

bool ParseRealWithDecimalComma(const wchar_t* text, size_t length, double* out)
{
    auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    cppstring number(text, length);
    bool replaced = false;
    // A comma counts as decimal sign between two digits alone, so the first and last characters
    // are not examined. "3,5" gives 3.5. "3.5" has nothing to replace, so the answer is false and
    // *out is untouched; "1,2,3" becomes "1.2.3" and fails as a number.
    for (size_t i = 1; i + 1 < length; ++i)
        if (number[i] == L',' && digit(number[i - 1]) && digit(number[i + 1]))
        {
            number[i] = L'.';
            replaced = true;
        }
    return replaced && ParseReal(number.data(), length, out);
}

double ConvertStringToReal(const cppstring& text)
{
    // The answer of the parser is dropped on purpose of the result: text without a number leaves
    // NaN, and text with a tail still gives its leading number.
    double value = std::numeric_limits<double>::quiet_NaN();
    ParseLocalizedReal(text, &value);
    return value;
}

double ConvertNarrowStringToReal(const std::string& text)
{
    // Unlike ConvertStringToReal this expects a decimal point, ignores what follows the number and
    // does not apply the magnitude limits.
    double value = 0.0;
    size_t end = 0;
    if (!ScanClassicReal(text.data(), text.size(), &value, &end))
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

cppstring TrimTrailingZeros(const cppstring& text)
{
    wchar_t separator = GetAppPrefs()->DecimalSeparator;
    // Without a separator the zeros belong to the whole part, as in 100, and with an exponent the
    // last ones may belong to that, as in 1E+10; both stay untouched. Otherwise 2.500 becomes 2.5,
    // and 3.00 loses its separator too and becomes 3.
    if (text.find(separator) == cppstring::npos || text.find_first_of(L"Ee") != cppstring::npos)
        return text;
    cppstring result = text;
    size_t keep = result.find_last_not_of(L'0');
    result.erase(keep == cppstring::npos ? 0 : keep + 1);
    if (!result.empty() && result.back() == separator)
        result.pop_back();
    return result;
}

cppstring ConvertNumberToHexString(long value, bool twoDigits)
{
    // Only the low 16 bits are shown (the low byte with twoDigits).
    long remaining = twoDigits ? (value & 0xFF) : (value & 0xFFFF);
    static const long kFourPlaces[] = {4096, 256, 16, 1};
    static const long kTwoPlaces[] = {16, 1};
    const long* places = twoDigits ? kTwoPlaces : kFourPlaces;
    int count = twoDigits ? 2 : 4;
    cppstring result;
    // Goes from the highest place down, which keeps leading zeros: 10 gives 000a, or 0a with
    // twoDigits, and -1 gives ffff.
    for (int i = 0; i < count; ++i)
    {
        long digit = remaining / places[i];
        result += HexDigitChar(uint32_t(digit));
        remaining -= digit * places[i];
    }
    return result;
}

namespace
{
cppstring ConvertNumberToHexDigits(uint32_t value, const wchar_t* digits)
{
    cppstring text;
    // The test comes after the first digit, so 0 gives "0" and not an empty text. Digits are put
    // in front, lowest first, without padding: 255 gives two digits.
    do
    {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return text;
}
}

cppstring ConvertNumberToLowerHexString(uint32_t value) { return ConvertNumberToHexDigits(value, L"0123456789abcdef"); }

cppstring ConvertNumberToUpperHexString(uint32_t value) { return ConvertNumberToHexDigits(value, L"0123456789ABCDEF"); }

// Each half of the byte is one decimal digit: 0x47 gives 47. A half above 9 is no digit and shows
// the question mark text in its place, as in the second half of 0x4A.
cppstring ConvertBCDByteToText(uint8_t byte)
{
    cppstring result;
    for (int nibble : {byte >> 4, byte & 0x0F})
    {
        if (nibble > 9)
            result += GetStringByKey(L"IDSX_QUESTIONMARK");
        else
            result += wchar_t(L'0' + nibble);
    }
    return result;
}

// The star's position in the pattern is taken as the place where the digits begin in the name.
// "Run00250.txt" with "Run*.txt" has the star at 3, reads 250 and returns 250 / 100000 = 0.0025.
// No star, or a name that ends before it, gives 0.
double ExtractWildcardNumber(const cppstring& name, const cppstring& pattern)
{
    cppstring reducedName = GetFileNameWithoutExtension(name);
    cppstring reducedPattern = GetFileNameWithoutExtension(pattern);
    size_t star = reducedPattern.find(L'*');
    if (star == cppstring::npos || star >= reducedName.size())
        return 0.0;
    return ConvertStringToInt(reducedName.substr(star)) / 100000.0;
}

double LimitValueMagnitude(double x) { return LimitMagnitude(x); }

namespace
{
// Guards the map below, which holds one finished number for each key asked for.
std::mutex gNumberCacheMutex;
std::map<cppstring, double> gNumberCache;
}

double GetNumberByKey(const cppstring& key, double defaultValue)
{
    {
        std::lock_guard<std::mutex> lock(gNumberCacheMutex);
        auto found = gNumberCache.find(key);
        if (found != gNumberCache.end())
            return found->second;
    }
    // The lookup may load the strings files or fail; it runs without the lock.
    double value = ConvertStringToReal(GetStringByKey(key));
    // The default is cached like a number that was read, so for a key without a number the default
    // of the first call also answers later calls that pass a different one.
    if (!std::isfinite(value))
        value = defaultValue;
    std::lock_guard<std::mutex> lock(gNumberCacheMutex);
    // A value cached meanwhile by another thread wins.
    return gNumberCache.emplace(key, value).first->second;
}

void ResetNumberCacheForTesting()
{
    std::lock_guard<std::mutex> lock(gNumberCacheMutex);
    gNumberCache.clear();
}

// --- English and localized texts and names ---------------------------------

namespace
{
const cppstring kEnglishSuffix = L"_ENGLISH";
const cppstring kTokenMarker = L"!@#$%^&:|";

// The four name conversions, in the order of their tables.
enum
{
    kFunctionsToLocalized = 0,
    kFunctionsToEnglish = 1,
    kConstantsToLocalized = 2,
    kConstantsToEnglish = 3,
    kNameConversionCount = 4
};

// Pairs names by position: the text k places after firstLocalized belongs with the one k places
// after firstEnglish. Both runs must therefore stand in the same order in the strings file,
// without gaps. endLocalized is the first key past the run.
struct GNameRun
{
    const wchar_t* firstLocalized;
    const wchar_t* endLocalized;
    const wchar_t* firstEnglish;
    bool toLocalized;   // English names are replaced (and sorted by) when set
};

const GNameRun kNameRuns[kNameConversionCount] = {
    {L"IDSX_sin", L"IDSX_last_function", L"IDSX_sin_ENGLISH", true},
    {L"IDSX_sin", L"IDSX_last_function", L"IDSX_sin_ENGLISH", false},
    {L"IDSX_PI", L"IDSX_USER_PARAMETER_LAST", L"IDSX_PI_ENGLISH", true},
    {L"IDSX_PI", L"IDSX_USER_PARAMETER_LAST", L"IDSX_PI_ENGLISH", false},
};

// A conversion's name pairs in the order they are replaced, with the token
// that stands for each pair while the conversion runs.
struct GNameConversion
{
    GNameTranslationTable table;
    std::vector<cppstring> tokens;
};

// Caches and tables filled on first use.  Lookups in the string table run
// outside the lock (they may load the strings files or end the program).
struct GTextConversionState
{
    std::map<cppstring, cppstring> toEnglish;
    std::map<cppstring, cppstring> toLocalized;
    // Shared pointers let a conversion finish with its table even if a reset drops the entry
    // meanwhile.
    std::shared_ptr<const GNameConversion> tables[kNameConversionCount];
    std::shared_ptr<const std::pair<cppstring, cppstring>> fileNameTexts;   // disallowed, replacement
};

std::mutex gTextConversionMutex;
GTextConversionState& TextConversionState()
{
    static GTextConversionState* state = new GTextConversionState;
    return *state;
}

// The language text holds the very suffix that marks English keys when the program runs in
// English; the two text conversions below then have nothing to do.
bool IsEnglishLanguage() { return GetStringByKey(L"IDSX_LOCALIZED_LANGUAGE") == kEnglishSuffix; }

bool EndsWith(const cppstring& text, const cppstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool FindCached(const std::map<cppstring, cppstring>& cache, const cppstring& text, cppstring* result)
{
    std::lock_guard<std::mutex> lock(gTextConversionMutex);
    auto found = cache.find(text);
    if (found == cache.end())
        return false;
    *result = found->second;
    return true;
}

void StoreCached(std::map<cppstring, cppstring>& cache, const cppstring& text, const cppstring& result)
{
    std::lock_guard<std::mutex> lock(gTextConversionMutex);
    // Leaves an existing entry alone, so when two threads find the same text the first one's
    // result stays.
    cache.emplace(text, result);
}

// Walks the keys in key order; the first key holding the text whose twin
// (found by twinOf) exists gives the twin's text.
template <class TwinOf> bool FindTwinText(const cppstring& text, TwinOf twinOf, cppstring* result)
{
    // Visits the whole table in the worst case and copies its key list each time, which is why
    // successful results are cached. A key whose twin is missing does not end the search, since
    // another key may hold the same text.
    for (const cppstring& key : GetStringTableKeys())
    {
        cppstring keyText;
        if (!FindStringByKey(key, &keyText) || keyText != text)
            continue;
        cppstring twin;
        if (twinOf(key, &twin) && FindStringByKey(twin, result))
            return true;
    }
    return false;
}

std::shared_ptr<const GNameConversion> NameTable(int which)
{
    {
        std::lock_guard<std::mutex> lock(gTextConversionMutex);
        if (TextConversionState().tables[which])
            return TextConversionState().tables[which];
    }
    const GNameRun& run = kNameRuns[which];
    auto conversion = std::make_shared<GNameConversion>();
    conversion->table =
        BuildNameTranslationTable(GetStringIndexByKey(run.firstLocalized), GetStringIndexByKey(run.endLocalized),
                                  GetStringIndexByKey(run.firstEnglish), run.toLocalized);
    for (size_t n = 0; n < conversion->table.size(); ++n)
        conversion->tokens.push_back(MakeReplacementToken(int(n)));
    // The table was built without the lock, so another thread may have stored one by now; that one
    // is kept and returned, and this one is dropped.
    std::lock_guard<std::mutex> lock(gTextConversionMutex);
    if (!TextConversionState().tables[which])
        TextConversionState().tables[which] = conversion;
    return TextConversionState().tables[which];
}

cppstring ConvertNames(const cppstring& text, int which)
{
    // Replaces in two rounds, names by tokens and then tokens by the other language's names. In a
    // single round, a name inserted early could be found again as the source of a later pair. The
    // table starts with the longest names, so asin is already a token when sin is searched.
    std::shared_ptr<const GNameConversion> conversion = NameTable(which);
    const GNameTranslationTable& table = conversion->table;
    const std::vector<cppstring>& tokens = conversion->tokens;
    bool toLocalized = kNameRuns[which].toLocalized;
    cppstring result = text;
    // Tokens hold no letters, so no name is found inside an inserted one.
    for (size_t n = 0; n < table.size(); ++n)
    {
        const GNamePair& pair = table[n];
        ReplaceAllInPlace(result, toLocalized ? pair.english : pair.localized, tokens[n]);
    }
    // Every token holds the marker: without it there is nothing to put back.
    if (result.find(kTokenMarker) == cppstring::npos)
        return result;
    for (size_t n = 0; n < table.size(); ++n)
    {
        const GNamePair& pair = table[n];
        ReplaceAllInPlace(result, tokens[n], toLocalized ? pair.localized : pair.english);
    }
    return result;
}
}

cppstring ConvertLocalizedTextToEnglish(const cppstring& text)
{
    if (IsEnglishLanguage())
        return text;
    cppstring result;
    if (FindCached(TextConversionState().toEnglish, text, &result))
        return result;
    auto twinOf = [](const cppstring& key, cppstring* twin) {
        *twin = key + kEnglishSuffix;
        return true;
    };
    // A text without a twin comes back unchanged and is not cached, so it is searched again at the
    // next call.
    if (!FindTwinText(text, twinOf, &result))
        return text;
    StoreCached(TextConversionState().toEnglish, text, result);
    return result;
}

cppstring ConvertEnglishTextToLocalized(const cppstring& text)
{
    if (IsEnglishLanguage())
        return text;
    cppstring result;
    if (FindCached(TextConversionState().toLocalized, text, &result))
        return result;
    // The reverse direction considers keys with the English suffix and removes it to get the
    // localized key; any other key holding the same text is passed over.
    auto twinOf = [](const cppstring& key, cppstring* twin) {
        if (!EndsWith(key, kEnglishSuffix))
            return false;
        *twin = key.substr(0, key.size() - kEnglishSuffix.size());
        return true;
    };
    if (!FindTwinText(text, twinOf, &result))
        return text;
    StoreCached(TextConversionState().toLocalized, text, result);
    return result;
}

cppstring ConvertEnglishFunctionNamesToLocalized(const cppstring& text)
{
    return ConvertNames(text, kFunctionsToLocalized);
}

cppstring ConvertLocalizedFunctionNamesToEnglish(const cppstring& text)
{
    return ConvertNames(text, kFunctionsToEnglish);
}

cppstring ConvertEnglishConstantNamesToLocalized(const cppstring& text)
{
    return ConvertNames(text, kConstantsToLocalized);
}

cppstring ConvertLocalizedConstantNamesToEnglish(const cppstring& text)
{
    return ConvertNames(text, kConstantsToEnglish);
}

GNameTranslationTable BuildNameTranslationTable(int32_t firstLocalized, int32_t endLocalized, int32_t firstEnglish,
                                                bool sortByEnglish)
{
    GNameTranslationTable table;
    for (int32_t k = 0; firstLocalized + k < endLocalized; ++k)
        table.push_back({GetStringByIndex(uint32_t(firstEnglish + k)), GetStringByIndex(uint32_t(firstLocalized + k))});

    // Exchange sort, longest sort names first; equal lengths keep the order
    // this exact procedure leaves.
    auto sortName = [sortByEnglish](const GNamePair& pair) -> const cppstring& {
        return sortByEnglish ? pair.english : pair.localized;
    };
    // The swaps also move names of equal length: a, b, cc becomes cc, b, a, because cc changes
    // places with a. A library sort could leave a before b, and with it a different order of
    // replacement.
    for (size_t i = 0; i + 1 < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j)
            if (sortName(table[i]).size() < sortName(table[j]).size())
                std::swap(table[i], table[j]);
    return table;
}

// The closing marker separates the numbers: without it the token of 1 would also be found at the
// start of the token of 12.
cppstring MakeReplacementToken(int n) { return kTokenMarker + ConvertLongToString(n) + kTokenMarker; }

void ResetTextConversionCachesForTesting()
{
    // Needed after the string table changes, since the cached pairs are copies of its texts.
    std::lock_guard<std::mutex> lock(gTextConversionMutex);
    GTextConversionState& state = TextConversionState();
    state.toEnglish.clear();
    state.toLocalized.clear();
    for (auto& table : state.tables)
        table.reset();
    state.fileNameTexts.reset();
}

// --- Names and characters ---------------------------------------------------

cppstring MakeValidName(const cppstring& name)
{
    // Takes out what HasIllegalNameCharacters looks for, the separator text and double quotes. A
    // name that consists of nothing else gets the blank-name text, so the result is empty only if
    // that text is.
    cppstring result = ReplaceAll(name, GetStringByKey(L"IDSX_SEPARATOR"), cppstring());
    result = ReplaceAll(result, L"\"", cppstring());
    if (result.empty())
        return GetStringByKey(L"IDSX_BLANK_NAME");
    return result;
}

cppstring SplitNameAndNumber(const cppstring& text, int32_t* number)
{
    cppstring base = text;
    int32_t value = 0;
    size_t blank = text.rfind(L' ');
    if (blank != cppstring::npos)
    {
        cppstring tail = text.substr(blank + 1);
        // "Pipe 12" splits into "Pipe" and 12. If the part after the last blank is no number, or
        // one beyond 32 bits, the text stays whole and the number is 0.
        if (!tail.empty() && IsIntegerString(tail))
        {
            base = text.substr(0, blank);
            value = ConvertStringToInt(tail);
        }
    }
    if (number)
        *number = value;
    return base;
}

cppstring ConvertToUppercase(const cppstring& text)
{
    // The preferences supply the locale, so this cannot be used before the application object
    // exists. The conversion works character by character and keeps the length, which lets
    // IsEqualIgnoringCase compare sizes first.
    OSAssert(GetAppBrain() != nullptr, "GTextUtils", "ConvertToUppercase", __LINE__);
    const std::ctype<wchar_t>& facet = std::use_facet<std::ctype<wchar_t>>(GetAppPrefs()->NumberLocale);
    cppstring result = text;
    if (!result.empty())
        facet.toupper(&result[0], &result[0] + result.size());
    return result;
}

bool IsEqualIgnoringCase(const cppstring& a, const cppstring& b)
{
    return a.size() == b.size() && ConvertToUppercase(a) == ConvertToUppercase(b);
}

bool HasIllegalNameCharacters(const cppstring& text)
{
    return text.find(GetStringByKey(L"IDSX_SEPARATOR")) != cppstring::npos || text.find(L'"') != cppstring::npos;
}

// Finds what stands in the name where the template has its placeholder: "Sheet 12 of A" with
// "Sheet # of A" and "#" gives 12. The first occurrence of the prefix and the last of the suffix
// count, so other text may surround them. No placeholder or no match gives an empty text.
cppstring ExtractPlaceholderText(const cppstring& name, const cppstring& templateText, const cppstring& placeholder)
{
    size_t at = templateText.find(placeholder);
    if (at == cppstring::npos)
        return cppstring();
    cppstring prefix = templateText.substr(0, at);
    cppstring suffix = templateText.substr(at + placeholder.size());
    size_t prefixAt = name.find(prefix);
    size_t suffixAt = name.rfind(suffix);   // an empty suffix is found at the end
    if (prefixAt == cppstring::npos || suffixAt == cppstring::npos)
        return cppstring();
    size_t start = prefixAt + prefix.size();
    // The suffix was found only inside or before the prefix, so everything after the prefix is
    // taken.
    if (suffixAt < start)
        return name.substr(start);
    return name.substr(start, suffixAt - start);
}

// Changes the caller's text and returns a copy of it as well. The first cached text is a set: each
// of its characters is replaced separately by the whole second text.
cppstring ReplaceDisallowedFileNameCharacters(cppstring& text)
{
    std::shared_ptr<const std::pair<cppstring, cppstring>> texts;
    {
        std::lock_guard<std::mutex> lock(gTextConversionMutex);
        texts = TextConversionState().fileNameTexts;
    }
    if (!texts)
    {
        auto read = std::make_shared<const std::pair<cppstring, cppstring>>(
            GetStringByKey(L"IDSX_DISALLOWED_FILENAME_CHARACTERS"), GetStringByKey(L"IDSX_DISALLOWED_FILENAME_REPLACEMENT"));
        std::lock_guard<std::mutex> lock(gTextConversionMutex);
        if (!TextConversionState().fileNameTexts)
            TextConversionState().fileNameTexts = read;
        texts = TextConversionState().fileNameTexts;
    }
    for (wchar_t c : texts->first)
        text = ReplaceAll(text, cppstring(c), texts->second);
    return text;
}

cppstring GetPlainTextForCharacter(uint16_t code)
{
    static const std::map<uint16_t, cppstring> kSubstitutes = {
        {0x00BC, L"1/4"}, {0x00BD, L"1/2"}, {0x00BE, L"3/4"}, {0x00DD, L"Y^"}, {0x00FD, L"y^"},
        {0x0160, L"S^"},  {0x0161, L"s^"},  {0x00B2, L"^2"},  {0x003E, L">"},  {0x003C, L"<"},
        {0x00B0, L"x"},   {0x00B5, L"x"},   {0x00B1, L"x"},   {0x00AB, L"x"},  {0x00BB, L"x"},
        {0x00B7, L"x"},   {0x03C0, L"x"},   {0x00A9, L"x"},   {0x00AE, L"x"},
    };
    // An empty result means that the code has no substitute, not that it should vanish.
    auto found = kSubstitutes.find(code);
    return found == kSubstitutes.end() ? cppstring() : found->second;
}

int32_t ConvertHexStringToInt(const cppstring& text)
{
    // Unsigned arithmetic wraps as the signed 32-bit sum of the digits would.
    uint32_t value = 0;
    // Stops at the first character that is no hexadecimal digit: "1F" gives 31, and an empty text
    // 0. "FFFFFFFF" gives -1, and of more than eight digits the last eight remain.
    for (wchar_t c : text)
    {
        uint32_t digit;
        if (c >= L'0' && c <= L'9')
            digit = uint32_t(c - L'0');
        else if (c >= L'a' && c <= L'f')
            digit = uint32_t(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F')
            digit = uint32_t(c - L'A' + 10);
        else
            break;
        value = value * 16u + digit;
    }
    return int32_t(value);
}

bool IsAllDecimalDigits(const cppstring& text)
{
    // The empty text is refused explicitly, because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

wchar_t HexDigitChar(uint32_t value)
{
    // Keeps the function defined for any value: above 15 the answer is the digit 0.
    if (value > 15)
        return L'0';
    return value < 10 ? wchar_t(L'0' + value) : wchar_t(L'a' + (value - 10));
}

// --- Time of day ------------------------------------------------------------

namespace
{
// The placeholder texts, in the order in which parsing compares them.
struct GTimePlaceholders
{
    cppstring year, month, monthAbbreviation, day, hour, minute, second;
};

GTimePlaceholders TimePlaceholders()
{
    // The values fill the members by position, so the order here must follow the declaration.
    return {GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_YEAR_SUB"),   GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_MONTH_SUB"),
            GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_MONTH_ABBR_SUB"), GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_DAY_SUB"),
            GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_HOUR_SUB"),   GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_MINUTE_SUB"),
            GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_SECOND_SUB")};
}

// The texts of an option list: from the first key up to, not including, the closing key.
std::vector<cppstring> OptionListTexts(const wchar_t* firstKey, const wchar_t* closingKey)
{
    // Depends on the list's definitions standing together in the strings file. A text inserted
    // between the first and the closing key becomes part of the list.
    std::vector<cppstring> texts;
    int32_t end = GetStringIndexByKey(closingKey);
    for (int32_t i = GetStringIndexByKey(firstKey); i < end; ++i)
        texts.push_back(GetStringByIndex(uint32_t(i)));
    return texts;
}

cppstring ShortMonthName(int monthIndex)
{
    // monthIndex counts from 0 like tm_mon, and the twelve names must follow the first one
    // directly in the table.
    return GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_SHORT_MONTH_NAME") + monthIndex));
}

// The number with the leading-zero text in front when it is 9 or less.
cppstring PaddedNumber(int value)
{
    cppstring digits = ConvertLongToString(value);
    return value <= 9 ? GetStringByKey(L"IDSX_0") + digits : digits;
}

// A copy of the local calendar fields (the breakdown's storage is shared).
struct tm LocalFields(int64_t seconds)
{
    struct tm fields;
    // If the breakdown fails, the fields are all zero rather than undefined.
    std::memset(&fields, 0, sizeof fields);
    time_t t = time_t(seconds);
    if (const struct tm* shared = OSLocalTime(&t))
        fields = *shared;
    return fields;
}

bool SameWallClock(const struct tm& a, const struct tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
           a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// Rebuilds a time value from calendar fields, the C library deciding on
// daylight-saving time.  A wall-clock time that occurs twice is taken in the
// period named by preferredDST, the period of the fields' origin.  False when
// the fields name no 32-bit time value.
bool RebuildTimeValue(const struct tm& fields, int preferredDST, int64_t* out)
{
    struct tm decided = fields;
    decided.tm_isdst = -1;
    // -1 is also the proper value of the second before the epoch, so errno, cleared beforehand,
    // has to tell that from a failure.
    errno = 0;
    time_t value = mktime(&decided);
    if (value == time_t(-1) && errno != 0)
        return false;

    // mktime leaves the fields of the time it chose: the same wall clock in
    // the preferred period means that the wall clock occurs in both.
    struct tm preferred = fields;
    // When clocks go back, 1:30 occurs twice, and mktime alone may choose either. The second call
    // asks for the preferred period; if that period does not apply, mktime alters the flag or the
    // wall clock, the comparison fails, and the first value stays.
    preferred.tm_isdst = preferredDST;
    errno = 0;
    time_t other = mktime(&preferred);
    if (other != value && !(other == time_t(-1) && errno != 0) && preferred.tm_isdst == preferredDST &&
        SameWallClock(preferred, decided))
        value = other;

    if (int64_t(value) < std::numeric_limits<int32_t>::min() || int64_t(value) > std::numeric_limits<int32_t>::max())
        return false;
    *out = int64_t(value);
    return true;
}

// Walks pattern and text field by field, cutting both at the characters of
// the first delimiter entry that still occurs in the rest of the pattern.
template <class ReadField>
void WalkTimeFields(const cppstring& text, const cppstring& pattern, const std::vector<cppstring>& delimiters,
                    ReadField readField)
{
    // With "/" as delimiter, pattern "MM/DD" and text "3/14" give the fields MM with 3 and then,
    // no delimiter being left, DD with 14. Fields are matched by order, so their lengths may
    // differ between pattern and text. A field that is empty on either side is not passed on.
    size_t patternAt = 0;
    size_t textAt = 0;
    size_t patternFieldEnd = 0;
    while (patternFieldEnd < pattern.size())
    {
        size_t textFieldEnd = text.size();
        patternFieldEnd = pattern.size();
        bool delimited = false;
        for (const cppstring& entry : delimiters)
        {
            if (entry.empty())
                continue;
            // An entry is a set of characters, and the order of entries decides, not the nearest
            // position: an earlier entry that occurs far along the pattern wins over a later one
            // that comes sooner. The text is cut at any character of the same set.
            size_t found = pattern.find_first_of(entry, patternAt);
            if (found == cppstring::npos)
                continue;
            delimited = true;
            patternFieldEnd = found;
            textFieldEnd = textAt <= text.size() ? text.find_first_of(entry, textAt) : cppstring::npos;
            break;
        }
        if (delimited && textFieldEnd == cppstring::npos)
            return;   // the text ends before the pattern: what was read stands

        cppstring patternField = pattern.substr(patternAt, patternFieldEnd - patternAt);
        cppstring textField = textAt < text.size() ? text.substr(textAt, textFieldEnd - textAt) : cppstring();
        if (!patternField.empty() && !textField.empty())
            readField(patternField, textField);
        patternAt = patternFieldEnd + 1;
        textAt = textFieldEnd + 1;
    }
}

// The calendar field of a month number (1 is January), without overflow.
int MonthIndex(int32_t number) { return int(std::max<int64_t>(int64_t(number) - 1, std::numeric_limits<int>::min())); }

cppstring SecondsText(int64_t seconds)
{
    // The difference of two 32-bit times can need 33 bits; such a result is given as empty text
    // instead of a wrapped number.
    if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
        return cppstring();
    return ConvertLongToString(int32_t(seconds));
}
}

cppstring ConvertToTimeOfDayFormat(int32_t seconds, const cppstring& pattern, int32_t base, bool includeDate)
{
    // Added in 64 bits, so the sum cannot overflow. A moment before the epoch is replaced by the
    // base itself.
    int64_t t = int64_t(seconds) + base;
    if (t < 0)
        t = base;
    struct tm fields = LocalFields(t);
    GTimePlaceholders placeholders = TimePlaceholders();

    cppstring result = pattern;
    if (includeDate)
    {
        // tm_year counts from 1900: 124 gives 2024 and is shown as 24.
        result = ReplaceAll(result, placeholders.year, PaddedNumber((fields.tm_year + 1900) % 100));
        result = ReplaceAll(result, placeholders.month, PaddedNumber(fields.tm_mon + 1));
        result = ReplaceAll(result, placeholders.monthAbbreviation, ShortMonthName(fields.tm_mon));
        result = ReplaceAll(result, placeholders.day, PaddedNumber(fields.tm_mday));
    }
    else
    {
        for (const cppstring* placeholder :
             {&placeholders.year, &placeholders.month, &placeholders.monthAbbreviation, &placeholders.day})
            result = ReplaceAll(result, *placeholder, cppstring());
        // With the date placeholders gone, the delimiters that stood between them are replaced by
        // the blank text.
        cppstring blank = GetStringByKey(L"IDSX_BLANK");
        for (const cppstring& removable : OptionListTexts(L"IDSX_TIME_OF_DAY_FORMAT_REMOVABLE_DELIMITER",
                                                          L"IDSX_TIME_OF_DAY_FORMAT_REMOVABLE_DELIMITER_LAST"))
            result = ReplaceAll(result, removable, blank);
    }
    result = ReplaceAll(result, placeholders.hour, PaddedNumber(fields.tm_hour));
    result = ReplaceAll(result, placeholders.minute, PaddedNumber(fields.tm_min));
    result = ReplaceAll(result, placeholders.second, PaddedNumber(fields.tm_sec));
    return result;
}

cppstring ParseTimeOfDayText(const cppstring& text, const cppstring& pattern, int32_t base)
{
    // Starts from the base's own calendar fields, so whatever the pattern leaves out, such as the
    // date, stays that of the base. With a base at 10:00:00 and the text 10:30 for hour and
    // minute, the result is 1800 seconds after the base.
    struct tm fields = LocalFields(base);
    const int baseDST = fields.tm_isdst;
    GTimePlaceholders placeholders = TimePlaceholders();
    std::vector<cppstring> delimiters =
        OptionListTexts(L"IDSX_TIME_OF_DAY_FORMAT_DELIMITER", L"IDSX_TIME_OF_DAY_FORMAT_DELIMITER_LAST");

    WalkTimeFields(text, pattern, delimiters, [&](const cppstring& patternField, const cppstring& textField) {
        int32_t number = ConvertStringToInt(textField);
        if (patternField == placeholders.year)
        {
            // Two-digit years: 70 to 99 mean 1970 to 1999, and 0 to 35 mean 2000 to 2035, so 24 is
            // stored as 124. From 36 to 69 a message appears and the base's year remains.
            if (number >= 70 && number <= 99)
                fields.tm_year = number;
            else if (number >= 36 && number <= 69)
                MessageBox(GetStringByKey(L"IDSX_TIME_OF_DAY_INVALID_YEAR"));
            else
                fields.tm_year = int(std::min<int64_t>(int64_t(number) + 100, std::numeric_limits<int>::max()));
        }
        else if (patternField == placeholders.month)
            fields.tm_mon = MonthIndex(number);
        else if (patternField == placeholders.monthAbbreviation)
        {
            // Names are compared without regard to case; one that matches no month leaves the
            // base's month.
            cppstring typed = ConvertToUppercase(textField);
            for (int month = 0; month < 12; ++month)
                if (ConvertToUppercase(ShortMonthName(month)) == typed)
                    fields.tm_mon = month;
        }
        else if (patternField == placeholders.day)
            fields.tm_mday = number;
        else if (patternField == placeholders.hour)
            fields.tm_hour = number;
        else if (patternField == placeholders.minute)
            fields.tm_min = number;
        else if (patternField == placeholders.second)
            fields.tm_sec = number;
    });

    int64_t rebuilt = 0;
    // Field values are not checked against their ranges: mktime carries them over, so minute 75
    // becomes minute 15 of the next hour.
    if (!RebuildTimeValue(fields, baseDST, &rebuilt))
        return cppstring();
    return SecondsText(rebuilt - base);
}

cppstring ParseDateText(const cppstring& text, const cppstring& pattern)
{
    // Starts from second 0 in local time. The pattern's fields replace year, month and day, while
    // the clock time stays what the time zone shows at that moment, for example 1:00 one hour east
    // of Greenwich. The result counts from the epoch, not from a base.
    struct tm fields = LocalFields(0);
    const int originDST = fields.tm_isdst;
    cppstring month = GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_MONTH_SUB");
    cppstring day = GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_DAY_SUB");
    std::vector<cppstring> delimiters =
        OptionListTexts(L"IDSX_TIME_OF_DAY_FORMAT_DELIMITER", L"IDSX_TIME_OF_DAY_FORMAT_DELIMITER_LAST");

    WalkTimeFields(text, pattern, delimiters, [&](const cppstring& patternField, const cppstring& textField) {
        int32_t number = ConvertStringToInt(textField);
        // This year placeholder is fixed in the code and takes the full year, so 2024 is stored as
        // 124.
        if (patternField == L"YYYY")
            fields.tm_year = int(std::max<int64_t>(int64_t(number) - 1900, std::numeric_limits<int>::min()));
        else if (patternField == month)
            fields.tm_mon = MonthIndex(number);
        else if (patternField == day)
            fields.tm_mday = number;
    });

    int64_t rebuilt = 0;
    if (!RebuildTimeValue(fields, originDST, &rebuilt))
        return cppstring();
    return SecondsText(rebuilt);
}

// --- Durations and file sizes -----------------------------------------------

namespace
{
cppstring TwoDigits(uint32_t value)
{
    cppstring digits = ConvertUnsignedLongToString(value);
    return value < 10 ? L"0" + digits : digits;
}

// Negative and unreadable amounts count as 0; larger ones are held at the top.
double ClampedAmount(double value, double top)
{
    // Called before the casts to integers, since converting NaN or a value out of range would be
    // undefined.
    if (std::isnan(value) || value < 0)
        return 0;
    return std::min(value, top);
}
}

cppstring ConvertSecondsToDurationText(double seconds, bool withUnits, bool withMilliseconds, bool withSeconds,
                                       bool withMinutes)
{
    // The top is the largest unsigned 32-bit number, so the cast below always fits.
    const double amount = ClampedAmount(seconds, 4294967295.0);
    const uint32_t whole = uint32_t(amount);
    const uint32_t days = whole / 86400;
    const uint32_t hours = (whole / 3600) % 24;
    const uint32_t minutes = (whole / 60) % 60;
    const uint32_t secs = whole % 60;

    std::vector<cppstring> parts;
    auto unit = [withUnits](const wchar_t* key) { return withUnits ? GetStringByKey(key) : cppstring(); };
    // Leading parts that are zero are left out, but after the first part shown none is skipped:
    // 90061 seconds give 1:01:01:01, and 45 give 45. The days are not padded. Without withMinutes
    // the seconds are left out too, whatever withSeconds says.
    if (days > 0)
        parts.push_back(ConvertUnsignedLongToString(days) + unit(L"IDSX_DAYS_ABBREVIATION"));
    if (days > 0 || hours > 0)
        parts.push_back(TwoDigits(hours) + unit(L"IDSX_HOURS_ABBREVIATION"));
    if (withMinutes)
    {
        if (days > 0 || hours > 0 || minutes > 0)
            parts.push_back(TwoDigits(minutes) + unit(L"IDSX_MINUTES_ABBREVIATION_SHORT"));
        if (withSeconds)
        {
            cppstring part = TwoDigits(secs);
            if (withMilliseconds)
            {
                // The exact product: 2.05 (just below in binary) gives 49, not 50.
                uint32_t milliseconds = uint32_t(uint64_t(static_cast<long double>(amount) * 1000.0L) % 1000);
                cppstring digits = ConvertUnsignedLongToString(milliseconds);
                part += L".";
                part += milliseconds < 10 ? L"00" + digits : milliseconds < 100 ? L"0" + digits : digits;
            }
            parts.push_back(part + unit(L"IDSX_SECONDS_ABBREVIATION"));
        }
    }

    cppstring result;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            result += L":";
        result += parts[i];
    }
    return result;
}

cppstring GetFileSizeText(double bytes, bool allowGigabytes)
{
    // Units go in steps of 1000, not 1024. 2.5e9 bytes give 2 with the gigabyte text, or 2500 with
    // the megabyte text when gigabytes are not allowed.
    const double kilobytes = ClampedAmount(bytes, 1e300) / 1000.0;
    const double megabytes = kilobytes / 1000.0;
    const wchar_t* key = L"IDSX_FILE_SIZE_KB";
    double number = kilobytes;
    if (megabytes >= 1)
    {
        if (!allowGigabytes || megabytes / 1000.0 < 1)
        {
            key = L"IDSX_FILE_SIZE_MB";
            number = megabytes;
        }
        else
        {
            key = L"IDSX_FILE_SIZE_GB";
            number = megabytes / 1000.0;
        }
    }
    // The fraction is cut off, not rounded: 999 bytes show 0 and 1999999 bytes show 1 megabyte.
    // Values near 2^64, about 1.84e19, are caught before the cast because they might not fit.
    const uint64_t whole = number >= 1.8e19 ? std::numeric_limits<uint64_t>::max() : uint64_t(number);
    return ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_FILE_SIZE_SUB"), std::to_wstring(whole));
}

// --- Text import and lines --------------------------------------------------

namespace
{
// The next line; the line break and every CR and LF after it are consumed.
cppstring ReadImportLine(std::basic_istream<wchar_t>& stream)
{
    GStreamTokenizer lines(stream, L"\n\r");
    return lines.NextToken(true);
}

// The fields of a line up to its first empty one.
std::vector<cppstring> ImportFields(const cppstring& line, const cppstring& separators)
{
    std::vector<cppstring> fields;
    std::wistringstream in(line);
    GStreamTokenizer tokens(in, separators);
    for (cppstring field = tokens.NextToken(true); !field.empty(); field = tokens.NextToken(true))
        fields.push_back(field);
    return fields;
}
}

int DetectTextImportFormat(std::basic_istream<wchar_t>& stream)
{
    // Consumes the first line, and sometimes the second, without going back; a caller that wants
    // to read the data from the start has to reposition the stream.
    cppstring first = ReadImportLine(stream);
    if (first.find(GetStringByKey(L"IDSX_TALBRIX_FORMAT2")) != cppstring::npos)
        return kTextImportOwnFormat;
    if (first.find(GetStringByKey(L"IDSX_JQ_CONFIGURATION")) != cppstring::npos)
        return kTextImportConfiguration;

    std::vector<cppstring> fields = ImportFields(first, L"\t,");
    // Two whole numbers on the first line may be counts or already data, and the second line
    // decides. "3,10" followed by names is a header of counts; "1,2" followed by "3,4" is plain
    // columns, as is a first line with nothing after it.
    if (fields.size() == 2 && IsAllDecimalDigits(fields[0]) && IsAllDecimalDigits(fields[1]))
    {
        std::vector<cppstring> next = ImportFields(ReadImportLine(stream), L"\t,");
        return std::all_of(next.begin(), next.end(), IsAllDecimalDigits) ? kTextImportPlainColumns : kTextImportHeaderCounts;
    }
    return kTextImportPlainColumns;
}

int CountFieldsInNextLine(std::basic_istream<wchar_t>& stream)
{
    std::basic_istream<wchar_t>::pos_type start = stream.tellg();
    int count = int(ImportFields(ReadImportLine(stream), L"\t,\r\n").size());
    // The line is given back when the stream can report its position; on one that cannot, it stays
    // consumed.
    if (start != std::basic_istream<wchar_t>::pos_type(-1))
        stream.seekg(start);
    return count;
}

bool ReadTextLine(std::basic_istream<wchar_t>& stream, cppstring& line)
{
    std::getline(stream, line, stream.widen('\n'));
    // A last line without a line feed still succeeds, since getline fails only when nothing at all
    // could be extracted. An empty line is a success with empty text, so callers must go by the
    // answer to find the end.
    if (stream.fail() || stream.bad())
        return false;
    line = ReplaceAll(ReplaceAll(line, L"\n", cppstring()), L"\r", cppstring());
    return true;
}

bool IsValidUTF8(const std::string& bytes)
{
    // An explicit length makes a zero byte invalid too.
    return g_utf8_validate(bytes.data(), gssize(bytes.size()), nullptr) != 0;
}
