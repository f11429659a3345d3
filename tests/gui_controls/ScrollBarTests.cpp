// The scroll bar of a page object: the core handle's positions, ranges and
// steps with and without its platform bar, and the platform bar's drawing,
// hit tests, repeated steps, thumb drags and position reports, driven by
// mouse records and by synthetic button and motion events on the canvas.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/gui_controls/ControlsGuiSupport.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXScrollBar.h"
#include "gui/shell/LXPage.h"
#include "gui/shell/LXScrollBar.h"

namespace
{
// Lay gives this identifier to vertical bars and the next one to horizontal bars, so a report's
// identifier also tells which kind of bar sent it.
constexpr int32_t kRowBar = 100;
constexpr int32_t kColumnBar = 101;
// One pixel in inches at the 72 pixels per inch of the test images. The bar bounds below are
// therefore 216 by 18 pixels, and expected places can be written as whole pixels.
constexpr double kPixel = 1.0 / 72.0;

// A page object with a scroll bar that records what its bar tells it.
class ScrollingObject : public GUIObject
{
public:
    // The top-left (1, 1) has to agree with the offset in Draw and with canvas pixel (72, 72) in
    // the synthetic event test. The object is 3 inches wide and high, so both bar layouts fit it
    // exactly.
    ScrollingObject() : GUIObject(kStdTypePageTable, nullptr) { SetXBounds(GRealRect(1.0, 1.0, 4.0, 4.0)); }

    void XScrollBarMoved(int32_t identifier) override
    {
        // The position is read back from the handle during the call, so a report holds the new
        // value only if the bar moved before it told its owner.
        reports.push_back({identifier, bar.OSGetPosition()});
    }
    void XInvalidate() override
    {
        // Counts the requests that reach the owner and still passes them on, so the base class
        // behaves as usual.
        ++redraws;
        GUIObject::XInvalidate();
    }

    struct Report
    {
        int32_t identifier;
        uint32_t position;
        // Comparing whole report vectors with EXPECT_EQ needs this operator.
        bool operator==(const Report& o) const { return identifier == o.identifier && position == o.position; }
    };

    GXScrollBar bar;
    std::vector<Report> reports;
    int redraws = 0;
};

// Lets a failed comparison print reports readably. It stands in the same namespace as
// ScrollingObject, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const ScrollingObject::Report& r)
{
    return out << "{" << r.identifier << ", " << r.position << "}";
}

using Reports = std::vector<ScrollingObject::Report>;

// In the object's own coordinates: 3 inches by a quarter, at its top.
const GRealRect kHorizontalBounds(0.0, 0.0, 3.0, 0.25);
const GRealRect kVerticalBounds(0.0, 0.0, 0.25, 3.0);

// The point is in inches from the object's top-left, not in pixels. Releases pass false for the
// button state.
GXMouseEvent At(double x, double y, bool down = true)
{
    GXMouseEvent record;
    record.point = GRealPoint(x, y);
    record.buttonDown = down;
    record.button = 1;
    return record;
}

// Multiples of 1/72 are not exact in binary, so edges are compared with a tolerance far below a
// pixel.
void ExpectRect(const GRealRect& expected, const GRealRect& actual)
{
    EXPECT_NEAR(expected.left, actual.left, 1e-9);
    EXPECT_NEAR(expected.top, actual.top, 1e-9);
    EXPECT_NEAR(expected.right, actual.right, 1e-9);
    EXPECT_NEAR(expected.bottom, actual.bottom, 1e-9);
}

class ScrollBarTest : public PageTest
{
protected:
    // A bar of the object, laid out and drawn once so that presses hit it.
    void Lay(bool vertical, uint32_t minimum, uint32_t maximum, uint32_t page, uint32_t position)
    {
        // Creation has to come first: setting bounds without a platform bar asserts, and a range
        // recorded earlier is not handed to a bar created later.
        fObject.bar.OSCreate(&fObject, vertical ? kRowBar : kColumnBar, vertical);
        fObject.bar.OSSetRange(minimum, maximum, page);
        fObject.bar.OSSetBounds(fPage->GetDrawingContext(), vertical ? kVerticalBounds : kHorizontalBounds);
        fObject.bar.OSSetPosition(position);
        Draw();
        // Drops whatever the setup caused, so the tests count only what their own input brings
        // about.
        fObject.reports.clear();
        fObject.redraws = 0;
    }
    // Into an image of the page at 72 pixels per inch, offset by the
    // object's top-left as the object draws its parts.
    void Draw()
    {
        // 576 by 432 pixels for 8 by 6 inches gives the 72 pixels per inch. Each call starts a
        // fresh image, so pixel checks see the latest drawing alone.
        fImage = std::make_unique<TestImage>(576, 432, GRealRect(0, 0, 8, 6));
        fImage->Context()->LogicalOffset = GRealPoint(1.0, 1.0);
        fObject.bar.OSDraw(fImage->Context());
    }
    // Needs a platform bar: before OSCreate and after OSDestroy the pointer is null and must not
    // be dereferenced.
    LXScrollBar& Bar() { return *fObject.bar.GetPlatformBar(); }

