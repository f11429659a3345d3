// Page objects as markup: what a copy writes, a paste in the same and in
// another document, damaged markup, and columns dropped on a page.
#include <gtest/gtest.h>

#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/table/GUITable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PlainGraphSupport.h"

namespace
{
// Writes page objects to a markup string and pastes it straight into the page, with neither menu
// nor clipboard between, then compares objects, columns, IDs and undo steps. RunGraph() supplies a
// run with its graph, Markup() does the copy, and AcceptClipData() with kind 7 does the paste.
// Restart() with another file ID turns that into a paste across documents. It destroys the old
// objects, so tests carry over strings, not pointers, and look up what was pasted through Graphs()
// or by ID. Column drops on the page are tested the same way, through AcceptDragData().
class PageClipTest : public ::testing::Test
{
protected:
    PageClipTest()
    {
        // Starts with an empty queue, so no message from an earlier test reaches the new state.
        ClearPendingMessages();
        Restart(L"first document");
    }
    ~PageClipTest() override
    {
        // The queue is emptied on both sides of the teardown: before it, while receivers exist,
        // and after it, for anything posted on the way.
        ClearPendingMessages();
        fBrain.reset();
        ClearPendingMessages();
    }
    // A fresh program state with a document of that file ID.
    void Restart(const cppstring& fileID)
    {
        // Nothing to empty on the first call, which comes from the constructor before a brain
        // exists.
        if (fBrain)
        {
            // Page objects refer to columns by ID, so they are deleted ahead of the data.
            Page()->DeleteAllChildren();
            World()->DeleteAllChildren();
            ClearPendingMessages();
        }
        // Without this the assignment below would build the new brain while the old one still
        // lived.
        fBrain.reset();
        fBrain = std::make_unique<ScopedAppBrain>();
        // Leaves no data set behind, so a test's own sets are the only ones counted.
        World()->DeleteAllChildren();
        Brain()->GetDocument()->FileIDString = fileID;
        Page()->SetXBounds(GRealRect(0, 0, 10, 7.5));
        // Later checks expect undo counts such as 0 or 1, counted from here.
        Brain()->ClearUndoHistory();
    }
    GApplicationBrain* Brain() const { return fBrain->Get(); }
    GDataWorld* World() const { return Brain()->GetDataWorld(); }
    GPage* Page() const { return Brain()->GetActivePage(); }

    // Appends the values in order, so Values() of the same column later gives the same list back.
    GColumn* Column(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values)
    {
        GColumn* column = dataSet->NewColumn(name);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    // The x column serves both as the base column and as the first half of the one trace pair. The
    // default bounds are the ones the offset checks start from.
    GUIGraph2D* Graph(GColumn* x, GColumn* y, const GRealRect& bounds = GRealRect(1, 1, 5, 4))
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        EXPECT_NE(graph, nullptr);
        UsePlainGraphSettings(graph);
        graph->SetXBounds(bounds);
        Page()->AppendChild(graph);
        graph->SetBaseColumnID(x->GetID(), true);
        graph->SetTraceIDPairs({{x->GetID(), y->GetID()}}, true);
        return graph;
    }
    // A run of time and position on a graph.
    GUIGraph2D* RunGraph()
    {
        GDataSet* run = World()->NewDataSet(L"Run 1");
        // Kept in members so that tests can reach the run through fTime->GetParent(). Both
        // pointers are good only until the next Restart() or until the run is deleted.
        fTime = Column(run, L"Time", {0, 1, 2});
        fPosition = Column(run, L"Position", {0, 1, 4});
        return Graph(fTime, fPosition);
    }
    // The string is the whole result; nothing is put on the clipboard, so a test can alter the
    // markup before pasting it.
    cppstring Markup(const std::vector<GUIObject*>& objects)
    {
        cppstring markup;
        Page()->WritePageObjectsForClipboard(objects, &markup);
        return markup;
    }
    // Keeps the display order, in which a pasted graph comes after those already there, so back()
    // is the newest.
    std::vector<GUIGraph2D*> Graphs() const
    {
        std::vector<GUIGraph2D*> graphs;
        for (GUIObject* object : Page()->GetDisplayList())
            if (auto* graph = dynamic_cast<GUIGraph2D*>(object))
                graphs.push_back(graph);
        return graphs;
    }
    // Adds up the columns of all data sets; a paste that duplicated data would raise it even if
    // the graph looked right.
    size_t ColumnCount() const
    {
        size_t n = 0;
        for (GStdObject* dataSet : World()->GetChildren())
            n += dynamic_cast<GDataSet*>(dataSet)->GetColumnNames(false, false).size();
        return n;
    }
    // Every object of the page, the data and the sources.
    std::vector<uint32_t> AllIDs() const
    {
        std::vector<uint32_t> ids;
        // The casts give the three roots one common type, which the braced list needs. The order
        // is fixed, so comparing two results shows an added, lost or moved object.
        for (GStdObject* root : {static_cast<GStdObject*>(Page()), static_cast<GStdObject*>(World()),
                                 static_cast<GStdObject*>(Brain()->GetSourceServer())})
        {
            const std::vector<uint32_t> below = root->GetAllDescendantIDs();
            ids.insert(ids.end(), below.begin(), below.end());
        }
        return ids;
    }
    std::vector<double> Values(uint32_t id) const
    {
        // An unknown ID, or one of another type, gives an empty list, so a comparison with
        // expected values fails without a crash.
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        return column != nullptr ? column->GetValuesWithGaps() : std::vector<double>();
    }

