/*
 * Converts between numbers, text encodings, paths and display strings. Finite reals go out through
 * FormatReal, which applies the number locale, while modes, zero padding and the switch to
 * scientific notation are layered above it. Reals come in through ScanClassicReal, which knows
 * only the point, so ParseLocalizedReal swaps the locale's separator first. Formatting a real
 * dereferences the application's preferences, which must exist by then; parsing manages without
 * them. The only state kept between calls is a C locale handle and the number cache, which has its
 * own mutex.
 */
#include "GTextUtils.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iomanip>
#include <limits>
#include <locale>
#include <locale.h>
#include <map>
#include <mutex>
#include <sstream>

#include <glib.h>

#include "GApplicationBrain.h"
#include "GMessages.h"
#include "GPreferences.h"
#include "GStringTable.h"

// --- Search, replace, join, filters ---------------------------------------

namespace
{
bool InSet(const cppstring& set, wchar_t c) { return set.find(c) != cppstring::npos; }
}

cppstring ReplaceAll(const cppstring& text, const cppstring& find, const cppstring& replacement,
                     const cppstring& allowedBefore, const cppstring& allowedAfter)
{
    // An empty search text would match without moving pos, and the loop below would never end.
    if (text.empty() || find.empty())
        return text;

    cppstring result;
    size_t copied = 0;   // text before this position is already in result
    size_t pos = 0;
    while ((pos = text.find(find, pos)) != cppstring::npos)
    {
        size_t end = pos + find.size();
        // A match at either end of the text has no neighbour on that side and passes there; an
        // empty set allows any neighbour. Replacing "sin" by "x" in "sin sinh" with allowedAfter "
        // " gives "x sinh", as the h stops the second match.
        bool beforeOK = pos == 0 || allowedBefore.empty() || InSet(allowedBefore, text[pos - 1]);
        bool afterOK = end == text.size() || allowedAfter.empty() || InSet(allowedAfter, text[end]);
        if (beforeOK && afterOK)
        {
            result.append(text, copied, pos - copied);
            result += replacement;
            copied = end;
        }
        // The search resumes after the whole match even when it was refused; copied stays behind
        // then, so a later append carries the refused text over.
        pos = end;
    }
    // A replacement moves copied to at least 1, since find is not empty, so 0 means nothing was
    // replaced.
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
        // Goes into result while the search stays in text, so a replacement that contains find is
        // not replaced again.
        result += replacement;
        pos += find.size();
        copied = pos;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

cppstring JoinStrings(const std::vector<cppstring>& texts)
{
    cppstring result;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        // Empty entries keep their place: "a", "" and "b" give "a, , b".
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
    // Empty text stays empty rather than becoming a bare pair of parentheses.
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
    // GLib passes surrogates and values above U+10FFFF; they are no characters.
    for (wchar_t c : text)
    {
        // The cast turns a negative wchar_t into a huge code, so the upper bound rejects it too.
        // One bad character empties the whole result.
        uint32_t code = uint32_t(c);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::string();
    }
    // The pointer cast relies on wchar_t being 32 bits wide like gunichar, which holds on Linux.
    // GLib allocates the result, so g_free must release it after the copy.
    gchar* utf8 = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(text.data()), glong(text.size()), nullptr,
                                 nullptr, nullptr);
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
    // The fast GLib decoder reads past the end of a truncated sequence, so it
    // only sees valid stretches; a byte that starts no valid sequence is taken
    // as its Latin-1 character.
    const char* p = text;
    const char* end = text + len;
    while (p < end)
    {
        const gchar* validEnd = nullptr;
        // validEnd is left at the first byte that fails, or at the end when all is valid. The
        // bytes 61 E9 62 give a, then U+00E9 from the lone E9, then b on the second pass.
        bool valid = g_utf8_validate(p, gssize(end - p), &validEnd);
        AppendValidUTF8(p, size_t(validEnd - p), result);
        if (valid)
            break;
        result += wchar_t(static_cast<unsigned char>(*validEnd));
        // Stepping over exactly one byte guarantees progress and lets the rest be validated
        // afresh.
        p = validEnd + 1;
    }
    return result;
}