    ScrollingObject fObject;
    std::unique_ptr<TestImage> fImage;
};
}

// --- The core handle -------------------------------------------------------------

TEST_F(ScrollBarTest, PositionIsRememberedWithoutAPlatformBar)
{
    GXScrollBar& bar = fObject.bar;
    EXPECT_EQ(nullptr, bar.GetPlatformBar());
    // With no platform bar the position is kept aside, while OSGetPosition still answers 0.
    // Creation then hands the remembered 12 to the new bar.
    bar.OSSetPosition(12);
    EXPECT_EQ(0u, bar.OSGetPosition());
    EXPECT_EQ(12u, bar.GetRememberedPosition());

    bar.OSCreate(&fObject, kRowBar, true);
    ASSERT_NE(nullptr, bar.GetPlatformBar());
    EXPECT_EQ(12u, bar.OSGetPosition());
    // The platform bar's maximum rose to the position.
    EXPECT_EQ(12u, Bar().GetMaximum());
    EXPECT_EQ(&fObject, Bar().GetOwner());
    EXPECT_EQ(kRowBar, Bar().GetIdentifier());
    EXPECT_FALSE(Bar().IsHorizontal());
    EXPECT_EQ(&fObject, bar.GetOwner());

    // OSDestroy saves the live position, 7, and the next bar starts from it even though its
    // identifier and direction differ.
    bar.OSSetPosition(7);
    bar.OSDestroy();
    EXPECT_EQ(nullptr, bar.GetPlatformBar());
    EXPECT_EQ(0u, bar.OSGetPosition());
    bar.OSCreate(&fObject, kColumnBar, false);
    EXPECT_EQ(7u, bar.OSGetPosition());
    EXPECT_TRUE(Bar().IsHorizontal());

    // Destroying without a platform bar remembers 0.
    bar.OSDestroy();
    // The first call saved 7 again; the second finds no bar and overwrites it with 0, so a doubled
    // destroy loses the position.
    bar.OSDestroy();
    bar.OSCreate(&fObject, kColumnBar, false);
    EXPECT_EQ(0u, bar.OSGetPosition());
}

// The handle takes such an element, or null, as its owner, but the platform bar then answers null
// when asked for one.
TEST_F(ScrollBarTest, PlatformBarOfAnOwnerThatIsNoPageObjectHasNoOwner)
{
    GXPageElement element;
    GXScrollBar bar;
    bar.OSCreate(&element, 5, true);
    EXPECT_EQ(nullptr, bar.GetPlatformBar()->GetOwner());
    // A second OSCreate needs no OSDestroy before it; the identifier afterwards is that of the
    // second call.
    bar.OSCreate(nullptr, 6, true);
    EXPECT_EQ(nullptr, bar.GetPlatformBar()->GetOwner());
    EXPECT_EQ(6, bar.GetPlatformBar()->GetIdentifier());
}

