/*
 * Checks that GXStClip limits drawing for as long as the object lives and gives back the former
 * clip when it is destroyed. The inner blocks in the tests therefore decide when a clip ends, and
 * moving a statement across a brace changes what is tested. Results are read from the canvas
 * pixels; ink boxes name the last inked pixel, so a right edge at 150 shows up as 149.
 */
#include <gtest/gtest.h>

#include "tests/drawing/DrawingTestSupport.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"

namespace
{

// Fills the whole canvas through a pen.
void FillAll(ImageCanvas& canvas)
{
    GXStPen pen(canvas.DC(), kRed, 0.0, 1, kRed, 0);
    // Reaches 10 pixels past each side so that the border pixels are fully covered too.
    pen.OSRectangle(PxRect(-10, -10, canvas.Width() + 10, canvas.Height() + 10));
}
}

TEST(Clip, LimitsDrawingToTheRectangle)
{
    ImageCanvas canvas(200, 200);
    {
        GXStClip clip(canvas.DC(), PxRect(50, 60, 150, 120), 0);
        FillAll(canvas);
    }
    EXPECT_EQ(InkOf(canvas), (InkBox{50, 60, 149, 119}));
    EXPECT_EQ(canvas.CountInk(), 100 * 60);
}

TEST(Clip, NestedClipsIntersectAndUnwindInOrder)
{
    ImageCanvas canvas(200, 200);
    {
        GXStClip outer(canvas.DC(), PxRect(20, 20, 120, 120), 0);
        {
            GXStClip inner(canvas.DC(), PxRect(80, 80, 180, 180), 1);
            FillAll(canvas);
            // The shared part of 20 to 120 and 80 to 180 is 80 to 120, so the last pixel is 119.
            EXPECT_EQ(InkOf(canvas), (InkBox{80, 80, 119, 119}));
        }
        canvas.Clear();
        FillAll(canvas);
        EXPECT_EQ(InkOf(canvas), (InkBox{20, 20, 119, 119}));
    }
    canvas.Clear();
    FillAll(canvas);
    EXPECT_EQ(InkOf(canvas), (InkBox{0, 0, 199, 199}));
}

TEST(Clip, AnEmptyRectangleHidesEverything)
{
    // No width, no height, and neither of them.
    for (const GRealRect& empty : {PxRect(50, 50, 50, 150), PxRect(50, 50, 150, 50), GRealRect()})
    {
        ImageCanvas canvas(200, 200);
        {
            GXStClip clip(canvas.DC(), empty, 0);
            FillAll(canvas);
        }
        EXPECT_EQ(canvas.CountInk(), 0);
        FillAll(canvas);
        EXPECT_EQ(canvas.CountInk(), 200 * 200);
    }
}

TEST(Clip, TheModeChangesNothing)
{
    ImageCanvas zero(100, 100);
    {
        // Fractional edges are used because a mode that rounded them would give different pixels.
        GXStClip clip(zero.DC(), PxRect(10.5, 20.25, 70, 90), 0);
        FillAll(zero);
    }
    ImageCanvas one(100, 100);
    {
        GXStClip clip(one.DC(), PxRect(10.5, 20.25, 70, 90), 1);
        FillAll(one);
    }
    EXPECT_EQ(zero.Snapshot(), one.Snapshot());
}

TEST(Clip, TheRectangleMovesByTheLogicalOffset)
{
    ImageCanvas canvas(200, 200);
    canvas.Context().LogicalOffset = PxPoint(10, 20);
    {
        GXStClip clip(canvas.DC(), PxRect(0, 0, 50, 50), 0);
        // The clip took the offset when it was made, so 0 to 50 became 10 to 60 across. Clearing
        // the offset now keeps the fill itself from being shifted.
        canvas.Context().LogicalOffset = GRealPoint();
        FillAll(canvas);
    }
    EXPECT_EQ(InkOf(canvas), (InkBox{10, 20, 59, 69}));
}

TEST(Clip, StrokesThePendingPathButNotAPensQueuedLines)
{
    ImageCanvas canvas(200, 200);
    {
        GXStPen pen(canvas.DC(), kBlue, Px(2), 1, kRed, 0);
        pen.OSRectangle(PxRect(50, 50, 100, 100));
        pen.OSMoveTo(PxPoint(10, 150));
        pen.OSLineTo(PxPoint(190, 150));
        // The outline is still pending at this point; creating the clip below forces it out.
        EXPECT_NE(canvas.At(50, 75), kBluePixel);
        {
            GXStClip clip(canvas.DC(), PxRect(0, 0, 200, 200), 0);
            EXPECT_EQ(canvas.At(50, 75), kBluePixel);    // outline stroked now
            EXPECT_EQ(canvas.At(100, 149), kWhitePixel);  // queued line still waiting
        }
    }
    // The line appears once the pen's block has ended. Being 2 pixels wide around y 150, it covers
    // row 149.
    EXPECT_EQ(canvas.At(100, 149), kBluePixel);
}

TEST(Clip, TheFormerClipIsBackAfterwards)
{
    ImageCanvas canvas(200, 100);
    double left, top, right, bottom;
    {
        GXStClip clip(canvas.DC(), PxRect(10, 10, 20, 20), 0);
        cairo_clip_extents(canvas.Cairo(), &left, &top, &right, &bottom);
        EXPECT_DOUBLE_EQ(left, 10);
        EXPECT_DOUBLE_EQ(right, 20);
    }
    cairo_clip_extents(canvas.Cairo(), &left, &top, &right, &bottom);
    EXPECT_DOUBLE_EQ(left, 0);
    EXPECT_DOUBLE_EQ(right, 200);
    EXPECT_DOUBLE_EQ(bottom, 100);
}