    // Comes before fBrain so that the folder outlasts the brain.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    std::unique_ptr<ScopedAppBrain> fBrain;
    GColumn* fTime = nullptr;
    GColumn* fPosition = nullptr;
};
}   // namespace

TEST_F(PageClipTest, TheMarkupHoldsItsSectionsInOrder)
{
    GUIGraph2D* graph = RunGraph();
    const cppstring markup = Markup({graph});
    const cppstring head = L"<FileIDString>first document</FileIDString>";
    // The file ID must be the very first thing in the markup, not merely present.
    EXPECT_EQ(0u, markup.find(head));
    size_t at = 0;
    for (const wchar_t* part : {L"<PageGraphCartesian>", L"End of GUIObjects", L"End of CurveFit FunctionModels",
                                L"End of DataWorld Objects", L"End of SourceServer Objects", L"<DataSet>",
                                L"End of DataWorld Objects", L"End of SourceServer Objects"})
    {
        // Each search starts just past the previous hit, which makes the order count. The two "End
        // of" markers listed twice must therefore occur both before and after <DataSet>.
        const size_t found = markup.find(part, at);
        ASSERT_NE(cppstring::npos, found) << cppstring(part).size() << " after " << at;
        at = found + 1;
    }
    // The shown section writes only the shown columns of the run.
    GColumn* velocity = Column(dynamic_cast<GDataSet*>(fTime->GetParent()), L"Velocity", {1, 2, 3});
    EXPECT_EQ(cppstring::npos, Markup({graph}).find(velocity->GetName()));
    EXPECT_TRUE(velocity->WriteOn && fTime->GetParent()->WriteOn) << "the flags are set back";
}

