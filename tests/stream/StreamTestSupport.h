// Small helpers of the stream tests.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "tests/support/KelmoraTestSupport.h"
#include "core/foundation/cppstring.h"

inline size_t CountOccurrences(const cppstring& text, const cppstring& part)
{
    size_t count = 0;
    for (size_t p = text.find(part); p != cppstring::npos; p = text.find(part, p + 1))
        ++count;
    return count;
}

// Every character a wide stream gives until its end.
inline cppstring ReadAll(std::basic_istream<wchar_t>& in)
{
    cppstring text;
    wchar_t c;
    while (in.get(c))
        text.push_back(c);
    return text;
}

inline cppstring ReadWholeFile(const std::string& path, int32_t encoding = 1, bool lookForMark = false)
{
    GTLXStream stream;
    stream.fBuffer.encoding = encoding;
    stream.fBuffer.compress = true;
    if (!stream.fBuffer.Open(ConvertUTF8ToWide(path).c_str(), std::ios_base::in | std::ios_base::binary))
        return L"<not open>";
    if (lookForMark)
        SetByteOrderMarkFlag(stream.fBuffer.state, 0);
    return ReadAll(stream);
}

// True when the system's gzip tool is there.
inline bool HaveGzipTool() { return std::system("gzip --version >/dev/null 2>&1") == 0; }

// The output of "gzip -dc" on a file; false when the tool failed.
inline bool GunzipWithTool(const std::string& path, std::string* bytes)
{
    std::string command = "gzip -dc '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    bytes->clear();
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof(block), pipe)) > 0)
        bytes->append(block, n);
    return pclose(pipe) == 0;
}

inline bool FileExistsOnDisk(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr)
        std::fclose(file);
    return file != nullptr;
}

// A file's bytes, whole or damaged, and whether reading it must fail.
struct GzipDamageCase
{
    const char* label;
    std::string bytes;
    bool fails;
};

// The gzip form of the content (as zlib writes it: a 10-byte header, the
// deflate data, then the CRC and the length, 4 bytes each), whole and
// damaged, and the content as a plain file.
inline std::vector<GzipDamageCase> GzipDamageCases(const std::string& content)
{
    TempFolder folder;
    const std::string path = folder.Path() + "whole.gz";
    gzFile file = gzopen(path.c_str(), "wb1");
    gzwrite(file, content.data(), unsigned(content.size()));
    gzclose(file);
    const std::string packed = ReadFileBytes(path);
    std::string flipped = packed;
    flipped[10 + (packed.size() - 18) / 2] ^= char(0xFF);
    std::string badCheck = packed;
    badCheck[packed.size() - 8] ^= char(0x01);
    return {
        {"plain file", content, false},
        {"whole gzip", packed, false},
        {"flipped byte in the deflate data", flipped, true},
        {"wrong CRC", badCheck, true},
        {"cut before the trailer", packed.substr(0, packed.size() - 8), true},
        {"cut in the middle", packed.substr(0, packed.size() / 2), true},
    };
}
