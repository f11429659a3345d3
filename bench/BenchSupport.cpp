/*
 * Builds what the benchmarks share: an application brain with its own home folder, a toolkit
 * window, filled documents, device runs with scripted or simulated hardware, and the timing of
 * program work beside a plain reference. A benchmark first gets the brain, then prepares data or
 * sources, times both sides and hands its figure to the goal checks. Those checks keep their
 * results in mutex-guarded globals, which the closing summary prints. Hooks and trace streams are
 * also process-wide, so the helper objects that set them clear them again when they are destroyed.
 */
#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <zlib.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/DeviceSourceClasses.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "core/data/GCellArray.h"
#include "core/data/GColumn.h"
#include "core/objects/GMessages.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/devices/GPortRef.h"
#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/foundation/GHooks.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GTrace.h"
#include "platform/MERNIO/MERNIOSimulation.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "core/pages/GPage.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// The folders this process made, removed when it ends.
std::vector<std::string>& BenchFolders()
{
    // The vector is allocated once and not deleted, because the exit handler still reads it. A
    // static vector first built after the handler was registered would be destroyed before that
    // handler ran.
    static auto* folders = new std::vector<std::string>;
    return *folders;
}

void RemoveBenchFolders()
{
    for (const std::string& folder : BenchFolders())
    {
        // The overload with an error code does not throw on a file system error, such as a folder
        // that can't be read. An exception leaving an exit handler would terminate the process and
        // leave the remaining folders behind.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

void RemoveAtExit(const std::string& folder)
{
    // The static's initializer runs once, so the handler is registered with the first folder and
    // later calls just add to the list.
    static const bool registered = std::atexit(RemoveBenchFolders) == 0;
    (void)registered;
    BenchFolders().push_back(folder);
}
}   // namespace

void EnsureBenchAppBrain()
{
    // A brain that exists already is kept, so each benchmark can call this without knowing which
    // ran first. The folder and environment settings below come before the constructor, because
    // the program looks at them while it starts.
    if (GetAppBrain() != nullptr)
        return;
    OSSetTopLevelFolder(cppstring(L"" KELMORA_BENCH_TOP));
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char home[] = "/tmp/kelmora-bench-home-XXXXXX";
    if (mkdtemp(home) != nullptr)
    {
        // The folder is registered as soon as it exists. The cache path below lies inside it, so
        // removing the home folder at exit takes the cache along.
        RemoveAtExit(home);
        OSSetPreferencesHomeFolder(ConvertUTF8ToWide(std::string(home) + "/"));
        // The temporary files and the recovery file the program looks for at
        // start are the benchmark's own, not those of the user's program.
        setenv("XDG_CACHE_HOME", (std::string(home) + "/cache").c_str(), 1);
    }
    // The brain is left to the end of the process, with no static destructor to run while other
    // statics go away.
    static GApplicationBrain* brain = new GApplicationBrain();
    (void)brain;
}

GMBLBrain* StartHeadlessDeviceBench()
{
    EnsureBenchAppBrain();
    // The steps go from the brain to what hangs on it: the device source classes are registered,
    // then a HeadlessSourceWindow made with the brain takes the main window's slot. Device code
    // can then run without the toolkit being started.
    RegisterDeviceSourceClasses();
    GApplicationBrain* brain = GetAppBrain();
    brain->SetOwnedObjectForTesting(kStdTypeMainWindow, new HeadlessSourceWindow(brain));
    return brain->GetMBLBrain();
}

// The thread that calls this counts as the main one, since its id is captured here. With
// mainSleeps false, a 5 ms sleep on it adds 5 to the counter and returns at once, while other
// threads really wait their 5 ms. The counter is held by pointer and must outlive the hook.
void CountMainThreadSleeps(std::atomic<int64_t>* slept, bool mainSleeps)
{
    SetSleepHook([slept, mainSleeps, mainThread = std::this_thread::get_id()](int milliseconds) {
        if (milliseconds <= 0)
            return;
        const bool main = std::this_thread::get_id() == mainThread;
        if (main)
            *slept += milliseconds;
        if (!main || mainSleeps)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    });
}

bool StartBenchToolkit()
{
    // The lambda runs once and its answer is kept, so a failed start, as with no display to open,
    // is not tried again and later calls return false too. The argument arrays are static because
    // the toolkit receives pointers to them and may change them.
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "kelmora_bench";
        static char* args[] = {name, nullptr};
        static char** argv = args;
        if (!gtk_init_check(&argc, &argv))
            return false;
        // Kept to the end of the process.
        static Gtk::Main* toolkit = new Gtk::Main(argc, argv);
        (void)toolkit;
        return true;
    }();
    return started;
}

bool StartBenchToolkitWithMainWindow()
{
    if (!StartBenchToolkit())
        return false;
    // The window is made on the first call and kept for the process. Its timers are stopped before
    // any event is handled, so that they don't add work to what a benchmark measures.
    static LXMainWindow* main = [] {
        auto* window = new LXMainWindow();
        window->StopTimers();
        return window;
    }();
    return main != nullptr;
}

// Returns null for a null page, when the toolkit did not start, when the page gets no canvas, or
// when the canvas still has no area after the wait. A caller must therefore test the result before
// drawing. The window stays shown afterwards.
LXPage* ShowBenchPageCanvas(GPage* page, int width, int height)
{
    if (page == nullptr || !StartBenchToolkitWithMainWindow())
        return nullptr;
    LXMainWindow* main = GetMainWindow();
    // A page made before the main window has no canvas yet.
    if (page->GetCanvas() == nullptr)
        page->OS_XInitOSUIObject();
    LXPage* canvas = page->GetCanvas();
    if (canvas == nullptr)
        return nullptr;
    main->move(0, 0);
    main->resize(width, height);
    main->show();
    page->Show();
    // The window system's answers (map, configure) are bounded in count.
    for (int pass = 0; pass < 2000; ++pass)
    {
        while (Gtk::Main::events_pending())
            Gtk::Main::iteration(false);
        // The round trip makes the display server handle the requests sent so far, so that its
        // answers can be picked up by the next pass.
        Gdk::Display::get_default()->sync();
        // Passes 0 to 200 accept just the requested size. From pass 201 on, a realized canvas of
        // any non-empty size will do, because a window manager may refuse the size asked for. With
        // 1 ms of sleep a pass, that switch comes after 0.2 s or more.
        const GRealRect& placement = canvas->GetPlacement();
        if (canvas->get_realized() && !placement.IsEmpty() &&
            ((int(placement.GetWidth()) == width && int(placement.GetHeight()) == height) || pass > 200))
            break;
        // The argument is in microseconds, so this waits 1 ms. All 2000 passes together sleep for
        // at least 2 s before the wait is given up.
        g_usleep(1000);
    }
    while (Gtk::Main::events_pending())
        Gtk::Main::iteration(false);
    return canvas->GetPlacement().IsEmpty() ? nullptr : canvas;
}

// The result can still be null, when the brain has no document or the document made no active
// page.
GPage* BenchActivePage()
{
    EnsureBenchAppBrain();
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain->GetActivePage();
    // A document benchmark before may have left the document without pages.
    if (page == nullptr && brain->GetDocument() != nullptr)
    {
        brain->GetDocument()->CreateFirstPage();
        page = brain->GetActivePage();
    }
    return page;
}

// The world is emptied and handed back even when there is no page, so a null return says nothing
// about the world pointer. All earlier data sets and columns are gone after this call, and
// pointers to them must not be used again.
GPage* EmptyBenchPage(GDataWorld** world)
{
    GPage* page = BenchActivePage();
    GApplicationBrain* brain = GetAppBrain();
    if (page != nullptr)
        page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    *world = brain->GetDataWorld();
    (*world)->DeleteAllChildren();
    return page;
}

// For work that is to be measured without drawing. The canvas is destroyed after the page was
// emptied, and invalidations still pending from both steps are then dropped so that they don't
// reach the benchmark.
GPage* EmptyBenchPageWithoutCanvas(GDataWorld** world)
{
    GPage* page = EmptyBenchPage(world);
    if (page != nullptr && page->GetCanvas() != nullptr)
        page->OS_XDestroyOSUIObject();
    ClearPendingInvalidations();
    return page;
}

double BenchSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both row numbers are inclusive. Rows 100 to 119 are announced as 100 and 119, not 100 and 120,
// so a caller holding a cell count passes the count less one, and there must be at least one new
// row.
void AnnounceBenchAppendedRows(GColumn* column, uint32_t first, uint32_t last)
{
    AppendedRowsRecord record;
    record.columnID = int32_t(column->GetID());
    record.firstRow = int32_t(first);
    record.lastRow = int32_t(last);
    record.appendedOnly = 1;
    column->Broadcast(kMsgRowsAppended, &record);
}

