/*
 * Pins down how the real and integer rectangles calculate, by comparing their sides with numbers
 * worked out by hand. Each test builds its own rectangles, and where one object goes through
 * several calls, each expected result starts from the sides the previous call left. The resize and
 * fit tests run from tables whose rows are independent, because a new rectangle is made for every
 * row. The real and integer types agree on much but differ on touching edges, on unknown handle
 * codes and on rounding, so a result for one must not be assumed for the other. The last tests
 * send integer rectangles through wide text streams.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/foundation/GRect.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Compares the signed sides as they are stored, so a rectangle with the right extent but swapped
// sides fails. EXPECT_DOUBLE_EQ allows four units in the last place, and since the checks do not
// stop the test, one call can report several wrong sides.
void ExpectSides(const GRealRect& r, double left, double top, double right, double bottom)
{
    EXPECT_DOUBLE_EQ(left, r.left);
    EXPECT_DOUBLE_EQ(top, r.top);
    EXPECT_DOUBLE_EQ(right, r.right);
    EXPECT_DOUBLE_EQ(bottom, r.bottom);
}
}

TEST(RealRect, ConstructorsTakeLeftTopRightBottom)
{
    GRealRect r(1, 2, 3, 4);
    EXPECT_EQ(1, r.left);
    EXPECT_EQ(2, r.top);
    EXPECT_EQ(3, r.right);
    EXPECT_EQ(4, r.bottom);
    EXPECT_EQ(r, GRealRect(GRealPoint(1, 2), GRealPoint(3, 4)));
    r.SetRect(5, 6, 7, 8);
    ExpectSides(r, 5, 6, 7, 8);
    EXPECT_EQ(GRealRect(0, 0, 0, 0), GRealRect());

    GIntRect i(1, 2, 3, 4);
    EXPECT_EQ(1, i.left);
    EXPECT_EQ(2, i.top);
    EXPECT_EQ(3, i.right);
    EXPECT_EQ(4, i.bottom);
    EXPECT_EQ(GIntPoint(1, 2), i.GetTopLeft());
    EXPECT_EQ(GIntPoint(3, 4), i.GetBottomRight());
}

TEST(RealRect, TurnedOverRectangleActsNormalized)
{
    // Normalized, this is (0, -1, 4, 3), and every expected value below follows from those sides.
    // The intersection with (2, 0, 10, 10), for example, takes the larger of the lefts and tops, 2
    // and 0, and the smaller of the rights and bottoms, 4 and 3.
    GRealRect over(4, 3, 0, -1);   // left > right, top > bottom
    EXPECT_EQ(4, over.GetWidth());
    EXPECT_EQ(4, over.GetHeight());
    EXPECT_TRUE(GRealRect::Contains(over, GRealPoint(2, 1)));
    EXPECT_TRUE(GRealRect::IsInside(GRealRect(1, 0, 2, 1), over));
    ExpectSides(GRealRect::Intersect(over, GRealRect(2, 0, 10, 10)), 2, 0, 4, 3);
    ExpectSides(GRealRect::Union(over, GRealRect(5, 5, 6, 6)), 0, -1, 6, 6);
    GRealRect inset = over;
    // The inset works on the normalized sides and stores them in that order: 0 + 1, -1 + 1, 4 - 1,
    // 3 - 1. The rectangle is no longer turned over afterwards.
    inset.InsetBy(1.0);
    ExpectSides(inset, 1, 0, 3, 2);
    inset.InsetBy(GRealRect(0.5, 0.25, 0, 1));   // margins left, top, right, bottom
    ExpectSides(inset, 1.5, 0.25, 3, 1);
    // A negative inset grows the rectangle on all four sides: 1.5 - 1.5 = 0 on the left and 3 +
    // 1.5 = 4.5 on the right.
    inset.InsetBy(-1.5);
    ExpectSides(inset, 0, -1.25, 4.5, 2.5);
}

TEST(RealRect, EdgesAndCornersAreInside)
{
    GRealRect r(0, 0, 4, 2);
    for (GRealPoint p : {GRealPoint(0, 0), GRealPoint(4, 2), GRealPoint(4, 0), GRealPoint(2, 2)})
        EXPECT_TRUE(GRealRect::Contains(r, p)) << p.x << "," << p.y;
    // The far edge belongs to the rectangle but there is no tolerance beyond it, so 4.0000001 is
    // already outside.
    EXPECT_FALSE(GRealRect::Contains(r, GRealPoint(4.0000001, 1)));
    EXPECT_TRUE(GIntRect::ContainsPoint(GIntRect(4, 2, 0, 0), 4, 2));
    EXPECT_FALSE(GIntRect::ContainsPoint(GIntRect(0, 0, 4, 2), 5, 2));
    EXPECT_TRUE(GIntRect::ContainsRect(GIntRect(0, 0, 4, 2), GIntRect(4, 2, 0, 0)));
    // The argument order matters: the first rectangle is the one that must lie within the second.
    // Here it is one unit too wide. Contains takes its arguments the other way round, with the
    // rectangle before the point.
    EXPECT_FALSE(GIntRect::ContainsRect(GIntRect(0, 0, 5, 2), GIntRect(0, 0, 4, 2)));
}

// Real rectangles need a common area to intersect, while integer rectangles already do so when
// they share an edge. Code moved from one type to the other changes its answer for neighbours that
// touch.
TEST(RealRect, OverlapAtTheEdgesDiffersBetweenRealAndInt)
{
    // Disjoint: the zero rectangle.
    EXPECT_EQ(GRealRect(), GRealRect::Intersect(GRealRect(0, 0, 1, 1), GRealRect(2, 2, 3, 3)));
    EXPECT_FALSE(GRealRect::Intersects(GRealRect(0, 0, 1, 1), GRealRect(2, 2, 3, 3)));
    // Sharing an edge: zero width on that edge, not an intersection.
    GRealRect shared = GRealRect::Intersect(GRealRect(0, 0, 1, 1), GRealRect(1, 0, 2, 1));
    // Intersect still returns the common edge, from max(0, 1) = 1 to min(1, 2) = 1, with its
    // height of 1. A zero rectangle from Intersect is therefore not the only result for which
    // Intersects is false.
    ExpectSides(shared, 1, 0, 1, 1);
    EXPECT_FALSE(GRealRect::Intersects(GRealRect(0, 0, 1, 1), GRealRect(1, 0, 2, 1)));
    EXPECT_TRUE(GRealRect::Intersects(GRealRect(0, 0, 1, 1), GRealRect(0.5, 0.5, 2, 2)));

    EXPECT_TRUE(GIntRect::Intersects(GIntRect(0, 0, 1, 1), GIntRect(1, 0, 2, 1)));
    EXPECT_FALSE(GIntRect::Intersects(GIntRect(0, 0, 1, 1), GIntRect(2, 0, 3, 1)));
    // Zero width rules out an intersection even though the line lies within the other rectangle.
    // The next check does the same for zero height.
    EXPECT_FALSE(GIntRect::Intersects(GIntRect(0, 0, 0, 5), GIntRect(-1, -1, 9, 9)));   // empty
    EXPECT_FALSE(GIntRect::Intersects(GIntRect(-1, -1, 9, 9), GIntRect(2, 2, 4, 2)));
}

TEST(RealRect, UnionReachesToTheZeroRectangle)
{
    // The zero rectangle counts as a point at the origin and not as "nothing yet". A union
    // collected from a default rectangle therefore always reaches to (0, 0).
    ExpectSides(GRealRect::Union(GRealRect(), GRealRect(2, 3, 4, 5)), 0, 0, 4, 5);
    // The second rectangle is turned over and counts as (7, 1, 9, 2), which gives the right side 9
    // and the top 1.
    GIntRect u = GIntRect::Union(GIntRect(2, 3, 4, 5), GIntRect(9, 1, 7, 2));
    EXPECT_EQ(GIntRect(2, 1, 9, 5), u);
}

TEST(RealRect, OffsetScaleCentreAndPoints)
{
    GRealRect r(1, 2, 3, 6);
    r.Offset(1, -2);
    ExpectSides(r, 2, 0, 4, 4);
    // Scale multiplies the coordinates themselves, so the rectangle moves away from or towards the
    // origin: left 2 becomes 4 and bottom 4 becomes 2.
    r.Scale(2, 0.5);
    ExpectSides(r, 4, 0, 8, 2);
    // Here the centre (6, 1) stays. The half width 2 becomes 1 and the half height 1 becomes 3,
    // which gives 5 to 7 and -2 to 4.
    r.ScaleAboutCenter(0.5, 3);
    ExpectSides(r, 5, -2, 7, 4);
    EXPECT_EQ(GRealPoint(6, 1), r.GetCenter());
    // The offset is the first top-left corner minus the second: 0 - 1 and 5 - 2.
    EXPECT_EQ(GRealPoint(-1, 3), GRealRect::GetOffsetBetween(GRealRect(0, 5, 1, 6), GRealRect(1, 2, 3, 4)));
    // Each coordinate is clamped on its own, 10 down to 7 and -5 up to -2. A point already inside
    // comes back unchanged.
    EXPECT_EQ(GRealPoint(7, -2), GRealRect::PinPoint(r, GRealPoint(10, -5)));
    EXPECT_EQ(GRealPoint(6, 3), GRealRect::PinPoint(r, GRealPoint(6, 3)));
    EXPECT_DOUBLE_EQ(5.0, GRealPoint(1, 1).DistanceTo(GRealPoint(4, 5)));

    // Unlike InsetBy, this scaling keeps a turned-over rectangle turned over. The width -4 becomes
    // -8 about the centre 2, so left is 6 and right is -2.
    GRealRect turned(4, 0, 0, 2);
    turned.ScaleAboutCenter(2, 1);   // the signed width doubles
    ExpectSides(turned, 6, 0, -2, 2);
}

TEST(RealRect, ConstrainInsideMovesWithoutResizing)
{
    GRealRect bounds(0, 0, 10, 10);
    // The two directions are handled separately: the rectangle moves right by 2 to reach the left
    // bound and up by 2 to reach the bottom bound, and stays 3 by 4.
    ExpectSides(GRealRect::ConstrainInside(GRealRect(-2, 8, 1, 12), bounds), 0, 6, 3, 10);
    ExpectSides(GRealRect::ConstrainInside(GRealRect(8, -3, 12, 1), bounds), 6, 0, 10, 4);
    // Wider and taller than the bounds: the right and bottom sides stay on the bounds.
    ExpectSides(GRealRect::ConstrainInside(GRealRect(3, 3, 15, 14), bounds), -2, -1, 10, 10);
}

TEST(RealRect, EmptyAndEquality)
{
    EXPECT_TRUE(GRealRect(1, 1, 1, 5).IsEmpty());
    EXPECT_TRUE(GRealRect(1, 2, 5, 2).IsEmpty());
    EXPECT_FALSE(GRealRect(1, 2, 5, 3).IsEmpty());
    // Equality is exact, so a difference of 1e-10 is enough to make two rectangles unequal.
    EXPECT_NE(GRealRect(1, 2, 5, 3), GRealRect(1, 2, 5, 3.0000000001));
    EXPECT_TRUE(GIntRect(3, 1, 3, 9).IsEmpty());
    EXPECT_NE(GIntRect(1, 2, 3, 4), GIntRect(1, 2, 3, 5));
}

// The rectangle (left 0, top 0, right 4, bottom 2) dragged by one handle.
struct ResizeCase
{
    // As the table shows: 0 bottom right, 1 centre, 2 bottom, 3 right, 4 top, 5 left, 6 bottom
    // left, 7 top right, 8 top left.
    int code;
    double dx;
    double dy;
    // The limits apply to the resulting size. The side opposite the handle stays where it is, so a
    // left drag of 5 with a minimum of 0.5 ends at left 3.5 with right still 4.
    double minWidth;
    double minHeight;
    bool keepAspect;
    double left;
    double top;
    double right;
    double bottom;
};

// The centre handle adds the drag to the size and splits it over both sides: dx 1 makes the width
// 5, from -0.5 to 4.5. With the aspect kept, dy 1 on the top-left handle halves the height from 2
// to 1, so dx becomes 1 * 4 / 2 = 2 and the given 123 is ignored.
const ResizeCase kResizeCases[] = {
    // Free drags: only the sides the handle owns move, in the drag's direction.
    {0, 1, 0.5, 0, 0, false, 0, 0, 5, 2.5},
    {1, -0.25, -0.25, 0, 0, false, 0.125, 0.125, 3.875, 1.875},
    {1, 1, 2, 0, 0, false, -0.5, -1, 4.5, 3},
    {2, 7, 1, 0, 0, false, 0, 0, 4, 3},
    {3, 1, 7, 0, 0, false, 0, 0, 5, 2},
    {4, 7, 0.5, 0, 0, false, 0, 0.5, 4, 2},
    {5, 1, 7, 0, 0, false, 1, 0, 4, 2},
    {6, 1, 1, 0, 0, false, 1, 0, 4, 3},
    {7, 1, 1, 0, 0, false, 0, 1, 5, 2},
    {8, 1, 1, 0, 0, false, 1, 1, 4, 2},
    {8, -1, -1, 0, 0, false, -1, -1, 4, 2},
    // Codes outside 0 to 8 act as the bottom-right corner.
    {9, 1, 1, 0, 0, false, 0, 0, 5, 3},
    {-1, 1, 1, 0, 0, false, 0, 0, 5, 3},
    // Minimum sizes, also for a drag that turns the rectangle over.
    {5, 5, 0, 0.5, 0, false, 3.5, 0, 4, 2},
    {0, -3.9, 0, 0.5, 0, false, 0, 0, 0.5, 2},
    {4, 0, 1.9, 0, 0.25, false, 0, 1.75, 4, 2},
    {6, 10, -10, 1, 1, false, 3, 0, 4, 1},
    {8, 10, 10, 1, 1, false, 3, 1, 4, 2},
    // The minimum on the dimension the handle does not own keeps it centred.
    {3, 1, 0, 0, 3, false, 0, -0.5, 5, 2.5},
    // Keeping the aspect: the vertical drag governs, except on the left and right edges.
    {8, 123, 1, 0, 0, true, 2, 1, 4, 2},
    {2, -50, 1, 0, 0, true, -1, 0, 5, 3},
    {4, 0, -1, 0, 0, true, -1, -1, 5, 2},
    {0, 9, 1, 0, 0, true, 0, 0, 6, 3},
    {6, 0, 1, 0, 0, true, -2, 0, 4, 3},
    {7, 0, -1, 0, 0, true, 0, -1, 6, 2},
    {1, 0, 1, 0, 0, true, -1, -0.5, 5, 2.5},
    {3, 2, 99, 0, 0, true, 0, -0.5, 6, 2.5},
    {5, -2, 99, 0, 0, true, -2, -0.5, 4, 2.5},
    // At the limit the two dimensions are clamped on their own.
    {0, 0, -3, 1, 0.5, true, 0, 0, 1, 0.5},
};

TEST(RealRect, ResizeByEveryHandle)
{
    for (const ResizeCase& c : kResizeCases)
    {
        GRealRect r(0, 0, 4, 2);
        r.ResizeByHandle(c.dx, c.dy, c.code, c.minWidth, c.minHeight, c.keepAspect);
        // The checks sit in a helper that reports its own position, so this trace is what tells
        // which row failed. It must stand before the call to ExpectSides.
        SCOPED_TRACE(testing::Message() << "code " << c.code << " drag " << c.dx << "," << c.dy << " min "
                                        << c.minWidth << "," << c.minHeight << " aspect " << c.keepAspect);
        ExpectSides(r, c.left, c.top, c.right, c.bottom);
    }
}

TEST(RealRect, KeepAspectOnAFlatRectangleChangesBothDimensions)
{
    // Height 0: the corner cannot scale dx from dy, so both drags apply as given.
    GRealRect flat(0, 1, 4, 1);
    flat.ResizeByHandle(2, 1, 0, 0, 0, true);
    ExpectSides(flat, 0, 1, 6, 2);
    // Width 0 on the right edge: dy stays, the height grows about the centre.
    GRealRect thin(1, 0, 1, 2);
    thin.ResizeByHandle(2, 2, 3, 0, 0, true);
    ExpectSides(thin, 1, -1, 3, 3);
}

struct IntResizeCase
{
    int code;
    int32_t dx;
    int32_t dy;
    GIntRect expected;
};

// Handle codes 0 to 8 mean the same as for real rectangles, but other codes leave the integer
// rectangle unchanged. The centre handle halves the drag with integer division: 5 / 2 = 2 on each
// side, so the width grows by 4 and not by 5.
TEST(IntRect, ResizeByEveryHandle)
{
    const IntResizeCase cases[] = {
        {0, 72, 72, GIntRect(0, 0, 792, 612)},      {1, 72, 72, GIntRect(-36, -36, 756, 576)},
        {1, 5, -5, GIntRect(-2, 2, 722, 538)},      {2, 9, 72, GIntRect(0, 0, 720, 612)},
        {3, 72, 9, GIntRect(0, 0, 792, 540)},       {4, 9, 72, GIntRect(0, 72, 720, 540)},
        {5, 72, 9, GIntRect(72, 0, 720, 540)},      {6, 72, 72, GIntRect(72, 0, 720, 612)},
        {7, 72, 72, GIntRect(0, 72, 792, 540)},     {8, -72, 72, GIntRect(-72, 72, 720, 540)},
        {9, 72, 72, GIntRect(0, 0, 720, 540)},      {-1, 72, 72, GIntRect(0, 0, 720, 540)},
    };
    for (const IntResizeCase& c : cases)
    {
        GIntRect r(0, 0, 720, 540);
        r.ResizeByHandle(c.dx, c.dy, c.code);
        EXPECT_EQ(c.expected, r) << "code " << c.code << " gives " << r.left << " " << r.top << " " << r.right
                                 << " " << r.bottom;
    }
}

TEST(IntRect, ScaleAboutCenterTruncatesLikeIntegers)
{
    GIntRect r(0, 0, 11, 7);   // centre (5, 3), half sizes 5 and 3
    // The computed sides are truncated, not the scaled half sizes. Vertically 3 - 1.5 = 1.5 gives
    // 1 and 3 + 1.5 = 4.5 gives 4; truncating the half size first would give a top of 2.
    r.ScaleAboutCenter(1.5, 0.5);
    EXPECT_EQ(GIntRect(-2, 1, 12, 4), r);
    GIntRect negative(-11, -7, 0, 0);   // centre (-5, -3): truncated toward zero
    // Even a factor of 1 changes a rectangle with odd sizes: centre -5 and half width 5 give -10
    // to 0, and one unit is lost.
    negative.ScaleAboutCenter(1.0, 1.0);
    EXPECT_EQ(GIntRect(-10, -6, 0, 0), negative);
    GIntRect r2(0, 0, 10, 10);
    r2.Offset(-3, 4);
    EXPECT_EQ(GIntRect(-3, 4, 7, 14), r2);
    GIntRect turned(10, 8, 2, 1);
    turned.Normalize();
    EXPECT_EQ(GIntRect(2, 1, 10, 8), turned);
    EXPECT_EQ(8, turned.GetWidth());
}

struct FitCase
{
    GRealRect outer;
    // Only the proportions of this rectangle show in the result; its position has no effect.
    GRealRect inner;
    GRealRect margins;
    GRealRect expected;
};

TEST(RealRect, FitRectIntoRectScalesAndCentres)
{
    const FitCase cases[] = {
        // Wide into square: the width decides.
        {GRealRect(0, 0, 10, 10), GRealRect(0, 0, 2, 1), GRealRect(), GRealRect(0, 2.5, 10, 7.5)},
        // Tall into square: the height decides; the result may grow past inner.
        {GRealRect(0, 0, 10, 10), GRealRect(3, 3, 4, 7), GRealRect(), GRealRect(3.75, 0, 6.25, 10)},
        // Margins, a turned-over outer rectangle, and a shrink.
        {GRealRect(11, 8.5, 0, 0), GRealRect(0, 0, 20, 10), GRealRect(0.5, 0.25, 0.5, 0.25),
         GRealRect(0.5, 1.75, 10.5, 6.75)},
        // Equal ratios: the width ratio, exactly filling the area.
        {GRealRect(0, 0, 8, 4), GRealRect(1, 1, 3, 2), GRealRect(), GRealRect(0, 0, 8, 4)},
    };
    for (const FitCase& c : cases)
    {
        // The smaller of the two size ratios is used, so the result fits both ways. For 2 by 1 in
        // 10 by 10 the ratios are 5 and 10, so the result is 10 by 5 and lies between 2.5 and 7.5
        // vertically.
        GRealRect fit = FitRectIntoRect(c.outer, c.inner, c.margins);
        ExpectSides(fit, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
        EXPECT_NEAR(c.inner.GetWidth() / c.inner.GetHeight(), fit.GetWidth() / fit.GetHeight(), 1e-12);
    }
}

class IntRectTextTest : public ::testing::Test
{
protected:
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
};

TEST_F(IntRectTextTest, WritesAndReadsBack)
{
    for (GIntRect r : {GIntRect(10, 20, 810, 620), GIntRect(-1600, -5, -2, 0), GIntRect()})
    {
        std::wostringstream out;
        WriteIntRect(out, r);
        std::wistringstream in(out.str());
        // The start value differs from all the rectangles written, the zero one included, so a
        // read that stored nothing would be noticed.
        GIntRect back(7, 7, 7, 7);
        ReadIntRect(in, back);
        // Reading the last number runs into the end of the text, which sets only the end flag.
        // That is why fail() is checked and not good().
        EXPECT_FALSE(in.fail());
        EXPECT_EQ(r, back);
    }
    std::wostringstream out;
    WriteIntRect(out, GIntRect(1, -2, 3, 4));
    EXPECT_EQ(L"1 -2 3 4", out.str());
}

TEST_F(IntRectTextTest, MalformedTextFailsTheStreamAndKeepsTheRectangle)
{
    // Too few numbers, a letter, no text at all, and a number beyond the 32-bit range. In the
    // first two cases good numbers come before the bad place, so the rectangle may be changed only
    // once all four have been read.
    for (const wchar_t* text : {L"1 2 3", L"1 2 x 4", L"", L"99999999999 1 2 3"})
    {
        std::wistringstream in(text);
        GIntRect r(5, 6, 7, 8);
        ReadIntRect(in, r);
        EXPECT_TRUE(in.fail()) << ConvertWideToUTF8(text);
        EXPECT_EQ(GIntRect(5, 6, 7, 8), r);
    }
    // Tabs, line breaks and repeated spaces all separate numbers, and text behind the fourth
    // number does no harm.
    std::wistringstream spaced(L"\t 3\n 4  5   6 rest");
    GIntRect r;
    ReadIntRect(spaced, r);
    EXPECT_EQ(GIntRect(3, 4, 5, 6), r);
}
