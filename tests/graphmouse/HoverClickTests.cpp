// Hovering over a 2-D graph (examine follows, the readout is redrawn),
// double clicks on plotted points and the graph's bounds for anchoring.
#include "tests/graphmouse/GraphMouseTestSupport.h"

namespace
{
// Feeds hovers and double clicks to a 2-D graph and compares its examine point, its last hover
// point and the dialogs it opens with the expected ones. A double click is matched against page
// positions in the trace cache, so most double-click tests plant positions there first instead of
// drawing the graph. The scripted dialogs collect what was shown, in order, and ShownKinds turns
// that into a list that can be compared in one step.
class HoverClick : public MouseGraphTest
{
protected:
    // Cached page positions of the position trace, as a drawing leaves them.
    void CachePositions(GColumn* column, const std::vector<GRealPoint>& positions)
    {
        std::vector<GXTracePair> pairs;
        for (const GTracePair& trace : graph->GetTraceIDPairs())
            pairs.emplace_back(int32_t(trace.first), int32_t(trace.second));
        // The sync has to precede the lookup: it passes the graph's current traces to the cache,
        // so a trace added just before, as Velocity is in one test, has an entry to find.
        graph->traceCache.SyncWithTraces(pairs);
        GXTraceCache* cache = graph->traceCache.FindCache(int32_t(time->GetID()), int32_t(column->GetID()));
        // A fatal assertion in a helper leaves only the helper; the calling test runs on.
        ASSERT_NE(cache, nullptr);
        cache->fPositions.Assign(positions);
    }
    std::vector<cppstring> ShownKinds() const
    {
        std::vector<cppstring> kinds;
        for (const GShownDialog& shown : dialogs.Shown())
            kinds.push_back(shown.kind);
        return kinds;
    }

    ScriptedDialogs dialogs;
};
}   // namespace

// --- Hover ---------------------------------------------------------------------------------------

TEST_F(HoverClick, ExamineFollowsTheMouseOverTheDataArea)
{
    graph->showPoints = true;
    Hover(At(4.0, 10.0));
    EXPECT_NEAR(graph->examinePoint.x, 4.0, 1e-9);
    EXPECT_EQ(graph->lastHoverPoint, At(4.0, 10.0));
    Hover(At(7.0, 90.0));
    EXPECT_NEAR(graph->examinePoint.x, 7.0, 1e-9);
    // Outside the data area examine stays where it was.
    Hover(CenterOf(kAreaGraph2DTitle));
    EXPECT_NEAR(graph->examinePoint.x, 7.0, 1e-9);
    // Unlike the examine point, the last hover point also follows the mouse outside the data area.
    EXPECT_EQ(graph->lastHoverPoint, CenterOf(kAreaGraph2DTitle));
}

TEST_F(HoverClick, AnOpenInPlaceEditHoldsTheHoverStill)
{
    auto* editing = new EditingObject(Page());
    Page()->AppendChild(editing);
    editing->editing = true;
    graph->showPoints = true;
    // Both points start away from the new mouse position at 6, so a hover that was handled by
    // mistake would show.
    graph->examinePoint = GRealPoint(1.0, 0.0);
    graph->lastHoverPoint = At(1.0, 10.0);
    graph->SetLastMousePosition(At(6.0, 10.0));
    graph->XMousePositionChanged();
    EXPECT_EQ(graph->lastHoverPoint, At(1.0, 10.0));
    EXPECT_NEAR(graph->examinePoint.x, 1.0, 1e-9);

    editing->editing = false;
    // The mouse has not moved since the first call; ending the edit is enough for the same
    // position to be taken.
    graph->XMousePositionChanged();
    EXPECT_EQ(graph->lastHoverPoint, At(6.0, 10.0));
    EXPECT_NEAR(graph->examinePoint.x, 6.0, 1e-9);
}

// --- Double click --------------------------------------------------------------------------------

