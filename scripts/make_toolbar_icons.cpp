// Draws the toolbar icons of res/icons/ (24 x 24 PNG files) with cairo.
// Build and run from the checkout:
//   g++ -std=c++17 scripts/make_toolbar_icons.cpp $(pkg-config --cflags --libs cairo) -o /tmp/icons
//   /tmp/icons res/icons/
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Side of the square canvas in pixels. The drawings use absolute coordinates between 0 and 24, so
// a larger value would leave an empty margin at the right and bottom instead of enlarging the
// icons.
const double kSize = 24.0;

// Sets the colour for fills and strokes alike. It stays in force until the next call, which is why
// the drawings switch colour between filling a shape and outlining it. Components run from 0 to 1.
void Ink(cairo_t* cr, double r, double g, double b, double a = 1.0) { cairo_set_source_rgba(cr, r, g, b, a); }
void Dark(cairo_t* cr) { Ink(cr, 0.18, 0.22, 0.30); }
void Accent(cairo_t* cr) { Ink(cr, 0.13, 0.45, 0.80); }

// The frame of a graph: two axes.
void Axes(cairo_t* cr)
{
    // The dark colour and the 1.6 width remain set on return, so drawings that start with the axes
    // choose their own colour before they go on.
    Dark(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 4, 3);
    cairo_line_to(cr, 4, 20);
    cairo_line_to(cr, 21, 20);
    cairo_stroke(cr);
}

