#include "gui/shell/LXStartup.h"

#include <glibmm/main.h>
#include <gdk/gdk.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIObject.h"
#include "core/pages/GPage.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"

namespace
{
void PostCommandLineDocument(int argc, char* argv[])
{
    GFileRef file;
    if (argc > 1)
        file = GFileRef::GFileRefFromPath(ConvertUTF8ToWide(argv[1]));
    if (file.GetPath().empty() || !file.OSExists())
    {
        GPreferences* preferences = GetAppPrefs();
        if (!preferences->StartupFile)
        {
            PostAsyncMessageToID(kStdTypeAppBrain, kMsgNewDefaultDataSet, "main", "ProcessCommandLine", __LINE__);
            return;
        }
        file = preferences->StartupFileRef;
        // A read-only start-up document opens as a template: saving asks
        // for a new name.
        file.SetStationery(preferences->StartupFileReadOnly);
    }
    GMessenger message;
    message.TargetID = kStdTypeAppBrain;
    message.Message = kMsgOpenFile;
    message.Data = new GFileRef(file);
    message.OwnsData = true;
    message.PostAsyncMessage("main", "ProcessCommandLine", __LINE__);
}
}   // namespace

namespace
{
bool gDeferring = false;
bool gRunScheduled = false;
sigc::connection gFallback;

std::vector<std::function<void()>>& PendingWork()
{
    static std::vector<std::function<void()>> work;
    return work;
}

// When the work put off was done, in seconds since the start (-1: not yet).
double gWorkDone = -1.0;

void RunPendingWork()
{
    gDeferring = false;
    gFallback.disconnect();
    // Work may put off more work: it then runs at once.
    std::vector<std::function<void()>> work;
    work.swap(PendingWork());
    for (std::function<void()>& item : work)
        item();
    gWorkDone = SecondsSinceProgramStart();
}

void ScheduleRun()
{
    if (gRunScheduled)
        return;
    gRunScheduled = true;
    Glib::signal_idle().connect([] {
        RunPendingWork();
        return false;
    });
}
}   // namespace

void StartDeferringStartupWork()
{
    gDeferring = true;
    gRunScheduled = false;
    gFallback.disconnect();
    gFallback = Glib::signal_timeout().connect(
        [] {
            ScheduleRun();
            return false;
        },
        1000);
}

bool IsDeferringStartupWork() { return gDeferring; }

void RunAfterFirstPageDrawn(std::function<void()> work)
{
    if (!gDeferring)
    {
        work();
        return;
    }
    PendingWork().push_back(std::move(work));
}

void NoteFirstPageDrawn()
{
    if (gDeferring)
        ScheduleRun();
}

void PostStartupDocument(int argc, char* argv[])
{
    PostCommandLineDocument(argc, argv);
    if (LXMainWindow* window = GetMainWindow())
        window->DeliverPostedMessagesAtIdle();
}

