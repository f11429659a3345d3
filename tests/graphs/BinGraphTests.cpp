// Graphs with bins: the bins and snapping, the life of the bin data source,
// drops, stored tags old and new, copies, undo and ID remaps across a
// rebuild of the bin data set.
#include "tests/graphs/BinGraphTestSupport.h"

#include "core/pages/GDragInfo.h"
#include "core/foundation/GHooks.h"

#include <limits>

namespace
{
// Drives histogram and FFT graphs through the path their data takes: input columns go into a bulk
// source, the source fills a bin data set with (bins, counts) or (frequency, amplitude) column
// pairs, and the graph plots those pairs as traces. A graph holds the source by ID and reaches the
// data set through it, so the tests compare IDs to tell a kept object from a rebuilt one. Changes
// to inputs or options travel as messages, which is why most tests deliver the pending ones before
// reading columns. The fixture adds nothing to its base but the suite name.
class BinGraphs : public BinGraphTest
{
};

// Snapping rounds down to a bin's start, counted from binDivide in steps of binSize. With the
// defaults, size 1 and divide 0.5, 2.3 lies 1.8 bins above 0.5, so it falls in bin 1, which starts
// at 1.5. The centre is half a bin further, at 2.0.
TEST_F(BinGraphs, DefaultBinsSnapToTheirStartsAndCentres)
{
    GUIGraphHistogram* graph = NewHistogram();
    struct Case
    {
        double x, start, centre;
    };
    // 2.5 sits exactly on an edge and belongs to the bin above it. -0.7 checks that rounding goes
    // down and not towards zero: it is -1.2 bins from 0.5, which gives bin -2 and the start -1.5.
    for (const Case& c : {Case{2.3, 1.5, 2.0}, Case{2.5, 2.5, 3.0}, Case{-0.7, -1.5, -1.0}, Case{0.5, 0.5, 1.0}})
    {
        EXPECT_DOUBLE_EQ(graph->SnapXToGraph(c.x), c.start) << c.x;
        EXPECT_DOUBLE_EQ(graph->GetBinCenter(c.x), c.centre) << c.x;
    }
    // Two x values count as equal when they share a bin. 1.0 and 1.49 both lie in the bin from 0.5
    // up to 1.5, while 1.5 itself opens the next one.
    EXPECT_TRUE(graph->AreXValuesEqual(1.0, 1.49));
    EXPECT_FALSE(graph->AreXValuesEqual(1.0, 1.5));
    graph->binSize = 0.25;
    graph->binDivide = 0.0;
    // 0.3 / 0.25 is 1.2, so the value falls in bin 1, from 0.25 to 0.5, with its centre at 0.375.
    EXPECT_DOUBLE_EQ(graph->SnapXToGraph(0.3), 0.25);
    EXPECT_DOUBLE_EQ(graph->GetBinCenter(0.3), 0.375);
    EXPECT_FALSE(graph->AllowsTangent());
    EXPECT_FALSE(graph->CanInterpolate());
    EXPECT_FALSE(graph->IsEnabledForMessage(215));
    EXPECT_FALSE(graph->IsEnabledForMessage(234));
    EXPECT_TRUE(graph->IsEnabledForMessage(218));
}

// The last column of the run is the input here, not Time, and the title, traces and colour follow
// from that choice. The same graph is then given other bins to show that the counts are worked out
// again from the input.
TEST_F(BinGraphs, ANewHistogramCountsTheLastColumnOfTheLatestRun)
{
    GDataSet* run = AddDataSet(L"Run 1");
    AddColumn(run, L"Time", {0, 1, 2, 3, 4, 5, 6});
    GColumn* values = AddColumn(run, L"Height", {0.9, 1.1, 2.0, 2.2, 1.8, 3.49, -0.2});
    GUIGraphHistogram* graph = NewHistogram();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetBinInputColumnIDs(), (std::vector<uint32_t>{values->GetID()}));
    EXPECT_EQ(graph->graphTitle, S(L"IDSX_HISTOGRAM_TITLE"));
    const std::vector<GTracePair> pairs = graph->GetTraceIDPairs();
    ASSERT_EQ(pairs.size(), 1u);
    // The first column of a pair holds bin centres and the second the counts. -0.2 falls in the
    // bin around 0; 0.9 and 1.1 in the one around 1; 2.0, 2.2 and 1.8 around 2; 3.49 stays just
    // below the edge at 3.5 and counts for 3.
    EXPECT_EQ(Values(pairs[0].first), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(Values(pairs[0].second), (std::vector<double>{1, 2, 3, 1}));
    EXPECT_EQ(graph->GetBinBaseColumnID(), pairs[0].first);
    // The outputs are drawn: the 2-D graph's queries see them.
    EXPECT_TRUE(graph->IsYPlotted(pairs[0].second));
    EXPECT_EQ(graph->GetTracePairs(true).size(), 1u);
    // The outputs take the input's colour.
    EXPECT_EQ(Column(pairs[0].second)->GetColor(), values->GetColor());

    // Wider bins starting at 0 recount.
    SGUIGraphHistogramOptions options = graph->GetSGUIGraphHistogramOptions();
    options.binSize = 2.0;
    options.binDivide = 0.0;
    graph->SetSGUIGraphHistogramOptions(options, false);
    DeliverAllPendingMessages();
    const std::vector<GTracePair> wider = graph->GetTraceIDPairs();
    ASSERT_EQ(wider.size(), 1u);
    // Bins of 2 from 0 put -0.2 in -2 to 0, then 0.9, 1.1 and 1.8 in 0 to 2, then 2.0, 2.2 and
    // 3.49 in 2 to 4. 2.0 goes to the upper bin because it is that bin's start. A bin below
    // binDivide is made when a value needs it, hence the centre -1.
    EXPECT_EQ(Values(wider[0].first), (std::vector<double>{-1, 1, 3}));
    EXPECT_EQ(Values(wider[0].second), (std::vector<double>{1, 3, 3}));

    // A second histogram is numbered: the first one's data set bears the name.
    GUIGraphHistogram* second = NewHistogram();
    EXPECT_EQ(second->graphTitle, S(L"IDSX_HISTOGRAM_TITLE") + S(L"IDSX_SPACE") + L"2");
}

TEST_F(BinGraphs, AnUnpairedColumnInTheBinDataSetIsLeftOutOfTheXTitle)
{
    GDataSet* run = AddDataSet(L"Run 1");
    AddColumn(run, L"Time", {0, 1, 2, 3});
    AddColumn(run, L"Height", {0.9, 1.1, 2.0, 2.2});
    GUIGraphHistogram* graph = NewHistogram();
    ASSERT_NE(graph, nullptr);
    // With no label of its own the graph builds the x title from the columns of the bin data set,
    // which is the path under test.
    graph->xLabel.clear();
    GDataSet* bins = World()->GetDataSetByID(graph->QueryBinSource());
    ASSERT_NE(bins, nullptr);
    GraphImage image;
    const GFontSpec font;
    // Asks the graph afresh on each call, so the same lambda gives the titles before and after the
    // stray column is added.
    auto texts = [&]() {
        std::vector<cppstring> shown;
        for (const GXDisplayString& text : graph->GetXAxisDisplayStrings(&image.context, 5.0, font))
            shown.push_back(text.text);
        return shown;
    };
    const std::vector<cppstring> paired = texts();
    // Two empty lists would compare equal below and prove nothing, so there must be a title to
    // start with.
    ASSERT_FALSE(paired.empty());
    // A damaged document: one column more than whole (bins, counts) pairs.
    AddColumn(bins, L"Stray", {1});
    EXPECT_EQ(texts(), paired);
}

// 64 samples 0.1 s apart span 6.4 s, so neighbouring frequencies are at most 1 / 6.4 = 0.15625 Hz
// apart. 2.5 Hz is 16 such steps, which puts the sine on one of the output frequencies and lets
// its bin centre be checked closely.
TEST_F(BinGraphs, TheFFTOfASinePeaksInTheBinOfItsFrequency)
{
    GColumn* sine = nullptr;
    AddSineRun(L"Run 1", 64, 0.1, 2.5, &sine);
    GUIGraphFFT* graph = NewFFT();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->baseColumnName, S(L"IDSX_TIME") + L" (s)");
    ASSERT_EQ(graph->GetValueColumnIDs(), (std::vector<uint32_t>{sine->GetID()}));
    const std::vector<GTracePair> pairs = graph->GetTraceIDPairs();
    ASSERT_EQ(pairs.size(), 1u);
    const std::vector<double> frequencies = Values(pairs[0].first);
    const std::vector<double> amplitudes = Values(pairs[0].second);
    ASSERT_GE(frequencies.size(), 3u);
    ASSERT_EQ(frequencies.size(), amplitudes.size());
    const size_t peak = size_t(std::max_element(amplitudes.begin(), amplitudes.end()) - amplitudes.begin());

