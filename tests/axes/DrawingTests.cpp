// Axes drawn on an image: marks at their values, labels of the visible
// ticks, logarithmic minor steps, the dial, and the edit areas placed over
// the end labels.
#include "tests/axes/AxesTestSupport.h"


#include "core/resources/GFontSpec.h"

namespace
{
constexpr double kPxPerUnit = 72.0;

class AxisDrawingTest : public AxisTest
{
protected:
    AxisDrawingTest() : canvas(480, 480) {}

    int Px(double units) const { return int(std::floor(units * kPxPerUnit)); }
    // Ink in a band of device rows around the device column of a coordinate.
    int InkAtColumn(double x, int top, int bottom)
    {
        const int px = Px(x);
        return canvas.CountInk(px - 1, top, px + 2, bottom);
    }
    int InkAtRow(double y, int left, int right)
    {
        const int py = Px(y);
        return canvas.CountInk(left, py - 1, right, py + 2);
    }
    // Ink in a small square around a page point.
    int InkNear(const GRealPoint& p, int radius = 1)
    {
        const int x = Px(p.x), y = Px(p.y);
        return canvas.CountInk(x - radius, y - radius, x + radius + 1, y + radius + 1);
    }
    std::vector<double> VisibleMarks(std::vector<bool>* majors = nullptr)
    {
        std::vector<double> values, visible;
        std::vector<bool> major;
        axis.GetMarkValues(values, major);
        for (size_t i = 0; i < values.size(); ++i)
            if (axis.IsValueVisible(values[i]))
            {
                visible.push_back(values[i]);
                if (majors != nullptr)
                    majors->push_back(major[i]);
            }
        return visible;
    }

    ImageCanvas canvas;
};

void ExpectValues(const std::vector<double>& expected, const std::vector<double>& actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9 * expected[i]) << i;
}
}

TEST_F(AxisDrawingTest, AHorizontalAxisDrawsItsVisibleMarksAndLabelsAndPlacesTheEditAreas)
{
    // 0.5 to 9.5 over 5 units from x 0.5: ticks 0 ... 10 by 2 with one minor.
    Lay(GRealRect(0.5, 0.5, 5.5, 1.5), 0.5, 9.5);
    ASSERT_EQ(axis.ticks.size(), 6u);
    ASSERT_EQ(axis.minorTickCount, 1u);
    axis.XDraw(canvas.DC());

    const int top = Px(0.5);
    for (int v = 1; v <= 9; ++v)
    {
        const double x = axis.ValueToCoordinate(v);
        EXPECT_GT(InkAtColumn(x, top, top + 3), 0) << "mark at " << v;
        // Major marks are 0.1 long (7.2 pixels), minor ones half of that.
        const int deep = InkAtColumn(x, top + 5, top + 7);
        if (v % 2 == 0)
            EXPECT_GT(deep, 0) << "major mark at " << v;
        else
            EXPECT_EQ(deep, 0) << "minor mark at " << v;
        // Nothing between two marks.
        EXPECT_EQ(InkAtColumn(axis.ValueToCoordinate(v + 0.5), top, top + 7), 0) << "between " << v;
    }
    // Nothing left of the first visible mark, where 0 would be (outside the range).
    EXPECT_EQ(canvas.CountInk(0, 0, Px(axis.ValueToCoordinate(1.0)) - 2, 480), 0);

    // Labels below the marks, under the ticks 2, 4, 6 and 8 only.
    const std::vector<cppstring> labels = axis.GetVisibleTickLabels();
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels.front(), L"2");
    EXPECT_EQ(labels.back(), L"8");
    ASSERT_GT(axis.labelHeight, 0.0);
    const int labelTop = Px(0.6), labelBottom = Px(0.6 + axis.labelHeight) + 1;
    for (int v : {2, 4, 6, 8})
        EXPECT_GT(InkAtColumn(axis.ValueToCoordinate(v), labelTop, labelBottom), 0) << "label " << v;
    EXPECT_EQ(InkAtColumn(axis.ValueToCoordinate(3), labelTop, labelBottom), 0);
    EXPECT_EQ(canvas.CountInk(0, labelBottom + 1, 480, 480), 0);

    // The min edit area: the label of 2 stretched to the axis's left end; the
    // max edit area: the label of 8 stretched to its right end.
    const GRealRect editMin = AreaRect(kAxisAreaEditMin), editMax = AreaRect(kAxisAreaEditMax);
    EXPECT_DOUBLE_EQ(editMin.left, 0.5);
    EXPECT_NEAR(editMin.top, 0.6, 1e-12);
    EXPECT_NEAR(editMin.bottom, 0.6 + axis.labelHeight, 1e-12);
    EXPECT_GT(editMin.right, axis.ValueToCoordinate(2));
    EXPECT_LT(editMin.right, axis.ValueToCoordinate(4));
    EXPECT_DOUBLE_EQ(editMax.right, 5.5);
    EXPECT_LT(editMax.left, axis.ValueToCoordinate(8));
    EXPECT_GT(editMax.left, axis.ValueToCoordinate(6));
    // Labels a few hundredths wide still give areas a unit wide.
    EXPECT_GE(editMin.right - editMin.left, 1.0);
    EXPECT_GE(editMax.right - editMax.left, 1.0 - 1e-12);
    // The press on the first label hits the min edit area.
    ASSERT_TRUE(axis.XMouseDown(GRealPoint(axis.ValueToCoordinate(2), 0.6 + axis.labelHeight / 2)));
    EXPECT_EQ(axis.hitArea, kAxisHitEditMin);
}

