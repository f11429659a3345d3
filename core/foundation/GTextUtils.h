// Text operations shared by the whole program: search and replace, joining,
// filters, UTF-8 conversion, path pieces, integer and number texts, names,
// times of day, durations, text import and clipboard text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"

// --- Search, replace, join, filters ---------------------------------------

// Replaces every occurrence of find; an occurrence is taken only when the
// character before it is in allowedBefore and the one after it is in
// allowedAfter (an empty set sets no condition; the ends of the text always
// pass). The replacement is never searched again.
cppstring ReplaceAll(const cppstring& text, const cppstring& find, const cppstring& replacement,
                     const cppstring& allowedBefore = cppstring(), const cppstring& allowedAfter = cppstring());
cppstring ReplaceAllChecked(const cppstring& text, const cppstring& find, const cppstring& replacement,
                            const cppstring& allowedBefore = cppstring(),
                            const cppstring& allowedAfter = cppstring());
std::string ReplaceAllNarrow(const std::string& text, const std::string& find, const std::string& replacement);
// ReplaceAll without conditions, in place; the text stays untouched (not
// copied) when find does not occur.
void ReplaceAllInPlace(cppstring& text, const cppstring& find, const cppstring& replacement);

cppstring JoinStrings(const std::vector<cppstring>& texts);
cppstring RemoveCharacters(const cppstring& text, const cppstring& set);
cppstring KeepPrintableASCII(const cppstring& text);
cppstring EncloseInParentheses(const cppstring& text);
std::string EncloseInParentheses(const std::string& text);

// --- UTF-8 and narrow text ------------------------------------------------

std::string ConvertWideToUTF8(const cppstring& text);
cppstring ConvertUTF8ToWide(const std::string& text);
cppstring ConvertUTF8ToWide(const char* text);
cppstring ConvertUTF8BufferToWide(const char* buffer, size_t maxLength);
// Every byte belongs to a valid UTF-8 sequence; a zero byte does not.
bool IsValidUTF8(const std::string& bytes);
cppstring ConvertNarrowToWide(const std::string& bytes);
void CopyToCharBuffer(const cppstring& text, char* buffer, size_t bufferLength, bool terminate);

// --- Path pieces ----------------------------------------------------------

cppstring GetFileNameFromPath(const cppstring& path);
cppstring GetFileExtension(const cppstring& path);
cppstring GetFileNameWithoutExtension(const cppstring& path);
cppstring GetFolderFromPath(const cppstring& path);
std::string RemoveCommonFolder(std::vector<std::string>& paths);

// --- Integer texts --------------------------------------------------------

cppstring ConvertLongToString(int32_t value);
cppstring ConvertUnsignedLongToString(uint32_t value);
std::string ConvertLongToNarrowString(uint32_t value);
std::string ConvertSignedLongToNarrowString(int32_t value);

// --- Wrappers over the C library's wide-character functions ----------------

size_t WideStringLength(const wchar_t* s);
int CompareWideStringsN(const wchar_t* a, const wchar_t* b, size_t n);
int CompareWideStrings(const wchar_t* a, const wchar_t* b);
double WideStringToDouble(const wchar_t* s, wchar_t** end);
long WideStringToLong(const wchar_t* s, wchar_t** end, int base);
unsigned long WideStringToUnsignedLong(const wchar_t* s, wchar_t** end, int base);
wchar_t* CopyWideStringN(wchar_t* dest, const wchar_t* src, size_t n);
bool IsDigitCharacter(wchar_t c);
bool IsAlphanumericCharacter(wchar_t c);
bool IsAlphaCharacter(wchar_t c);
bool IsPrintableCharacter(wchar_t c);
bool IsSpaceCharacter(wchar_t c);

// --- Numbers and text -----------------------------------------------------

// Largest magnitude a stored value may have, and the smallest non-zero one.
constexpr double kMaxRealMagnitude = 1e99;
constexpr double kMinRealMagnitude = 1.1e-99;

// Format modes of ConvertRealToString.
enum
{
    kRealFormatGeneral = 0,     // 12 significant digits
    kRealFormatFixed = 1,       // precision = decimals
    kRealFormatSigFigs = 2,     // precision = significant figures
    kRealFormatFixedOrGeneral = 3,
    kRealFormatScientific = 4   // precision = decimals of the mantissa
};

