// The FFT and histogram graph options reached as a person reaches them, in
// a document opened from its file: the Options menu's commands and a double
// click on the graph, each running the real dialog view, worked through its
// controls.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGraphFFTOptionsDlg.h"
#include "core/dialogs/GGraphHistogramAxesPanel.h"
#include "core/dialogs/GGraphHistogramOptsDlg.h"
#include "core/dialogs/GGraphHistogramOptsPanel.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "gui/dialogs/LXDialog.h"

namespace
{
// Runs the FFT and histogram option dialogs on graphs of a reopened document and checks what they
// leave in the graph and in the undo count. A test first hands SetNextDialogViewScript a script,
// then opens the dialog by a menu command or a double click; the script works the controls and has
// to end the dialog with OK or Cancel. The pending messages are delivered before the graph is
// examined. A second fixture checks a histogram whose saved range is edited in the file between
// Save As and Open.
class BinGraphOptionsCallers : public CanvasTest
{
protected:
    // Builds one data set with an FFT graph and a histogram on the page, then reopens it from a
    // file so that the tests work on loaded objects. The result is checked with EXPECT because
    // GoogleTest's ASSERT macros cannot be used in a constructor.
    BinGraphOptionsCallers()
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        GDataSet* run = world->NewDataSet(L"Run 1");
        std::vector<double> times, values;
        for (int i = 0; i < 32; ++i)
        {
            times.push_back(i * 0.1);
            // A sine of 2.5 Hz sampled every 0.1 s has four samples to a period. With the steps of
            // 0.25 added, the values repeat as about 0, 1.25, 0.5, -0.25.
            values.push_back(std::sin(2 * M_PI * 2.5 * i * 0.1) + 0.25 * (i % 4));
        }
        AddNamedColumn(run, GetStringByKey(L"IDSX_TIME"), times)->SetUnits(L"s");
        AddNamedColumn(run, L"Signal", values)->SetUnits(L"V");
        for (auto [type, bounds] : {std::pair<int, GRealRect>{kStdTypePageGraphFFT, GRealRect(0.3, 0.3, 4.8, 4.0)},
                                    {kStdTypePageGraphHistogram, GRealRect(5.0, 0.3, 9.5, 4.0)}})
        {
            auto* graph = dynamic_cast<GUIObject*>(CreateUIObjectByType(type, Page()));
            Page()->AppendChild(graph);
            graph->SetXBounds(bounds);
            // No trace is added by hand. The graph is put on the page and given its bounds first,
            // then told to set itself up; the tests below rely on it having its input columns once
            // the messages are delivered.
            graph->Message(kMsgSetUpNewObject, nullptr);
            DeliverAllPendingMessages();
        }
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "spectrum.cmbl"));
    }
    // Scripts capture the test's local variables by reference, so one left over when an assertion
    // ends a test early must not outlive it.
    ~BinGraphOptionsCallers() override { SetNextDialogViewScript(nullptr); }

    // Of the active page (undo puts a new one in place).
    template <class T> T* Only(int type) const
    {
        // Null when there is none, more than one, or an object of another class.
        const std::vector<uint32_t> ids = fBrain.Get()->GetActivePage()->GetDescendantIDsOfType(type);
        return ids.size() == 1 ? dynamic_cast<T*>(FindObjectByID(ids[0])) : nullptr;
    }
    // A point of the graph's plot area above its points.
    static GRealPoint InPlot(GUIObject* graph)
    {
        const GRealRect b = graph->GetXBounds();
        // For the FFT graph, 0.3 to 4.8 wide and 0.3 to 4.0 high, this gives the point (3.45,
        // 1.41), right of the middle and in the upper part.
        return GRealPoint(b.left + 0.7 * (b.right - b.left), b.top + 0.3 * (b.bottom - b.top));
    }
    // A double click, as the toolkit delivers it, away from the plotted points.
    void DoubleClick(GUIObject* graph)
    {
        DoubleClickAt(InPlot(graph));
        DeliverAllPendingMessages();
    }
    // Selected as the person selects it here: a double click, its dialog
    // cancelled.
    void Select(GUIObject* graph)
    {
        SetNextDialogViewScript([](LXDialog& view) { view.CancelDialog(); });
        DoubleClick(graph);
        // Clears the script in case no dialog took it, so that it cannot cancel the dialog the
        // test opens next.
        SetNextDialogViewScript(nullptr);
    }
    static void TypeIn(LXDialog& view, int id, const char* text)
    {
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(id));
        // A failure here leaves only this helper; the calling script goes on and can still end its
        // dialog.
        ASSERT_NE(nullptr, entry) << id;
        entry->set_text(text);
    }
    // Tests compare this with a count taken earlier in the same test, so steps made while building
    // the document do not matter.
    uint32_t Undos() const { return fBrain.Get()->GetUndoCount(); }

    TempFolder fFiles;
};

