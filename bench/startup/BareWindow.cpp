// The start-up benchmark's yardstick: a bare gtkmm window of the program's
// opening size, one drawing area painted at its first expose, which then
// prints the same "First page drawn" line the program prints.
#include <gtkmm.h>

#include "bench/startup/YardstickArea.h"

int main(int argc, char* argv[])
{
    Gtk::Main kit(argc, argv);
    Gtk::Window window;
    SetOpeningSize(window);
    YardstickArea area(1.0, 1.0, 1.0);
    window.add(area);
    window.show_all();
    Gtk::Main::run(window);
    return 0;
}