TEST_F(AxisDrawingTest, FarSideTicksOfAHorizontalAxisRiseFromTheBottomEdge)
{
    axis.ticksOnFarSide = true;
    Lay(GRealRect(0.5, 0.5, 5.5, 1.5), 0, 10);
    axis.XDraw(canvas.DC());
    const int bottom = Px(1.5);
    const double x = axis.ValueToCoordinate(4);
    EXPECT_GT(InkAtColumn(x, bottom - 6, bottom - 1), 0);
    EXPECT_EQ(InkAtColumn(x, Px(0.5), Px(0.5) + 7), 0);
    // Its labels sit above the marks.
    EXPECT_GT(InkAtColumn(x, bottom - 7 - Px(axis.labelHeight) - 2, bottom - 8), 0);
}

TEST_F(AxisDrawingTest, AVerticalAxisDrawsFromItsRightEdgeWithRightAlignedLabelsAndTallEditAreas)
{
    Lay(GRealRect(0.5, 0.5, 1.5, 5.5), 0, 10, true);
    axis.XDraw(canvas.DC());
    const int right = Px(1.5);
    for (int v : {2, 4, 6, 8})
    {
        const double y = axis.ValueToCoordinate(v);
        EXPECT_GT(InkAtRow(y, right - 6, right), 0) << "major mark " << v;
        EXPECT_GT(InkAtRow(y, Px(0.5), right - 8), 0) << "label " << v;
    }
    for (int v : {1, 3, 5})
    {
        const double y = axis.ValueToCoordinate(v);
        EXPECT_GT(InkAtRow(y, right - 3, right), 0) << "minor mark " << v;
        EXPECT_EQ(InkAtRow(y, right - 7, right - 4), 0) << "minor mark is short " << v;
    }
    // Labels end at the tick length from the edge: nothing between them and the marks' ends.
    EXPECT_EQ(canvas.CountInk(Px(1.4) + 1, Px(0.5), right - 8, Px(5.5)), 0);

    const GRealRect editMin = AreaRect(kAxisAreaEditMin), editMax = AreaRect(kAxisAreaEditMax);
    EXPECT_DOUBLE_EQ(editMin.left, 0.5);
    EXPECT_DOUBLE_EQ(editMin.bottom, 5.5);
    EXPECT_DOUBLE_EQ(editMax.left, 0.5);
    EXPECT_DOUBLE_EQ(editMax.top, 0.5);
    EXPECT_LT(editMax.bottom, 1.0);
    EXPECT_GT(editMin.top, 5.0);
}

