// The 2-D graph itself: its element areas and their layout measured on an
// image, its tooltips over range brackets, its message table and its small
// accessors.
#include "tests/graphs/GraphsTestSupport.h"

#include "core/foundation/GStringTable.h"
#include "core/resources/GUnitConversions.h"
#include "core/analysis/GUIHelperData.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
// Every layout here is measured on the one image context of the fixture. The expected values below
// measure their texts on the same context, so the two agree whatever font metrics it has.
class Graph2DTest : public GraphTest
{
protected:
    void LayOut(GUIGraph2D* graph) { graph->ResizeElementAreas(&fImage.context); }
    // Returns the rectangle by value, so one taken before a further LayOut keeps the old position
    // for comparison.
    static GRealRect AreaRect(GUIGraph2D* graph, const cppstring& name) { return graph->Area(name).rect; }

    GraphImage fImage;
};

// One expected row of the area table. The tooltip is held as its string table key, and a null key
// stands for an area whose tooltip must be empty.
struct AreaCase
{
    const wchar_t* name;
    int32_t priority, cursor, handle;
    const wchar_t* tooltipKey;
    int32_t dropKind;
};

// Checks the areas right after construction, with no layout: their settings must not depend on
// one.
TEST_F(Graph2DTest, TheConstructorCreatesTheGraphAndAxisAreas)
{
    GUIGraph2D* graph = AddGraph();
    const AreaCase cases[] = {
        {L"GXE_Graph2DTitle", 2, 16, -1, nullptr, 0},
        {L"GXE_Graph2DDataArea", 2, 53, 9, nullptr, 0},
        {L"GXE_Graph2DYAxisTitle", 2, 37, 9, L"IDSX_GRAPH_TOOLTIP_Y_LABEL", 0},
        {L"GXE_Graph2DDoubleYAxisTitle", 2, 37, 9, L"IDSX_GRAPH_TOOLTIP_Y_LABEL", 0},
        {L"GXE_Graph2DXAxisTitle", 2, 36, 9, L"IDSX_GRAPH_TOOLTIP_X_LABEL", 0},
        {L"GXE_Graph2DMousePosition", 5, 16, -1, nullptr, 0},
        // Beneath the axis titles they overlap.
        {L"GXE_Graph2DYAxisDropTarget", 3, 0, 9, nullptr, 2},
        {L"GXE_Graph2DRightYAxisDropTarget", 3, 0, 9, nullptr, 2},
        {L"GXE_Graph2DXAxisDropTarget", 3, 0, 9, nullptr, 2},
    };
    for (const AreaCase& c : cases)
    {
        // A failure is labelled with the length of the area's name, not the name: 16 for
        // GXE_Graph2DTitle. The X and the Y axis title both give 21, so the failing values have to
        // tell them apart.
        SCOPED_TRACE(testing::Message() << cppstring(c.name).size());
        // Has to be an ASSERT, because at() on the next line throws for a name that is not in the
        // map.
        ASSERT_EQ(graph->GetAreas().count(c.name), 1u);
        const GXElementArea& area = graph->GetAreas().at(c.name);
        EXPECT_EQ(area.priority, c.priority);
        EXPECT_EQ(area.cursorKind, c.cursor);
        EXPECT_EQ(area.handleCode, c.handle);
        EXPECT_EQ(area.toolTip, c.tooltipKey != nullptr ? GetStringByKey(c.tooltipKey) : cppstring());
        EXPECT_EQ(area.dropKind, c.dropKind);
    }
    // Five handles on each of three axes make fifteen names. Here their existence is checked and
    // nothing else.
    for (const wchar_t* suffix : {L"X", L"Y", L"DoubleY"})
        for (const wchar_t* prefix : {L"GXE_AxisStretchMin", L"GXE_AxisScrollMiddle", L"GXE_AxisStretchMax",
                                      L"GXE_AxisEditMin", L"GXE_AxisEditMax"})
            EXPECT_EQ(graph->GetAreas().count(cppstring(prefix) + suffix), 1u);

    // Disabling keeps the three areas but makes them inert: the tooltip is emptied, the cursor
    // goes from 37 or 36 to 0, and the handle from 9 to -2, which is not the -1 that the title and
    // readout areas carry.
    graph->DisableAxisTitleAreas();
    for (const wchar_t* name : {L"GXE_Graph2DYAxisTitle", L"GXE_Graph2DDoubleYAxisTitle", L"GXE_Graph2DXAxisTitle"})
    {
        EXPECT_TRUE(graph->Area(name).toolTip.empty());
        EXPECT_EQ(graph->Area(name).cursorKind, 0);
        EXPECT_EQ(graph->Area(name).handleCode, -2);
    }
}