    // One bin per frequency step, centred on the frequencies.
    const double step = frequencies[1] - frequencies[0];
    EXPECT_GT(step, 0.0);
    // A finer step than 1 / 6.4 is accepted; the small allowance covers rounding in the stored
    // frequencies.
    EXPECT_LE(step, 1.0 / 6.4 + 1e-9);
    EXPECT_DOUBLE_EQ(graph->GetBinSize(), step);
    // The bins start half a step below the first frequency, so that the frequencies become bin
    // centres and not bin edges.
    EXPECT_DOUBLE_EQ(graph->GetBinDivide(), frequencies[0] - step / 2.0);
    EXPECT_NEAR(graph->GetBinCenter(2.5), 2.5, 1e-9);
    // The peak is compared by bin and not by value, so it may differ from 2.5 by rounding but not
    // by a whole step.
    EXPECT_TRUE(graph->AreXValuesEqual(frequencies[peak], 2.5)) << frequencies[peak];
    // A quarter step above the peak is still inside the peak's bin, so snapping returns that bin's
    // start, half a step below the peak.
    EXPECT_DOUBLE_EQ(graph->SnapXToGraph(frequencies[peak] + step / 4.0), frequencies[peak] - step / 2.0);
}

// An FFT graph works out its bin size and divide from the frequency column itself, so the test
// overwrites that column's cells and reads the bins again at once, with no messages delivered in
// between.
TEST_F(BinGraphs, FFTBinsComeFromTheFirstFrequencyColumn)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddColumn(run, L"Time", {0, 1, 2, 3});
    GColumn* value = AddColumn(run, L"V", {0, 1, 0, 1});
    GUIGraphFFT* graph = NewFFT();
    ASSERT_NE(graph, nullptr);
    GBulkSource* source = graph->GetBinSource();
    ASSERT_NE(source, nullptr);
    // FFT inputs are stored as base and value IDs in turn, so the order here is part of what the
    // graph relies on.
    ASSERT_EQ(source->inputIDs, (std::vector<uint32_t>{time->GetID(), value->GetID()}));
    GColumn* frequency = Column(source->outputIDs[0]);
    ASSERT_NE(frequency, nullptr);
    // SetValuesFrom is given fewer values in the second round than in the first. Without clearing,
    // the old 0.5, 1.0 and 1.5 could stay in the rows after the 3.0 and still supply a step.
    frequency->ClearCells(true);
    frequency->SetValuesFrom(0, {0.0, 0.5, 1.0, 1.5});
    EXPECT_DOUBLE_EQ(graph->GetBinSize(), 0.5);
    // The step is 0.5 - 0.0, and the divide is the first frequency less half of it: 0.0 - 0.25.
    EXPECT_DOUBLE_EQ(graph->GetBinDivide(), -0.25);
    frequency->ClearCells(true);
    frequency->SetValuesFrom(0, {3.0});
    // One frequency gives no difference to take, so the size falls back to 1 and the divide
    // becomes 3.0 - 0.5.
    EXPECT_DOUBLE_EQ(graph->GetBinSize(), 1.0);
    EXPECT_DOUBLE_EQ(graph->GetBinDivide(), 2.5);
}