// Adds up the processor time of all threads of the process, so it can grow faster than the clock
// on the wall. Use it where work is spread over threads.
double BenchProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Counts the calling thread alone. Time spent asleep, or used by other threads on its behalf, is
// not in it, so start and end must be read on the same thread.
double BenchThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The run and pass figures are elapsed time, while run_cpu_us is processor time. tick_us is what
// remains of a run without its passes: a run of 500 us with 120 us of passes shows 380. A goal of
// 0 or less leaves the goal counter out.
void BenchRunTotals::SetCounters(benchmark::State& state, double goalRatio) const
{
    state.counters["run_us"] = PerRunMicroseconds(runSeconds);
    state.counters["run_cpu_us"] = PerRunMicroseconds(runCpuSeconds);
    state.counters["passes_us"] = PerRunMicroseconds(passSeconds);
    state.counters["tick_us"] = PerRunMicroseconds(runSeconds - passSeconds);
    state.counters["append_us"] = PerRunMicroseconds(referenceSeconds);
    state.counters["ratio"] = Ratio();
    if (goalRatio > 0.0)
        state.counters["goal_ratio"] = goalRatio;
}

double BenchRunTotals::MedianCpuRatio() const { return BenchMedian(cpuRatios); }

// Each round goes prepare, run, keep, reference, compare, and just run and reference are measured.
// With 9 runs there are 10 rounds for each iteration of the state, the first one uncounted.
// Figures are added to what totals already holds, so the caller passes in a fresh object. False
// means the state was given an error and the benchmark must end.
bool TimeRunsBesideReference(benchmark::State& state, int runs, const BenchRunBesideReference& steps,
                             BenchRunTotals* totals)
{
    // The steps answer with an error text, where empty means success. This turns a text into the
    // state's error and tells the caller to stop.
    const auto failed = [&state](const std::string& error) {
        if (error.empty())
            return false;
        state.SkipWithError(error.c_str());
        return true;
    };
    for (auto _ : state)
    {
        for (int r = 0; r <= runs; ++r)
        {
            state.PauseTiming();
            if (failed(steps.prepare()))
                return false;
            state.ResumeTiming();

            auto start = std::chrono::steady_clock::now();
            const double cpuStart = BenchThreadCpuSeconds();
            double passes = 0.0;
            // The run reports through the pointer how much of its time went into passes. Whether
            // it completed is not judged here but given to keep, which can turn it into an error.
            const bool completed = steps.run(&passes);
            const double cpu = BenchThreadCpuSeconds() - cpuStart;
            const double seconds = BenchSecondsSince(start);

            state.PauseTiming();
            // Runs before the reference, so that the run's results can be put aside for compare
            // while neither side's clock is going.
            if (failed(steps.keep(completed)))
                return false;
            state.ResumeTiming();

            start = std::chrono::steady_clock::now();
            const double referenceCpuStart = BenchThreadCpuSeconds();
            steps.reference();
            const double referenceCpu = BenchThreadCpuSeconds() - referenceCpuStart;
            const double reference = BenchSecondsSince(start);

            state.PauseTiming();
            if (failed(steps.compare()))
                return false;
            // The first run of each side is untimed.
            if (r > 0)
            {
                totals->runSeconds += seconds;
                totals->passSeconds += passes;
                totals->runCpuSeconds += cpu;
                totals->referenceSeconds += reference;
                // A reference too short for the processor clock reads 0 and gives no ratio. The
                // list of ratios can thus be shorter than the count of runs.
                if (referenceCpu > 0.0)
                    totals->cpuRatios.push_back(cpu / referenceCpu);
                ++totals->runs;
            }
            state.ResumeTiming();
        }
    }
    return true;
}

// The tick measures itself and returns its processor seconds, with a negative value meaning that
// it failed. The warm ticks are checked the same way but not counted. Time is handed over by
// SetIterationTime, so the benchmark has to be registered with manual time. On failure mean and
// median are left as they were.
bool TimeBenchTicks(benchmark::State& state, int warm, const std::function<double()>& tick, double* mean,
                    double* median, const std::function<void()>& afterWarm)
{
    for (int k = 0; k < warm; ++k)
        if (tick() < 0.0)
        {
            state.SkipWithError("a tick did not add its rows");
            return false;
        }
    if (afterWarm)
        afterWarm();
    double seconds = 0.0;
    std::vector<double> ticks;
    // Room for all iterations is taken before the loop, so the list does not reallocate between
    // ticks and disturb the caches.
    ticks.reserve(size_t(state.max_iterations));
    for (auto _ : state)
    {
        const double cpu = tick();
        if (cpu < 0.0)
        {
            state.SkipWithError("a tick did not add its rows");
            return false;
        }
        state.SetIterationTime(cpu);
        seconds += cpu;
        ticks.push_back(cpu);
    }
    *mean = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
    *median = BenchMedian(std::move(ticks));
    return true;
}

// The reference is not run when the program side fails. Nothing is recorded in either case.
bool BenchSidesByTurns::Warm(const std::function<bool()>& program, const std::function<bool()>& reference)
{
    return program() && reference();
}

// Both times are stored together after both sides succeeded. The two lists thus keep the same
// length and index i means the same turn in each, which MedianRatio relies on. The time given to
// the state is that of the program side alone.
bool BenchSidesByTurns::Turn(benchmark::State& state, const std::function<bool()>& program,
                             const std::function<bool()>& reference)
{
    double start = BenchThreadCpuSeconds();
    if (!program())
        return false;
    const double programSeconds = BenchThreadCpuSeconds() - start;
    start = BenchThreadCpuSeconds();
    if (!reference())
        return false;
    const double referenceSeconds = BenchThreadCpuSeconds() - start;
    state.SetIterationTime(programSeconds);
    fProgram.push_back(programSeconds);
    fReference.push_back(referenceSeconds);
    return true;
}

// Each turn's ratio is made first and the median taken afterwards, so a slow spell of the machine
// that hits both sides of a turn largely cancels out. Turns whose reference read 0 are left out.
double BenchSidesByTurns::MedianRatio() const
{
    std::vector<double> ratios;
    for (size_t i = 0; i < fProgram.size(); ++i)
        if (fReference[i] > 0.0)
            ratios.push_back(fProgram[i] / fReference[i]);
    return BenchMedian(std::move(ratios));
}

// For an even count this is the upper of the two middle values, not their mean: 1, 2, 3, 4 gives
// index 2 and so 3. The vector is taken by value because nth_element reorders it. No values give
// 0, which CheckBenchGoal treats as nothing measured.
double BenchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The share is processor time over the time the run stands for: 0.5 s of work for 10 simulated
// seconds is 0.05, shown as 5 %. The top rate is the points the device yields, as 4 points a row
// every 0.001 s make 4000 a second. Divisors of 0 give 0, and a goal of 0 or less means no check.
double ReportBenchRunShare(benchmark::State& state, const char* run, double points, double cpuSeconds,
                           double pointsPerRow, double topPeriod, double simulatedSeconds, double goalShare)
{
    const double share = simulatedSeconds > 0.0 ? cpuSeconds / simulatedSeconds : 0.0;
    state.counters["points_per_s"] = cpuSeconds > 0.0 ? points / cpuSeconds : 0.0;
    state.counters["top_rate_points_per_s"] = topPeriod > 0.0 ? pointsPerRow / topPeriod : 0.0;
    state.counters["cpu_share"] = share;
    if (goalShare > 0.0)
    {
        state.counters["goal_cpu_share"] = goalShare;
        CheckBenchGoal(state, std::string(run) + " share of a core at the top rate", share, goalShare, BenchUnit::Share);
    }
    return share;
}

// Prepares the smaller version of each column while the columns themselves stay at full size. The
// first column's count is used for all, so they must be equally long.
BenchRowsByTurns::BenchRowsByTurns(std::vector<GColumn*> columns, uint32_t baseRows) : fColumns(std::move(columns))
{
    const uint32_t rows = fColumns.empty() ? 0 : fColumns.front()->GetCellCount();
    for (GColumn* column : fColumns)
    {
        // The last rows, so that new rows go on from where the times end.
        GCellArray last = column->GetCells();
        // Cuts from the front: with 1,000,000 rows and a base of 1000 the first 999,000 go. A
        // column no longer than the base is kept whole.
        last.Erase(0, rows > baseRows ? size_t(rows - baseRows) : 0);
        fAway.push_back(std::move(last));
    }
}

