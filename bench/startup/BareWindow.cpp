// The start-up benchmark's yardstick: a bare gtkmm window of the program's
// opening size, one drawing area painted at its first expose, which then
// prints the same "First page drawn" line the program prints.
#include <gtkmm.h>

#include <algorithm>
#include <cstdio>

namespace
{
class BareArea : public Gtk::DrawingArea
{
protected:
    bool on_expose_event(GdkEventExpose* event) override
    {
        cairo_t* cairo = gdk_cairo_create(get_window()->gobj());
        cairo_rectangle(cairo, event->area.x, event->area.y, event->area.width, event->area.height);
        cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
        cairo_fill(cairo);
        cairo_destroy(cairo);
        if (!fDrawn)
        {
            fDrawn = true;
            std::printf("First page drawn\n");
            std::fflush(stdout);
        }
        return true;
    }

private:
    bool fDrawn = false;
};
}   // namespace

int main(int argc, char* argv[])
{
    Gtk::Main kit(argc, argv);
    Gtk::Window window;
    const Glib::RefPtr<Gdk::Screen> screen = window.get_screen();
    window.set_default_size(std::max(640, screen->get_width() * 3 / 4), std::max(480, screen->get_height() * 3 / 4));
    BareArea area;
    window.add(area);
    window.show_all();
    Gtk::Main::run(window);
    return 0;
}
