/*
 * Builds one fixed tree of probes and checks how a GStdObject finds, inserts, removes, reorders
 * and lists the objects below it. The fixture makes the tree anew for every test, and the
 * expectations are literal ids, so they depend on the order in which the fixture creates its
 * objects. The list queries come in three depths (direct children, two levels, whole subtree), and
 * the tests pin the depth as well as the order of the results. The last test leaves the tree and
 * looks at listeners, which are registered by id.
 */
#include "tests/objects/ObjectsTestSupport.h"

#include <memory>

#include "core/foundation/GAssert.h"

namespace
{
// Reduces a result to ids, keeping order and duplicates, so that a failed comparison prints
// readable numbers. Each pointer is dereferenced, so a null entry is not allowed.
std::vector<uint32_t> IDsOf(const std::vector<GStdObject*>& objects)
{
    std::vector<uint32_t> ids;
    for (GStdObject* object : objects)
        ids.push_back(object->GetID());
    return ids;
}

// Copies the list into a vector so that both kinds of result can be compared with the same
// literals.
std::vector<uint32_t> IDsOf(const std::list<GStdObject*>& objects)
{
    return IDsOf(std::vector<GStdObject*>(objects.begin(), objects.end()));
}

// root 100 (data set)
//   a 101 (column)
//   b 102 (data set)
//     b1 103 (column)
//       b1x 104 (graph)
//     b2 105 (graph)
//   c 106 (column)
class Tree : public ObjectsTest
{
protected:
    // Members are built in the order of their declarations, not of this list, and that order hands
    // out the ids 100 to 106. Moving a declaration changes the ids in every test, and b has to
    // come before b1 and b2, which take it as parent.
    Tree()
        : root(kStdTypeDataSet),
          a(new Probe(kStdTypeDataColumn, &root)),
          b(new Probe(kStdTypeDataSet, &root)),
          b1(new Probe(kStdTypeDataColumn, b)),
          b1x(new Probe(kStdTypePageGraphCartesian, b1)),
          b2(new Probe(kStdTypePageGraphCartesian, b)),
          c(new Probe(kStdTypeDataColumn, &root))
    {
    }
    // Only the root is held by value. The others are plain pointers that the fixture never
    // deletes, so a test that takes one out of the tree has to take over its ownership.
    Probe root;
    Probe* a;
    Probe* b;
    Probe* b1;
    Probe* b1x;
    Probe* b2;
    Probe* c;
};

TEST_F(Tree, FindingChildrenAndDescendants)
{
    EXPECT_EQ(root.GetID(), 100u);
    EXPECT_EQ(b2->GetID(), 105u);
    EXPECT_EQ(b1->GetParentID(), 102u);
    EXPECT_EQ(root.GetParentID(), 0u);
    EXPECT_EQ(root.FindChildByID(102), b);
    // 103 is a grandchild, and this search stops at the direct children.
    EXPECT_EQ(root.FindChildByID(103), nullptr);
    EXPECT_EQ(root.FindDescendantByID(104), b1x);
    // The object the search starts from does not count as its own descendant; IsDescendantID
    // agrees below.
    EXPECT_EQ(root.FindDescendantByID(100), nullptr);
    EXPECT_EQ(root.GetChildAtIndex(2), c);
    EXPECT_EQ(root.GetChildAtIndex(3), nullptr);
    EXPECT_EQ(root.GetChildIndexByID(106), 2);
    // -1 reports an id that is no direct child, even if it lies deeper in the tree, as 104 does.
    EXPECT_EQ(root.GetChildIndexByID(104), -1);
    EXPECT_TRUE(root.IsDescendantID(104));
    EXPECT_FALSE(root.IsDescendantID(100));
    EXPECT_EQ(GetChildIDVector(&root), (std::vector<uint32_t>{101, 102, 106}));
}

TEST_F(Tree, HighestIDOfType)
{
    // The columns are 101, 103 and 106. With 0 nothing is held back and 106 wins; passing 106
    // itself gives the next lower one, 103.
    EXPECT_EQ(root.GetHighestIDOfType(0, kStdTypeDataColumn), 106u);
    EXPECT_EQ(root.GetHighestIDOfType(106, kStdTypeDataColumn), 103u);
    EXPECT_EQ(root.GetHighestIDOfType(0, kStdTypeDataSet), 102u);
    EXPECT_EQ(root.GetHighestIDOfType(102, kStdTypeDataSet), 100u) << "the object itself counts";
    // The column a has nothing below it and its own id is passed, so no candidate is left and the
    // answer is 0.
    EXPECT_EQ(a->GetHighestIDOfType(a->GetID(), kStdTypeDataColumn), 0u);
    EXPECT_EQ(root.GetHighestIDOfType(0, kStdTypePageTable), 0u);
}

TEST_F(Tree, InsertingAChild)
{
    struct Case
    {
        const char* name;
        uint32_t reference;
        bool after;
        std::vector<uint32_t> order;   // 0 stands for the new child
    };
    const Case cases[] = {
        {"reference 0 appends", 0, false, {101, 102, 106, 0}},
        {"before the first", 101, false, {0, 101, 102, 106}},
        {"after the first", 101, true, {101, 0, 102, 106}},
        {"after the last", 106, true, {101, 102, 106, 0}},
        {"before the last", 106, false, {101, 102, 0, 106}},
        {"unknown reference", 999, false, {101, 102, 106}},
        {"a grandchild is no reference", 103, true, {101, 102, 106}},
    };
    for (const Case& testCase : cases)
    {
        // The loop keeps ownership of the child. It has to leave the root's list before the end of
        // the pass, or the root would hold a pointer to a deleted object.
        auto child = std::make_unique<Probe>(kStdTypeDataColumn);
        InsertObject(&root, child.get(), testCase.reference, testCase.after);
        std::vector<uint32_t> expected;
        // The new child gets another id on each pass, so the table cannot name it. {101, 0, 102,
        // 106} becomes 101, the child's id, 102, 106.
        for (uint32_t id : testCase.order)
            expected.push_back(id == 0 ? child->GetID() : id);
        EXPECT_EQ(GetChildIDVector(&root), expected) << testCase.name;
        // InsertObject changes the list of children but does not set the child's parent.
        EXPECT_EQ(child->GetParent(), nullptr) << testCase.name;
        // For the two references that are not direct children nothing was inserted, so this also
        // removes an id that is not there.
        root.RemoveChildByID(child->GetID());
    }
    EXPECT_EQ(GetChildIDVector(&root), (std::vector<uint32_t>{101, 102, 106}));
}

TEST_F(Tree, InsertingAnObjectAlreadyInTheSubtreeDoesNothing)
{
    // The probe b1x sits two levels further down and a is a direct child. Neither is appended or
    // moved, so InsertObject cannot be used to change the place of an object.
    InsertObject(&root, b1x, 0, false);
    EXPECT_EQ(GetChildIDVector(&root), (std::vector<uint32_t>{101, 102, 106}));
    InsertObject(&root, a, 106, true);
    EXPECT_EQ(GetChildIDVector(&root), (std::vector<uint32_t>{101, 102, 106}));
}

TEST_F(Tree, RemovingAChildKeepsIt)
{
    root.RemoveChildByID(102);
    // Removal only unlinks the object. The root no longer reaches it, so the test has to delete
    // it.
    std::unique_ptr<Probe> removed(b);
    EXPECT_EQ(GetChildIDVector(&root), (std::vector<uint32_t>{101, 106}));
    // Lookup by id does not depend on being in the tree: the object is found as long as it exists.
    EXPECT_EQ(FindObjectByID(102), b);
    root.RemoveChildByID(999);
    EXPECT_EQ(root.GetChildCount(), 2u);
}

TEST_F(Tree, Reordering)
{
    ReorderChildList(&root, {106, 102, 101});
    EXPECT_EQ(GetChildIDVector(&root), (std::vector<uint32_t>{106, 102, 101}));
    EXPECT_EQ(root.GetChildAtIndex(0), c);
}

TEST_F(Tree, ReorderingWithABadOrderEndsTheProgram)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // A valid order names each child exactly once. These have a missing child, a repeated child on
    // top of a full set, the grandchild 103 in place of 101, and 101 twice in place of 102. The
    // last two have the right length, so counting alone would let them pass.
    const std::vector<std::vector<uint32_t>> orders = {
        {106, 102}, {106, 102, 101, 101}, {106, 102, 103}, {101, 101, 106}};
    for (const std::vector<uint32_t>& order : orders)
    {
        EXPECT_THROW(ReorderChildList(&root, order), ProcessExit) << order.size();
        // Clears what the failed assertion left behind, so that each order starts from the same
        // state.
        ResetAssertStateForTesting();
        // The order is checked before the list is touched, so a refused one leaves the children as
        // they were.
        EXPECT_EQ(GetChildIDVector(&root), (std::vector<uint32_t>{101, 102, 106}));
    }
}

