// Start-up beside a plain gtkmm window that shows what the program's first
// page shows (its menu bar, toolbar, status line and a line of text), and
// beside a bare gtkmm window of the same size: exec to the first page drawn
// (the "First page drawn" line the three programs print, flushed, at their
// first expose), with no document and with a small document of five pages
// holding every kind of box.  Runs alternate between the programs; the
// medians are compared with the goals (against the furnished window).  Needs
// a display (DISPLAY).  Each start has a home and runtime folder of the
// benchmark's own.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/pageobjects/GUIObject.h"

namespace
{
constexpr int kRuns = 10;
constexpr double kEmptyGoal = 2.0;
constexpr double kDocumentGoal = 3.0;
// A start that has not drawn its page by then is a failure.
constexpr double kTimeoutSeconds = 20.0;

// Seconds from the spawn to the "First page drawn" line on the child's
// standard output, or a negative value when it never came.  The child ends
// with SIGTERM afterwards and is waited for.  Spawned, not forked: a fork
// copies the page tables of this process, whose memory grows through a
// whole run (15 ms a start after the memory benchmarks), and would count
// that copy in both programs' times.
double TimeToFirstPage(const std::vector<std::string>& command, const std::string& home)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1.0;
    std::vector<char*> args;
    for (const std::string& word : command)
        args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    const std::string homeSetting = "HOME=" + home;
    const std::string runtimeSetting = "XDG_RUNTIME_DIR=" + home;
    std::vector<char*> settings = {const_cast<char*>(homeSetting.c_str()), const_cast<char*>(runtimeSetting.c_str())};
    for (char** setting = environ; *setting != nullptr; ++setting)
        if (std::strncmp(*setting, "HOME=", 5) != 0 && std::strncmp(*setting, "XDG_RUNTIME_DIR=", 16) != 0)
            settings.push_back(*setting);
    settings.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), settings.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        child = -1;
    close(pipeEnds[1]);
    if (child < 0)
    {
        close(pipeEnds[0]);
        return -1.0;
    }
    double seconds = -1.0;
    std::string text;
    char buffer[4096];
    for (;;)
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(pipeEnds[0], &readable);
        timeval wait{1, 0};
        if (select(pipeEnds[0] + 1, &readable, nullptr, nullptr, &wait) > 0)
        {
            const ssize_t n = read(pipeEnds[0], buffer, sizeof(buffer));
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
            if (text.find("First page drawn") != std::string::npos)
            {
                seconds = BenchSecondsSince(start);
                break;
            }
        }
        if (BenchSecondsSince(start) > kTimeoutSeconds)
            break;
    }
    kill(child, SIGTERM);
    // The rest of its output is drained so that it never blocks on the pipe.
    while (read(pipeEnds[0], buffer, sizeof(buffer)) > 0)
        ;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// Every kind of box a person inserts, by its insert command.
const int kInsertCommands[] = {197, 198, 199, 395, 396, 397, 398, 402, 403, 407, 408, 227};

// Five pages, each with every kind of box laid out in a grid, one run of a
// sine traced in the graphs and shown in the table, with an integral and a
// statistics box; saved to the path.  The bench document is emptied again.
bool WriteSmallDocument(const std::string& path)
{
    GDataWorld* world = nullptr;
    GPage* first = EmptyBenchPage(&world);
    GDocument* document = GetBenchDocument();
    if (first == nullptr || document == nullptr)
        return false;
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(GetStringByKey(L"IDSX_TIME"));
    time->SetUnits(L"s");
    GColumn* sine = run->NewColumn(L"Sine");
    sine->SetName(L"Sine", false);
    sine->SetUnits(L"V");
    for (int i = 0; i < 200; ++i)
    {
        time->AppendValue(0.05 * i);
        sine->AppendValue(std::sin(0.3 * i));
    }
    std::vector<GPage*> pages = {first};
    while (pages.size() < 5)
    {
        GPage* page = CreateDocumentPage(document);
        document->AppendChild(page);
        pages.push_back(page);
    }
    for (GPage* page : pages)
    {
        const GRealRect bounds = page->GetXBounds();
        const double w = bounds.GetWidth() / 4.0;
        const double h = bounds.GetHeight() / 3.0;
        int cell = 0;
        for (int command : kInsertCommands)
        {
            auto* object = dynamic_cast<GUIObject*>(page->FindChildByID(page->CreateNewUIObject(command, nullptr)));
            if (object == nullptr)
                return false;
            const double left = bounds.left + w * (cell % 4);
            const double top = bounds.top + h * (cell / 4);
            object->SetXBounds(GRealRect(left + 0.02, top + 0.02, left + w - 0.02, top + h - 0.02));
            if (auto* graph = dynamic_cast<GUIGraph2D*>(object); graph != nullptr && command == 197)
            {
                graph->SetBaseColumnID(time->GetID(), true);
                graph->AddTrace(sine->GetID(), 0);
                graph->DoAnalysisCommand(218);
                graph->DoAnalysisCommand(220);
            }
            ++cell;
        }
    }
    DeliverAllPendingMessages();
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    const bool saved = document->DoSaveCurrentFile(0, false, &target, name, true, true);
    for (size_t i = 1; i < pages.size(); ++i)
    {
        document->RemoveChildByID(pages[i]->GetID());
        delete pages[i];
    }
    EmptyBenchPage(&world);
    return saved;
}

