#include "gui/shell/LXStartup.h"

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

void PostStartupDocument(int argc, char* argv[])
{
    PostCommandLineDocument(argc, argv);
    if (LXMainWindow* window = GetMainWindow())
        window->DeliverPostedMessagesAtIdle();
}
