// Columns the user did not place land on graphs: logged columns by the
// three passes (same name, same units, an empty graph, else a new graph),
// imported data sets against their first column.
#include "tests/graphs/GraphsTestSupport.h"

#include "core/app/GApplicationBrainGraphing.h"
#include "core/collection/GMBLBrain.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GTextImportSource.h"

namespace
{
// Checks where columns end up when EnsureColumnsAreGraphed is given pairs of an X and a Y column,
// and when a text file is imported. The first tests build runs and graphs by hand, call the
// function and ask the graphs what they plot; its last argument says whether a new graph may be
// made. ImportGraphingTest sends the import message to the application brain instead and then
// examines the page and the newest data set. Axis refits and drawn point counts come later, with
// the message queue, the layout or the next drawing.
class NewColumnGraphingTest : public GraphTest
{
protected:
    NewColumnGraphingTest()
    {
        // No table is made for the document unless a test asks for it.
        GetAppPrefs()->AutomaticNewFileEnabled = false;
        // Both table preferences are off for all tests here except the one about data tables,
        // which switches them on again itself.
        GetAppPrefs()->AutomaticOpenedFileEnabled = false;
        GetMBLBrain(false)->columnsMayBeRearranged = true;
        GetMBLBrain(false)->postOpenSettle = true;
        // Remembers the page that is current at the start; the graphs built by hand go there, and
        // a newly made graph is expected there too.
        fPage1 = Page();
    }

    GColumn* Column(GDataSet* run, const cppstring& name, const cppstring& units)
    {
        GColumn* column = AddColumn(run, name, {0.0, 1.0, 2.0});
        column->SetUnits(units);
        return column;
    }
    // A null base together with an empty list gives the empty graph that several tests need: no X
    // column and no traces. A base with an empty list gives a graph that has just its X column.
    GUIGraphCartesian* Graph(GPage* page, GColumn* base, std::vector<GColumn*> ys)
    {
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        page->AppendChild(graph);
        if (base != nullptr)
            graph->SetBaseColumnID(base->GetID(), true);
        for (GColumn* y : ys)
            graph->AddTrace(y->GetID(), 0);
        return graph;
    }
    std::vector<uint32_t> CartesianGraphs() const
    {
        return Document()->GetObjectIDsOfTypeOnAllPages(kStdTypePageGraphCartesian);
    }
    static GColumnPair Pair(GColumn* x, GColumn* y) { return GColumnPair(x->GetID(), y->GetID()); }