void StartupBesideWindows(benchmark::State& state, bool withDocument)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    // A connection of the benchmark's own to the display, as in a whole run
    // after the toolkit's benchmarks: without one the server resets when a
    // start ends and compiles its keyboard map again while the next waits.
    if (!StartBenchToolkit())
    {
        state.SkipWithError("the display cannot be opened");
        return;
    }
    const std::string folder = MakeBenchFolder("kelmora-bench-startup");
    const std::string home = folder + "home";
    mkdir(home.c_str(), 0700);
    // KELMORA_BENCH_STARTUP_PROGRAM times another copy of the program (one
    // beside this build's support files).
    const char* other = std::getenv("KELMORA_BENCH_STARTUP_PROGRAM");
    std::vector<std::string> program = {other != nullptr && *other != '\0' ? other : KELMORA_BENCH_PROGRAM};
    if (withDocument)
    {
        const std::string document = folder + "Small.cmbl";
        if (!WriteSmallDocument(document))
        {
            state.SkipWithError("the small document was not written");
            return;
        }
        program.push_back(document);
    }
    const std::vector<std::string> bare = {KELMORA_BENCH_BARE_WINDOW};
    const std::vector<std::string> furnished = {KELMORA_BENCH_FURNISHED_WINDOW, KELMORA_BENCH_TOP "res/icons"};
    std::vector<double> programSeconds, bareSeconds, furnishedSeconds;
    for (auto _ : state)
    {
        // One start of each, unmeasured, fills the caches and the home folder.
        TimeToFirstPage(program, home);
        TimeToFirstPage(bare, home);
        TimeToFirstPage(furnished, home);
        for (int i = 0; i < kRuns; ++i)
        {
            bareSeconds.push_back(TimeToFirstPage(bare, home));
            furnishedSeconds.push_back(TimeToFirstPage(furnished, home));
            programSeconds.push_back(TimeToFirstPage(program, home));
        }
    }
    if (*std::min_element(programSeconds.begin(), programSeconds.end()) < 0.0 ||
        *std::min_element(bareSeconds.begin(), bareSeconds.end()) < 0.0 ||
        *std::min_element(furnishedSeconds.begin(), furnishedSeconds.end()) < 0.0)
    {
        state.SkipWithError("a start never drew its page");
        return;
    }
    const double programMedian = Median(programSeconds);
    const double bareMedian = Median(bareSeconds);
    const double furnishedMedian = Median(furnishedSeconds);
    const double ratio = programMedian / furnishedMedian;
    state.counters["program_ms"] = programMedian * 1e3;
    state.counters["bare_ms"] = bareMedian * 1e3;
    state.counters["furnished_ms"] = furnishedMedian * 1e3;
    state.counters["ratio"] = ratio;
    state.counters["ratio_bare"] = programMedian / bareMedian;
    std::printf("start-up %s: program %.1f ms, furnished window %.1f ms, bare window %.1f ms (medians of %d), "
                "%.2fx the furnished window (goal <= %.0fx), %.2fx the bare one\n",
                withDocument ? "with the small document" : "with no document", programMedian * 1e3,
                furnishedMedian * 1e3, bareMedian * 1e3, kRuns, ratio, withDocument ? kDocumentGoal : kEmptyGoal,
                programMedian / bareMedian);
    CheckBenchGoal(state, withDocument ? "start-up with the small document" : "start-up with no document", ratio,
                   withDocument ? kDocumentGoal : kEmptyGoal);
}

void BM_StartupNoDocumentBesideFurnishedWindow(benchmark::State& state) { StartupBesideWindows(state, false); }
void BM_StartupSmallDocumentBesideFurnishedWindow(benchmark::State& state) { StartupBesideWindows(state, true); }
}   // namespace

BENCHMARK(BM_StartupNoDocumentBesideFurnishedWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartupSmallDocumentBesideFurnishedWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