TEST_F(BinGraphOptionsCallers, TheFFTOptionsCommandRestrictsTheTransformToARange)
{
    auto* fft = Only<GUIGraphFFT>(kStdTypePageGraphFFT);
    ASSERT_NE(nullptr, fft);
    // Counts the values in the first column of the first trace pair, the frequencies. A graph
    // without traces gives 0, and the later check that the new count is smaller then fails instead
    // of passing by accident.
    const size_t before = fft->GetTraceIDPairs().empty() ? 0 : CellValues(dynamic_cast<GColumn*>(
        FindObjectByID(fft->GetTraceIDPairs()[0].first)))
                                                              .size();
    // The command names no graph, so the FFT graph is selected before it is dispatched.
    Select(fft);
    ASSERT_TRUE(fft->IsSelected());
    const uint32_t undo = Undos();
    std::string title;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, GGraphFFTOptionsDlg::kRestrictRangeID);
        TypeIn(view, GGraphFFTOptionsDlg::kRangeFromID, "0.8");
        TypeIn(view, GGraphFFTOptionsDlg::kRangeToID, "2.3");
        Click(view, kDialogOKControl);
    });
    ASSERT_TRUE(DispatchMenuCommand(L"FFOp", false));
    DeliverAllPendingMessages();
    UntilRedrawn();
    EXPECT_EQ("FFT Graph Options", title);
    EXPECT_TRUE(fft->selectedRegion);
    // Exact comparison works because the typed text and the literal stand for the same double.
    EXPECT_EQ(0.8, fft->selectedRegionFrom);
    EXPECT_EQ(2.3, fft->selectedRegionTo);
    EXPECT_EQ(undo + 1, Undos());
    ASSERT_FALSE(fft->GetTraceIDPairs().empty());
    const size_t after =
        CellValues(dynamic_cast<GColumn*>(FindObjectByID(fft->GetTraceIDPairs()[0].first))).size();
    // Times run in steps of 0.1 from 0, so rows 8 to 23 cover 0.8 to 2.3: the 16 rows the message
    // speaks of.
    EXPECT_LT(after, before) << "16 rows transformed give fewer frequencies than 32";

    // A range that holds no rows is refused, and Cancel then changes nothing.
    SetNextDialogViewScript([&](LXDialog& view) {
        // The restriction is still on from the first run, so only the limits are typed. From 2.5
        // to 1 is a reversed range.
        TypeIn(view, GGraphFFTOptionsDlg::kRangeFromID, "2.5");
        TypeIn(view, GGraphFFTOptionsDlg::kRangeToID, "1");
        Click(view, kDialogOKControl);
        // Still visible after OK means the dialog refused; Cancel must then end it, or the command
        // would not return.
        EXPECT_TRUE(view.get_visible());
        Click(view, kDialogCancelControl);
    });
    // Has to exist before the command runs, because the refusal's message box appears during the
    // dispatch.
    ScriptedDialogs boxes;
    ASSERT_TRUE(DispatchMenuCommand(L"FFOp", false));
    DeliverAllPendingMessages();
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(GetStringByKey(L"IDSX_BAD_SELECTED_REGION_FROM_TO"), boxes.Shown()[0].text);
    EXPECT_EQ(0.8, fft->selectedRegionFrom);
    // Still one step above the start: neither the refused OK nor the Cancel added one.
    EXPECT_EQ(undo + 1, Undos());
}