    GPage* fPage1 = nullptr;
};

TEST_F(NewColumnGraphingTest, ANewColumnGoesWhereItsNameIsShownBeforeWhereOnlyItsUnitsAre)
{
    GDataSet* run1 = AddDataSet(L"Run 1");
    GColumn* time1 = Column(run1, L"Time", L"s");
    GColumn* wind = Column(run1, L"Wind", L"m/s");
    GColumn* velocity1 = Column(run1, L"Velocity", L"m/s");
    // The graph of the same units comes first in the document.
    GUIGraphCartesian* windGraph = Graph(fPage1, time1, {wind});
    GUIGraphCartesian* velocityGraph = Graph(fPage1, time1, {velocity1});

    GDataSet* run2 = AddDataSet(L"Run 2");
    GColumn* time2 = Column(run2, L"Time", L"s");
    GColumn* velocity2 = Column(run2, L"Velocity", L"m/s");
    GColumn* gust = Column(run2, L"Gust", L"m/s");
    // Both graphs fit Velocity by units, and the wind graph comes first, yet the name match on the
    // second graph wins. Gust matches no name and so falls to the first graph showing m/s.
    EnsureColumnsAreGraphed(fBrain.Get(), {Pair(time2, velocity2), Pair(time2, gust)}, false);
    EXPECT_TRUE(velocityGraph->IsYPlotted(velocity2->GetID()));
    EXPECT_FALSE(windGraph->IsYPlotted(velocity2->GetID()));
    // Nothing of that name: the first graph of the same units.
    EXPECT_TRUE(windGraph->IsYPlotted(gust->GetID()));
    EXPECT_FALSE(velocityGraph->IsYPlotted(gust->GetID()));
    // The added trace keeps the X column of its own run, time2, although the graph was built on
    // time1.
    EXPECT_EQ(velocityGraph->GetBaseColumnForY(velocity2->GetID()), time2->GetID());
    // Both columns found a place, so the two graphs made above are still the only ones.
    EXPECT_EQ(CartesianGraphs().size(), 2u);
    // The touched graphs refit their axes when the queue runs.
    DeliverAllPendingMessages();
}

TEST_F(NewColumnGraphingTest, TheXColumnMustHaveTheSameNameWithUnitsAndTheRightAxisIsFollowed)
{
    GDataSet* run1 = AddDataSet(L"Run 1");
    GColumn* time1 = Column(run1, L"Time", L"s");
    GColumn* force1 = Column(run1, L"Force", L"N");
    GColumn* position1 = Column(run1, L"Position", L"m");
    GUIGraphCartesian* graph = Graph(fPage1, time1, {position1});
    // Force is on the right axis and Position on the left, so the test can tell whether a new
    // Force column follows its namesake to the same side.
    graph->AddRightYColumn(force1->GetID());
    // This graph's X column has the right name but other units, minutes instead of seconds, and it
    // has no traces.
    GUIGraphCartesian* minutes = Graph(fPage1, Column(run1, L"Time", L"min"), {});
    (void)minutes;

    GDataSet* run2 = AddDataSet(L"Run 2");
    GColumn* time2 = Column(run2, L"Time", L"s");
    GColumn* force2 = Column(run2, L"Force", L"N");
    EnsureColumnsAreGraphed(fBrain.Get(), {Pair(time2, force2)}, false);
    // Found through the column of the same name on the right axis; the new column has to join it
    // there, not on the left.
    EXPECT_TRUE(graph->IsRightYID(force2->GetID()));

    // Against an X column of other units no graph suits, not even the one
    // whose X column is "Time (min)"; without new graphs it stays off them.
    GColumn* clock = Column(run2, L"Clock", L"h");
    GColumn* force3 = Column(run2, L"Force", L"N");
    // The Y column is again called Force and would match by name and by units. The X column
    // decides against it: "Clock (h)" is the base of neither graph.
    EnsureColumnsAreGraphed(fBrain.Get(), {Pair(clock, force3)}, false);
    for (uint32_t id : CartesianGraphs())
        EXPECT_FALSE(dynamic_cast<GUIGraph2D*>(FindObjectByID(id))->IsYPlotted(force3->GetID()));
}

TEST_F(NewColumnGraphingTest, NoMatchGoesToAnEmptyGraphThenToANewOneThatLaterPairsFind)
{
    GDataSet* run1 = AddDataSet(L"Run 1");
    GColumn* time1 = Column(run1, L"Time", L"s");
    // Shows a position in metres, which shares neither name nor units with light or sound, so it
    // must stay as it is.
    GUIGraphCartesian* shown = Graph(fPage1, time1, {Column(run1, L"Position", L"m")});
    GUIGraphCartesian* empty = Graph(fPage1, nullptr, {});

    GDataSet* run2 = AddDataSet(L"Run 2");
    GColumn* time2 = Column(run2, L"Time", L"s");
    GColumn* light = Column(run2, L"Light", L"lx");
    GColumn* sound = Column(run2, L"Sound", L"dB");
    GColumn* light2 = Column(run2, L"Light", L"lx");
    // The pairs are handled in order, and each sees the result of those before it. Light takes the
    // empty graph, sound needs a new one, and the second light then finds the first one's graph by
    // name.
    EnsureColumnsAreGraphed(fBrain.Get(), {Pair(time2, light), Pair(time2, sound), Pair(time2, light2)}, true);
    EXPECT_TRUE(empty->IsYPlotted(light->GetID()));
    // The empty graph had no X column and takes over that of the pair it receives.
    EXPECT_EQ(empty->GetBaseColumnID(), time2->GetID());
    // The sound finds no graph: a new one on the active page.
    const std::vector<uint32_t> graphs = CartesianGraphs();
    // The two graphs built above plus the one for sound. The new one is expected last in the list.
    ASSERT_EQ(graphs.size(), 3u);
    auto* made = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs.back()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParent(), fPage1);
    // The new graph shows sound alone; the pair after it did not end up there.
    EXPECT_EQ(made->GetPlottedYIDs(false), (std::vector<uint32_t>{sound->GetID()}));
    // The second light joins the graph that now shows the first.
    EXPECT_TRUE(empty->IsYPlotted(light2->GetID()));
    EXPECT_FALSE(shown->IsYPlotted(light->GetID()));
    DeliverAllPendingMessages();
}