// A drop adds the columns that are not yet inputs, after the existing ones. AcceptDragData answers
// false even when it has added something, so its result can't be used to tell whether the graph
// changed; the undo count and the input list show that.
TEST_F(BinGraphs, DropsAddNewInputsAsOneUndoStepAndAnswerFalse)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* a = AddColumn(run, L"A", {1, 2, 2});
    GColumn* b = AddColumn(run, L"B", {5, 5, 6});
    GUIGraphHistogram* graph = NewHistogram();
    ASSERT_EQ(graph->GetBinInputColumnIDs(), (std::vector<uint32_t>{b->GetID()}));
    // The answer is no for a column that is already an input, and no for a new column when the
    // first argument is 1 instead of 2. A data set's ID stands for its columns, so the run is
    // accepted because A is still new.
    EXPECT_FALSE(graph->DropAddsNewColumns(2, {b->GetID()}));
    EXPECT_FALSE(graph->DropAddsNewColumns(1, {a->GetID()}));
    EXPECT_TRUE(graph->DropAddsNewColumns(2, {run->GetID()}));

    const uint32_t undoSteps = fBrain.Get()->GetUndoCount();
    EXPECT_FALSE(graph->AcceptDragData(2, {b->GetID()}, GRealPoint()));
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoSteps) << "nothing new: no undo step";

    EXPECT_FALSE(graph->AcceptDragData(2, {run->GetID()}, GRealPoint()));
    DeliverAllPendingMessages();
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoSteps + 1);
    // The run brings both A and B, but B is skipped as a duplicate and A goes behind it. A's
    // counts, one 1 and two 2s, therefore appear in the second pair.
    EXPECT_EQ(graph->GetBinInputColumnIDs(), (std::vector<uint32_t>{b->GetID(), a->GetID()}));
    const std::vector<GTracePair> pairs = graph->GetTraceIDPairs();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(Values(pairs[1].second), (std::vector<double>{1, 2}));

    // The page's drop goes the same way.
    GColumn* c = AddColumn(run, L"C", {7});
    GDragInfo drag;
    drag.SetIDs({c->GetID()});
    EXPECT_TRUE(graph->XDragOperationAllowedInArea(&drag, kAreaGraph2DDataArea, GXMouseEvent()));
    EXPECT_TRUE(graph->XDragPerformDropInArea(&drag, kAreaGraph2DDataArea));
    EXPECT_TRUE(graph->IsBinInputColumn(c->GetID()));
    // Once C is an input the same drag has nothing left to add, so the page is told no.
    EXPECT_FALSE(graph->XDragOperationAllowedInArea(&drag, kAreaGraph2DDataArea, GXMouseEvent()));
}

// The input list is compared with its order. An equal list leaves the bin data set alone; a
// reordered one replaces the data set under a new ID while the source object keeps its own. Code
// that holds the data set's ID across a change of inputs is left with an ID that finds nothing.
TEST_F(BinGraphs, SettingTheSameInputsKeepsTheBinDataSetAndOthersRebuildIt)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* a = AddColumn(run, L"A", {1, 2, 2});
    GColumn* b = AddColumn(run, L"B", {5, 5, 6});
    GUIGraphHistogram* graph = NewHistogram();
    graph->SetBinInputColumns({a->GetID(), b->GetID()});
    DeliverAllPendingMessages();
    const uint32_t dataSet = graph->QueryBinSource();
    const uint32_t source = graph->binDataSourceID;
    ASSERT_NE(dataSet, 0u);
    graph->SetBinInputColumns({a->GetID(), b->GetID()});
    EXPECT_EQ(graph->QueryBinSource(), dataSet);

    graph->SetBinInputColumns({b->GetID(), a->GetID()});
    DeliverAllPendingMessages();
    EXPECT_EQ(graph->binDataSourceID, source) << "the source stays";
    EXPECT_NE(graph->QueryBinSource(), dataSet);
    EXPECT_EQ(FindObjectByID(dataSet), nullptr) << "the old bin data set is gone";
    EXPECT_EQ(graph->GetBinInputColumnIDs(), (std::vector<uint32_t>{b->GetID(), a->GetID()}));
    const std::vector<GTracePair> pairs = graph->GetTraceIDPairs();
    ASSERT_EQ(pairs.size(), 2u);
    // B comes first now: two 5s and one 6.
    EXPECT_EQ(Values(pairs[0].second), (std::vector<double>{2, 1}));

    // Deleting an input rebuilds from the rest; deleting another column changes nothing.
    GColumn* c = AddColumn(run, L"C", {9});
    const uint32_t rebuilt = graph->QueryBinSource();
    run->DeleteChildByID(c->GetID());
    EXPECT_EQ(graph->QueryBinSource(), rebuilt);
    run->DeleteChildByID(b->GetID());
    DeliverAllPendingMessages();
    EXPECT_EQ(graph->GetBinInputColumnIDs(), (std::vector<uint32_t>{a->GetID()}));
    EXPECT_EQ(graph->GetTraceIDPairs().size(), 1u);
}