TEST_F(Tree, QueriesOverChildren)
{
    EXPECT_EQ(IDsOf(root.GetChildrenOfType(kStdTypeDataColumn)), (std::vector<uint32_t>{101, 106}));
    // Type 0 matches every child.
    EXPECT_EQ(IDsOf(root.GetChildrenOfType(0)), (std::vector<uint32_t>{101, 102, 106}));
    // Goes child by child and adds a child once for each type that matches. 101 and 106 match both
    // the column type and 0 and appear twice; 102 matches only 0.
    EXPECT_EQ(IDsOf(root.GetChildrenOfTypes({kStdTypeDataColumn, 0})),
              (std::vector<uint32_t>{101, 101, 102, 106, 106}));
    EXPECT_EQ(IDsOf(root.GetChildListOfType(kStdTypeDataSet)), (std::vector<uint32_t>{102}));
    // The list variant goes type by type instead: first the data set 102, then the columns 101 and
    // 106.
    EXPECT_EQ(IDsOf(root.GetChildListOfTypes({kStdTypeDataSet, kStdTypeDataColumn})),
              (std::vector<uint32_t>{102, 101, 106}));
    EXPECT_EQ(root.GetChildIDsOfType(kStdTypeDataColumn), (std::vector<uint32_t>{101, 106}));
    EXPECT_TRUE(root.GetChildrenOfType(kStdTypePageTable).empty());
}

