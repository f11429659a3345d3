// The string table: every user-visible text, looked up by its IDSX_ key in the
// three strings files of the support folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"

cppstring GetStringByKey(const wchar_t* key);
int32_t GetStringIndexByKey(const wchar_t* key);
cppstring GetStringByIndex(uint32_t index);
std::string GetNarrowStringByKey(const wchar_t* key);

inline cppstring GetStringByKey(const cppstring& key) { return GetStringByKey(key.c_str()); }
// The text of a key written as a literal, looked up once and kept while the
// table stays the same (a missing key is reported at every call); the
// reference holds until the next call after a change of the table.  Main
// thread only.
const cppstring& GetKeptStringByKey(const wchar_t* literalKey);

// The text with every occurrence of the placeholder key's text replaced by
// the value; the second form starts from the text of the message key.
cppstring ReplaceKeyPlaceholder(const cppstring& text, const wchar_t* placeholderKey, const cppstring& value);
cppstring GetStringByKeyReplacing(const wchar_t* key, const wchar_t* placeholderKey, const cppstring& value);
inline int32_t GetStringIndexByKey(const cppstring& key) { return GetStringIndexByKey(key.c_str()); }
inline std::string GetNarrowStringByKey(const cppstring& key) { return GetNarrowStringByKey(key.c_str()); }

// Reads one strings file into the table; false when it cannot be opened.
bool ReadStringsFromFile(const cppstring& path);
// Loads the three strings files and finishes their texts (platform half).
void OSInitResourceStrings();
cppstring ExpandStringReferences(const cppstring& text);

// Receives, in place of the assertion and the message boxes, the trouble that
// strings files or their texts hold: unopenable or empty files, bad lines,
// undefined keys and references.  For files a user may have edited.
typedef std::function<void(const cppstring& problem)> GStringsReporter;

// As ReadStringsFromFile; a bad line goes to the reporter (when it is set)
// and defines nothing.
bool ReadStringsFromFile(const cppstring& path, const GStringsReporter& reporter);
// Reads the files in order into the table and finishes its texts.  Without a
// reporter a file that cannot be opened (or files that define nothing) is
// shown in a message box and ends the program; with one, nothing asserts.
void LoadStringTable(const std::vector<cppstring>& paths, const GStringsReporter& reporter = GStringsReporter());
// The finishing steps applied to each text after loading (markers, escapes,
// application name, line ends, references).
void FinishStringTable(const GStringsReporter& reporter = GStringsReporter());
cppstring ExpandStringReferences(const cppstring& text, const GStringsReporter& reporter);

// True when the key is defined; fills the text when asked.  Loads the table
// first, like every lookup, but never reports a missing key.
bool FindStringByKey(const cppstring& key, cppstring* text = nullptr);
// Every defined key, in key order.
std::vector<cppstring> GetStringTableKeys();

// Number of texts in the table (0 before loading).
size_t GetStringTableSize();
// Changes whenever a text of the table may have changed (a file read, the
// texts finished, the table emptied): what was made from the texts is
// still good while it stays the same.
uint64_t GetStringTableGeneration();
// Empties the table so that the next lookup loads the files again (tests).
void ResetStringTableForTesting();