TEST_F(ScrollBarTest, ScrollByNeverGoesBelowZeroAndIsNotLimitedAbove)
{
    GXScrollBar& bar = fObject.bar;
    bar.OSCreate(&fObject, kRowBar, true);
    bar.OSSetRange(0, 5, 2);
    bar.OSSetPosition(3);
    // 3 - 5 must stop at 0; in unsigned arithmetic it would otherwise wrap to a huge position.
    bar.OSScrollBy(-5);
    EXPECT_EQ(0u, bar.OSGetPosition());
    bar.OSSetPosition(3);
    // 3 + 5 passes the range's maximum of 5. The position is not cut back; the platform bar's
    // maximum rises to 8 instead.
    bar.OSScrollBy(5);
    EXPECT_EQ(8u, bar.OSGetPosition());
    EXPECT_EQ(8u, Bar().GetMaximum());
    bar.OSScrollBy(0);
    EXPECT_EQ(8u, bar.OSGetPosition());
}

TEST_F(ScrollBarTest, RangeGivesThePlatformBarAPageNoLargerThanIt)
{
    GXScrollBar& bar = fObject.bar;
    // Recorded without a platform bar, not handed to the next one.
    bar.OSSetRange(2, 30, 5);
    EXPECT_EQ(2u, bar.GetMinimum());
    EXPECT_EQ(30u, bar.GetMaximum());
    bar.OSCreate(&fObject, kRowBar, true);
    // The 30 recorded earlier stays in the handle alone; the new bar begins with a maximum of 0
    // until OSSetRange is called again.
    EXPECT_EQ(0u, Bar().GetMaximum());

    struct Case
    {
        uint32_t minimum, maximum, page, barPage;
    };
    // The bar's page is the smaller of the page asked for and maximum - minimum: 3..10 with a page
    // of 9 gives 7, and the empty range 5..5 gives 0.
    for (const Case& c : {Case{0, 10, 20, 10}, Case{0, 10, 4, 4}, Case{3, 10, 9, 7}, Case{5, 5, 1, 0}})
    {
        bar.OSSetRange(c.minimum, c.maximum, c.page);
        EXPECT_EQ(c.minimum, Bar().GetMinimum());
        EXPECT_EQ(c.maximum, Bar().GetMaximum());
        EXPECT_EQ(c.barPage, Bar().GetPage()) << c.minimum << ".." << c.maximum << " page " << c.page;
    }
}

TEST_F(ScrollBarTest, StepsStayWithinTheRange)
{
    GXScrollBar& bar = fObject.bar;
    bar.OSCreate(&fObject, kRowBar, true);
    // The page of 2 does not limit the handle's steps: OSStepForward reaches the maximum, 6,
    // whereas a held arrow would stop at 6 + 1 - 2 = 5.
    bar.OSSetRange(2, 6, 2);
    bar.OSSetPosition(4);
    bar.OSStepBack();
    EXPECT_EQ(3u, bar.OSGetPosition());
    bar.OSStepBack();
    bar.OSStepBack();
    EXPECT_EQ(2u, bar.OSGetPosition());
    bar.OSSetPosition(5);
    bar.OSStepForward();
    EXPECT_EQ(6u, bar.OSGetPosition());
    bar.OSStepForward();
    EXPECT_EQ(6u, bar.OSGetPosition());
    // Position 0 lies below the minimum of 2. Stepping back leaves it there and does not lift it
    // to the minimum.
    bar.OSSetPosition(0);
    bar.OSStepBack();
    EXPECT_EQ(0u, bar.OSGetPosition());
    // The handle's steps are the owner's own: nothing is reported.
    EXPECT_TRUE(fObject.reports.empty());
}

