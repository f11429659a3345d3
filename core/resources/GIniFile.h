// The INI store of the preferences file: sections of key=value lines, held
// in memory as ordered maps of narrow UTF-8 texts.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Name order of sections and keys: bytes compared as signed 8-bit values
// after ASCII upper-casing; when one name is the start of the other, the
// longer sorts first (so the empty name sorts last).  Names that neither
// sorts before the other are the same entry: letter case does not count.
struct IniNameLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

typedef std::map<std::string, std::string, IniNameLess> IniSection;
typedef std::map<std::string, IniSection, IniNameLess> IniData;

// A file larger than this is not read at all: it gives an empty store; nor
// is it written.  Lines are read whole, however long.
constexpr size_t kIniMaxFileSize = 1024 * 1024;

// The store read from a file; empty when it cannot be opened, is no regular
// file or is larger than kIniMaxFileSize.
IniData ReadIniFile(const std::string& path);
// Writes the store into a fresh file beside the target and renames it over
// the target, so the old file stays whole until the new one is complete.
// False when nothing was written; a text larger than kIniMaxFileSize, which
// the next reading would take for an empty store, is not written.
bool WriteIniFile(const IniData& data, const std::string& path);

// The reader and writer on text in memory.  Keys above the first section
// are written above it again.  Line feeds, carriage returns and
// the backslashes that would make them ambiguous are written as "\n", "\r"
// and "\\", and read back the same way; every other byte is written as it is.
IniData ParseIniText(const std::string& text);
std::string FormatIniText(const IniData& data);

// The value of the key, or the default when the section or the key is missing.
std::string GetIniValue(const IniData& data, const std::string& section, const std::string& key,
                        const std::string& defaultValue);
// Creates the section when missing; with a key, replaces any entry of that
// key (in any letter case) by the key with the value.
void SetIniValue(IniData& data, const std::string& section, const char* key, const std::string& value);
void RemoveIniValue(IniData& data, const std::string& section, const std::string& key);
// The keys of the section that begin with the prefix (in any letter case)
// and are longer than it, in store order.
std::vector<std::string> GetIniKeysWithPrefix(const IniData& data, const std::string& section,
                                              const std::string& prefix);
