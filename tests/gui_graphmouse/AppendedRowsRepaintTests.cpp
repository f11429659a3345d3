// Rows that arrive while a graph is shown, as a replay puts a run back: the
// graph's picture is redrawn only where the new points land, the window
// shows exactly what a whole redraw shows, and other objects of the page are
// not drawn again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ReplayedRunSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr int kRows = 400;

// A run of position against time (0 to 20 s) drawn by a graph with fixed
// axes, and a second graph of another run beside it, both in the window.
class AppendedRowsRepaint : public ReplayedRunTest
{
protected:
    explicit AppendedRowsRepaint(int rows = kRows, double xMax = 20.0) : fRows(rows)
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        GDataSet* other = world->NewDataSet(L"Other");
        GColumn* otherX = other->NewColumn(L"Time");
        GColumn* otherY = other->NewColumn(L"Force");
        for (int i = 0; i < 20; ++i)
        {
            otherX->AppendValue(i);
            otherY->AppendValue(i % 3);
        }
        GDataSet* run = world->NewDataSet(L"Run 1");
        // The latest run, as collection marks the run it made.
        run->Latest = true;
        time = run->NewColumn(L"Time");
        time->SetUnits(L"s");
        position = run->NewColumn(L"Position");
        position->SetUnits(L"m");
        const double step = 20.0 / rows;
        for (int i = 0; i < rows; ++i)
        {
            time->AppendValue(step * i);
            position->AppendValue(std::sin(step * i) + 0.3 * std::sin(34.0 * step * i));
        }
        graph = MakeGraph(GRealRect(0.3, 0.3, 6.3, 4.3), time, position, 0.0, xMax, -1.5, 1.5);
        otherGraph = MakeGraph(GRealRect(6.5, 0.3, 9.5, 3.3), otherX, otherY, 0.0, 20.0, 0.0, 3.0);
        graph->XInvalidate();
        otherGraph->XInvalidate();
        DrawTheMadePage();
    }

    GUIGraph2D* MakeGraph(const GRealRect& bounds, GColumn* x, GColumn* y, double xMin, double xMax, double yMin,
                          double yMax)
    {
        auto* made = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        made->SetXBounds(bounds);
        page->AppendChild(made);
        made->SetBaseColumnID(x->GetID(), true);
        made->AddTrace(y->GetID(), x->GetID());
        made->xAutoscaleMode = 2;
        made->yAutoscaleMode = 2;
        made->xAxis.min = xMin;
        made->xAxis.max = xMax;
        made->yAxis.min = yMin;
        made->yAxis.max = yMax;
        return made;
    }

    // One tick of the replay timer at a clock that moved on.
    void TickReplay(int64_t milliseconds)
    {
        FireReplayTick(milliseconds);
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the timers on the test clock did not run";
    }

    // The clock moves on without a tick of the replay: the page draws what
    // it has.
    void Settle() { Advance(300000); }

    // Every posted message handled and the page painted with the replay
    // held, so the window shows all that has come in.
    void Flush()
    {
        DeliverAllPendingMessages();
        PaintHoldingTheReplay();
        EXPECT_EQ(GetPendingInvalidationCount(), 0u) << "the page painted what was pending";
    }

    // The window's pixels over the graph.
    std::vector<guchar> GraphPixels() const { return CanvasPixelsOver(page, graph->GetXBounds()); }
    static size_t Ink(const std::vector<guchar>& pixels)
    {
        size_t ink = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            ink += pixels[i] < 200 || pixels[i + 1] < 200 || pixels[i + 2] < 200 ? 1 : 0;
        return ink;
    }
    // Replays the run through the menu command: the graph is redrawn only
    // where the new points land, never whole, the other graph not at all,
    // and the window ends showing what a whole redraw shows.
    void ReplayAndCompare(uint32_t allowedWholeDraws)
    {
        ASSERT_TRUE(StartReplayFromTheMenu());
        // The run was taken away to be put back: one whole redraw.
        TickReplay(1);
        Settle();
        const uint32_t wholeDraws = graph->GetRenderCount();
        const uint32_t otherDraws = otherGraph->GetRenderCount();
        const uint32_t areaDraws = graph->GetAreaRenderCount();
        size_t lastInk = Ink(GraphPixels());
        int grew = 0;
        for (int tick = 0; tick < 30 && time->GetCellCount() < uint32_t(fRows); ++tick)
        {
            TickReplay(500);
            const size_t ink = Ink(GraphPixels());
            grew += ink > lastInk ? 1 : 0;
            lastInk = ink;
        }
        const uint32_t putBack = time->GetCellCount();
        ASSERT_GT(putBack, 40u);
        EXPECT_GE(grew, 10) << "the trace grows on the screen as rows come back";
        EXPECT_LE(graph->GetRenderCount(), wholeDraws + allowedWholeDraws)
            << "no whole redraw of the graph while rows arrive";
        EXPECT_GE(graph->GetAreaRenderCount(), areaDraws + 10);
        EXPECT_EQ(otherGraph->GetRenderCount(), otherDraws) << "the other graph is not drawn again";

        // What the window shows equals a whole redraw of the same rows.
        Flush();
        const std::vector<guchar> shown = GraphPixels();
        graph->XInvalidate();
        ASSERT_NO_FATAL_FAILURE(Flush());
        const std::vector<guchar> whole = GraphPixels();
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(DifferingPixels(shown, whole), 0u);
        EXPECT_EQ(time->GetCellCount(), putBack);
    }

    int fRows = kRows;
    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GUIGraph2D* graph = nullptr;
    GUIGraph2D* otherGraph = nullptr;
};