// Enabling, mouse calls and drawing must be harmless on a handle that has no platform bar.
// OSStepForward leaves the remembered position at 0, but OSScrollBy changes it.
TEST_F(ScrollBarTest, WithoutAPlatformBarOnlyPositionsCount)
{
    GXScrollBar& bar = fObject.bar;
    bar.OSSetEnabled(false);
    bar.OSMouseDown(At(0.1, 0.1));
    bar.OSMouseMoveWhileDown(At(0.2, 0.1));
    bar.OSMouseUp(At(0.2, 0.1, false));
    TestImage image(100, 100, GRealRect(0, 0, 1, 1));
    bar.OSDraw(image.Context());
    EXPECT_EQ(0, image.CountInk(0, 0, 100, 100));
    bar.OSStepForward();
    EXPECT_EQ(0u, bar.GetRememberedPosition());
    bar.OSScrollBy(4);
    EXPECT_EQ(4u, bar.GetRememberedPosition());
    EXPECT_TRUE(fObject.reports.empty());
    EXPECT_EQ(0, fObject.redraws);
}

TEST_F(ScrollBarTest, BoundsNeedAPlatformBar)
{
    ScriptedDialogs dialogs;
    // Turns the exit after a failed assert into a ProcessExit exception, so the test can catch it
    // and then read the dialog's text.
    ThrowingProcessExit exit;
    EXPECT_THROW(fObject.bar.OSSetBounds(fPage->GetDrawingContext(), kHorizontalBounds), ProcessExit);
    // The assert above was expected, so its state is cleared before the test goes on using the
    // bar.
    ResetAssertStateForTesting();
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(L"GXScrollBar_Linux, OSSetBounds"));

    fObject.bar.OSCreate(&fObject, kColumnBar, false);
    // A null drawing context is accepted once the bar exists, and the bounds are kept as given.
    fObject.bar.OSSetBounds(nullptr, kHorizontalBounds);
    ExpectRect(kHorizontalBounds, Bar().GetBounds());
}

// --- Drawing ------------------------------------------------------------------

TEST_F(ScrollBarTest, HorizontalBarGeometry)
{
    // Inner area 1..215 x 1..17 pixels: end pieces of 16 pixels, trough 17..199.
    Lay(false, 0, 9, 3, 0);
    // The bar is 216 by 18 pixels, and one pixel on each side is left outside the inner area.
    ExpectRect(GRealRect(kPixel, kPixel, 17 * kPixel, 17 * kPixel), Bar().GetFirstEndPiece());
    ExpectRect(GRealRect(199 * kPixel, kPixel, 215 * kPixel, 17 * kPixel), Bar().GetSecondEndPiece());
    // Thumb: 182 x 3 / 10 long, one pixel into the trough.
    ExpectRect(GRealRect(18 * kPixel, kPixel, 72.6 * kPixel, 17 * kPixel), Bar().GetThumbRect());

    fObject.bar.OSSetPosition(5);
    Draw();
    // The thumb's offset is trough length x position / number of positions: 182 x 5 / 10 = 91
    // pixels.
    EXPECT_NEAR((18 + 91) * kPixel, Bar().GetThumbRect().left, 1e-9);
    // Near the end the thumb keeps one pixel before the second end piece.
    fObject.bar.OSSetPosition(7);
    Draw();
    // Unlimited, position 7 would put the left edge at 18 + 127.4 = 145.4. The thumb is held at
    // 143.4 so that its right edge stays at 198.
    EXPECT_NEAR((199 - 1 - 54.6) * kPixel, Bar().GetThumbRect().left, 1e-9);
    EXPECT_NEAR((199 - 1) * kPixel, Bar().GetThumbRect().right, 1e-9);
}

TEST_F(ScrollBarTest, VerticalBarGeometryAndShortestThumb)
{
    // In proportion the thumb would be 182 x 10 / 100001, about 0.02 pixels, which nobody could
    // see or grab.
    Lay(true, 0, 100000, 10, 0);
    ExpectRect(GRealRect(kPixel, kPixel, 17 * kPixel, 17 * kPixel), Bar().GetFirstEndPiece());
    ExpectRect(GRealRect(kPixel, 199 * kPixel, 17 * kPixel, 215 * kPixel), Bar().GetSecondEndPiece());
    // A long range still has a thumb of six pixels.
    ExpectRect(GRealRect(kPixel, 18 * kPixel, 17 * kPixel, 24 * kPixel), Bar().GetThumbRect());
}

