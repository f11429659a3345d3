// The FFT graph's options reached as a person reaches them, in a document
// opened from its file: a double click on the graph and the Options menu,
// each answered through the real view's controls and its own buttons.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGraphFFTOptionsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/objects/GMessenger.h"
#include "gui/widgets/LXWidgets.h"

namespace
{
using FFT = GGraphFFTOptionsDlg;

// Works the FFT graph's options dialog through its real view and checks the graph's settings, the
// undo steps and the saved file. The fixture stores a sampled sine with an FFT graph, reopens the
// document, then empties the undo list and the dialog log, so tests can compare with absolute
// counts. Each test installs a script and then opens the dialog, by a double click on the graph
// or, for the menu command, after selecting the graphs it is to act on.
class GraphDialogViews : public CanvasTest
{
protected:
    GraphDialogViews()
    {
        UseMenuManager();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        std::vector<double> times, values;
        for (int i = 0; i < 32; ++i)
        {
            times.push_back(i * 0.1);
            // A sine of 2.5 periods per second sampled every 0.1 s has four samples to a period:
            // 0, 1, 0, -1. The 32 samples hold eight whole periods.
            values.push_back(std::sin(2 * M_PI * 2.5 * i * 0.1));
        }
        AddNamedColumn(run, GetStringByKey(L"IDSX_TIME"), times)->SetUnits(L"s");
        AddNamedColumn(run, L"Signal", values)->SetUnits(L"V");
        auto* graph = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageGraphFFT, Page()));
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.5, 0.5, 7.0, 5.0));
        // The setup message is sent once the graph is on the page and has its bounds. No trace is
        // added by hand here.
        graph->Message(kMsgSetUpNewObject, nullptr);
        DeliverAllPendingMessages();
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "spectrum.cmbl"));
        // Building the page may have recorded steps and dialogs. With both lists empty, one step
        // and one log entry mean those of the test itself.
        fBrain.Get()->ClearUndoHistory();
        ClearShownDialogLog();
    }
    std::vector<GUIGraphFFT*> Graphs() const
    {
        std::vector<GUIGraphFFT*> graphs;
        // Asks for the page that is active now, so the list stays right after a reopening or an
        // added graph.
        for (uint32_t id : fBrain.Get()->GetActivePage()->GetDescendantIDsOfType(kStdTypePageGraphFFT))
            graphs.push_back(dynamic_cast<GUIGraphFFT*>(FindObjectByID(id)));
        return graphs;
    }
    // Null unless the page holds exactly one FFT graph, so tests that add a second one use
    // Graphs() instead.
    GUIGraphFFT* Graph() const
    {
        const std::vector<GUIGraphFFT*> graphs = Graphs();
        return graphs.size() == 1 ? graphs[0] : nullptr;
    }
    // A click on the graph's title area (with Shift: added to the selection).
    void ClickTitleOf(GUIObject* graph, guint state = 0)
    {
        const GRealRect b = graph->GetXBounds();
        // Halfway across and a tenth of the way down: for bounds 0.5, 0.5 to 7.0, 5.0 that is the
        // point 3.75, 0.95.
        ClickAt(GRealPoint(b.left + 0.5 * b.GetWidth(), b.top + 0.1 * b.GetHeight()), state);
        // Callers read the selection straight after, so the click has to have reached the page
        // first.
        UntilClickDelivered();
    }
    uint32_t Undos() const { return fBrain.Get()->GetUndoCount(); }

    TempFolder fFiles;
};

TEST_F(GraphDialogViews, ADoubleClickOnTheFFTGraphSetsItsTitleTrendAndRangeInOneStep)
{
    GUIGraphFFT* fft = Graph();
    ASSERT_NE(nullptr, fft);
    // The range check is clicked once below, which turns it on only if it starts off.
    ASSERT_FALSE(fft->selectedRegion);
    const bool trend = fft->highPassFilter, window = fft->window, legend = fft->showLegend;
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Type(view, FFT::kTitleID, "Spectrum");
        Click(view, FFT::kRemoveTrendID);
        Click(view, FFT::kRestrictRangeID);
        // The limits are typed after the range check has been switched on.
        Type(view, FFT::kRangeFromID, "0.5");
        Type(view, FFT::kRangeToID, "2.5");
        Click(view, kDialogOKControl);
    });
    const GRealRect b = fft->GetXBounds();
    DoubleClickAt(GRealPoint(b.left + 0.7 * b.GetWidth(), b.top + 0.3 * b.GetHeight()));
    DeliverAllPendingMessages();
    EXPECT_EQ("FFT Graph Options", title);
    EXPECT_EQ(L"Spectrum", fft->graphTitle);
    // The trend check was clicked once, so the flag is the opposite of what it was, whichever way
    // it started.
    EXPECT_EQ(!trend, fft->highPassFilter);
    EXPECT_EQ(window, fft->window) << "untouched";
    EXPECT_EQ(legend, fft->showLegend) << "untouched";
    EXPECT_TRUE(fft->selectedRegion);
    EXPECT_EQ(0.5, fft->selectedRegionFrom);
    EXPECT_EQ(2.5, fft->selectedRegionTo);
    // Title, trend, range switch and both limits together make one undo step.
    EXPECT_EQ(1u, Undos());
    EXPECT_EQ("GGraphFFTOptionsDlg", ConvertWideToUTF8(GetShownDialogLog().at(0).kind)) << DescribeDialogsMet();
    EXPECT_EQ(1u, GetShownDialogLog().size()) << DescribeDialogsMet();
}

