/*
 * Runs a benchmark's body twice: quietly in this process, then in a spawned copy of the same
 * program whose figures count. An environment variable tells the two apart and gives the copy the
 * path of a results file. The reporting functions return at once while the quiet flag is up; in
 * the copy they act on its own state and also append a tab-separated line to that file. The
 * destructor starts the copy, waits for it and replays those lines into the caller's state.
 */
#include "bench/BenchFreshCopy.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace
{
// Set in the copy: the file its figures, goals and errors go to.
constexpr const char* kFreshResults = "KELMORA_BENCH_FRESH_RESULTS";

// True in the program's own process while a fresh-copy benchmark's body runs
// there for what it leaves behind: its figures and errors are the copy's.
bool gQuiet = false;

// What the copy recorded, one line each: "say", "counter", "goal" or "error"
// and their fields, tab-separated.
void Record(const std::string& line)
{
    // Without the variable nothing is written. Opening to append and closing at each call keeps
    // the earlier lines and leaves none in a buffer.
    if (const char* path = std::getenv(kFreshResults))
        if (FILE* file = std::fopen(path, "a"))
        {
            std::fprintf(file, "%s\n", line.c_str());
            std::fclose(file);
        }
}

// A line with n tabs gives n + 1 fields, empty ones kept: "counter\trows\t5" gives three. Even an
// empty line gives one, so the caller may read f[0] unchecked.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// Runs the benchmark `name` in a fresh copy and takes its results.
void RunInFreshCopy(benchmark::State& state, const std::string& name)
{
    char self[4096];
    // One byte is held back because readlink writes no terminator.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
    {
        state.SkipWithError("the benchmark program's own file is not found");
        return;
    }
    self[length] = '\0';
    const std::string folder = MakeBenchFolder("kelmora-bench-fresh-copy");
    const std::string results = folder + "results.txt";
    const std::string log = folder + "output.txt";
    // The closing slash keeps "BM_X/1000" from matching "BM_X/10000", but needs a further part in
    // the full name, such as "/iterations:1".
    std::string filter = "--benchmark_filter=^" + name + "/";
    std::vector<char*> args{self, filter.data(), nullptr};
    std::vector<std::string> settings{std::string(kFreshResults) + "=" + results};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, kFreshResults, std::strlen(kFreshResults)) != 0)
            settings.push_back(*e);
    // The pointers are taken only once settings is complete, as its growth could move the strings.
    std::vector<char*> env;
    for (std::string& setting : settings)
        env.push_back(setting.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard error follows standard output into the log, so this must come after the open. The
    // log is deleted unread: only recorded lines reach the caller.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Only a death by signal counts as not finishing; a nonzero exit code still has its results
    // read.
    if (spawned != 0 || waitpid(child, &status, 0) != child || WIFSIGNALED(status))
        state.SkipWithError("the fresh copy of the benchmark program did not run to its end");
    else
    {
        std::ifstream file(results);
        std::string line;
        bool figures = false;
        while (std::getline(file, line))
        {
            const std::vector<std::string> f = Fields(line);
            if (f[0] == "say" && f.size() == 2)
                std::printf("%s\n", f[1].c_str());
            else if (f[0] == "counter" && f.size() == 3)
                state.counters[f[1]] = std::atof(f[2].c_str());
            else if (f[0] == "goal" && f.size() == 5)
            {
                CheckBenchGoal(state, f[1], std::atof(f[2].c_str()), std::atof(f[3].c_str()),
                               BenchUnit(std::atoi(f[4].c_str())));
                // Only a goal line counts as a measurement; a copy that recorded just text or
                // counters is reported as an error.
                figures = true;
            }
            else if (f[0] == "error" && f.size() == 2)
                state.SkipWithError(f[1].c_str());
        }
        if (!figures)
            state.SkipWithError("the fresh copy of the benchmark program measured nothing");
    }
    std::remove(results.c_str());
    std::remove(log.c_str());
    rmdir(folder.c_str());
}
}

// The copy finds the variable set, so it is no parent and starts no further copy.
BenchFreshCopy::BenchFreshCopy(benchmark::State& state, std::string name)
    : fState(state), fName(std::move(name)), fParent(std::getenv(kFreshResults) == nullptr)
{
    gQuiet = fParent;
}

BenchFreshCopy::~BenchFreshCopy()
{
    gQuiet = false;
    if (fParent)
        RunInFreshCopy(fState, fName);
}

void BenchFreshSay(const char* format, ...)
{
    if (gQuiet)
        return;
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf, which only measures, uses up args; the second needs its own list.
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size_t(std::max(length, 0)), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    std::printf("%s\n", text.c_str());
    // The text must hold no tab or line feed, since the reader takes a "say" line only with
    // exactly two fields.
    Record("say\t" + text);
}

void BenchFreshCounter(benchmark::State& state, const std::string& name, double value)
{
    if (gQuiet)
        return;
    state.counters[name] = value;
    char text[64];
    // Seventeen significant digits bring a double back unchanged through atof.
    std::snprintf(text, sizeof text, "%.17g", value);
    Record("counter\t" + name + "\t" + text);
}

void BenchFreshGoal(benchmark::State& state, const std::string& what, double figure, double goal, BenchUnit unit)
{
    if (gQuiet)
        return;
    char text[96];
    std::snprintf(text, sizeof text, "%.17g\t%.17g\t%d", figure, goal, int(unit));
    Record("goal\t" + what + "\t" + text);
    CheckBenchGoal(state, what, figure, goal, unit);
}

void BenchFreshFail(benchmark::State& state, const std::string& error)
{
    if (gQuiet)
        return;
    Record("error\t" + error);
    state.SkipWithError(error.c_str());
}