// The two inputs have different count columns, B {2, 1, 1} against two bins for A, so the counts
// show which input the restored graph really uses and not just which one it names.
TEST_F(BinGraphs, UndoBringsBackTheBinDataSetThatARebuildReplaced)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* a = AddColumn(run, L"A", {1, 2, 2});
    // Kept as a number because the object behind the pointer may be replaced during undo.
    const uint32_t aID = a->GetID();
    AddColumn(run, L"B", {5, 5, 6, 7});
    GUIGraphHistogram* graph = NewHistogram();
    const uint32_t graphID = graph->GetID();
    // Recorded before the inputs change, so that the undo below has the state with B to go back
    // to.
    fBrain.Get()->RecordComboUndo(L"Histogram Options", true, false);

    graph->SetBinInputColumns({aID});
    DeliverAllPendingMessages();
    ASSERT_EQ(graph->GetBinInputColumnIDs(), (std::vector<uint32_t>{aID}));

    fBrain.Get()->DoAppUndo();
    DeliverAllPendingMessages();
    auto* restored = dynamic_cast<GUIGraphHistogram*>(FindObjectByID(graphID));
    // Undo may bring the graph back under another ID. It is then found by type, which is clear
    // because the page must hold exactly one histogram.
    if (restored == nullptr)
    {
        const std::vector<uint32_t> histograms = Page()->GetDescendantIDsOfType(kStdTypePageGraphHistogram);
        ASSERT_EQ(histograms.size(), 1u);
        restored = dynamic_cast<GUIGraphHistogram*>(FindObjectByID(histograms[0]));
    }
    ASSERT_NE(restored, nullptr);
    ASSERT_NE(restored->GetBinSource(), nullptr);
    const std::vector<uint32_t> inputs = restored->GetBinInputColumnIDs();
    ASSERT_EQ(inputs.size(), 1u);
    auto* input = Column(inputs[0]);
    ASSERT_NE(input, nullptr);
    // The input is recognised by name, since column IDs may also differ after the undo.
    EXPECT_EQ(input->GetName(), L"B");
    const std::vector<GTracePair> pairs = restored->GetTraceIDPairs();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(Values(pairs[0].second), (std::vector<double>{2, 1, 1}));
    EXPECT_NE(restored->QueryBinSource(), 0u);
    // One input makes one pair of columns. More than two would mean that columns of the replaced
    // data set had been kept beside the restored ones.
    EXPECT_EQ(World()->GetDataSetByID(restored->QueryBinSource())->GetColumnIDs(true).size(), 2u);

    // And redo gives the rebuilt one again.
    fBrain.Get()->DoAppRedo();
    DeliverAllPendingMessages();
    const std::vector<uint32_t> histograms = Page()->GetDescendantIDsOfType(kStdTypePageGraphHistogram);
    ASSERT_EQ(histograms.size(), 1u);
    auto* redone = dynamic_cast<GUIGraphHistogram*>(FindObjectByID(histograms[0]));
    ASSERT_NE(redone, nullptr);
    const std::vector<uint32_t> redoneInputs = redone->GetBinInputColumnIDs();
    ASSERT_EQ(redoneInputs.size(), 1u);
    EXPECT_EQ(Column(redoneInputs[0])->GetName(), L"A");
    EXPECT_EQ(redone->GetTraceIDPairs().size(), 1u);
}

// The graph holds its source as a plain ID, so it must follow when that ID is changed. A remap
// pair gives the old ID first and the new one second, and the graph reacts when the old one
// matches its own.
TEST_F(BinGraphs, RemappedIDsReachTheSourceIDAndTheDerivedTraces)
{
    GDataSet* run = AddDataSet(L"Run 1");
    AddColumn(run, L"A", {1, 2, 2});
    GUIGraphHistogram* graph = NewHistogram();
    GBulkSource* source = graph->GetBinSource();
    ASSERT_NE(source, nullptr);
    const uint32_t oldID = source->GetID();

    // A document read over living objects: the source's stored ID is
    // remapped and the graph follows.
    const cppstring element = Written(graph);
    auto* copy = new GUIGraphHistogram(Page());
    Page()->AppendChild(copy);
    // Reading the element stores the source's ID as written, so the copy points to the same source
    // as the original until the remap message arrives.
    ReadInto(copy, element);
    EXPECT_EQ(copy->binDataSourceID, oldID);
    GObjectIDPair pair{oldID, 987654u};
    copy->Message(kMsgRemapID, &pair);
    EXPECT_EQ(copy->binDataSourceID, 987654u);
    GObjectIDPair other{12345u, 5u};
    copy->Message(kMsgRemapID, &other);
    EXPECT_EQ(copy->binDataSourceID, 987654u);
    // A pair that starts from 0 must not touch a graph that has a source.
    GObjectIDPair none{0u, 5u};
    graph->Message(kMsgRemapID, &none);
    EXPECT_EQ(graph->binDataSourceID, oldID);
}