TEST_F(PageClipTest, APasteInTheSameDocumentShowsTheSameColumnsAtAnOffset)
{
    GUIGraph2D* graph = RunGraph();
    const cppstring markup = Markup({graph});
    // Taken before the paste, as the number that must not change.
    const size_t columns = ColumnCount();
    // AcceptClipData() takes a pointer to a non-const string. The cast is valid only as long as
    // the call doesn't write to it, and the second paste below relies on the same text.
    EXPECT_TRUE(Page()->AcceptClipData(7, const_cast<cppstring*>(&markup)));
    ASSERT_EQ(2u, Graphs().size());
    GUIGraph2D* copy = Graphs().back();
    EXPECT_NE(graph->GetID(), copy->GetID());
    // Each paste moves the copy 0.25 right and down from where the last one landed: the left edge
    // goes from 1 to 1.25 and then to 1.5.
    EXPECT_EQ(GRealRect(1.25, 1.25, 5.25, 4.25), copy->GetXBounds());
    EXPECT_TRUE(copy->IsSelected());
    EXPECT_FALSE(graph->IsSelected());
    EXPECT_EQ(graph->GetTraceIDPairs(), copy->GetTraceIDPairs()) << "the columns that are there";
    EXPECT_EQ(columns, ColumnCount()) << "no column is duplicated";
    EXPECT_EQ(1u, World()->GetChildCount());
    EXPECT_EQ(1u, Brain()->GetUndoCount());
    // A second paste lands on the first copy and moves on once more.
    Page()->AcceptClipData(7, const_cast<cppstring*>(&markup));
    EXPECT_EQ(GRealRect(1.5, 1.5, 5.5, 4.5), Graphs().back()->GetXBounds());
    // Each paste is one step of its own.
    Brain()->DoAppUndo();
    EXPECT_EQ(2u, Graphs().size());
    EXPECT_EQ(columns, ColumnCount());
}

TEST_F(PageClipTest, APasteInAnotherDocumentBringsTheColumnsAndDropsItsEmptyAutoCreatedDataSet)
{
    // Only the markup outlives the Restart() below; the graph and its run do not.
    const cppstring markup = Markup({RunGraph()});
    Restart(L"second document");
    GDataSet* other = World()->NewDataSet(L"Mine");
    // A new document may hand out IDs that the markup also uses. This column shows whether the
    // pasted graph gets tied to an unrelated one.
    GColumn* mine = Column(other, L"Mass", {7, 8});
    GDataSet* empty = World()->NewDataSet(L"Empty");
    // Both conditions matter here: this set is empty and marked as auto-created, while "Mine"
    // holds data and has to stay.
    empty->AutoCreated = true;
    // Noted now because the paste deletes the set, after which the pointer can't be used.
    const uint32_t emptyID = empty->GetID();

    EXPECT_TRUE(Page()->AcceptClipData(7, const_cast<cppstring*>(&markup)));
    ASSERT_EQ(1u, Graphs().size());
    EXPECT_EQ(nullptr, FindObjectByID(emptyID));
    const std::vector<GTracePair> traces = Graphs().front()->GetTraceIDPairs();
    ASSERT_EQ(1u, traces.size());
    // The pasted columns are recognised by their values, as their IDs may differ from those in the
    // markup.
    EXPECT_EQ((std::vector<double>{0, 1, 2}), Values(traces[0].first));
    EXPECT_EQ((std::vector<double>{0, 1, 4}), Values(traces[0].second));
    EXPECT_NE(mine->GetID(), traces[0].first);
    EXPECT_NE(mine->GetID(), traces[0].second);
    EXPECT_EQ(traces[0].first, Graphs().front()->GetBaseColumnID());
    EXPECT_EQ((std::vector<double>{7, 8}), Values(mine->GetID())) << "what was there is untouched";
    EXPECT_EQ(nullptr, World()->GetDataSet(GetStringByKey(L"IDSX_CURVE_FIT_DATASET_NAME")))
        << "no model, no curve-fit data set";
}

TEST_F(PageClipTest, DataDeletedSinceTheCopyComeBackWithTheObjects)
{
    GUIGraph2D* graph = RunGraph();
    const cppstring markup = Markup({graph});
    const std::vector<GTracePair> traces = graph->GetTraceIDPairs();
    // The file ID still matches, but the graph and then its run are removed. The paste can't just
    // refer to the old columns and must restore them from the markup.
    Page()->DeleteGUIObjects({graph->GetID()});
    World()->DeleteChildByID(fTime->GetParent()->GetID());
    ASSERT_EQ(0u, World()->GetChildCount());

    EXPECT_TRUE(Page()->AcceptClipData(7, const_cast<cppstring*>(&markup)));
    ASSERT_EQ(1u, Graphs().size());
    ASSERT_EQ(1u, World()->GetChildCount());
    const std::vector<GTracePair> pasted = Graphs().front()->GetTraceIDPairs();
    ASSERT_EQ(1u, pasted.size());
    EXPECT_EQ((std::vector<double>{0, 1, 2}), Values(pasted[0].first));
    EXPECT_EQ((std::vector<double>{0, 1, 4}), Values(pasted[0].second));
    EXPECT_EQ(traces, pasted) << "the freed IDs are taken again";
}

