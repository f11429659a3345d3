// Kelmora: start-up.
#include "GGLib.h"
#include <gtkmm.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "GApplicationBrain.h"
#include "GTextUtils.h"
#include "GUtils.h"
#include "LXClipboard.h"
#include "LXMainWindow.h"

namespace
{
bool HasSupportFolder(const std::string& folder)
{
    return Glib::file_test(Glib::build_filename(folder, "Support"), Glib::FILE_TEST_IS_DIR);
}

// The installation's top-level folder, always ending in "/".
std::string FindTopLevelFolder(const std::string& working)
{
    const std::string developmentTail = "/Source/Linux/project";
    if (working.size() >= developmentTail.size() &&
        working.compare(working.size() - developmentTail.size(), developmentTail.size(), developmentTail) == 0)
        return working.substr(0, working.size() - 13);
    if (HasSupportFolder(working))
        return working + "/";
    // The folder of the executable, as the build and an unpacked copy lay it out.
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n > 0)
    {
        std::string folder = Glib::path_get_dirname(std::string(exe, size_t(n)));
        if (HasSupportFolder(folder))
            return folder + "/";
    }
    return "/usr/local/share/Kelmora/";
}
}

int main(int argc, char* argv[])
{
    Gtk::Main kit(argc, argv);
    // The program's one clipboard, alive until the process ends.
    new LXClipboard();

    std::string working = Glib::get_current_dir();
    std::printf("Working dir %s\n", working.c_str());
    cppstring top = ConvertUTF8ToWide(FindTopLevelFolder(working));
    OSSetTopLevelFolder(top);
    std::printf("Top Level Folder: '%s'\n", ConvertWideToUTF8(top).c_str());

    LXMainWindow window;
    window.set_title(ConvertWideToUTF8(GetApplicationName()));
    window.set_default_size(800, 600);
    // Shows and places the window and gives it the document's title.
    GApplicationBrain brain(&window);
    Gtk::Main::run(window);
    return 0;
}