TEST_F(Graph2DTest, ANewGraphHasTheDefaultsOfItsModel)
{
    GUIGraph2D* graph = AddGraph();
    // The limits and the default limits are separate fields that have to start out equal. The
    // right axis gets them too, although the graph starts with it switched off.
    for (GAxis* axis : {&graph->xAxis, &graph->yAxis, &graph->rightYAxis})
    {
        EXPECT_EQ(axis->min, 0.0);
        EXPECT_EQ(axis->max, 100.0);
        EXPECT_EQ(axis->defaultMin, 0.0);
        EXPECT_EQ(axis->defaultMax, 100.0);
        EXPECT_EQ(axis->owner, static_cast<GXPageElement*>(graph));
    }
    EXPECT_FALSE(graph->xAxis.isVertical);
    EXPECT_TRUE(graph->yAxis.isVertical);
    EXPECT_TRUE(graph->rightYAxis.ticksOnFarSide);
    EXPECT_FALSE(graph->yAxis.ticksOnFarSide);
    // A Cartesian graph starts without point protectors.
    EXPECT_TRUE(!graph->showPointProtectors && graph->connectLines);
    // The flags are joined in one expectation, so a failure says that one of them is on but not
    // which.
    EXPECT_FALSE(graph->hasRightYAxis || graph->barGraph || graph->showCursorStatus || graph->showCursorDelta);
    EXPECT_EQ(graph->GetDefaultSize(), GRealPoint(6.0, 4.0));
    EXPECT_EQ(graph->GetMinimumSize(), GRealPoint(2.0, 1.2));
    EXPECT_TRUE(graph->WantsKeyDown());
    EXPECT_EQ(graph->GetDataRange(), GRealRect(0.0, 0.0, 100.0, 100.0));
}