// No source has been made for ID 77 here: the graph keeps the number as read, and its bin size and
// divide then come from the stored values.
TEST_F(BinGraphs, TheOlderHistogramTagsReadAsTheCurrentOnes)
{
    const cppstring older =
        L"<PageGraphHistogram>\n"
        L"<GraphPlotHistogramGraphDataSource>77</GraphPlotHistogramGraphDataSource>\n"
        L"<GraphPlotHistogramBinSize>0.25</GraphPlotHistogramBinSize>\n"
        L"<GraphPlotHistogramBinDivide>0.125</GraphPlotHistogramBinDivide>\n"
        L"<GraphPlotHistogramBinLabel>Heights</GraphPlotHistogramBinLabel>\n"
        L"<GraphPlotHistogramCountsLabel>How many</GraphPlotHistogramCountsLabel>\n"
        L"<GraphPlotHistogramBinAxisAutoscale>2</GraphPlotHistogramBinAxisAutoscale>\n"
        L"<GraphPlotHistogramBinAxisMin>-3</GraphPlotHistogramBinAxisMin>\n"
        L"<GraphPlotHistogramBinAxisMax>12</GraphPlotHistogramBinAxisMax>\n"
        L"<GraphPlotHistogramCountsAxisAutoscale>2</GraphPlotHistogramCountsAxisAutoscale>\n"
        L"<GraphPlotHistogramCountsAxisMin>1</GraphPlotHistogramCountsAxisMin>\n"
        L"<GraphPlotHistogramCountsAxisMax>40</GraphPlotHistogramCountsAxisMax>\n"
        L"<GraphPlotHistogramStackColumns>1</GraphPlotHistogramStackColumns>\n"
        L"<GraphBarGraph>0</GraphBarGraph>\n"
        L"<GraphShowPointProtectors>1</GraphShowPointProtectors>\n"
        L"</PageGraphHistogram>\n";
    auto* graph = new GUIGraphHistogram(Page());
    Page()->AppendChild(graph);
    ReadInto(graph, older);
    EXPECT_EQ(graph->binDataSourceID, 77u);
    EXPECT_DOUBLE_EQ(graph->GetBinSize(), 0.25);
    EXPECT_DOUBLE_EQ(graph->GetBinDivide(), 0.125);
    EXPECT_EQ(graph->xLabel, L"Heights");
    EXPECT_EQ(graph->yLabel, L"How many");
    EXPECT_EQ(graph->GetXAutoscaleMode(), 2);
    EXPECT_EQ(graph->yAutoscaleMode, 2);
    EXPECT_DOUBLE_EQ(graph->GetXMin(), -3.0);
    EXPECT_DOUBLE_EQ(graph->GetXMax(), 12.0);
    EXPECT_DOUBLE_EQ(graph->yAxis.min, 1.0);
    EXPECT_DOUBLE_EQ(graph->yAxis.max, 40.0);
    EXPECT_TRUE(graph->stackColumns);
    // The element says 0 for bars and 1 for point protectors, and neither is taken over, because a
    // histogram keeps its own setting for both.
    EXPECT_TRUE(graph->barGraph) << "bars stay on";
    EXPECT_FALSE(graph->showPointProtectors) << "protectors stay off";

    // Written again in the current form, it reads the same.
    const cppstring current = Written(graph);
    EXPECT_NE(current.find(L"<BinGraphDataSource>77</BinGraphDataSource>"), cppstring::npos) << current;
    // This prefix is shared by the older size, divide, label and axis tags, so one search covers
    // them.
    EXPECT_EQ(current.find(L"GraphPlotHistogramBin"), cppstring::npos);
    EXPECT_NE(current.find(L"<FFTShowPeakFrequency>0</FFTShowPeakFrequency>"), cppstring::npos);
    auto* again = new GUIGraphHistogram(Page());
    Page()->AppendChild(again);
    ReadInto(again, current);
    EXPECT_EQ(again->binDataSourceID, 77u);
    EXPECT_DOUBLE_EQ(again->GetBinSize(), 0.25);
    EXPECT_DOUBLE_EQ(again->GetBinDivide(), 0.125);
    EXPECT_EQ(again->xLabel, L"Heights");
    EXPECT_DOUBLE_EQ(again->GetXMax(), 12.0);
    EXPECT_TRUE(again->stackColumns);
}

// The settings are stored and read without a source or inputs. The region bounds 1.5 and 4.25 are
// exact in binary, so they should come back unchanged.
TEST_F(BinGraphs, FFTSettingsAreStoredAndReadBack)
{
    auto* graph = new GUIGraphFFT(Page());
    Page()->AppendChild(graph);
    graph->showPeakFrequency = true;
    graph->highPassFilter = false;
    graph->window = true;
    graph->baseColumnName = L"Time (s)";
    graph->selectedRegion = true;
    graph->selectedRegionFrom = 1.5;
    graph->selectedRegionTo = 4.25;
    const cppstring element = Written(graph);
    EXPECT_NE(element.find(L"<FFTShowPeakFrequency>1</FFTShowPeakFrequency>"), cppstring::npos) << element;
    auto* read = new GUIGraphFFT(Page());
    Page()->AppendChild(read);
    ReadInto(read, element);
    EXPECT_TRUE(read->GetShowPeakFrequency());
    EXPECT_FALSE(read->highPassFilter);
    EXPECT_TRUE(read->window);
    EXPECT_EQ(read->baseColumnName, L"Time (s)");
    EXPECT_TRUE(read->selectedRegion);
    EXPECT_DOUBLE_EQ(read->selectedRegionFrom, 1.5);
    EXPECT_DOUBLE_EQ(read->selectedRegionTo, 4.25);

    auto* odd = new GUIGraphFFT(Page());
    Page()->AppendChild(odd);
    // A flag needs a proper 1 to be on: neither 2 nor the word yes turns one on.
    ReadInto(odd, L"<PageGraphFFT>\n<FFTWindow>2</FFTWindow>\n<FFTShowPeakFrequency>yes</FFTShowPeakFrequency>\n"
                  L"</PageGraphFFT>\n");
    EXPECT_FALSE(odd->window);
    EXPECT_FALSE(odd->showPeakFrequency);
}

