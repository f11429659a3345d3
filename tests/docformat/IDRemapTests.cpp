// A document whose IDs are all held by live objects, opened as File > Open
// opens it, then its data set and its graph pasted: each object sent only
// the pairs that touch it comes out with the IDs and links that sending
// every pair to every object gave.
#include "tests/docformat/DocFormatTestSupport.h"

#include <memory>

#include "core/graphs/GUIGraph2D.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// Far above the IDs the fixture has used: both runs count from here.
constexpr uint32_t kRunBase = 5000000;

class IDRemapOpen : public DocFormatTest
{
protected:
    // Two data sets, a calculated column, a graph of two traces with a tick
    // column, and a listener chain between the columns.
    void Fill()
    {
        while (fDocument->GetPageCount() < 1)
            AddPage();
        GDataSet* run = AddDataSet(L"Run 1");
        GColumn* time = AddColumn(run, L"Time", {0, 0.5, 1, 1.5});
        GColumn* x = AddColumn(run, L"X", {0.1, 0.35, 0.9, 1.6});
        GColumn* twice = run->AddNewCalculatedColumn(L"Twice", L"T", L"m", L"\"X\"*2");
        GColumn* other = AddColumn(AddDataSet(L"Run 2"), L"Temperature", {20.5, 21.25});
        x->AddBroadcastTo(other->GetID());
        GPage* page = fDocument->GetPageAt(0);
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        ASSERT_NE(graph, nullptr);
        graph->SetXBounds(GRealRect(1.0, 1.0, 7.0, 5.0));
        page->AppendChild(graph);
        graph->SetTraceIDPairs({GTracePair(time->GetID(), x->GetID()), GTracePair(time->GetID(), twice->GetID())},
                               true);
        DeliverAllPendingMessages();
    }

    // The IDs of every object of the document, its data and its sources.
    std::vector<uint32_t> DocumentIDs() const
    {
        std::vector<uint32_t> ids;
        for (GStdObject* root : {static_cast<GStdObject*>(fDocument), static_cast<GStdObject*>(fWorld),
                                 static_cast<GStdObject*>(fBrain.Get()->GetSourceServer())})
        {
            const std::vector<uint32_t> below = root->GetAllDescendantIDs();
            ids.insert(ids.end(), below.begin(), below.end());
        }
        return ids;
    }

    // Opens the file while live objects hold the IDs, pastes its first data
    // set and its graph; the document text, then every object's ID and
    // listeners.
    cppstring OpenAndPaste(const std::string& path, const std::vector<uint32_t>& held, bool pairByPair)
    {
        Empty();
        std::vector<std::unique_ptr<GStdObject>> holders;
        for (uint32_t id : held)
        {
            holders.push_back(std::make_unique<GStdObject>(kStdTypeData, nullptr));
            holders.back()->SetObjectID(id);
        }
        ResetNextObjectIDForTesting();
        UpdateNextObjectID(kRunBase);
        SetObjectIDRemapPairByPair(pairByPair);

        GFileRef ref(ConvertUTF8ToWide(path), 0);
        cppstring name;
        fDocument->SetModified(false);
        EXPECT_TRUE(fDocument->OpenFile(&ref, false, name, false));
        DeliverAllPendingMessages();
        EXPECT_GE(fWorld->GetChildren().at(0)->GetID(), kRunBase) << "the open took no fresh IDs";

        const std::vector<uint32_t> firstSet = {fWorld->GetChildren().at(0)->GetID()};
        cppstring markup;
        EXPECT_EQ(0, fWorld->DataObjectsToTextMarkup(firstSet, &markup));
        EXPECT_EQ(0, fWorld->DataObjectsFromTextMarkup(markup, L"Paste"));
        DeliverAllPendingMessages();

        GPage* page = fDocument->GetPageAt(0);
        std::vector<GUIObject*> graphs;
        for (GStdObject* child : page->GetChildren())
            if (auto* graph = dynamic_cast<GUIGraph2D*>(child))
                graphs.push_back(graph);
        EXPECT_EQ(graphs.size(), 1u);
        cppstring objects;
        page->WritePageObjectsForClipboard(graphs, &objects);
        EXPECT_TRUE(page->PastePageObjectsMarkup(objects, false));
        DeliverAllPendingMessages();
        SetObjectIDRemapPairByPair(false);

        cppstring result = Write();
        std::vector<GStdObject*> walked;
        fBrain.Get()->CollectWalkedObjects(&walked);
        for (GStdObject* object : walked)
        {
            result += L"\n" + std::to_wstring(object->GetID()) + L":";
            for (uint32_t listener : object->GetBroadcastToList())
                result += L" " + std::to_wstring(listener);
        }
        return result;
    }
};
}   // namespace

TEST_F(IDRemapOpen, EachObjectTakingItsPairsGivesTheIDsOfThePairByPairRemap)
{
    Fill();
    const std::vector<uint32_t> held = DocumentIDs();
    ASSERT_GT(held.size(), 6u);
    const std::string path = fFiles.Path() + "collide.cmbl";
    ASSERT_TRUE(SaveTo(path));

    const cppstring pairByPair = OpenAndPaste(path, held, true);
    const cppstring byMap = OpenAndPaste(path, held, false);
    EXPECT_EQ(byMap, pairByPair);
}

// The map's pairs for a set of IDs, on chains and repeats, against trying
// every pair in order.
TEST(ObjectIDMap, ThePairsTouchingIDsAreThoseThatChangeThemInOrder)
{
    const std::vector<std::vector<GObjectIDPair>> cases = {
        {},
        {{5, 6}},
        {{5, 6}, {6, 7}, {7, 5}},
        {{6, 7}, {5, 6}},
        {{5, 6}, {5, 8}, {6, 9}, {9, 5}, {5, 10}},
        {{1, 2}, {3, 4}, {2, 3}, {4, 1}, {1, 2}},
    };
    const std::vector<std::vector<uint32_t>> idSets = {{}, {5}, {6}, {1}, {5, 5}, {9, 3}, {42}, {1, 2, 3, 4, 5, 6}};
    for (const std::vector<GObjectIDPair>& pairs : cases)
        for (const std::vector<uint32_t>& ids : idSets)
        {
            // Every pair in order, noting those whose old ID the object holds
            // or has held (a pair of an ID it no longer holds changes nothing).
            std::vector<uint32_t> held = ids;
            std::vector<size_t> changing;
            for (size_t i = 0; i < pairs.size(); ++i)
                if (std::find(held.begin(), held.end(), pairs[i].oldID) != held.end())
                {
                    changing.push_back(i);
                    held.push_back(pairs[i].newID);
                }
            std::vector<size_t> touching;
            GObjectIDMap(pairs).CollectPairsTouching(ids, &touching);
            EXPECT_EQ(touching, changing);
        }
}