cppstring ConvertRealToString(double value, int precision, int mode, bool forcePoint = false);
// Appends ConvertRealToString(value, precision, mode) to out.
void AppendRealToString(double value, int precision, int mode, cppstring& out);
cppstring ConvertRealToSigFigString(double value, unsigned sigFigs);
cppstring ConvertRealToRoundedString(double value, int decimals);
cppstring ConvertRealToDisplayString(double value, int precision, bool decimals);

// Integer texts are read as signed 32-bit numbers.
bool IsIntegerString(const cppstring& text, int32_t* out = nullptr);
bool IsNarrowIntegerString(const std::string& text, int32_t* out = nullptr);
int32_t ConvertStringToInt(const cppstring& text);
int32_t ConvertNarrowStringToInt(const std::string& text);
bool ParseReal(const cppstring& text, double* out = nullptr);
bool ParseReal(const wchar_t* text, size_t length, double* out);
// The number at the start of a narrow text (blanks before it passed over),
// limited as ParseReal limits it, and where it ends; false when the text
// does not start with one.
bool ScanReal(const char* text, size_t length, double* out, size_t* end);
bool ParseLocalizedReal(const cppstring& text, double* out = nullptr);
// The text read as a number whose comma between two digits is its decimal
// point (1,5 is 1.5); false when it holds no such comma or still reads as no
// number.
bool ParseRealWithDecimalComma(const wchar_t* text, size_t length, double* out);
double ConvertStringToReal(const cppstring& text);
double ConvertNarrowStringToReal(const std::string& text);
cppstring TrimTrailingZeros(const cppstring& text);
cppstring ConvertNumberToHexString(long value, bool twoDigits);
// Lower-case hexadecimal digits without leading zeros ("0" for 0).
cppstring ConvertNumberToLowerHexString(uint32_t value);
// The same in upper case.
cppstring ConvertNumberToUpperHexString(uint32_t value);
cppstring ConvertBCDByteToText(uint8_t byte);
double ExtractWildcardNumber(const cppstring& name, const cppstring& pattern);
double LimitValueMagnitude(double x);
double GetNumberByKey(const cppstring& key, double defaultValue);

// Forgets the cached numeric settings (tests that load other strings files).
void ResetNumberCacheForTesting();

// --- English and localized texts and names ---------------------------------
//
// The English form of a text lives under its key followed by "_ENGLISH".
// Texts that convert are cached for the life of the process.

cppstring ConvertLocalizedTextToEnglish(const cppstring& text);
cppstring ConvertEnglishTextToLocalized(const cppstring& text);

// Built-in function and constant names inside an expression text, replaced
// wherever they occur, longest names first.
cppstring ConvertEnglishFunctionNamesToLocalized(const cppstring& text);
cppstring ConvertLocalizedFunctionNamesToEnglish(const cppstring& text);
cppstring ConvertEnglishConstantNamesToLocalized(const cppstring& text);
cppstring ConvertLocalizedConstantNamesToEnglish(const cppstring& text);

struct GNamePair
{
    cppstring english;
    cppstring localized;
};
typedef std::vector<GNamePair> GNameTranslationTable;

// Pairs the texts of the localized run [firstLocalized, endLocalized) with the
// English run from firstEnglish, longest sort names (English or localized)
// first.
GNameTranslationTable BuildNameTranslationTable(int32_t firstLocalized, int32_t endLocalized, int32_t firstEnglish,
                                                bool sortByEnglish);
// "!@#$%^&:|" n "!@#$%^&:|": stands in for a name between the two passes.
cppstring MakeReplacementToken(int n);

// Forgets the caches and tables of the conversions and of the file-name
// characters (tests that load other strings files).
void ResetTextConversionCachesForTesting();

// --- Names and characters ---------------------------------------------------

