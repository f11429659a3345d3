// The graph options and axis dialogs reached as a person reaches them, in a
// document opened from its file: a double click on a graph, the Options
// menu's Graph Options on two selected graphs, and "More..." at the end of
// an axis title's column menu, each answered through the real view.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGraphCartesianAxesPanel.h"
#include "core/dialogs/GGraphCartesianOptsDlg.h"
#include "core/dialogs/GGraphCartesianOptsPanel.h"
#include "core/dialogs/GXOptionsDlg.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXGraphCartesianOptsLiteDlg.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
// Drives the Cartesian graph's options dialog on one graph and on three at once, and checks what
// OK sets, what Cancel leaves and what is recorded for undo. The fixture puts three graphs of the
// same trace on the page, the second alone with a legend, reopens the document and keeps the new
// graph pointers in fGraphs. The dialog remembers its last tab in static state shared by all
// tests, so the fixture resets it before and after each one. A test installs its script before the
// double click or command that opens the view.
class GraphOptionsCallers : public CanvasTest
{
protected:
    GraphOptionsCallers()
    {
        // The remembered tab outlives a dialog and a test, so a test that left it at 1 would
        // change what the next one sees first.
        GGraphCartesianOptsDlg::SetLastPage(0);
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        GDataSet* run = world->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        GColumn* position = AddNamedColumn(run, L"Position", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5});
        const GRealRect places[] = {GRealRect(0.3, 0.3, 4.6, 4.0), GRealRect(5.0, 0.3, 9.3, 4.0),
                                    GRealRect(0.3, 4.3, 4.6, 8.0)};
        int legend = 0;
        for (const GRealRect& place : places)
        {
            auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
            Page()->AppendChild(graph);
            graph->SetXBounds(place);
            graph->AddTrace(position->GetID(), time->GetID());
            // The counter runs 0, 1, 2 over the places, which gives off, on, off. The test over
            // three graphs relies on this difference.
            graph->showLegend = legend++ == 1;   // only the second one's
        }
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "graphs.cmbl"));
        // The pointers are collected after the reopening, since the graphs created above belong to
        // the document before it. Tests expect the order of creation, with the legend on
        // fGraphs[1].
        for (uint32_t id : Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian))
            fGraphs.push_back(dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id)));
    }
    ~GraphOptionsCallers() override
    {
        // Scripts capture locals of the test body, which are gone when the fixture is destroyed,
        // also when an ASSERT ended the test early.
        SetNextDialogViewScript(nullptr);
        GGraphCartesianOptsDlg::SetLastPage(0);
    }
    // Finds a control by ID and checks its class at once, as a wrong class casts to null. It
    // returns a value, so it reports with EXPECT, because ASSERT works only in void functions.
    template <class W> static W* Control(LXDialog& view, int id)
    {
        auto* widget = dynamic_cast<W*>(view.GetControl(id));
        EXPECT_NE(nullptr, widget) << id;
        return widget;
    }
    // A double click on the graph's plot away from its points.
    void DoubleClickGraph(GUIGraphCartesian* graph)
    {
        const GRealRect bounds = graph->GetXBounds();
        // For the first graph, 0.3, 0.3 to 4.6, 4.0, this is the point 2.02, 0.855.
        DoubleClickAt(GRealPoint(bounds.left + 0.4 * bounds.GetWidth(), bounds.top + 0.15 * bounds.GetHeight()));
    }

    TempFolder fFiles;
    std::vector<GUIGraphCartesian*> fGraphs;
};

