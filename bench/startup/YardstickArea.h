// The page area of the start-up benchmark's yardstick windows: at each expose
// it fills what is exposed with its colour and draws its line of text (if it
// has one); at the first it prints the "First page drawn" line the program
// prints, flushed.
#pragma once

#include <gtkmm.h>

#include <algorithm>
#include <cstdio>
#include <string>

class YardstickArea : public Gtk::DrawingArea
{
public:
    YardstickArea(double red, double green, double blue, std::string text = std::string())
        : fRed(red), fGreen(green), fBlue(blue), fText(std::move(text))
    {
    }

protected:
    bool on_expose_event(GdkEventExpose* event) override
    {
        cairo_t* cairo = gdk_cairo_create(get_window()->gobj());
        cairo_rectangle(cairo, event->area.x, event->area.y, event->area.width, event->area.height);
        cairo_set_source_rgb(cairo, fRed, fGreen, fBlue);
        cairo_fill(cairo);
        if (!fText.empty())
        {
            Glib::RefPtr<Pango::Layout> layout = create_pango_layout(fText);
            cairo_set_source_rgb(cairo, 0.0, 0.0, 0.0);
            cairo_move_to(cairo, 214.0, 34.0);
            pango_cairo_show_layout(cairo, layout->gobj());
        }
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
    double fRed, fGreen, fBlue;
    std::string fText;
    bool fDrawn = false;
};

// The program's opening size: 3/4 of the screen.
inline void SetOpeningSize(Gtk::Window& window)
{
    const Glib::RefPtr<Gdk::Screen> screen = window.get_screen();
    window.set_default_size(std::max(640, screen->get_width() * 3 / 4), std::max(480, screen->get_height() * 3 / 4));
}
