// The portable page controls: identifiers, hit tests, button states and the
// slider's value, thumb and percentage arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/drawing/GBaseControl.h"
#include "core/drawing/GButtonControl.h"
#include "core/drawing/GDrawing.h"
#include "core/drawing/GSliderControl.h"
#include "core/drawing/GTextControl.h"

namespace
{
// The screen scale for the life of a test.
class ScopedScreenScale
{
public:
    // Scopes may nest: each object puts back the scale it found, so an inner one returns to the
    // outer one's value. The destructor also runs when a fatal assertion leaves the test early.
    explicit ScopedScreenScale(double scale) : fSaved(gScreenScale) { gScreenScale = scale; }
    ~ScopedScreenScale() { gScreenScale = fSaved; }

private:
    double fSaved;
};

// The bounds start at 1.0 rather than 0, so an offset from the slider's edge can be told from a
// page position. The height is 0.5, which puts the vertical middle at 1.25.
GSliderControl Slider(double width, int32_t value, int32_t maximum)
{
    GSliderControl slider;
    slider.SetBounds(GRealRect(1.0, 1.0, 1.0 + width, 1.5));
    slider.SetValue(value);
    slider.SetMaximum(maximum);
    return slider;
}
}

TEST(PortableControls, ConstructedState)
{
    GTextControl text;
    EXPECT_EQ(25, text.GetIdentifier());
    EXPECT_TRUE(text.GetText().empty());
    EXPECT_EQ(0.0, text.GetBounds().GetWidth());

    GSliderControl slider;
    EXPECT_EQ(25, slider.GetIdentifier());
    EXPECT_EQ(0, slider.GetValue());
    EXPECT_EQ(100, slider.GetMaximum());

    const std::vector<int32_t> values{4, 8, 15};
    GButtonControl button(values);
    EXPECT_EQ(values, button.GetValues());
    EXPECT_EQ(kButtonStateNormal, button.GetState());
    EXPECT_FALSE(button.IsDown());
    EXPECT_FALSE(button.IsDisabled());
}

TEST(PortableControls, ButtonGoesDownAndUp)
{
    GButtonControl button({});
    button.SetDown(true);
    EXPECT_TRUE(button.IsDown());
    EXPECT_EQ(kButtonStateDown, button.GetState());
    // Setting the state twice is not a toggle; the button stays down.
    button.SetDown(true);
    EXPECT_EQ(kButtonStateDown, button.GetState());
    button.SetDown(false);
    EXPECT_FALSE(button.IsDown());
    EXPECT_EQ(kButtonStateNormal, button.GetState());
}