TEST_F(GraphOptionsCallers, ADoubleClickOpensTheTabbedOptionsAndOKSetsTitleLegendAndYRange)
{
    ASSERT_EQ(3u, fGraphs.size());
    GUIGraphCartesian* graph = fGraphs[0];
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    std::string title;
    int page = -1;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        // The cast is to a reference, so a view without tabs throws here instead of giving a null
        // pointer.
        auto& tabbed = dynamic_cast<LXTabbedDialog&>(view);
        page = tabbed.GetCurrentPage();
        Control<Gtk::Entry>(view, GGraphCartesianOptsPanel::kTitleID)->set_text("Cart on a ramp");
        Click(view, GGraphCartesianOptsPanel::kShowLegendID);
        // The view is left on the second tab, so OK is pressed there and that tab is the one to be
        // remembered.
        tabbed.SetCurrentPage(1);
        // The scaling row is chosen before the limits are typed into their fields.
        Control<Gtk::ComboBoxText>(view, GGraphCartesianAxesPanel::kYScalingID)->set_active(2);
        Control<Gtk::Entry>(view, GGraphCartesianAxesPanel::kYBottomID)->set_text("0");
        Control<Gtk::Entry>(view, GGraphCartesianAxesPanel::kYTopID)->set_text("10");
        Click(view, kDialogOKControl);
    });
    DoubleClickGraph(graph);
    EXPECT_EQ("Graph Options", title);
    EXPECT_EQ(0, page) << "the first opening shows the first tab";
    EXPECT_EQ(L"Cart on a ramp", graph->graphTitle);
    EXPECT_TRUE(graph->showLegend);
    EXPECT_EQ(0.0, graph->yAxis.min);
    EXPECT_EQ(10.0, graph->yAxis.max);
    // Changes from both tabs land in one undo step.
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
    EXPECT_EQ(1, GGraphCartesianOptsDlg::GetLastPage()) << "OK on the axes tab";

    // The next opening shows that tab; Cancel changes nothing.
    SetNextDialogViewScript([&](LXDialog& view) {
        // The page number is read first, since it shows what the last OK left behind. The title
        // field can be set although the other tab is in front, because the script reaches controls
        // by ID.
        page = dynamic_cast<LXTabbedDialog&>(view).GetCurrentPage();
        Control<Gtk::Entry>(view, GGraphCartesianOptsPanel::kTitleID)->set_text("cancelled");
        Click(view, kDialogCancelControl);
    });
    DoubleClickGraph(graph);
    EXPECT_EQ(1, page);
    EXPECT_EQ(L"Cart on a ramp", graph->graphTitle);
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());

    // Undo may put a new object in the graph's place, so the ID is kept and the pointer looked up
    // again. The old pointer is not used after the undo.
    const uint32_t id = graph->GetID();
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id));
    ASSERT_NE(nullptr, graph) << "undo brings the graph back as it was";
    EXPECT_TRUE(graph->graphTitle.empty());
    EXPECT_FALSE(graph->showLegend);
}

TEST_F(GraphOptionsCallers, GraphOptionsOverThreeGraphsKeepsWhatIsUntouchedAndSetsWhatIsTyped)
{
    ASSERT_EQ(3u, fGraphs.size());
    // Set directly on the graph, without a dialog, so that the selection holds unequal tops as
    // well as unequal legends.
    fGraphs[1]->yAxis.max = 50;   // the tops differ
    fGraphs[1]->XInvalidate();
    std::vector<double> tops;
    for (GUIGraphCartesian* g : fGraphs)
        tops.push_back(g->yAxis.max);
    for (GUIGraphCartesian* g : fGraphs)
    {
        const GRealRect b = g->GetXBounds();
        // The plain click on the first graph starts a new selection and the Shift clicks add the
        // others. Waiting after each click keeps the next from arriving before it is delivered.
        ClickAt(GRealPoint(b.left + 0.5 * b.GetWidth(), b.top + 0.1 * b.GetHeight()), g == fGraphs[0] ? 0 : GDK_SHIFT_MASK);
        UntilClickDelivered();
    }
    ASSERT_EQ(3u, Page()->GetSelectedIDsOfType(kStdTypePageGraphCartesian).size());
    struct Step
    {
        const char* what;
        std::function<void(LXDialog&)> work;
    };
    bool mixed = false;
    std::string shownTop = "?";
    // The order matters: the untouched pass needs the graphs still different, and the typed pass
    // makes them alike.
    const Step steps[] = {
        {"untouched",
         [&](LXDialog& v) {
             // Both states are stored here and checked after the dialog has closed. The controls
             // are only read, so OK follows with nothing edited.
             mixed = !Control<LXWidgetTriStateCheck>(v, GGraphCartesianOptsPanel::kShowLegendID)->IsDeterminate();
             shownTop = Control<Gtk::Entry>(v, GGraphCartesianAxesPanel::kYTopID)->get_text();
         }},
        {"typed", [&](LXDialog& v) {
             Click(v, GGraphCartesianOptsPanel::kShowLegendID);
             Control<Gtk::Entry>(v, GGraphCartesianOptsPanel::kTitleID)->set_text("All three");
             Control<Gtk::Entry>(v, GGraphCartesianAxesPanel::kYTopID)->set_text("20");
         }},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        SetNextDialogViewScript([&](LXDialog& view) {
            step.work(view);
            Click(view, kDialogOKControl);
        });
        // The command is dispatched directly and acts on the three selected graphs.
        ASSERT_TRUE(DispatchMenuCommand(L"GrOp", false));
        DeliverAllPendingMessages();
        UntilRedrawn();
        if (std::string(step.what) == "untouched")
        {
            EXPECT_TRUE(mixed) << "different legends open mixed";
            EXPECT_EQ("", shownTop) << "different tops open empty";
            EXPECT_EQ((std::vector<bool>{false, true, false}),
                      (std::vector<bool>{fGraphs[0]->showLegend, fGraphs[1]->showLegend, fGraphs[2]->showLegend}));
            // The empty field must not be taken as a value: the second graph keeps its 50 and the
            // others keep their own tops.
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ(tops[i], fGraphs[i]->yAxis.max) << i;
        }
        else
            for (GUIGraphCartesian* g : fGraphs)
            {
                EXPECT_EQ(L"All three", g->graphTitle);
                EXPECT_EQ(20.0, g->yAxis.max);
                // Which way the click turns the undecided legend check is left open; all three
                // graphs must agree on it.
                EXPECT_EQ(fGraphs[0]->showLegend, g->showLegend);
            }
    }
}

