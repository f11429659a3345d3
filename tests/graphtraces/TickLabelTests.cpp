// The axes' columns and ticks of a graph, and the widest Y tick labels over
// a group of X-linked graphs.
#include "tests/graphtraces/GraphTracesTestSupport.h"

#include "core/drawing/GXStTextPen.h"

namespace
{
// Measures the largest Y tick labels of graphs and checks how X links, tick columns and axis
// limits affect them. The graphs plot the same columns and differ in their Y ranges, which makes
// their labels narrower or wider. Tests of linked graphs measure each graph alone first, then link
// them and expect the group's largest size from every member. Most sizes are compared with one
// another and not with fixed numbers, since they depend on the font.
class TickLabels : public GraphTest
{
protected:
    TickLabels() : image(64, 64), pen(&image.context, GFontSpec())
    {
        run = NewDataSet();
        time = NewColumn(run, L"Time", {0, 1, 2}, L"s");
        pos = NewColumn(run, L"Position", {0, 1, 2}, L"m");
        vel = NewColumn(run, L"Velocity", {0, 1, 2}, L"m/s");
    }

    // A graph plotting Position against Time with the left Y range.
    GUIGraph2D* Graph(double yMin, double yMax, bool log = false)
    {
        GUIGraph2D* graph = NewGraph();
        EXPECT_TRUE(graph->AddTrace(pos->GetID(), 0));
        graph->xAxis.min = 0.0;
        graph->xAxis.max = 10.0;
        graph->yAxis.min = yMin;
        graph->yAxis.max = yMax;
        graph->yAxis.isLog = log;
        return graph;
    }
    void WithRightAxis(GUIGraph2D* graph, double min, double max)
    {
        graph->AddRightYColumn(vel->GetID());
        graph->rightYAxis.min = min;
        graph->rightYAxis.max = max;
    }
    static void Link(const std::vector<GUIGraph2D*>& group)
    {
        for (GUIGraph2D* graph : group)
        {
            std::vector<uint32_t> others;
            // Links are set in both directions: each graph lists all the others of the group but
            // not itself.
            for (GUIGraph2D* other : group)
                if (other != graph)
                    others.push_back(other->GetID());
            graph->SetXLinkIDs(others);
        }
    }
    struct Sizes
    {
        // Starts at a size no label can have, so a 0 found later was written by the measurement
        // and is not left over from here.
        GRealPoint left{-1.0, -1.0};
        GRealPoint right{-1.0, -1.0};
    };
    Sizes Measure(GUIGraph2D* graph)
    {
        Sizes sizes;
        graph->GetMaxYTickLabelSize(pen, &sizes.left, &sizes.right);
        return sizes;
    }

    // Must stay declared before the pen: members are initialised in the order of declaration, and
    // the pen is given this image's context.
    GraphImage image;
    GXStTextPen pen;
    GDataSet* run = nullptr;
    GColumn* time = nullptr;
    GColumn* pos = nullptr;
    GColumn* vel = nullptr;
};
}   // namespace

TEST_F(TickLabels, TheAxesTakeTheirColumnsAndTicks)
{
    GUIGraph2D* graph = Graph(0.0, 10.0);
    WithRightAxis(graph, 0.0, 1.0);
    // The column lists and ticks read below are those this call leaves on the axes.
    graph->RecomputeAxisTicks();
    EXPECT_EQ(graph->xAxis.columnIDs, std::vector<uint32_t>{time->GetID()});
    EXPECT_EQ(graph->yAxis.columnIDs, std::vector<uint32_t>{pos->GetID()});
    EXPECT_EQ(graph->rightYAxis.columnIDs, std::vector<uint32_t>{vel->GetID()});
    EXPECT_FALSE(graph->yAxis.ticks.empty());
    EXPECT_DOUBLE_EQ(graph->yAxis.ticks.front(), 0.0);
    EXPECT_FALSE(graph->rightYAxis.ticks.empty());
    // The last tick may lie below the maximum of 1 but not beyond it.
    EXPECT_LE(graph->rightYAxis.ticks.back(), 1.0);
}

