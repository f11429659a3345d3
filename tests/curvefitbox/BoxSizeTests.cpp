// A curve-fit box read from a file and drawn on the page through its cached
// picture shows every line whole, also when the output measures text with
// other font settings (hinting) than a plain picture does.
#include "tests/curvefitbox/CurveFitBoxTestSupport.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace
{
class BoxSize : public CurveFitBoxTest
{
};

// The page drawn as the page view draws it: world to device, on screen, each
// object from its cached picture, onto an output with the font options given.
class DrawnPage
{
public:
    DrawnPage(GPage* page, cairo_hint_style_t hintStyle, cairo_hint_metrics_t hintMetrics)
    {
        const GRealRect world = page->GetXBounds();
        fWidth = int(std::ceil(world.GetWidth() * 72.0));
        fHeight = int(std::ceil(world.GetHeight() * 72.0));
        fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fWidth, fHeight);
        cairo_t* cairo = cairo_create(fSurface);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, hintStyle);
        cairo_font_options_set_hint_metrics(options, hintMetrics);
        cairo_set_font_options(cairo, options);
        cairo_font_options_destroy(options);
        GXDrawingContext* context = page->GetDrawingContext();
        context->SetTransformation(world, GRealRect(0.0, 0.0, double(fWidth), double(fHeight)));
        context->SetCairo(cairo);
        cairo_destroy(cairo);
        context->Background = true;
        context->Resolution = 72;
        context->OnScreen = true;
        context->LogicalOffset = GRealPoint();
        context->UpdateRect = GRealRect(0.0, 0.0, world.GetWidth(), world.GetHeight());
        page->DrawPageAndObjects(context);
        context->SetCairo(nullptr);
        cairo_surface_flush(fSurface);
        fContext = context;
    }
    ~DrawnPage() { cairo_surface_destroy(fSurface); }
    DrawnPage(const DrawnPage&) = delete;
    DrawnPage& operator=(const DrawnPage&) = delete;

    GXDeviceRect Device(const GRealRect& r) const { return fContext->LogicalToDeviceRect(r); }
    // Text ink: near black, unlike the grey frame and the white fill.
    bool IsInk(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= fWidth || y >= fHeight)
            return false;
        const unsigned char* data = cairo_image_surface_get_data(fSurface);
        const int stride = cairo_image_surface_get_stride(fSurface);
        const uint32_t rgb = *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
        return ((rgb >> 16) & 0xFF) < 0x60 && ((rgb >> 8) & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60;
    }

private:
    int fWidth = 0;
    int fHeight = 0;
    cairo_surface_t* fSurface = nullptr;
    GXDrawingContext* fContext = nullptr;
};
}

TEST_F(BoxSize, EveryLineOfABoxReadFromAFileShowsWholeAboveItsBottomEdge)
{
    GUIHelperDataCurveFit* made = NewFit(kModelTypeQuadratic, 1);
    made->SetHelperColor(GColor(0, 0, 0));
    const size_t lines = made->GetDisplayLines().size();
    ASSERT_GE(lines, 6u);
    ASSERT_TRUE(SaveAndReopen("BoxSize.cmbl"));
    GUIHelperDataCurveFit* box = OnlyFitBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetDisplayLines().size(), lines);

    struct Output
    {
        cairo_hint_style_t style;
        cairo_hint_metrics_t metrics;
    };
    for (const Output& output : {Output{CAIRO_HINT_STYLE_DEFAULT, CAIRO_HINT_METRICS_DEFAULT},
                                 Output{CAIRO_HINT_STYLE_FULL, CAIRO_HINT_METRICS_ON},
                                 Output{CAIRO_HINT_STYLE_NONE, CAIRO_HINT_METRICS_OFF}})
    {
        SCOPED_TRACE(testing::Message() << "hint style " << output.style << ", metrics " << output.metrics);
        box->XInvalidate();
        DrawnPage drawn(Page(), output.style, output.metrics);
        const GXDeviceRect d = drawn.Device(box->GetXBounds());
        const int left = int(std::ceil(d.x)) + 4;
        const int right = int(std::floor(d.x + d.width)) - 4;
        const int bottom = int(std::floor(d.y + d.height)) - 2;
        // The lowest text ink of the box and the rows just above its frame.
        int lowest = -1;
        for (int py = int(std::ceil(d.y)); py <= bottom; ++py)
            for (int px = left; px < right; ++px)
                if (drawn.IsInk(px, py))
                    lowest = py;
        ASSERT_GT(lowest, int(d.y) + 10) << "the box drew no text";
        EXPECT_LT(lowest, bottom - 1) << "the last line runs into the box's bottom edge";
    }
}
