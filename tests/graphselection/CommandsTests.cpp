// The graph's answers to the page-object services: which commands it
// enables, striking out and restoring the points of its selection (with the
// broadcasts of the changed columns), the data objects a copy needs, the text
// of a copied selection, the data sets of columns and the emptiness of the plot.
#include "tests/graphselection/GraphSelectionTestSupport.h"

#include "core/sources/GDataSource.h"
#include "core/sources/GFunctionModel.h"
#include "core/graphs/GUIGraphWithBins.h"

namespace
{
// Sends commands and queries to graphs and checks the answers and what happens to the cells behind
// the plot. A trace pairs a base column with a Y column or a function model, and a selection is a
// range of X. Strike and restore turn that range into rows for each trace, change the state of the
// cells in both columns and broadcast the change, which listeners registered on the columns count.
// The tests share one run of six rows and add columns, models and graphs as they need them.
class GraphCommands : public SelectionTest
{
protected:
    // X equals the row number counted from 0, so a selection from 2 to 4 means rows 2 to 4. The Y
    // values include a very large number and a NaN; that NaN is a value in a valid cell, not an
    // empty cell, and shows as 'v' in States.
    GraphCommands()
    {
        run1 = NewDataSet(L"Run 1");
        x1 = NewColumn(run1, L"X", {0, 1, 2, 3, 4, 5});
        y1 = NewColumn(run1, L"Y", {7, -3, 1e6, kNaN, 2, 8});
    }

    // The state of each cell: 'v' valid, 'e' empty, 's' struck out.
    static std::string States(const GColumn* column)
    {
        std::string states;
        // Any state other than valid or empty is written as 's'. A column of one valid, one struck
        // and one empty cell gives "vse".
        for (const GCell& cell : column->GetCells())
            states += cell.state == kCellStateValid ? 'v' : cell.state == kCellStateEmpty ? 'e' : 's';
        return states;
    }

    // A listener counting the broadcasts of one column.
    std::unique_ptr<BroadcastListener> Listen(GColumn* column)
    {
        auto listener = std::make_unique<BroadcastListener>();
        // The column knows the listener by its ID. The caller has to keep the returned pointer as
        // long as it wants to count, since letting it go destroys the listener.
        column->AddBroadcastTo(listener->GetID());
        return listener;
    }