TEST_F(Graph2DTest, TheLayoutPlacesTheAreasAroundTheDataArea)
{
    // The graph is 6 wide and 4 high. The areas are laid out in the graph's own coordinates, so
    // its right edge is 6.0 and its bottom 4.0 below, and the page position (1, 1) appears in none
    // of the expected values.
    GUIGraph2D* graph = AddGraph(GRealRect(1.0, 1.0, 7.0, 5.0));
    LayOut(graph);
    const GRealRect data = graph->GetDataAreaRect();
    const GRealRect yTitle = AreaRect(graph, L"GXE_Graph2DYAxisTitle");
    // An empty title leaves only the gap, and the top margin stays 0.15.
    EXPECT_NEAR(AreaRect(graph, L"GXE_Graph2DTitle").GetHeight(), OSScaleLayoutLength(0.05), 1e-12);
    // The empty title's gap does not set the top of the data area; the minimum margin does.
    EXPECT_NEAR(data.top, 0.15, 1e-12);
    EXPECT_EQ(yTitle.left, 0.0);
    // Margins from the measured texts: the widest Y label on the left, half
    // the last X label on the right, a line of labels and half a line below.
    const double h = yTitle.GetWidth() - 0.1;
    // Both sides are filled by the one call, but the right axis is off in this test, so the left
    // width alone is used.
    GRealPoint left, right;
    {
        // The braces end the life of this pen before xPen is made on the same context.
        GXStTextPen pen(&fImage.context, graph->yAxis.GetLabelFont(&fImage.context));
        graph->GetMaxYTickLabelSize(pen, &left, &right);
    }
    // Without a measured width the next check could pass for a margin that ignores the labels
    // altogether.
    ASSERT_GT(left.x, 0.0);
    // From the left edge inwards: the title strip, a gap of 0.1, the widest label, another gap of
    // 0.1.
    EXPECT_NEAR(data.left, yTitle.GetWidth() + 0.1 + left.x + 0.1, 1e-9);
    // Rebuilds the label strings from the ticks the axis holds after the layout, so the check does
    // not need to know which values were chosen.
    const std::vector<cppstring> xLabels =
        ComputeAxisTickStrings(graph->xAxis.ticks, graph->xAxis.columnIDs, graph->xAxis.isLog);
    // Guards back() below, which is undefined on an empty vector.
    ASSERT_FALSE(xLabels.empty());
    GXStTextPen xPen(&fImage.context, graph->xAxis.GetLabelFont(&fImage.context));
    // The last label is centred on its tick, so half of it hangs over the data area's edge. A
    // label 0.3 wide needs 0.15 + 0.1 = 0.25; one 0.08 wide would need 0.14 and gets the minimum
    // of 0.15.
    EXPECT_NEAR(6.0 - data.right, std::max(0.15, xPen.OSGetStringExtent(xLabels.back()).x / 2.0 + 0.1), 1e-9);
    // One and a half lines plus 0.2: with h = 0.2 the margin would be 0.5.
    EXPECT_NEAR(4.0 - data.bottom, h + h / 2.0 + 0.2, 1e-9);
    // The axes border the data area; the right one is empty while it is off.
    EXPECT_EQ(graph->yAxis.axisRect, GRealRect(0.0, data.top, data.left, data.bottom));
    EXPECT_EQ(graph->xAxis.axisRect, GRealRect(data.left, data.bottom, data.right, 4.0));
    EXPECT_TRUE(graph->rightYAxis.axisRect.IsEmpty());
    EXPECT_TRUE(AreaRect(graph, L"GXE_Graph2DDoubleYAxisTitle").IsEmpty());
    // Drop strips and the readout.
    EXPECT_EQ(AreaRect(graph, L"GXE_Graph2DYAxisDropTarget"), GRealRect(0.04, data.top, data.left, data.bottom));
    EXPECT_EQ(AreaRect(graph, L"GXE_Graph2DXAxisDropTarget"), GRealRect(data.left, data.bottom, data.right, 3.96));
    const GRealRect readout = AreaRect(graph, L"GXE_Graph2DMousePosition");
    EXPECT_EQ(readout.bottom, 4.0);
    EXPECT_NEAR(readout.left, OSScaleLayoutLength(0.1), 1e-12);
    // The Y title ends where the readout begins, so the two areas in the lower left corner do not
    // overlap.
    EXPECT_EQ(yTitle.bottom, readout.top);
    EXPECT_EQ(AreaRect(graph, L"GXE_Graph2DXAxisTitle").bottom, 4.0);

    // A title pushes the data area down.
    graph->graphTitle = L"Distance";
    // Setting the title is a plain field write; the areas move only with the next layout.
    LayOut(graph);
    EXPECT_GT(AreaRect(graph, L"GXE_Graph2DTitle").GetHeight(), OSScaleLayoutLength(0.05) + 0.1);
    // With a title the data area starts directly below it and the 0.15 margin no longer decides.
    EXPECT_EQ(graph->GetDataAreaRect().top, AreaRect(graph, L"GXE_Graph2DTitle").bottom);
}

TEST_F(Graph2DTest, TheRightAxisTakesAStripOfItsOwn)
{
    GUIGraph2D* graph = AddGraph(GRealRect(1.0, 1.0, 7.0, 5.0));
    LayOut(graph);
    // Kept as the baseline, because the next layout overwrites the data area.
    const double rightWithout = graph->GetDataAreaRect().right;
    graph->hasRightYAxis = true;
    LayOut(graph);
    const GRealRect data = graph->GetDataAreaRect();
    // The strip has to hold a title and labels, so the edge must move in by clearly more than a
    // rounding difference.
    EXPECT_LT(data.right, rightWithout - 0.2);
    const GRealRect title = AreaRect(graph, L"GXE_Graph2DDoubleYAxisTitle");
    EXPECT_EQ(title.right, 6.0);
    // Neither axis has a title text set here, and the two strips must still come out equally wide.
    EXPECT_NEAR(title.GetWidth(), AreaRect(graph, L"GXE_Graph2DYAxisTitle").GetWidth(), 1e-12);
    EXPECT_EQ(graph->rightYAxis.axisRect, GRealRect(data.right, data.top, 6.0, data.bottom));
    // The same inset of 0.04 as on the other sides: 6.0 - 0.04 = 5.96.
    EXPECT_EQ(AreaRect(graph, L"GXE_Graph2DRightYAxisDropTarget"), GRealRect(data.right, data.top, 5.96, data.bottom));
}