TEST_F(ScrollBarTest, DrawsTroughEndPiecesArrowsAndThumb)
{
    Lay(false, 0, 9, 3, 0);
    // The bar on the page: x 72..288, y 72..90.
    const RGBA trough = ToRGBA(GetStandardColor(kStandardColorLightGray));
    const RGBA face = ToRGBA(GetStandardColor(kStandardColorGray));
    const RGBA black{0, 0, 0, 255};
    // Bar pixel 150 lies past the thumb's end at 72.6 and shows the trough; bar pixel 45 lies
    // within the thumb and shows its face.
    EXPECT_TRUE(IsNear(trough, fImage->At(72 + 150, 81))) << fImage->At(222, 81);
    EXPECT_TRUE(IsNear(face, fImage->At(72 + 45, 81))) << fImage->At(117, 81);
    // Arrows point out of the bar: black at the tip's side of the centre,
    // the face colour beyond the tip.
    EXPECT_TRUE(IsNear(black, fImage->At(82, 80))) << fImage->At(82, 80);
    EXPECT_TRUE(IsNear(face, fImage->At(76, 81))) << fImage->At(76, 81);
    // Bar pixels 205 and 212, both in the second end piece at 199..215; the arrow there points
    // right.
    EXPECT_TRUE(IsNear(black, fImage->At(277, 80))) << fImage->At(277, 80);
    EXPECT_TRUE(IsNear(face, fImage->At(284, 81))) << fImage->At(284, 81);
    // Nothing outside the bounds.
    EXPECT_EQ(0, fImage->CountInk(0, 0, 576, 71));
    // The bar ends at x 288 and y 90. Starting two pixels further on leaves room for its outermost
    // edge.
    EXPECT_EQ(0, fImage->CountInk(0, 92, 576, 432));
    EXPECT_EQ(0, fImage->CountInk(290, 0, 576, 432));

    // Disabled: end pieces, no thumb.
    fObject.bar.OSSetEnabled(false);
    Draw();
    // The pixel that showed the thumb's face now shows the trough, while the arrow stays black.
    EXPECT_TRUE(IsNear(trough, fImage->At(72 + 45, 81))) << fImage->At(117, 81);
    EXPECT_TRUE(IsNear(black, fImage->At(82, 80))) << fImage->At(82, 80);
}

TEST_F(ScrollBarTest, BarWithoutOwnerCannotDraw)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    GXScrollBar bar;
    // A missing owner is tolerated by creation and by setting bounds; the assert comes later, from
    // drawing the end pieces.
    bar.OSCreate(nullptr, 3, false);
    bar.OSSetBounds(nullptr, kHorizontalBounds);
    TestImage image(300, 100, GRealRect(0, 0, 300 * kPixel, 100 * kPixel));
    EXPECT_THROW(bar.OSDraw(image.Context()), ProcessExit);
    ResetAssertStateForTesting();
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_NE(cppstring::npos, dialogs.Shown()[0].text.find(L"LXScrollBar, DrawEndPiece"));
}

// --- Presses, repeats and drags -------------------------------------------------