TEST_F(PageClipTest, PastedObjectsGetNewIDsAndKeepTheirLinksToEachOther)
{
    GUIGraph2D* a = RunGraph();
    GUIGraph2D* b = Graph(fTime, fPosition, GRealRect(5, 1, 9, 4));
    // Both graphs get the same list with their own ID in it. Reading it back leaves out the graph
    // itself, so a returns only b and b only a.
    a->SetXLinkIDs({a->GetID(), b->GetID()});
    b->SetXLinkIDs({a->GetID(), b->GetID()});
    const cppstring markup = Markup({a, b});
    EXPECT_TRUE(Page()->AcceptClipData(7, const_cast<cppstring*>(&markup)));
    ASSERT_EQ(4u, Graphs().size());
    // The originals hold places 0 and 1; the pasted pair follows in the order in which it was
    // copied.
    GUIGraph2D* pastedA = Graphs()[2];
    GUIGraph2D* pastedB = Graphs()[3];
    EXPECT_EQ(std::vector<uint32_t>{pastedB->GetID()}, pastedA->GetXLinkIDs());
    EXPECT_EQ(std::vector<uint32_t>{pastedA->GetID()}, pastedB->GetXLinkIDs());
    EXPECT_EQ(std::vector<uint32_t>{b->GetID()}, a->GetXLinkIDs()) << "the originals keep theirs";

    // Into another document, where the IDs may be free or taken alike.
    Restart(L"second document");
    EXPECT_TRUE(Page()->AcceptClipData(7, const_cast<cppstring*>(&markup)));
    ASSERT_EQ(2u, Graphs().size());
    // With no originals in this document, the links can only be right if they were changed to the
    // new IDs.
    EXPECT_EQ(std::vector<uint32_t>{Graphs()[1]->GetID()}, Graphs()[0]->GetXLinkIDs());
    EXPECT_EQ(1u, World()->GetChildCount()) << "the shown run comes once for both graphs";
    EXPECT_EQ(Graphs()[0]->GetTraceIDPairs(), Graphs()[1]->GetTraceIDPairs());
}

TEST_F(PageClipTest, ACurveFitCarriesItsFunctionModel)
{
    GUIGraph2D* graph = RunGraph();
    cppstring name = L"Linear fit";
    // The world creates the model on this message, inside the curve-fit data set that is looked up
    // next by its name in the string table.
    World()->Message(kMsgAddCurveFitModel, &name);
    GDataSet* fits = World()->GetDataSet(GetStringByKey(L"IDSX_CURVE_FIT_DATASET_NAME"));
    ASSERT_NE(fits, nullptr);
    GFunctionModel* model = fits->FindFunctionModelByName(name);
    ASSERT_NE(model, nullptr);
    model->SetModelByType(kModelTypeLinear, 1.0, L"x");
    auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, Page()));
    ASSERT_NE(fit, nullptr);
    // The fit box is a child of the page as well as a subordinate of the graph, which is why both
    // go into the list for Markup().
    Page()->AppendChild(fit);
    graph->AddSubordinateObject(fit);
    fit->mFunctionModelID = model->GetID();
    // Copied as text because the model itself is destroyed by Restart() below.
    const cppstring modelName = model->GetName();

    const cppstring markup = Markup({graph, fit});
    // The search for the model starts at the end of the objects' section, so a match inside that
    // section would not count. If the marker were missing, the search would start at npos and find
    // nothing.
    const size_t models = markup.find(L"End of GUIObjects");
    EXPECT_NE(cppstring::npos, markup.find(L"<FunctionModel>", models));

    // Within the document the pasted box has a model of its own.
    EXPECT_TRUE(Page()->AcceptClipData(7, const_cast<cppstring*>(&markup)));
    const std::vector<uint32_t> both = Page()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(2u, both.size());
    // Covers the original box as well as the pasted one: each must lead to an existing linear
    // model.
    for (uint32_t id : both)
    {
        auto* box = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->GetFunctionModel(), nullptr);
        EXPECT_EQ(kModelTypeLinear, box->GetFunctionModel()->GetModelType());
    }
    EXPECT_NE(dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(both[0]))->mFunctionModelID,
              dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(both[1]))->mFunctionModelID)
        << "two boxes never fit into one model";

    Restart(L"second document");
    EXPECT_TRUE(Page()->AcceptClipData(7, const_cast<cppstring*>(&markup)));
    GDataSet* pastedFits = World()->GetDataSet(GetStringByKey(L"IDSX_CURVE_FIT_DATASET_NAME"));
    ASSERT_NE(pastedFits, nullptr);
    GFunctionModel* pasted = pastedFits->FindFunctionModelByName(modelName);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(kModelTypeLinear, pasted->GetModelType());
    // The data set that a paste creates for the models must stay hidden from the data browser.
    EXPECT_FALSE(pastedFits->ShowInDataBrowser);
    // The graph and its fit box, and nothing else.
    EXPECT_EQ(2u, Page()->GetChildCount());
    const std::vector<uint32_t> boxes = Page()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(1u, boxes.size());
    auto* pastedFit = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(boxes[0]));
    ASSERT_NE(pastedFit, nullptr);
    EXPECT_EQ(pasted->GetID(), pastedFit->mFunctionModelID) << "the pasted box names the pasted model";
    EXPECT_EQ(pasted, pastedFit->GetFunctionModel());
}