TEST_F(Graph2DTest, RotatedXLabelsGrowTheBottomMargin)
{
    GUIGraph2D* graph = AddGraph(GRealRect(1.0, 1.0, 7.0, 5.0));
    // Limits in the thousands give labels of four digits. Their width is well above the line
    // height, so turning them upright makes a difference that can be measured.
    graph->xAxis.min = 1000.0;
    graph->xAxis.max = 9000.0;
    LayOut(graph);
    const double flat = graph->GetDataAreaRect().bottom;
    graph->xAxis.labelRotation = 90.0;
    LayOut(graph);
    // Y grows downwards, so a smaller bottom means a larger margin below the data area.
    EXPECT_LT(graph->GetDataAreaRect().bottom, flat - 0.1);
}

TEST_F(Graph2DTest, LayoutAnnouncesAChangedDataAreaAndRunsAWaitingAutoscale)
{
    GUIGraph2D* graph = AddGraph();
    const std::vector<GRealPoint> points = {GRealPoint(7.0, 1.0), GRealPoint(9.0, 2.0)};
    // No layout has run yet, so the request cannot be carried out. It is parked together with its
    // points and waits for the first LayOut.
    graph->Autoscale(0, &points);
    EXPECT_TRUE(graph->autoscalePending);
    EXPECT_EQ(graph->pendingAutoscalePoints, points);

    GraphListener listener;
    // The listener joins after the request and before the layout, so its counts cover what the
    // layouts send and nothing from the setup.
    graph->AddBroadcastTo(listener.GetID());
    LayOut(graph);
    EXPECT_FALSE(graph->autoscalePending);
    // The replayed request fitted the ranges to its points, and the layout
    // was made again for their labels: the area may be announced twice, the
    // bounds once.
    EXPECT_GE(listener.Count(252), 1u);
    EXPECT_LE(listener.Count(252), 2u);
    EXPECT_EQ(listener.Count(kMsgObjectBoundsChanged), 1u);
    // The fitted range may be rounded outwards, so it is checked to contain 7 to 9 and not to
    // equal it.
    EXPECT_LE(graph->xAxis.min, 7.0);
    EXPECT_GE(graph->xAxis.max, 9.0);
    const GRealRect settled = graph->GetDataAreaRect();
    LayOut(graph);
    EXPECT_EQ(graph->GetDataAreaRect(), settled) << "the labels already had their room";
    // The count is taken after the area has settled, since the first layout may have announced it
    // once or twice.
    const size_t announced = listener.Count(252);
    LayOut(graph);
    EXPECT_EQ(listener.Count(252), announced) << "an unchanged data area is not announced again";
    EXPECT_EQ(listener.Count(kMsgObjectBoundsChanged), 1u) << "a layout to the same place tells nobody";

    graph->SetXBounds(GRealRect(0.0, 0.0, 5.0, 3.0));
    // New bounds announce the data area at once, before any layout has been asked for.
    EXPECT_EQ(listener.Count(252), announced + 1);
    LayOut(graph);
    EXPECT_EQ(listener.Count(kMsgObjectBoundsChanged), 2u) << "the layout at the new bounds is told";
}