// Without the separator text and double quotes; the blank name when nothing is left.
cppstring MakeValidName(const cppstring& name);
// "Run 12" gives "Run" and 12; a text without a number after its last blank
// comes back whole, with 0.
cppstring SplitNameAndNumber(const cppstring& text, int32_t* number = nullptr);
// Upper case in the preferences' locale (needs the application object).
cppstring ConvertToUppercase(const cppstring& text);
bool IsEqualIgnoringCase(const cppstring& a, const cppstring& b);
// True when the text holds the separator text or a double quote.
bool HasIllegalNameCharacters(const cppstring& text);
// The part of name standing where the template holds the placeholder; empty
// when the template lacks the placeholder or the name the template's ends.
cppstring ExtractPlaceholderText(const cppstring& name, const cppstring& templateText, const cppstring& placeholder);
// Replaces each disallowed file-name character in the text itself; returns a copy.
cppstring ReplaceDisallowedFileNameCharacters(cppstring& text);
// A plain-text stand-in for a few special characters; empty for the rest.
cppstring GetPlainTextForCharacter(uint16_t code);
// The leading hexadecimal digits as a signed 32-bit value (the last eight
// digits count); 0 when there are none.
int32_t ConvertHexStringToInt(const cppstring& text);
// Not empty and nothing but the digits 0 to 9.
bool IsAllDecimalDigits(const cppstring& text);
// The digit of a value: 0 to 9, then a to f; '0' for every value above 15.
wchar_t HexDigitChar(uint32_t value);

// --- Time of day ------------------------------------------------------------
//
// Time values are seconds since 1970-01-01 UTC; calendar fields are local.
// Patterns are built from the placeholder texts of the strings files.

// The time base + seconds (the base when that is negative) in the pattern;
// without the date the date placeholders and removable delimiters go.
cppstring ConvertToTimeOfDayFormat(int32_t seconds, const cppstring& pattern, int32_t base, bool includeDate);
// The seconds from the base to the time the text gives, as decimal text;
// fields the text lacks keep the base's.  Empty when the result is no 32-bit
// time value.  A two-digit year of 36 to 69 is refused with a message box.
cppstring ParseTimeOfDayText(const cppstring& text, const cppstring& pattern, int32_t base);
// The time value of a date read with "YYYY", the month and the day
// placeholders, as decimal text (empty when it is no 32-bit time value).
cppstring ParseDateText(const cppstring& text, const cppstring& pattern);

// --- Durations and file sizes -----------------------------------------------

// Days, hours, minutes, seconds and milliseconds joined by ":"; seconds are
// written only together with the minutes.
cppstring ConvertSecondsToDurationText(double seconds, bool withUnits, bool withMilliseconds, bool withSeconds,
                                       bool withMinutes);
// Whole kilobytes, megabytes or gigabytes (units of 1000).
cppstring GetFileSizeText(double bytes, bool allowGigabytes);

// --- Text import and lines --------------------------------------------------

// Kinds of imported text files.
enum
{
    kTextImportOwnFormat = 1,       // this program's text export
    kTextImportHeaderCounts = 2,    // a first line of two whole numbers
    kTextImportConfiguration = 3,   // the other graphing program's export
    kTextImportPlainColumns = 4
};
// Reads the first lines (consumed) and tells the kind of file.
int DetectTextImportFormat(std::basic_istream<wchar_t>& stream);
// The number of fields (at tabs and commas) of the next line; the read
// position is put back (the stream must be able to seek).
int CountFieldsInNextLine(std::basic_istream<wchar_t>& stream);

// One line up to LF, without its LF and CR characters; false when nothing
// could be read.
bool ReadTextLine(std::basic_istream<wchar_t>& stream, cppstring& line);
// Every line end (CR LF, LF, CR; CR CR counts as one CR) becomes CR LF, in the
// text itself; returns a copy.
cppstring OSNormalizeLineEndings(cppstring& text);
// A copy with every CR LF made LF.
cppstring OSConvertCRLFToLF(const cppstring& text);

// --- Clipboard text (platform half) -----------------------------------------
//
// Through the program's clipboard object, which must exist.

bool OSIsTextClipDataAvailable();
bool OSGetTextClipData(cppstring& text);
bool OSTextDataToClipboard(const cppstring& text, bool clearFirst);
bool OSIsStyledTextClipDataAvailable();
bool OSGetStyledTextClipData(cppstring& text);
// Only kept for other programs that ask for styled text; the selection is not taken.
bool OSStyledTextToClipboard(const cppstring& text, bool clearFirst);

// Services of other platforms; each fails an assertion here.
cppstring OSGetOSStringByKey(const cppstring& key);
const void* OSConvertCPPToCFStringRef(const cppstring& text);
void OSApplyTextSize(int32_t size);
int32_t OSGetTextLength(const cppstring& text);