TEST_F(PageClipTest, DamagedMarkupPastesNothingAndSaysSo)
{
    GUIGraph2D* graph = RunGraph();
    const cppstring good = Markup({graph});
    const cppstring title = Page()->GetTitle();
    // Eight kinds of damage: the second half cut off, the first third cut off, the last end marker
    // lost, no markup at all, a section marker renamed, a closing tag without its opening, an
    // opening without its closing, and the largest 32-bit ID followed by 3000 opening brackets.
    const std::vector<cppstring> damaged = {
        good.substr(0, good.size() / 2),
        good.substr(good.size() / 3),
        good.substr(0, good.rfind(L"<Stop>")),
        L"plain words",
        ReplaceAll(good, L"End of GUIObjects", L"End of Something"),
        L"<FileIDString>first document</FileIDString></PageGraphCartesian><Stop>End of GUIObjects</Stop>"
        L"<Stop>End of CurveFit FunctionModels</Stop><Stop>End of DataWorld Objects</Stop>"
        L"<Stop>End of SourceServer Objects</Stop>",
        ReplaceAll(good, L"</PageGraphCartesian>", L""),
        L"<FileIDString>x</FileIDString><PageGraphCartesian><ID>4294967295</ID>" + cppstring(3000, L'<'),
    };
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        // The document keeps its ID and the markup's is changed, so the damage is met both as the
        // document's own markup and as a foreign one. Entries without the usual head, such as
        // "plain words", stay as they are and simply run twice.
        for (const cppstring& fileID : {cppstring(L"first document"), cppstring(L"elsewhere")})
        {
            cppstring markup = ReplaceAll(damaged[i], L"<FileIDString>first document</FileIDString>",
                                          L"<FileIDString>" + fileID + L"</FileIDString>");
            // Made anew for each paste, so a refusal has to show exactly one message.
            ScriptedDialogs dialogs;
            const size_t undoSteps = Brain()->GetUndoCount();
            // Covers page, data and sources, so objects made before the damage was noticed must be
            // gone again when the call returns.
            const std::vector<uint32_t> before = AllIDs();
            EXPECT_FALSE(Page()->AcceptClipData(7, &markup)) << i;
            EXPECT_EQ(before, AllIDs()) << i;
            EXPECT_EQ(undoSteps, Brain()->GetUndoCount()) << i;
            ASSERT_EQ(1u, dialogs.Shown().size()) << i;
            EXPECT_EQ(GetStringByKey(L"IDSX_PAGE_OBJECTS_DAMAGED"), dialogs.Shown()[0].text) << i;
        }
    }
    // After sixteen refused pastes, eight texts under two file IDs, the title and the original
    // data must be as they were.
    EXPECT_EQ(title, Page()->GetTitle());
    EXPECT_EQ((std::vector<double>{0, 1, 4}), Values(fPosition->GetID()));
    // The clipboard's good markup still pastes afterwards.
    cppstring markup = good;
    EXPECT_TRUE(Page()->AcceptClipData(7, &markup));
    EXPECT_EQ(2u, Graphs().size());
}