TEST_F(GraphOptionsCallers, CancelAndTheWindowManagersCloseReportCancelAndRecordNothing)
{
    ASSERT_EQ(3u, fGraphs.size());
    // Both ways of leaving the dialog go through the same steps and must have the same result.
    for (bool byWindowManager : {false, true})
    {
        SCOPED_TRACE(byWindowManager);
        const uint32_t undo = fBrain.Get()->GetUndoCount();
        const cppstring before = fGraphs[0]->graphTitle;
        SetNextDialogViewScript([&](LXDialog& view) {
            Control<Gtk::Entry>(view, GGraphCartesianOptsPanel::kTitleID)->set_text("gone");
            // A refused OK writes the record; the close still drops it.
            Control<Gtk::ComboBoxText>(view, GGraphCartesianAxesPanel::kYScalingID)->set_active(2);
            // Bottom and top are both 4, an empty range, so OK is refused and the dialog stays
            // open with the typed title still in it.
            Control<Gtk::Entry>(view, GGraphCartesianAxesPanel::kYBottomID)->set_text("4");
            Control<Gtk::Entry>(view, GGraphCartesianAxesPanel::kYTopID)->set_text("4");
            Click(view, kDialogOKControl);
            EXPECT_TRUE(view.get_visible()) << "equal limits are refused";
            // Leaving comes after the refused OK, so the title "gone" has already been taken in by
            // the dialog and still must not reach the graph.
            if (byWindowManager)
                CloseAsTheWindowManagerDoes(view);
            else
                Click(view, kDialogCancelControl);
        });
        const GRealRect b = fGraphs[0]->GetXBounds();
        ClickAt(GRealPoint(b.left + 0.5 * b.GetWidth(), b.top + 0.1 * b.GetHeight()));
        UntilClickDelivered();
        ASSERT_TRUE(fGraphs[0]->IsSelected());
        // Installed before the command, so that a dialog raised by the refused OK is answered and
        // counted instead of waiting for a person.
        ScriptedDialogs dialogs;
        ASSERT_TRUE(DispatchMenuCommand(L"GrOp", false));
        DeliverAllPendingMessages();
        EXPECT_EQ(before, fGraphs[0]->graphTitle);
        EXPECT_EQ(undo, fBrain.Get()->GetUndoCount());
        // One dialog is recorded on each pass, so the close asks nothing further.
        EXPECT_EQ(1u, dialogs.Shown().size());
    }
}
}   // namespace