TEST_F(Tree, QueriesOverTwoLevels)
{
    EXPECT_EQ(IDsOf(root.GetObjectsOfType(0)), (std::vector<uint32_t>{101, 102, 103, 105, 106}))
        << "the deepest object is not visited";
    // 104 is a graph too, but lies on the third level.
    EXPECT_EQ(IDsOf(root.GetObjectsOfType(kStdTypePageGraphCartesian)), (std::vector<uint32_t>{105}));
    EXPECT_EQ(IDsOf(root.GetObjectsOfTypes({kStdTypeDataSet, kStdTypePageGraphCartesian})),
              (std::vector<uint32_t>{102, 105}));
    // For each child the types are tried in turn, on the child and then on its own children. For b
    // the column type yields 103 before the data set type yields b itself, so 103 precedes its
    // parent 102.
    EXPECT_EQ(IDsOf(root.GetObjectsOfTypes({kStdTypeDataColumn, kStdTypeDataSet})),
              (std::vector<uint32_t>{101, 103, 102, 106}));
}

TEST_F(Tree, QueriesOverTheWholeSubtreeInPreOrder)
{
    EXPECT_EQ(root.GetAllDescendantIDs(), (std::vector<uint32_t>{101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(root.GetDescendantIDsOfType(kStdTypePageGraphCartesian), (std::vector<uint32_t>{104, 105}));
    EXPECT_EQ(IDsOf(root.GetDescendantListOfType(kStdTypeDataColumn)), (std::vector<uint32_t>{101, 103, 106}));
    // Grouped by the order of the types given, with pre-order inside each group.
    EXPECT_EQ(IDsOf(root.GetDescendantListOfTypes({kStdTypePageGraphCartesian, kStdTypeDataSet})),
              (std::vector<uint32_t>{104, 105, 102}));
    EXPECT_TRUE(a->GetAllDescendantIDs().empty());
}

TEST_F(Tree, QueriesOverListeners)
{
    auto gone = std::make_unique<Probe>(kStdTypePageGraphCartesian);
    a->AddBroadcastTo(105);
    // Listeners are stored as ids, so this entry outlives the object deleted below.
    a->AddBroadcastTo(gone->GetID());
    a->AddBroadcastTo(103);
    a->AddBroadcastTo(104);
    gone.reset();
    // The plain vector still counts the id of the deleted object; the queries by type leave it
    // out.
    EXPECT_EQ(a->GetBroadcastToVector().size(), 4u);
    // The results follow the order of registration, not of the ids: 105 was added before 104.
    EXPECT_EQ(a->GetBroadcastToIDsOfType(kStdTypePageGraphCartesian), (std::vector<uint32_t>{105, 104}));
    const std::list<uint32_t> graphs = a->GetBroadcastToListOfType(kStdTypePageGraphCartesian);
    EXPECT_EQ(std::vector<uint32_t>(graphs.begin(), graphs.end()), (std::vector<uint32_t>{105, 104}));
    // A type given twice lists its listener twice, which is why 103 is repeated.
    EXPECT_EQ(a->GetBroadcastToIDsOfTypes({kStdTypeDataColumn, kStdTypePageGraphCartesian, kStdTypeDataColumn}),
              (std::vector<uint32_t>{105, 103, 103, 104}));
    EXPECT_EQ(a->FindBroadcastToOfType(kStdTypeDataColumn), 103u);
    EXPECT_EQ(a->FindBroadcastToOfType(kStdTypePageTable), 0u);
    EXPECT_TRUE(a->GetBroadcastToIDsOfType(0).empty()) << "0 is no wildcard for listeners";
}
}   // namespace
