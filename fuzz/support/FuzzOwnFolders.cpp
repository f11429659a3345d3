// Linked into every fuzz target: before the target runs, the process's home,
// cache (error reports and the program's temporary folder), preferences,
// data, runtime and temporary folders are made in its scratch folder, so
// that nothing it writes lands in the person's folders; the scratch folder
// goes when the run ends.
#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "fuzz/FuzzScratchFolder.h"

namespace
{
struct OwnFolders
{
    OwnFolders()
    {
        const std::string& root = fuzz::ScratchFolder(program_invocation_short_name);
        const struct
        {
            const char* variable;
            const char* folder;
        } folders[] = {
            {"HOME", "home"},           {"XDG_CACHE_HOME", "cache"},   {"XDG_CONFIG_HOME", "config"},
            {"XDG_DATA_HOME", "data"},  {"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"},
        };
        for (const auto& f : folders)
        {
            const std::string path = root + f.folder;
            if ((mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) || setenv(f.variable, path.c_str(), 1) != 0)
                std::abort();
        }
    }
};
const OwnFolders gOwnFolders;
}   // namespace