TEST_F(Graph2DTest, ABracketUnderTheMouseNamesItsBox)
{
    GUIGraph2D* graph = AddGraph();
    LayOut(graph);
    // The cast yields null if the factory returns another type, and the ASSERT after it stops the
    // test before either pointer is used.
    auto* named = dynamic_cast<GUIHelperData*>(CreateUIObjectByType(kStdTypePageHelperDataIntegral, Page()));
    auto* blank = dynamic_cast<GUIHelperData*>(CreateUIObjectByType(kStdTypePageHelperDataStatistics, Page()));
    ASSERT_TRUE(named != nullptr && blank != nullptr);
    graph->AddSubordinateObject(named);
    graph->AddSubordinateObject(blank);
    // Both boxes have a plotted trace, so their lines are shown.
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddColumn(run, L"Time", {0.0, 1.0});
    GColumn* speed = AddColumn(run, L"Speed", {1.0, 2.0});
    graph->baseColumnID = time->GetID();
    graph->traces = {{time->GetID(), speed->GetID()}};
    named->traceColumnID = blank->traceColumnID = speed->GetID();
    // The second line must not show up in any tooltip: the expected texts below hold the first
    // line alone.
    named->lines = {L"Integral: 4.2", L"second line"};
    blank->lines.clear();
    // The handles are written by hand so that the geometry is known. The flag picks the minimum or
    // maximum text, and the second and third handle overlap between x = 2.05 and x = 2.1.
    graph->rangeHandles = {{true, GRealRect(1.0, 1.0, 1.1, 2.0), named->GetID()},
                           {false, GRealRect(2.0, 1.0, 2.1, 2.0), named->GetID()},
                           {true, GRealRect(2.05, 1.0, 2.15, 2.0), blank->GetID()}};
    // Builds the mouse event by hand. The area name is part of it because the brackets are looked
    // up in the data area, while another area answers with its own tooltip.
    auto tip = [graph](const GRealPoint& point, const cppstring& area = L"GXE_Graph2DDataArea") {
        GXMouseEvent event;
        event.point = point;
        event.areaName = area;
        return graph->XGetToolTipText(event);
    };
    // This text occurs inside the two WITH_HELPER strings and is replaced by the first line of the
    // box. Expected texts are built from the table, so the test holds for any wording of it.
    const cppstring sub = GetStringByKey(L"IDSX_GRAPH_TOOLTIP_BRACKET_WITH_HELPER_SUB");
    EXPECT_EQ(tip(GRealPoint(1.05, 1.5)),
              ReplaceAll(GetStringByKey(L"IDSX_GRAPH_TOOLTIP_MINBRACKET_WITH_HELPER"), sub, L"Integral: 4.2"));
    // The topmost box wins where two brackets overlap; a box without lines gives the plain text.
    EXPECT_EQ(tip(GRealPoint(2.07, 1.5)), GetStringByKey(L"IDSX_GRAPH_TOOLTIP_MINBRACKET"));
    // x = 2.02 lies left of 2.05 and so in the second handle alone.
    EXPECT_EQ(tip(GRealPoint(2.02, 1.5)),
              ReplaceAll(GetStringByKey(L"IDSX_GRAPH_TOOLTIP_MAXBRACKET_WITH_HELPER"), sub, L"Integral: 4.2"));
    EXPECT_EQ(tip(GRealPoint(3.0, 1.5)), cppstring());
    EXPECT_EQ(tip(GRealPoint(0.1, 1.0), L"GXE_Graph2DYAxisTitle"), GetStringByKey(L"IDSX_GRAPH_TOOLTIP_Y_LABEL"));
    // Secures the expectations above: if the placeholder were not in the template, the replacement
    // would change nothing and they would compare text without the box's line.
    EXPECT_NE(GetStringByKey(L"IDSX_GRAPH_TOOLTIP_MINBRACKET_WITH_HELPER").find(sub), cppstring::npos);
}

TEST_F(Graph2DTest, EmptinessCountsOnlyTracesThatNameObjects)
{
    GUIGraph2D* graph = AddGraph();
    EXPECT_TRUE(graph->IsEmpty());
    // Two entries are still no content while both of their ids are 0.
    graph->traces = {{0, 0}, {0, 0}};
    EXPECT_TRUE(graph->IsEmpty());
    // One nonzero id is enough, in any entry and on either side of the pair. No object with the id
    // 17 was made here, so the number alone counts.
    graph->traces = {{0, 0}, {0, 17}};
    EXPECT_FALSE(graph->IsEmpty());
    graph->traces = {{17, 0}};
    EXPECT_FALSE(graph->IsEmpty());
}

// Counts the autoscale requests that reach the graph.
class CountingGraph : public GUIGraphCartesian
{
public:
    using GUIGraphCartesian::GUIGraphCartesian;
    void Autoscale(int32_t kind, const std::vector<GRealPoint>* points) override
    {
        // Noted before the call to the base class, so a request raised from within another would
        // be listed after it. The base still does the real work.
        kinds.push_back(kind);
        GUIGraphCartesian::Autoscale(kind, points);
    }
    std::vector<int32_t> kinds;
};

