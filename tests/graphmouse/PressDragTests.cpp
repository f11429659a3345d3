// Presses, drags and releases over a 2-D graph, given to it through the
// page: axis drags with their undo step, axis-title presses and the
// prediction stroke.
#include "tests/graphmouse/GraphMouseTestSupport.h"

#include "core/graphs/GUIGraphHistogram.h"

namespace
{
// Sends presses, moves and releases to a 2-D graph and checks the mouse mode they start, the state
// they change and the undo steps they leave. Most strokes go through the page; some tests call the
// graph's handlers directly and must then fill in the event's area name themselves. An axis drag
// is expected to leave one undo step however many moves it has, while a graph with a host widget
// leaves none. A prediction stroke borrows the autoscale modes and the page's prediction mode, and
// gives the former back when it ends.
class PressDrag : public MouseGraphTest
{
protected:
    size_t UndoCount() const { return Brain()->GetUndoCount(); }
    cppstring AreaOf(GAxis& axis, const wchar_t* prefix) const { return axis.AreaName(prefix); }
};

// Records the axis-title presses.
class TitleGraph : public GUIGraph2D
{
public:
    explicit TitleGraph(GStdObject* page) : GUIGraph2D(kStdTypePageGraphCartesian, page) {}
    // Replaces the base handling instead of adding to it, so a press leaves just the axis number
    // behind.
    void AxisTitlePressed(const GXMouseEvent&, int32_t axis) override { pressed.push_back(axis); }
    std::vector<int32_t> pressed;
};
}   // namespace

// --- Axis drags -------------------------------------------------------------------------------

