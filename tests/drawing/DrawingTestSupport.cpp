/*
 * Gives the drawing tests their shared set-up and a canvas whose pixels they can inspect. The
 * environment registers itself with googletest and prepares strings and colours once for the run.
 * An ImageCanvas ties a cairo image surface to a drawing context; tests draw through the context
 * and then read single pixels, ink counts, bounding boxes or snapshots from the surface memory.
 * Ink means every pixel that is not exactly opaque white, so faint antialiased edges count too.
 */
#include "tests/drawing/DrawingTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "core/resources/GXColor.h"

// Registration happens during static initialisation, before the tests run; googletest takes
// ownership of the object and deletes it.
testing::Environment* const gDrawingEnvironment = testing::AddGlobalTestEnvironment(new DrawingEnvironment);

void DrawingEnvironment::SetUp()
{
    fTop = std::make_unique<ScopedTopLevelFolder>(TestTopLevelFolder());
    InitStandardColors();
    OSInitSelectionColor();
}

void DrawingEnvironment::TearDown() { fTop.reset(); }

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

ImageCanvas::ImageCanvas(int width, int height, const GRealRect& logical) : fWidth(width), fHeight(height)
{
    fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    fCairo = cairo_create(fSurface);
    // A new ARGB surface is fully transparent, which would count as ink everywhere.
    Clear();
    fContext.SetTransformation(logical, GRealRect(0.0, 0.0, double(width), double(height)));
    fContext.SetCairo(fCairo);
    fContext.Resolution = 72;
}

ImageCanvas::ImageCanvas(int width, int height)
    : ImageCanvas(width, height, GRealRect(0.0, 0.0, width / 72.0, height / 72.0))
{
}

ImageCanvas::~ImageCanvas()
{
    // fContext is a member and outlives this body, so it must let go of the cairo context before
    // that is destroyed.
    fContext.SetCairo(nullptr);
    cairo_destroy(fCairo);
    cairo_surface_destroy(fSurface);
}

void ImageCanvas::Clear()
{
    cairo_save(fCairo);
    // SOURCE replaces the old pixels, alpha included, instead of blending over them. Save and
    // restore keep the caller's operator and colour.
    cairo_set_operator(fCairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(fCairo, 1.0, 1.0, 1.0, 1.0);
    cairo_paint(fCairo);
    cairo_restore(fCairo);
}

Pixel ImageCanvas::At(int x, int y)
{
    // Cairo may hold back drawing until a flush, so the memory is read only afterwards. x and y
    // must lie inside the image.
    cairo_surface_flush(fSurface);
    const unsigned char* data = cairo_image_surface_get_data(fSurface);
    const int stride = cairo_image_surface_get_stride(fSurface);
    const uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    Pixel p;
    p.a = int((v >> 24) & 0xFF);
    const int r = int((v >> 16) & 0xFF), g = int((v >> 8) & 0xFF), b = int(v & 0xFF);
    if (p.a != 0)
    {
        // Cairo stores colours multiplied by alpha; this divides it out with rounding. Red 64 at
        // alpha 128 gives (16320 + 64) / 128 = 128. A fully transparent pixel keeps zeros.
        p.r = (r * 255 + p.a / 2) / p.a;
        p.g = (g * 255 + p.a / 2) / p.a;
        p.b = (b * 255 + p.a / 2) / p.a;
    }
    return p;
}

int ImageCanvas::CountInk() { return CountInk(0, 0, fWidth, fHeight); }

int ImageCanvas::CountInk(int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (At(x, y) != kWhitePixel)
                ++count;
    return count;
}

bool ImageCanvas::InkBounds(int* left, int* top, int* right, int* bottom)
{
    bool any = false;
    for (int y = 0; y < fHeight; ++y)
        for (int x = 0; x < fWidth; ++x)
            if (At(x, y) != kWhitePixel)
            {
                if (!any)
                {
                    *left = *right = x;
                    *top = *bottom = y;
                    any = true;
                }
                *left = std::min(*left, x);
                *right = std::max(*right, x);
                *top = std::min(*top, y);
                *bottom = std::max(*bottom, y);
            }
    return any;
}

std::vector<uint32_t> ImageCanvas::Snapshot()
{
    cairo_surface_flush(fSurface);
    const unsigned char* data = cairo_image_surface_get_data(fSurface);
    const int stride = cairo_image_surface_get_stride(fSurface);
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(fWidth) * size_t(fHeight));
    // Goes by rows through the stride, so padding bytes stay out of the comparison; the values
    // remain premultiplied.
    for (int y = 0; y < fHeight; ++y)
        for (int x = 0; x < fWidth; ++x)
            pixels.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4));
    return pixels;
}

void ImageCanvas::WritePNG(const std::string& path)
{
    cairo_surface_flush(fSurface);
    cairo_surface_write_to_png(fSurface, path.c_str());
}

GColor MakeColor(uint16_t r, uint16_t g, uint16_t b, uint16_t a) { return GColor(r, g, b, a); }

Pixel ToPixel(const GColor& color)
{
    // Scales 16 bits to 8 with rounding, so 0x8000 becomes 128. The colour's own alpha is ignored.
    return Pixel{(color.red * 255 + 32767) / 65535, (color.green * 255 + 32767) / 65535,
                 (color.blue * 255 + 32767) / 65535, 255};
}

bool IsNear(const Pixel& a, const Pixel& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const InkBox& box)
{
    return out << "ink(" << box.left << ", " << box.top << " .. " << box.right << ", " << box.bottom << ")";
}

InkBox InkOf(ImageCanvas& canvas)
{
    InkBox box;
    // InkBounds leaves its outputs untouched on a blank canvas, so the box is set explicitly.
    if (!canvas.InkBounds(&box.left, &box.top, &box.right, &box.bottom))
        box = InkBox{-1, -1, -1, -1};
    return box;
}