TEST_F(GraphDialogViews, TheFFTOptionsMenuItemCancelledLeavesTheSavedFileAsItWas)
{
    GUIGraphFFT* fft = Graph();
    ASSERT_NE(nullptr, fft);
    // The menu command works on the selected graph, so the graph is selected before the menu is
    // used, and before the first file is written, so that both files are saved with the same
    // selection.
    ClickTitleOf(fft);
    ASSERT_TRUE(fft->IsSelected());
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        Type(view, FFT::kTitleID, "never");
        Click(view, FFT::kUseWindowID);
        Click(view, FFT::kRestrictRangeID);
        Type(view, FFT::kRangeFromID, "1");
        Type(view, FFT::kRangeToID, "2");
        Click(view, kDialogCancelControl);
    });
    ChooseFromMenu("OPTS", "FFOp");
    EXPECT_TRUE(ran) << "the menu item opened the view";
    EXPECT_EQ(0u, Undos());
    // Comparing whole files also catches a change to a setting that this test does not name.
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));
}

// Over two graphs that differ, a check opens undecided and only the one the
// person clicks is decided for both: each check's click reaches its own flag.
TEST_F(GraphDialogViews, OverTwoGraphsThatDifferTheClickedCheckAloneIsSetOnBoth)
{
    GUIGraphFFT* first = Graph();
    ASSERT_NE(nullptr, first);
    auto* second = dynamic_cast<GUIGraphFFT*>(CreateUIObjectByType(kStdTypePageGraphFFT, Page()));
    Page()->AppendChild(second);
    second->SetXBounds(GRealRect(0.5, 5.2, 7.0, 8.5));
    second->Message(kMsgSetUpNewObject, nullptr);
    DeliverAllPendingMessages();
    // Both flags are made to differ, but only the trend is clicked later. The window flag shows
    // whether an undecided check left alone changes anything.
    second->highPassFilter = !first->highPassFilter;
    second->window = !first->window;
    Page()->XInvalidateAllObjects();
    UntilRedrawn();
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "two spectra.cmbl"));
    // Reopening replaces the graphs, so first and second are not used past it.
    std::vector<GUIGraphFFT*> graphs = Graphs();
    ASSERT_EQ(2u, graphs.size());
    const std::vector<bool> windows = {graphs[0]->window, graphs[1]->window};
    ClickTitleOf(graphs[0]);
    // Shift adds the second graph to the selection; a plain click would leave the first one out of
    // the command.
    ClickTitleOf(graphs[1], GDK_SHIFT_MASK);
    ASSERT_TRUE(graphs[0]->IsSelected() && graphs[1]->IsSelected());
    bool mixed = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        auto* trend = ControlOf<LXWidgetTriStateCheck>(view, FFT::kRemoveTrendID);
        // Read before the click, since the click itself decides the check.
        mixed = trend != nullptr && !trend->IsDeterminate();
        // Undecided, then on.
        Click(view, FFT::kRemoveTrendID);
        Click(view, kDialogOKControl);
    });
    ChooseFromMenu("OPTS", "FFOp");
    EXPECT_TRUE(mixed) << "the trends differ";
    EXPECT_EQ(graphs[0]->highPassFilter, graphs[1]->highPassFilter) << "the clicked check decides both";
    // The two windows still differ from each other, as they were recorded before the dialog.
    EXPECT_EQ(windows, (std::vector<bool>{graphs[0]->window, graphs[1]->window})) << "each keeps its own window";
}
}   // namespace
