#include "GtkTestSupport.h"

#include "GGLib.h"
#include <gtkmm.h>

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
