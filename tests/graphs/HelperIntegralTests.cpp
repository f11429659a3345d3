// The integral box: trapezoids with interpolated range ends, reversed,
// whole and outside ranges, falling X, the outline, the texts with units,
// the failure paths, the options record and the shaded area on the graph.
#include "tests/graphs/HelperTestSupport.h"

#include "core/analysis/GUIHelperDataIntegral.h"

namespace
{
class IntegralTest : public HelperTest
{
protected:
    // Builds a fresh data set and graph on every call and points x, y and graph at them. After a
    // second call an earlier box still belongs to its own graph, but the fixture's pointers no
    // longer lead there.
    GUIHelperDataIntegral* Integral(const std::vector<double>& xs, const std::vector<double>& ys, double start,
                                    double end, const cppstring& xUnits = L"s", const cppstring& yUnits = L"m/s")
    {
        GDataSet* run = AddDataSet(L"Run 1");
        x = Column(run, L"Time", xs, xUnits);
        y = Column(run, L"Speed", ys, yUnits);
        graph = GraphOf(x, y);
        return Attach<GUIHelperDataIntegral>(graph, kStdTypePageHelperDataIntegral, y, start, end);
    }
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    GUIGraph2D* graph = nullptr;
};

struct IntegralCase
{
    const char* name;
    std::vector<double> xs;
    std::vector<double> ys;
    // The start may be larger than the end; the box puts them in order.
    double start;
    double end;
    bool entire;
    double value;
    double firstX;   // of the integrated points
    double lastX;
};

// For "inside", the rows at 1 and 2 are joined by interpolated ends at 0.5 and 2.5, giving 1 + 2 +
// 1 = 4. "sloped" gives 0.375 + 1.5 + 1.125 = 3. Areas are signed by the X steps, so falling X
// turns 4 into -4. A range past the data stops at the last row: 2.5 to 5.0 covers 0.5 * 2 = 1. The
// non-monotonic case goes from X 2 to X 1, giving -1.
const IntegralCase kCases[] = {
    {"inside", {0, 1, 2, 3}, {2, 2, 2, 2}, 0.5, 2.5, false, 4.0, 0.5, 2.5},
    {"reversed", {0, 1, 2, 3}, {2, 2, 2, 2}, 2.5, 0.5, false, 4.0, 0.5, 2.5},
    {"whole", {0, 1, 2, 3}, {2, 2, 2, 2}, 0.5, 2.5, true, 6.0, 0.0, 3.0},
    {"below zero", {0, 1, 2, 3}, {-2, -2, -2, -2}, 0.5, 2.5, false, -4.0, 0.5, 2.5},
    {"falling x", {3, 2, 1, 0}, {2, 2, 2, 2}, 0.5, 2.5, false, -4.0, 2.5, 0.5},
    {"beyond the data", {0, 1, 2, 3}, {2, 2, 2, 2}, 3.0, 5.0, false, 0.0, 3.0, 3.0},
    {"reaching past the end", {0, 1, 2, 3}, {2, 2, 2, 2}, 2.5, 5.0, false, 1.0, 2.5, 3.0},
    {"sloped", {0, 1, 2, 3}, {0, 1, 2, 3}, 0.5, 2.5, false, 3.0, 0.5, 2.5},
    // Up and down: no end points, the rows in range in row order.
    {"not monotonic", {0, 2, 1, 3}, {1, 1, 1, 1}, 0.5, 2.5, false, -1.0, 2.0, 1.0},
};

class IntegralCases : public IntegralTest, public ::testing::WithParamInterface<IntegralCase>
{
};

TEST_P(IntegralCases, TrapezoidsOverTheRange)
{
    const IntegralCase& c = GetParam();
    GDataSet* run = AddDataSet(L"Run 1");
    x = Column(run, L"Time", c.xs, L"s");
    y = Column(run, L"Speed", c.ys, L"m/s");
    graph = GraphOf(x, y);
    // The box is built by hand because useEntireRange has to be set before SetTraceAndRange, which
    // does the calculation checked below.
    auto* box = dynamic_cast<GUIHelperDataIntegral*>(CreateUIObjectByType(kStdTypePageHelperDataIntegral, Page()));
    graph->AddSubordinateObject(box);
    box->useEntireRange = c.entire;
    box->SetTraceAndRange(c.start, c.end, y->GetID());

    EXPECT_NEAR(box->integralValue, c.value, 1e-12);
    const std::vector<GRealPoint>& outline = box->integralOutline;
    // Two base points and at least two integrated points make four. Stopping here also protects
    // the indexing from both ends of the outline.
    ASSERT_GE(outline.size(), 4u);
    // The base line closes the polygon at both ends.
    EXPECT_EQ(outline.front(), GRealPoint(c.firstX, 0.0));
    EXPECT_EQ(outline[1].x, c.firstX);
    EXPECT_EQ(outline[outline.size() - 2].x, c.lastX);
    EXPECT_EQ(outline.back(), GRealPoint(c.lastX, 0.0));
    ASSERT_EQ(box->lines.size(), 2u);
    // The number is searched for within the line because the text and units around it come from
    // string resources. 4.0 is looked for as four significant figures.
    EXPECT_NE(box->lines[1].find(ConvertRealToString(c.value, 4, kRealFormatSigFigs)), cppstring::npos)
        << Narrow(box->lines[1]);
}

INSTANTIATE_TEST_SUITE_P(Ranges, IntegralCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IntegralCase>& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores, so the
                             // spaces in the case names are replaced. The names must stay unique
                             // after that.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(IntegralTest, TheInterpolatedEndsAreIntegratedPoints)
{
    GUIHelperDataIntegral* box = Integral({0, 1, 2, 3}, {2, 2, 2, 2}, 0.5, 2.5);
    // In order: the base line under the start, the interpolated start, the rows at 1 and 2, the
    // interpolated end, and the base line under the end.
    const std::vector<GRealPoint> expected = {{0.5, 0.0}, {0.5, 2.0}, {1.0, 2.0}, {2.0, 2.0},
                                              {2.5, 2.0}, {2.5, 0.0}};
    EXPECT_EQ(box->integralOutline, expected);
}

// Analyze › Integral on a graph with no range chosen integrates the whole
// trace and names it and the units of both columns.
TEST_F(IntegralTest, TheTextsNameTheTraceAndTheUnitsOfBothColumns)
{
    GDataSet* run = AddDataSet(L"Run 1");
    x = Column(run, L"Time", {0, 1, 2, 3}, L"s");
    y = Column(run, L"Speed", {2, 2, 2, 2}, L"m/s");
    graph = GraphOf(x, y);
    // This goes through the command, not the fixture's helper, so no range is given. The whole
    // trace yields 3 * 2 = 6, shown as "6.000" at the default four significant figures.
    Analyze(L"Intg");
    auto* box = OnlyBox<GUIHelperDataIntegral>(graph, kStdTypePageHelperDataIntegral);
    ASSERT_NE(box, nullptr);
    const cppstring title =
        ReplaceAll(K(L"IDSX_INTEGRAL_FOR"), K(L"IDSX_HELPER_COLUMN_NAME_SUB"), y->GetSpacedFullName());
    // The expected text is filled in one placeholder at a time, with the X column's units as base
    // units and the Y column's as trace units.
    cppstring value = ReplaceAll(K(L"IDSX_INTEGRAL_WITH_UNITS"), K(L"IDSX_INTEGRAL_BASEUNITS_SUB"), L"s");
    value = ReplaceAll(value, K(L"IDSX_INTEGRAL_TRACEUNITS_SUB"), L"m/s");
    value = ReplaceAll(value, K(L"IDSX_INTEGRAL_VALUE_SUB"), L"6.000");
    EXPECT_EQ(box->lines, (std::vector<cppstring>{title, value}));

    // One column without units: the text without units, in decimal places.
    x->SetUnits(L"");
    box->SetPrecisionDecimal(true);
    box->SetPrecision(2);
    // The lines are checked only after this explicit recalculation, which picks up the changed
    // units and precision together.
    box->UpdateCalculation();
    EXPECT_EQ(box->lines[1], ReplaceAll(K(L"IDSX_INTEGRAL_WITHOUT_UNITS"), K(L"IDSX_INTEGRAL_VALUE_SUB"), L"6.00"));
}

TEST_F(IntegralTest, FewerThanTwoPointsAskForMore)
{
    // No row lies between 1.2 and 1.4, yet both ends can be interpolated from rows 1 and 2, so the
    // area is 0.2 * 2 = 0.4.
    GUIHelperDataIntegral* box = Integral({0, 1, 2, 3}, {2, 2, 2, 2}, 1.2, 1.4);
    // Only the two interpolated ends: a real, if small, integral.
    EXPECT_NEAR(box->integralValue, 0.4, 1e-12);
    // A single row leaves nothing to interpolate between. The value line becomes the request for
    // more points, and the outline stays empty, so there is no region to shade.
    GUIHelperDataIntegral* lone = Integral({1}, {2}, 0.0, 3.0);
    EXPECT_EQ(lone->lines[1], K(L"IDSX_NEED_MORE_POINTS_FOR_INTEGRAL"));
    EXPECT_TRUE(lone->integralOutline.empty());
}

TEST_F(IntegralTest, ABoxWithoutItsTraceKeepsItsTextAndStillAnnounces)
{
    GUIHelperDataIntegral* box = Integral({0, 1, 2, 3}, {2, 2, 2, 2}, 0.5, 2.5);
    const std::vector<cppstring> before = box->lines;
    // The listener is attached after the box is set up, so the single announcement counted below
    // comes from the failed update.
    GraphListener listener;
    box->AddBroadcastTo(listener.GetID());
    // The column still exists but the graph no longer plots it. The update then clears the
    // outline, keeps the old text and still tells its listeners.
    graph->traces.clear();
    box->UpdateCalculation();
    EXPECT_EQ(box->lines, before);
    EXPECT_TRUE(box->integralOutline.empty());
    EXPECT_EQ(listener.Count(kMsgObjectAnnounced), 1u);
}

TEST_F(IntegralTest, TheOptionsRecordAppliesOnlyFlaggedSettings)
{
    GUIHelperDataIntegral* box = Integral({0, 1, 2, 3}, {2, 2, 2, 2}, 0.5, 2.5);
    const SGUIHelperDataIntegralDlgOptions defaults = GUIHelperDataIntegral::GetDefaultSGUIHelperDataIntegralDlgOptions();
    EXPECT_EQ(defaults.appearance.fontSize, 12);
    EXPECT_EQ(defaults.precision, 4);
    EXPECT_FALSE(defaults.precisionDecimal);
    EXPECT_EQ(defaults.appearance.color.index, kStandardColorBlack);

    // Starting from the box's current settings means that the fields changed below are the only
    // differences to apply.
    SGUIHelperDataIntegralDlgOptions record = box->GetSGUIHelperDataIntegralDlgOptions();
    record.precision = 2;
    // With this flag off, the decimal setting on the next line must be ignored, while the
    // precision of 2 is still taken.
    record.applyPrecisionKind = false;
    record.precisionDecimal = true;
    record.useEntireRange = true;
    // The colour is applied but its alpha is not: the odd value 0x1234 makes it easy to see that
    // it was left out.
    record.appearance.color = GColor(0xFFFF, 0, 0, 0x1234, 2);
    GraphListener listener;
    box->AddBroadcastTo(listener.GetID());
    box->SetSGUIHelperDataIntegralDlgOptions(record);
    EXPECT_EQ(box->GetPrecision(), 2);
    EXPECT_FALSE(box->IsPrecisionDecimal());
    EXPECT_TRUE(box->useEntireRange);
    EXPECT_NEAR(box->integralValue, 6.0, 1e-12);   // recomputed over the whole trace
    EXPECT_EQ(box->GetHelperColor().red, 0xFFFF);
    EXPECT_NE(box->GetHelperColor().alpha, 0x1234);
    // Silent while applying; one 560 at the end.
    EXPECT_EQ(listener.Count(kMsgObjectAnnounced), 0u);
    EXPECT_EQ(listener.Count(kMsgBroadcastingEnabled), 1u);

    auto* next = dynamic_cast<GUIHelperDataIntegral*>(CreateUIObjectByType(kStdTypePageHelperDataIntegral, Page()));
    // A new box takes its starting settings from the last one made, here the precision of 2 and
    // the whole-range choice just applied.
    next->CopyFromMostRecentlyCreated(box);
    EXPECT_EQ(next->GetPrecision(), 2);
    EXPECT_TRUE(next->useEntireRange);
    // This box was never added to a graph, so the test deletes it itself.
    delete next;
}

TEST_F(IntegralTest, TheGraphShadesTheComputedRegionInTheTraceColour)
{
    GUIHelperDataIntegral* box = Integral({0, 2, 4, 6}, {5, 5, 5, 5}, 1.0, 5.0);
    // The colour is changed after the integral was computed, so the shading has to take it from
    // the column when it draws.
    y->SetColor(GColor(0xFFFF, 0, 0, 0xFFFF, kStandardColorRed));
    // Fixed axes from 0 to 10 keep the three probed points inside the plot, whatever scaling the
    // data would suggest.
    graph->xAxis.min = 0.0;
    graph->xAxis.max = 10.0;
    graph->yAxis.min = 0.0;
    graph->yAxis.max = 10.0;
    GraphImage image(GRealRect(0.0, 0.0, 6.0, 4.0));
    // The layout has to be done first, because both the drawing and DataPointToPixel depend on the
    // graph's areas.
    graph->ResizeElementAreas(&image.context);
    // Only the integrals are drawn. With no axes, grid or trace line in the image, a pixel is
    // either shading or untouched white.
    graph->XDrawIntegrals(&image.context);
    auto at = [&](double dx, double dy) {
        const GRealPoint p = graph->DataPointToPixel(GRealPoint(dx, dy), false);
        // The mask drops the alpha byte, so the comparisons below see just red, green and blue.
        return image.PixelAt(p) & 0x00FFFFFF;
    };
    (void)box;
    // Halfway between the base line and the trace at 5, inside the range from 1 to 5, the fill is
    // the full trace colour with no white mixed in.
    EXPECT_EQ(at(3.0, 2.5), 0xFF0000u);
    EXPECT_EQ(at(0.5, 2.5), 0xFFFFFFu);   // left of the range
    EXPECT_EQ(at(3.0, 7.0), 0xFFFFFFu);   // above the trace
}
}  // namespace