TEST_F(AxisDrawingTest, ALogarithmicAxisSubdividesEachDecadeAtItsOwnMultiples)
{
    Lay(GRealRect(0.5, 0.5, 5.5, 1.5), 95, 5000, false, true);
    ExpectValues({10, 100, 1000, 10000}, axis.ticks);
    std::vector<bool> majors;
    const std::vector<double> marks = VisibleMarks(&majors);
    ExpectValues({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000}, marks);
    EXPECT_TRUE(majors[0]);
    EXPECT_TRUE(majors[9]);
    EXPECT_FALSE(majors[1]);

    axis.XDraw(canvas.DC());
    const int top = Px(0.5);
    for (size_t i = 0; i < marks.size(); ++i)
    {
        EXPECT_GT(InkAtColumn(axis.ValueToCoordinate(marks[i]), top, top + 3), 0) << marks[i];
        EXPECT_EQ(InkAtColumn(axis.ValueToCoordinate(marks[i]), top + 5, top + 7) > 0, bool(majors[i])) << marks[i];
    }
    for (double between : {150.0, 1500.0, 2500.0})
        EXPECT_EQ(InkAtColumn(axis.ValueToCoordinate(between), top, top + 7), 0) << between;

    // A falling logarithmic axis subdivides the same decades.
    axis.min = 5000;
    axis.max = 95;
    ComputeAxisTicks(axis.min, axis.max, axis.ticks, axis.minorTickCount, true, 0);
    std::vector<double> falling = VisibleMarks();
    std::sort(falling.begin(), falling.end());
    ExpectValues(marks, falling);
}

TEST_F(AxisDrawingTest, ADialDrawsTheSameMarksOnItsArcAndLabelsItsMajorTicks)
{
    InitializeAxisElementAreas(axis, &areas, L"X");
    axis.isArc = true;
    axis.isLog = true;
    axis.min = 95;
    axis.max = 5000;
    ComputeAxisTicks(axis.min, axis.max, axis.ticks, axis.minorTickCount, true, 0);
    axis.ResizeElementAreas(GRealRect(0, 0, 6, 4), canvas.DC());
    axis.arcRect = GRealRect(1, 1, 5, 3.5);   // fixed, so that the test knows where the arc is
    axis.XDraw(canvas.DC());

    const std::vector<double> marks = VisibleMarks();
    ASSERT_EQ(marks.size(), 14u);
    for (double v : marks)
    {
        // Half way along the mark, outward from the arc.
        const GRealPoint p = axis.ValueToArcPoint(v);
        const double a = axis.ValueToAngle(v);
        EXPECT_GT(InkNear(GRealPoint(p.x + 0.02 * std::cos(a), p.y - 0.02 * std::sin(a))), 0) << v;
    }
    // Nothing between two marks, on the arc.
    EXPECT_EQ(InkNear(axis.ValueToArcPoint(1500), 0), 0);
    EXPECT_EQ(InkNear(axis.ValueToArcPoint(150), 0), 0);

    // The labels of 100 and 1000 become the edit areas, outside the arc.
    const GRealRect editMin = AreaRect(kAxisAreaEditMin), editMax = AreaRect(kAxisAreaEditMax);
    ASSERT_FALSE(editMin.IsEmpty());
    ASSERT_FALSE(editMax.IsEmpty());
    EXPECT_GE(editMin.right - editMin.left, 1.0 - 1e-12);
    const GRealPoint end100 = axis.ValueToArcPoint(100), end1000 = axis.ValueToArcPoint(1000);
    EXPECT_LT(editMin.top, end100.y);
    EXPECT_LT(editMax.top, end1000.y);
    EXPECT_LT(editMin.left, editMax.left);
    EXPECT_GT(canvas.CountInk(Px(editMin.left), Px(editMin.top), Px(editMin.right), Px(editMin.bottom)), 0);
    EXPECT_GT(canvas.CountInk(Px(editMax.left), Px(editMax.top), Px(editMax.right), Px(editMax.bottom)), 0);
}

