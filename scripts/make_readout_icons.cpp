// Draws the small device icons of the live-readout bar (16 x 16 PNG files
// in res/icons/) with cairo.  Each icon is a rounded body of the device's
// colour, solid at (3, 8), with a white mark of its kind on the right.
// Build and run from the checkout:
//   g++ -std=c++17 scripts/make_readout_icons.cpp $(pkg-config --cflags --libs cairo) -o readout-icons
//   ./readout-icons res/icons/
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
const int kSize = 16;

void Body(cairo_t* cr, double r, double g, double b)
{
    // The half-pixel edges let the outline, one unit wide, cover whole pixels: around x = 1.5 it
    // runs from 1 to 2, around 14.5 from 14 to 15. One pixel on each side stays transparent.
    const double x = 1.5, y = 1.5, w = 13.0, h = 13.0, radius = 3.0;
    cairo_new_sub_path(cr);
    // Cairo's y axis points down, so growing angles turn clockwise. The four arcs go from the top
    // right corner round to the top left, and cairo draws the straight sides by joining each arc
    // to the one before.
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, r, g, b);
    // Keeps the path, which the outline below needs; a plain fill would empty it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.20);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void White(cairo_t* cr) { cairo_set_source_rgb(cr, 1, 1, 1); }

// One icon: its file name without the extension, the body colour from 0 to 1, and the drawing of
// its mark. The mark runs after the body on the same context and inherits its dark colour and line
// width, so it must set its own.
struct Icon
{
    std::string name;
    double r, g, b;
    std::function<void(cairo_t*)> mark;
};

// The marks begin at x = 6 or further right, which leaves the body colour untouched at (3, 8).
// Keep new marks clear of that point.
const std::vector<Icon> kIcons = {
    {"tessora_small", 0.13, 0.45, 0.80,
     [](cairo_t* cr) {
         White(cr);
         for (double y : {4.5, 8.0, 11.5})
         {
             cairo_arc(cr, 10.5, y, 1.4, 0, 2 * M_PI);
             cairo_fill(cr);
         }
     }},
    {"zuv!_small", 0.93, 0.52, 0.10,
     [](cairo_t* cr) {
         White(cr);
         cairo_rectangle(cr, 8, 5, 5, 6);
         cairo_fill(cr);
         // The body colour of this icon again, so that the two squares look like holes in the
         // white; change both together.
         cairo_set_source_rgb(cr, 0.93, 0.52, 0.10);
         cairo_rectangle(cr, 9.5, 6.5, 1, 1);
         cairo_rectangle(cr, 10.5, 8.5, 1, 1);
         cairo_fill(cr);
     }},
    {"ohaus_small", 0.40, 0.55, 0.35,
     [](cairo_t* cr) {
         White(cr);
         // The three rectangles touch at y = 10 and y = 6 and so fill as one shape.
         cairo_rectangle(cr, 7, 10, 6, 2);
         cairo_rectangle(cr, 9, 6, 2, 4);
         cairo_rectangle(cr, 6.5, 4.5, 7, 1.5);
         cairo_fill(cr);
     }},
    {"Spectrometer_s", 0.45, 0.25, 0.60,
     [](cairo_t* cr) {
         const double colours[][3] = {{1, 0.2, 0.2}, {1, 0.9, 0.2}, {0.3, 1, 0.3}, {0.4, 0.6, 1}};
         for (int i = 0; i < 4; ++i)
         {
             cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
             // Strips 1.5 wide lie edge to edge from x = 7 to 13; the second starts at 8.5.
             cairo_rectangle(cr, 7 + i * 1.5, 4, 1.5, 8);
             cairo_fill(cr);
         }
     }},
    {"gps_small", 0.15, 0.60, 0.35,
     [](cairo_t* cr) {
         White(cr);
         cairo_set_line_width(cr, 1.2);
         cairo_arc(cr, 10, 8, 3, 0, 2 * M_PI);
         cairo_stroke(cr);
         cairo_move_to(cr, 10, 3.5);
         cairo_line_to(cr, 10, 12.5);
         // Starts a separate line, so a single stroke draws the cross without joining its arms.
         cairo_move_to(cr, 6, 8);
         cairo_line_to(cr, 14, 8);
         cairo_stroke(cr);
     }},
    {"hntx_small", 0.80, 0.20, 0.20,
     [](cairo_t* cr) {
         White(cr);
         cairo_set_line_width(cr, 1.2);
         for (double radius : {2.0, 4.0, 6.0})
         {
             cairo_arc(cr, 7, 11, radius, -M_PI / 2, 0);
             // Stroking inside the loop empties the path; otherwise cairo would join the end of
             // one arc to the start of the next with a visible line.
             cairo_stroke(cr);
         }
     }},
    {"brevanta_small", 0.10, 0.55, 0.60,
     [](cairo_t* cr) {
         White(cr);
         cairo_rectangle(cr, 7, 4, 6, 4);
         cairo_fill(cr);
         for (double x : {7.5, 10.5})
         {
             cairo_rectangle(cr, x, 10, 2, 2);
             cairo_fill(cr);
         }
     }},
};
}   // namespace

int main(int argc, char* argv[])
{
    // The folder is put straight before the file name, so it needs its closing slash: "out" would
    // give "outgps_small.png".
    const std::string folder = argc > 1 ? argv[1] : "res/icons/";
    for (const Icon& icon : kIcons)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
        cairo_t* cr = cairo_create(surface);
        Body(cr, icon.r, icon.g, icon.b);
        icon.mark(cr);
        // The surface holds its own reference and outlives the context, so it can still be written
        // and is released separately.
        cairo_destroy(cr);
        const std::string path = folder + icon.name + ".png";
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            cairo_surface_destroy(surface);
            // Stops at the first failure; icons written before it stay on disk.
            return 1;
        }
        cairo_surface_destroy(surface);
    }
    return 0;
}
