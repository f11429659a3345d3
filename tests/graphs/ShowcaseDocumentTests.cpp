// A page with one of each kind of graph, analysis box and meter beside a
// table, saved and read again: every object comes back with its links.  The
// file stays in the test's working folder for a person to open.
#include "tests/graphs/BinGraphTestSupport.h"

#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/analysis/GUIHelperData.h"
#include "core/analysis/GUIHelperLegend.h"
#include "core/table/GUITable.h"

namespace
{
// Builds a page in memory, writes it to a file, opens that file and checks what the page then
// holds. Both tests first make runs of sine data, then place page objects that refer to columns by
// ID, and deliver the pending messages before saving. After opening they use no pointer from the
// building phase: objects are found again by type on the page and by ID, and a link counts as kept
// when the ID stored in an object leads to a column of the expected name.
class ShowcaseDocument : public BinGraphTest
{
protected:
    size_t CountOf(int type) const { return Page()->GetDescendantIDsOfType(type).size(); }
    template <class Meter> Meter* AddMeter(const GRealRect& bounds, GColumn* column)
    {
        auto* meter = new Meter(Page());
        meter->SetXBounds(bounds);
        Page()->AppendChild(meter);
        // The link is an ID, not a pointer. The first test reads the same ID from the opened meter
        // and resolves it to a column.
        meter->SetColumnID(column->GetID());
        return meter;
    }
};

TEST_F(ShowcaseDocument, EveryKindOfObjectComesBackFromTheFile)
{
    GColumn* sine = nullptr;
    GDataSet* run = AddSineRun(L"Run 1", 64, 0.1, 2.5, &sine);
    GColumn* level = AddUnitsColumn(run, L"Level", L"cm", {});
    // Rows 0 to 31 hold 1, rows 32 to 47 hold 2 and rows 48 to 63 hold 3, so the column changes
    // value twice and has as many rows as the count of 64 passed for the sine run.
    for (int i = 0; i < 64; ++i)
        level->AppendValue(i < 32 ? 1.0 : (i < 48 ? 2.0 : 3.0));
    sine->SetColor(GColor(0xFFFF, 0, 0));
    level->SetColor(GColor(0, 0, 0xFFFF));

    const GRealRect page = Page()->GetXBounds();
    const double w = page.GetWidth();
    const double h = page.GetHeight();
    // Every rectangle below is a fraction of the page size. On a page of zero width they would all
    // collapse, so the test stops here instead of failing later for a less obvious reason.
    ASSERT_GT(w, 0.0);
    // Turns fractions of the page into page coordinates. On a page 10 wide and 8 high, At(0.27,
    // 0.01, 0.62, 0.49) gives (2.7, 0.08, 6.2, 3.92). The table takes the left quarter, two graphs
    // the middle band and the histogram and meters the right.
    auto At = [&](double l, double t, double r, double b) { return GRealRect(l * w, t * h, r * w, b * h); };

    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    ASSERT_NE(table, nullptr);
    Page()->AppendChild(table);
    table->SetXBounds(At(0.01, 0.01, 0.26, 0.98));
    table->SetShownColumns({run->GetTimeColumnID(), sine->GetID(), level->GetID()}, true);

    GUIGraph2D* cartesian = AddGraph(At(0.27, 0.01, 0.62, 0.49));
    cartesian->SetBaseColumnID(run->GetTimeColumnID(), true);
    // The trace has to exist before the two analysis commands below: the command tests show 218
    // and 220 enabled for a graph with a column trace, and 220 disabled for an empty graph.
    ASSERT_TRUE(cartesian->AddTrace(sine->GetID(), 0));
    cartesian->SetXAutoscaleMode(2);
    cartesian->yAutoscaleMode = 2;
    cartesian->SetXMin(0.0, true);
    // 6.4 is 64 times 0.1, the two numbers passed to AddSineRun.
    cartesian->SetXMax(6.4, true);
    cartesian->SetYMin(-1.2, true, true);
    cartesian->SetYMax(1.2, true, true);
    ASSERT_TRUE(cartesian->DoAnalysisCommand(218));   // integral
    ASSERT_TRUE(cartesian->DoAnalysisCommand(220));   // statistics
    auto* legend = dynamic_cast<GUIHelperLegend*>(CreateUIObjectByType(kStdTypePageHelperLegend, Page()));
    ASSERT_NE(legend, nullptr);
    // The legend is attached to the graph, not to the page. CountOf still has to find it, because
    // it asks the page for descendants of the type and not just for direct children.
    cartesian->AddSubordinateObject(legend);
    legend->SetInitialBounds();
    cartesian->showLegend = true;

    GUIGraphFFT* fft = NewFFT();
    ASSERT_NE(fft, nullptr);
    fft->SetXBounds(At(0.27, 0.51, 0.62, 0.98));
    // The two inputs are given in different ways: the first as a text made of a string table entry
    // and a unit, the second as a list of column IDs.
    fft->ChangeColumnInputs(GetStringByKey(L"IDSX_TIME") + L" (s)", {sine->GetID()});
    GUIGraphHistogram* histogram = NewHistogram();
    ASSERT_NE(histogram, nullptr);
    histogram->SetXBounds(At(0.63, 0.01, 0.99, 0.49));

    AddMeter<GUIDigitalMeter>(At(0.63, 0.52, 0.80, 0.70), sine);
    AddMeter<GUIGauge>(At(0.63, 0.72, 0.80, 0.98), level);
    // Work queued by the steps above is done before the objects are counted and the file is
    // written.
    DeliverAllPendingMessages();

    const std::vector<int> kinds = {kStdTypePageTable,
                                    kStdTypePageGraphCartesian,
                                    kStdTypePageGraphFFT,
                                    kStdTypePageGraphHistogram,
                                    kStdTypePageHelperDataIntegral,
                                    kStdTypePageHelperDataStatistics,
                                    kStdTypePageHelperLegend,
                                    kStdTypePageDigitalMeter,
                                    kStdTypePageGauge};
    // Runs parallel to kinds by index, so both loops below compare entry i with type i and the
    // order of the list is free.
    std::vector<size_t> before;
    for (int kind : kinds)
        before.push_back(CountOf(kind));
    // Requiring exactly one of each kind matters for the later comparison: an object that was
    // never created would give 0 before and 0 after, and the equality alone would pass.
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(before[i], 1u) << "kind " << kinds[i];

    // The working folder is the test's own.
    ASSERT_TRUE(Save("Showcase.cmbl"));
    ASSERT_TRUE(Open("Showcase.cmbl"));

    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(CountOf(kinds[i]), before[i]) << "kind " << kinds[i];
    const std::vector<uint32_t> meters = Page()->GetDescendantIDsOfType(kStdTypePageDigitalMeter);
    ASSERT_EQ(meters.size(), 1u);
    auto* meter = dynamic_cast<GUIDigitalMeter*>(FindObjectByID(meters[0]));
    ASSERT_NE(meter, nullptr);
    auto* linked = dynamic_cast<GColumn*>(FindObjectByID(meter->GetColumnID()));
    ASSERT_NE(linked, nullptr) << "the meter keeps its column through the file";
    // The page also has a gauge on the Level column, so comparing the name shows that the meter
    // came back with its own column and not merely with some column.
    EXPECT_EQ(linked->GetName(), L"Sine");
    const std::vector<uint32_t> boxes = Page()->GetDescendantIDsOfType(kStdTypePageHelperDataStatistics);
    ASSERT_EQ(boxes.size(), 1u);
    auto* statistics = dynamic_cast<GUIHelperData*>(FindObjectByID(boxes[0]));
    ASSERT_NE(statistics, nullptr);
    // The statistics box stores the ID of the column it analyses. The cast gives null if that ID
    // leads to nothing or to an object that is not a column.
    auto* traced = dynamic_cast<GColumn*>(FindObjectByID(statistics->traceColumnID));
    ASSERT_NE(traced, nullptr);
    EXPECT_EQ(traced->GetName(), L"Sine");
}
// Two runs in one table and one graph with its legend, for a person to
// rename, sort and analyse.
TEST_F(ShowcaseDocument, TwoRunsComeBackInTheirTableAndGraph)
{
    GColumn* first = nullptr;
    GColumn* second = nullptr;
    GDataSet* run1 = AddSineRun(L"Run 1", 40, 0.1, 0.5, &first);
    GDataSet* run2 = AddSineRun(L"Run 2", 40, 0.1, 0.8, &second);
    first->SetColor(GColor(0xFFFF, 0, 0));
    second->SetColor(GColor(0, 0, 0xFFFF));
    const GRealRect page = Page()->GetXBounds();
    const double w = page.GetWidth();
    const double h = page.GetHeight();
    ASSERT_GT(w, 0.0);
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    ASSERT_NE(table, nullptr);
    Page()->AppendChild(table);
    table->SetXBounds(GRealRect(0.01 * w, 0.01 * h, 0.40 * w, 0.98 * h));
    // Each run has its own time column, so the table shows four columns, time and sine for one run
    // after the other.
    table->SetShownColumns({run1->GetTimeColumnID(), first->GetID(), run2->GetTimeColumnID(), second->GetID()}, true);
    GUIGraph2D* graph = AddGraph(GRealRect(0.42 * w, 0.01 * h, 0.99 * w, 0.98 * h));
    graph->SetBaseColumnID(run1->GetTimeColumnID(), true);
    // The first trace passes 0 and names no base column of its own, the graph's base being run1's
    // time column. The second names run2's time column, so its values are paired with the times of
    // their own run.
    ASSERT_TRUE(graph->AddTrace(first->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(second->GetID(), run2->GetTimeColumnID()));
    graph->SetXMin(0.0, true);
    graph->SetXMax(4.0, true);
    graph->SetYMin(-1.2, true, true);
    graph->SetYMax(1.2, true, true);
    auto* legend = dynamic_cast<GUIHelperLegend*>(CreateUIObjectByType(kStdTypePageHelperLegend, Page()));
    ASSERT_NE(legend, nullptr);
    graph->AddSubordinateObject(legend);
    legend->SetInitialBounds();
    graph->showLegend = true;
    DeliverAllPendingMessages();

    ASSERT_TRUE(Save("TwoRuns.cmbl"));
    ASSERT_TRUE(Open("TwoRuns.cmbl"));
    EXPECT_EQ(CountOf(kStdTypePageTable), 1u);
    const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(graphs.size(), 1u);
    auto* read = dynamic_cast<GUIGraph2D*>(FindObjectByID(graphs[0]));
    ASSERT_NE(read, nullptr);
    // One trace per run. The check uses the graph read from the file, not the pointer that was
    // filled above.
    EXPECT_EQ(read->traces.size(), 2u);
}
}  // namespace