// The bar of frequency 0 is half a step wide on each side; the autoscaled
// frequency axis still starts at 0, not at a negative frequency.
TEST_F(BinGraphOptionsCallers, ARestrictedFFTAutoscalesItsFrequencyAxisFromZero)
{
    auto* fft = Only<GUIGraphFFT>(kStdTypePageGraphFFT);
    ASSERT_NE(nullptr, fft);
    Select(fft);
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, GGraphFFTOptionsDlg::kRestrictRangeID);
        TypeIn(view, GGraphFFTOptionsDlg::kRangeFromID, "1");
        TypeIn(view, GGraphFFTOptionsDlg::kRangeToID, "3");
        Click(view, kDialogOKControl);
    });
    ASSERT_TRUE(DispatchMenuCommand(L"FFOp", false));
    DeliverAllPendingMessages();
    UntilRedrawn();
    ASSERT_TRUE(fft->selectedRegion);
    ASSERT_EQ(0, fft->xAutoscaleMode);
    ASSERT_FALSE(fft->GetTraceIDPairs().empty());
    const std::vector<double> frequencies =
        CellValues(dynamic_cast<GColumn*>(FindObjectByID(fft->GetTraceIDPairs()[0].first)));
    ASSERT_GT(frequencies.size(), 2u);
    EXPECT_EQ(0.0, frequencies.front());
    EXPECT_EQ(0.0, fft->xAxis.min);
    // Samples 0.1 s apart can show frequencies up to 1 / (2 * 0.1) = 5 Hz, whatever part of the
    // rows is transformed.
    EXPECT_EQ(5.0, fft->xAxis.max);
    // A bar reaches half a step past its frequency; asking for 0.4 of a step leaves a tenth of a
    // step as tolerance.
    EXPECT_GE(fft->xAxis.max, frequencies.back() + fft->GetBinSize() * 0.4) << "the last bar is whole";
}

TEST_F(BinGraphOptionsCallers, ADoubleClickOnTheHistogramSetsABinSizeOfOneHalf)
{
    auto* histogram = Only<GUIGraphHistogram>(kStdTypePageGraphHistogram);
    ASSERT_NE(nullptr, histogram);
    // The remembered tab is a global that outlives a test, so it is set to 0 here and again at the
    // end.
    gLastGraphHistogramOptsPage = 0;
    const uint32_t undo = Undos();
    // Kept to show that pressing OK without touching the column tree leaves the counted columns as
    // they were.
    const std::vector<uint32_t> counted = histogram->GetBinInputColumnIDs();
    std::string title;
    int firstTab = -1;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        // A cast to a reference throws if the view is not a tabbed dialog, so no null check is
        // needed.
        auto& tabs = dynamic_cast<LXTabbedDialog&>(view);
        firstTab = tabs.GetCurrentPage();
        tabs.SetCurrentPage(1);
        TypeIn(view, GGraphHistogramAxesPanel::kBinSizeID, "0.5");
        Click(view, kDialogOKControl);
    });
    DoubleClick(histogram);
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_GRAPH_HISTOGRAM_OPTIONS")), title);
    EXPECT_EQ(0, firstTab);
    EXPECT_EQ(0.5, histogram->GetBinSize());
    EXPECT_EQ(counted, histogram->GetBinInputColumnIDs()) << "the untouched tree counts the same columns";
    EXPECT_EQ(undo + 1, Undos());
    // OK was pressed on tab 1, and that is the tab now remembered.
    EXPECT_EQ(1, gLastGraphHistogramOptsPage);

    // The Options menu's command opens it again on the remembered tab;
    // the title typed there goes to the graph.
    SetNextDialogViewScript([&](LXDialog& view) {
        // Reads the tab and does not change it, so the value shows where the dialog itself opened.
        firstTab = dynamic_cast<LXTabbedDialog&>(view).GetCurrentPage();
        TypeIn(view, GGraphHistogramOptsPanel::kTitleID, "Signal counts");
        Click(view, kDialogOKControl);
    });
    // Nothing is selected anew; the command relies on the histogram the double click above was
    // made on.
    ASSERT_TRUE(DispatchMenuCommand(L"HsOp", false));
    DeliverAllPendingMessages();
    EXPECT_EQ(1, firstTab);
    EXPECT_EQ(L"Signal counts", histogram->graphTitle);
    EXPECT_EQ(undo + 2, Undos());

    // Undo gives the graph its bin size of 1 back.
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    // The first undo takes back the title, this second one the bin size.
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    // Undo puts a new page in place, so both the fixture's page and the histogram pointer are
    // fetched again before use.
    fPage = fBrain.Get()->GetActivePage();
    histogram = Only<GUIGraphHistogram>(kStdTypePageGraphHistogram);
    ASSERT_NE(nullptr, histogram);
    EXPECT_EQ(1.0, histogram->GetBinSize());
    gLastGraphHistogramOptsPage = 0;
}

