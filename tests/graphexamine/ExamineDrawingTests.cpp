// The examine line with its markers, the tangent segments and the live
// values, drawn on an image at 72 pixels per page unit.  The graph's page
// coordinates are the image's: X data 0..10 at pixels 72..360, Y data
// 0..100 at pixels 252..36.
#include "tests/graphexamine/ExamineTestSupport.h"

#include "core/resources/GPreferences.h"

namespace
{
class ExamineDrawing : public ExamineTest
{
protected:
    ExamineDrawing() : image(432, 300) {}

    // An X unit is 0.4 page units to the right of page x 1.0: x = 2 gives 1.8 * 72 = 129.6, pixel
    // 130.
    static int PixelX(double x) { return int(std::lround((1.0 + 0.4 * x) * 72.0)); }
    // Page y grows downwards, so larger values give smaller pixels: y = 50 gives 2.0 * 72 = 144.
    // It holds for the Y axis 0..100 only; tests with another axis work out their own pixel.
    static int PixelY(double y) { return int(std::lround((3.5 - 0.03 * y) * 72.0)); }

    // Ink in the square of the half-size around the pixel.
    int InkNear(int x, int y, int half = 1) { return image.Ink(x - half, y - half, x + half + 1, y + half + 1); }

    // Ink of the marker ring around a data point, the line's column left out.
    int RingInk(double x, double y)
    {
        // Two strips four pixels wide, one on each side. Leaving out the columns next to cx keeps
        // the examine line, which runs through every height, from being taken for a ring.
        const int cx = PixelX(x), cy = PixelY(y);
        return image.Ink(cx + 2, cy - 5, cx + 6, cy + 6) + image.Ink(cx - 6, cy - 5, cx - 2, cy + 6);
    }

    GraphImage image;
};
}   // namespace

TEST_F(ExamineDrawing, TheLineRunsDownTheYRangeWithARingOnEachTrace)
{
    graph->showPoints = true;
    graph->SetExaminePoint(GRealPoint(2.2, 0.0));   // nearest row: (2, 4)
    // Puts the line on the row itself, so that line and ring share pixel column 130, which RingInk
    // leaves out. At 2.2 the column would be 135, inside the strip.
    graph->examinePoint.x = 2.0;
    graph->XDrawExamineLine(&image.context);

    const int x = PixelX(2.0);
    for (double y : {5.0, 50.0, 95.0})
        EXPECT_GT(InkNear(x, PixelY(y)), 0) << y;
    // Beyond 8 pixels on either side nothing may be drawn, which leaves room for a ring of 3.6
    // pixels and no more.
    EXPECT_EQ(image.Ink(x + 8, 0, 432, 300), 0);
    EXPECT_EQ(image.Ink(0, 0, x - 8, 300), 0);
    // The line is one pixel wide.
    EXPECT_LE(image.Ink(x - 3, PixelY(50.0), x + 4, PixelY(50.0) + 1), 2);
    // The ring of radius 0.05 (3.6 pixels) around (2, 4), none elsewhere.
    EXPECT_GT(RingInk(2.0, 4.0), 4);
    EXPECT_EQ(RingInk(2.0, 60.0), 0);
}

TEST_F(ExamineDrawing, WithInterpolationTheRingSitsOnTheSegment)
{
    graph->showPoints = true;
    graph->interpolate = true;
    // PixelY no longer fits this axis, so the pixels below are worked out with 0.3.
    graph->yAxis.max = 10.0;   // 0.3 page units per unit
    graph->SetExaminePoint(GRealPoint(1.5, 0.0));
    graph->XDrawExamineLine(&image.context);
    const int cx = PixelX(1.5);
    // At x = 1.5 the segment from (1, 1) to (2, 4) is at 2.5, pixel 198. The nearest row's value 4
    // would be at pixel 166, far enough away to tell the two apart.
    const int cy = int(std::lround((3.5 - 0.3 * 2.5) * 72.0));
    const int nearest = int(std::lround((3.5 - 0.3 * 4.0) * 72.0));
    EXPECT_GT(image.Ink(cx + 2, cy - 5, cx + 6, cy + 6), 2);
    EXPECT_EQ(image.Ink(cx + 2, nearest - 3, cx + 8, nearest + 4), 0);
}

