// Draws the sensor pictures of res/icons/ with cairo: "sensor_<ID name>.bmp"
// (48 x 48, 24-bit) for every sensor of Support/sensormap.xml, the empty
// socket "empty_sensor.png" (48 x 48), the menu arrow "downarrow.png"
// (12 x 12, with alpha), the interface box's window pictures under res/:
// the box "res/Tessora.bmp" (104 x 268, pure black where the window shows
// through) and the six analog-output waveforms "res/analogOut*.bmp"
// (40 x 20), and the handheld logger's window picture "res/Brevanta.bmp"
// (180 x 260, pure black where the window shows through).  Build and run
// from the checkout:
//   g++ -std=c++17 scripts/make_sensor_pictures.cpp $(pkg-config --cflags --libs cairo) -o /tmp/sensorpics
//   /tmp/sensorpics Support/sensormap.xml res/icons/
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace
{
const int kPictureSize = 48;
const int kArrowSize = 12;
const int kBoxWidth = 104;
const int kBoxHeight = 268;
const int kWaveWidth = 40;
const int kWaveHeight = 20;
const double kPi = 3.14159265358979;

// Every ID_Name of a <Sensor> element, in file order.
std::vector<std::string> SensorNames(const std::string& xml)
{
    std::vector<std::string> names;
    std::regex sensor("<Sensor\\s+ID_Name=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), sensor); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

// Up to four letters: the name without separators, or its first two and
// last two letters when longer.
std::string Abbreviation(const std::string& name)
{
    std::string letters;
    for (char c : name)
        if (c != '_' && c != '-')
            letters += c;
    if (letters.size() <= 4)
        return letters;
    return letters.substr(0, 2) + letters.substr(letters.size() - 2);
}

// A colour picked from the name, so that pictures differ.
void BodyColour(const std::string& name, double* r, double* g, double* b)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    double hue = double(h % 360u) / 60.0;
    int sector = int(hue);
    double f = hue - sector;
    double lo = 0.30, hi = 0.85, up = lo + (hi - lo) * f, down = hi - (hi - lo) * f;
    double rgb[6][3] = {{hi, up, lo}, {down, hi, lo}, {lo, hi, up}, {lo, down, hi}, {up, lo, hi}, {hi, lo, down}};
    *r = rgb[sector % 6][0];
    *g = rgb[sector % 6][1];
    *b = rgb[sector % 6][2];
}

void DrawSensor(cairo_t* cr, const std::string& name)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    double r, g, b;
    BodyColour(name, &r, &g, &b);
    // The cable.
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 24, 2);
    cairo_line_to(cr, 24, 10);
    cairo_stroke(cr);
    // The body.
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, 6, 10, 36, 32);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The abbreviation.
    std::string text = Abbreviation(name);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, text.size() > 3 ? 10.5 : 13.0);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.1);
    cairo_move_to(cr, 24 - ext.width / 2 - ext.x_bearing, 26 - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text.c_str());
}

void DrawEmptySocket(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, 24, 24, 15, 0, 6.2832);
    cairo_stroke(cr);
    cairo_arc(cr, 24, 24, 5, 0, 6.2832);
    cairo_fill(cr);
}

void DrawArrow(cairo_t* cr)
{
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_move_to(cr, 1, 3);
    cairo_line_to(cr, 11, 3);
    cairo_line_to(cr, 6, 10);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_fill(cr);
}

void Label(cairo_t* cr, const char* text, double x, double y, double size)
{
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text);
}

