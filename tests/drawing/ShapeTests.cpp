/*
 * Draws bevels, arrow buttons, selection handles and point symbols onto an in-memory canvas and
 * reads the pixels back. Positions are mostly given in device pixels through PxRect, PxPoint and
 * Px, on half pixels, so that a one-pixel line fills exactly one row or column and its colour can
 * be compared for equality. Larger shapes are reduced to an InkBox, the inclusive box of the
 * pixels they touched, and checked by its sides. Each case draws on a canvas of its own, so ink
 * from one case cannot reach another.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/drawing/DrawingTestSupport.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXDrawingContext.h"

namespace
{

Pixel Standard(int32_t index) { return ToPixel(GetStandardColor(index)); }

// The bevel of a rectangle whose edges lie on pixel centres: device
// (72.5, 72.5) to (152.5, 132.5), so each one-pixel line covers one pixel.
const GRealRect kBevelRect = PxRect(72.5, 72.5, 152.5, 132.5);

// One state of the bevel with the four line colours expected from outside to inside on each pair
// of edges.
struct BevelCase
{
    bool pressed;
    int32_t outer1, inner1, outer2, inner2;   // top-left outer, inner; bottom-right outer, inner
};
}

TEST(BevelRect, DrawsTwoPixelEdgesLightTopLeftAndDarkBottomRight)
{
    // The pressed row is the raised row read backwards, so light and dark change places without
    // any new colour.
    const BevelCase cases[] = {
        {false, kStandardColorLightGray, kStandardColorWhite, kStandardColorBlack, kStandardColorDarkGray},
        {true, kStandardColorDarkGray, kStandardColorBlack, kStandardColorWhite, kStandardColorLightGray},
    };
    const GColor fill = MakeColor(0, 0x8000, 0);
    for (const BevelCase& c : cases)
    {
        ImageCanvas canvas(200, 200);
        XDrawBevelRect(canvas.DC(), kBevelRect, true, fill, c.pressed);
        SCOPED_TRACE(c.pressed ? "pressed" : "raised");
        // Left and right edges at row 100, top and bottom edges at column 110.
        EXPECT_EQ(canvas.At(72, 100), Standard(c.outer1));
        // The outer line is centred on 72.5 and covers 72.0 to 73.0, which is pixel 72; the inner
        // line is the next pixel inwards. On the far side the order is reversed: 152 is the outer
        // line and 151 the inner one.
        EXPECT_EQ(canvas.At(73, 100), Standard(c.inner1));
        EXPECT_EQ(canvas.At(152, 100), Standard(c.outer2));
        EXPECT_EQ(canvas.At(151, 100), Standard(c.inner2));
        EXPECT_EQ(canvas.At(110, 72), Standard(c.outer1));
        EXPECT_EQ(canvas.At(110, 73), Standard(c.inner1));
        EXPECT_EQ(canvas.At(110, 132), Standard(c.outer2));
        EXPECT_EQ(canvas.At(110, 131), Standard(c.inner2));
        EXPECT_EQ(canvas.At(110, 100), ToPixel(fill));
        // Column 74 is the first one past the two edge lines, so the fill must start there;
        // columns 71 and 153 are the first ones outside and must stay white.
        EXPECT_EQ(canvas.At(74, 100), ToPixel(fill));
        EXPECT_EQ(canvas.At(71, 100), kWhitePixel);
        EXPECT_EQ(canvas.At(153, 100), kWhitePixel);
    }
}

TEST(BevelRect, WithoutFillLeavesTheInsideUntouched)
{
    ImageCanvas canvas(200, 200);
    XDrawBevelRect(canvas.DC(), kBevelRect, false, kRed, false);
    // The upper limits 151 and 131 have to be exclusive, since column 151 and row 131 carry the
    // inner dark line. A red pixel in here would mean that the colour was used although filling is
    // off.
    EXPECT_EQ(canvas.CountInk(74, 74, 151, 131), 0);
    EXPECT_EQ(canvas.At(72, 100), Standard(kStandardColorLightGray));
    EXPECT_EQ(canvas.At(152, 100), Standard(kStandardColorBlack));
}

namespace
{
// Box of the dark (triangle) pixels inside the button's bevel.
InkBox DarkInside(ImageCanvas& canvas, int left, int top, int right, int bottom)
{
    // The box starts inside out, so the first dark pixel sets all four sides. If none is found,
    // right stays -1, which the caller tests before using the box.
    InkBox box{1 << 20, 1 << 20, -1, -1};
    // Both limits are inclusive, for rows and columns alike.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (canvas.At(x, y).r < 100)
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Counts with the same limit of 100 on red as DarkInside, so a row within that box is measured by
// the same idea of dark.
int DarkInRow(ImageCanvas& canvas, int y, int left, int right)
{
    int n = 0;
    for (int x = left; x <= right; ++x)
        n += canvas.At(x, y).r < 100 ? 1 : 0;
    return n;
}
}

// The direction is told from the row widths: an up triangle is narrower near its top, a down
// triangle near its bottom. The pressed button is then compared with the raised one of the same
// direction.
TEST(ArrowButton, ATrianglePointingUpOrDownThatMovesWhilePressed)
{
    const GRealRect button = PxRect(20.5, 20.5, 80.5, 80.5);
    InkBox raised[2];
    for (int up = 0; up < 2; ++up)
    {
        ImageCanvas canvas(100, 100);
        XDrawArrowButton(canvas.DC(), button, up == 1, false);
        EXPECT_EQ(canvas.At(70, 30), Standard(kStandardColorLightGray));   // the button face
        // The window starts at 23 and ends at 77, clear of the edge lines near 20 and 80, whose
        // dark colours would otherwise widen the box.
        raised[up] = DarkInside(canvas, 23, 23, 77, 77);
        // An empty box has 1 << 20 as its top, which must not be used as a row below.
        ASSERT_GE(raised[up].right, 0);
        // One row in from each end is measured, since the outermost row may hold only faint,
        // partly covered pixels.
        const int topRow = DarkInRow(canvas, raised[up].top + 1, 23, 77);
        const int bottomRow = DarkInRow(canvas, raised[up].bottom - 1, 23, 77);
        if (up == 1)
            EXPECT_LT(topRow, bottomRow);
        else
            EXPECT_GT(topRow, bottomRow);
        // The triangle spans the middle third of the button.
        EXPECT_NEAR(raised[up].left, 40, 1);
        // The button is 60 pixels wide, so its middle third runs from 20.5 + 20 = 40.5 to 60.5,
        // which is pixels 40 to 60.
        EXPECT_NEAR(raised[up].right, 60, 1);
        EXPECT_NEAR(raised[up].top, 40, 1);
        EXPECT_NEAR(raised[up].bottom, 60, 1);

        ImageCanvas pressed(100, 100);
        XDrawArrowButton(pressed.DC(), button, up == 1, true);
        const InkBox moved = DarkInside(pressed, 23, 23, 77, 77);
        // Pressing shifts the triangle by exactly one pixel right and down and keeps its size, so
        // all four sides grow by one.
        EXPECT_EQ(moved, (InkBox{raised[up].left + 1, raised[up].top + 1, raised[up].right + 1,
                                 raised[up].bottom + 1}));
    }
}

// The outline is centred on 20.5 and 30.5 and fills pixels 20 and 30, leaving 21 to 29 for the
// inside. The final box check shows that nothing is drawn beyond the outline.
TEST(SelectionHandle, SelectionColourInsideAGraphiteOutline)
{
    ImageCanvas canvas(50, 50);
    XDrawSelectionHandle(canvas.DC(), PxRect(20.5, 20.5, 30.5, 30.5));
    const Pixel selection = ToPixel(gSelectionColor);
    EXPECT_EQ(canvas.At(25, 25), selection);
    EXPECT_TRUE(IsNear(canvas.At(21, 25), selection));   // under the translucent highlight
    EXPECT_EQ(canvas.At(20, 25), Standard(kStandardColorGraphite));
    EXPECT_EQ(canvas.At(30, 25), Standard(kStandardColorGraphite));
    EXPECT_EQ(canvas.At(25, 20), Standard(kStandardColorGraphite));
    EXPECT_EQ(InkOf(canvas), (InkBox{20, 20, 30, 30}));
}

namespace
{
struct SymbolCase
{
    uint32_t code;
    bool filled;
    InkBox box;   // centre (30.5, 30.5), size 20 device pixels: the box runs from 20.5 to 40.5
    int slack;    // allowed difference of each side (corners of slanted strokes)
};

// Draws one symbol on a new canvas and returns its ink box. Pixel 30 covers 30.0 to 31.0, so it
// holds the symbol's centre; pass null when only the box matters.
InkBox DrawSymbol(uint32_t code, Pixel* centre)
{
    ImageCanvas canvas(61, 61);
    XDrawPointSymbol(canvas.DC(), PxPoint(30.5, 30.5), code, kRed, Px(20));
    if (centre != nullptr)
        *centre = canvas.At(30, 30);
    return InkOf(canvas);
}
}

TEST(PointSymbol, EachCodeDrawsItsShapeFilledOrOutlined)
{
    // Each line pairs a filled code with its outlined form. The outlined code is the filled one
    // plus 7, except for the plus sign, where 16 is filled and 15 outlined.
    const SymbolCase cases[] = {
        {1, true, {20, 20, 40, 40}, 0},  {8, false, {20, 20, 40, 40}, 0},   // circle
        {2, true, {20, 20, 40, 40}, 0},  {9, false, {20, 20, 40, 40}, 0},   // square
        {3, true, {20, 18, 40, 38}, 1},  {10, false, {20, 18, 40, 38}, 1},  // up, two pixels higher
        {4, true, {20, 20, 40, 40}, 1},  {11, false, {20, 20, 40, 40}, 1},  // diamond
        {5, true, {25, 20, 36, 41}, 0},  {12, false, {25, 20, 36, 41}, 0},  // vertical bar
        {6, true, {20, 25, 41, 36}, 0},  {13, false, {20, 25, 41, 36}, 0},  // horizontal bar
        {7, true, {20, 21, 40, 41}, 1},  {14, false, {20, 21, 40, 41}, 1},  // down, one pixel lower
        {16, true, {19, 19, 41, 41}, 0}, {15, false, {19, 19, 41, 41}, 0},  // plus
    };
    for (const SymbolCase& c : cases)
    {
        Pixel centre;
        const InkBox box = DrawSymbol(c.code, &centre);
        SCOPED_TRACE(testing::Message() << "code " << c.code << " " << box);
        // The centre tells the two forms apart: an outline leaves it white, even though the box is
        // the same.
        EXPECT_EQ(centre, c.filled ? kRedPixel : kWhitePixel);
        EXPECT_LE(std::abs(box.left - c.box.left), c.slack);
        EXPECT_LE(std::abs(box.top - c.box.top), c.slack);
        EXPECT_LE(std::abs(box.right - c.box.right), c.slack);
        EXPECT_LE(std::abs(box.bottom - c.box.bottom), c.slack);
    }
}

TEST(PointSymbol, FilledAndOutlinedFormsShareTheirOutline)
{
    // Here the boxes must be equal to the pixel, also for the slanted shapes that are allowed a
    // slack of one against the table.
    const uint32_t pairs[][2] = {{1, 8}, {2, 9}, {3, 10}, {4, 11}, {5, 12}, {6, 13}, {7, 14}, {16, 15}};
    for (const auto& pair : pairs)
        EXPECT_EQ(DrawSymbol(pair[0], nullptr), DrawSymbol(pair[1], nullptr)) << pair[0] << " / " << pair[1];
    // The triangles move unequally: up by two pixels, down by one.
    const InkBox up = DrawSymbol(3, nullptr);
    const InkBox down = DrawSymbol(7, nullptr);
    // The bottoms in the table are 38 for up and 41 for down, hence 3.
    EXPECT_EQ(down.bottom - up.bottom, 3);
}

TEST(PointSymbol, UnknownCodesDrawNothing)
{
    // The codes lie just below and just above the range 1 to 16, further above it, and at the
    // largest value. A blank canvas gives a box of -1 on every side.
    for (uint32_t code : {0u, 17u, 20u, 0xFFFFFFFFu})
        EXPECT_EQ(DrawSymbol(code, nullptr), (InkBox{-1, -1, -1, -1})) << code;
}

TEST(PointSymbol, TheSymbolIsCentredOnItsPointAtAnyScale)
{
    // At 144 device pixels per logical unit a symbol of 0.1 is 14.4 pixels across.
    ImageCanvas canvas(100, 100, GRealRect(0, 0, 100 / 144.0, 100 / 144.0));
    XDrawPointSymbol(canvas.DC(), GRealPoint(50.5 / 144.0, 40.5 / 144.0), 2, kRed, 0.1);
    EXPECT_EQ(canvas.At(50, 40), kRedPixel);
    const InkBox box = InkOf(canvas);
    // The point lies in pixel (50, 40). A box placed evenly around it has sides adding up to twice
    // that, 100 and 80, whatever its width; a shift of one side alone changes the sum.
    EXPECT_EQ(box.left + box.right, 100);
    EXPECT_EQ(box.top + box.bottom, 80);
    EXPECT_NEAR(box.right - box.left, 15, 1);
}