// c_str() is read up to the first NUL, so text after an embedded one is dropped.
cppstring ConvertUTF8ToWide(const std::string& text) { return ConvertUTF8ToWide(text.c_str()); }

cppstring ConvertUTF8BufferToWide(const char* buffer, size_t maxLength)
{
    if (buffer == nullptr)
        return cppstring();
    // The length is bounded by hand because a full fixed-size field need not contain a NUL. The
    // std::string made from it supplies the terminator that the pointer version depends on.
    size_t len = 0;
    while (len < maxLength && buffer[len] != '\0')
        ++len;
    return ConvertUTF8ToWide(std::string(buffer, len));
}

cppstring ConvertNarrowToWide(const std::string& bytes)
{
    cppstring result;
    result.reserve(bytes.size());
    // Each byte becomes the character of the same value, as in Latin-1; nothing is decoded. The
    // unsigned step keeps 0xE9 at 233 where a signed char would turn negative.
    for (char b : bytes)
        result += wchar_t(static_cast<unsigned char>(b));
    return result;
}

void CopyToCharBuffer(const cppstring& text, char* buffer, size_t bufferLength, bool terminate)
{
    if (buffer == nullptr || bufferLength == 0)
        return;
    std::string utf8 = ConvertWideToUTF8(text);
    // strncpy fills an unused rest of the buffer with NULs but adds none when the text fills it.
    // With terminate the last byte is given up for a NUL, so a buffer of 8 holds at most 7 bytes
    // of UTF-8.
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
    // The dot belongs to the extension: "run.txt" gives ".txt".
    return dot == cppstring::npos ? cppstring() : cppstring(path.substr(dot));
}

cppstring GetFileNameWithoutExtension(const cppstring& path)
{
    // The folder is cut off first so that a dot in a folder name is not taken for the extension.
    // Only the last dot counts: "a.b.txt" gives "a.b".
    cppstring name = GetFileNameFromPath(path);
    size_t dot = name.rfind(L'.');
    if (dot != cppstring::npos)
        name.erase(dot);
    return name;
}

cppstring GetFolderFromPath(const cppstring& path)
{
    size_t sep = LastSeparator(path);
    // The separator stays on the folder, so folder and file name joined give the path again.
    return sep == cppstring::npos ? cppstring() : cppstring(path.substr(0, sep + 1));
}

std::string RemoveCommonFolder(std::vector<std::string>& paths)
{
    std::string common;
    for (const std::string& path : paths)
    {
        // Only the backslash separates folders here, unlike in the functions above.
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
    // Even a 64-bit integer needs at most 20 characters with its sign, so the result code is not
    // tested. to_chars writes no NUL; the length comes from r.ptr.
    char buffer[24];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return WidenASCII(buffer, size_t(r.ptr - buffer));
}
}

cppstring ConvertLongToString(int32_t value) { return IntegerToWide(value); }
cppstring ConvertUnsignedLongToString(uint32_t value) { return IntegerToWide(value); }
// The parameter is unsigned, so -1 passed in shows as 4294967295; ConvertSignedLongToNarrowString
// keeps the sign.
std::string ConvertLongToNarrowString(uint32_t value) { return std::to_string(value); }
std::string ConvertSignedLongToNarrowString(int32_t value) { return std::to_string(value); }

// --- Wrappers over the C library's wide-character functions ----------------

