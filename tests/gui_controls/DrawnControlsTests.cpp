// The drawn page controls: the button's bitmaps and states, the slider's
// geometry (measured on the current page), its drawing and its following of
// the mouse through synthetic button and motion events, and the text label.
#include <gtest/gtest.h>

#include <string>

#include "tests/gui_controls/ControlsGuiSupport.h"
#include "core/drawing/GDrawing.h"
#include "core/resources/GFontSpec.h"
#include "core/foundation/GStringTable.h"
#include "core/drawing/GXBitmap.h"
#include "core/drawing/GXButtonControl.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXSliderControl.h"
#include "core/drawing/GXTextControl.h"
#include "gui/shell/LXPage.h"

namespace
{
// The page shows 72 pixels per inch: the slider's margin is 16/72 inch.
constexpr double kMargin = 16.0 / 72.0;

class DrawnControlsTest : public PageTest
{
};

GXMouseEvent Press(double x, bool down = true)
{
    GXMouseEvent record;
    record.buttonDown = down;
    record.point = GRealPoint(x, 1.2);
    record.button = down ? 1 : 0;
    return record;
}

bool EndsWith(const cppstring& text, const cppstring& tail)
{
    // The size test comes first: with a shorter text the unsigned subtraction would wrap round to
    // a huge position.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}

TEST_F(DrawnControlsTest, ButtonKeepsThreeStateBitmapsAndDrawsNoImage)
{
    GXButtonControl button(L"stepper", 7);
    EXPECT_EQ(7, button.GetIdentifier());
    EXPECT_EQ(kXButtonStateNormal, button.GetState());
    ASSERT_EQ(3u, button.GetBitmaps().size());
    // The folder name comes from the string table and the paths are compared by their tails, so
    // the test does not depend on where the support files were copied.
    const cppstring folder = GetStringByKey(L"IDSX_BUTTON_BITMAP_FOLDER_NAME");
    EXPECT_TRUE(EndsWith(button.GetBitmaps()[0]->GetFilePath(), folder + L"stepper_enable.png"));
    EXPECT_TRUE(EndsWith(button.GetBitmaps()[1]->GetFilePath(), folder + L"stepper_down.png"));
    EXPECT_TRUE(EndsWith(button.GetBitmaps()[2]->GetFilePath(), folder + L"stepper_disable.png"));

    button.SetDown(true);
    EXPECT_TRUE(button.IsDown());
    EXPECT_FALSE(button.IsDisabled());
    button.SetDown(false);
    EXPECT_EQ(kXButtonStateNormal, button.GetState());

    // Bitmaps made from files hold no image here: nothing is painted.
    button.SetBounds(GRealRect(0.5, 0.5, 1.5, 1.0));
    for (bool down : {false, true})
    {
        // A new image for each state, so ink from one round cannot be counted in the next.
        TestImage image(144, 144, GRealRect(0, 0, 2, 2));
        button.SetDown(down);
        button.XDraw(image.Context());
        EXPECT_EQ(0, image.CountInk(0, 0, 144, 144));
    }
    // Drawing without a context has to return quietly; there is no result to check.
    button.XDraw(nullptr);
}

TEST_F(DrawnControlsTest, HitTestsOfButtonsTextsAndSliders)
{
    GXButtonControl button(L"b", 1);
    GXTextControl text(2);
    GXSliderControl slider;
    EXPECT_EQ(kXSliderIdentifier, slider.GetIdentifier());
    const GRealRect bounds(1.0, 1.0, 3.0, 2.0);
    // Buttons and texts: normalized bounds, edges inside.
    for (GXControl* control : {static_cast<GXControl*>(&button), static_cast<GXControl*>(&text)})
    {
        // The corners are given swapped, yet points between them count as inside, which shows that
        // the bounds are put in order. The second point is a corner, so edges belong to the
        // control.
        control->SetBounds(GRealRect(3.0, 2.0, 1.0, 1.0));
        EXPECT_TRUE(control->ContainsPoint(1.0, 1.5));
        EXPECT_TRUE(control->ContainsPoint(3.0, 2.0));
        EXPECT_FALSE(control->ContainsPoint(3.01, 1.5));
    }
    // Sliders: strictly inside the bounds as stored.
    slider.SetBounds(bounds);
    EXPECT_TRUE(slider.ContainsPoint(2.0, 1.5));
    EXPECT_FALSE(slider.ContainsPoint(1.0, 1.5));
    EXPECT_FALSE(slider.ContainsPoint(2.0, 2.0));
    // The same swapped corners on a slider: no x is both above 3.0 and below 1.0, so even the
    // middle point misses.
    slider.SetBounds(GRealRect(3.0, 2.0, 1.0, 1.0));
    EXPECT_FALSE(slider.ContainsPoint(2.0, 1.5));
}

// Values outside 0 to 100 are clamped to the nearer end rather than refused: -5 is stored as 0 and
// 250 as 100.
TEST_F(DrawnControlsTest, SliderValueIsAPercentage)
{
    GXSliderControl slider;
    EXPECT_EQ(0.0, slider.GetValue());
    for (const auto& [given, stored] : {std::pair{-5.0, 0.0}, {250.0, 100.0}, {37.5, 37.5}, {100.0, 100.0}})
    {
        slider.SetValue(given);
        EXPECT_EQ(stored, slider.GetValue()) << given;
    }
}

TEST_F(DrawnControlsTest, SliderGeometryUsesTheMarginOfTheCurrentPage)
{
    GXSliderControl slider;
    slider.SetBounds(GRealRect(1.0, 1.0, 4.0, 1.5));
    EXPECT_NEAR(kMargin, slider.GetMargin(), 1e-12);
    const GRealRect track = slider.GetTrackRect();
    // The margin is taken off at both ends, so the track runs from 1.2222 to 3.7778. Vertically it
    // is the middle half of the bounds: a height of 0.5 loses 0.125 above and below.
    EXPECT_NEAR(1.0 + kMargin, track.left, 1e-12);
    EXPECT_NEAR(4.0 - kMargin, track.right, 1e-12);
    EXPECT_NEAR(1.125, track.top, 1e-12);
    EXPECT_NEAR(1.375, track.bottom, 1e-12);

    slider.SetValue(25.0);
    // The track is 2.5556 wide; a quarter of that is 0.6389, which puts the thumb's centre at
    // 1.8611.
    EXPECT_NEAR(track.left + track.GetWidth() / 4.0, slider.GetThumbCenter(), 1e-12);
    const GRealRect thumb = slider.GetThumbRect();
    // The thumb is one margin wide, half of it on each side of the centre, and as high as the
    // track.
    EXPECT_NEAR(slider.GetThumbCenter() - kMargin / 2.0, thumb.left, 1e-12);
    EXPECT_NEAR(slider.GetThumbCenter() + kMargin / 2.0, thumb.right, 1e-12);
    EXPECT_EQ(track.top, thumb.top);
    EXPECT_EQ(track.bottom, thumb.bottom);

    // A page shown larger has a smaller margin in inches.
    fPage->GetDrawingContext()->SetTransformation(GRealRect(0, 0, 8, 6), GRealRect(0, 0, 1152, 864));
    // 1152 pixels over 8 inches is 144 per inch, so 16 pixels are now 0.1111 inch. The slider was
    // not touched in between: its margin follows the page's present transformation.
    EXPECT_NEAR(kMargin / 2.0, slider.GetMargin(), 1e-12);
}

// A plain TEST without the page fixture, so no document or page is made for the slider to measure
// on.
TEST(DrawnSliderWithoutPage, MarginFallsBackOnTheScreenConversion)
{
    GXSliderControl slider;
    EXPECT_EQ(PixelToRealLength(16), slider.GetMargin());
}

TEST_F(DrawnControlsTest, SliderDrawsTrackAndThumb)
{
    GXSliderControl slider;
    slider.SetBounds(GRealRect(0.5, 0.25, 3.5, 0.75));
    slider.SetValue(50.0);
    // Drawn at 144 pixels per inch while the page shows 72: the margin is
    // still 16 page pixels, 32 pixels of this image.  Track: x 104..472,
    // y 54..90; thumb: x 272..304.
    TestImage image(576, 144, GRealRect(0, 0, 4, 1));
    slider.XDraw(image.Context());
    const RGBA track = ToRGBA(GetStandardColor(kStandardColorDarkGray));
    const RGBA thumb = ToRGBA(GetStandardColor(kStandardColorLightGray));
    // One point well inside the track and one just within its top left corner at (104, 54), so a
    // track that starts too late is noticed.
    EXPECT_TRUE(IsNear(track, image.At(150, 72))) << image.At(150, 72);
    EXPECT_TRUE(IsNear(track, image.At(106, 56))) << image.At(106, 56);
    // The track's own outline, not the thumb's black one.
    EXPECT_TRUE(IsNear(track, image.At(150, 54), 3)) << image.At(150, 54);
    EXPECT_TRUE(IsNear(thumb, image.At(288, 72))) << image.At(288, 72);
    // The thumb's black outline darkens its edge.
    EXPECT_LT(image.At(272, 72).r, thumb.r - 40) << image.At(272, 72);
    // Nothing in the margins or above and below the track.
    EXPECT_EQ(0, image.CountInk(0, 0, 102, 144));
    EXPECT_EQ(0, image.CountInk(474, 0, 576, 144));
    EXPECT_EQ(0, image.CountInk(0, 0, 576, 52));
    EXPECT_EQ(0, image.CountInk(0, 92, 576, 144));

    // At 0 the thumb is centred on the track's left end.
    TestImage left(576, 144, GRealRect(0, 0, 4, 1));
    // The thumb now covers x 88 to 120, half of it beyond the track's end but still inside the
    // 32-pixel margin. The middle, covered by the thumb before, shows the track again.
    slider.SetValue(0.0);
    slider.XDraw(left.Context());
    EXPECT_TRUE(IsNear(thumb, left.At(104, 72))) << left.At(104, 72);
    EXPECT_TRUE(IsNear(track, left.At(288, 72))) << left.At(288, 72);

    slider.XDraw(nullptr);
}

TEST_F(DrawnControlsTest, SliderFollowsTheMouseWhileTheButtonIsDown)
{
    GXSliderControl slider;
    slider.SetBounds(GRealRect(1.0, 1.0, 4.0, 1.5));
    const GRealRect track = slider.GetTrackRect();
    struct Case
    {
        double x;
        bool down;
        double value;
    };
    slider.SetValue(10.0);
    // The order of the cases matters. The fourth has the button up and must leave the 50 set by
    // the third; the fifth repeats its position with the button down and gets 25. The first two
    // lie beyond the track's ends and are clamped.
    for (const Case& c : {Case{track.left - 0.5, true, 0.0}, Case{track.right + 3.0, true, 100.0},
                          Case{(track.left + track.right) / 2.0, true, 50.0},
                          Case{track.left + track.GetWidth() / 4.0, false, 50.0},
                          Case{track.left + track.GetWidth() / 4.0, true, 25.0}})
    {
        slider.XTrackMouse(Press(c.x, c.down));
        EXPECT_NEAR(c.value, slider.GetValue(), 1e-9) << c.x << " " << c.down;
    }
}

TEST_F(DrawnControlsTest, SliderWithATrackOfNoWidthCountsItOneUnitWide)
{
    GXSliderControl slider;
    // The margin comes from the page and not from the bounds, so it can be read first and used to
    // size them.
    const double margin = slider.GetMargin();
    slider.SetBounds(GRealRect(0.0, 1.0, 2.0 * margin, 1.5));
    // Bounds of exactly two margins leave a track of width 0, where a plain division by the width
    // would fail. Counting it as 1.0 wide makes an offset of 0.25 give 25.
    ASSERT_EQ(0.0, slider.GetTrackRect().GetWidth());
    for (const auto& [offset, value] : {std::pair{-1.0, 0.0}, {0.0, 0.0}, {0.25, 25.0}, {1.0, 100.0}, {2.0, 100.0}})
    {
        slider.XTrackMouse(Press(margin + offset));
        EXPECT_NEAR(value, slider.GetValue(), 1e-9) << offset;
    }
}

TEST_F(DrawnControlsTest, SliderDraggedWithSyntheticMouseEvents)
{
    LXPage& canvas = *ControlsGuiEnvironment::Canvas();
    GXSliderControl slider;
    // Track from x 88 to 272 canvas pixels.
    slider.SetBounds(GRealRect(1.0, 1.0, 4.0, 1.5));
    std::vector<MouseStep> steps;
    // No element is given, so the points stay in page coordinates, the same ones the slider's
    // bounds use.
    CanvasMouseRouter router(canvas, fPage->GetDrawingContext(), nullptr,
                             [&](MouseStep step, const GXMouseEvent& record) {
                                 steps.push_back(step);
                                 // The hit test holds back presses alone; drags and releases are
                                 // passed on wherever they happen, so a drag can leave the slider
                                 // and still move it.
                                 if (slider.ContainsPoint(record.point.x, record.point.y) || step != MouseStep::Down)
                                     slider.XTrackMouse(record);
                                 if (step == MouseStep::Up)
                                     slider.XMouseUp(record);
                             });
    // 180 / 72 is 2.5, the middle of the bounds, and y 90 is 1.25, inside them.
    SendButton(canvas, GDK_BUTTON_PRESS, 180, 90);
    EXPECT_NEAR(50.0, slider.GetValue(), 1e-9);
    // (134 - 88) / 184 of the track's width is a quarter.
    SendMotion(canvas, 134, 90);
    EXPECT_NEAR(25.0, slider.GetValue(), 1e-9);
    // Far outside the bounds in both directions: the height is ignored and x is clamped to the
    // right end.
    SendMotion(canvas, 900, 300);
    EXPECT_NEAR(100.0, slider.GetValue(), 1e-9);
    SendMotion(canvas, 0, 90);
    EXPECT_NEAR(0.0, slider.GetValue(), 1e-9);
    // The release carries no button-down flag: the value stays.
    SendButton(canvas, GDK_BUTTON_RELEASE, 180, 90, 1, GDK_BUTTON1_MASK);
    EXPECT_NEAR(0.0, slider.GetValue(), 1e-9);
    // Moving without a button does nothing; a press outside the bounds is
    // not the slider's.
    SendMotion(canvas, 180, 90, 0);
    // y 20 is 0.28 inch, above the bounds that start at 1.0. The step is still recorded, as the
    // handler notes it before the hit test.
    SendButton(canvas, GDK_BUTTON_PRESS, 180, 20);
    SendButton(canvas, GDK_BUTTON_RELEASE, 180, 20);
    EXPECT_NEAR(0.0, slider.GetValue(), 1e-9);
    // Three drags, not four: the router drops the motion made without button 1.
    EXPECT_EQ((std::vector<MouseStep>{MouseStep::Down, MouseStep::Drag, MouseStep::Drag, MouseStep::Drag,
                                      MouseStep::Up, MouseStep::Down, MouseStep::Up}),
              steps);
}

TEST_F(DrawnControlsTest, TextLabelIsCentredAndClippedToItsBounds)
{
    GXTextControl label(4);
    label.SetText(L"Volume");
    // Set to something other than centred on purpose, so that the check after drawing shows XDraw
    // itself changing the font's justification.
    label.GetFont().Justification = kJustifyRight;
    label.GetFont().Size = 14;
    // Bounds x 72..360, y 36..108 of the image.
    label.SetBounds(GRealRect(0.5, 0.25, 2.5, 0.75));
    TestImage image(432, 144, GRealRect(0, 0, 3, 1));
    label.XDraw(image.Context());
    EXPECT_EQ(kJustifyCenter, label.GetFont().Justification);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(image.InkBounds(left, top, right, bottom));
    // Compares the free space on both sides. The right ink edge is inclusive, hence the 1: ink
    // from 100 to 331 leaves 28 on each side.
    EXPECT_NEAR(left - 72, 360 - 1 - right, 3);
    EXPECT_GE(top, 36);
    EXPECT_LE(bottom, 107);

    // A text wider than its bounds is cut off at them.
    label.SetText(L"A label far wider than the bounds it is given to draw in");
    TestImage wide(432, 144, GRealRect(0, 0, 3, 1));
    label.XDraw(wide.Context());
    ASSERT_TRUE(wide.InkBounds(left, top, right, bottom));
    EXPECT_GE(left, 72);
    EXPECT_LE(right, 359);
    // The bounds are 288 pixels wide; ink across more than 270 shows that the text was cut at the
    // edges and not left out or shrunk to a small piece.
    EXPECT_GT(right - left, 270);
    label.XDraw(nullptr);
}