// Exchanges the cells in the columns with those put aside. fAway holds the size that is not in
// use, so rows added or removed at one size are still there when that size comes back. Asking for
// the size already in use does nothing.
void BenchRowsByTurns::UseBase(bool base)
{
    if (base == fAtBase)
        return;
    for (size_t c = 0; c < fColumns.size(); ++c)
    {
        // The present cells must be taken before SetCells replaces them, and they go into fAway
        // after the other size has been read from there.
        GCellArray current = fColumns[c]->GetCells();
        fColumns[c]->SetCells(fAway[c]);
        // A store of the column's own, with room for more rows.
        fColumns[c]->ReserveCells(uint32_t(fColumns[c]->GetCellCount() + 4096));
        fAway[c] = std::move(current);
    }
    fAtBase = base;
}

// Compares like with like in time: each group of turn figures is set against the same group of the
// base. With a turn of 2, figures 4, 6, 8, 10 and a base of all 2, the upper medians 6 and 10 give
// ratios 3 and 5, and the result is 5. A turn of 0 gives no groups and so 0.
double BenchMedianTurnRatio(const std::vector<double>& figures, const std::vector<double>& base, size_t turn)
{
    std::vector<double> ratios;
    for (size_t first = 0; turn > 0 && first < figures.size() && first < base.size(); first += turn)
    {
        // The last group may be incomplete, and it also ends where the shorter list ends, so both
        // medians cover the same indices.
        const size_t end = std::min({first + turn, figures.size(), base.size()});
        const double under = BenchMedian(std::vector<double>(base.begin() + std::ptrdiff_t(first),
                                                             base.begin() + std::ptrdiff_t(end)));
        const double over = BenchMedian(std::vector<double>(figures.begin() + std::ptrdiff_t(first),
                                                            figures.begin() + std::ptrdiff_t(end)));
        if (under > 0.0)
            ratios.push_back(over / under);
    }
    return BenchMedian(std::move(ratios));
}

namespace
{
// One size of a tick run's columns: the figures of its timed ticks.
struct TickSide
{
    std::vector<double> ticks;
    std::vector<double> yardsticks;
    // Rows added by the kept ticks, counted in the first column. Each kept tick adds one entry to
    // both lists above.
    int64_t added = 0;
};

// Plain columns that take each tick's rows with AppendValue and announce
// them, the yardstick of a tick.
class TickYardstick
{
public:
    explicit TickYardstick(size_t count)
    {
        for (size_t c = 0; c < count; ++c)
        {
            fColumns.push_back(std::make_unique<GColumn>(nullptr));
            fColumns.back()->ReserveCells(4096);
        }
        fValues.resize(count);
    }
    // Processor seconds to append and announce rows [first, end) of the run's columns.
    double Time(const std::vector<GColumn*>& columns, uint32_t first, uint32_t end)
    {
        // The values are copied out before the clock starts, so reading the run's cells is not
        // charged to the yardstick.
        for (size_t c = 0; c < columns.size(); ++c)
        {
            fValues[c].clear();
            for (uint32_t row = first; row < end; ++row)
                fValues[c].push_back(columns[c]->GetCells()[row].value);
        }
        const double start = BenchThreadCpuSeconds();
        for (size_t c = 0; c < fColumns.size(); ++c)
        {
            GColumn* column = fColumns[c].get();
            const uint32_t at = column->GetCellCount();
            for (double value : fValues[c])
                column->AppendValue(value);
            // The last row is inclusive, which needs at least one appended row. The tick code
            // calls this after it has seen the count grow, so the range is not empty.
            AnnounceBenchAppendedRows(column, at, column->GetCellCount() - 1);
        }
        const double cpu = BenchThreadCpuSeconds() - start;
        // Emptied after the clock was read, once past 2048 rows, so the columns stay small however
        // many ticks run. At 20 rows a tick this happens after 103 ticks, at 2060 rows, well
        // within the 4096 reserved.
        for (auto& column : fColumns)
            if (column->GetCellCount() > 2048)
                column->ClearCells(false);
        return cpu;
    }

private:
    std::vector<std::unique_ptr<GColumn>> fColumns;
    std::vector<std::vector<double>> fValues;
};

}   // namespace

// Times a tick at n rows and, when n is above the base size, by turns with the same columns cut to
// the base size. The alternation lets the two sizes see the same state of the machine, so their
// ratio shows what the row count alone costs. Each kept tick is also followed by the yardstick on
// the same rows. False means the state holds an error and the figures are incomplete.
bool TimeBenchTicksByTurns(benchmark::State& state, int64_t n, const BenchTickRun& run, BenchTickFigures* figures)
{
    *figures = BenchTickFigures();
    figures->rows = n;
    const std::vector<GColumn*>& columns = run.columns;
    if (columns.empty() || run.turnTicks <= 0)
    {
        state.SkipWithError("no columns to tick");
        return false;
    }
    for (GColumn* column : columns)
    {
        // Each column must have reached n rows. Surplus rows are cut off so that the measured size
        // is exactly n, unless the run asked to keep its rows.
        if (int64_t(column->GetCellCount()) < n)
        {
            state.SkipWithError("the run did not collect its rows");
            return false;
        }
        if (int64_t(column->GetCellCount()) > n && !run.keepRows)
            column->DeleteCells(uint32_t(n), kColumnEnd);
    }
    // Messages left by the collection would otherwise be handled during the first ticks.
    DeleteAllPendingMessages();
    const bool turns = n > kBenchTickBaseRows;
    TickSide sides[2];
    std::vector<GColumn*> cut;
    // The run's other columns change size too, though their rows are not checked, so that the
    // whole run is short during a base turn. Without turns the list stays empty and changing sides
    // moves no cells.
    if (turns)
    {
        cut = columns;
        cut.insert(cut.end(), run.others.begin(), run.others.end());
    }
    BenchRowsByTurns sizes(cut, uint32_t(kBenchTickBaseRows));
    TickYardstick yardstick(columns.size());
    TickSide* current = &sides[0];
    // Side 0 is the full size and side 1 the base size. Cells and figures are switched together,
    // so a tick can't be filed under the wrong size.
    const auto use = [&](TickSide* side) {
        sizes.UseBase(side == &sides[1]);
        current = side;
    };
    bool failed = false;
    // One tick at the current side: its processor seconds, or false.
    const auto timed = [&](bool keep) -> bool {
        // The pass comes before the clock starts and is not part of the tick's time.
        run.pass();
        const uint32_t before = columns.front()->GetCellCount();
        const double start = BenchThreadCpuSeconds();
        run.tick();
        const double cpu = BenchThreadCpuSeconds() - start;
        const uint32_t count = columns.front()->GetCellCount();
        // A tick counts when it added at least one row and left all columns equally long. Anything
        // else ends the measurement, since the time would stand for other work.
        bool same = count > before;
        for (GColumn* column : columns)
            same = same && column->GetCellCount() == count;
        if (!same)
        {
            failed = true;
            return false;
        }
        if (keep)
        {
            current->ticks.push_back(cpu);
            // The yardstick must run before the new rows are deleted below, as it reads their
            // values from the columns. Taking it right after its tick keeps the pair close in
            // time.
            current->yardsticks.push_back(yardstick.Time(columns, before, count));
            current->added += int64_t(count - before);
        }
        // Removing the rows again keeps each tick at the same size. With keepRows the columns grow
        // from tick to tick instead.
        if (!run.keepRows)
        {
            for (GColumn* column : columns)
                column->DeleteCells(before, kColumnEnd);
        }
        DeleteAllPendingMessages();
        return true;
    };
    for (int k = 0; k < run.warm && !failed; ++k)
        timed(false);
    // The base size gets a full warm-up of its own, and the return to full size a shorter one,
    // because the swap brings in other memory that the caches don't hold yet.
    if (turns)
    {
        use(&sides[1]);
        for (int k = 0; k < run.warm && !failed; ++k)
            timed(false);
        use(&sides[0]);
        for (int k = 0; k < run.warmAfterTurn && !failed; ++k)
            timed(false);
    }
    sides[0].ticks.reserve(size_t(state.max_iterations));
    int64_t index = 0;
    for (auto _ : state)
    {
        if (failed)
            break;
        // A base turn comes before each group of full-size ticks. With 50 ticks a turn it runs at
        // iterations 0, 50 and 100, so base ticks 0 to 49 pair with full-size ticks 0 to 49. It
        // runs inside an iteration, but the state is told just the time of the full-size tick.
        if (turns && index % run.turnTicks == 0)
        {
            use(&sides[1]);
            for (int k = 0; k < run.warmAfterTurn && !failed; ++k)
                timed(false);
            for (int k = 0; k < run.turnTicks && !failed; ++k)
                timed(true);
            use(&sides[0]);
            for (int k = 0; k < run.warmAfterTurn && !failed; ++k)
                timed(false);
        }
        // The tick about to run lands at this index, which is how its time is found again for the
        // state.
        const size_t at = sides[0].ticks.size();
        if (!timed(true))
            break;
        state.SetIterationTime(sides[0].ticks[at]);
        ++index;
    }
    // Puts the full-size rows back before any return, after a failure too, so the caller gets its
    // columns at the size it passed in.
    use(&sides[0]);
    if (failed)
    {
        state.SkipWithError("a tick did not add its rows to every column");
        return false;
    }
    const TickSide& at = sides[0];
    double sum = 0.0;
    for (double tick : at.ticks)
        sum += tick;
    const double count = double(at.ticks.size());
    figures->mean = count > 0 ? sum / count : 0.0;
    figures->median = BenchMedian(at.ticks);
    figures->yardstick = BenchMedian(at.yardsticks);
    figures->overYardstick = BenchMedianTurnRatio(at.ticks, at.yardsticks, size_t(run.turnTicks));
    figures->rowsATick = count > 0 ? double(at.added) / count : 0.0;
    if (turns)
    {
        const TickSide& base = sides[1];
        // Rounds up so that an incomplete last turn counts: 120 ticks at 50 a turn give (120 + 49)
        // / 50, which is 3.
        figures->turns = int((at.ticks.size() + size_t(run.turnTicks) - 1) / size_t(run.turnTicks));
        figures->baseMedian = BenchMedian(base.ticks);
        figures->baseRowsATick = base.ticks.empty() ? 0.0 : double(base.added) / double(base.ticks.size());
        figures->flat = BenchMedianTurnRatio(at.ticks, base.ticks, size_t(run.turnTicks));
    }
    return true;
}