TEST_F(ExamineDrawing, AnExamineXOutsideTheAxisDrawsNothingButIsStillComputed)
{
    graph->showPoints = true;
    graph->SetExaminePoint(GRealPoint(12.0, 0.0));
    // The point is still found for an X outside 0..10; only the drawing is skipped.
    EXPECT_EQ(graph->examinePoints.size(), 1u);
    graph->XDrawExamineLine(&image.context);
    EXPECT_EQ(image.Ink(), 0);
    // A reversed axis still holds 0..10.
    std::swap(graph->xAxis.min, graph->xAxis.max);
    // With min 10 and max 0 a plain check of min <= x <= max would refuse 3, so the ends have to
    // be put in order before comparing.
    graph->SetExaminePoint(GRealPoint(3.0, 0.0));
    graph->XDrawExamineLine(&image.context);
    EXPECT_GT(image.Ink(), 0);
}

TEST_F(ExamineDrawing, AModelIsMarkedInsteadOfTheColumnsWithInterpolation)
{
    GFunctionModel* model = NewModel({10.0, 0.0});   // y = 10 x
    ASSERT_TRUE(graph->AddTrace(model->GetID(), time->GetID()));
    graph->showPoints = true;
    graph->interpolate = true;
    graph->SetExaminePoint(GRealPoint(4.0, 0.0));
    graph->XDrawExamineLine(&image.context);
    // At x = 4 the model gives 40 and the column 16, pixels 166 and 217, so a ring on the wrong
    // one cannot pass.
    EXPECT_GT(RingInk(4.0, 40.0), 4);
    EXPECT_EQ(RingInk(4.0, 16.0), 0);
}

TEST_F(ExamineDrawing, TheRingOfAShiftedTimeOfDayTraceSitsWhereItIsPlotted)
{
    GDataSet* b = NewDataSet(L"B");
    GColumn* clockA = NewColumn(run, L"Clock", {0, 1, 2, 3, 4});
    GColumn* clockB = NewColumn(b, L"Clock", {0, 1, 2});
    GColumn* yb = NewColumn(b, L"Y", {70, 70, 70});
    for (GColumn* clock : {clockA, clockB})
        clock->SetDataType(kColumnDataTime);
    clockA->startTime = 43200;
    clockB->startTime = 43202;   // plotted 2 s later: 2, 3, 4
    // Takes the fixture's traces off the graph, so only the two clock traces are drawn.
    graph->SetYColumns({});
    graph->SetBaseColumnID(clockA->GetID(), true);
    graph->SetTraceIDPairs(Pairs({{clockA, pos}, {clockB, yb}}), true);
    graph->showPoints = true;
    // One examine X for both traces: the first has it as its stored 4, the second as its stored 2
    // plus the 2 s between the start times.
    graph->SetExaminePoint(GRealPoint(4.0, 0.0));
    graph->XDrawExamineLine(&image.context);
    EXPECT_GT(RingInk(4.0, 70.0), 4);   // stored at 2, plotted at 4
    // The examine line is at x = 4, well to the right, so any ink in this square would be a ring
    // at the unshifted place.
    EXPECT_EQ(image.Ink(PixelX(2.0) - 5, PixelY(70.0) - 5, PixelX(2.0) + 6, PixelY(70.0) + 6), 0);
}