TEST_F(AxisDrawingTest, ASingleTickDrawsOneMarkAndItsLabelUnshiftedAndTurnedLabelsCentreOnTheirTick)
{
    Lay(GRealRect(0.5, 0.5, 5.5, 3.5), 0, 10);
    axis.ticks = {5.0};
    axis.minorTickCount = 0;
    axis.XDraw(canvas.DC());
    const double x = axis.ValueToCoordinate(5);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(canvas.InkBounds(&left, &top, &right, &bottom));
    // Mark and label centred on the tick.
    EXPECT_NEAR((left + right) / 2.0, x * kPxPerUnit, 2.0);
    EXPECT_EQ(top, Px(0.5));

    // Turned by 90 degrees: the upright text starts h/2 left of the tick at the
    // label line plus its width, so it lies in a band h wide centred on the
    // tick and hangs below the label line.
    canvas.Clear();
    axis.min = 0;
    axis.max = 20000;
    axis.ticks = {12345.0};
    axis.labelRotation = 90.0;
    axis.XDraw(canvas.DC());
    const double tick = axis.ValueToCoordinate(12345.0);
    const int markBottom = Px(0.6) + 1;
    int textLeft = 480, textRight = -1, textTop = 480, textBottom = -1;
    for (int py = markBottom + 1; py < 480; ++py)
        for (int px = 0; px < 480; ++px)
            if (canvas.At(px, py) != kWhitePixel)
            {
                textLeft = std::min(textLeft, px);
                textRight = std::max(textRight, px);
                textTop = std::min(textTop, py);
                textBottom = std::max(textBottom, py);
            }
    ASSERT_LE(textLeft, textRight);
    const double h = axis.labelHeight;
    EXPECT_GE(textLeft, Px(tick - h / 2) - 1);
    EXPECT_LE(textRight, Px(tick + h / 2) + 1);
    // Upright: far taller than wide.
    EXPECT_GT(textBottom - textTop, 2 * (textRight - textLeft));
}

TEST_F(AxisDrawingTest, InsideADialogTheLabelsLeaveTheEditAreasEmpty)
{
    GXPageElement element;
    int dialogStandIn = 0;
    element.SetHostDialog(reinterpret_cast<GXPlatformDlg*>(&dialogStandIn));
    axis.owner = &element;
    Lay(GRealRect(0.5, 0.5, 5.5, 1.5), 0, 10);
    axis.XDraw(canvas.DC());
    EXPECT_GT(canvas.CountInk(), 0);
    EXPECT_TRUE(AreaRect(kAxisAreaEditMin).IsEmpty());
    EXPECT_TRUE(AreaRect(kAxisAreaEditMax).IsEmpty());
    element.SetHostDialog(nullptr);
}

TEST_F(AxisDrawingTest, AxesWithoutTicksOrWithUndefinedTicksDrawNothingAndLeaveTheContextUsable)
{
    Lay(GRealRect(0.5, 0.5, 5.5, 1.5), kAxisNaN, kAxisNaN);
    axis.XDraw(canvas.DC());
    EXPECT_EQ(canvas.CountInk(), 0);
    // A logarithmic axis from 0 has no defined ticks.
    Lay(GRealRect(0.5, 0.5, 5.5, 1.5), 0, 100, false, true);
    axis.XDraw(canvas.DC());
    axis.isArc = true;
    axis.arcRect = GRealRect(1, 1, 5, 3);
    axis.XDraw(canvas.DC());
    EXPECT_EQ(cairo_status(canvas.Cairo()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(canvas.CountInk(), 0);
}

TEST_F(AxisDrawingTest, DialLabelFontsShrinkOnSmallOwnersAndGrowOnLargeOnes)
{
    GXPageElement element;
    axis.owner = &element;
    const struct
    {
        GRealRect bounds;
        bool arc;
        int32_t size;
    } cases[] = {
        {GRealRect(0, 0, 0.5, 2), true, 7},   // small: 12 x 0.6
        {GRealRect(0, 0, 3, 2), true, 12},
        {GRealRect(0, 0, 7, 2), true, 16},    // large: 12 x 1.4
        {GRealRect(0, 0, 0.5, 2), false, 12},
    };
    for (const auto& c : cases)
    {
        element.SetXBounds(c.bounds);
        axis.isArc = c.arc;
        GFontSpec font;
        font.Size = 12;
        axis.AdjustArcLabelFont(font);
        EXPECT_EQ(font.Size, c.size) << c.bounds.right << " " << c.arc;
    }
}
