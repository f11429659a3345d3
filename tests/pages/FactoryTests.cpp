// The page-object factory, inserting objects with their undo step and
// set-up, and deleting objects with their subordinates.
#include "tests/pages/PagesTestSupport.h"

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pageobjects/GUIDummy.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/table/GUITable.h"
#include "core/pageobjects/GUITextEdit.h"

namespace
{
// Objects are made by type code or by page command, and the tests then look at the outcome: the
// kind made, the order, the selection, the undo steps and the queued messages. The constructor
// clears the undo history, so an undo count of 1 means one step made by the test itself. Objects
// that come straight from the factory are not on the page until AppendChild, whereas the page's
// own commands insert them and return an ID. Tests that count messages clear the queue just before
// the call they measure.
class FactoryTest : public PageTest
{
protected:
    FactoryTest() { Brain()->ClearUndoHistory(); }
};

// Counts records of one message for whatever target, from a copy of the queue, so nothing is
// delivered. Records left by earlier steps count too unless ClearPendingMessages is called first.
size_t CountQueued(int message)
{
    size_t count = 0;
    for (const GMessenger& record : CopyPendingMessages())
        if (record.Message == message)
            ++count;
    return count;
}
}   // namespace

TEST_F(FactoryTest, EveryCodeOfThePageRangeMakesItsKind)
{
    for (int type = 55; type <= 90; ++type)
    {
        GStdObject* made = CreateUIObjectByType(type, Page());
        // Codes outside this range must give null and not some default object, so a caller has to
        // check the result.
        if (type < kStdTypePage || type > kStdTypePageConstant)
        {
            EXPECT_EQ(made, nullptr) << type;
            continue;
        }
        ASSERT_NE(made, nullptr) << type;
        const bool placeholder = type == kStdTypePageQTMovie || type == kStdTypePageQTPicture ||
                                 type == kStdTypePageHelperPhotoDistance;
        // Three kinds are answered with a dummy, whose own type differs from the one asked for.
        // The code asked for has to be kept in the dummy, which is checked next.
        EXPECT_EQ(made->GetStdType(), placeholder ? kStdTypePageDummy : type) << type;
        if (placeholder)
        {
            EXPECT_EQ(dynamic_cast<GUIDummy*>(made)->GetStandInTypeCode(), type);
        }
        else if (type != kStdTypePage)
        {
            // The page is the one code in the range left out of this check.
            EXPECT_NE(dynamic_cast<GUIObject*>(made), nullptr) << type;
        }
        // The object was never appended to the page, so the test has to delete it.
        delete made;
    }
}

TEST_F(FactoryTest, InsertingSelectsOnlyTheNewObjectWithOneUndoStep)
{
    ProbeObject* before = Add(GRealRect(1, 1, 2, 2));
    before->SetSelected(true);
    const uint32_t id = Page()->InsertObjectWithUndo(397, nullptr);
    auto* oval = dynamic_cast<GUIObject*>(FindObjectByID(id));
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->GetStdType(), kStdTypePageOval);
    // The end of the order is the front of the page, so a new object lies on top of the others.
    EXPECT_EQ(Order().back(), id);
    // An exact list is compared, so the test also fails if the object selected before stays
    // selected.
    EXPECT_EQ(Page()->GetSelectedIDs(), std::vector<uint32_t>{id});
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_NE(Brain()->GetUndoMenuText().find(S(L"IDSX_INSERT_OVAL")), cppstring::npos);
}