namespace
{
// Taken when the program's code first runs.
const std::chrono::steady_clock::time_point gProgramStart = std::chrono::steady_clock::now();

// The start-up's page: what was drawn of it and when.
struct StartupPage
{
    bool final = false;
    bool checking = false;
    uint32_t pageID = 0;
    std::set<uint32_t> drawn;
    double lastDrawn = 0.0;
    double firstDrawn = -1.0;
    // The program's invalidations handed to the window system by the last drawing.
    uint64_t flushed = 0;
    // The drawings that changed what the page shows.
    int changes = 0;
};

StartupPage& Watched()
{
    static StartupPage watched;
    return watched;
}

// A page that stays busy this long after its first drawing is called final
// all the same, and says so.
constexpr double kMostBusySeconds = 5.0;

bool AllDrawn(GPage* page, size_t* objects)
{
    *objects = 0;
    bool all = true;
    for (GStdObject* child : page->GetChildren())
    {
        auto* object = dynamic_cast<GUIObject*>(child);
        if (object == nullptr || !object->IsVisible())
            continue;
        ++*objects;
        all = all && Watched().drawn.count(object->GetID()) != 0;
    }
    return all;
}

bool CheckPageFinal()
{
    StartupPage& watched = Watched();
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    size_t objects = 0;
    bool settled = page != nullptr && page->GetID() == watched.pageID && AllDrawn(page, &objects) &&
                   !IsDeferringStartupWork() && GetPendingMessageCount() == 0 && GetPendingInvalidationCount() == 0;
    if (settled)
    {
        // What the display has not yet sent (an expose, a new size) comes first.
        if (GdkDisplay* display = gdk_display_get_default())
            gdk_display_sync(display);
        settled = !gdk_events_pending();
    }
    const double now = SecondsSinceProgramStart();
    const bool busy = now - watched.firstDrawn > kMostBusySeconds;
    if (!settled && !busy)
    {
        // Looked at again shortly: a timer's flush or a message may be due.
        Glib::signal_timeout().connect(
            [] {
                Glib::signal_idle().connect(&CheckPageFinal, Glib::PRIORITY_LOW);
                return false;
            },
            5);
        return false;
    }
    watched.final = true;
    watched.checking = false;
    // Where the page lies in its window, for a look at it from outside.
    int x = 0, y = 0;
    LXPage* canvas = page != nullptr ? page->GetCanvas() : nullptr;
    Gtk::Widget* top = canvas != nullptr ? canvas->get_toplevel() : nullptr;
    if (top != nullptr)
        canvas->translate_coordinates(*top, 0, 0, x, y);
    const Gtk::Allocation size = canvas != nullptr ? canvas->get_allocation() : Gtk::Allocation();
    Trace(L"Page final " + ConvertRealToString(watched.lastDrawn, 3, kRealFormatFixed) +
              L" s after the start, seen " + ConvertRealToString(now, 3, kRealFormatFixed) +
              L" s, the work put off done " + ConvertRealToString(gWorkDone, 3, kRealFormatFixed) + L" s, with " +
              ConvertLongToString(int32_t(objects)) + (settled ? L" objects drawn" : L" objects, still busy") +
              L" in " + ConvertLongToString(watched.changes) + (watched.changes == 1 ? L" drawing" : L" drawings") +
              L", the page at " + ConvertLongToString(x) + L"," + ConvertLongToString(y) + L" " +
              ConvertLongToString(size.get_width()) + L"x" + ConvertLongToString(size.get_height()) +
              L" in its window",
          "LXStartup", "CheckPageFinal", __LINE__);
    std::fflush(stdout);
    return false;
}
}   // namespace

double SecondsSinceProgramStart()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gProgramStart).count();
}

void NotePageDrawnAtStartup(GPage* page, double seconds)
{
    StartupPage& watched = Watched();
    if (watched.final || page == nullptr)
        return;
    // A new page shown (the document's in place of a new one's) starts over.
    const bool shown = page->GetID() != watched.pageID;
    if (shown)
    {
        watched.pageID = page->GetID();
        watched.drawn.clear();
    }
    const size_t before = watched.drawn.size();
    for (GStdObject* child : page->GetChildren())
        if (auto* object = dynamic_cast<GUIObject*>(child); object != nullptr && object->IsVisible())
            watched.drawn.insert(object->GetID());
    // A drawing the toolkit asked for alone (the window's parts laid out
    // anew) draws what was drawn: the page changed when the program asked
    // for it, or when it drew an object for the first time.
    const uint64_t flushed = GetFlushedInvalidationCount();
    if (shown)
        watched.changes = 0;
    if (shown || watched.drawn.size() > before || flushed != watched.flushed || watched.firstDrawn < 0.0)
    {
        watched.lastDrawn = seconds;
        ++watched.changes;
    }
    watched.flushed = flushed;
    if (watched.firstDrawn < 0.0)
        watched.firstDrawn = watched.lastDrawn;
    if (!watched.checking)
    {
        watched.checking = true;
        Glib::signal_idle().connect(&CheckPageFinal, Glib::PRIORITY_LOW);
    }
}
