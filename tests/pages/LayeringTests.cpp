// Layering, alignment, links and locks of the selected objects, with
// subordinate groups kept whole.
#include "tests/pages/PagesTestSupport.h"

#include "core/graphs/GUIGraph2D.h"

namespace
{
// The fixture gives a page 8 wide and 6 high. The tests compare Order(), the IDs in display order
// from back to front, so a later place in a list means nearer the front.
class LayeringTest : public PageTest
{
protected:
    LayeringTest()
    {
        Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 6.0));
        // Tests read absolute undo counts such as 1 or 4, so whatever the set-up recorded has to
        // be gone before they start.
        Brain()->ClearUndoHistory();
    }
    // Objects named by letters, in display order, with the selected ones.
    std::vector<ProbeObject*> Make(size_t count, const std::vector<size_t>& selected)
    {
        std::vector<ProbeObject*> objects;
        // Each object is a square of side 0.5, one unit apart: i = 3 spans 3.5 to 4.0 across, so
        // four objects never overlap and stay on the page.
        for (size_t i = 0; i < count; ++i)
            objects.push_back(Add(GRealRect(0.5 + i, 0.5, 1.0 + i, 1.0)));
        // The indexes count from the back and must be below count, as the vector access does not
        // check them.
        for (size_t index : selected)
            objects[index]->SetSelected(true);
        return objects;
    }
    // Turns places in objects into IDs, so a case can be written with letters and still be
    // compared with Order().
    std::vector<uint32_t> IDs(const std::vector<ProbeObject*>& objects, const std::vector<size_t>& order)
    {
        std::vector<uint32_t> ids;
        for (size_t index : order)
            ids.push_back(objects[index]->GetID());
        return ids;
    }
    GUIGraph2D* Graph(const GRealRect& bounds)
    {
        // The cast is unchecked and relies on the type constant passed here creating a GUIGraph2D.
        auto* graph = static_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(graph);
        graph->SetXBounds(bounds);
        return graph;
    }
};
}   // namespace

// Starting from A B C D with B and D selected, the front and back moves keep B before D. Moving
// forward takes B past C while D is already at the front, giving A C B D, the same as the move to
// the front. Moving backward takes B past A and D past C, giving B A D C.
TEST_F(LayeringTest, EachLayeringCommandMovesTheSelectionAsItsRuleSays)
{
    enum { A, B, C, D };
    const struct
    {
        int message;
        std::vector<size_t> expected;
    } cases[] = {
        {kMsgMoveToFront, {A, C, B, D}},
        {kMsgMoveToBack, {B, D, A, C}},
        {kMsgMoveForward, {A, C, B, D}},
        {kMsgMoveBackward, {B, A, D, C}},
    };
    for (const auto& c : cases)
    {
        std::vector<ProbeObject*> objects = Make(4, {B, D});
        Page()->Message(c.message, nullptr);
        EXPECT_EQ(Order(), IDs(objects, c.expected)) << c.message;
        // The next round expects just its own four IDs, so the page must be emptied. The final
        // count of 4 also depends on this direct delete recording no undo step.
        Page()->DeleteGUIObjects(Page()->GetObjectIDsOfType(0));
    }
    EXPECT_EQ(Brain()->GetUndoCount(), 4u) << "each command one undo step";
}

// Only the graph is selected, yet the legend travels with it: graph, legend, text becomes text,
// graph, legend.
TEST_F(LayeringTest, SubordinatesStayDirectlyInFrontOfTheirOwner)
{
    ProbeObject* graph = Add(GRealRect(1, 1, 4, 3));
    ProbeObject* legend = AddSubordinate(graph, GRealPoint(0.5, 0.5), GRealPoint(0.5, 0.5));
    ProbeObject* text = Add(GRealRect(5, 1, 6, 2));
    graph->SetSelected(true);
    Page()->LayerSelectedObjects(kMsgMoveToFront, false);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{text->GetID(), graph->GetID(), legend->GetID()}));

    Page()->SelectAll(false);
    Page()->LayerSelectedObjects(kMsgMoveToBack, false);
    legend->SetSelected(true);
    // Read only now, so the comparison covers the legend's own move and not the calls before it.
    const std::vector<uint32_t> before = Order();
    Page()->LayerSelectedObjects(kMsgMoveToFront, false);
    EXPECT_EQ(Order(), before) << "the legend is already at the front of its group";
}