void ReportBenchTicks(benchmark::State& state, const char* run, const BenchTickFigures& figures, double tickMs,
                      double goalOverYardstick)
{
    const double share = figures.mean / (1e-3 * tickMs);
    const double overYardstick = figures.overYardstick;
    state.counters["rows"] = double(figures.rows);
    state.counters["cpu_share"] = share;
    state.counters["median_tick_us"] = 1e6 * figures.median;
    state.counters["yardstick_us"] = 1e6 * figures.yardstick;
    state.counters["tick/yardstick"] = overYardstick;
    state.counters["rows a tick"] = figures.rowsATick;
    // Stays empty when there were no turns, so the one printf below serves both cases.
    char flat[160] = "";
    if (figures.turns > 0)
    {
        state.counters["ratio to 10^3"] = figures.flat;
        state.counters["base_median_tick_us"] = 1e6 * figures.baseMedian;
        std::snprintf(flat, sizeof(flat),
                      "; by turns (%d) with %lld rows (median %.2f us): %.2f x (goal: flat)", figures.turns,
                      static_cast<long long>(kBenchTickBaseRows), 1e6 * figures.baseMedian, figures.flat);
    }
    char goal[48] = "";
    if (goalOverYardstick > 0.0)
        std::snprintf(goal, sizeof(goal), " (goal <= %.3g)", goalOverYardstick);
    std::printf("%s, the coordinator's %g ms tick at %lld rows: median %.2f us of processor time (%.3f %% of its "
                "interval), %.2f rows a tick, %.2f x the yardstick%s%s\n",
                run, tickMs, static_cast<long long>(figures.rows), 1e6 * figures.median, 100.0 * share,
                figures.rowsATick, overYardstick, goal, flat);
    const std::string name = std::string(run) + " at " + std::to_string(figures.rows) + " rows";
    if (goalOverYardstick > 0.0)
        CheckBenchGoal(state, name + ": median tick over its yardstick", overYardstick, goalOverYardstick);
    // The two sizes can be compared when their rows a tick differ by at most 5 %. At 20 rows a
    // tick, 20.5 at the base passes and 22 does not. The negated comparison also sends a figure
    // that is not a number to the error.
    if (figures.turns > 0)
    {
        // The two sizes must tick the same work.
        if (!(std::fabs(figures.baseRowsATick - figures.rowsATick) <= 0.05 * figures.rowsATick))
            FailBenchGoal(state, name + ": median tick against 10^3 rows",
                          "the ticks at " + std::to_string(kBenchTickBaseRows) + " rows added other rows a tick");
        else
            CheckBenchGoal(state, name + ": median tick against 10^3 rows", figures.flat, kBenchFlatGoal);
    }
}

// Nothing is reported after a failed timing, as the state already carries the error.
void TimeTicksAtRows(benchmark::State& state, int64_t n, const BenchTickRun& run, const char* name, double tickMs,
                     double goalOverYardstick)
{
    BenchTickFigures figures;
    if (TimeBenchTicksByTurns(state, n, run, &figures))
        ReportBenchTicks(state, name, figures, tickMs, goalOverYardstick);
}

// Returns the path with a slash at its end, ready for a file name. If no folder can be made the
// result is the shared temporary folder itself. That one is not registered for removal, because
// the exit handler deletes a registered folder with all its contents.
std::string MakeBenchFolder(const char* stem)
{
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        return std::string("/tmp/");
    RemoveAtExit(pattern);
    return pattern + "/";
}

// Replaces everything in the world. The reciprocal term gives many cells long fractions, so that
// writing and reading numbers costs what real data would: column 2, row 1 is 0.001 + 2.5 + 0.25 =
// 2.751, but row 0 is 2.8333 and so on.
void FillBenchDocument(GDataWorld* world)
{
    world->DeleteAllChildren();
    GDataSet* dataSet = world->NewDataSet(L"Bench");
    for (uint32_t c = 0; c < kBenchDocumentColumns; ++c)
    {
        GColumn* column = dataSet->NewColumn(L"C" + std::to_wstring(c));
        for (uint32_t i = 0; i < kBenchDocumentRows; ++i)
            column->AppendValue(double(i) * 0.001 + c * 1.25 + 1.0 / double(i + 3));
    }
}

// A document made here is placed in the brain, so later calls find the same one. The brain must
// exist before this is called.
GDocument* GetBenchDocument()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain->GetDocument();
    if (document == nullptr)
    {
        document = new GDocument(brain, true);
        brain->SetOwnedObjectForTesting(kStdTypeDocument, document);
    }
    return document;
}

// The old content is cleared before the file is opened, so a file that can't be opened gives false
// and leaves the document empty. Otherwise the result is what ParseOK holds after the messages
// were delivered.
bool ReadBenchDocumentFile(GDocument* document, const std::string& path)
{
    // As an open does: the pages and the data of the last read go first.
    document->ClearCurrentFile();
    document->ParseOK = true;
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in, true))
        return false;
    // The identifier remap belongs to one read: it is emptied before and applied after it. Entries
    // of an earlier file would otherwise be applied to the objects of this one.
    ClearObjectIDRemap();
    {
        // The reader works on the stream of ref, and the block ends its life before that stream is
        // closed.
        GFileIO reader(ref.GetStream(), 0, L"bench");
        GetAppBrain()->ReadFromFile(&reader);
    }
    ref.OSCloseFStream();
    ApplyObjectIDRemap();
    DeliverAllPendingMessages();
    return document->ParseOK;
}

// Counts the cells as well, so a read that ended well but brought in too few or too many does not
// pass as a valid run. The product is made in 64 bits to avoid overflow.
bool OpenBenchDocument(GDocument* document, GDataWorld* world, const std::string& path)
{
    return ReadBenchDocumentFile(document, path) &&
           world->GetTotalColumnPoints() == uint64_t(kBenchDocumentRows) * kBenchDocumentColumns;
}

// The setting is changed the way a user's settings file would, by writing a strings file and
// reading it in. The folder must end in a slash. The returned path belongs in the list given to
// EndBenchDocument, or the folder can't be removed there.
std::string UseBenchFileCompression(const std::string& folder, bool compressed)
{
    const std::string settings = folder + "Settings.txt";
    if (FILE* strings = std::fopen(settings.c_str(), "wb"))
    {
        std::fprintf(strings, "IDSX_FILE_USE_COMPRESSION \"%s\"\n", compressed ? "1" : "0");
        std::fclose(strings);
    }
    GetStringByKey(L"IDSX_SPACE");
    ReadStringsFromFile(ConvertUTF8ToWide(settings));
    // A number looked up before the file was read would otherwise keep being used in place of the
    // new setting.
    ResetNumberCacheForTesting();
    return settings;
}

// rmdir removes empty folders alone, so files has to name everything that was written there. The
// two resets then undo what UseBenchFileCompression put in the string table.
void EndBenchDocument(GDataWorld* world, const std::string& folder, const std::vector<std::string>& files)
{
    world->DeleteAllChildren();
    for (const std::string& file : files)
        std::remove(file.c_str());
    rmdir(folder.c_str());
    ResetStringTableForTesting();
    ResetNumberCacheForTesting();
}