TEST_F(ExamineDrawing, TheTangentSegmentIsCentredOnThePointAndThreeQuartersLong)
{
    GColumn* flat = AddTraceOf(L"Flat", {0, 2, 4, 6, 8}, {50, 50, 50, 50, 50});
    graph->SetYColumns({});
    graph->AddTrace(flat->GetID(), 0);
    graph->showTangent = true;
    // Set directly, without SetExaminePoint: the tangent is drawn from the X alone and needs no
    // examine points worked out beforehand.
    graph->examinePoint = GRealPoint(4.0, 0.0);
    graph->XDrawTangentLine(&image.context);

    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(image.InkBounds(&left, &top, &right, &bottom));
    // 0.75 page units = 54 pixels, 3 pixels thick, level at y = 50.
    EXPECT_NEAR(right - left + 1, 54, 2);
    EXPECT_NEAR((left + right) / 2.0, PixelX(4.0), 1.5);
    EXPECT_LE(bottom - top + 1, 5);
    EXPECT_NEAR((top + bottom) / 2.0, PixelY(50.0), 1.5);
}

TEST_F(ExamineDrawing, ASlopedTangentKeepsItsLength)
{
    // Page slope -1: data slope 0.4 / 0.03.
    const double slope = 0.4 / 0.03;
    // The page has 0.4 units per X and 0.03 per Y, so this data slope of about 13.3 rises one page
    // unit for each one across, at 45 degrees.
    GColumn* line = AddTraceOf(L"Line", {0, 1, 2, 3, 4, 5, 6}, {0, slope, 2 * slope, 3 * slope, 4 * slope, 5 * slope,
                                                                6 * slope});
    graph->SetYColumns({});
    graph->AddTrace(line->GetID(), 0);
    graph->showTangent = true;
    graph->examinePoint = GRealPoint(3.0, 0.0);
    graph->XDrawTangentLine(&image.context);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(image.InkBounds(&left, &top, &right, &bottom));
    // A segment of 54 pixels at 45 degrees covers 54 / 1.414, about 38 pixels, each way. Had only
    // its width been kept at 54, both sides would be too long.
    const double side = 54.0 / std::sqrt(2.0);
    EXPECT_NEAR(right - left, side, 4.0);
    EXPECT_NEAR(bottom - top, side, 4.0);
    // Rising to the right.
    EXPECT_GT(InkNear(right - 2, top + 2, 2), 0);
    EXPECT_EQ(InkNear(left + 2, top + 2, 2), 0);
}

TEST_F(ExamineDrawing, NoSlopeNoTangent)
{
    // X goes back to 0 in the third row, so the examined X occurs twice, and no segment may be
    // drawn there.
    GColumn* folded = AddTraceOf(L"Folded", {0, 1, 0, 3}, {0, 1, 2, 3});
    graph->SetYColumns({});
    graph->AddTrace(folded->GetID(), 0);
    graph->showTangent = true;
    graph->examinePoint = GRealPoint(0.0, 0.0);
    graph->XDrawTangentLine(&image.context);
    EXPECT_EQ(image.Ink(), 0);
    // Interpolated between equal X: no slope either.
    GColumn* flat = AddTraceOf(L"Equal", {2, 2}, {1, 5});
    graph->SetYColumns({});
    graph->AddTrace(flat->GetID(), 0);
    graph->interpolate = true;
    graph->examinePoint = GRealPoint(2.0, 0.0);
    graph->XDrawTangentLine(&image.context);
    EXPECT_EQ(image.Ink(), 0);
}

TEST_F(ExamineDrawing, ThickGraphLinesDoubleTheTangentWidth)
{
    GColumn* flat = AddTraceOf(L"Flat", {0, 2, 4, 6, 8}, {50, 50, 50, 50, 50});
    graph->SetYColumns({});
    graph->AddTrace(flat->GetID(), 0);
    graph->showTangent = true;
    graph->examinePoint = GRealPoint(4.0, 0.0);
    graph->XDrawTangentLine(&image.context);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(image.InkBounds(&left, &top, &right, &bottom));
    // Kept now, because the second InkBounds call writes over the same variables.
    const int thin = bottom - top + 1;
    GraphImage thick(432, 300);
    Brain()->GetPreferences()->ThickGraphLines = true;
    graph->XDrawTangentLine(&thick.context);
    // The preference belongs to the shared brain, so it is put back right after the drawing,
    // before an assertion could end the test.
    Brain()->GetPreferences()->ThickGraphLines = false;
    ASSERT_TRUE(thick.InkBounds(&left, &top, &right, &bottom));
    // Three pixels, then six (a row more or less for the smoothing).
    EXPECT_NEAR(thin, 3, 1);
    EXPECT_NEAR(bottom - top + 1, 6, 1);
}