// One run with three columns and two traces. Each pair holds the X column first and the Y column
// second, so time takes part in both traces, and position and velocity in one each.
class Graph2DMessageTest : public Graph2DTest
{
protected:
    Graph2DMessageTest()
    {
        GDataSet* run = AddDataSet(L"Run 1");
        time = AddColumn(run, L"Time", {0.0, 1.0, 2.0});
        position = AddColumn(run, L"Position", {0.0, 1.0, 4.0});
        velocity = AddColumn(run, L"Velocity", {1.0, 2.0, 3.0});
        // Made directly instead of through AddGraph, because the tests need the overriding class.
        // It is handed to the page and not deleted here.
        graph = new CountingGraph(Page());
        Page()->AppendChild(graph);
        graph->baseColumnID = time->GetID();
        graph->traces = {{time->GetID(), position->GetID()}, {time->GetID(), velocity->GetID()}};
    }
    CountingGraph* graph;
    GColumn* time;
    GColumn* position;
    GColumn* velocity;
};

TEST_F(Graph2DMessageTest, AReplayOverridesAndRestoresTheAutoscaleModes)
{
    graph->xAutoscaleMode = 4;
    graph->yAutoscaleMode = 1;
    // No trace of the graph uses this id, so the message must leave the modes alone.
    std::vector<uint32_t> others = {999999u};
    graph->Message(192, &others);
    EXPECT_EQ(graph->yAutoscaleMode, 1);
    std::vector<uint32_t> replayed = {position->GetID()};
    graph->Message(192, &replayed);
    // The Y mode goes from 1 to 2 for the replay, but an X mode of 4 is exempt.
    EXPECT_EQ(graph->xAutoscaleMode, 4) << "a strip chart stays one";
    EXPECT_EQ(graph->yAutoscaleMode, 2);
    graph->Message(193, &replayed);
    EXPECT_EQ(graph->xAutoscaleMode, 4);
    EXPECT_EQ(graph->yAutoscaleMode, 1);
    // A null list must be accepted by both messages and change nothing.
    graph->Message(192, nullptr);
    graph->Message(193, nullptr);
    EXPECT_EQ(graph->yAutoscaleMode, 1);

    // Without a 192 before it, 193 restores what was never saved.
    auto* fresh = new CountingGraph(Page());
    Page()->AppendChild(fresh);
    fresh->traces = {{time->GetID(), position->GetID()}};
    fresh->yAutoscaleMode = 3;
    fresh->Message(193, &replayed);
    // The saved mode starts at 0, so the 3 set above is replaced by 0.
    EXPECT_EQ(fresh->yAutoscaleMode, 0);
}

TEST_F(Graph2DMessageTest, ChangedErrorValuesAutoscaleOncePerMatchingTrace)
{
    graph->Message(98, time);
    // Time is the X column of both traces and so gives two requests of kind 5. Counting that kind
    // leaves room for others in the list; the next check compares the whole list.
    EXPECT_EQ(std::count(graph->kinds.begin(), graph->kinds.end(), 5), 2);
    graph->kinds.clear();
    graph->Message(98, velocity);
    EXPECT_EQ(graph->kinds, (std::vector<int32_t>{5}));
    graph->kinds.clear();
    graph->Message(98, nullptr);
    GDataSet* other = AddDataSet(L"Other");
    // A column outside every trace has to be ignored just like the null before it.
    graph->Message(98, AddColumn(other, L"Unplotted", {1.0}));
    EXPECT_TRUE(graph->kinds.empty());
}

TEST_F(Graph2DMessageTest, AnExamineFromALinkedGraphIsFollowedOnlyWhenItMatches)
{
    auto* other = new CountingGraph(Page());
    Page()->AppendChild(other);
    GExamineInfo info;
    info.graphID = other->GetID();
    info.point = GRealPoint(1.5, 2.5);
    // The column name matches from the start, so the missing link is the one reason for the first
    // refusal. Each later step likewise breaks a single condition.
    info.xColumnName = graph->GetXColumnName();

    graph->Message(246, &info);
    EXPECT_EQ(graph->examinePoint, GRealPoint()) << "not linked";
    // The link is set on the receiving graph alone; the sender does not have to link back.
    graph->SetXLinkIDs({other->GetID()});
    info.xColumnName = L"Elsewhere";
    graph->Message(246, &info);
    EXPECT_EQ(graph->examinePoint, GRealPoint()) << "another X column";
    info.graphID = graph->GetID();
    info.xColumnName = graph->GetXColumnName();
    graph->Message(246, &info);
    EXPECT_EQ(graph->examinePoint, GRealPoint()) << "from itself";
    info.graphID = other->GetID();
    graph->Message(246, &info);
    EXPECT_EQ(graph->examinePoint, GRealPoint(1.5, 2.5));
    graph->Message(246, nullptr);
}