TEST_F(FactoryTest, AnFFTGraphIsSelectedAfterItExists)
{
    ProbeObject* before = Add(GRealRect(1, 1, 2, 2));
    before->SetSelected(true);
    // The command returns the ID of the new graph. The old selection must be gone and that ID
    // selected once the call returns.
    const uint32_t id = Page()->CreateNewUIObject(199, nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(before->IsSelected());
    EXPECT_EQ(Page()->GetSelectedIDs(), std::vector<uint32_t>{id});
}

TEST_F(FactoryTest, AStripChartIsAnXYGraphWithItsTitleAndMode)
{
    const uint32_t id = Page()->CreateNewUIObject(200, nullptr);
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
    ASSERT_NE(graph, nullptr);
    // The strip chart has no type code of its own. Only the autoscale mode and the title tell it
    // from a plain XY graph, so code that needs the difference cannot use GetStdType.
    EXPECT_EQ(graph->GetStdType(), kStdTypePageGraphCartesian);
    EXPECT_EQ(graph->GetXAutoscaleMode(), 4);
    EXPECT_EQ(graph->graphTitle, S(L"IDSX_STRIP_CHART"));
}

TEST_F(FactoryTest, DeletingAnOwnerDeletesItsSubordinatesFirstAndEachIDOnce)
{
    ProbeObject* owner = Add(GRealRect(1, 1, 3, 3));
    ProbeObject* first = AddSubordinate(owner, GRealPoint(0.2, 0.2), GRealPoint(0.5, 0.5));
    ProbeObject* deep = AddSubordinate(first, GRealPoint(0.1, 0.1), GRealPoint(0.2, 0.2));
    ProbeObject* other = Add(GRealRect(5, 1, 6, 2));
    std::vector<uint32_t> deletedOrder;
    // The owner hears each subordinate's deletion; its own comes last.
    class Witness : public GStdObject
    {
    public:
        explicit Witness(std::vector<uint32_t>* order) : GStdObject(kStdTypeData, nullptr), fOrder(order)
        {
            EnableBroadcasting();
        }
        int Message(int message, void* data) override
        {
            // The data of this message points to the ID of the deleted object. The ID is copied at
            // once, so the list does not depend on the pointer afterwards.
            if (message == kMsgObjectDeleted && data != nullptr)
                fOrder->push_back(*static_cast<uint32_t*>(data));
            return 0;
        }
        // The list belongs to the test and is declared before the witness, so it outlives the
        // object that writes into it.
        std::vector<uint32_t>* fOrder;
    } witness(&deletedOrder);
    // The IDs are taken before the deletion because the three pointers are dead after it. They are
    // stored as owner, deep, first, so the expected ids[1], ids[2], ids[0] reads deep, first,
    // owner: the innermost object goes first.
    const std::vector<uint32_t> ids = {owner->GetID(), deep->GetID(), first->GetID()};
    for (ProbeObject* object : {owner, first, deep})
        object->AddBroadcastTo(witness.GetID());
    ClearPendingMessages();
    // The owner is listed twice, and its subordinates are not listed at all. Each of the three
    // must be reported once, and the whole call asks for a single refresh.
    Page()->DeleteGUIObjects({owner->GetID(), owner->GetID()});
    EXPECT_EQ(deletedOrder, (std::vector<uint32_t>{ids[1], ids[2], ids[0]}));
    EXPECT_EQ(Order(), std::vector<uint32_t>{other->GetID()});
    EXPECT_EQ(CountQueued(kMsgRefreshWindows), 1u);

    ClearPendingMessages();
    Page()->DeleteGUIObjects({});
    EXPECT_EQ(CountQueued(kMsgRefreshWindows), 0u) << "an empty list does nothing";
}

TEST_F(FactoryTest, DeletingTheSelectionLeavesLockedObjects)
{
    ProbeObject* locked = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* free = Add(GRealRect(3, 1, 4, 2));
    locked->SetLocked(true);
    Page()->SelectAll(true);
    Page()->DeleteSelectedUnlockedObjects();
    // Only the locked object may be used from here on, since the other pointer refers to a deleted
    // object.
    EXPECT_EQ(Order(), std::vector<uint32_t>{locked->GetID()});
    (void)free;
}

TEST_F(FactoryTest, AnAnnotationNeedsAGraphOrAPicture)
{
    Add(GRealRect(1, 1, 2, 2));
    // With nothing on the page to annotate, the command must leave no trace: no new object and no
    // empty undo step.
    Page()->HandleNewTextAnnotation();
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    EXPECT_EQ(Page()->GetChildCount(), 1u);

    GStdObject* graph = CreateUIObjectByType(kStdTypePageGraphCartesian, Page());
    Page()->AppendChild(graph);
    static_cast<GUIObject*>(graph)->SetXBounds(GRealRect(1.0, 1.0, 5.0, 4.0));
    Page()->HandleNewTextAnnotation();
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    const std::vector<uint32_t> annotations = Page()->GetObjectIDsOfType(kStdTypePageTextAnnotation);
    ASSERT_EQ(annotations.size(), 1u);
    auto* annotation = dynamic_cast<GUIObject*>(FindObjectByID(annotations[0]));
    EXPECT_EQ(annotation->GetSubordinateToID(), graph->GetID());
    // The annotation starts 0.75 in from the graph's corner at (1, 1). The graph is 4 wide and 3
    // high, so the same distance on both axes shows that it is not a share of the size.
    EXPECT_EQ(annotation->GetXBounds().left, 1.75);
    EXPECT_EQ(annotation->GetXBounds().top, 1.75);
    EXPECT_TRUE(annotation->IsSelected());
}

TEST_F(FactoryTest, ForcingTheGraphSizeTakesTheSettingsInDevicePixels)
{
    // The forced size is in pixels, so the result depends on this mapping. At 72 pixels per unit,
    // 800 by 500 pixels become about 11.11 by 6.94 units.
    Page()->GetDrawingContext()->SetTransformation(Page()->GetXBounds(),
                                                   GRealRect(0, 0, Page()->GetXBounds().GetWidth() * 72.0,
                                                             Page()->GetXBounds().GetHeight() * 72.0));
    std::vector<GUIObject*> graphs;
    for (int i = 0; i < 2; ++i)
    {
        auto* graph = static_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(1.0 + i, 1.0, 2.0 + i, 2.0));
        graphs.push_back(graph);
    }
    ProbeObject* notAGraph = Add(GRealRect(0.5, 0.5, 1.0, 1.0));
    Page()->OnForceGraphSize();
    for (GUIObject* graph : graphs)
    {
        EXPECT_NEAR(graph->GetXBounds().GetWidth(), 800.0 / 72.0, 1e-6);
        EXPECT_NEAR(graph->GetXBounds().GetHeight(), 500.0 / 72.0, 1e-6);
    }
    EXPECT_EQ(notAGraph->GetXBounds(), GRealRect(0.5, 0.5, 1.0, 1.0));
}

