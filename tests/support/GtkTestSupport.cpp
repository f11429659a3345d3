#include "GtkTestSupport.h"

#include "GGLib.h"
#include <gtkmm.h>

#include "KelmoraTestSupport.h"
#include "LXClipboard.h"
#include "LXMainWindow.h"

void StartToolkitForTests()
{
    static int argc = 1;
    static char name[] = "kelmora_tests";
    static char* args[] = {name, nullptr};
    static char** argv = args;
    // Kept to the end of the process.
    static Gtk::Main* toolkit = new Gtk::Main(argc, argv);
    (void)toolkit;
}

void GtkTestEnvironment::SetUp()
{
    StartToolkitForTests();
    fWindow = new LXMainWindow();
}

void GtkTestEnvironment::TearDown()
{
    delete fWindow;
    fWindow = nullptr;
}

void GtkSuiteEnvironment::SetUp()
{
    fTop = new ScopedTopLevelFolder(TestTopLevelFolder());
    GtkTestEnvironment::SetUp();
    if (fWithClipboard)
        fClipboard = new LXClipboard;
}

void GtkSuiteEnvironment::TearDown()
{
    delete fClipboard;
    fClipboard = nullptr;
    GtkTestEnvironment::TearDown();
    delete fTop;
    fTop = nullptr;
}

void DrainEvents()
{
    Gdk::Display::get_default()->sync();
    for (int round = 0; round < 3; ++round)
    {
        while (Gtk::Main::events_pending())
            Gtk::Main::iteration(false);
        Gdk::Display::get_default()->sync();
    }
}