TEST_F(Graph2DMessageTest, TheExamineSwitchesFollowTheirMessages)
{
    graph->showPoints = true;
    graph->interpolate = true;
    graph->Message(235, nullptr);
    EXPECT_FALSE(graph->interpolate);
    EXPECT_TRUE(graph->showPoints);
    // Switched on again so that the effect of 213 on it can be seen. 235 has cleared this flag and
    // left showPoints, while 213 clears both and 234 sets both.
    graph->interpolate = true;
    graph->Message(213, nullptr);
    EXPECT_FALSE(graph->interpolate);
    EXPECT_FALSE(graph->showPoints);
    graph->Message(234, nullptr);
    EXPECT_TRUE(graph->interpolate);
    EXPECT_TRUE(graph->showPoints);
    graph->Message(215, nullptr);
    EXPECT_TRUE(graph->showTangent);
    graph->Message(216, nullptr);
    EXPECT_FALSE(graph->showTangent);
}

TEST_F(Graph2DMessageTest, AnotherGraphsSelectionIsTakenOnlyFromTheXLinks)
{
    auto* other = new CountingGraph(Page());
    Page()->AppendChild(other);
    other->hasSelection = true;
    other->selectionRect = GRealRect(1.0, 2.0, 3.0, 4.0);
    // The selection is complete on the sender, so nothing but the missing link can keep it from
    // being taken.
    graph->Message(243, other);
    EXPECT_FALSE(graph->hasSelection);
    graph->SetXLinkIDs({other->GetID()});
    graph->Message(243, other);
    EXPECT_TRUE(graph->hasSelection);
    // The graphs share X and not Y, so left 1 and right 3 are taken over, while top 2 and bottom 4
    // become 0.
    EXPECT_EQ(graph->selectionRect, GRealRect(1.0, 0.0, 3.0, 0.0));
}

TEST_F(Graph2DMessageTest, AUnitsChangeReachesTheBoxesOnlyWhenArmed)
{
    GUnitsChangeRecord record;
    record.columnID = position->GetID();
    graph->Message(326, &record);
    EXPECT_FALSE(graph->unitsChangeArmed);
    // Arms the graph for one units change: the 326 that follows uses the flag up, and a further
    // one would need a new 327. The test watches this flag, not the boxes.
    graph->Message(327, nullptr);
    EXPECT_TRUE(graph->unitsChangeArmed);
    graph->Message(326, &record);
    EXPECT_FALSE(graph->unitsChangeArmed);
}

TEST_F(Graph2DMessageTest, ClearingTheColumnsLeavesAnEmptyGraph)
{
    // Clears the base column as well as the traces, so no id of the old columns stays behind.
    graph->Message(99, nullptr);
    EXPECT_EQ(graph->baseColumnID, 0u);
    EXPECT_TRUE(graph->traces.empty());
    EXPECT_TRUE(graph->IsEmpty());
}

TEST_F(Graph2DMessageTest, AnIDRemapRenamesTracesAndTheTickColumn)
{
    graph->xAxis.tickColumnID = time->GetID();
    // The old id comes first and the new one second. Nothing with the id 4242 exists, so the
    // renaming must work without looking the object up.
    GObjectIDPair pair{time->GetID(), 4242u};
    graph->Message(kMsgRemapID, &pair);
    EXPECT_EQ(graph->baseColumnID, 4242u);
    EXPECT_EQ(graph->traces[0].first, 4242u);
    EXPECT_EQ(graph->xAxis.tickColumnID, 4242u);
}

TEST_F(Graph2DMessageTest, TheScreenReaderTextListsLimitsAndColumns)
{
    const cppstring text = graph->GetJAWSString();
    // The limits stand between bars as one run of minimum and maximum for both axes. The text is
    // narrowed character by character merely to print it on failure.
    EXPECT_NE(text.find(L"|0|100|0|100|"), cppstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(time->GetFullNameWithUnits() + L"|" + position->GetFullNameWithUnits() + L"|"),
              cppstring::npos);
    EXPECT_TRUE(graph->DisplaysColumn(position->GetID()));
    // Time is the X column of every trace, yet it does not count as displayed: the question is
    // about the plotted Y columns.
    EXPECT_FALSE(graph->DisplaysColumn(time->GetID()));
}
}  // namespace