size_t WideStringLength(const wchar_t* s) { return std::wcslen(s); }
int CompareWideStringsN(const wchar_t* a, const wchar_t* b, size_t n) { return std::wcsncmp(a, b, n); }
int CompareWideStrings(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b); }
// wcstod follows the decimal point of the current C locale, unlike ParseReal, which accepts only
// the point.
double WideStringToDouble(const wchar_t* s, wchar_t** end) { return std::wcstod(s, end); }
long WideStringToLong(const wchar_t* s, wchar_t** end, int base) { return std::wcstol(s, end, base); }
unsigned long WideStringToUnsignedLong(const wchar_t* s, wchar_t** end, int base)
{
    return std::wcstoul(s, end, base);
}
// Like wcsncpy, this leaves dest without a terminator when src has n or more characters.
wchar_t* CopyWideStringN(wchar_t* dest, const wchar_t* src, size_t n) { return std::wcsncpy(dest, src, n); }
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

// The text of a finite value in the number locale: formatted in the classic
// locale, then given the locale's decimal separator.  A locale that groups
// digits goes through a stream imbued with it.
cppstring FormatReal(double value, Notation notation, int precision, const GPreferences& prefs)
{
    const std::locale& loc = prefs.NumberLocale;
    // to_chars cannot group digits, so a locale that does needs the stream.
    if (!std::use_facet<std::numpunct<wchar_t>>(loc).grouping().empty())
    {
        std::wostringstream out;
        out.imbue(loc);
        out << std::uppercase << std::setprecision(precision);
        if (notation == Notation::Fixed)
            out << std::fixed;
        else if (notation == Notation::Scientific)
            out << std::scientific;
        out << value;
        return out.str();
    }

    std::chars_format format = notation == Notation::General ? std::chars_format::general
                               : notation == Notation::Fixed ? std::chars_format::fixed
                                                             : std::chars_format::scientific;
    char small[128];
    std::string large;
    char* first = small;
    char* last = small + sizeof small;
    std::to_chars_result r = std::to_chars(first, last, value, format, precision);
    // The largest double has 309 digits before the point; with sign, point and decimals it fits
    // into precision + 400.
    if (r.ec != std::errc())
    {
        // Fixed notation of a large value, or many decimals.
        large.resize(size_t(precision) + 400);
        first = &large[0];
        last = first + large.size();
        r = std::to_chars(first, last, value, format, precision);
        if (r.ec != std::errc())
            return cppstring();
    }

    wchar_t separator = prefs.DecimalSeparator;
    size_t len = size_t(r.ptr - first);
    cppstring result;
    result.resize(len);
    for (size_t i = 0; i < len; ++i)
    {
        char c = first[i];
        if (c == '.')
            result[i] = separator;
        else if (c == 'e')
            result[i] = L'E';
        else
            result[i] = wchar_t(c);
    }
    return result;
}

bool HasNonZeroDigit(const cppstring& text) { return text.find_first_of(L"123456789") != cppstring::npos; }

cppstring NotANumberText() { return GetStringByKey(L"IDSX_NOT_A_NUMBER"); }

// Fixed notation without negative zero; a long text may turn scientific.
cppstring FormatFixed(double value, int decimals, const GPreferences& prefs)
{
    cppstring fixed = FormatReal(value, Notation::Fixed, decimals, prefs);
    // Only values above -1 and up to 0 can show as negative zero. -0.001 with two decimals arrives
    // as "-0.00" and leaves as "0.00".
    if (value > -1.0 && value <= 0.0 && !HasNonZeroDigit(fixed))
    {
        size_t minus = fixed.find(L'-');
        if (minus != cppstring::npos)
            fixed.erase(minus, 1);
    }
    // Below ten characters fixed notation is kept without comparison. 123456789.5 with two
    // decimals takes 12 characters, so the 8 of "1.23E+08" replace it; on a tie fixed stays.
    if (fixed.size() < 10)
        return fixed;
    cppstring scientific = FormatReal(value, Notation::Scientific, decimals, prefs);
    return scientific.size() < fixed.size() ? scientific : fixed;
}
}