TEST_F(NewColumnGraphingTest, GraphsOfTheMotionDetectorsPositionGetLinkedXAxes)
{
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = Column(run, L"Time", L"s");
    // The name comes from the string table, where the motion detector's column has its name, and
    // is not typed in here.
    GColumn* position = Column(run, GetStringByKey(L"IDSX_SENSORMAP_USB_MD_COLUMN_NAME"), L"m");
    GColumn* velocity = Column(run, L"Velocity", L"m/s");
    GColumn* light = Column(run, L"Light", L"lx");
    GUIGraphCartesian* velocityGraph = Graph(fPage1, time, {velocity});
    // A graph for comparison: nothing on it depends on the position, so it must not be linked to
    // the graph that receives it.
    GUIGraphCartesian* lightGraph = Graph(fPage1, time, {light});
    // The position matches no plotted column by name or units, since the others are in m/s and lx,
    // so it goes to this graph.
    GUIGraphCartesian* empty = Graph(fPage1, nullptr, {});
    // A derived column of the position stands for it.
    velocityGraph->RemoveTrace(velocity->GetID());
    GColumn* derived = run->AddNewCalculatedColumn(L"Speed", L"S", L"m/s", L"derivative(\"Position\",\"Time\")");
    ASSERT_NE(derived, nullptr);
    // The formula refers to the column as "Position". This check makes sure that it really
    // resolved to the column made above; otherwise the link tested below would have no cause.
    ASSERT_TRUE(derived->DependsOn(position->GetID()));
    velocityGraph->AddTrace(derived->GetID(), 0);

    EnsureColumnsAreGraphed(fBrain.Get(), {Pair(time, position)}, false);
    ASSERT_TRUE(empty->IsYPlotted(position->GetID()));
    // The link has to be recorded on both graphs, so each one's list is searched for the other's
    // ID.
    const std::vector<uint32_t> linked = empty->GetXLinkIDs();
    EXPECT_NE(std::find(linked.begin(), linked.end(), velocityGraph->GetID()), linked.end());
    const std::vector<uint32_t> other = velocityGraph->GetXLinkIDs();
    EXPECT_NE(std::find(other.begin(), other.end(), empty->GetID()), other.end());
    EXPECT_TRUE(lightGraph->GetXLinkIDs().empty() ||
                std::find(lightGraph->GetXLinkIDs().begin(), lightGraph->GetXLinkIDs().end(), empty->GetID()) ==
                    lightGraph->GetXLinkIDs().end());
}

TEST_F(NewColumnGraphingTest, ADocumentWithoutADataTableGetsOneOnlyWhenItHasNone)
{
    // Undoes what the constructor set, so that a missing table may be made.
    GetAppPrefs()->AutomaticNewFileEnabled = true;
    GetAppPrefs()->AutomaticOpenedFileEnabled = true;
    ASSERT_TRUE(Document()->IsCollectionOptionActive());
    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = Column(run, L"Time", L"s");
    // An empty graph gives the light column a place, since the call below does not allow new
    // graphs. That refusal does not extend to tables.
    Graph(fPage1, nullptr, {});
    EnsureColumnsAreGraphed(fBrain.Get(), {Pair(time, Column(run, L"Light", L"lx"))}, false);
    std::vector<uint32_t> tables = Document()->GetObjectIDsOfTypeOnAllPages(kStdTypePageTable);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_TRUE(dynamic_cast<GUIObject*>(FindObjectByID(tables.front()))->IsAutoCreated());
    // The second call finds the table made by the first and adds no other.
    EnsureColumnsAreGraphed(fBrain.Get(), {Pair(time, Column(run, L"Sound", L"dB"))}, false);
    EXPECT_EQ(Document()->GetObjectIDsOfTypeOnAllPages(kStdTypePageTable).size(), 1u);
}

// --- Imports ------------------------------------------------------------------------------------

