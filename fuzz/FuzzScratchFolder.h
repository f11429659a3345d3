// A scratch folder of the fuzz run's own, made on first use and removed when
// the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace fuzz
{
inline std::string& ScratchFolderPath()
{
    static std::string path;
    return path;
}

inline void RemoveScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolderPath(), ignored);
}

// The folder's path, ending in "/"; `name` goes into the folder's name.
inline const std::string& ScratchFolder(const char* name)
{
    std::string& path = ScratchFolderPath();
    if (path.empty())
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string("kelmora-fuzz-") + name + "-XXXXXX")).string();
        if (mkdtemp(&pattern[0]) == nullptr)
            std::abort();
        path = pattern + "/";
        std::atexit(RemoveScratchFolder);
    }
    return path;
}
} // namespace fuzz