namespace
{
// One line of the floor reader.
void ReadFloorLine(const char* line, const char* end, size_t* count, double* sum)
{
    while (line < end && (*line == ' ' || *line == '\t'))
        ++line;
    // One tag at the start of a line is passed over, so a tag followed by 3.5 yields 3.5. A tag
    // that does not close on its line holds no number.
    if (line < end && *line == '<')
    {
        const char* close = static_cast<const char*>(std::memchr(line, '>', size_t(end - line)));
        if (close == nullptr)
            return;
        line = close + 1;
    }
    if (line == end)
        return;
    char* stop = nullptr;
    // strtod has no length argument and stops at the 0 the caller has put at end. If it moved on
    // at all a number was read. Text after the number is ignored.
    const double value = std::strtod(line, &stop);
    if (stop != line)
    {
        *sum += value;
        ++*count;
    }
}
}   // namespace

// The least work that reading such a file can take: fetch chunks, split lines, parse and add up. A
// file that can't be opened gives 0, just as one without numbers does, so callers should compare
// the count with what they expect.
size_t ReadNumberLinesFloor(const std::string& path, bool compressed, double* sum)
{
    *sum = 0.0;
    gzFile zipped = nullptr;
    FILE* plain = nullptr;
    if (compressed)
        zipped = gzopen(path.c_str(), "rb");
    else
        plain = std::fopen(path.c_str(), "rb");
    if (zipped == nullptr && plain == nullptr)
        return 0;
    // The chunk keeps one byte more for the 0 that ends strtod's text.
    constexpr size_t kChunk = 1 << 16;
    // At most kChunk bytes are kept when a read starts and at most kChunk are added, so two chunks
    // and the closing 0 always fit.
    std::vector<char> buffer(2 * kChunk + 1);
    size_t kept = 0;
    size_t count = 0;
    for (;;)
    {
        if (kept > kChunk)
            kept = 0;   // a line longer than a chunk holds no number
        // gzread returns a negative number on an error and 0 at the end. Both leave the loop,
        // which is why the result is held in a signed type.
        const long got = compressed ? long(gzread(zipped, buffer.data() + kept, unsigned(kChunk)))
                                    : long(std::fread(buffer.data() + kept, 1, kChunk, plain));
        if (got <= 0)
            break;
        const size_t filled = kept + size_t(got);
        buffer[filled] = '\0';
        char* line = buffer.data();
        char* const end = buffer.data() + filled;
        for (;;)
        {
            char* newline = static_cast<char*>(std::memchr(line, '\n', size_t(end - line)));
            if (newline == nullptr)
                break;
            *newline = '\0';
            ReadFloorLine(line, newline, &count, sum);
            line = newline + 1;
        }
        // The unfinished line moves to the front so that the next chunk continues it. memmove is
        // needed because source and target can overlap.
        kept = size_t(end - line);
        std::memmove(buffer.data(), line, kept);
    }
    // The last line may have no newline after it and would be lost without this.
    if (kept > 0)
    {
        buffer[kept] = '\0';
        ReadFloorLine(buffer.data(), buffer.data() + kept, &count, sum);
    }
    if (compressed)
        gzclose(zipped);
    else
        std::fclose(plain);
    return count;
}

// The counterpart of the floor reader: format each value and write in chunks, with nothing else
// around it. Compressed files use level 1, the fastest zlib offers.
bool WriteNumberLinesFloor(const std::vector<double>& values, int precision, const std::string& path,
                           bool compressed, const std::string& prefix, const std::string& suffix)
{
    gzFile zipped = nullptr;
    FILE* plain = nullptr;
    if (compressed)
        zipped = gzopen(path.c_str(), "wb1");
    else
        plain = std::fopen(path.c_str(), "wb");
    if (zipped == nullptr && plain == nullptr)
        return false;
    constexpr size_t kChunk = 1 << 16;
    // The buffer is flushed once used reaches kChunk, so each line starts below that mark and has
    // 4096 bytes plus prefix and suffix to itself. That is ample for a number in general format at
    // the precisions BenchDocumentPrecision gives.
    std::vector<char> buffer(kChunk + 4096 + prefix.size() + suffix.size());
    size_t used = 0;
    auto flush = [&] {
        if (compressed)
            gzwrite(zipped, buffer.data(), unsigned(used));
        else
            std::fwrite(buffer.data(), 1, used, plain);
        used = 0;
    };
    for (double value : values)
    {
        char* out = buffer.data() + used;
        std::memcpy(out, prefix.data(), prefix.size());
        out += prefix.size();
        out = std::to_chars(out, buffer.data() + buffer.size(), value, std::chars_format::general, precision).ptr;
        std::memcpy(out, suffix.data(), suffix.size());
        out += suffix.size();
        *out++ = '\n';
        used = size_t(out - buffer.data());
        if (used >= kChunk)
            flush();
    }
    flush();
    if (compressed)
        return gzclose(zipped) == Z_OK;
    return std::fclose(plain) == 0;
}

// Syncing the file stores its contents, and syncing the folder stores the entry that names it,
// which a new file needs as well. The folder of /a is cut to /, and a path with no slash uses the
// current folder.
bool SyncFileAndFolderToDisk(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    bool synced = fsync(fd) == 0;
    close(fd);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd < 0)
        return false;
    // The folder's fsync stands first in the expression, so it is made even when the file's has
    // failed.
    synced = fsync(folderFd) == 0 && synced;
    close(folderFd);
    return synced;
}

// The default is 12 digits. The clamp ends at 17, since 17 significant digits are enough to bring
// any double back unchanged, and the result can thus be used directly as a precision.
int BenchDocumentPrecision()
{
    EnsureBenchAppBrain();
    return int(std::clamp(GetNumberByKey(L"IDSX_FILE_IO_PRECISION", 12), 1.0, 17.0));
}

// A quadratic over a quadratic with five parameters, the leading 1 of the denominator being fixed.
// When d is given it receives the five derivatives in the order of b, the last two by the quotient
// rule. At x = 0 the value is b[0], and d[0] is 1 with the others 0. The denominator must not be 0
// at x.
double BenchKirby2Model(double x, const double* b, double* d)
{
    const double n = b[0] + b[1] * x + b[2] * x * x;
    const double q = 1.0 + b[3] * x + b[4] * x * x;
    if (d != nullptr)
    {
        d[0] = 1.0 / q;
        d[1] = x / q;
        d[2] = x * x / q;
        d[3] = -n * x / (q * q);
        d[4] = -n * x * x / (q * q);
    }
    return n / q;
}

// Three decaying exponentials, with b holding amplitude and rate in pairs: b[0] and b[1], b[2] and
// b[3], b[4] and b[5]. At x = 0 the sum is b[0] + b[2] + b[4]. d may be null, else it needs six
// places in the same order.
double BenchLanczos1Model(double x, const double* b, double* d)
{
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        const double e = std::exp(-b[2 * k + 1] * x);
        sum += b[2 * k] * e;
        if (d != nullptr)
        {
            d[2 * k] = e;
            d[2 * k + 1] = -b[2 * k] * x * e;
        }
    }
    return sum;
}

// One decaying exponential above a constant. The derivative with respect to the offset b[2] is 1
// everywhere, and d may be null.
double BenchExponentialModel(double x, const double* b, double* d)
{
    const double e = std::exp(-b[1] * x);
    if (d != nullptr)
    {
        d[0] = e;
        d[1] = -b[0] * x * e;
        d[2] = 1.0;
    }
    return b[0] * e + b[2];
}

// Removes all sensors, so a caller adds its own after this. The very long duration keeps the run
// from reaching its end while it is measured. The end time is read back from the record, so both
// agree on whatever value the record kept.
void SetLongTimeBasedRun(GMBLBrain* coordinator, double period)
{
    coordinator->DeleteAllSensors();
    GCollectionRecord& record = coordinator->GetCollectionRecord();
    record.UserCollectMode = kCollectModeTimeBased;
    record.TimeUnit = 1;
    record.Continuous = false;
    record.TriggerEnabled = false;
    record.Repeat = false;
    record.SetSampleAtZero(true);
    record.SetDeltaT(period);
    record.SetMaxDuration(1e7);
    coordinator->SetRunEndTime(record.MaxDuration);
}

// --- Images -------------------------------------------------------------------------------------

BenchImage::BenchImage(int width, int height)
{
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo = cairo_create(surface);
    // Maps 72 pixels to one unit of the page: an image 720 wide spans 0 to 10. Together with the
    // resolution of 72 below, one point is one pixel.
    context.SetTransformation(GRealRect(0.0, 0.0, width / 72.0, height / 72.0),
                              GRealRect(0.0, 0.0, double(width), double(height)));
    context.SetCairo(cairo);
    context.Resolution = 72;
}