cppstring ConvertRealToString(double value, int precision, int mode, bool forcePoint)
{
    cppstring result;
    if (!std::isfinite(value))
        result = NotANumberText();
    else
    {
        // A negative precision overrides the mode, so the other cases can rely on 0 or more, and
        // the cast to unsigned below cannot wrap.
        if (precision < 0)
            mode = kRealFormatGeneral;
        // A precision of 7 still gives fixed decimals; 8 switches to the general form, which
        // ignores precision and uses 12 digits.
        if (mode == kRealFormatFixedOrGeneral)
            mode = precision <= 7 ? kRealFormatFixed : kRealFormatGeneral;
        switch (mode)
        {
        case kRealFormatGeneral:
            result = FormatReal(value, Notation::General, 12, *GetAppPrefs());
            break;
        case kRealFormatScientific:
            result = FormatReal(value, Notation::Scientific, precision, *GetAppPrefs());
            break;
        case kRealFormatSigFigs:
            result = ConvertRealToSigFigString(value, unsigned(precision));
            break;
        case kRealFormatFixed:
            result = FormatFixed(value, precision, *GetAppPrefs());
            break;
        // An unknown mode leaves the result empty.
        default:
            break;
        }
    }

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

cppstring ConvertRealToSigFigString(double value, unsigned sigFigs)
{
    if (!std::isfinite(value))
        return NotANumberText();
    // FormatReal takes an int; a larger request is clamped instead of wrapping to a negative
    // precision.
    int precision = sigFigs > unsigned(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                        : int(sigFigs);
    // General notation drops trailing zeros, which the code below puts back up to the wanted
    // number of figures.
    cppstring text = FormatReal(value, Notation::General, precision, *GetAppPrefs());

    // Padding must go before the exponent, so e marks the end of the mantissa.
    size_t e = text.find(L'E');
    if (e == cppstring::npos)
        e = text.size();

    wchar_t separator = L'.';
    MessageToAppBrain(kMsgGetDecimalSeparator, &separator);

    // Leading zeros are not significant, so counting starts at the first non-zero digit: 0.05 has
    // one figure. A zero value has no such digit and is returned as formatted.
    size_t first = text.find_first_of(L"123456789");
    if (first == cppstring::npos)
        return text;

    size_t count = 0;
    for (size_t i = first; i < e; ++i)
        if (text[i] != L'-' && text[i] != separator)
            ++count;

    // With 4 figures, 2.5 counts 2 and becomes "2.500". 3 has no separator, so one is added before
    // the zeros: "3.000". 1.5E+10 becomes "1.500E+10".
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
    // Halves go towards positive infinity: with one decimal, 1.25 gives 13 / 10 = 1.3, while -1.25
    // gives -12 / 10 = -1.2.
    double p = std::pow(10.0, decimals);
    return ConvertRealToString(std::floor(value * p + 0.5) / p, 12, kRealFormatGeneral, false);
}

cppstring ConvertRealToDisplayString(double value, int precision, bool decimals)
{
    // precision counts decimals in the first mode and significant figures in the second; when
    // negative, both end in the general form.
    return ConvertRealToString(value, precision, decimals ? kRealFormatFixed : kRealFormatSigFigs, false);
}

namespace
{
// Spelled out so that the answer does not depend on the C locale, and usable for narrow and wide
// characters alike.
template <class Char> bool IsClassicSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class Char> bool IsASCIIDigit(Char c) { return c >= '0' && c <= '9'; }

// An optional sign and decimal digits after optional white space, as a signed
// 32-bit number.
template <class Char> bool ReadInteger(const Char* s, size_t n, int32_t* out)
{
    // Text after the digits is ignored, so "12abc" reads as 12 and succeeds.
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
        // Once too large, the magnitude stops growing, so the 64-bit number cannot overflow
        // however many digits follow.
        if (!tooLarge)
        {
            magnitude = magnitude * 10 + (s[i] - '0');
            // The limit is 2147483648, one above the largest int32_t, because -2147483648 is
            // valid; the range test below refuses the positive one.
            if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                tooLarge = true;
        }
    }
    int64_t value = negative ? -magnitude : magnitude;
    bool fits = digits && !tooLarge && value >= std::numeric_limits<int32_t>::min() &&
                value <= std::numeric_limits<int32_t>::max();
    // out may be null; on failure it receives 0.
    if (out)
        *out = fits ? int32_t(value) : 0;
    return fits;
}

locale_t ClassicCLocale()
{
    // Created once on first use, which the language makes thread-safe, and kept until the process
    // ends.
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
    // Only characters that can belong to a decimal number are gathered, so strtod_l never sees
    // hexadecimal, inf or nan forms.
    std::string taken;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        taken += char(s[i++]);
    bool mantissa = false, point = false, exponent = false;
    while (i < n)
    {
        Char c = s[i];
        if (IsASCIIDigit(c))
        {
            taken += char(c);
            mantissa = true;
            ++i;
        }
        else if (c == '.' && !point && !exponent)
        {
            taken += '.';
            point = true;
            ++i;
        }
        else if ((c == 'e' || c == 'E') && !exponent && mantissa)
        {
            // An exponent needs a digit before it, and no point is taken after it: "1e5.2" stops
            // before the point with 1e5 gathered.
            taken += 'e';
            exponent = true;
            ++i;
            if (i < n && (s[i] == '+' || s[i] == '-'))
                taken += char(s[i++]);
        }
        else
            break;
    }
    *end = i;
    if (taken.empty())
        return false;
    char* stop = nullptr;
    double v = strtod_l(taken.c_str(), &stop, ClassicCLocale());
    // The gathered text must be used up: "1.5e" stops at the e and fails, although 1.5 could be
    // read. An overflow such as 1e999 gives infinity and fails too.
    if (stop == taken.c_str() || *stop != '\0' || std::isinf(v))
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

bool ParseReal(const cppstring& text, double* out)
{
    // Three outcomes reach out, which may be null: NaN when no number starts the text, the
    // unlimited number when other text follows it, and the limited value on success. Only the last
    // returns true, so "12 V" stores 12 and returns false.
    double value = 0.0;
    size_t end = 0;
    if (!ScanClassicReal(text.data(), text.size(), &value, &end))
    {
        if (out)
            *out = std::numeric_limits<double>::quiet_NaN();
        return false;
    }
    for (size_t i = end; i < text.size(); ++i)
        if (!IsClassicSpace(text[i]))
        {
            if (out)
                *out = value;
            return false;
        }
    if (out)
        *out = LimitValueMagnitude(value);
    return true;
}

bool ParseLocalizedReal(const cppstring& text, double* out)
{
    GApplicationBrain* brain = GetAppBrain();
    if (brain != nullptr && brain->GetPreferences() != nullptr)
    {
        wchar_t separator = brain->GetPreferences()->DecimalSeparator;
        // Under a comma locale "1,5" becomes "1.5" before parsing; text that already has a point
        // is accepted as well.
        if (separator != L'.')
            return ParseReal(ReplaceAll(text, cppstring(separator), L"."), out);
    }
    return ParseReal(text, out);
}

double ConvertStringToReal(const cppstring& text)
{
    // The success flag is ignored: "12 V" yields 12, and NaN is left for text that does not start
    // with a readable number.
    double value = std::numeric_limits<double>::quiet_NaN();
    ParseLocalizedReal(text, &value);
    return value;
}

double ConvertNarrowStringToReal(const std::string& text)
{
    // Takes only the point as decimal sign whatever the number locale, ignores trailing text and
    // applies no magnitude limit.
    double value = 0.0;
    size_t end = 0;
    if (!ScanClassicReal(text.data(), text.size(), &value, &end))
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

cppstring TrimTrailingZeros(const cppstring& text)
{
    wchar_t separator = GetAppPrefs()->DecimalSeparator;
    // Without a separator the zeros carry value, as in 100; in 1.5E+10 the last one belongs to the
    // exponent.
    if (text.find(separator) == cppstring::npos || text.find_first_of(L"Ee") != cppstring::npos)
        return text;
    cppstring result = text;
    // "1.500" is cut to "1.5"; "2.000" is cut to "2." and then loses the separator too.
    size_t keep = result.find_last_not_of(L'0');
    result.erase(keep == cppstring::npos ? 0 : keep + 1);
    if (!result.empty() && result.back() == separator)
        result.pop_back();
    return result;
}

cppstring ConvertNumberToHexString(long value, bool twoDigits)
{
    static const wchar_t kDigits[] = L"0123456789abcdef";
    // Only the low 16 bits are shown (the low byte with twoDigits).
    long remaining = twoDigits ? (value & 0xFF) : (value & 0xFFFF);
    static const long kFourPlaces[] = {4096, 256, 16, 1};
    static const long kTwoPlaces[] = {16, 1};
    const long* places = twoDigits ? kTwoPlaces : kFourPlaces;
    int count = twoDigits ? 2 : 4;
    cppstring result;
    for (int i = 0; i < count; ++i)
    {
        // The mask keeps remaining non-negative and below 16 times the first place, so digit stays
        // within 0 to 15. 419 gives 0, 1, 10 and 3, hence "01a3"; -1 gives "ffff".
        long digit = remaining / places[i];
        result += kDigits[digit];
        remaining -= digit * places[i];
    }
    return result;
}

cppstring ConvertBCDByteToText(uint8_t byte)
{
    cppstring result;
    // High digit first: 0x42 gives "42". A nibble of 10 to 15 is no decimal digit and shows as the
    // question mark text.
    for (int nibble : {byte >> 4, byte & 0x0F})
    {
        if (nibble > 9)
            result += GetStringByKey(L"IDSX_QUESTIONMARK");
        else
            result += wchar_t(L'0' + nibble);
    }
    return result;
}

double ExtractWildcardNumber(const cppstring& name, const cppstring& pattern)
{
    cppstring reducedName = GetFileNameWithoutExtension(name);
    cppstring reducedPattern = GetFileNameWithoutExtension(pattern);
    size_t star = reducedPattern.find(L'*');
    if (star == cppstring::npos || star >= reducedName.size())
        return 0.0;
    // The star's position marks where the digits begin in the name, and they count
    // hundred-thousandths: "run00250.txt" with "run*.txt" reads 250 and returns 0.0025.
    return ConvertStringToInt(reducedName.substr(star)) / 100000.0;
}

double LimitValueMagnitude(double x)
{
    // NaN fails the ordering tests and passes through unchanged; an infinity becomes the largest
    // magnitude of its sign.
    if (x > kMaxRealMagnitude)
        return kMaxRealMagnitude;
    if (x < -kMaxRealMagnitude)
        return -kMaxRealMagnitude;
    // Zero stays zero, but a tiny non-zero value is raised to the smallest magnitude with its sign
    // kept, so it remains distinct from zero.
    if (x != 0.0 && std::fabs(x) < kMinRealMagnitude)
        return x < 0.0 ? -kMinRealMagnitude : kMinRealMagnitude;
    return x;
}

namespace
{
// Guards gNumberCache; hold it for any access to the map.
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
    // The default is cached like a number that was found, so a later call with another default
    // gets the first one back until the cache is cleared.
    if (!std::isfinite(value))
        value = defaultValue;
    std::lock_guard<std::mutex> lock(gNumberCacheMutex);
    // A value cached meanwhile by another thread wins.
    return gNumberCache.emplace(key, value).first->second;
}

// Until this runs, cached numbers do not follow a change of the strings or of the decimal
// separator.
void ResetNumberCacheForTesting()
{
    std::lock_guard<std::mutex> lock(gNumberCacheMutex);
    gNumberCache.clear();
}