TEST_F(TickLabels, AGraphWithoutLinksMeasuresItsOwnLabels)
{
    GUIGraph2D* narrow = Graph(0.0, 10.0);
    GUIGraph2D* wide = Graph(0.0, 100000.0);
    const Sizes a = Measure(narrow);
    const Sizes b = Measure(wide);
    EXPECT_GT(a.left.x, 0.0);
    EXPECT_GT(a.left.y, 0.0);
    EXPECT_GT(b.left.x, a.left.x);
    // No right axis: nothing measured there.
    EXPECT_EQ(a.right.x, 0.0);
    EXPECT_EQ(a.right.y, 0.0);
}

TEST_F(TickLabels, TheWidestLabelOfTheLinkGroupWidensEveryGraph)
{
    GUIGraph2D* narrow = Graph(0.0, 10.0);
    GUIGraph2D* wide = Graph(0.0, 100000.0);
    GUIGraph2D* withRight = Graph(0.0, 5.0);
    WithRightAxis(withRight, 0.0, 1000.0);
    // Has to be measured before linking; afterwards the same call returns the sizes of the whole
    // group.
    const Sizes wideAlone = Measure(wide);
    const Sizes rightAlone = Measure(withRight);
    ASSERT_GT(rightAlone.right.x, 0.0);

    Link({narrow, wide, withRight});
    for (GUIGraph2D* graph : {narrow, wide, withRight})
    {
        const Sizes linked = Measure(graph);
        // The graph reaching 100000 has the widest left labels, so the other two must report its
        // size as their own.
        EXPECT_DOUBLE_EQ(linked.left.x, wideAlone.left.x);
        EXPECT_DOUBLE_EQ(linked.left.y, wideAlone.left.y);
        // Only one graph of the group has a right axis; it counts for all.
        EXPECT_DOUBLE_EQ(linked.right.x, rightAlone.right.x);
    }
}

TEST_F(TickLabels, LinksToObjectsThatAreNoGraphsArePassedOver)
{
    GUIGraph2D* graph = Graph(0.0, 10.0);
    const Sizes alone = Measure(graph);
    // Its range up to 1e6 would need wider labels than 0 to 10, so the width would grow if the
    // deleted graph still counted.
    GUIGraph2D* gone = Graph(0.0, 1e6);
    const uint32_t goneID = gone->GetID();
    Page()->DeleteGUIObjects({goneID});
    // Three links that lead to no graph: a deleted one, a data set and an ID the test gave to no
    // object.
    graph->SetXLinkIDs({goneID, run->GetID(), 4242424u});
    const Sizes linked = Measure(graph);
    EXPECT_DOUBLE_EQ(linked.left.x, alone.left.x);
}

TEST_F(TickLabels, TicksOutsideTheAxisLimitsDoNotCount)
{
    // One major tick per row of a column, one of them far above the range.
    GColumn* marks = NewColumn(run, L"Marks", {1, 5, 1234567});
    GUIGraph2D* graph = Graph(0.0, 10.0);
    graph->yAxis.tickColumnID = marks->GetID();
    // With the maximum at 10 only the ticks at 1 and 5 count. Raising it to 2000000 brings in the
    // one at 1234567, whose label is wider; nothing else changes between the two measurements.
    const Sizes inside = Measure(graph);
    graph->yAxis.max = 2000000.0;
    const Sizes all = Measure(graph);
    EXPECT_GT(inside.left.x, 0.0);
    EXPECT_GT(all.left.x, inside.left.x);
}

TEST_F(TickLabels, EachLinkedGraphFormatsItsLabelsWithItsOwnScale)
{
    GUIGraph2D* logarithmic = Graph(1.0, 1e6, true);
    GUIGraph2D* linear = Graph(0.0, 10.0);
    const Sizes logAlone = Measure(logarithmic);
    const Sizes linearAlone = Measure(linear);
    Link({logarithmic, linear});
    // Takes the larger of the two widths measured alone, so the test need not assume which scale
    // gives the wider labels. Formatting one graph's ticks with the other's scale could miss this
    // value.
    const double widest = std::max(logAlone.left.x, linearAlone.left.x);
    EXPECT_DOUBLE_EQ(Measure(logarithmic).left.x, widest);
    EXPECT_DOUBLE_EQ(Measure(linear).left.x, widest);
}