TEST_F(BinGraphOptionsCallers, ADoubleClickOnTheFFTGraphOpensItsOptionsAndCancelChangesNothing)
{
    auto* fft = Only<GUIGraphFFT>(kStdTypePageGraphFFT);
    ASSERT_NE(nullptr, fft);
    const uint32_t undo = Undos();
    std::string title, base;
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(GGraphFFTOptionsDlg::kBaseColumnID));
        // A missing list gives an empty text, which fails the comparison below without a crash
        // inside the dialog.
        base = combo != nullptr ? std::string(combo->get_active_text()) : std::string();
        // Typed so that Cancel has a change to discard; without an edit the test would prove
        // little.
        TypeIn(view, GGraphFFTOptionsDlg::kTitleID, "never");
        Click(view, kDialogCancelControl);
    });
    DoubleClick(fft);
    EXPECT_EQ("FFT Graph Options", title);
    EXPECT_EQ("Time (s)", base);
    EXPECT_NE(L"never", fft->graphTitle);
    EXPECT_EQ(undo, Undos());
}
// A histogram of the values 1, 2 and 3, drawn on the page.
class HistogramOfThreeValues : public CanvasTest
{
protected:
    // Unlike the other fixture, this one does not reopen the document, since the test itself
    // saves, edits and opens the file.
    HistogramOfThreeValues()
    {
        UseMenuManager();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        // The value 2 stands in two rows, so the tallest bar counts 2, which is the axis maximum
        // the test expects.
        AddNamedColumn(run, L"Count", {1.0, 2.0, 3.0, 2.0});
        auto* graph = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageGraphHistogram, Page()));
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.5, 0.5, 6.0, 4.5));
        graph->Message(kMsgSetUpNewObject, nullptr);
        DeliverAllPendingMessages();
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
    }
    // Looks on the active page because opening the file replaces the page this fixture started
    // with.
    GUIGraphHistogram* Histogram() const
    {
        const std::vector<uint32_t> ids =
            fBrain.Get()->GetActivePage()->GetDescendantIDsOfType(kStdTypePageGraphHistogram);
        return ids.size() == 1 ? dynamic_cast<GUIGraphHistogram*>(FindObjectByID(ids[0])) : nullptr;
    }
    TempFolder fFiles;
};

TEST_F(HistogramOfThreeValues, AReopenedHistogramShowsTheRangeItWasSavedWith)
{
    ASSERT_NE(nullptr, Histogram());
    // File > Save As writes the document; its bin axis is stored as a range
    // of the person's own, wider than an autoscale gives.
    const std::string path = fFiles.Path() + "counts.cmbl";
    // Answers both the Save As and the Open dialog with the same path. The path is captured by
    // value, and the hook is removed once both commands have run.
    SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
    {
        ScriptedDialogs dialogs;
        ChooseFromMenu("FILE", "FSas");
        DeliverAllPendingMessages();
    }
    std::string bytes = ReadFileBytes(path);
    for (auto [tag, value] : {std::pair<std::string, std::string>{"GraphPlotXMin", "-1.5"}, {"GraphPlotXMax", "5.5"}})
    {
        const size_t start = bytes.find("<" + tag + ">");
        ASSERT_NE(std::string::npos, start) << tag;
        const size_t end = bytes.find("</" + tag + ">", start);
        // Replaces from the opening tag up to, but not including, the closing tag, so the closing
        // tag stays and only the stored number changes.
        bytes.replace(start, end - start, "<" + tag + ">" + value);
    }
    // Confirms that the edited bytes went to the very path the hook will give to Open.
    ASSERT_EQ(path, fFiles.WriteFile("counts.cmbl", bytes));

    // File > Open: the graph shows what the file holds.
    {
        ScriptedDialogs dialogs;
        ChooseFromMenu("FILE", "FOpN");
        DeliverAllPendingMessages();
    }
    SetChosenPathHook(nullptr);
    // The opened document has its own page; it must be current and shown before the histogram's
    // axes are read.
    fPage = fBrain.Get()->GetActivePage();
    fPage->Show();
    UntilShown();
    DeliverAllPendingMessages();
    GUIGraphHistogram* histogram = Histogram();
    ASSERT_NE(nullptr, histogram);
    // These are the numbers written into the file. An autoscale on opening would replace them with
    // a narrower range around 1 to 3.
    EXPECT_EQ(-1.5, histogram->GetXMin());
    EXPECT_EQ(5.5, histogram->GetXMax());
    EXPECT_EQ(0.0, histogram->GetAxisMin());
    EXPECT_EQ(2.0, histogram->GetAxisMax());
    // The bars are those of the stored values.
    EXPECT_EQ(histogram->GetBinInputColumnIDs().size(), 1u);
}
}   // namespace