TEST_F(ScrollBarTest, PressesOnArrowsAndTroughStepAtOnce)
{
    // One press and the position it must lead to. At position 50 the thumb covers 109..127.2
    // pixels, so a press at 20 pages back to 40. Paging stops at the ends: 8 goes to 0, and 85
    // goes to 90, which is 99 + 1 - 10.
    struct Case
    {
        bool vertical;
        uint32_t position;
        GRealPoint point;
        int32_t part;
        uint32_t after;
    };
    // Range 0..99 with a page of 10: the trough is 182 pixels, the thumb 18.
    const Case cases[] = {
        {false, 50, {9 * kPixel, 9 * kPixel}, kScrollPartLeftArrow, 49},
        {false, 0, {9 * kPixel, 9 * kPixel}, kScrollPartLeftArrow, 0},
        {false, 50, {207 * kPixel, 9 * kPixel}, kScrollPartRightArrow, 51},
        {false, 90, {207 * kPixel, 9 * kPixel}, kScrollPartRightArrow, 90},
        {false, 50, {20 * kPixel, 9 * kPixel}, kScrollPartPageLeft, 40},
        {false, 8, {27 * kPixel, 9 * kPixel}, kScrollPartPageLeft, 0},
        {false, 5, {195 * kPixel, 9 * kPixel}, kScrollPartPageRight, 15},
        {false, 85, {20 * kPixel, 9 * kPixel}, kScrollPartPageLeft, 75},
        {true, 40, {9 * kPixel, 9 * kPixel}, kScrollPartUpArrow, 39},
        {true, 40, {9 * kPixel, 207 * kPixel}, kScrollPartDownArrow, 41},
        {true, 40, {9 * kPixel, 20 * kPixel}, kScrollPartPageUp, 30},
        {true, 40, {9 * kPixel, 195 * kPixel}, kScrollPartPageDown, 50},
        {true, 85, {9 * kPixel, 195 * kPixel}, kScrollPartPageDown, 90},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertical << " " << c.position << " part " << c.part);
        Lay(c.vertical, 0, 99, 10, c.position);
        fObject.bar.OSMouseDown(At(c.point.x, c.point.y));
        EXPECT_EQ(c.part, Bar().GetPart());
        EXPECT_TRUE(Bar().IsTracking());
        EXPECT_TRUE(Bar().IsRepeatRunning());
        // The press itself takes the first step, and the countdown starts at its full length.
        EXPECT_EQ(kScrollRepeatDelayTicks, Bar().GetRepeatCountdown());
        // The owner is told even when the position cannot change, as with the left arrow at 0. The
        // extra parentheses keep the macro from splitting the braces at their commas.
        EXPECT_EQ((Reports{{c.vertical ? kRowBar : kColumnBar, c.after}}), fObject.reports);
        EXPECT_EQ(1, fObject.redraws);
        fObject.bar.OSMouseUp(At(c.point.x, c.point.y, false));
        EXPECT_FALSE(Bar().IsTracking());
        EXPECT_FALSE(Bar().IsRepeatRunning());
        // One redraw for the press and one for the release.
        EXPECT_EQ(2, fObject.redraws);
        // Each round begins with a bar of its own, since the cases differ in direction.
        fObject.bar.OSDestroy();
    }
}

TEST_F(ScrollBarTest, HeldArrowWaitsFourTicksThenStepsEveryTick)
{
    Lay(false, 0, 9, 3, 4);
    fObject.bar.OSMouseDown(At(207 * kPixel, 9 * kPixel));
    EXPECT_EQ((Reports{{kColumnBar, 5}}), fObject.reports);
    // Calling the timer function directly keeps the test independent of real time. The first three
    // calls merely count down.
    for (int tick = 0; tick < 3; ++tick)
        Bar().OnRepeatTimer();
    EXPECT_EQ(1u, fObject.reports.size());
    // The fourth call ends the wait and steps to 6, the next reaches 7, and the last two stay
    // there. The function returns true even when the bar can go no further.
    for (int tick = 0; tick < 4; ++tick)
        EXPECT_TRUE(Bar().OnRepeatTimer());
    // Forward stops at maximum + 1 - page, yet every tick still reports.
    EXPECT_EQ((Reports{{kColumnBar, 5}, {kColumnBar, 6}, {kColumnBar, 7}, {kColumnBar, 7}, {kColumnBar, 7}}),
              fObject.reports);
    fObject.bar.OSMouseUp(At(207 * kPixel, 9 * kPixel, false));
}

TEST_F(ScrollBarTest, HeldUpArrowAtTheMinimumKeepsReporting)
{
    Lay(true, 0, 20, 5, 0);
    fObject.bar.OSMouseDown(At(9 * kPixel, 9 * kPixel));
    // Three of the six ticks are spent waiting. The other three and the press make four reports,
    // all with position 0.
    for (int tick = 0; tick < 6; ++tick)
        Bar().OnRepeatTimer();
    EXPECT_EQ((Reports{{kRowBar, 0}, {kRowBar, 0}, {kRowBar, 0}, {kRowBar, 0}}), fObject.reports);
    fObject.bar.OSMouseUp(At(9 * kPixel, 9 * kPixel, false));
}

