// Start-up beside a plain gtkmm window that shows what the program's first
// page shows (its menu bar, toolbar, status line and a line of text), and
// beside a bare gtkmm window of the same size: the spawn to the page final
// (the program's "Page final" line, which names the seconds of the page's
// last drawing and of the moment it saw that nothing more was due; the
// windows draw once and say "First page drawn"), with no document and with
// a small document of five pages holding every kind of box.  The line must
// name the objects of the document's first page.  Runs alternate between
// the programs; the medians are compared with the goals (against the
// furnished window).  Then a few starts of the program watched from outside:
// its page window's pixels grabbed from the display over and over, the last
// change against the final line.  Needs a display (DISPLAY).  Each start has
// a home and runtime folder of the benchmark's own.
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
#include <functional>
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
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/pageobjects/GUIObject.h"

// After the program's headers: Xlib's macros (None, Status) would clash.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace
{
constexpr int kRuns = 10;
// Starts watched from outside after the timed ones.
constexpr int kWatchedRuns = 3;
constexpr double kEmptyGoal = 2.0;
constexpr double kDocumentGoal = 3.0;
// A start that has not drawn its page by then is a failure.
constexpr double kTimeoutSeconds = 20.0;

// What a start showed: seconds from the spawn to its page final and to its
// first page drawn (negative: never), and the objects the final line names.
struct StartFigures
{
    double final = -1.0;
    double first = -1.0;
    long objects = -1;
    // The program's own stamps of the page's last drawing and of the moment
    // it said so.
    double drawnStamp = 0.0;
    double seenStamp = 0.0;
    double workStamp = 0.0;
    // Seconds from the spawn to the line's arrival: by then the program had
    // seen everything it drew reach the display.
    double lineArrived = -1.0;
    // The page's rows in the program's window, from the final line.
    int pageTop = -1;
    int pageHeight = 0;
};

// The number after the text in the line that holds it; false when none.
bool NumberAfter(const std::string& text, const std::string& line, const char* after, double* value)
{
    const size_t at = text.find(line);
    if (at == std::string::npos)
        return false;
    const size_t end = text.find('\n', at);
    const std::string whole = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t number = whole.find(after);
    if (number == std::string::npos)
        return false;
    char* stop = nullptr;
    *value = std::strtod(whole.c_str() + number + std::strlen(after), &stop);
    return stop != whole.c_str() + number + std::strlen(after);
}

// The process's largest viewable top-level window (by its _NET_WM_PID), or
// 0: its child windows are the toolkit's own, drawn into it.
Window FindProgramWindow(Display* display, pid_t pid)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    unsigned largest = 0;
    if (property == 0 || XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned c = 0; c < count; ++c)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XWindowAttributes attributes;
        if (XGetWindowProperty(display, children[c], property, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr && items == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid &&
            XGetWindowAttributes(display, children[c], &attributes) != 0 && attributes.map_state == IsViewable &&
            unsigned(attributes.width) * unsigned(attributes.height) > largest)
        {
            largest = unsigned(attributes.width) * unsigned(attributes.height);
            found = children[c];
        }
        if (data != nullptr)
            XFree(data);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// A start watched from outside: the program's window grabbed from the
// display again and again, each grab kept as a hash of each pixel row.
struct ScreenWatch
{
    Display* display = nullptr;
    struct Grab
    {
        double start = 0.0;
        double end = 0.0;
        std::vector<uint64_t> rows;
    };
    std::vector<Grab> grabs;

    void Take(pid_t pid, const std::function<double()>& clock)
    {
        Grab grab;
        grab.start = clock();
        // A window that goes while it is looked at is no error of the benchmark.
        gdk_error_trap_push();
        XImage* image = nullptr;
        XWindowAttributes attributes;
        const Window window = FindProgramWindow(display, pid);
        if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0)
            image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
        gdk_flush();
        gdk_error_trap_pop();
        if (image == nullptr)
            return;
        for (int row = 0; row < image->height; ++row)
        {
            uint64_t hash = 1469598103934665603ull;
            for (int column = 0; column < image->width; ++column)
                hash = (hash ^ uint64_t(XGetPixel(image, column, row) & 0xffffff)) * 1099511628211ull;
            grab.rows.push_back(hash);
        }
        XDestroyImage(image);
        grab.end = clock();
        grabs.push_back(std::move(grab));
    }

    // The grab that last saw rows [top, bottom) change, or -1: the change
    // came after the start of the grab before it and before its end.
    int LastChange(int top, int bottom) const
    {
        int last = -1;
        for (size_t g = 1; g < grabs.size(); ++g)
        {
            const std::vector<uint64_t>& a = grabs[g - 1].rows;
            const std::vector<uint64_t>& b = grabs[g].rows;
            bool changed = a.size() != b.size();
            for (int row = top; !changed && row < bottom && size_t(row) < b.size(); ++row)
                changed = a[size_t(row)] != b[size_t(row)];
            if (changed)
                last = int(g);
        }
        return last;
    }
};

// The start of the command: seconds from the spawn to its lines on its
// standard output ("Page final" when `final`, else "First page drawn"),
// or negative values when they never came.  The child ends with SIGTERM
// afterwards and is waited for.  Spawned, not forked: a fork copies the
// page tables of this process, whose memory grows through a whole run
// (15 ms a start after the memory benchmarks), and would count that copy
// in both programs' times.  With a watch, the page window's pixels are
// grabbed until a second after the line.
StartFigures TimeToFinalPage(const std::vector<std::string>& command, const std::string& home, bool final,
                             ScreenWatch* watch = nullptr)
{
    StartFigures figures;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return figures;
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
        return figures;
    }
    const auto clock = [&start] { return BenchSecondsSince(start); };
    const char* const awaited = final ? "Page final" : "First page drawn";
    std::string text;
    char buffer[4096];
    double arrived = -1.0;
    for (;;)
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(pipeEnds[0], &readable);
        // Watched, the pipe is looked at between grabs.
        timeval wait{watch != nullptr ? 0 : 1, 0};
        if (select(pipeEnds[0] + 1, &readable, nullptr, nullptr, &wait) > 0)
        {
            const ssize_t n = read(pipeEnds[0], buffer, sizeof(buffer));
            if (n <= 0)
                break;
            const bool hadFirst = text.find("First page drawn") != std::string::npos;
            text.append(buffer, size_t(n));
            if (!hadFirst && text.find("First page drawn") != std::string::npos)
                figures.first = clock();
            if (arrived < 0.0 && text.find(awaited) != std::string::npos &&
                text.find('\n', text.find(awaited)) != std::string::npos)
                arrived = clock();
        }
        if (watch != nullptr)
            watch->Take(child, clock);
        if (arrived >= 0.0 && (watch == nullptr || clock() > arrived + 1.0))
            break;
        if (clock() > kTimeoutSeconds)
            break;
    }
    figures.lineArrived = arrived;
    if (arrived >= 0.0 && !final)
        figures.final = arrived;
    else if (arrived >= 0.0 && NumberAfter(text, "Page final", "Page final ", &figures.drawnStamp) &&
             NumberAfter(text, "Page final", "seen ", &figures.seenStamp))
    {
        // The line comes when the program saw nothing more due; the page was
        // final at its last drawing, that much earlier by the program's clock.
        figures.final = arrived - std::max(0.0, figures.seenStamp - figures.drawnStamp);
        NumberAfter(text, "Page final", "the work put off done ", &figures.workStamp);
        double objects = -1.0;
        if (NumberAfter(text, "Page final", ", with ", &objects))
            figures.objects = long(objects);
        const size_t at = text.find("the page at ", text.find("Page final"));
        int x = 0, y = 0, width = 0, height = 0;
        if (at != std::string::npos &&
            std::sscanf(text.c_str() + at, "the page at %d,%d %dx%d", &x, &y, &width, &height) == 4)
        {
            figures.pageTop = y;
            figures.pageHeight = height;
        }
        if (text.find("still busy") != std::string::npos)
            figures.objects = -2;
    }
    kill(child, SIGTERM);
    // The rest of its output is drained so that it never blocks on the pipe.
    while (read(pipeEnds[0], buffer, sizeof(buffer)) > 0)
        ;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return figures;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// Every kind of box a person inserts, by its insert command.