// The second subordinate may change places with the first, but it goes neither behind its owner
// nor in front of the text, which lies outside the group. With two subordinates, one step backward
// and a move to the back end in the same order.
TEST_F(LayeringTest, ASelectedSubordinateMovesOnlyWithinItsOwnersGroup)
{
    ProbeObject* graph = Add(GRealRect(1, 1, 4, 3));
    ProbeObject* first = AddSubordinate(graph, GRealPoint(0.5, 0.5), GRealPoint(0.5, 0.5));
    ProbeObject* second = AddSubordinate(graph, GRealPoint(1.5, 0.5), GRealPoint(0.5, 0.5));
    ProbeObject* text = Add(GRealRect(5, 1, 6, 2));
    second->SetSelected(true);
    const std::vector<uint32_t> original = Order();
    const std::vector<uint32_t> swapped = {graph->GetID(), second->GetID(), first->GetID(), text->GetID()};
    const struct
    {
        int message;
        std::vector<uint32_t> expected;
    } cases[] = {
        {kMsgMoveToBack, swapped},
        {kMsgMoveToFront, original},
        {kMsgMoveBackward, swapped},
    };
    for (const auto& c : cases)
    {
        // A case may leave the two subordinates swapped, so the starting order is put back each
        // time. The selection stays as it was.
        ReorderChildList(Page(), original);
        Page()->LayerSelectedObjects(c.message, false);
        EXPECT_EQ(Order(), c.expected) << c.message;
    }
}

TEST_F(LayeringTest, DistributingAcrossGivesEqualSlotsInTheOrderOfTheLeftEdges)
{
    // The objects are added in the order right, left, middle, so slots given out by display order
    // instead of left edge would fail the checks below.
    ProbeObject* right = Add(GRealRect(2.6, 1.0, 3.6, 1.5));
    ProbeObject* left = Add(GRealRect(0.5, 0.5, 1.0, 2.0));
    ProbeObject* middle = Add(GRealRect(1.5, 1.0, 2.0, 1.5));
    for (ProbeObject* object : {right, left, middle})
        object->SetSelected(true);
    Page()->AlignObjects(kMsgDistributeAcross);
    // The union is 3.1 wide: three slots of 1.0 with gaps of 0.05.
    EXPECT_NEAR(left->GetXBounds().left, 0.5, 1e-9);
    // The slots start at 0.5, 0.5 + 1.0 + 0.05 = 1.55 and 1.55 + 1.05 = 2.6. The last one ends at
    // 3.6, the right edge of the union.
    EXPECT_NEAR(middle->GetXBounds().left, 1.55, 1e-9);
    EXPECT_NEAR(right->GetXBounds().left, 2.6, 1e-9);
    for (ProbeObject* object : {right, left, middle})
    {
        EXPECT_NEAR(object->GetXBounds().GetWidth(), 1.0, 1e-9);
        // Every object also takes the full height of the union, 0.5 to 2.0. These edges are
        // compared exactly, while the slots across are computed and need a tolerance.
        EXPECT_EQ(object->GetXBounds().top, 0.5);
        EXPECT_EQ(object->GetXBounds().bottom, 2.0);
    }
}

TEST_F(LayeringTest, SameWidthTakesTheBackMostObjectsWidthAndLeavesLockedOnes)
{
    // Added first, so it lies at the back and its width of 2 is the one the others take.
    ProbeObject* reference = Add(GRealRect(1, 1, 3, 2));
    ProbeObject* narrow = Add(GRealRect(4, 3, 4.5, 4));
    ProbeObject* locked = Add(GRealRect(5, 1, 5.5, 2));
    locked->SetLocked(true);
    for (ProbeObject* object : {reference, narrow, locked})
        object->SetSelected(true);
    Page()->AlignObjects(kMsgSameWidth);
    // The left edge stays at 4 and the right one moves from 4.5 to 6. Top and bottom are
    // untouched.
    EXPECT_EQ(narrow->GetXBounds(), GRealRect(4, 3, 6, 4));
    EXPECT_EQ(locked->GetXBounds(), GRealRect(5, 1, 5.5, 2));
    EXPECT_EQ(reference->GetXBounds(), GRealRect(1, 1, 3, 2));
}

