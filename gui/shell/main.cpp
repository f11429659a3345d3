// Kelmora: start-up and shutdown.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/BulkPipe/BulkPipeSimulation.h"
#include "platform/Dravio/Dravio.h"
#include "platform/MERNIO/MERNIOSimulation.h"
#include "platform/Serial/SerialSimulation.h"
#include "core/app/GApplicationBrain.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GKernelRelease.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "gui/shell/LXClipboard.h"
#include "gui/shell/LXInstanceLock.h"
#include "gui/shell/LXKernelDriver.h"
#include "gui/windows/LXLiveReadoutManager.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXStartup.h"
#include "gui/shell/LXTerminationSignals.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
bool HasSupportFolder(const cppstring& folder)
{
    return GFileRef::GFileRefFromPath(folder + L"/Support").OSIsDirectory();
}

// The installation's top-level folder, always ending in "/": the folder of
// the program's own file (its real path) when the support files lie beside
// it, else the installation folder.  The working folder never chooses it.
cppstring FindTopLevelFolder()
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n > 0)
    {
        const cppstring folder = ConvertUTF8ToWide(Glib::path_get_dirname(std::string(exe, size_t(n))));
        if (HasSupportFolder(folder))
            return folder == L"/" ? folder : cppstring(folder + L"/");
    }
    return L"/usr/local/share/Kelmora/";
}

void LocateTopLevelFolder()
{
    char buffer[4096];
    const char* working = getcwd(buffer, sizeof(buffer));
    if (working == nullptr)
        buffer[0] = 0;
    std::printf("Working dir %s\n", buffer);
    OSSetTopLevelFolder(FindTopLevelFolder());
    std::printf("Top Level Folder: '%s'\n", ConvertWideToUTF8(OSGetTopLevelFolder()).c_str());
    std::fflush(stdout);
}

// The simulated handhelds, only under MERNIO_SIMULATION_DEVICES: on the
// program's clock and sleep, their device file watched until main ends.
class HandheldSimulation
{
public:
    HandheldSimulation()
    {
        const char* file = std::getenv("MERNIO_SIMULATION_DEVICES");
        if (file == nullptr || *file == '\0')
            return;
        MERNIOSim_SetTimeHooks([] { return GetClockMicroseconds(); }, [](int32_t ms) { OSSleepMilliseconds(ms); });
        fStarted = MERNIOSim_StartDeviceFileFromEnvironment() != 0;
    }
    ~HandheldSimulation()
    {
        if (fStarted)
            MERNIOSim_StopDeviceFile();
    }
    HandheldSimulation(const HandheldSimulation&) = delete;
    HandheldSimulation& operator=(const HandheldSimulation&) = delete;

private:
    bool fStarted = false;
};

}   // namespace

int main(int argc, char* argv[])
{
    // GLib's thread system is always on (GLib 2.32 and later): nothing to start.
    Gtk::Main kit(argc, argv, true);
    // The font map made now: the text library reads its font configuration
    // in a thread of its own while the menus and the strings are read.
    pango_cairo_font_map_get_default();
    LXTerminationSignals endingSignals;
    // Simulated interface boxes, only under BULKPIPE_SIMULATION_DEVICES;
    // before the first USB poll, and kept until the program ends.
    const std::unique_ptr<BulkPipeSimulation> bulkPipeSimulation = StartBulkPipeSimulation();
    if (bulkPipeSimulation != nullptr)
        LXTerminationSignals::SetEndingAction(&RemoveBulkPipeSimulationFolders);
    // Simulated serial receivers, only under SERIAL_SIMULATION_DEVICES.
    const std::unique_ptr<SerialSimulation> serialSimulation = StartSerialSimulation();
    // Before the library starts, so its first search finds them.
    const HandheldSimulation handheldSimulation;
    Dravio_Init();
    RegisterDeviceSourceClasses();
    Trace(OSGetOSDescription(), "main", "main", __LINE__);

    // What the first page does not need waits until it is drawn.
    StartDeferringStartupWork();
    LXMainWindow window;
    window.SetOpeningSize();
    LocateTopLevelFolder();
    // For tests that start the program as a process: a kernel release of
    // theirs in place of the running kernel's.
    if (const char* release = std::getenv("KELMORA_TEST_KERNEL_RELEASE"))
    {
        const std::string given = release;
        SetKernelReleaseHook([given](std::string* answer) {
            *answer = given;
            return true;
        });
    }
    CheckUSBKernelDriver();
    LXMenuManager menus;
    LXLiveReadoutManager readouts;
    window.AddReadoutBar(*readouts.GetButtonBox());
    {
        // Places the window and gives it the document's title.
        GApplicationBrain brain(&window);
        // Held until the program ends.
        LXInstanceLock instance;
        if (!instance.Take() && YesNo(GetStringByKey(L"IDSX_ANOTHER_INSTANCE")))
            OSExitProcess(0);
        PostStartupDocument(argc, argv);
        // The program's one clipboard, alive until the process ends.
        LXClipboard* clipboard = new LXClipboard();
        OSAssert(clipboard != nullptr, "main", "main", __LINE__);
        Gtk::Main::run(window);
        Dravio_Uninit();
    }
    return 0;
}
