// Fixtures of the drawing tests: the shipped strings and colours, and
// drawing contexts on cairo image surfaces whose pixels the tests read.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/resources/GColor.h"
#include "core/foundation/GRect.h"
#include "core/drawing/GXDrawingContext.h"
#include "tests/support/KelmoraTestSupport.h"

// The shipped strings files for the whole run, and the standard colours.
class DrawingEnvironment : public testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

// One pixel, not premultiplied, 0..255 per channel.
struct Pixel
{
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Pixel& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& out, const Pixel& p);

constexpr Pixel kWhitePixel{255, 255, 255, 255};
constexpr Pixel kBlackPixel{0, 0, 0, 255};

// An ARGB image of width x height device pixels, painted white, with a drawing
// context attached that maps logical onto the whole image.
class ImageCanvas
{
public:
    ImageCanvas(int width, int height, const GRealRect& logical);
    // At 72 device pixels per logical unit.
    ImageCanvas(int width, int height);
    ~ImageCanvas();

    GXDrawingContext& Context() { return fContext; }
    GXDrawingContext* DC() { return &fContext; }
    cairo_t* Cairo() const { return fCairo; }
    cairo_surface_t* Surface() const { return fSurface; }
    int Width() const { return fWidth; }
    int Height() const { return fHeight; }

    Pixel At(int x, int y);
    // Pixels that are not white.
    int CountInk();
    int CountInk(int left, int top, int right, int bottom);   // right and bottom exclusive
    // Bounding box of the non-white pixels (left, top, right, bottom inclusive);
    // false when there are none.
    bool InkBounds(int* left, int* top, int* right, int* bottom);
    void Clear();
    // A copy of every pixel, to compare two drawings.
    std::vector<uint32_t> Snapshot();
    void WritePNG(const std::string& path);

private:
    int fWidth;
    int fHeight;
    cairo_surface_t* fSurface;
    cairo_t* fCairo;
    GXDrawingContext fContext;
};

GColor MakeColor(uint16_t r, uint16_t g, uint16_t b, uint16_t a = 0xFFFF);

// Pure red and blue, as colours and as the pixels they paint.
inline const GColor kRed = GColor(0xFFFF, 0, 0, 0xFFFF);
inline const GColor kBlue = GColor(0, 0, 0xFFFF, 0xFFFF);
inline const Pixel kRedPixel{255, 0, 0, 255};
inline const Pixel kBluePixel{0, 0, 255, 255};
// The opaque pixel of a colour's red, green and blue.
Pixel ToPixel(const GColor& color);
// Every channel within tolerance.
bool IsNear(const Pixel& a, const Pixel& b, int tolerance = 2);

// Logical lengths of device pixels on a canvas at 72 per logical unit.
inline double Px(double devicePixels) { return devicePixels / 72.0; }
inline GRealPoint PxPoint(double x, double y) { return GRealPoint(Px(x), Px(y)); }
// (left, top, right, bottom) in device pixels.
inline GRealRect PxRect(double left, double top, double right, double bottom)
{
    return GRealRect(Px(left), Px(top), Px(right), Px(bottom));
}

// Inclusive pixel box of the ink.
struct InkBox
{
    int left = 0, top = 0, right = -1, bottom = -1;
    bool operator==(const InkBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
std::ostream& operator<<(std::ostream& out, const InkBox& box);
// The ink box of the whole canvas (all -1 right/bottom when there is no ink).
InkBox InkOf(ImageCanvas& canvas);