TEST_F(HoverClick, ADoubleClickOnAPlottedPointOpensItsColumn)
{
    CachePositions(position, {At(3.0, 30.0), At(4.0, 40.0)});
    const double half = GetPointProtectorSize(position->ppSize) / 2.0;
    // Both offsets are 0.9 of the half size, so the click is about 1.27 half sizes from the
    // centre. It still hits, because the point's area is a square and not a circle.
    DoubleClick(GRealPoint(At(4.0, 40.0).x + half * 0.9, At(4.0, 40.0).y - half * 0.9));
    EXPECT_EQ(ShownKinds(), std::vector<cppstring>{L"GManualColumnOptsDlg"});
}

TEST_F(HoverClick, ADoubleClickBesideThePointsOrOnAHiddenColumnOpensNoColumn)
{
    CachePositions(position, {At(3.0, 30.0)});
    const double half = GetPointProtectorSize(position->ppSize) / 2.0;
    // A hair past the edge of the point as the cache keeps it (in floats).
    const GRealPoint kept =
        graph->traceCache.FindCache(int32_t(time->GetID()), int32_t(position->GetID()))->fPositions[0];
    DoubleClick(GRealPoint(kept.x + half * (1.0 + 1e-9), kept.y));
    DoubleClick(At(8.0, 10.0));
    // The position stays in the cache, so the third click misses only because its column is
    // hidden.
    position->SetVisible(false);
    DoubleClick(At(3.0, 30.0));
    // Each opens the graph's own options instead.
    EXPECT_EQ(ShownKinds(), std::vector<cppstring>(3, L"GGraphCartesianOptionsDlg"));
}

TEST_F(HoverClick, TheNewestTraceIsTriedFirst)
{
    GColumn* velocity = NewColumn(run, L"Velocity", position->GetValidValues(), L"m/s");
    // Velocity joins after Position and gets the same cached position, so only the order of the
    // traces can decide which column opens.
    graph->AddTrace(velocity->GetID(), time->GetID());
    CachePositions(position, {At(3.0, 30.0)});
    CachePositions(velocity, {At(3.0, 30.0)});
    DoubleClick(At(3.0, 30.0));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GManualColumnOptsDlg");
    EXPECT_EQ(dialogs.Shown()[0].text, L"Velocity");
}

// A hidden column lets the click fall through to the graph's options, while a deleted one leaves
// it without any dialog.
TEST_F(HoverClick, ADoubleClickOnAPointOfADeletedColumnDoesNothing)
{
    CachePositions(position, {At(3.0, 30.0)});
    const uint32_t id = position->GetID();
    ASSERT_TRUE(run->DeleteChildByID(id));
    // The column is gone, so the fixture must not keep a pointer to it.
    position = nullptr;
    ClearPendingMessages();
    DoubleClick(At(3.0, 30.0));
    EXPECT_TRUE(ShownKinds().empty());
}

// --- Bounds --------------------------------------------------------------------------------------

TEST_F(HoverClick, TheGraphAnchorsToItsPlotRegion)
{
    // The data area is measured from the graph's own corner, so each side is shifted by the
    // graph's left or top. The right side is therefore left plus data.right, not the graph's right
    // edge.
    const GRealRect data = graph->GetDataAreaRect();
    const GRealRect bounds = graph->GetBounds();
    EXPECT_DOUBLE_EQ(bounds.left, graph->GetXBounds().left + data.left);
    EXPECT_DOUBLE_EQ(bounds.top, graph->GetXBounds().top + data.top);
    EXPECT_DOUBLE_EQ(bounds.right, graph->GetXBounds().left + data.right);
    EXPECT_DOUBLE_EQ(bounds.bottom, graph->GetXBounds().top + data.bottom);
    GUIGraph2D* fresh = NewGraph(GRealRect(2.0, 2.0, 5.0, 4.0));
    EXPECT_EQ(fresh->GetBounds(), fresh->GetXBounds());   // before its first layout
}
