// Feeds bytes as a strings file through the loader and the finishing of the
// texts.  Edited strings files are outside input: whatever they hold, the
// loader reports it and never ends the process.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
std::string gStringsFile;

void RemoveStringsFile() { unlink(gStringsFile.c_str()); }

// One file for the whole run, removed when the fuzzer ends.
const std::string& StringsFilePath()
{
    if (gStringsFile.empty())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelmora-fuzz-strings-XXXXXX").string();
        int fd = mkstemp(&pattern[0]);
        if (fd < 0)
            std::abort();
        close(fd);
        gStringsFile = pattern;
        std::atexit(RemoveStringsFile);
    }
    return gStringsFile;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = StringsFilePath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    ResetStringTableForTesting();
    size_t problems = 0;
    LoadStringTable({ConvertUTF8ToWide(path)}, [&problems](const cppstring&) { ++problems; });

    // Every defined key answers, by key and by index (lookups by a C string
    // cannot name a key that holds a null character).
    for (const cppstring& key : GetStringTableKeys())
    {
        if (key.find(L'\0') != cppstring::npos)
            continue;
        cppstring text;
        if (!FindStringByKey(key, &text))
            std::abort();
        if (GetStringByIndex(uint32_t(GetStringIndexByKey(key))) != text)
            std::abort();
    }
    ResetStringTableForTesting();
    return 0;
}