TEST_F(AppendedRowsRepaint, AReplayRedrawsOnlyWhereItsPointsLandAndShowsWhatAWholeRedrawShows)
{
    ReplayAndCompare(0);
}

// So many points that the line is reduced per device column.
class DenseAppendedRowsRepaint : public AppendedRowsRepaint
{
protected:
    DenseAppendedRowsRepaint() : AppendedRowsRepaint(20000) {}
};

TEST_F(DenseAppendedRowsRepaint, AReplayOfAReducedLineRedrawsOnlyWhereItsPointsLandAndShowsWhatAWholeRedrawShows)
{
    // Once, when the line turns into its reduced form.
    ReplayAndCompare(1);
}

// Fewer points than the data area has columns, but crowded into a tenth of
// it: the line is reduced per device column all the same.
class CrowdedAppendedRowsRepaint : public AppendedRowsRepaint
{
protected:
    CrowdedAppendedRowsRepaint() : AppendedRowsRepaint(1500, 200.0) {}
};

TEST_F(CrowdedAppendedRowsRepaint, AReplayOfACrowdedLineRedrawsOnlyWhereItsPointsLandAndShowsWhatAWholeRedrawShows)
{
    // Once, when the line turns into its reduced form.
    ReplayAndCompare(1);
}

// Kinds of plot whose new points reach further than themselves, or whose
// whole line changes: each is redrawn whole, and shows what a whole redraw
// shows.
TEST_F(AppendedRowsRepaint, PlotsWhoseNewPointsChangeMoreAreRedrawnWholeAndStayRight)
{
    struct Case
    {
        const char* name;
        void (*set)(GUIGraph2D*, GColumn*);
        bool whole;
    };
    const Case cases[] = {
        {"line only", [](GUIGraph2D*, GColumn*) {}, false},
        {"point protectors every 3rd point",
         [](GUIGraph2D* g, GColumn* y) {
             g->showPointProtectors = true;
             y->ppStyle = 2;
             y->ppIntervalAuto = false;
             y->ppInterval = 3;
         },
         false},
        {"points without lines", [](GUIGraph2D* g, GColumn*) { g->connectLines = false; }, false},
        {"thick lines", [](GUIGraph2D*, GColumn* y) { y->SetThickLines(true); }, false},
        {"bar graph", [](GUIGraph2D* g, GColumn*) { g->barGraph = true; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.set(graph, position);
        graph->XInvalidate();
        Advance(300000);
        ASSERT_EQ(GetPendingInvalidationCount(), 0u) << "the changed graph was not drawn";
        ASSERT_TRUE(StartReplayFromTheMenu());
        TickReplay(1);
        Settle();
        const uint32_t wholeDraws = graph->GetRenderCount();
        for (int tick = 0; tick < 8; ++tick)
            TickReplay(700);
        if (c.whole)
            EXPECT_GT(graph->GetRenderCount(), wholeDraws);
        else
            EXPECT_EQ(graph->GetRenderCount(), wholeDraws);
        Flush();
        const std::vector<guchar> shown = GraphPixels();
        graph->XInvalidate();
        ASSERT_NO_FATAL_FAILURE(Flush());
        EXPECT_EQ(DifferingPixels(shown, GraphPixels()), 0u);
        // Stopping puts every row back before the next case.
        ASSERT_TRUE(DispatchMenuCommand(L"RpLt", false));
        ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the stop's messages were not handled";
        ASSERT_FALSE(fBrain.Get()->GetReplayWindow()->IsReplaying());
        ASSERT_EQ(time->GetCellCount(), uint32_t(fRows));
    }
}
}   // namespace