BenchImage::~BenchImage()
{
    // The context lets go of the cairo object before that is destroyed, as the context itself
    // lives on until the members are destroyed after this body.
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

void BenchImage::Clear()
{
    // Save and restore keep the caller's colour as it was. The flush is what cairo asks for before
    // its pixel memory is read directly, as Pixel does.
    cairo_save(cairo);
    cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
    cairo_paint(cairo);
    cairo_restore(cairo);
    cairo_surface_flush(surface);
}

// A point outside the image gives 0, 0, 0, which can't be told from a black pixel.
void BenchImage::Pixel(int x, int y, int* rgb) const
{
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return;
    // The stride is in bytes and may exceed four times the width, so the row is found with byte
    // arithmetic before it is read as 32-bit pixels. A pixel 0xFF204080 gives 32, 64 and 128. The
    // alpha in the top byte is ignored.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
    rgb[0] = int((argb >> 16) & 0xFF);
    rgb[1] = int((argb >> 8) & 0xFF);
    rgb[2] = int(argb & 0xFF);
}

// --- A collection through scripted handlers ---------------------------------------------------------

namespace
{
// The scripted handler prepared without its thread.
class ThreadlessHandler : public ScriptedCollectHandler
{
public:
    using ScriptedCollectHandler::ScriptedCollectHandler;
    // The qualified call goes to the base handler and passes over the scripted class's own
    // version. The benchmark then hands rows in on its own thread, so the work shows up in that
    // thread's processor time.
    int32_t PrepareForStart() override { return GMBLCollectHandler::PrepareForStart(); }
};

}   // namespace

GColumn* AddBenchColumn(GDataSet* dataSet, const cppstring& name)
{
    GColumn* column = dataSet->NewColumn(name);
    column->SetName(name, false);
    return column;
}

// Ties the two together in both directions: the column takes the sensor's source and the sensor
// takes the column's id. The sensor must already have its sourceID.
GColumn* AddBenchSensorColumn(GDataSet* dataSet, GMBLSensor* sensor, const cppstring& name)
{
    GColumn* column = AddBenchColumn(dataSet, name);
    column->userCreated = false;
    column->sensorColumn = true;
    column->sensorInputColumn = true;
    column->SetDataSourceID(sensor->sourceID);
    sensor->SetSensorColumnIDs({column->GetID()});
    return column;
}

std::vector<double> BenchColumnCells(const GColumn* column)
{
    std::vector<double> cells;
    cells.reserve(column->GetCellCount());
    for (const GCell& cell : column->GetCells())
        cells.push_back(cell.value);
    return cells;
}

// The destructor removes the hook and does not bring back an earlier one, so two of these objects
// should not overlap: the first to end would take the permission from both.
BenchUIAllowed::BenchUIAllowed() { SetCanUpdateUIHook([] { return true; }); }

BenchUIAllowed::~BenchUIAllowed() { SetCanUpdateUIHook(nullptr); }

// --- The device runs ------------------------------------------------------------------------------

GDataSet* StartBenchLatestRun(GMBLBrain* coordinator, double period, GColumn** time)
{
    // The world is emptied before the latest data set is looked for, so a new one is made and no
    // columns of an earlier run remain. Column pointers kept from such a run are invalid from here
    // on.
    GetAppBrain()->GetDataWorld()->DeleteAllChildren();
    SetLongTimeBasedRun(coordinator, period);
    GDataSet* latest = coordinator->FindOrCreateLatestDataSet();
    *time = AddBenchColumn(latest, L"Time");
    (*time)->userCreated = false;
    (*time)->matchTag = L"Time";
    return latest;
}

// Collecting ends before the things it uses are deleted: first the flag and the source, then
// sensors, sources and data. Messages are dropped last, because the deletions can queue more. A
// null source means that the caller has stopped its sources already. The source passed in must not
// be used afterwards.
void EndBenchRun(GMBLBrain* coordinator, GMBLSource* source)
{
    coordinator->SetCollectingFlag(false);
    if (source != nullptr)
        source->MBLStopCollection();
    coordinator->DeleteAllSensors();
    GetAppBrain()->GetSourceServer()->DeleteAllSources();
    GetAppBrain()->GetDataWorld()->DeleteAllChildren();
    DeleteAllPendingMessages();
}

BenchDeviceRun::BenchDeviceRun()
{
    EnsureBenchAppBrain();
    GetBenchDocument();
    // Traces go to a stream that is a member of this object, so the destructor has to detach it
    // before the member is gone.
    SetTraceDumpStream(&fTraces);
    fCoordinator = GetAppBrain()->GetMBLBrain();
}

BenchDeviceRun::~BenchDeviceRun() { SetTraceDumpStream(nullptr); }

// True tells the benchmark to return at once, with the first setup error as its message.
bool BenchDeviceRun::Skips(benchmark::State& state) const
{
    if (!fReady)
        state.SkipWithError(fError.c_str());
    return !fReady;
}

// Takes the outcome of a step and returns it unchanged, so it can wrap a condition: true means
// that the step succeeded. The first error stays: after a failed open, a missing sensor later does
// not replace the message. Once not ready, the run stays so.
bool BenchDeviceRun::Fail(bool ok, const char* error)
{
    if (!ok && fReady)
        fError = error;
    fReady = fReady && ok;
    return ok;
}

void BenchDeviceRun::StartLatestRun(double period) { latest = StartBenchLatestRun(fCoordinator, period, &time); }

// The source is given to the server before it is opened, so EndBenchRun removes it even when
// opening fails. OpenDevice returns 0 for success.
bool BenchDeviceRun::AddSource(GMBLSource* source, const GPortRef& port, const char* error)
{
    GetAppBrain()->GetSourceServer()->AddSource(source);
    source->InitDevice(port);
    return Fail(source->OpenDevice(port) == 0, error);
}

// Needs StartLatestRun first, as the columns go into the latest data set. Channels count from 1.
// Sensors and columns are appended in step, so the same index in both lists means the same
// channel.
bool BenchDeviceRun::AddVoltageSensors(GMBLSource* source, int count, std::vector<GMBLSensor*>* sensors,
                                       std::vector<GColumn*>* columns)
{
    SensorRecord entry;
    if (!Fail(GetSensorRecordByName(L"V5", &entry), "the sensor map has no 0-5 V sensor"))
        return false;
    for (int c = 1; c <= count; ++c)
    {
        auto* sensor = new GMBLSensor(entry, source->GetID(), c, entry.GetDefaultCalibration(entry.BaseID));
        fCoordinator->InsertSensor(sensor);
        source->SetupSensor(sensor);
        sensors->push_back(sensor);
        columns->push_back(AddBenchSensorColumn(latest, sensor, L"Potential " + ConvertLongToString(c)));
    }
    return true;
}

GColumn* BenchDeviceRun::ConnectPhotogate(GMBLSource* source, int32_t channel, int32_t sensorID)
{
    // Connecting can start live readouts, and so can the messages it leaves. They are stopped
    // before the delivery and again after it, so that none is running when the timed part begins.
    fCoordinator->ConnectSensorToChannel(source->GetID(), channel, L"KRT", sensorID, false);
    source->MBLStopLiveReadouts();
    DeliverAllPendingMessages();
    source->MBLStopLiveReadouts();
    GColumn* gate = FindColumnByID(fCoordinator->GetColumnIDForChannel(source->GetID(), channel));
    Fail(gate != nullptr, "the photogate got no column");
    return gate;
}

// Leaves sensors, columns and sources in place, unlike EndBenchRun, so that the same setup can be
// started again. Columns are emptied and the handler goes back to time 0 and not started.
void BenchDeviceRun::StopRun(GMBLSource* source, GMBLCollectHandler* handler, const std::vector<GColumn*>& columns)
{
    fCoordinator->SetCollectingFlag(false);
    source->MBLStopCollection();
    for (GColumn* column : columns)
        column->ClearData();
    handler->SetStartTime(0.0);
    handler->SetStartedFlag(false);
}

BenchHandheldClock::BenchHandheldClock(int64_t startMicros)
    : fNow(std::make_shared<std::atomic<int64_t>>(startMicros))
{
    // Each hook holds its own share of the counter, so the counter lives as long as anything can
    // still call them. A sleep does not wait but moves the clock on: 5 ms adds 5000 us, and a
    // negative time adds nothing.
    SetClockHook([now = fNow] { return now->load(); });
    SetSleepHook([now = fNow](int milliseconds) { *now += int64_t(milliseconds > 0 ? milliseconds : 0) * 1000; });
    MERNIOSim_Reset();
    MERNIOSim_SetCallLog(0);
    // The simulated library takes its time from the program's clock and sleep calls, so both sides
    // move along one time line.
    MERNIOSim_SetTimeHooks([] { return GetClockMicroseconds(); }, [](int32_t ms) { OSSleepMilliseconds(ms); });
}

BenchHandheldClock::~BenchHandheldClock()
{
    // The simulation is reset and cut off from the program's clock first, and the clock and sleep
    // hooks go afterwards.
    MERNIOSim_Reset();
    MERNIOSim_SetTimeHooks(nullptr, nullptr);
    SetSleepHook(nullptr);
    SetClockHook(nullptr);
}

std::string BenchRows::FirstDifference(const GColumn* time, const std::vector<GColumn*>& columns, double tolerance,
                                       const char* source) const
{
    // Written as a negated comparison so that a value that is not a number counts as a difference.
    // A tolerance of 0 asks for equal values.
    const auto differs = [tolerance](double a, double b) { return !(std::fabs(a - b) <= tolerance); };
    const std::vector<double> stored = BenchColumnCells(time);
    if (stored.size() != times.size())
        return "the time column holds " + std::to_string(stored.size()) + " rows, not " +
               std::to_string(times.size());
    for (size_t k = 0; k < stored.size(); ++k)
        if (differs(stored[k], times[k]))
            return "row " + std::to_string(k) + " holds the time " + std::to_string(stored[k]) + ", not " +
                   std::to_string(times[k]) + " as " + source;
    // Compares the columns both sides have and reports a differing number of columns at the end,
    // so a wrong cell is named first. Rows are numbered from 0 in the messages, sensor columns
    // from 1.
    for (size_t c = 0; c < columns.size() && c < values.size(); ++c)
    {
        const std::vector<double> cells = BenchColumnCells(columns[c]);
        if (cells.size() != values[c].size())
            return "sensor column " + std::to_string(c + 1) + " holds " + std::to_string(cells.size()) +
                   " rows, not " + std::to_string(values[c].size());
        for (size_t k = 0; k < cells.size(); ++k)
            if (differs(cells[k], values[c][k]))
                return "row " + std::to_string(k) + " of sensor column " + std::to_string(c + 1) + " holds " +
                       std::to_string(cells[k]) + ", not " + std::to_string(values[c][k]) + " as " + source;
    }
    return columns.size() == values.size() ? std::string() : std::string("the run has other sensor columns");
}

// The plain side of a run: the same rows appended cell by cell. values must have an entry for each
// column, as long as times.
void BenchRows::AppendTo(GColumn* time, const std::vector<GColumn*>& columns) const
{
    for (size_t k = 0; k < times.size(); ++k)
    {
        time->AppendValue(times[k]);
        for (size_t c = 0; c < columns.size(); ++c)
            columns[c]->AppendValue(values[c][k]);
    }
}

// The columns are emptied whatever the comparison found, so the next run starts from none. An
// empty text means that all rows agree to within 1e-9.
std::string BenchRows::CheckAndEmpty(GColumn* time, const std::vector<GColumn*>& columns, const char* source) const
{
    const std::string difference = FirstDifference(time, columns, 1e-9, source);
    time->ClearData();
    for (GColumn* column : columns)
        column->ClearData();
    return difference;
}

// Uses no tolerance, because these cells were copied and not calculated again.
std::string BenchRows::CheckAppended(const GColumn* time, const std::vector<GColumn*>& columns) const
{
    const std::string difference = FirstDifference(time, columns, 0.0, "the run stored");
    return difference.empty() ? difference : "the appended columns hold other rows than the run: " + difference;
}

// Writing the rows once makes the system provide the reserved memory here, and not during the
// first timed run. The 1000 extra cells leave room for a run that goes a little over.
void ReserveBenchCells(const std::vector<GColumn*>& columns, size_t rows)
{
    for (GColumn* column : columns)
    {
        column->ReserveCells(uint32_t(rows + 1000));
        for (size_t row = 0; row < rows; ++row)
            column->AppendValue(0.0);
        column->ClearData();
    }
}

// Moves a run's result out for a later comparison: the values are copied and the columns left
// empty for the next run.
std::vector<std::vector<double>> TakeBenchColumnCells(const std::vector<GColumn*>& columns)
{
    std::vector<std::vector<double>> cells;
    for (GColumn* column : columns)
    {
        cells.push_back(BenchColumnCells(column));
        column->ClearData();
    }
    return cells;
}

// The first index is the column, the second the row. Unlike in BenchRows, two cells that are both
// not a number agree here, since a calculated column can rightly have such cells. An empty text
// means no difference.
std::string FirstBenchDifference(const std::vector<std::vector<double>>& program,
                                 const std::vector<std::vector<double>>& reference,
                                 const std::vector<std::string>& names, const char* referenceGives)
{
    if (program.size() != reference.size() || program.size() != names.size())
        return "the program has " + std::to_string(program.size()) + " columns, the reference " +
               std::to_string(reference.size());
    for (size_t c = 0; c < program.size(); ++c)
    {
        if (program[c].size() != reference[c].size())
            return "the " + names[c] + " column holds " + std::to_string(program[c].size()) +
                   " rows, the reference " + std::to_string(reference[c].size());
        for (size_t k = 0; k < program[c].size(); ++k)
            if (!(std::fabs(program[c][k] - reference[c][k]) <= 1e-9 ||
                  (std::isnan(program[c][k]) && std::isnan(reference[c][k]))))
                return "row " + std::to_string(k) + " of the " + names[c] + " column holds " +
                       std::to_string(program[c][k]) + ", " + referenceGives + " " + std::to_string(reference[c][k]);
    }
    return std::string();
}

// --- A raw link to a simulated box ----------------------------------------------------------------

BenchBoxLink::BenchBoxLink(const GPortRef& port)
    : fDevice(std::make_unique<GUSBBulkPipeDevice>(kStdTypeDeviceIOUSBTessora, nullptr, port))
{
    // Endpoints and callback are set before the device is opened, so the first bytes that arrive
    // have somewhere to go. The callback gets this object's address, so the object must stay in
    // place while the device is open.
    fDevice->SetEndpoints(GUSBTessoraDevice::kInEndpoint, GUSBTessoraDevice::kOutEndpoint);
    fDevice->SetPacketMode(false);
    fDevice->SetReadCallback(&BenchBoxLink::Callback, this);
    fOpen = fDevice->Open(nullptr) == 0;
}

BenchBoxLink::~BenchBoxLink()
{
    if (fOpen)
        fDevice->Close();
}

// Write takes the length in count and leaves there the number of bytes sent. A part of a command
// counts as a failure, as does a link that did not open.
bool BenchBoxLink::Write(const std::string& command)
{
    uint32_t count = uint32_t(command.size());
    return fOpen && fDevice->Write(reinterpret_cast<const uint8_t*>(command.data()), &count) == 0 &&
           count == command.size();
}

// The swap empties the list while the lock is held for just a moment, so the reading side is
// hardly kept waiting. Chunks come in the order of arrival.
std::vector<BenchBoxLink::Bytes> BenchBoxLink::Take()
{
    std::lock_guard<std::mutex> lock(fMutex);
    std::vector<Bytes> taken;
    taken.swap(fChunks);
    return taken;
}

int32_t BenchBoxLink::Callback(uint8_t* bytes, int32_t count, void* context)
{
    auto* link = static_cast<BenchBoxLink*>(context);
    // The callback may come on another thread than Take, hence the lock. The bytes are copied, so
    // the device's buffer need not last beyond this call.
    std::lock_guard<std::mutex> lock(link->fMutex);
    link->fChunks.emplace_back(bytes, bytes + count);
    return 0;
}

BenchCollectionEngine::BenchCollectionEngine(int sourceCount, double startTime, double period, double fastestPeriod,
                                             double (*value)(int, int64_t))
    : fValue(value)
{
    EnsureBenchAppBrain();
    GetBenchDocument();
    fCoordinator = GetAppBrain()->GetMBLBrain();
    latest = StartBenchLatestRun(fCoordinator, period, &time);
    GSourceServer* server = GetAppBrain()->GetSourceServer();
    SensorRecord entry;
    GetSensorRecordByName(L"V10", &entry);
    // Columns are filed source by source, so channel c of source s is at s * kSensors + c - 1. The
    // handler gets its start time before the source is prepared and started, and sources and
    // handlers share the same index.
    for (int s = 0; s < sourceCount; ++s)
    {
        auto* source = new ScriptedSource(kStdTypeSourceMBLTessora, server);
        server->AddSource(source);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/bench", L"Bench", 2295, 1));
        device->fastestPeriod = fastestPeriod;
        source->AttachDevice(device);
        for (int c = 1; c <= kSensors; ++c)
        {
            auto* sensor = new GMBLSensor(entry, source->GetID(), c, entry.GetDefaultCalibration(entry.BaseID));
            fCoordinator->InsertSensor(sensor);
            columns.push_back(
                AddBenchSensorColumn(latest, sensor, L"V" + std::to_wstring(s) + L"." + std::to_wstring(c)));
        }
        auto* handler = new ThreadlessHandler(source);
        source->SetCollectHandler(handler);
        handler->SetStartTime(startTime);
        source->MBLPrepareForStart();
        source->MBLStartCollection();
        sources.push_back(source);
        handlers.push_back(handler);
    }
    DeliverAllPendingMessages();
}

// Each source is stopped here, so EndBenchRun gets none to stop and goes on to delete them.
BenchCollectionEngine::~BenchCollectionEngine()
{
    for (ScriptedSource* source : sources)
        source->MBLStopCollection();
    EndBenchRun(fCoordinator, nullptr);
}

// Rows are laid out one after another, each with kSensors values: rows 100 and 101 give all values
// of row 100, then all of row 101. All handlers get the same values. The vector is a member, so
// its memory is reused from call to call.
void BenchCollectionEngine::HandRows(int64_t first, int count)
{
    fRows.clear();
    for (int64_t row = first; row < first + count; ++row)
        for (int s = 0; s < kSensors; ++s)
            fRows.push_back(fValue(s, row));
    for (GMBLCollectHandler* handler : handlers)
        handler->DoProcessMultiplePoints(fRows, false, false);
}

// The second half of a tick: HandRows leaves rows with the handlers, and here each source
// processes what it has collected.
void BenchCollectionEngine::TakeRows()
{
    for (ScriptedSource* source : sources)
        source->MBLProcessCollectedData();
}

namespace
{
struct BenchGoal
{
    std::string what;
    double figure = 0.0;
    double goal = 0.0;
    BenchUnit unit = BenchUnit::Ratio;
    // Not empty: the goal ended its benchmark with this error.
    std::string error;
};
std::mutex gBenchGoalsMutex;
// Texts are added and not removed, because a run's counter holds a text's position in this list.
std::vector<std::string> gBenchGoalMisses;
std::vector<BenchGoal> gBenchGoals;

// Keeps the goal (a goal checked again under its name takes the place of
// the one kept) and, when missed or in error, names it in the run's
// counters as its first miss.
void KeepBenchGoal(benchmark::State& state, const BenchGoal& goal, bool met)
{
    std::lock_guard<std::mutex> lock(gBenchGoalsMutex);
    // A benchmark may be run several times while its iterations are settled. Replacing by name
    // leaves one line a goal in the summary, with the figures of the last run.
    auto same = std::find_if(gBenchGoals.begin(), gBenchGoals.end(),
                             [&](const BenchGoal& kept) { return kept.what == goal.what; });
    if (same != gBenchGoals.end())
        *same = goal;
    else
        gBenchGoals.push_back(goal);
    if (met)
        return;
    // The run goes on: an early run that only settles the number of
    // iterations is not reported, and the run that is reported names its
    // first miss as its error (`TakeBenchGoalMiss`).
    std::string text = goal.what + ": ";
    if (!goal.error.empty())
        text += goal.error;
    else
        text += FormatBenchFigure(goal.figure, goal.unit) + " misses its goal of " +
                FormatBenchFigure(goal.goal, goal.unit);
    // A counter can hold just a number, so it carries the position of the text, counted from 1. A
    // second miss in the same run is found in the summary but does not replace the first here.
    if (state.counters.find(kBenchGoalMissCounter) == state.counters.end())
    {
        gBenchGoalMisses.push_back(text);
        state.counters[kBenchGoalMissCounter] = double(gBenchGoalMisses.size());
    }
}
}   // namespace

std::string FormatBenchFigure(double figure, BenchUnit unit)
{
    // The units are picked by the enum's value, so their order must match that of BenchUnit. A
    // share of 0.05 is shown as 5.00 %, 12.34 as 12.3 and 1234.6 as 1235.
    static const char* const units[] = {" x", " %", " ns", " us", " ms", " s", " B"};
    const double shown = unit == BenchUnit::Share ? 100.0 * figure : figure;
    char text[64];
    if (!std::isfinite(shown))
        std::snprintf(text, sizeof text, "%s", std::isnan(shown) ? "none" : "infinite");
    else if (std::fabs(shown) >= 1000.0)
        std::snprintf(text, sizeof text, "%.0f", shown);
    else
        std::snprintf(text, sizeof text, "%#.3g", shown);
    std::string result = text;
    // "%#g" keeps a point at the end of a whole number.
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    return result + units[int(unit)];
}

// Smaller is better, and a figure equal to its goal meets it. Nothing is kept for a benchmark that
// already ended with an error.
bool CheckBenchGoal(benchmark::State& state, const std::string& what, double figure, double goal, BenchUnit unit)
{
    if (state.error_occurred())
        return false;
    // A figure of 0 would meet any goal though nothing was measured, so it is kept as an error.
    // The negated comparison catches a value that is not a number as well.
    if (!(figure > 0.0) || !std::isfinite(figure))
    {
        FailBenchGoal(state, what,
                      figure == 0.0 ? std::string("a figure of 0: nothing was measured, or its floor was 0")
                                    : "no figure (" + FormatBenchFigure(figure, unit) + "): its floor was 0");
        return false;
    }
    const bool met = figure <= goal;
    KeepBenchGoal(state, BenchGoal{what, figure, goal, unit, std::string()}, met);
    state.counters["goal_ratio"] = goal;
    return met;
}

void FailBenchGoal(benchmark::State& state, const std::string& what, const std::string& error)
{
    if (!state.error_occurred())
        KeepBenchGoal(state, BenchGoal{what, 0.0, 0.0, BenchUnit::Ratio, error}, false);
}

// The smallest size runs first and stores its figure through base, and larger sizes are divided by
// it: 2.2 us over a base of 2.0 us is checked as 1.1. The caller keeps base between runs and
// starts it at 0, which stands for no usable base.
void CheckBenchFlat(benchmark::State& state, const std::string& what, double figure, bool isBase, double* base)
{
    if (isBase)
    {
        *base = figure > 0.0 && std::isfinite(figure) ? figure : 0.0;
        if (*base == 0.0)
            FailBenchGoal(state, what, "the base of the flat-in-N check measured nothing");
    }
    else if (!(*base > 0.0))
        FailBenchGoal(state, what, "no base: the smallest N did not run, or ended with an error");
    else
        CheckBenchGoal(state, what, figure / *base, kBenchFlatGoal);
}

bool TakeBenchGoalMiss(benchmark::UserCounters* counters, std::string* message)
{
    const auto miss = counters->find(kBenchGoalMissCounter);
    if (miss == counters->end())
        return false;
    // An aggregate of repetitions holds a figure made of their indices.
    const double value = miss->second.value;
    // A position is a whole number. An average of positions 1 and 2 is 1.5, which differs from its
    // whole part 1, so the general text is used and not the wrong goal's.
    const size_t index = size_t(value);
    counters->erase(miss);
    std::lock_guard<std::mutex> lock(gBenchGoalsMutex);
    *message = double(index) == value && index >= 1 && index <= gBenchGoalMisses.size()
                   ? gBenchGoalMisses[index - 1]
                   : "a repetition missed a goal";
    return true;
}

// Returns misses and errors together, so 0 means that every kept goal was met.
int PrintBenchGoalSummary()
{
    std::lock_guard<std::mutex> lock(gBenchGoalsMutex);
    int missed = 0;
    int errors = 0;
    std::printf("\nGoals\n%-78s %12s %12s  %s\n", "benchmark", "figure", "goal", "met");
    for (const BenchGoal& goal : gBenchGoals)
    {
        // Failed goals hold 0 as figure and as goal, which the comparison below would count as
        // met, so they are handled first.
        if (!goal.error.empty())
        {
            ++errors;
            std::printf("%-78s %12s %12s  ERROR: %s\n", goal.what.c_str(), "-", "-", goal.error.c_str());
            continue;
        }
        const bool met = goal.figure <= goal.goal;
        missed += met ? 0 : 1;
        std::printf("%-78s %12s %12s  %s\n", goal.what.c_str(), FormatBenchFigure(goal.figure, goal.unit).c_str(),
                    FormatBenchFigure(goal.goal, goal.unit).c_str(), met ? "yes" : "NO");
    }
    std::printf("%d of %zu goals missed, %d ended with an error\n", missed, gBenchGoals.size(), errors);
    return missed + errors;
}