const int kInsertCommands[] = {197, 198, 199, 395, 396, 397, 398, 402, 403, 407, 408, 227};

// The visible objects of the page.
long VisibleObjects(GPage* page)
{
    long count = 0;
    for (GStdObject* child : page->GetChildren())
        if (auto* object = dynamic_cast<GUIObject*>(child); object != nullptr && object->IsVisible())
            ++count;
    return count;
}

// The visible objects of the first page of a new document, as the program
// makes it when it starts with none.
long NewDocumentObjects()
{
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    GDocument* document = GetBenchDocument();
    uint32_t dataSetID = world->NewDefaultDataSet();
    document->Message(kMsgBuildDefaultPageObjects, &dataSetID);
    DeliverAllPendingMessages();
    GPage* page = BenchActivePage();
    const long count = page != nullptr ? VisibleObjects(page) : -1;
    EmptyBenchPage(&world);
    return count;
}

// Five pages, each with every kind of box laid out in a grid, one run of a
// sine traced in the graphs and shown in the table, with an integral and a
// statistics box; saved to the path, the first page's visible objects in
// *objects.  The bench document is emptied again.
bool WriteSmallDocument(const std::string& path, long* objects)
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
    *objects = VisibleObjects(first);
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
    long objects = -1;
    if (withDocument)
    {
        const std::string document = folder + "Small.cmbl";
        if (!WriteSmallDocument(document, &objects))
        {
            state.SkipWithError("the small document was not written");
            return;
        }
        program.push_back(document);
    }
    else
        objects = NewDocumentObjects();
    const std::vector<std::string> bare = {KELMORA_BENCH_BARE_WINDOW};
    const std::vector<std::string> furnished = {KELMORA_BENCH_FURNISHED_WINDOW, KELMORA_BENCH_TOP "res/icons"};
    std::vector<double> programSeconds, firstSeconds, workAfter, bareSeconds, furnishedSeconds;
    long wrongObjects = 0;
    bool failed = false;
    const auto keep = [&](const StartFigures& start, std::vector<double>* into, bool final) {
        failed = failed || start.final < 0.0;
        into->push_back(start.final);
        if (final)
        {
            firstSeconds.push_back(start.first);
            workAfter.push_back(start.workStamp - start.drawnStamp);
            if (start.objects != objects)
                wrongObjects = start.objects;
        }
    };
    for (auto _ : state)
    {
        // One start of each, unmeasured, fills the caches and the home folder.
        TimeToFinalPage(program, home, true);
        TimeToFinalPage(bare, home, false);
        TimeToFinalPage(furnished, home, false);
        for (int i = 0; i < kRuns; ++i)
        {
            keep(TimeToFinalPage(bare, home, false), &bareSeconds, false);
            keep(TimeToFinalPage(furnished, home, false), &furnishedSeconds, false);
            keep(TimeToFinalPage(program, home, true), &programSeconds, true);
        }
    }
    if (failed)
    {
        state.SkipWithError("a start never drew its page");
        return;
    }
    if (wrongObjects != 0)
    {
        const std::string error = wrongObjects == -2 ? std::string("the page stayed busy: never final")
                                                     : "the final page held " + std::to_string(wrongObjects) +
                                                           " objects, not the document's " + std::to_string(objects);
        state.SkipWithError(error.c_str());
        return;
    }
    // Watched from outside: the page's last change on the display against
    // the final line.
    ScreenWatch watch;
    watch.display = gdk_x11_get_default_xdisplay();
    std::vector<double> changed, final;
    bool changedAfter = false;
    for (int i = 0; i < kWatchedRuns && watch.display != nullptr; ++i)
    {
        watch.grabs.clear();
        const StartFigures start = TimeToFinalPage(program, home, true, &watch);
        const int last = start.pageTop >= 0 ? watch.LastChange(start.pageTop, start.pageTop + start.pageHeight) : -1;
        if (start.final < 0.0 || last < 0)
        {
            state.SkipWithError("a watched start showed no page");
            return;
        }
        changed.push_back(watch.grabs[size_t(last)].end);
        final.push_back(start.final);
        // The grab before the last change began after the program said the
        // page was final (it says so once the display has what it drew: the
        // drawing's own stamp comes before the toolkit copies it there).
        changedAfter = changedAfter || watch.grabs[size_t(last) - 1].start > start.lineArrived;
    }
    const double programMedian = Median(programSeconds);
    const double firstMedian = Median(firstSeconds);
    const double bareMedian = Median(bareSeconds);
    const double furnishedMedian = Median(furnishedSeconds);
    const double ratio = programMedian / furnishedMedian;
    state.counters["program_ms"] = programMedian * 1e3;
    state.counters["first_drawn_ms"] = firstMedian * 1e3;
    state.counters["work_put_off_after_ms"] = Median(workAfter) * 1e3;
    state.counters["bare_ms"] = bareMedian * 1e3;
    state.counters["furnished_ms"] = furnishedMedian * 1e3;
    state.counters["ratio"] = ratio;
    state.counters["ratio_bare"] = programMedian / bareMedian;
    state.counters["screen_last_change_ms"] = Median(changed) * 1e3;
    state.counters["watched_final_ms"] = Median(final) * 1e3;
    std::printf("start-up %s: page final %.1f ms (the first drawn line %.1f ms; the work put off done %.1f ms "
                "after the page was final), furnished window %.1f ms, bare window %.1f ms "
                "(medians of %d), %.2fx the furnished window (goal <= %.0fx), %.2fx the bare one; %ld objects; "
                "watched from outside (%d starts): the page last changed on the display by %.1f ms, its final line %.1f ms\n",
                withDocument ? "with the small document" : "with no document", programMedian * 1e3,
                firstMedian * 1e3, Median(workAfter) * 1e3, furnishedMedian * 1e3, bareMedian * 1e3, kRuns, ratio,
                withDocument ? kDocumentGoal : kEmptyGoal, programMedian / bareMedian, objects, kWatchedRuns,
                Median(changed) * 1e3, Median(final) * 1e3);
    if (changedAfter)
    {
        state.SkipWithError("the page changed on the display after the program called it final");
        return;
    }
    CheckBenchGoal(state, withDocument ? "start-up with the small document" : "start-up with no document", ratio,
                   withDocument ? kDocumentGoal : kEmptyGoal);
}

void BM_StartupNoDocumentBesideFurnishedWindow(benchmark::State& state) { StartupBesideWindows(state, false); }
void BM_StartupSmallDocumentBesideFurnishedWindow(benchmark::State& state) { StartupBesideWindows(state, true); }
}   // namespace

BENCHMARK(BM_StartupNoDocumentBesideFurnishedWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartupSmallDocumentBesideFurnishedWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
