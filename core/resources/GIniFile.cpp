/*
 * Parses INI text into nested sorted maps, formats the maps back into text, and moves that text
 * from and to a file. Reading splits the text into lines and carries the current section from one
 * line to the next; writing puts the whole text into a temporary file that then takes the target's
 * name. Lookups, replacement of entries and the prefix search all rest on the name order of
 * IniNameLess, so a change to that order affects each of them.
 */
#include "core/resources/GIniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/objects/GFileRef.h"
#include "core/platform/linux/GGLib.h"
#include <glib/gstdio.h>

namespace
{
int UpperByte(char c)
{
    // The cast gives the same order whether plain char is signed or not: byte 0xC3 becomes -61 and
    // sorts before the ASCII letters.
    int value = static_cast<signed char>(c);
    return (value >= 'a' && value <= 'z') ? value - 'a' + 'A' : value;
}

bool HasPrefix(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (UpperByte(name[i]) != UpperByte(prefix[i]))
            return false;
    return true;
}

// The raw line feed and carriage return count too, since Escape turns them into texts that begin
// with a backslash: a lone backslash in front would pair up with that one on reading.
bool IsEscapedAfterBackslash(char c) { return c == '\\' || c == 'n' || c == 'r' || c == '\n' || c == '\r'; }

std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\' && i + 1 < text.size() && IsEscapedAfterBackslash(text[i + 1]))
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    if (text.find('\\') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size())
        {
            char next = text[i + 1];
            // A backslash before any other character, or at the end of the text, is ordinary text
            // and is kept.
            if (next == 'n' || next == 'r' || next == '\\')
            {
                out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void ReadLine(IniData& data, std::string line, std::string& section)
{
    // Makes lines ending in CR LF read like those ending in LF; whatever follows a carriage return
    // within the line is dropped.
    size_t cut = line.find('\r');
    if (cut != std::string::npos)
        line.erase(cut);
    if (line.empty())
        return;
    if (line[0] == '[')
    {
        // The last bracket closes the name, so "[a]b]" names the section "a]b". A line without a
        // closing bracket is read as a key below.
        size_t close = line.rfind(']');
        if (close != std::string::npos)
        {
            section = Unescape(line.substr(1, close - 1));
            IniData::iterator found = data.find(section);
            if (found == data.end())
                data[section];
            else
                section = found->first;
            return;
        }
    }
    size_t equals = line.find('=');
    // Splits at the first equals sign: "a=b=c" gives key "a" and value "b=c". Without one, the
    // whole line is the key and the value is empty.
    std::string key = Unescape(line.substr(0, equals));
    std::string value = equals == std::string::npos ? std::string() : Unescape(line.substr(equals + 1));
    IniSection& entries = data[section];
    // emplace does not replace an existing entry, so the old one goes first. The last line wins,
    // with its own spelling: "Key=1" and then "KEY=2" leave KEY with 2.
    entries.erase(key);
    entries.emplace(key, value);
}

void AppendEntries(const IniSection& entries, std::string& text)
{
    for (const auto& entry : entries)
    {
        text += Escape(entry.first);
        // An empty key alone would be an empty line, which reads as nothing.
        if (!entry.second.empty() || entry.first.empty())
            text += "=" + Escape(entry.second);
        text += '\n';
    }
}

// Removes the partial file unless it was renamed; the write ends either way.
class TempFileGuard
{
public:
    explicit TempFileGuard(const std::string& path) : fPath(path) {}
    ~TempFileGuard()
    {
        if (!fRenamed)
            g_unlink(fPath.c_str());
        OSEndPartialFile(fPath);
    }
    void Release() { fRenamed = true; }

private:
    std::string fPath;
    bool fRenamed = false;
};
}

bool IniNameLess::operator()(const std::string& a, const std::string& b) const
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        int ua = UpperByte(a[i]);
        int ub = UpperByte(b[i]);
        if (ua != ub)
            return ua < ub;
    }
    // Equal lengths give false both ways, which makes the two names one entry.
    // GetIniKeysWithPrefix needs the longer name first.
    return a.size() > b.size();
}

IniData ParseIniText(const std::string& text)
{
    IniData data;
    std::string section;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ReadLine(data, text.substr(start, end - start), section);
        start = end + 1;
    }
    return data;
}