TEST_F(FactoryTest, AFreshTablesFirstColumnOpensOnlyWhenTheDocumentIsFresh)
{
    GDataWorld* world = Brain()->GetDataWorld();
    // Data left in the world would keep the document from counting as fresh, so the test starts
    // from one set with exactly two columns.
    world->DeleteAllChildren();
    GDataSet* set = world->NewDataSet(L"Run");
    GColumn* x = AddNamedColumn(set, S(L"IDSX_X"));
    GColumn* y = AddNamedColumn(set, S(L"IDSX_Y"));
    auto* table = static_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
    Page()->AppendChild(table);
    table->AddColumns({x->GetID(), y->GetID()});

    // One condition is broken at a time: first a value in the first column, then an extra column.
    // Clearing the cells in between matters, or the second check would pass for the first reason.
    x->AppendValue(1.0);
    Page()->OnSetTableActive();
    EXPECT_FALSE(table->IsSelected()) << "the first column is not empty";
    x->ClearCells(false);
    GColumn* third = AddNamedColumn(set, L"Z");
    Page()->OnSetTableActive();
    EXPECT_FALSE(table->IsSelected()) << "a third column";
    set->DeleteChildByID(third->GetID());
    Page()->OnSetTableActive();
    EXPECT_TRUE(table->IsSelected());
    EXPECT_EQ(table->GetFirstSelectedColumnID(), x->GetID());
    // The cell editor itself needs a display: tests/gui_table opens it.
    int32_t row = -1;
    uint32_t column = 0;
    EXPECT_TRUE(table->GetFirstSelectedCell(&row, &column));
    EXPECT_EQ(row, 0);
}