TEST_F(PressDrag, AnAxisDragChangesOnlyItsAxisAndRecordsOneUndoStep)
{
    // The right axis has to be switched on before the layout, or its stretch strip would have no
    // place to press.
    graph->SetRightYAxis(true);
    graph->rightYAxis.min = -1.0;
    graph->rightYAxis.max = 1.0;
    Layout();
    struct Case
    {
        GAxis* axis;
        int32_t mode;
        GRealPoint step;   // the mouse moves along the axis
    };
    // Page y grows downwards, so each step leads from the max end towards the min end: left for
    // the X axis, down for the two Y axes.
    const Case cases[] = {
        {&graph->xAxis, kGraphMouseXAxis, GRealPoint(-0.4, 0.0)},
        {&graph->yAxis, kGraphMouseYAxis, GRealPoint(0.0, 0.3)},
        {&graph->rightYAxis, kGraphMouseRightYAxis, GRealPoint(0.0, 0.3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const double minBefore = c.axis->min;
        const double maxBefore = c.axis->max;
        // The list includes the dragged axis itself, which the comparison after the drag skips.
        GAxis* others[3] = {&graph->xAxis, &graph->yAxis, &graph->rightYAxis};
        double otherLimits[3][2];
        for (int i = 0; i < 3; ++i)
            otherLimits[i][0] = others[i]->min, otherLimits[i][1] = others[i]->max;
        // A record is planted so that the emptied stack after the first move proves that the drag
        // discards earlier zooms.
        graph->zoomStack.push_back(ZoomRecord());
        // Each axis starts from an empty history; otherwise the step of the previous axis would be
        // counted too.
        Brain()->ClearUndoHistory();

        // The stretch strip at the max end keeps the minimum.
        const GRealPoint from = CenterOf(c.axis->AreaName(kAxisAreaStretchMin));
        Press(from);
        ASSERT_EQ(graph->mouseMode, c.mode);
        GRealPoint to(from.x + c.step.x, from.y + c.step.y);
        Move(to);
        // The step is already there after the first move, before the release.
        EXPECT_EQ(UndoCount(), 1u);
        EXPECT_NE(Brain()->GetUndoMenuText().find(GetStringByKey(L"IDSX_GRAPHCHANGE")), cppstring::npos);
        EXPECT_TRUE(graph->zoomStack.empty());
        const double maxAfterFirst = c.axis->max;
        // The second target builds on the first, so the mouse ends two steps from the press and
        // the maximum has to change twice.
        to = GRealPoint(to.x + c.step.x, to.y + c.step.y);
        Move(to);
        Release(to);
        EXPECT_EQ(UndoCount(), 1u) << "one step per drag";
        EXPECT_DOUBLE_EQ(c.axis->min, minBefore);
        EXPECT_NE(c.axis->max, maxBefore);
        EXPECT_NE(c.axis->max, maxAfterFirst) << "every move stretches";
        for (int i = 0; i < 3; ++i)
            if (others[i] != c.axis)
            {
                EXPECT_DOUBLE_EQ(others[i]->min, otherLimits[i][0]);
                EXPECT_DOUBLE_EQ(others[i]->max, otherLimits[i][1]);
            }
        // The release must close the edit that the drag opened, or the next axis would start
        // inside it.
        EXPECT_FALSE(graph->IsLocalEditActive());
    }
}

TEST_F(PressDrag, UndoingAnAxisDragPutsTheLimitsBack)
{
    const GRealPoint from = CenterOf(graph->xAxis.AreaName(kAxisAreaScrollMiddle));
    Drag(from, GRealPoint(from.x + 1.0, from.y));
    // Makes sure the drag really scrolled the axis; without this the undo checks could pass with
    // nothing to undo.
    ASSERT_NE(graph->xAxis.min, 0.0);
    const uint32_t id = graph->GetID();
    Brain()->DoAppUndo();
    // The graph is looked up again by its ID and not through the fixture's pointer, so the test
    // holds even if undo puts another object in its place.
    auto* restored = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
    ASSERT_NE(restored, nullptr);
    EXPECT_DOUBLE_EQ(restored->GetXMin(), 0.0);
    EXPECT_DOUBLE_EQ(restored->GetXMax(), 10.0);
}

TEST_F(PressDrag, APreviewGraphRecordsNoUndoStep)
{
    // Shown in a dialog: the host widget marks it.  The press and the drag
    // go to the graph directly, as the dialog passes them on.
    graph->SetHostWidget(reinterpret_cast<GtkWidget*>(graph));
    GXMouseEvent event;
    event.point = CenterOf(graph->xAxis.AreaName(kAxisAreaStretchMin));
    // No page stands in between here, so the area under the mouse is put into the event by hand.
    event.areaName = graph->GetElementAreaAtPoint(event.point);
    graph->XMouseDown(event);
    ASSERT_EQ(graph->mouseMode, kGraphMouseXAxis);
    event.point.x -= 0.5;
    EXPECT_EQ(graph->XMouseMoveWhileDown(event, event.point, event.point, true), kPressObjectDrag);
    graph->XMouseUp(event, event.point, event.point);
    // The widget was the graph's own address, just a value that is not null, so it is taken away
    // again before anything could use it as a widget.
    graph->SetHostWidget(nullptr);
    EXPECT_EQ(UndoCount(), 0u);
    // The axis did change, so the missing undo step is not due to a drag that failed.
    EXPECT_NE(graph->GetXMax(), 10.0);
}

// --- Other areas ------------------------------------------------------------------------------

TEST_F(PressDrag, AxisTitlePressesNameTheirAxis)
{
    auto* titled = new TitleGraph(Page());
    titled->SetXBounds(GRealRect(1.0, 1.0, 7.0, 5.0));
    Page()->AppendChild(titled);
    titled->SetRightYAxis(true);
    // Lays out this graph, which the fixture does not know, so that the title areas read below
    // have their rectangles.
    titled->ResizeElementAreas(&image.context);
    for (const wchar_t* area : {kAreaGraph2DXAxisTitle, kAreaGraph2DYAxisTitle, kAreaGraph2DDoubleYAxisTitle})
    {
        GXMouseEvent event;
        event.point = titled->Area(area).rect.GetCenter();
        // Above the drop targets that overlap it.
        EXPECT_EQ(titled->GetElementAreaAtPoint(event.point), area);
        event.button = 1;
        event.buttonDown = true;
        titled->XMouseEvent(event);
        event.buttonDown = false;
        titled->XMouseEvent(event);
        EXPECT_EQ(titled->mouseMode, kGraphMouseNone);
    }
    // The numbers follow the order of the loop: 0 for the X axis, 1 for the left Y axis, 2 for the
    // right one.
    EXPECT_EQ(titled->pressed, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(PressDrag, APressOutsideEveryHandledAreaDoesNothing)
{
    // An ordinary drag first leaves a selection, so there is something that the press on the title
    // could wrongly change.
    Drag(At(2.0, 10.0), At(5.0, 60.0));
    const GRealRect selection = graph->selectionRect;
    const GRealPoint title = CenterOf(kAreaGraph2DTitle);
    GXMouseEvent event;
    event.point = title;
    event.areaName = kAreaGraph2DTitle;
    graph->XMouseDown(event);
    EXPECT_EQ(graph->mouseMode, kGraphMouseNone);
    graph->XMouseMoveWhileDown(event, title, title, true);
    graph->XMouseUp(event, title, title);
    EXPECT_EQ(graph->selectionRect, selection);
    EXPECT_EQ(UndoCount(), 0u);
}

// --- Prediction stroke ------------------------------------------------------------------------

TEST_F(PressDrag, OneStrokeDrawsOnePredictionAndEndsPredictionMode)
{
    // The two modes differ from each other and from the 2 that the stroke sets, so a swapped or
    // forgotten restore would show at the end.
    graph->xAutoscaleMode = 0;
    graph->yAutoscaleMode = 1;
    Page()->predictionMode = true;
    Press(At(1.0, 10.0));
    ASSERT_EQ(graph->mouseMode, kGraphMousePrediction);
    ASSERT_NE(graph->predictionColumnID, 0u);
    EXPECT_EQ(graph->xAutoscaleMode, 2);
    EXPECT_EQ(graph->yAutoscaleMode, 2);
    auto* y = dynamic_cast<GColumn*>(FindObjectByID(graph->predictionColumnID));
    auto* x = dynamic_cast<GColumn*>(FindObjectByID(graph->GetBaseColumnForY(graph->predictionColumnID)));
    ASSERT_NE(y, nullptr);
    ASSERT_NE(x, nullptr);
    // The stroke gets a base column of its own; drawing into the measured time column would mix
    // the two.
    ASSERT_NE(x, time);
    // The press adds no point. The position (1, 10) is therefore missing from the values expected
    // below.
    EXPECT_EQ(y->GetCellCount(), 0u);

    Move(At(2.0, 25.0));
    Move(At(3.0, 35.0));
    // Outside the data area: dropped; the stroke goes on when it comes back.
    Move(GRealPoint(At(3.0, 35.0).x, graph->GetDataAreaRect().bottom + 0.3));
    Move(At(5.0, 55.0));
    Release(At(5.0, 55.0));   // where the last move ended: nothing more
    // Four moves, one of them dropped, plus a release that adds nothing make three rows: (2, 25),
    // (3, 35) and (5, 55).
    ASSERT_EQ(x->GetCellCount(), 3u);
    ASSERT_EQ(y->GetCellCount(), 3u);
    const double xs[] = {2.0, 3.0, 5.0};
    const double ys[] = {25.0, 35.0, 55.0};
    for (uint32_t i = 0; i < 3; ++i)
    {
        double value = 0.0;
        ASSERT_TRUE(x->GetValue(i, &value, true));
        EXPECT_NEAR(value, xs[i], 1e-9);
        ASSERT_TRUE(y->GetValue(i, &value, true));
        EXPECT_NEAR(value, ys[i], 1e-9);
    }
    // One stroke uses the mode up, and the autoscale modes return to the 0 and 1 set before the
    // press.
    EXPECT_FALSE(Page()->predictionMode);
    EXPECT_EQ(graph->xAutoscaleMode, 0);
    EXPECT_EQ(graph->yAutoscaleMode, 1);

    // The next press is an ordinary selection.
    Press(At(6.0, 10.0));
    EXPECT_EQ(graph->mouseMode, kGraphMouseSelection);
    Release(At(6.0, 10.0));
}

TEST_F(PressDrag, AGraphOfBinsTakesNoPrediction)
{
    auto* histogram = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphHistogram, Page()));
    ASSERT_NE(histogram, nullptr);
    histogram->SetXBounds(GRealRect(1.0, 1.0, 7.0, 5.0));
    Page()->AppendChild(histogram);
    histogram->ResizeElementAreas(&image.context);
    Page()->predictionMode = true;
    GXMouseEvent event;
    event.point = histogram->GetDataAreaRect().GetCenter();
    event.areaName = kAreaGraph2DDataArea;
    histogram->XMouseDown(event);
    EXPECT_EQ(histogram->mouseMode, kGraphMouseSelection);
    EXPECT_EQ(histogram->predictionColumnID, 0u);
    EXPECT_EQ(histogram->XGetCursor(event), GUIGraph2D::kCursorDataArea);
    // No stroke was taken, so the page stays in prediction mode and the test has to switch it off
    // itself.
    EXPECT_TRUE(Page()->predictionMode);
    Page()->predictionMode = false;
}