// A copy takes over the source's ID, not a source of its own, so both graphs show the same output
// columns and the number of sources stays as it was. The selected region stays behind with the
// original even though the other FFT settings are copied.
TEST_F(BinGraphs, ACopySharesTheSourceAndAnFFTCopyTakesItsSettingsButNotItsRegion)
{
    AddSineRun(L"Run 1", 32, 0.1, 1.0);
    GUIGraphFFT* graph = NewFFT();
    ASSERT_NE(graph, nullptr);
    graph->showPeakFrequency = true;
    graph->highPassFilter = false;
    graph->selectedRegion = true;
    graph->selectedRegionFrom = 1.0;
    graph->selectedRegionTo = 2.0;
    const size_t sources = fBrain.Get()->GetSourceServer()->GetChildren().size();
    auto* copy = new GUIGraphFFT(Page());
    Page()->AppendChild(copy);
    copy->Copy(graph);
    EXPECT_EQ(copy->binDataSourceID, graph->binDataSourceID);
    EXPECT_EQ(copy->QueryBinSource(), graph->QueryBinSource());
    EXPECT_EQ(fBrain.Get()->GetSourceServer()->GetChildren().size(), sources) << "no source is duplicated";
    EXPECT_EQ(copy->GetTraceIDPairs(), graph->GetTraceIDPairs());
    EXPECT_DOUBLE_EQ(copy->binSize, graph->GetBinSize());
    EXPECT_EQ(copy->baseColumnName, graph->baseColumnName);
    EXPECT_TRUE(copy->showPeakFrequency);
    EXPECT_FALSE(copy->highPassFilter);
    EXPECT_FALSE(copy->selectedRegion);

    // Deleting through the page reports the source and the bin data set as owned.
    GDataObjectIDsRecord owned;
    owned.ownedOnly = true;
    graph->Message(kMsgCollectDataObjectIDs, &owned);
    EXPECT_NE(std::find(owned.ids.begin(), owned.ids.end(), graph->binDataSourceID), owned.ids.end());
    EXPECT_NE(std::find(owned.ids.begin(), owned.ids.end(), graph->QueryBinSource()), owned.ids.end());
    auto* bare = new GUIGraphHistogram(Page());
    Page()->AppendChild(bare);
    GDataObjectIDsRecord none;
    none.ownedOnly = true;
    bare->Message(kMsgCollectDataObjectIDs, &none);
    // A graph without a source still reports its two entries, both 0, so code that goes through
    // the collected IDs has to cope with zeros.
    EXPECT_EQ(none.ids, (std::vector<uint32_t>{0, 0}));
}

// Message 357 carries pairs of an old column and its new counterpart. A histogram looks for its
// value columns and ignores the pair for Time, which is not among its inputs; an FFT needs both
// the base and the value of an input pair, and adds them together at the end.
TEST_F(BinGraphs, AStoredRunAddsItsColumnsBesideTheInputsTheyReplace)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddUnitsColumn(run, L"Time", L"s", {0, 1, 2, 3});
    GColumn* value = AddUnitsColumn(run, L"V", L"V", {0, 1, 0, 1});
    GUIGraphHistogram* histogram = NewHistogram();
    GUIGraphFFT* fft = NewFFT();
    GDataSet* next = AddDataSet(L"Run 2");
    GColumn* time2 = AddUnitsColumn(next, L"Time", L"s", {0, 1, 2, 3});
    GColumn* value2 = AddUnitsColumn(next, L"V", L"V", {1, 1, 0, 1});
    std::vector<GObjectIDPair> stored{{time->GetID(), time2->GetID()}, {value->GetID(), value2->GetID()}};
    // Set by hand so that the message can be seen to clear it.
    histogram->hasSelection = true;
    histogram->Message(357, &stored);
    fft->Message(357, &stored);
    DeliverAllPendingMessages();
    EXPECT_EQ(histogram->GetBinInputColumnIDs(), (std::vector<uint32_t>{value->GetID(), value2->GetID()}));
    EXPECT_FALSE(histogram->hasSelection);
    EXPECT_EQ(histogram->GetTraceIDPairs().size(), 2u);
    EXPECT_EQ(fft->GetBinInputColumnIDs(),
              (std::vector<uint32_t>{time->GetID(), value->GetID(), time2->GetID(), value2->GetID()}));
    EXPECT_EQ(fft->GetTraceIDPairs().size(), 2u);
    // Pairs that do not come whole change nothing.
    std::vector<GObjectIDPair> half{{time->GetID(), 4242u}};
    fft->Message(357, &half);
    EXPECT_EQ(fft->GetBinInputColumnIDs().size(), 4u);
}

