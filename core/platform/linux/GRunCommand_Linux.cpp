// External commands run to their end through the toolkit's spawning, from an
// argument vector: no shell sees the arguments.
#include "core/foundation/GHooks.h"

#include "core/platform/linux/GGLib.h"
#include <glib.h>

#include <sys/wait.h>

GCommandResult RunCommandSync(const std::vector<std::string>& argv)
{
    GCommandResult result;
    // Asked before the empty check, so a hook may answer even an empty command.
    if (RunCommandByHook(argv, &result))
        return result;
    if (argv.empty() || argv[0].empty())
        return result;
    std::vector<gchar*> args;
    // Only pointers are collected; the strings stay in argv, which outlives this call.
    for (const std::string& arg : argv)
        args.push_back(const_cast<gchar*>(arg.c_str()));
    // The spawn function finds the end of the arguments by this null.
    args.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    const gboolean ran = g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out,
                                      &err, &status, &error);
    if (!ran)
    {
        if (error != nullptr)
            g_error_free(error);
        return result;
    }
    result.started = true;
    // The raw wait status is unpacked: a command that exits with 3 gives 3, and one ended by a
    // signal gives -1, though it still counts as started.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = out != nullptr ? out : "";
    result.err = err != nullptr ? err : "";
    g_free(out);
    g_free(err);
    return result;
}
