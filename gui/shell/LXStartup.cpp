#include "gui/shell/LXStartup.h"

#include <glibmm/main.h>

#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"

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

void RunPendingWork()
{
    gDeferring = false;
    gFallback.disconnect();
    // Work may put off more work: it then runs at once.
    std::vector<std::function<void()>> work;
    work.swap(PendingWork());
    for (std::function<void()>& item : work)
        item();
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