TEST_F(FactoryTest, ADefaultTextPageHoldsOneAutoCreatedTransparentText)
{
    Add(GRealRect(1, 1, 2, 2));
    Add(GRealRect(3, 1, 4, 2));
    Page()->ResetToDefaultText();
    ASSERT_EQ(Page()->GetChildCount(), 1u);
    auto* text = dynamic_cast<GUITextEdit*>(Page()->GetDisplayList()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->styledText.m_text, S(L"IDSX_DEFAULT_QK_TEXT"));
    EXPECT_TRUE(text->IsAutoCreated());
    EXPECT_TRUE(text->IsBackgroundTransparent());
    EXPECT_FALSE(text->IsSelected());
    // Fitted into the page less 0.25, then narrowed by a fifth on each side
    // and halved in height.
    const GRealRect page = Page()->GetXBounds();
    const GRealRect b = text->GetXBounds();
    // On an 8 by 6 page the fitted width is 7.5 and a fifth of it is 1.5. The text then runs from
    // 1.75 to 6.25 and its bottom is at 0.25 + 5.5 / 2 = 3.0.
    const double width = page.GetWidth() - 0.5;
    EXPECT_NEAR(b.left, 0.25 + width / 5.0, 1e-9);
    EXPECT_NEAR(b.right, page.right - 0.25 - width / 5.0, 1e-9);
    EXPECT_NEAR(b.bottom, 0.25 + (page.GetHeight() - 0.5) / 2.0, 1e-9);

    std::vector<uint32_t> dropped;
    // The page answers through the vector: it adds its own ID, not those of the removed objects,
    // when it has dropped something.
    Page()->Message(kMsgDropAutoCreatedText, &dropped);
    EXPECT_EQ(dropped, std::vector<uint32_t>{Page()->GetID()});
    EXPECT_EQ(Page()->GetChildCount(), 0u);
}

TEST_F(FactoryTest, EmptyAutoCreatedObjectsGoAndTheOthersStay)
{
    // Being empty and being created automatically must both hold before an object is dropped. The
    // other two objects each meet just one of the conditions and have to stay, in their old order.
    ProbeObject* emptyAuto = Add(GRealRect(1, 1, 2, 2));
    emptyAuto->empty = true;
    emptyAuto->SetAutoCreated(true);
    ProbeObject* emptyByHand = Add(GRealRect(3, 1, 4, 2));
    emptyByHand->empty = true;
    ProbeObject* fullAuto = Add(GRealRect(5, 1, 6, 2));
    fullAuto->SetAutoCreated(true);
    std::vector<uint32_t> dropped;
    Page()->Message(kMsgDropEmptyAutoCreated, &dropped);
    EXPECT_EQ(dropped, std::vector<uint32_t>{Page()->GetID()});
    EXPECT_EQ(Order(), (std::vector<uint32_t>{emptyByHand->GetID(), fullAuto->GetID()}));
}

TEST_F(FactoryTest, RescalingToANewScreenKeepsPlacesRelativeToTheOldArea)
{
    Page()->SetXBounds(GRealRect(0, 0, 8, 6));
    // An oval's type: the temporary frame is a real rectangle.
    ProbeObject* object = Add(GRealRect(1, 1, 3, 2), kStdTypePageOval);
    // The argument is the old area, and the page must already have its new bounds. Going from 4 by
    // 3 to 8 by 6 doubles every coordinate, so (1, 1, 3, 2) becomes (2, 2, 6, 4).
    Page()->HandleSizeObjectsToNewScreen(GRealRect(0, 0, 4, 3));
    EXPECT_EQ(Order(), std::vector<uint32_t>{object->GetID()}) << "the temporary rectangle is gone";
    EXPECT_EQ(object->GetXBounds(), GRealRect(2, 2, 6, 4));
}