class ImportGraphingTest : public NewColumnGraphingTest
{
protected:
    // Writes the text to a file in the temporary folder and sends it through the brain as an
    // import request. It hands back the message's result, in which the tests take -1 for a
    // failure.
    int Import(const std::string& name, const std::string& text)
    {
        TextImportRequest request;
        request.path = ConvertUTF8ToWide(fFiles.WriteFile(name, text));
        request.recordUndo = false;
        return fBrain.Get()->Message(kMsgImportTextFile, &request);
    }
    TempFolder fFiles;
};

TEST_F(ImportGraphingTest, AnImportedDataSetShowsItsSecondColumnAgainstItsFirstOnANewGraph)
{
    ASSERT_NE(Import("cart.txt", "Time\tHeight\n0\t1\n1\t4\n2\t9\n"), -1);
    const std::vector<uint32_t> graphs = Page()->GetObjectIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(graphs.size(), 1u);
    auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs.front()));
    // The newest data set is taken as the last of the world's children of that type, so this
    // lookup has to follow the import directly.
    GDataSet* imported = World()->GetDataSetByID(World()->GetChildIDsOfType(kStdTypeDataSet).back());
    ASSERT_NE(imported, nullptr);
    const std::vector<uint32_t> columns = imported->GetColumnIDs(true);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(graph->GetBaseColumnID(), columns[0]);
    EXPECT_TRUE(graph->IsYPlotted(columns[1]));
    // The axes fit the data once the graph is laid out.
    GraphImage image;
    graph->ResizeElementAreas(&image.context);
    // The largest height is 9, so a fitted axis reaches at least 9 but does not go far beyond it.
    EXPECT_LE(graph->yAxis.max, 20.0);
    EXPECT_GE(graph->yAxis.max, 9.0);

    // A second import of the same kind finds that graph.
    ASSERT_NE(Import("again.txt", "Time\tHeight\n0\t2\n1\t3\n"), -1);
    // The second file has the same column names as the first, so its Height joins the existing
    // graph and no other is made.
    EXPECT_EQ(Page()->GetObjectIDsOfType(kStdTypePageGraphCartesian).size(), 1u);
    GDataSet* second = World()->GetDataSetByID(World()->GetChildIDsOfType(kStdTypeDataSet).back());
    // Makes sure that the lookup returned the new data set; otherwise the last check would just
    // repeat the one for the first import.
    ASSERT_NE(second, imported);
    EXPECT_TRUE(graph->IsYPlotted(second->GetColumnIDs(true)[1]));
}

// The graph that an import adds a trace to records the drawn point counts
// of its traces at its next drawing, each time.
TEST_F(ImportGraphingTest, TheGraphRecordsItsPointCountsAtTheDrawingAfterAnImport)
{
    // The file has three rows of data below its header, which is the count expected after the
    // first drawing.
    ASSERT_NE(Import("cart.txt", "Time\tHeight\n0\t1\n1\t4\n2\t9\n"), -1);
    const std::vector<uint32_t> graphs = Page()->GetObjectIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(graphs.size(), 1u);
    auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs.front()));
    ASSERT_NE(graph, nullptr);
    const uint32_t height = World()->GetDataSetByID(World()->GetChildIDsOfType(kStdTypeDataSet).back())
                                ->GetColumnIDs(true)[1];
    GraphImage image;
    Page()->DrawPageAndObjects(&image.context);
    // The counts are looked up by the ID of the Y column and are read after the page has been
    // drawn.
    EXPECT_EQ(graph->drawnPointCounts[height], 3u);

    ASSERT_NE(Import("again.txt", "Time\tHeight\n0\t2\n1\t3\n"), -1);
    const uint32_t second = World()->GetDataSetByID(World()->GetChildIDsOfType(kStdTypeDataSet).back())
                                ->GetColumnIDs(true)[1];
    ASSERT_TRUE(graph->IsYPlotted(second));
    // The second trace joined after the first drawing, so its two points are counted in this one.
    Page()->DrawPageAndObjects(&image.context);
    EXPECT_EQ(graph->drawnPointCounts[second], 2u) << "recorded again after the second import";
}

TEST_F(ImportGraphingTest, AnImportOfOneColumnAddsNoGraph)
{
    // The import itself succeeds. With a single column there is no second one to plot against the
    // first, and so the page stays without a graph.
    ASSERT_NE(Import("one.txt", "Height\n1\n4\n9\n"), -1);
    EXPECT_TRUE(Page()->GetObjectIDsOfType(kStdTypePageGraphCartesian).empty());
}
}   // namespace