// 3.3 lies in the bin from 2.5 to 3.5, so the line belongs at 3.0. Positions are in inches with 72
// pixels to the inch, and the element areas must be laid out before data points can be turned into
// positions.
TEST_F(BinGraphs, TheExamineLineStandsAtTheExaminedBinsCentre)
{
    GUIGraphHistogram* graph = NewHistogram();
    GraphImage image(GRealRect(0.0, 0.0, 8.0, 6.0));
    graph->SetXBounds(GRealRect(0.0, 0.0, 8.0, 6.0));
    graph->ResizeElementAreas(&image.context);
    graph->SetXMin(0.0, false);
    graph->SetXMax(10.0, false);
    graph->examinePoint = GRealPoint(3.3, 0.0);
    graph->XDrawExamineLine(&image.context);
    const GRealRect data = graph->GetDataAreaRect();
    const double y = (data.top + data.bottom) / 2.0;
    const double atCentre = graph->DataPointToPixel(GRealPoint(3.0, 0.0), false).x;
    const double atExamined = graph->DataPointToPixel(GRealPoint(3.3, 0.0), false).x;
    bool inked = false;
    // One pixel to either side is tried as well, since rounding decides which pixel column the
    // line lands on. White, 0xFFFFFFFF, means nothing was drawn there.
    for (double dx : {-1.0 / 72.0, 0.0, 1.0 / 72.0})
        inked = inked || image.PixelAt(GRealPoint(atCentre + dx, y)) != 0xFFFFFFFFu;
    EXPECT_TRUE(inked);
    EXPECT_EQ(image.PixelAt(GRealPoint(atExamined + 3.0 / 72.0, y)), 0xFFFFFFFFu);

    GraphImage outside(GRealRect(0.0, 0.0, 8.0, 6.0));
    graph->examinePoint = GRealPoint(10.2, 0.0);  // its bin's centre, 10, is the edge: drawn
    graph->examinePoint = GRealPoint(10.6, 0.0);  // centre 11: outside
    graph->XDrawExamineLine(&outside.context);
    // Walks the whole width of the data area at half height, one pixel at a time. A fresh image is
    // used because the first one already carries a line.
    for (double px = data.left; px < data.right; px += 1.0 / 72.0)
        ASSERT_EQ(outside.PixelAt(GRealPoint(px, y)), 0xFFFFFFFFu) << px;
}
// With no graph selected, the new FFT takes the run's last column with its time base. With a
// selected graph that has a selection rectangle, it takes that graph's traces and the x range of
// the rectangle.
TEST_F(BinGraphs, ANewFFTTransformsTheSelectedRegionOfACartesianGraphOrTheLastColumn)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddUnitsColumn(run, S(L"IDSX_TIME"), L"s", {0, 1, 2, 3, 4, 5, 6, 7});
    GColumn* a = AddUnitsColumn(run, L"A", L"V", {0, 1, 0, 1, 0, 1, 0, 1});
    GColumn* b = AddUnitsColumn(run, L"B", L"V", {1, 1, 0, 0, 1, 1, 0, 0});
    GUIGraphFFT* plain = NewFFT();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetBinInputColumnIDs(), (std::vector<uint32_t>{time->GetID(), b->GetID()}));
    EXPECT_FALSE(plain->selectedRegion);

    GUIGraph2D* cartesian = AddGraph();
    cartesian->SetBaseColumnID(time->GetID(), true);
    ASSERT_TRUE(cartesian->AddTrace(a->GetID(), 0));
    cartesian->hasSelection = true;
    // The rectangle runs from right to left, 5.0 to 2.0, as a drag in that direction would leave
    // it. The region must still come out in ascending order, from 2.0 to 5.0.
    cartesian->selectionRect = GRealRect(5.0, 0.8, 2.0, 0.1);
    cartesian->SetSelected(true);
    GUIGraphFFT* selected = NewFFT();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetBinInputColumnIDs(),
              (std::vector<uint32_t>{time->GetID(), a->GetID(), time->GetID(), b->GetID()}));
    EXPECT_TRUE(selected->selectedRegion);
    EXPECT_DOUBLE_EQ(selected->selectedRegionFrom, 2.0);
    EXPECT_DOUBLE_EQ(selected->selectedRegionTo, 5.0);
    EXPECT_EQ(selected->GetValueColumnIDs(), (std::vector<uint32_t>{a->GetID(), b->GetID()}));
    EXPECT_EQ(selected->GetTraceIDPairs().size(), 2u);
    EXPECT_EQ(selected->graphTitle, S(L"IDSX_FFT") + S(L"IDSX_SPACE") + L"2");
}

// The second argument of the setter marks initialising. With true the title and the inputs are
// passed over while the other settings are applied; with false the same record is applied in full,
// and the output is rebuilt in the new input's colour.
TEST_F(BinGraphs, TheFFTOptionsRecordIsFilledAndApplied)
{
    GColumn* sine = nullptr;
    GDataSet* run = AddSineRun(L"Run 1", 32, 0.1, 1.0, &sine);
    GColumn* other = AddUnitsColumn(run, L"Other", L"V", std::vector<double>(32, 1.0));
    GUIGraphFFT* graph = NewFFT();
    ASSERT_NE(graph, nullptr);
    SGUIGraphFFTOptions options = graph->GetSGUIGraphFFTOptions();
    EXPECT_TRUE(options.titleSet && options.columnIDsSet && options.baseColumnNameSet && options.windowSet);
    EXPECT_EQ(options.columnIDs, (std::vector<uint32_t>{other->GetID()}));
    EXPECT_EQ(options.baseColumnName, graph->baseColumnName);
    EXPECT_TRUE(options.highPassFilter);
    EXPECT_FALSE(options.showPeakFrequency);

    // Initialising takes neither the title nor the inputs.
    options.title = L"Spectrum";
    options.columnIDs = {sine->GetID()};
    options.showPeakFrequency = true;
    options.window = false;
    graph->SetSGUIGraphFFTOptions(options, true);
    EXPECT_NE(graph->graphTitle, L"Spectrum");
    EXPECT_EQ(graph->GetValueColumnIDs(), (std::vector<uint32_t>{other->GetID()}));
    EXPECT_TRUE(graph->showPeakFrequency);
    EXPECT_FALSE(graph->window);

    graph->SetSGUIGraphFFTOptions(options, false);
    DeliverAllPendingMessages();
    EXPECT_EQ(graph->graphTitle, L"Spectrum");
    EXPECT_EQ(graph->GetValueColumnIDs(), (std::vector<uint32_t>{sine->GetID()}));
    EXPECT_EQ(graph->GetTraceIDPairs().size(), 1u);
    EXPECT_EQ(Column(graph->GetTraceIDPairs()[0].second)->GetColor(), sine->GetColor());

    // Axis titles: the texts of the keys, in black whatever the title colour.
    graph->graphTitleColor = GColor(0xFFFF, 0, 0);
    GraphImage image;
    const GFontSpec font;
    const auto x = graph->GetXAxisDisplayStrings(&image.context, 5.0, font);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x[0].text, S(L"IDSX_FREQUENCY") + S(L"IDSX_FREQUENCY_UNITS"));
    EXPECT_EQ(x[0].color, GColor(0, 0, 0, 0xFFFF, 0));
    EXPECT_GT(x[0].width, 0.0);
    const auto y = graph->GetYAxisDisplayStrings(&image.context, 5.0, font);
    ASSERT_EQ(y.size(), 1u);
    EXPECT_EQ(y[0].text, S(L"IDSX_FFT_AXIS_NAME"));
    EXPECT_EQ(graph->GetRMBMenuName(), S(L"IDSX_RMB_GRAPH_FFT"));
}