TEST(PortableControls, HitTests)
{
    GButtonControl button({});
    GTextControl text;
    GSliderControl slider;
    struct Case
    {
        double x, y;
        bool insideNormalized;   // buttons and texts
        bool strictlyInside;     // sliders
    };
    // The points on an edge or corner separate the two rules: (1.0, 1.5) lies on the left edge and
    // hits a button or text but not a slider. The last two points lie just outside and miss all
    // three.
    const Case cases[] = {
        {2.0, 1.5, true, true},    {1.0, 1.5, true, false}, {3.0, 1.5, true, false}, {2.0, 1.0, true, false},
        {2.0, 2.0, true, false},   {1.0, 1.0, true, false}, {0.99, 1.5, false, false}, {2.0, 2.01, false, false},
    };
    // The casts give the braced list one element type; three different pointer types could not be
    // deduced.
    for (GBaseControl* control : {static_cast<GBaseControl*>(&button), static_cast<GBaseControl*>(&text),
                                  static_cast<GBaseControl*>(&slider)})
        control->SetBounds(GRealRect(1.0, 1.0, 3.0, 2.0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(c.insideNormalized, button.ContainsPoint(c.x, c.y));
        EXPECT_EQ(c.insideNormalized, text.ContainsPoint(c.x, c.y));
        EXPECT_EQ(c.strictlyInside, slider.ContainsPoint(c.x, c.y));
    }
    // Turned-over bounds: normalized for buttons, as stored for sliders.
    button.SetBounds(GRealRect(3.0, 2.0, 1.0, 1.0));
    slider.SetBounds(GRealRect(3.0, 2.0, 1.0, 1.0));
    EXPECT_TRUE(button.ContainsPoint(2.0, 1.5));
    // With left at 3 and right at 1, no x is both greater than left and less than right, so a
    // slider with such bounds cannot be hit.
    EXPECT_FALSE(slider.ContainsPoint(2.0, 1.5));
}

TEST(PortableControls, SliderThumbRunsFromEdgeToEdge)
{
    ScopedScreenScale scale(72.0);
    // A maximum of zero or less counts as 100 in the arithmetic, so all three give the same
    // offsets.
    for (int32_t maximum : {100, 0, -5})
    {
        SCOPED_TRACE(maximum);
        GSliderControl slider = Slider(2.0, 0, maximum);
        EXPECT_EQ(0.0, slider.GetThumbOffset());
        slider.SetValue(100);
        EXPECT_EQ(2.0, slider.GetThumbOffset());
        slider.SetValue(25);
        // The offset is value / effective maximum * width, here 25 / 100 * 2.0, measured from the
        // slider's left edge.
        EXPECT_EQ(0.5, slider.GetThumbOffset());
        // The stored maximum is left as it was set; the replacement shows up in
        // GetEffectiveMaximum.
        EXPECT_EQ(maximum, slider.GetMaximum());
        EXPECT_EQ(100, slider.GetEffectiveMaximum());
    }
    GSliderControl slider = Slider(3.0, 5, 10);
    EXPECT_EQ(1.5, slider.GetThumbOffset());
}

TEST(PortableControls, SliderThumbRectIsMeasuredInScreenPixels)
{
    ScopedScreenScale scale(72.0);
    GSliderControl slider = Slider(2.0, 50, 100);
    // Value 50 of 100 on a width of 2.0 gives offset 1.0, and with the left edge at 1.0 the centre
    // is x = 2.0.
    const GRealRect thumb = slider.GetThumbRect();
    // 8 x 20 pixels, centred on the offset and on the bounds' middle.
    EXPECT_NEAR(2.0 - 4.0 / 72.0, thumb.left, 1e-12);
    EXPECT_NEAR(2.0 + 4.0 / 72.0, thumb.right, 1e-12);
    EXPECT_NEAR(1.25 - 10.0 / 72.0, thumb.top, 1e-12);
    EXPECT_NEAR(1.25 + 10.0 / 72.0, thumb.bottom, 1e-12);

    // The rectangle is worked out from the scale in force at the call. Doubling the scale halves
    // the thumb in page units, with no change to the slider itself.
    ScopedScreenScale larger(144.0);
    const GRealRect small = slider.GetThumbRect();
    EXPECT_NEAR(8.0 / 144.0, small.GetWidth(), 1e-12);
    EXPECT_NEAR(20.0 / 144.0, small.GetHeight(), 1e-12);
}

TEST(PortableControls, SliderPercentOfItsWidth)
{
    struct Case
    {
        double width;
        int32_t value, maximum, percent;
    };
    // The result is cut off, not rounded: 2 of 3 gives 66. A slider without width gives 0, where
    // 50 of 100 would otherwise be 50, and a maximum of 0 counts as 100.
    for (const Case& c : {Case{2.0, 25, 100, 25}, Case{2.0, 25, 0, 25}, Case{2.0, 1, 3, 33}, Case{2.0, 0, 100, 0},
                          Case{2.0, 100, 100, 100}, Case{5.0, 2, 3, 66}, Case{0.0, 50, 100, 0}})
    {
        EXPECT_EQ(c.percent, Slider(c.width, c.value, c.maximum).GetPercent())
            << c.width << " " << c.value << "/" << c.maximum;
    }
}

TEST(PortableControls, SliderValueFromAPercentage)
{
    struct Case
    {
        float percent;
        int32_t maximum, value;
    };
    // The result is held at the maximum from above but not at zero from below: 150 percent of 40
    // gives 40, while -20 percent of 100 gives -20. Fractions are dropped, so 99.9 percent of 7,
    // or 6.993, becomes 6. Not-a-number gives 0.
    for (const Case& c : {Case{150.0f, 100, 100}, Case{150.0f, 40, 40}, Case{50.0f, 100, 50}, Case{33.3f, 10, 3},
                          Case{-20.0f, 100, -20}, Case{50.0f, 0, 50}, Case{50.0f, -5, 50}, Case{100.0f, 7, 7},
                          Case{99.9f, 7, 6}, Case{NAN, 100, 0}})
    {
        // The starting value 9 is none of the expected results, so a SetPercent that left the
        // value alone would fail in each case.
        GSliderControl slider = Slider(2.0, 9, c.maximum);
        slider.SetPercent(c.percent);
        EXPECT_EQ(c.value, slider.GetValue()) << c.percent << " of " << c.maximum;
        EXPECT_EQ(c.maximum, slider.GetMaximum());
    }
}
