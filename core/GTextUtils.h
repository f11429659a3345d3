// Text operations shared by the whole program: search and replace, joining,
// filters, UTF-8 conversion, path pieces, integer and number texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cppstring.h"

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
cppstring ConvertRealToSigFigString(double value, unsigned sigFigs);
cppstring ConvertRealToRoundedString(double value, int decimals);
cppstring ConvertRealToDisplayString(double value, int precision, bool decimals);

// Integer texts are read as signed 32-bit numbers.
bool IsIntegerString(const cppstring& text, int32_t* out = nullptr);
bool IsNarrowIntegerString(const std::string& text, int32_t* out = nullptr);
int32_t ConvertStringToInt(const cppstring& text);
int32_t ConvertNarrowStringToInt(const std::string& text);
bool ParseReal(const cppstring& text, double* out = nullptr);
bool ParseLocalizedReal(const cppstring& text, double* out = nullptr);
double ConvertStringToReal(const cppstring& text);
double ConvertNarrowStringToReal(const std::string& text);
cppstring TrimTrailingZeros(const cppstring& text);
cppstring ConvertNumberToHexString(long value, bool twoDigits);
cppstring ConvertBCDByteToText(uint8_t byte);
double ExtractWildcardNumber(const cppstring& name, const cppstring& pattern);
double LimitValueMagnitude(double x);
double GetNumberByKey(const cppstring& key, double defaultValue);

// Forgets the cached numeric settings (tests that load other strings files).
void ResetNumberCacheForTesting();
