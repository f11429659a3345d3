// A graph's X selection: the rectangle it keeps, the rows it hands to the
// tables of its page (message 123 through the application object), and the
// selection of the graphs X-linked to it (message 243).  Drags through the
// page window over linked graphs and a table are in the graph-window suite.
#include "tests/graphselection/GraphSelectionTestSupport.h"

namespace
{
using RunList = std::vector<std::string>;

class GraphSelection : public SelectionTest
{
};

// Each case gets its own data set, graph and table, selects with spreading on, then reads back
// what the table was handed. Runs count rows from 0 and include both ends, so 1-2 means the second
// and third rows.
TEST_F(GraphSelection, RowsInsideTheXRangeReachTheTableAsRuns)
{
    struct Case
    {
        const char* name;
        std::vector<double> x;
        std::vector<double> y;   // NaN: a cell without a valid number
        double left, right;
        // False goes with "none" for both columns: the old selection must be cleared, not left
        // standing.
        bool present;
        // A row counts for the pair of columns, not for x alone, so x and y expect the same runs
        // here. A NaN in y at row 2 splits the x runs as well, and a y of three rows cuts a
        // five-row x down to 0-2.
        RunList baseRuns, yRuns;
    };
    const double nan = kNaN;
    // In the unsorted case the range 1.5 to 4.5 is tested row by row: 1 is out, 2 is in, 10 is
    // out, 3 and 4 are in, which gives 1-1 and 3-4. Sorted values would have formed a single run.
    const Case cases[] = {
        {"middle rows", {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, 1.5, 3.5, true, {"1-2"}, {"1-2"}},
        {"edges included", {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, 2, 4, true, {"1-3"}, {"1-3"}},
        {"dragged leftward", {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, 4, 2, true, {"1-3"}, {"1-3"}},
        {"unsorted x splits runs", {1, 2, 10, 3, 4}, {1, 1, 1, 1, 1}, 1.5, 4.5, true, {"1-1", "3-4"}, {"1-1", "3-4"}},
        {"every row", {1, 2, 3}, {1, 2, 3}, 0, 10, true, {"0-2"}, {"0-2"}},
        {"invalid y cell ends a run", {1, 2, 3, 4, 5}, {1, 1, nan, 1, 1}, 0, 10, true, {"0-1", "3-4"}, {"0-1", "3-4"}},
        {"shorter y limits rows", {1, 2, 3, 4, 5}, {1, 1, 1}, 0, 10, true, {"0-2"}, {"0-2"}},
        {"nothing in range", {1, 2, 3}, {1, 2, 3}, 7, 9, false, {"none"}, {"none"}},
        {"equal sides select nothing", {1, 2, 3}, {1, 2, 3}, 2, 2, false, {"none"}, {"none"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GDataSet* run = NewDataSet();
        GColumn* x = NewColumn(run, L"X", c.x);
        GColumn* y = NewColumn(run, L"Y", c.y);
        GUIGraph2D* graph = PlotGraph(x, y);
        GUITable* table = NewTable({x, y});
        // A selection from an earlier drag, so that a cleared one shows.
        table->SetSelection(GTableSelection{true, {GTableColumnSelection{x->GetID(), {0}, {0}}}}, 0);

        // Top and bottom are passed in reverse, 9 before 2, to show that the graph orders the
        // vertical sides too. They have no say in which rows are chosen: the "every row" case
        // expects row 0 although its y of 1 lies outside 2 to 9.
        graph->SetSelectionRect(GRealRect(c.left, 9.0, c.right, 2.0), true);

        // The graph's flag depends on the width of the range, not on finding rows. With 7 to 9 the
        // graph has a selection while the table has none; with 2 to 2 neither has one.
        EXPECT_EQ(graph->hasSelection, c.left != c.right);
        EXPECT_EQ(graph->selectionRect, GRealRect(std::min(c.left, c.right), 2.0, std::max(c.left, c.right), 9.0));
        EXPECT_EQ(table->GetSelection().present, c.present);
        // The origin is recorded even when the table's selection ends up cleared.
        EXPECT_EQ(table->GetSelectionOriginID(), graph->GetID());
        EXPECT_EQ(Runs(table, x), c.baseRuns);
        EXPECT_EQ(Runs(table, y), c.yRuns);
        // Without this, graphs and tables of earlier cases would still be on the page when the
        // next one spreads its selection. Page objects go first, before the columns they refer to.
        Page()->DeleteAllChildren();
        World()->DeleteAllChildren();
    }
}

TEST_F(GraphSelection, TheFirstTraceNamingABaseColumnDecidesItsRuns)
{
    GDataSet* run = NewDataSet();
    GColumn* x = NewColumn(run, L"X", {1, 2, 3, 4});
    GColumn* gappy = NewColumn(run, L"Gappy", {1, kNaN, 1, 1});
    GColumn* full = NewColumn(run, L"Full", {2, 2, 2, 2});
    // The order of the two traces is what is tested: this call adds the gappy one, so it comes
    // before the full one.
    GUIGraph2D* graph = PlotGraph(x, gappy);
    ASSERT_TRUE(graph->AddTrace(full->GetID(), x->GetID()));
    GUITable* table = NewTable({x, gappy, full});

    graph->SetSelectionRect(XRange(0.0, 10.0), true);

    // The range covers all four x values, so the break at row 1 comes from the NaN in the first
    // trace. The second trace would give 0-3, which its own y column still gets.
    EXPECT_EQ(Runs(table, x), (RunList{"0-0", "2-3"}));
    EXPECT_EQ(Runs(table, gappy), (RunList{"0-0", "2-3"}));
    EXPECT_EQ(Runs(table, full), RunList{"0-3"});
}

TEST_F(GraphSelection, ATextBaseColumnIsNumberedFromOne)
{
    GDataSet* run = NewDataSet();
    GColumn* names = NewColumn(run, L"Name");
    names->SetDataType(kColumnDataText);
    for (const wchar_t* text : {L"ant", L"bee", L"cat", L"dog"})
        names->AppendText(text);
    GColumn* counts = NewColumn(run, L"Count", {4, 7, 1, 3});
    GUIGraph2D* graph = PlotGraph(names, counts);
    GUITable* table = NewTable({names, counts});

    graph->SetSelectionRect(XRange(1.5, 3.5), true);

    // The texts stand at 1, 2, 3 and 4. The range 1.5 to 3.5 holds 2 and 3, which are rows 1 and 2
    // counted from 0.
    EXPECT_EQ(Runs(table, names), RunList{"1-2"});
    EXPECT_EQ(Runs(table, counts), RunList{"1-2"});
}

TEST_F(GraphSelection, TimesOfDayAreComparedOnTheGraphsOwnStartTime)
{
    GDataSet* morning = NewDataSet(L"Morning");
    GColumn* clock1 = NewColumn(morning, L"Clock", {0, 5, 10, 11, 12, 13}, L"s");
    clock1->SetDataType(kColumnDataTime);
    clock1->startTime = 1000;
    GColumn* temp1 = NewColumn(morning, L"Temperature", {20, 21, 22, 23, 24, 25});
    GDataSet* later = NewDataSet(L"Later");
    // Started ten seconds after the graph's own base column.
    GColumn* clock2 = NewColumn(later, L"Clock", {0, 1, 2, 3}, L"s");
    clock2->SetDataType(kColumnDataTime);
    clock2->startTime = 1010;
    GColumn* temp2 = NewColumn(later, L"Temperature", {30, 31, 32, 33});
    GUIGraph2D* graph = NewGraph();
    graph->SetBaseColumnID(clock1->GetID(), true);
    graph->SetTraceIDPairs(Pairs({{clock1, temp1}, {clock2, temp2}}), true);
    GUITable* table = NewTable({clock1, temp1, clock2, temp2});

    // The range is in seconds after 1000, the start time of the graph's base column. The second
    // clock starts at 1010, so its values 0 to 3 count as 10 to 13, and 11 and 12 fall inside as
    // rows 1 and 2. Compared unshifted, none of them would.
    graph->SetSelectionRect(XRange(10.5, 12.5), true);

    EXPECT_EQ(Runs(table, clock1), RunList{"3-4"});
    EXPECT_EQ(Runs(table, clock2), RunList{"1-2"});
    EXPECT_EQ(Runs(table, temp2), RunList{"1-2"});
}

TEST_F(GraphSelection, ATableKeepsOnlyTheColumnsItShows)
{
    GDataSet* run = NewDataSet();
    GColumn* x = NewColumn(run, L"X", {1, 2, 3});
    GColumn* y = NewColumn(run, L"Y", {1, 2, 3});
    GUIGraph2D* graph = PlotGraph(x, y);
    GUITable* showsY = NewTable({y});
    GUITable* showsNeither = NewTable({});

    graph->SetSelectionRect(XRange(1.5, 9.0), true);

    // The y rows are chosen by x values, 2 and 3 here, even though this table does not show the x
    // column.
    EXPECT_EQ(Runs(showsY, y), RunList{"1-2"});
    EXPECT_EQ(Runs(showsY, x), RunList{"none"});
    EXPECT_FALSE(showsNeither->GetSelection().present);
    EXPECT_TRUE(showsNeither->GetSelection().columns.empty());

    // A deleted column leaves the table's selection with the table.
    const uint32_t yID = y->GetID();
    // The column must not be used through its pointer after this; the remaining checks work with
    // the ID read beforehand.
    ASSERT_TRUE(run->DeleteChildByID(yID));
    EXPECT_FALSE(showsY->DisplaysColumn(yID));
    EXPECT_TRUE(showsY->GetSelection().columns.empty());
}

TEST_F(GraphSelection, WithoutSpreadingOnlyTheGraphChanges)
{
    GDataSet* run = NewDataSet();
    GColumn* x = NewColumn(run, L"X", {1, 2, 3});
    GColumn* y = NewColumn(run, L"Y", {1, 2, 3});
    GUIGraph2D* graph = PlotGraph(x, y);
    GUIGraph2D* linked = PlotGraph(x, y, GRealRect(1.0, 6.0, 7.0, 10.0));
    Page()->XLinkObjects({graph->GetID(), linked->GetID()});
    // A graph's link list names its partners and leaves out the graph itself. Checking it first
    // ensures that the unchanged partner below is not just an unlinked one.
    ASSERT_EQ(graph->GetXLinkIDs(), std::vector<uint32_t>{linked->GetID()});
    GUITable* table = NewTable({x, y});

    graph->SetSelectionRect(XRange(1.5, 2.5), false);

    EXPECT_TRUE(graph->hasSelection);
    EXPECT_FALSE(linked->hasSelection);
    EXPECT_FALSE(table->GetSelection().present);
    // An origin of 0 shows that nothing reached the table; a selection that was spread but cleared
    // would carry the graph's ID.
    EXPECT_EQ(table->GetSelectionOriginID(), 0u);
}

TEST_F(GraphSelection, AGraphOffThePageSpreadsNothing)
{
    GDataSet* run = NewDataSet();
    GColumn* x = NewColumn(run, L"X", {1, 2, 3});
    GColumn* y = NewColumn(run, L"Y", {1, 2, 3});
    GUITable* table = NewTable({x, y});
    auto* loose = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, nullptr));
    ASSERT_NE(loose, nullptr);
    loose->SetBaseColumnID(x->GetID(), true);
    loose->AddTrace(y->GetID(), x->GetID());

    // The range covers every row of columns the table shows, so only the graph's missing page can
    // keep the table empty.
    loose->SetSelectionRect(XRange(0.0, 9.0), true);

    EXPECT_TRUE(loose->hasSelection);
    EXPECT_FALSE(table->GetSelection().present);
    // The graph was created without a parent and added to no page, so the test has to delete it.
    delete loose;
}

// Two X-linked graphs of two runs, an unlinked graph and a table showing
// the columns of both runs, all on one page.
class LinkedSelection : public SelectionTest
{
protected:
    LinkedSelection()
    {
        GDataSet* run1 = NewDataSet(L"Run 1");
        time1 = NewColumn(run1, L"Time", {0, 1, 2, 3, 4}, L"s");
        pos1 = NewColumn(run1, L"Position", {0, 1, 4, 9, 16}, L"m");
        GDataSet* run2 = NewDataSet(L"Run 2");
        // Half-second steps make one time range cover different rows in the two runs: 1 to 2 s is
        // rows 1-2 of the first and 2-4 of this one.
        time2 = NewColumn(run2, L"Time", {0, 0.5, 1, 1.5, 2, 2.5, 3}, L"s");
        pos2 = NewColumn(run2, L"Position", {0, 1, 2, 3, 4, 5, 6}, L"m");
        first = PlotGraph(time1, pos1, GRealRect(0.5, 0.5, 6.5, 4.5));
        second = PlotGraph(time2, pos2, GRealRect(0.5, 5.0, 6.5, 9.0));
        other = PlotGraph(time1, pos1, GRealRect(7.0, 0.5, 13.0, 4.5));
        Page()->XLinkObjects({first->GetID(), second->GetID()});
        table = NewTable({time1, pos1, time2, pos2});
    }

    GColumn* time1 = nullptr;
    GColumn* pos1 = nullptr;
    GColumn* time2 = nullptr;
    GColumn* pos2 = nullptr;
    GUIGraph2D* first = nullptr;
    GUIGraph2D* second = nullptr;
    GUIGraph2D* other = nullptr;
    GUITable* table = nullptr;
};

TEST_F(LinkedSelection, ALinkedSelectionThatIsNotFiniteIsIgnored)
{
    // Gives the linked graph a finite selection to lose, without spreading it to the first graph
    // or the table.
    second->SetSelectionRect(XRange(1.0, 2.0), false);
    for (const GRealRect& bad : {XRange(kNaN, 2.0), XRange(0.5, kNaN),
                                 XRange(-std::numeric_limits<double>::infinity(), 2.0)})
    {
        first->SetSelectionRect(bad, true);
        // The link refuses the side; the table may still announce its finite rows.
        EXPECT_TRUE(second->hasSelection);
        // Only finiteness is asked for, not the old sides 1 and 2, since rows announced by the
        // table may move them.
        EXPECT_TRUE(std::isfinite(second->selectionRect.left)) << bad.left;
        EXPECT_TRUE(std::isfinite(second->selectionRect.right)) << bad.right;
    }
}

TEST_F(LinkedSelection, MessageTwoFiftySixSetsTheSelectionWithoutSpreadingAndRefusesNaN)
{
    GRealRect range = XRange(1.5, 3.5);
    first->Message(256, &range);

    EXPECT_TRUE(first->hasSelection);
    EXPECT_EQ(first->selectionRect, range);
    EXPECT_FALSE(second->hasSelection);
    EXPECT_FALSE(table->GetSelection().present);

    // Infinity is refused like NaN, on either side. A refused rectangle leaves the previous
    // selection in place and does not clear it.
    for (GRealRect bad : {XRange(kNaN, 2.0), XRange(1.0, std::numeric_limits<double>::infinity())})
    {
        first->Message(256, &bad);
        EXPECT_EQ(first->selectionRect, range);
        EXPECT_TRUE(first->hasSelection);
    }
}
}  // namespace