TEST_F(ScrollBarTest, RepeatTimerRunsInTheMainLoopUntilTheRelease)
{
    Lay(false, 0, 99, 10, 0);
    fObject.bar.OSMouseDown(At(207 * kPixel, 9 * kPixel));
    ASSERT_TRUE(RunMainLoopUntil([&] { return fObject.reports.size() >= 3; }, 5000));
    fObject.bar.OSMouseUp(At(207 * kPixel, 9 * kPixel, false));
    // Read after the release, because the loop may have let more than three reports through.
    const size_t reported = fObject.reports.size();
    // Starting from 0 and well below the limit of 90, each report stands for exactly one step.
    EXPECT_EQ(uint32_t(reported), fObject.bar.OSGetPosition());
    // Kept: the released bar's timer would have ticked meanwhile.
    RunMainLoopFor(300);
    EXPECT_EQ(reported, fObject.reports.size());
}

TEST_F(ScrollBarTest, DestroyingAHeldBarStopsItsTimer)
{
    Lay(false, 0, 99, 10, 20);
    fObject.bar.OSMouseDown(At(195 * kPixel, 9 * kPixel));
    fObject.bar.OSDestroy();
    // The press paged from 20 to 30 before the bar went away with the button still held, and that
    // position is the one remembered.
    EXPECT_EQ(30u, fObject.bar.GetRememberedPosition());
    // Kept: the destroyed bar's timer would have ticked meanwhile.
    RunMainLoopFor(600);
    EXPECT_EQ(1u, fObject.reports.size());
}

TEST_F(ScrollBarTest, DraggedThumbFollowsTheMouse)
{
    Lay(false, 0, 9, 3, 0);
    const GRealRect thumb = Bar().GetThumbRect();   // 18 .. 72.6 pixels
    // A press on the thumb's edge grabs it, steps nothing and starts no timer.
    fObject.bar.OSMouseDown(At(thumb.left, 9 * kPixel));
    EXPECT_EQ(kScrollPartThumb, Bar().GetPart());
    EXPECT_FALSE(Bar().IsRepeatRunning());
    EXPECT_TRUE(fObject.reports.empty());
    EXPECT_EQ(1, fObject.redraws);

    // Travel: 199 - 17 - 54.6 = 127.4 pixels for the positions 0 .. 10.
    const double travel = 127.4 * kPixel;
    // 0.46 of the travel is 4.6 of 10 positions, which rounds to 5. The next move, at 4.8, rounds
    // to the same.
    fObject.bar.OSMouseMoveWhileDown(At(thumb.left + travel * 0.46, 9 * kPixel));
    EXPECT_EQ((Reports{{kColumnBar, 5}}), fObject.reports);
    // A move that keeps the position reports nothing.
    fObject.bar.OSMouseMoveWhileDown(At(thumb.left + travel * 0.48, 9 * kPixel));
    EXPECT_EQ(1u, fObject.reports.size());
    // To the far end, and beyond: maximum + 1 - page.
    fObject.bar.OSMouseMoveWhileDown(At(thumb.left + travel * 3, 30 * kPixel));
    EXPECT_EQ(7u, fObject.bar.OSGetPosition());
    fObject.bar.OSMouseMoveWhileDown(At(0.0, 9 * kPixel));
    EXPECT_EQ(0u, fObject.bar.OSGetPosition());
    // The release is a last drag step.
    fObject.bar.OSMouseUp(At(thumb.left + travel * 0.2, 9 * kPixel, false));
    EXPECT_EQ(2u, fObject.bar.OSGetPosition());
    EXPECT_EQ((Reports{{kColumnBar, 5}, {kColumnBar, 7}, {kColumnBar, 0}, {kColumnBar, 2}}), fObject.reports);
    EXPECT_FALSE(Bar().IsTracking());
    // The press and the release ask the owner for a redraw; the moves between them add nothing to
    // the count.
    EXPECT_EQ(2, fObject.redraws);
}