std::string FormatIniText(const IniData& data)
{
    // Keys above the first section go back there: below a header they would
    // read back as keys of that section.
    std::string text;
    // The section with the empty name sorts last in the map, so it is fetched ahead of the loop.
    IniData::const_iterator loose = data.find(std::string());
    if (loose != data.end())
        AppendEntries(loose->second, text);
    for (const auto& section : data)
    {
        if (section.first.empty())
            continue;
        text += "\n[" + Escape(section.first) + "]\n";
        AppendEntries(section.second, text);
    }
    return text;
}

IniData ReadIniFile(const std::string& path)
{
    // Only regular files: a pipe or a device could block or never end.
    if (path.empty() || !g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR))
        return IniData();
    FILE* file = g_fopen(path.c_str(), "rb");
    if (file == nullptr)
        return IniData();
    std::string text;
    char buffer[8192];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        text.append(buffer, got);
        if (text.size() > kIniMaxFileSize)
        {
            std::fclose(file);
            return IniData();
        }
    }
    std::fclose(file);
    return ParseIniText(text);
}

bool WriteIniFile(const IniData& data, const std::string& path)
{
    if (path.empty())
        return false;
    std::string text = FormatIniText(data);
    if (text.size() > kIniMaxFileSize)
        return false;
    // A hidden partial file beside the target; those of writes cut short go.
    if (path.empty() || path.back() == '/')
        return false;
    std::string tempPath;
    int fd = OSMakePartialFile(path, "file", O_RDWR, 0600, &tempPath);
    if (fd < 0)
        return false;
    // Created as soon as the partial file exists, so that every return below cleans up after
    // itself.
    TempFileGuard guard(tempPath);
    const char* bytes = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0)
    {
        // The file system may refuse the bytes through its seam, as a full disk would.
        if (!FileWriteAllowedByHook(left))
        {
            ok = false;
            break;
        }
        ssize_t written = write(fd, bytes, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        bytes += written;
        left -= size_t(written);
    }
    // The bytes are flushed to disk before the rename, so that the target's name does not come to
    // stand for data still in memory.
    ok = ok && FileWriteAllowedByHook(0) && g_fsync(fd) == 0;
    // The close stands on the left so that it runs even after a failed write; the other way round
    // the descriptor would stay open.
    ok = g_close(fd, nullptr) && ok;
    if (!ok || g_rename(tempPath.c_str(), path.c_str()) != 0)
        return false;
    guard.Release();
    return true;
}

std::string GetIniValue(const IniData& data, const std::string& section, const std::string& key,
                        const std::string& defaultValue)
{
    IniData::const_iterator foundSection = data.find(section);
    if (foundSection == data.end())
        return defaultValue;
    IniSection::const_iterator found = foundSection->second.find(key);
    return found == foundSection->second.end() ? defaultValue : found->second;
}

void SetIniValue(IniData& data, const std::string& section, const char* key, const std::string& value)
{
    // Comes before the null test, so a null key just creates the section.
    IniSection& entries = data[section];
    if (key == nullptr)
        return;
    entries.erase(key);
    entries.emplace(key, value);
}

void RemoveIniValue(IniData& data, const std::string& section, const std::string& key)
{
    IniData::iterator found = data.find(section);
    if (found != data.end())
        found->second.erase(key);
}

std::vector<std::string> GetIniKeysWithPrefix(const IniData& data, const std::string& section,
                                              const std::string& prefix)
{
    std::vector<std::string> keys;
    IniData::const_iterator foundSection = data.find(section);
    if (foundSection == data.end())
        return keys;
    // A name sorts after every longer name that starts with it, and the names
    // that start with it stand together: they are the ones just before it.
    const IniSection& entries = foundSection->second;
    // With the names ab1, ab2 and ab, the prefix "ab" lands on ab; the walk back collects ab2 and
    // ab1, and the reversal restores store order.
    IniSection::const_iterator it = entries.lower_bound(prefix);
    while (it != entries.begin())
    {
        --it;
        if (!HasPrefix(it->first, prefix))
            break;
        keys.push_back(it->first);
    }
    std::reverse(keys.begin(), keys.end());
    return keys;
}