void Socket(cairo_t* cr, double x, double y, const char* name)
{
    cairo_set_source_rgb(cr, 0.82, 0.84, 0.86);
    cairo_arc(cr, x, y, 7, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.28);
    cairo_arc(cr, x, y, 3, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    Label(cr, name, x, y + 13, 8);
}

// The box seen from above: pure black around it (drawn transparent by the
// window), the analog sockets down its left side, the digital ones at its
// upper right, a display and the name.
void DrawBox(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    const double x = 6, y = 4, w = kBoxWidth - 12, h = kBoxHeight - 8, r = 10;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.16, 0.36, 0.58);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.75, 0.8, 0.88);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The display.
    cairo_set_source_rgb(cr, 0.72, 0.82, 0.62);
    cairo_rectangle(cr, 52, 112, 40, 30);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.2);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 56, 134);
    cairo_curve_to(cr, 64, 116, 72, 140, 88, 120);
    cairo_stroke(cr);
    const char* analog[] = {"CH1", "CH2", "CH3", "CH4"};
    for (int i = 0; i < 4; ++i)
        Socket(cr, 24, 34 + i * 68, analog[i]);
    Socket(cr, 78, 36, "DIG1");
    Socket(cr, 78, 76, "DIG2");
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_save(cr);
    cairo_translate(cr, 72, 210);
    cairo_rotate(cr, -kPi / 2);
    Label(cr, "Tessora", 0, 0, 15);
    cairo_restore(cr);
}

// An analog-output waveform: 0 DC, 1 ramp up, 2 ramp down, 3 triangle,
// 4 square, 5 sine.
void DrawWaveform(cairo_t* cr, int kind)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.65);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, kWaveWidth - 1, kWaveHeight - 1);
    cairo_stroke(cr);
    const double left = 3, right = kWaveWidth - 3, top = 4, bottom = kWaveHeight - 4;
    const double mid = (top + bottom) / 2;
    const double period = (right - left) / 2;
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    cairo_set_line_width(cr, 1.5);
    for (int step = 0; step <= 72; ++step)
    {
        const double t = double(step) / 72 * 2;   // two periods
        const double f = t - std::floor(t);
        double v = 0;   // -1 at the bottom, 1 at the top
        switch (kind)
        {
        case 0: v = 0.4; break;
        case 1: v = 2 * f - 1; break;
        case 2: v = 1 - 2 * f; break;
        case 3: v = f < 0.5 ? 4 * f - 1 : 3 - 4 * f; break;
        case 4: v = f < 0.5 ? 1 : -1; break;
        default: v = std::sin(2 * kPi * t); break;
        }
        const double px = left + t * period, py = mid - v * (bottom - top) / 2;
        if (step == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_stroke(cr);
}

// The handheld logger seen from the front on pure black, which the window
// shows as its background: the case, the screen with a graph, the keys and
// the sockets along the top edge.
void DrawHandheld(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    auto rounded = [cr](double x, double y, double w, double h, double r) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
        cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
        cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    };
    // The sockets: four analog on the left, two digital on the right.
    for (int i = 0; i < 6; ++i)
    {
        double x = 24 + i * 23 + (i >= 4 ? 6 : 0);
        cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
        cairo_rectangle(cr, x, 4, 14, 14);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, i >= 4 ? 0.2 : 0.75, 0.55, i >= 4 ? 0.8 : 0.2);
        cairo_rectangle(cr, x + 3, 7, 8, 6);
        cairo_fill(cr);
    }
    // The case.
    rounded(8, 16, 164, 238, 22);
    cairo_set_source_rgb(cr, 0.22, 0.42, 0.62);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.12, 0.2, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The screen with its frame.
    rounded(22, 32, 136, 104, 6);
    cairo_set_source_rgb(cr, 0.15, 0.16, 0.18);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.82, 0.9, 0.8);
    cairo_rectangle(cr, 28, 38, 124, 92);
    cairo_fill(cr);
    // A graph on the screen.
    cairo_set_source_rgb(cr, 0.3, 0.35, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 36, 44);
    cairo_line_to(cr, 36, 122);
    cairo_line_to(cr, 146, 122);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.7, 0.1, 0.1);
    cairo_set_line_width(cr, 2);
    for (int x = 0; x <= 108; x += 2)
    {
        double y = 84 - 28 * std::sin(x / 17.0) * (1.0 - x / 250.0);
        if (x == 0)
            cairo_move_to(cr, 38 + x, y);
        else
            cairo_line_to(cr, 38 + x, y);
    }
    cairo_stroke(cr);
    // The cursor keys.
    cairo_set_source_rgb(cr, 0.85, 0.87, 0.9);
    cairo_arc(cr, 90, 180, 24, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.3, 0.5, 0.3);
    cairo_arc(cr, 90, 180, 9, 0, 2 * kPi);
    cairo_fill(cr);
    // The key rows.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
        {
            rounded(28 + col * 33, 214 + row * 18, 25, 12, 4);
            const bool power = row == 0 && col == 0;
            cairo_set_source_rgb(cr, power ? 0.75 : 0.85, power ? 0.3 : 0.87, power ? 0.3 : 0.9);
            cairo_fill(cr);
        }
}