TEST_F(ExamineDrawing, AModelsTangentIsDrawnAndItsSlopeCached)
{
    // Coefficients come with the highest power first, so 1, 0, 0 is x^2, and its slope at 3 is 6.
    GFunctionModel* model = NewModel({1.0, 0.0, 0.0}, true);   // y = x^2
    ASSERT_TRUE(graph->AddTrace(model->GetID(), time->GetID()));
    graph->showTangent = true;
    graph->interpolate = true;
    graph->examinePoint = GRealPoint(3.0, 0.0);
    graph->XDrawTangentLine(&image.context);
    // Drawing fills the cache under the model's ID; the tolerance leaves room for a slope found
    // numerically.
    EXPECT_NEAR(graph->GetCachedFunctionModelSlope(model->GetID()), 6.0, 1e-3);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(image.InkBounds(&left, &top, &right, &bottom));
    // Only the model's segment, centred on (3, 9).
    EXPECT_NEAR((left + right) / 2.0, PixelX(3.0), 1.5);
    EXPECT_NEAR((top + bottom) / 2.0, PixelY(9.0), 1.5);

    // Without interpolation the columns take over and the cache empties.
    graph->interpolate = false;
    GraphImage columns(432, 300);
    graph->XDrawTangentLine(&columns.context);
    // NaN stands for no cached slope. A value left from the first drawing would report a tangent
    // that is no longer shown.
    EXPECT_TRUE(std::isnan(graph->GetCachedFunctionModelSlope(model->GetID())));
    EXPECT_GT(columns.Ink(), 0);
}

TEST_F(ExamineDrawing, TheRightAxisTraceIsDrawnAgainstTheRightAxis)
{
    GColumn* small = AddTraceOf(L"Small", {0, 2, 4, 6}, {0.5, 0.5, 0.5, 0.5});
    graph->SetRightYAxis(true);
    graph->AddRightYColumn(small->GetID());
    graph->showPoints = true;
    graph->SetExaminePoint(GRealPoint(2.0, 0.0));
    graph->XDrawExamineLine(&image.context);
    // 0.5 on -1..1 over page y 3.5..0.5 is page y 1.25.
    const int cy = int(std::lround(1.25 * 72.0));
    const int cx = PixelX(2.0);
    // Measured on the left axis, 0.5 would be at pixel 251; the ring has to be at 90.
    EXPECT_GT(image.Ink(cx + 2, cy - 5, cx + 6, cy + 6), 2);
}

TEST_F(ExamineDrawing, LiveValuesArePointsAtTheNextEntrysX)
{
    pos->ppStyle = 1;
    // The base column's entry comes first and gives the X of the value after it: 5.0 and 25.0 make
    // one point at pixel (216, 198).
    graph->liveValues = {{5.0, time->GetID()}, {25.0, pos->GetID()}};
    graph->XDrawLiveEWEValues(&image.context);
    EXPECT_GT(InkNear(PixelX(5.0), PixelY(25.0), 3), 0);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(image.InkBounds(&left, &top, &right, &bottom));
    EXPECT_NEAR((left + right) / 2.0, PixelX(5.0), 2.0);

    // A column that is gone, or a lone base value, draws nothing.
    GraphImage empty(432, 300);
    // No column has this ID, so its value must be passed over. Both drawings go to the same blank
    // image, and one check at the end covers them.
    graph->liveValues = {{5.0, time->GetID()}, {25.0, 999999u}};
    graph->XDrawLiveEWEValues(&empty.context);
    graph->liveValues = {{5.0, time->GetID()}};
    graph->XDrawLiveEWEValues(&empty.context);
    EXPECT_EQ(empty.Ink(), 0);
}