// Draws a block arrow, mirrored about x = 12 by the sign s. To the right the tail is at x = 5, the
// shoulder at 13 and the tip at 21; to the left these become 19, 11 and 3.
void Arrow(cairo_t* cr, bool right)
{
    double s = right ? 1.0 : -1.0;
    double cx = 12.0;
    Accent(cr);
    cairo_move_to(cr, cx - 7 * s, 9);
    cairo_line_to(cr, cx + 1 * s, 9);
    cairo_line_to(cr, cx + 1 * s, 4);
    cairo_line_to(cr, cx + 9 * s, 12);
    cairo_line_to(cr, cx + 1 * s, 20);
    cairo_line_to(cr, cx + 1 * s, 15);
    cairo_line_to(cr, cx - 7 * s, 15);
    cairo_close_path(cr);
    // The path has to survive the fill, because the stroke below outlines the same shape. A plain
    // cairo_fill would clear it and leave nothing to stroke.
    cairo_fill_preserve(cr);
    Dark(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// Draws one 11 x 14 sheet with its top left corner at (x, y). The fill is opaque white, so a sheet
// hides whatever was drawn under it earlier.
void Page(cairo_t* cr, double x, double y)
{
    Ink(cr, 1, 1, 1);
    cairo_rectangle(cr, x, y, 11, 14);
    cairo_fill_preserve(cr);
    Dark(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// Draws a magnifying glass with a minus sign in it, or a plus sign when plus is true.
void Lens(cairo_t* cr, bool plus)
{
    Ink(cr, 0.85, 0.92, 1.0);
    cairo_arc(cr, 10, 10, 6.5, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    Dark(cr);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3.2);
    // The rim crosses the diagonal at about 10 + 6.5 * 0.707 = 14.6, so a handle starting at (15,
    // 15) joins the ring without entering the glass.
    cairo_move_to(cr, 15, 15);
    cairo_line_to(cr, 21, 21);
    cairo_stroke(cr);
    Accent(cr);
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, 6.5, 10);
    cairo_line_to(cr, 13.5, 10);
    // The horizontal bar is already in the path. The vertical one is added as a second subpath,
    // and a single stroke draws both.
    if (plus)
    {
        cairo_move_to(cr, 10, 6.5);
        cairo_line_to(cr, 10, 13.5);
    }
    cairo_stroke(cr);
}

// Draws five dots that serve as measured data. Since y grows downwards in cairo, the falling y
// values make a rising series.
void Points(cairo_t* cr)
{
    Accent(cr);
    const double pts[][2] = {{7, 16}, {10, 14}, {13, 11}, {16, 10}, {19, 6}};
    for (const auto& p : pts)
    {
        cairo_arc(cr, p[0], p[1], 1.4, 0, 2 * M_PI);
        // Each dot is filled by itself because the fill also clears the path. Otherwise cairo_arc
        // would join the next dot to the end of the previous one with a line.
        cairo_fill(cr);
    }
}

// Pairs each icon's file name, without extension, with the function that draws it. The table is
// built on the first call, and main works through it in the order written. A new icon needs only a
// new entry here.
const std::vector<std::pair<std::string, std::function<void(cairo_t*)>>>& Icons()
{
    static const std::vector<std::pair<std::string, std::function<void(cairo_t*)>>> icons = {
        {"toolbar_prevpage", [](cairo_t* cr) { Arrow(cr, false); }},
        {"toolbar_nextpage", [](cairo_t* cr) { Arrow(cr, true); }},
        {"toolbar_pages",
         [](cairo_t* cr) {
             // The sheets are painted from back to front, each covering part of the one before, so
             // the order of these calls decides which lies on top.
             Page(cr, 9, 3);
             Page(cr, 6, 5);
             Page(cr, 3, 7);
         }},
        {"toolbar_databrowser",
         [](cairo_t* cr) {
             Ink(cr, 1, 1, 1);
             cairo_rectangle(cr, 3, 4, 18, 16);
             cairo_fill_preserve(cr);
             Dark(cr);
             cairo_set_line_width(cr, 1.2);
             cairo_stroke(cr);
             Accent(cr);
             // The coloured header row is painted over the frame and reaches down to y = 8. The
             // lines at 12 and 16 then divide the rest, down to 20, into three rows of equal
             // height.
             cairo_rectangle(cr, 3, 4, 18, 4);
             cairo_fill(cr);
             Dark(cr);
             cairo_set_line_width(cr, 1.0);
             for (double y : {12.0, 16.0})
             {
                 cairo_move_to(cr, 3, y);
                 cairo_line_to(cr, 21, y);
             }
             cairo_move_to(cr, 12, 4);
             cairo_line_to(cr, 12, 20);
             cairo_stroke(cr);
         }},
        {"toolbar_datacollection",
         [](cairo_t* cr) {
             // A clock face: collection timing.
             Ink(cr, 1, 1, 1);
             cairo_arc(cr, 12, 12, 8.5, 0, 2 * M_PI);
             cairo_fill_preserve(cr);
             Dark(cr);
             cairo_set_line_width(cr, 1.8);
             cairo_stroke(cr);
             Accent(cr);
             cairo_set_line_width(cr, 2.0);
             cairo_move_to(cr, 12, 12);
             cairo_line_to(cr, 12, 6);
             // Going back to the centre starts a second subpath, so the two hands are separate
             // lines that share one stroke.
             cairo_move_to(cr, 12, 12);
             cairo_line_to(cr, 16, 14);
             cairo_stroke(cr);
         }},
        {"toolbar_autoscale",
         [](cairo_t* cr) {
             Axes(cr);
             Points(cr);
             Dark(cr);
             cairo_set_line_width(cr, 1.0);
             const double dash[] = {2.0, 1.5};
             // The dash pattern stays on the context and would affect later strokes too, so it is
             // set after the axes and just before the frame that needs it.
             cairo_set_dash(cr, dash, 2, 0);
             cairo_rectangle(cr, 6, 4.5, 14.5, 13);
             cairo_stroke(cr);
         }},
        {"toolbar_zoomin", [](cairo_t* cr) { Lens(cr, true); }},
        {"toolbar_zoomout", [](cairo_t* cr) { Lens(cr, false); }},
        {"toolbar_examine",
         [](cairo_t* cr) {
             Axes(cr);
             Accent(cr);
             cairo_set_line_width(cr, 1.5);
             cairo_move_to(cr, 5, 17);
             cairo_curve_to(cr, 9, 4, 14, 18, 20, 6);
             cairo_stroke(cr);
             Ink(cr, 0.80, 0.15, 0.15);
             cairo_set_line_width(cr, 1.2);
             cairo_move_to(cr, 13, 3);
             cairo_line_to(cr, 13, 19);
             cairo_stroke(cr);
         }},
        {"toolbar_tangent",
         [](cairo_t* cr) {
             Axes(cr);
             Accent(cr);
             cairo_set_line_width(cr, 1.5);
             // With y downwards, angles run clockwise on the screen and 1.5 * pi points up. The
             // arc therefore peaks at (12, 22 - 10) = (12, 12), exactly where the horizontal line
             // below touches it.
             cairo_arc(cr, 12, 22, 10, M_PI * 1.1, M_PI * 1.9);
             cairo_stroke(cr);
             Ink(cr, 0.80, 0.15, 0.15);
             cairo_move_to(cr, 5, 12);
             cairo_line_to(cr, 21, 12);
             cairo_stroke(cr);
         }},
        {"toolbar_integral",
         [](cairo_t* cr) {
             Axes(cr);
             // This is the accent colour at 45 percent opacity, so the area stays paler than the
             // curve drawn over it.
             Ink(cr, 0.13, 0.45, 0.80, 0.45);
             cairo_move_to(cr, 7, 20);
             cairo_curve_to(cr, 9, 8, 14, 14, 18, 6);
             cairo_line_to(cr, 18, 20);
             cairo_close_path(cr);
             cairo_fill(cr);
             Accent(cr);
             cairo_set_line_width(cr, 1.5);
             // The curve starts left of the shaded area and ends right of it, with the same two
             // control points, so it runs close to the area's upper edge and extends past both
             // sides.
             cairo_move_to(cr, 5, 18);
             cairo_curve_to(cr, 9, 8, 14, 14, 20, 5);
             cairo_stroke(cr);
         }},
        {"toolbar_statistics",
         [](cairo_t* cr) {
             Axes(cr);
             Accent(cr);
             const double heights[] = {6, 11, 15, 9, 4};
             // Bars start every 3 units and are 2.4 wide, leaving gaps of 0.6. The top is computed
             // from the axis at y = 20: bar 2 starts at x = 12 and reaches from y = 5 down to 20.
             for (int i = 0; i < 5; ++i)
                 cairo_rectangle(cr, 6 + i * 3, 20 - heights[i], 2.4, heights[i]);
             cairo_fill(cr);
         }},
        {"toolbar_linearfit",
         [](cairo_t* cr) {
             Axes(cr);
             Points(cr);
             Ink(cr, 0.80, 0.15, 0.15);
             cairo_set_line_width(cr, 1.4);
             cairo_move_to(cr, 5, 18);
             cairo_line_to(cr, 21, 5);
             cairo_stroke(cr);
         }},
        {"toolbar_curvefit",
         [](cairo_t* cr) {
             Axes(cr);
             Points(cr);
             Ink(cr, 0.80, 0.15, 0.15);
             cairo_set_line_width(cr, 1.4);
             cairo_move_to(cr, 5, 17);
             cairo_curve_to(cr, 10, 16, 14, 13, 21, 4);
             cairo_stroke(cr);
         }},
        {"toolbar_storerun",
         [](cairo_t* cr) {
             // A drawer receiving a run.
             Dark(cr);
             cairo_set_line_width(cr, 1.6);
             // The outline is left open at the top, so the arrow can enter it from above.
             cairo_move_to(cr, 3, 12);
             cairo_line_to(cr, 3, 20);
             cairo_line_to(cr, 21, 20);
             cairo_line_to(cr, 21, 12);
             cairo_stroke(cr);
             Accent(cr);
             cairo_move_to(cr, 12, 15);
             cairo_line_to(cr, 6, 9);
             cairo_line_to(cr, 10, 9);
             cairo_line_to(cr, 10, 3);
             cairo_line_to(cr, 14, 3);
             cairo_line_to(cr, 14, 9);
             cairo_line_to(cr, 18, 9);
             cairo_close_path(cr);
             cairo_fill(cr);
         }},
        {"toolbar_zero",
         [](cairo_t* cr) {
             Dark(cr);
             cairo_set_line_width(cr, 2.6);
             // The scale applies only while the path is built, turning a unit circle into an
             // ellipse 11 wide and 16 high. It is undone before the stroke, as the pen would
             // otherwise be stretched as well and the line would vary in thickness. Restoring does
             // not discard the path.
             cairo_save(cr);
             cairo_translate(cr, 12, 12);
             cairo_scale(cr, 5.5, 8);
             cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
             cairo_restore(cr);
             cairo_stroke(cr);
             Accent(cr);
             cairo_set_line_width(cr, 1.4);
             cairo_move_to(cr, 2, 12);
             cairo_line_to(cr, 22, 12);
             cairo_stroke(cr);
         }},
        {"toolbar_graphmatch",
         [](cairo_t* cr) {
             // A target trace of sections and a measured trace following it.
             Axes(cr);
             Ink(cr, 0.80, 0.15, 0.15);
             cairo_set_line_width(cr, 1.6);
             cairo_move_to(cr, 5, 15);
             cairo_line_to(cr, 10, 15);
             cairo_line_to(cr, 15, 6);
             cairo_line_to(cr, 21, 6);
             cairo_stroke(cr);
             Accent(cr);
             cairo_set_line_width(cr, 1.2);
             cairo_move_to(cr, 5, 17);
             cairo_curve_to(cr, 9, 18, 11, 16, 13, 11);
             // This segment continues from (13, 11), where the previous one ended, so both form
             // one unbroken trace.
             cairo_curve_to(cr, 15, 7, 17, 9, 21, 8);
             cairo_stroke(cr);
         }},
        {"toolbar_keep",
         [](cairo_t* cr) {
             // A point dropped onto a row of kept points.
             Dark(cr);
             for (double x : {5.0, 10.0})
             {
                 cairo_arc(cr, x, 18, 1.8, 0, 2 * M_PI);
                 cairo_fill(cr);
             }
             Accent(cr);
             // The new point has a larger radius than the kept ones. Its top is at 18 - 3.2 =
             // 14.8, just below the arrow tip at 14.
             cairo_arc(cr, 17, 18, 3.2, 0, 2 * M_PI);
             cairo_fill(cr);
             cairo_set_line_width(cr, 2.0);
             cairo_move_to(cr, 17, 3);
             cairo_line_to(cr, 17, 11);
             cairo_stroke(cr);
             cairo_move_to(cr, 13, 9);
             cairo_line_to(cr, 17, 14);
             cairo_line_to(cr, 21, 9);
             cairo_close_path(cr);
             cairo_fill(cr);
         }},
        {"toolbar_collect",
         [](cairo_t* cr) {
             Ink(cr, 0.15, 0.62, 0.25);
             cairo_move_to(cr, 6, 3);
             cairo_line_to(cr, 20, 12);
             cairo_line_to(cr, 6, 21);
             cairo_close_path(cr);
             cairo_fill_preserve(cr);
             Dark(cr);
             cairo_set_line_width(cr, 1.0);
             cairo_stroke(cr);
         }},
        {"toolbar_stopcollect",
         [](cairo_t* cr) {
             Ink(cr, 0.80, 0.15, 0.15);
             cairo_rectangle(cr, 5, 5, 14, 14);
             cairo_fill_preserve(cr);
             Dark(cr);
             cairo_set_line_width(cr, 1.0);
             cairo_stroke(cr);
         }},
    };
    return icons;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : "res/icons/";
    // The file name is appended directly to the folder, so "out" has to become "out/". An empty
    // argument is left alone, since a slash would turn it into the file system root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    for (const auto& icon : Icons())
    {
        // Each icon gets a new surface and context, so colours, line widths and dashes cannot
        // carry over from one drawing to the next. An ARGB32 surface starts out fully transparent,
        // which becomes the icon's background.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kSize), int(kSize));
        cairo_t* cr = cairo_create(surface);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        icon.second(cr);
        cairo_destroy(cr);
        std::string path = folder + icon.first + ".png";
        // The first failure ends the run with exit code 1, and icons already written stay in
        // place. The folder has to exist, as cairo does not create it.
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            cairo_surface_destroy(surface);
            return 1;
        }
        cairo_surface_destroy(surface);
    }
    return 0;
}