// With a single independent object selected there is nothing to align it with, so the command
// turns to its subordinates. They start with left edges at 2.0 and 3.0 and both end at 2.0.
TEST_F(LayeringTest, AligningWorksOnSubordinatesWhenOnlyOneOwnerIsSelected)
{
    ProbeObject* graph = Add(GRealRect(1, 1, 5, 4));
    ProbeObject* first = AddSubordinate(graph, GRealPoint(1.0, 0.5), GRealPoint(1.0, 0.5));
    ProbeObject* second = AddSubordinate(graph, GRealPoint(2.0, 1.5), GRealPoint(1.0, 0.5));
    for (ProbeObject* object : {graph, first, second})
        object->SetSelected(true);
    Page()->Message(kMsgAlignLeft, nullptr);
    EXPECT_EQ(graph->GetXBounds(), GRealRect(1, 1, 5, 4)) << "the owner is not moved";
    EXPECT_EQ(first->GetXBounds().left, 2.0);
    EXPECT_EQ(second->GetXBounds().left, 2.0);
    // An offset is measured from the owner's top left corner, so a left edge of 2.0 with the owner
    // at 1.0 is an offset of 1.0. Aligning must rewrite it, or the next layout would undo the
    // move.
    EXPECT_EQ(second->GetSubordinateOffsetPoint(), GRealPoint(1.0, 1.5));
    // The group moves whole: the owner's next move carries the new offsets.
    graph->XMoveOrResizeInMouseEvent(kPressMove, GRealPoint(1.0, 0.0), false);
    LayOut();
    // The owner's left edge is now 2.0 and the offset 1.0, which gives 3.0. The old offset of 2.0
    // would have given 4.0.
    EXPECT_EQ(second->GetXBounds().left, 3.0);
}

// The legend is not selected; it follows through its offset. The graph moves from 2 to the table's
// left edge at 1, and the legend's left edge becomes 1 + 0.5 = 1.5.
TEST_F(LayeringTest, AligningIndependentObjectsTakesTheirSubordinatesAlong)
{
    ProbeObject* graph = Add(GRealRect(2, 1, 5, 3));
    ProbeObject* legend = AddSubordinate(graph, GRealPoint(0.5, 0.5), GRealPoint(1.0, 0.5));
    ProbeObject* table = Add(GRealRect(1, 4, 3, 5));
    graph->SetSelected(true);
    table->SetSelected(true);
    Page()->AlignObjects(kMsgAlignLeft);
    EXPECT_EQ(graph->GetXBounds().left, 1.0);
    // The legend's bounds are read after a layout, which places it from the owner's new position.
    LayOut();
    EXPECT_EQ(legend->GetXBounds(), GRealRect(1.5, 1.5, 2.5, 2.0));
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
}

TEST_F(LayeringTest, XLinkingGivesEveryGraphTheFirstGraphsRangeAndUnlinkingKeepsTheOthersLinked)
{
    GUIGraph2D* first = Graph(GRealRect(0, 0, 2, 2));
    GUIGraph2D* second = Graph(GRealRect(3, 0, 5, 2));
    GUIGraph2D* third = Graph(GRealRect(0, 3, 2, 5));
    first->SetXMax(10.0, false);
    first->SetXLogAxis(true);
    second->SetXMin(5.0, false);
    second->SetXMax(20.0, false);
    ProbeObject* notAGraph = Add(GRealRect(6, 0, 7, 1));
    // The order of the IDs matters: the first graph gives the range and the axis kind. The object
    // that is no graph is passed over, and the graphs after it are still linked.
    Page()->XLinkObjects({first->GetID(), notAGraph->GetID(), second->GetID(), third->GetID()});
    EXPECT_EQ(second->GetXMin(), 1.0) << "the first graph's log axis starts a decade below 10";
    EXPECT_EQ(second->GetXMax(), 10.0);
    EXPECT_TRUE(second->IsXLogAxis());
    // A list holds the partners in the order given and leaves out the graph's own ID.
    EXPECT_EQ(first->GetXLinkIDs(), (std::vector<uint32_t>{second->GetID(), third->GetID()}));
    EXPECT_TRUE(notAGraph->GetXLinkIDs().empty());

    third->SetSelected(true);
    // Unlinking works on both sides: the third graph loses its list, and its ID leaves the lists
    // of the other two.
    Page()->Message(kMsgUnlink, nullptr);
    EXPECT_TRUE(third->GetXLinkIDs().empty());
    EXPECT_EQ(first->GetXLinkIDs(), std::vector<uint32_t>{second->GetID()});
    EXPECT_EQ(second->GetXLinkIDs(), std::vector<uint32_t>{first->GetID()});
}