    GDataSet* run1 = nullptr;
    GColumn* x1 = nullptr;
    GColumn* y1 = nullptr;
};

// --- Command enabling ------------------------------------------------------------------------

TEST_F(GraphCommands, CommandsAreEnabledByTracesAndSelection)
{
    GUIGraph2D* empty = NewGraph();
    GUIGraph2D* columns = PlotGraph(x1, y1);
    GFunctionModel* model = run1->AddNewFunctionModel(L"Fit");
    GUIGraph2D* models = NewGraph();
    models->SetBaseColumnID(x1->GetID(), true);
    ASSERT_TRUE(models->AddTrace(model->GetID(), x1->GetID()));
    // This graph has a trace but no pair of columns, which separates commands that need any trace
    // from those that need a column to work on.
    ASSERT_TRUE(models->GetTracePairs(false).empty());

    struct Case
    {
        int message;
        GUIGraph2D* graph;
        bool selected;
        bool enabled;
    };
    // Messages 26 and 27 follow the selection alone, even on a graph without traces. 212, 215, 218
    // and 225 are on for column traces and off for a model, while 219 is the reverse. 221, 238 and
    // 239 are on for the empty graph too.
    const Case cases[] = {
        {26, columns, false, false}, {27, columns, false, false}, {26, columns, true, true},
        {27, columns, true, true},   {26, models, true, true},     {27, empty, true, true},
        {212, columns, false, true}, {212, models, false, false},  {212, empty, false, false},
        {215, columns, false, true}, {215, models, false, false},  {218, columns, false, true},
        {218, models, false, false}, {219, models, false, true},   {219, columns, false, false},
        {220, columns, false, true}, {220, empty, false, false},   {224, columns, false, true},
        {224, empty, false, false},  {225, columns, false, true},  {225, models, false, false},
        {226, columns, false, true}, {226, empty, false, false},   {234, columns, false, true},
        {234, models, false, false}, {238, empty, false, true},    {238, columns, true, true},
        // The graph base's own: legend and autoscale.
        {221, empty, false, true},   {239, empty, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("message " + std::to_string(c.message) + (c.selected ? ", selected" : ""));
        // A range of zero width stands for no selection. The graphs are shared between cases, so
        // the selection is set each time.
        c.graph->SetSelectionRect(c.selected ? XRange(1.0, 2.0) : XRange(0.0, 0.0), false);
        EXPECT_EQ(c.graph->IsEnabledForMessage(c.message), c.enabled);
    }
}

TEST_F(GraphCommands, GraphsWithBinsNeverEnableTheTangent)
{
    for (int type : {kStdTypePageGraphHistogram, kStdTypePageGraphFFT})
    {
        SCOPED_TRACE(type);
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(type, Page()));
        ASSERT_NE(graph, nullptr);
        Page()->AppendChild(graph);
        // A bin graph plots its source's outputs.
        auto* bins = dynamic_cast<GUIGraphWithBins*>(graph);
        ASSERT_NE(bins, nullptr);
        // The data source is set up before the input columns are handed over. The FFT takes a base
        // and a value column, the histogram just the values.
        bins->InitGraphDataSource();
        if (type == kStdTypePageGraphFFT)
            bins->SetBinInputColumns({x1->GetID(), y1->GetID()});
        else
            bins->SetBinInputColumns({y1->GetID()});
        DeliverAllPendingMessages();
        // Together with the next line this shows that the graph does have column traces, so the
        // disabled 215 comes from the kind of graph and not from an empty plot.
        ASSERT_FALSE(graph->GetTraceIDPairs().empty());
        ASSERT_TRUE(graph->IsEnabledForMessage(212));
        EXPECT_FALSE(graph->IsEnabledForMessage(215));
    }
}

// --- Strike out and restore -----------------------------------------------------------------------

TEST_F(GraphCommands, StrikingMarksTheRowsOfTheSelectionWhateverTheirYValues)
{
    struct Case
    {
        const char* name;
        std::vector<double> y;
        double left, right;
        const char* baseStates;
        const char* yStates;
    };
    // Rows are chosen by X alone, so the large value and the NaN in rows 2 and 3 are struck like
    // any other. Limits in reverse order, 4.5 to 1.5, select the same rows. With a Y column of
    // four cells, row 4 has no partner and its X cell stays valid although 4 is in the range.
    const Case cases[] = {
        {"rows 2 to 4", {7, -3, 1e6, kNaN, 2, 8}, 2, 4, "vvsssv", "vvsssv"},
        {"dragged leftward", {7, -3, 1e6, kNaN, 2, 8}, 4.5, 1.5, "vvsssv", "vvsssv"},
        {"a shorter Y column limits the rows", {1, 1, 1, 1}, 2, 4, "vvssvv", "vvss"},
        {"outside every row", {1, 2, 3, 4, 5, 6}, 6.5, 9, "vvvvvv", "vvvvvv"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GDataSet* run = NewDataSet(L"Strike");
        GColumn* x = NewColumn(run, L"X", {0, 1, 2, 3, 4, 5});
        GColumn* y = NewColumn(run, L"Y", c.y);
        GUIGraph2D* graph = PlotGraph(x, y);
        graph->SetSelectionRect(XRange(c.left, c.right), false);

        graph->Message(kMsgStrikeSelected, nullptr);
        EXPECT_EQ(States(x), c.baseStates);
        EXPECT_EQ(States(y), c.yStates);

        // The selection has not changed, so the restore must find the same rows by the X values of
        // cells that are now struck out.
        graph->Message(kMsgRestoreSelected, nullptr);
        // The expected text is as long as the column itself, because one Y column is shorter than
        // X.
        EXPECT_EQ(States(x), std::string(x->GetCellCount(), 'v'));
        EXPECT_EQ(States(y), std::string(y->GetCellCount(), 'v'));
    }
}

// The range 2 to 3 takes rows 2 and 3 by x1 but rows 1 and 2 by x2, whose values there are 3 and
// 2.5. The shared Y column gets the union, rows 1 to 3, and must still broadcast a single time,
// not once per trace.
TEST_F(GraphCommands, EachChangedColumnBroadcastsOnceThroughThePageCommand)
{
    GColumn* x2 = NewColumn(run1, L"X2", {10, 3, 2.5, 20});
    GColumn* unrelated = NewColumn(run1, L"Z", {1, 2, 3});
    GUIGraph2D* graph = NewGraph();
    graph->SetBaseColumnID(x1->GetID(), true);
    // The same Y column against a second base.
    graph->SetTraceIDPairs(Pairs({{x1, y1}, {x2, y1}}), true);
    ASSERT_EQ(graph->GetTracePairs(false).size(), 2u);
    graph->SetSelectionRect(XRange(2.0, 3.0), false);
    // The command goes to the application below and not straight to the graph, so the graph has to
    // be the selected object to receive it.
    graph->SetSelected(true);
    auto onX1 = Listen(x1);
    auto onX2 = Listen(x2);
    auto onY = Listen(y1);
    auto onZ = Listen(unrelated);

    MessageToAppBrain(kMsgStrikeSelected, nullptr);

    EXPECT_EQ(States(x1), "vvssvv");
    EXPECT_EQ(States(x2), "vssv");
    EXPECT_EQ(States(y1), "vsssvv");
    EXPECT_EQ(onX1->Count(kMsgCellsChanged), 1u);
    EXPECT_EQ(onX2->Count(kMsgCellsChanged), 1u);
    EXPECT_EQ(onY->Count(kMsgCellsChanged), 1u);
    // Z belongs to the same run but is not plotted, so it must hear nothing.
    EXPECT_EQ(onZ->Count(kMsgCellsChanged), 0u);

    MessageToAppBrain(kMsgRestoreSelected, nullptr);

    EXPECT_EQ(States(y1), "vvvvvv");
    EXPECT_EQ(States(x2), "vvvv");
    // The listener keeps counting: one broadcast from the strike and one from the restore.
    EXPECT_EQ(onY->Count(kMsgCellsChanged), 2u);
}

TEST_F(GraphCommands, WithoutASelectionOrColumnTracesNothingChanges)
{
    GUIGraph2D* graph = PlotGraph(x1, y1);
    auto onY = Listen(y1);
    // The range has no width although it sits exactly on the X value of row 3, so not even that
    // row is struck.
    graph->SetSelectionRect(XRange(3.0, 3.0), false);
    graph->Message(kMsgStrikeSelected, nullptr);
    EXPECT_EQ(States(y1), "vvvvvv");

    GFunctionModel* model = run1->AddNewFunctionModel(L"Fit");
    GUIGraph2D* models = NewGraph();
    models->SetBaseColumnID(x1->GetID(), true);
    ASSERT_TRUE(models->AddTrace(model->GetID(), x1->GetID()));
    models->SetSelectionRect(XRange(0.0, 9.0), false);
    // The command is enabled by the selection alone, so the graph has to cope with receiving it
    // when no trace has a Y column. The base column is then left untouched as well.
    ASSERT_TRUE(models->IsEnabledForMessage(kMsgStrikeSelected));
    models->Message(kMsgStrikeSelected, nullptr);
    EXPECT_EQ(States(x1), "vvvvvv");
    EXPECT_EQ(onY->Count(kMsgCellsChanged), 0u);
}

TEST_F(GraphCommands, EmptyCellsStayEmptyThroughStrikeAndRestore)
{
    GColumn* gappy = NewColumn(run1, L"Gappy", {1, 2});
    gappy->AppendEmptyCells(1);
    gappy->AppendValue(4);
    GUIGraph2D* graph = PlotGraph(x1, gappy);
    graph->SetSelectionRect(XRange(0.0, 9.0), false);

    graph->Message(kMsgStrikeSelected, nullptr);
    // The empty third cell is not marked as struck. If it were, the restore could no longer tell
    // it from a cell that held a value and would make it valid.
    EXPECT_EQ(States(gappy), "sses");
    graph->Message(kMsgRestoreSelected, nullptr);
    EXPECT_EQ(States(gappy), "vvev");
}

TEST_F(GraphCommands, ATextBaseColumnIsStruckByRowNumber)
{
    GColumn* names = NewColumn(run1, L"Name");
    names->SetDataType(kColumnDataText);
    for (const wchar_t* text : {L"ant", L"bee", L"cat", L"dog"})
        names->AppendText(text);
    GColumn* counts = NewColumn(run1, L"Count", {4, 7, 1, 3});
    GUIGraph2D* graph = PlotGraph(names, counts);
    // Text has no X value, so rows are placed at 1, 2, 3 and so on. The range 1.5 to 3.5 takes
    // positions 2 and 3, which are "bee" and "cat".
    graph->SetSelectionRect(XRange(1.5, 3.5), false);

    graph->Message(kMsgStrikeSelected, nullptr);

    EXPECT_EQ(States(names), "vssv");
    EXPECT_EQ(States(counts), "vssv");
}

// The second base column starts 3 seconds after the first, so its values 0 to 3 are drawn at 3 to
// 6. The range 3.5 to 5 covers 4 and 5, its rows 1 and 2. Without the shift all its values would
// lie below the range and nothing in that run would be struck.
TEST_F(GraphCommands, TimesOfDayAreStruckWhereTheyAreDrawn)
{
    x1->SetDataType(kColumnDataTime);
    x1->startTime = 1000;
    GDataSet* later = NewDataSet(L"Later");
    // Started three seconds after the graph's base column.
    GColumn* clock = NewColumn(later, L"X", {0, 1, 2, 3});
    clock->SetDataType(kColumnDataTime);
    clock->startTime = 1003;
    GColumn* temp = NewColumn(later, L"Y", {5, 6, 7, 8});
    GUIGraph2D* graph = NewGraph();
    graph->SetBaseColumnID(x1->GetID(), true);
    graph->SetTraceIDPairs(Pairs({{x1, y1}, {clock, temp}}), true);
    graph->SetSelectionRect(XRange(3.5, 5.0), false);

    graph->Message(kMsgStrikeSelected, nullptr);

    EXPECT_EQ(States(x1), "vvvvss");
    EXPECT_EQ(States(clock), "vssv");
    EXPECT_EQ(States(temp), "vssv");
}

// --- Data objects, copied text, data sets, emptiness ------------------------------------------------

TEST_F(GraphCommands, MessageFourSeventyCollectsTheColumnsOfTheTraces)
{
    GColumn* y2 = NewColumn(run1, L"Y2", {1, 2});
    GColumn* x2 = NewColumn(run1, L"X2", {1, 2});
    GFunctionModel* model = run1->AddNewFunctionModel(L"Fit");
    GUIGraph2D* graph = NewGraph();
    graph->SetBaseColumnID(x1->GetID(), true);
    graph->SetTraceIDPairs(Pairs({{x1, y1}, {x1, y2}, {x1, model}, {x2, y1}}), true);

    GDataObjectIDsRecord record;
    record.ids.push_back(42);
    EXPECT_EQ(graph->Message(kMsgCollectDataObjectIDs, &record), 0);
    // Each trace gives its base column and then its Y column. Columns already listed are not
    // repeated, the function model is left out, and the 42 that was there before stays in front
    // because the message appends to the record.
    EXPECT_EQ(record.ids, (std::vector<uint32_t>{42, x1->GetID(), y1->GetID(), y2->GetID(), x2->GetID()}));

    GDataObjectIDsRecord owned;
    owned.ownedOnly = true;
    graph->Message(kMsgCollectDataObjectIDs, &owned);
    // The graph shows these columns but does not own them, so a request for owned objects adds
    // nothing.
    EXPECT_TRUE(owned.ids.empty());

    // Without traces the base column is what the graph shows.
    GUIGraph2D* bare = NewGraph();
    bare->SetBaseColumnID(x2->GetID(), true);
    ASSERT_TRUE(bare->GetTraceIDPairs().empty());
    GDataObjectIDsRecord base;
    bare->Message(kMsgCollectDataObjectIDs, &base);
    EXPECT_EQ(base.ids, std::vector<uint32_t>{x2->GetID()});
}

TEST_F(GraphCommands, ACalculatedColumnBringsWhatItIsCalculatedFromFirst)
{
    GColumn* doubled = run1->AddNewCalculatedColumn(L"Doubled", L"D", cppstring(), L"2*\"X\"");
    ASSERT_NE(doubled, nullptr);
    ASSERT_NE(doubled->GetDataSource(), nullptr);
    GUIGraph2D* graph = PlotGraph(x1, doubled);

    GDataObjectIDsRecord record;
    graph->Message(kMsgCollectDataObjectIDs, &record);

    // At least the data source, X and the calculated column. The check also guards the next line,
    // which steps back two from the end and needs that many entries.
    ASSERT_GE(record.ids.size(), 3u);
    const std::vector<uint32_t> tail(record.ids.end() - 2, record.ids.end());
    EXPECT_EQ(tail, (std::vector<uint32_t>{x1->GetID(), doubled->GetID()}));
    // What comes before the two plotted columns must include the source that calculates the second
    // one, so that a reader taking the IDs in order meets it first.
    const std::vector<uint32_t> needs(record.ids.begin(), record.ids.end() - 2);
    EXPECT_NE(std::find(needs.begin(), needs.end(), doubled->GetDataSource()->GetID()), needs.end());
}

// A table whose copy text is known.
class TextTable : public GUITable
{
public:
    TextTable(GStdObject* parent, const cppstring& text) : GUITable(parent), fText(text) {}
    cppstring GetSelectedTabText() const override { return fText; }

private:
    cppstring fText;
};

TEST_F(GraphCommands, TheCopiedTextOfASelectionIsThatOfThePagesFirstTable)
{
    GUIGraph2D* graph = PlotGraph(x1, y1);
    graph->SetSelectionRect(XRange(1.0, 2.0), false);
    // There is a selection but no table on the page yet, and the text comes from a table, so the
    // result is empty.
    EXPECT_EQ(graph->GetSelectedTabText(), cppstring());

    Page()->AppendChild(new TextTable(Page(), L"1\t-3\n2\t1000000\n"));
    Page()->AppendChild(new TextTable(Page(), L"second"));
    EXPECT_EQ(graph->GetSelectedTabText(), L"1\t-3\n2\t1000000\n");

    // A table alone is not enough: with a range of zero width the graph returns no text although
    // both tables are still there.
    graph->SetSelectionRect(XRange(2.0, 2.0), false);
    EXPECT_EQ(graph->GetSelectedTabText(), cppstring());
}

TEST_F(GraphCommands, TheDataSetsOfColumnsComeOnceInOrderOfFirstAppearance)
{
    GDataSet* run2 = NewDataSet(L"Run 2");
    GColumn* x2 = NewColumn(run2, L"X", {1});
    GUIGraph2D* graph = PlotGraph(x1, y1);
    // The list mixes columns with 0, the ID of a graph, the ID of a data set itself, repeated
    // columns and a number that belongs to no object. What yields no data set is skipped, and run
    // 2 comes first because its column leads the list.
    const std::vector<uint32_t> ids = {x2->GetID(), 0, graph->GetID(), run1->GetID(), x1->GetID(),
                                       y1->GetID(), x2->GetID(), 0x7FFFFFF0u};
    EXPECT_EQ(graph->GetDataSetIDsOfColumns(ids), (std::vector<uint32_t>{run2->GetID(), run1->GetID()}));
    EXPECT_TRUE(graph->GetDataSetIDsOfColumns({}).empty());
}

TEST_F(GraphCommands, APlotIsEmptyWithoutAValidPointInTheColumnsAsked)
{
    GDataSet* latest = NewDataSet(L"Latest");
    // This flag is what marks a run as the latest for the latestOnly cases. Run 1 does not have it
    // set here.
    latest->Latest = true;
    GColumn* latestX = NewColumn(latest, L"X", {1, 2});
    GColumn* latestY = NewColumn(latest, L"Y", {3, 4});
    GColumn* blank = NewColumn(run1, L"Blank");
    blank->AppendEmptyCells(6);
    GColumn* hidden = NewColumn(run1, L"Hidden", {1, 2, 3});
    hidden->SetVisible(false);
    GFunctionModel* model = run1->AddNewFunctionModel(L"Fit");

    struct Case
    {
        const char* name;
        std::vector<std::pair<GColumn*, GStdObject*>> traces;
        bool latestOnly, includeHidden;
        bool empty;
    };
    // One countable point in any trace makes the plot not empty. Six empty cells do not count, nor
    // does a function model, even with hidden columns included. A hidden column counts when
    // includeHidden is set, and with latestOnly the points of run 1 are ignored.
    const Case cases[] = {
        {"no traces", {}, false, false, true},
        {"a column with points", {{x1, y1}}, false, false, false},
        {"a column without valid cells", {{x1, blank}}, false, false, true},
        {"a function model only", {{x1, model}}, false, true, true},
        {"a hidden column", {{x1, hidden}}, false, false, true},
        {"a hidden column included", {{x1, hidden}}, false, true, false},
        {"not the latest run", {{x1, y1}}, true, false, true},
        {"the latest run", {{x1, y1}, {latestX, latestY}}, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIGraph2D* graph = NewGraph();
        std::vector<GTracePair> pairs;
        // The base column goes first in the pair and the Y column or model second, both as IDs.
        for (const auto& trace : c.traces)
            pairs.emplace_back(trace.first->GetID(), trace.second->GetID());
        graph->SetTraceIDPairs(pairs, false);
        EXPECT_EQ(graph->IsPlotEmpty(c.latestOnly, c.includeHidden), c.empty);
    }
}
}  // namespace