TEST_F(PageClipTest, ElementsThatDoNotBelongInASectionArePassedOverNeverApplied)
{
    GUIGraph2D* graph = RunGraph();
    const cppstring good = Markup({graph});
    // The title element sits among the page's objects; a reader that applied it would rename the
    // page that receives the paste.
    cppstring markup = ReplaceAll(good, L"<PageGraphCartesian>", L"<PageTitle>Taken over</PageTitle><PageGraphCartesian>");
    // A page where data sets belong, a device's source where filter sources belong.
    markup = ReplaceAll(markup, L"<Stop>End of DataWorld Objects</Stop>",
                        L"<Page><PageTitle>Extra</PageTitle></Page><Stop>End of DataWorld Objects</Stop>");
    markup = ReplaceAll(markup, L"<Stop>End of SourceServer Objects</Stop>",
                        L"<MBLPRXSource><ID>900</ID></MBLPRXSource><Stop>End of SourceServer Objects</Stop>");
    const cppstring title = Page()->GetTitle();
    // Children are counted beforehand because a stray source or page that was taken in would show
    // up as one more.
    const size_t sources = Brain()->GetSourceServer()->GetChildCount();
    const size_t pages = Brain()->GetDocument()->GetChildCount();
    for (const cppstring& fileID : {cppstring(L"first document"), cppstring(L"elsewhere")})
    {
        // Changes the ID at the head of the markup, so the second round is pasted as if from
        // another document.
        cppstring text = ReplaceAll(markup, L"first document", fileID);
        EXPECT_TRUE(Page()->AcceptClipData(7, &text));
        EXPECT_EQ(title, Page()->GetTitle());
        EXPECT_EQ(sources, Brain()->GetSourceServer()->GetChildCount());
        EXPECT_EQ(pages, Brain()->GetDocument()->GetChildCount());
    }
    // The original and one graph from each of the two pastes: the strays are skipped, but the
    // graph beside them still arrives.
    EXPECT_EQ(3u, Graphs().size());
}

TEST_F(PageClipTest, WrongKindOrEmptyTextChangesNothing)
{
    cppstring empty;
    cppstring markup = Markup({RunGraph()});
    // Three refusals: an empty text, good markup under another kind number, and no text at all.
    // None may leave an undo step or a new object.
    EXPECT_FALSE(Page()->AcceptClipData(7, &empty));
    EXPECT_FALSE(Page()->AcceptClipData(2, &markup));
    EXPECT_FALSE(Page()->AcceptClipData(7, nullptr));
    EXPECT_EQ(0u, Brain()->GetUndoCount());
    EXPECT_EQ(1u, Page()->GetChildCount());
}