TEST_F(LayeringTest, YLinkingSharesTheFirstObjectsRangeAndPassesOverDeadIDs)
{
    ProbeObject* a = Add(GRealRect(0, 0, 1, 1));
    ProbeObject* b = Add(GRealRect(2, 0, 3, 1));
    a->linkable = b->linkable = true;
    a->axisMin = -5.0;
    a->axisMax = 5.0;
    ProbeObject* gone = Add(GRealRect(4, 0, 5, 1));
    // The ID is read before the delete, as the pointer is not to be used afterwards.
    const uint32_t goneID = gone->GetID();
    Page()->DeleteGUIObjects({goneID});
    a->SetSelected(true);
    b->SetSelected(true);
    EXPECT_TRUE(Page()->IsEnabledForMessage(kMsgYLink));
    Page()->YLinkObjects({a->GetID(), goneID, b->GetID()});
    EXPECT_EQ(b->axisMin, -5.0);
    EXPECT_EQ(b->axisMax, 5.0);
    // Each partner once, though the group is joined twice.
    EXPECT_EQ(a->GetYLinkIDs(), std::vector<uint32_t>{b->GetID()});
    EXPECT_EQ(b->GetYLinkIDs(), std::vector<uint32_t>{a->GetID()});
    EXPECT_TRUE(a->IsBroadcastingTo(b->GetID()));
    EXPECT_TRUE(b->IsBroadcastingTo(a->GetID()));
}

// Links are kept as IDs, so a deleted object has to be taken out of its partners' lists or they
// would go on naming it.
TEST_F(LayeringTest, ADeletedPartnerLeavesTheLinkLists)
{
    ProbeObject* a = Add(GRealRect(0, 0, 1, 1));
    ProbeObject* b = Add(GRealRect(2, 0, 3, 1));
    a->SetXLinkIDs({b->GetID()});
    b->SetXLinkIDs({a->GetID()});
    Page()->DeleteGUIObjects({b->GetID()});
    EXPECT_TRUE(a->GetXLinkIDs().empty());
}

TEST_F(LayeringTest, LockingTheSelectionIsOneUndoStepAndLockedObjectsAreNotAligned)
{
    ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* b = Add(GRealRect(3, 3, 4, 4));
    a->SetSelected(true);
    Page()->Message(kMsgLock, nullptr);
    EXPECT_TRUE(a->IsLocked());
    // Counted before the alignment below, which may record a step of its own.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    b->SetSelected(true);
    Page()->AlignObjects(kMsgAlignTop);
    EXPECT_EQ(a->GetXBounds(), GRealRect(1, 1, 2, 2));
    // The locked object stays put but still sets the line: b moves from top 3 to a's top at 1 and
    // keeps its height.
    EXPECT_EQ(b->GetXBounds(), GRealRect(3, 1, 4, 2));
    Page()->Message(kMsgUnlock, nullptr);
    EXPECT_FALSE(a->IsLocked());
}

TEST_F(LayeringTest, ACopyListDropsSubordinatesWithoutTheirOwner)
{
    ProbeObject* owner = Add(GRealRect(1, 1, 4, 3));
    ProbeObject* subordinate = AddSubordinate(owner, GRealPoint(0.5, 0.5), GRealPoint(0.5, 0.5));
    ProbeObject* other = Add(GRealRect(5, 1, 6, 2));
    std::vector<uint32_t> ids = {subordinate->GetID(), other->GetID()};
    // The list is edited in place. The subordinate goes because its owner's ID is not in the list,
    // while the independent object stays.
    Page()->RemoveDanglingSubordinates(ids);
    EXPECT_EQ(ids, std::vector<uint32_t>{other->GetID()});
    // The subordinate stands before its owner here, so the whole list must be searched and not
    // just the part already passed.
    ids = {subordinate->GetID(), owner->GetID()};
    Page()->RemoveDanglingSubordinates(ids);
    EXPECT_EQ(ids.size(), 2u);

    owner->SetSelected(true);
    // Works the other way round: a selected owner brings in its unselected subordinate.
    Page()->SelectMissingSubordinates();
    EXPECT_TRUE(subordinate->IsSelected());
}