void PutLE(std::vector<uint8_t>* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out->push_back(uint8_t(value >> (8 * i)));
}

// A bottom-up 24-bit BMP of the surface (opaque pictures only).
bool WriteBMP(cairo_surface_t* surface, const std::string& path)
{
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    uint32_t rowBytes = (uint32_t(w) * 3 + 3) & ~3u;
    uint32_t imageBytes = rowBytes * uint32_t(h);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLE(&out, 54 + imageBytes, 4);
    PutLE(&out, 0, 4);
    PutLE(&out, 54, 4);
    PutLE(&out, 40, 4);
    PutLE(&out, uint32_t(w), 4);
    PutLE(&out, uint32_t(h), 4);
    PutLE(&out, 1, 2);
    PutLE(&out, 24, 2);
    PutLE(&out, 0, 4);
    PutLE(&out, imageBytes, 4);
    PutLE(&out, 2835, 4);
    PutLE(&out, 2835, 4);
    PutLE(&out, 0, 4);
    PutLE(&out, 0, 4);
    for (int y = h - 1; y >= 0; --y)
    {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
        {
            out.push_back(uint8_t(row[x]));
            out.push_back(uint8_t(row[x] >> 8));
            out.push_back(uint8_t(row[x] >> 16));
        }
        for (uint32_t pad = uint32_t(w) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

template <typename Draw>
bool Make(const std::string& path, int width, int height, bool bmp, Draw draw)
{
    cairo_surface_t* surface =
        cairo_image_surface_create(bmp ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    bool ok = bmp ? WriteBMP(surface, path) : cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

template <typename Draw>
bool Make(const std::string& path, int size, bool bmp, Draw draw)
{
    return Make(path, size, size, bmp, draw);
}
}  // namespace

int main(int argc, char** argv)
{
    std::string mapPath = argc > 1 ? argv[1] : "Support/sensormap.xml";
    std::string folder = argc > 2 ? argv[2] : "res/icons/";
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::ifstream map(mapPath);
    std::string xml((std::istreambuf_iterator<char>(map)), std::istreambuf_iterator<char>());
    std::vector<std::string> names = SensorNames(xml);
    if (names.empty())
    {
        std::fprintf(stderr, "no sensors in %s\n", mapPath.c_str());
        return 1;
    }
    for (const std::string& name : names)
        if (!Make(folder + "sensor_" + name + ".bmp", kPictureSize, true, [&](cairo_t* cr) { DrawSensor(cr, name); }))
            return 1;
    if (!Make(folder + "empty_sensor.png", kPictureSize, false, DrawEmptySocket))
        return 1;
    if (!Make(folder + "downarrow.png", kArrowSize, false, DrawArrow))
        return 1;
    if (!Make(folder + "res/Tessora.bmp", kBoxWidth, kBoxHeight, true, DrawBox))
        return 1;
    const char* waveforms[] = {"DC", "RampUp", "RampDown", "Triangle", "Square", "Sine"};
    for (int kind = 0; kind < 6; ++kind)
        if (!Make(folder + "res/analogOut" + waveforms[kind] + ".bmp", kWaveWidth, kWaveHeight, true,
                  [kind](cairo_t* cr) { DrawWaveform(cr, kind); }))
            return 1;
    if (!Make(folder + "res/Brevanta.bmp", 180, 260, true, DrawHandheld))
        return 1;
    return 0;
}