TEST_F(ScrollBarTest, DisabledBarAndPressesOutsideDoNothing)
{
    Lay(false, 0, 99, 10, 50);
    fObject.bar.OSSetEnabled(false);
    // Drawn again so that the press meets the bar in its disabled state.
    Draw();
    fObject.bar.OSMouseDown(At(207 * kPixel, 9 * kPixel));
    EXPECT_FALSE(Bar().IsTracking());
    EXPECT_EQ(kScrollPartNone, Bar().GetPart());
    EXPECT_TRUE(fObject.reports.empty());
    EXPECT_EQ(0, fObject.redraws);

    fObject.bar.OSSetEnabled(true);
    Draw();
    // The x lies within the bar, but y = 1.0 is well below its height of 0.25. An enabled bar
    // starts tracking even though the press hits no part, so the release still has to follow.
    fObject.bar.OSMouseDown(At(1.5, 1.0));
    EXPECT_EQ(kScrollPartNone, Bar().GetPart());
    EXPECT_FALSE(Bar().IsRepeatRunning());
    EXPECT_TRUE(Bar().IsTracking());
    EXPECT_TRUE(fObject.reports.empty());
    fObject.bar.OSMouseUp(At(1.5, 1.0, false));
    EXPECT_EQ(50u, fObject.bar.OSGetPosition());
}

TEST_F(ScrollBarTest, SyntheticMouseEventsOnTheCanvasScroll)
{
    LXPage& canvas = *ControlsGuiEnvironment::Canvas();
    Lay(true, 0, 9, 3, 0);
    // The bar's top-left is the object's: canvas pixel (72, 72).
    CanvasMouseRouter router(canvas, fPage->GetDrawingContext(), &fObject,
                             [&](MouseStep step, const GXMouseEvent& record) {
                                 // Whatever is neither a press nor a drag is handed on as the
                                 // release.
                                 if (step == MouseStep::Down)
                                     fObject.bar.OSMouseDown(record);
                                 else if (step == MouseStep::Drag)
                                     fObject.bar.OSMouseMoveWhileDown(record);
                                 else
                                     fObject.bar.OSMouseUp(record);
                             });
    // Down arrow: one step at once.
    SendButton(canvas, GDK_BUTTON_PRESS, 72 + 9, 72 + 207);
    SendButton(canvas, GDK_BUTTON_RELEASE, 72 + 9, 72 + 207);
    EXPECT_EQ((Reports{{kRowBar, 1}}), fObject.reports);

    // The thumb dragged down by a quarter of its travel, then past the bottom.
    Draw();
    // The arrow moved the bar to position 1, so it is drawn again before the thumb's rectangle is
    // used to aim.
    const GRealRect thumb = Bar().GetThumbRect();
    // The rectangle is in inches from the object's top-left. Times 72 plus 72 gives canvas pixels,
    // and the middle of the thumb is a sure hit.
    const double grabY = 72 + (thumb.top + thumb.bottom) / 2 * 72;
    SendButton(canvas, GDK_BUTTON_PRESS, 72 + 9, grabY);
    EXPECT_EQ(kScrollPartThumb, Bar().GetPart());
    SendMotion(canvas, 72 + 9, grabY + 127.4 / 4);
    // The drag starts from position 1, not 0; a quarter of the travel is worth 2.5 positions and
    // ends at 4.
    EXPECT_EQ(4u, fObject.bar.OSGetPosition());
    SendMotion(canvas, 72 + 40, grabY + 400);
    // GDK gives the button state from just before an event, so a release still carries the mask of
    // the held button.
    SendButton(canvas, GDK_BUTTON_RELEASE, 72 + 40, grabY + 400, 1, GDK_BUTTON1_MASK);
    EXPECT_EQ(7u, fObject.bar.OSGetPosition());
    // The release happens where the last motion ended, so its drag step keeps position 7 and adds
    // no fourth report.
    EXPECT_EQ((Reports{{kRowBar, 1}, {kRowBar, 4}, {kRowBar, 7}}), fObject.reports);
    EXPECT_FALSE(Bar().IsTracking());
}