// The options record must hold usable numbers whatever the axes contain, because its values are
// applied back to the graph.
TEST_F(BinGraphs, TheHistogramOptionsRecordIsFilledAndApplied)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* a = AddColumn(run, L"A", {1, 2, 2, 3});
    GUIGraphHistogram* graph = NewHistogram();
    graph->xAxis.min = std::numeric_limits<double>::quiet_NaN();
    graph->xAxis.max = std::numeric_limits<double>::infinity();
    graph->yAxis.min = -0.5;
    graph->yAxis.max = 12.9;
    SGUIGraphHistogramOptions options = graph->GetSGUIGraphHistogramOptions();
    // A bin axis limit that is not finite is replaced, NaN in the minimum by 0 and infinity in the
    // maximum by 100. The counts limits are whole numbers and drop their fraction: 12.9 gives 12,
    // and -0.5 gives 0.
    EXPECT_DOUBLE_EQ(options.binAxisMin, 0.0);
    EXPECT_DOUBLE_EQ(options.binAxisMax, 100.0);
    EXPECT_EQ(options.countsAxisMin, 0);
    EXPECT_EQ(options.countsAxisMax, 12);
    EXPECT_TRUE(options.columnIDsSet);
    EXPECT_EQ(options.columnIDs, (std::vector<uint32_t>{a->GetID()}));
    EXPECT_FALSE(options.binLabelSet) << "an empty label is not set";
    EXPECT_FALSE(options.countsLabelSet);

    options.binLabel = L"Heights";
    // The label was empty when the record was filled, so its flag is off and has to be turned on
    // together with the text.
    options.binLabelSet = true;
    options.stackColumns = true;
    options.addNewData = true;
    options.countsAxisAutoscale = 2;
    options.countsAxisMin = 0;
    options.countsAxisMax = 10;
    graph->SetSGUIGraphHistogramOptions(options, false);
    EXPECT_EQ(graph->xLabel, L"Heights");
    EXPECT_TRUE(graph->stackColumns);
    EXPECT_TRUE(graph->GetAddNewData());
    EXPECT_DOUBLE_EQ(graph->yAxis.max, 10.0);

    // Another histogram takes the settings over, not the title or the inputs.
    auto* next = new GUIGraphHistogram(Page());
    Page()->AppendChild(next);
    next->CopyFromMostRecentlyCreated(graph);
    EXPECT_EQ(next->xLabel, L"Heights");
    EXPECT_TRUE(next->stackColumns);
    EXPECT_TRUE(next->GetBinInputColumnIDs().empty());
    EXPECT_NE(next->graphTitle, graph->graphTitle);

    // The titles: the label, else the bin columns; the counts text in black.
    GraphImage image;
    const GFontSpec font;
    EXPECT_EQ(graph->GetXAxisDisplayStrings(&image.context, 5.0, font).at(0).text, L"Heights");
    graph->xLabel.clear();
    EXPECT_FALSE(graph->GetXAxisDisplayStrings(&image.context, 5.0, font).empty());
    // Hiding the bin data set takes away the columns that the x title is made from, while the
    // counts title does not depend on them and stays.
    World()->GetDataSetByID(graph->QueryBinSource())->SetVisible(false);
    EXPECT_TRUE(graph->GetXAxisDisplayStrings(&image.context, 5.0, font).empty());
    const auto counts = graph->GetYAxisDisplayStrings(&image.context, 5.0, font);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].text, S(L"IDSX_COUNTSAXIS_LABEL"));
    EXPECT_EQ(counts[0].color, GColor(0, 0, 0, 0xFFFF, 0));
    EXPECT_EQ(graph->GetRMBMenuName(), S(L"IDSX_RMB_GRAPH_HISTOGRAM"));

    // New columns join a graph that takes new data (85), histogram columns do not.
    GColumn* b = AddColumn(run, L"B", {4});
    // The second ID is the graph's own counts column. Taking it as an input would make the
    // histogram count its own output, so B alone joins, behind A.
    std::vector<uint32_t> added{b->GetID(), graph->GetTraceIDPairs().at(0).second};
    graph->Message(kMsgNewDataObjects, &added);
    DeliverAllPendingMessages();
    EXPECT_EQ(graph->GetBinInputColumnIDs(), (std::vector<uint32_t>{a->GetID(), b->GetID()}));
}
}  // namespace