TEST_F(PageClipTest, ColumnsDroppedOnThePageMakeATableAtTheDropPoint)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    GColumn* a = Column(run, L"A", {1});
    GColumn* b = Column(run, L"B", {2});
    GColumn* c = Column(run, L"C", {3});
    // A column in a second run, there to show that dropping "Run 1" brings only that run's three.
    Column(World()->NewDataSet(L"Run 2"), L"D", {4});
    // The column is valid but the kind is not 2, so the drop is refused without an undo step.
    EXPECT_FALSE(Page()->AcceptDragData(0, {a->GetID()}, GRealPoint(1, 1)));
    EXPECT_EQ(0u, Brain()->GetUndoCount());

    // The page is made 10 by 10, which puts both limits checked for the second table at 10.
    Page()->SetXBounds(GRealRect(0, 0, 10, 10));
    EXPECT_TRUE(Page()->AcceptDragData(2, {a->GetID(), b->GetID(), c->GetID()}, GRealPoint(2, 1.5)));
    ASSERT_EQ(1u, Page()->GetChildCount());
    auto* table = dynamic_cast<GUITable*>(Page()->GetDisplayList().front());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{a->GetID(), b->GetID(), c->GetID()}), table->GetColumnIDs());
    // The drop point becomes the table's upper left corner as long as the table fits there.
    EXPECT_EQ(GRealPoint(2, 1.5), GRealPoint(table->GetXBounds().left, table->GetXBounds().top));
    EXPECT_TRUE(table->IsSelected());
    EXPECT_EQ(1u, Brain()->GetUndoCount());

    // Near the corner the table stays inside the page; a data set brings its columns.
    EXPECT_TRUE(Page()->AcceptDragData(2, {run->GetID()}, GRealPoint(9.9, 7.4)));
    auto* second = dynamic_cast<GUITable*>(Page()->GetDisplayList().back());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(3u, second->GetColumnIDs().size());
    EXPECT_NEAR(10.0, second->GetXBounds().right, 1e-9);
    EXPECT_NEAR(10.0, second->GetXBounds().bottom, 1e-9);
    // The new table takes over the selection from the first.
    EXPECT_FALSE(table->IsSelected());
}

namespace
{
// Histogram bars pasted beside their original: the pasted graph counts the
// same column into bins of its own.
TEST_F(PageClipTest, APastedHistogramCountsItsColumn)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    // Gives the histogram two columns to choose from; the check after the setup expects Level, not
    // Time.
    Column(run, L"Time", {0, 1, 2, 3});
    GColumn* level = Column(run, L"Level", {1, 1, 2, 3});
    auto* histogram = dynamic_cast<GUIGraphHistogram*>(CreateUIObjectByType(kStdTypePageGraphHistogram, Page()));
    ASSERT_NE(histogram, nullptr);
    Page()->AppendChild(histogram);
    histogram->SetXBounds(GRealRect(1, 1, 5, 4));
    histogram->Message(kMsgSetUpNewObject, nullptr);
    // Delivers what the setup has queued, so that the input column and the traces are read in
    // their final state.
    DeliverAllPendingMessages();
    ASSERT_EQ(histogram->GetBinInputColumnIDs(), std::vector<uint32_t>{level->GetID()});
    const std::vector<GTracePair> traces = histogram->GetTraceIDPairs();
    ASSERT_FALSE(traces.empty());

    const cppstring markup = Markup({histogram});
    EXPECT_TRUE(Page()->AcceptClipData(7, const_cast<cppstring*>(&markup)));
    // The pasted graph may have work queued too, and its counts are read below.
    DeliverAllPendingMessages();
    std::vector<GUIGraphHistogram*> histograms;
    for (GUIObject* object : Page()->GetDisplayList())
        if (auto* found = dynamic_cast<GUIGraphHistogram*>(object))
            histograms.push_back(found);
    ASSERT_EQ(histograms.size(), 2u);
    // Told apart by address, so the result doesn't depend on the display order.
    GUIGraphHistogram* pasted = histograms[0] == histogram ? histograms[1] : histograms[0];
    EXPECT_EQ(pasted->GetBinInputColumnIDs(), std::vector<uint32_t>{level->GetID()});
    const std::vector<GTracePair> pastedTraces = pasted->GetTraceIDPairs();
    ASSERT_EQ(pastedTraces.size(), traces.size());
    for (const GTracePair& pair : pastedTraces)
    {
        // The second column of each pair holds the counts. It must exist and have cells, as a pair
        // could also name a column that was never made or never filled.
        auto* counts = dynamic_cast<GColumn*>(FindObjectByID(pair.second));
        ASSERT_NE(counts, nullptr) << "the pasted graph's counts exist";
        EXPECT_GT(counts->GetCellCount(), 0u) << "and hold the bins";
    }
}
}   // namespace
