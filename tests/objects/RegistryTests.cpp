/*
 * Tests the registry that maps IDs to living objects, and the ways objects leave it. Probes are
 * created, renumbered and destroyed, and lookups by ID must then give the current holder or null.
 * Several deletion tests read the shared EventLog, where ID<-message and ~ID entries show the
 * order of warnings and destructors, so they clear it once their tree is built. Expected IDs such
 * as 100 depend on the fixture setting the counter back before a test.
 */
#include "tests/objects/ObjectsTestSupport.h"

#include <memory>
#include <vector>

#include "core/objects/GMessages.h"

namespace
{
using Registry = ObjectsTest;

TEST_F(Registry, OrdinaryObjectsCountFrom100AndSingletonsTakeTheirCode)
{
    Probe first(kStdTypeDataColumn);
    Probe second(kStdTypeDataSet);
    EXPECT_EQ(first.GetID(), 100u);
    EXPECT_EQ(second.GetID(), 101u);
    {
        Probe document(kStdTypeDocument);
        EXPECT_EQ(document.GetID(), 5u);
        EXPECT_EQ(FindObjectByID(5), &document);
    }
    // The document took 5 from its type code and left the counter alone, so this object gets 102
    // and not 103.
    Probe third(kStdTypePage);
    EXPECT_EQ(third.GetID(), 102u);
    EXPECT_EQ(FindObjectByID(100), &first);
    EXPECT_EQ(GetStdTypeOfID(101), kStdTypeDataSet);
    EXPECT_EQ(GetStdTypeOfID(999), 0);
    EXPECT_EQ(FindObjectByID(2), fBrain.Get());
    EXPECT_EQ(GetStdTypeOfID(14), kStdTypeTemporaryObjects);
}

TEST_F(Registry, SecondSingletonTakesTheEntryAndKeepsItWhenTheFirstGoes)
{
    auto first = std::make_unique<Probe>(kStdTypeDocument);
    Probe second(kStdTypeDocument);
    EXPECT_EQ(second.GetID(), 5u);
    EXPECT_EQ(FindObjectByID(5), &second);
    // The entry for 5 belongs to the second object by now; the destructor of the first must not
    // take it away.
    first.reset();
    EXPECT_EQ(FindObjectByID(5), &second);
}

TEST_F(Registry, ObjectListFromIDsHasNullForUnknownIDs)
{
    Probe a(kStdTypeDataColumn);
    Probe b(kStdTypeDataColumn);
    std::list<GStdObject*> list = GetObjectListFromIDs({b.GetID(), 4242, a.GetID()});
    EXPECT_EQ(std::vector<GStdObject*>(list.begin(), list.end()), (std::vector<GStdObject*>{&b, nullptr, &a}));
}

// Lookups answered again and again, as broadcasts ask them, follow every
// object that joins, leaves or changes its ID, among many IDs at once.
TEST_F(Registry, RepeatedLookupsFollowEveryChangeOfTheRegistry)
{
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 300; ++i)
        probes.push_back(std::make_unique<Probe>(kStdTypeDataColumn));
    auto expectAllFound = [&](const char* when) {
        // The second pass asks for IDs that were just answered, which covers an answer remembered
        // from an earlier lookup.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& probe : probes)
            {
                if (probe == nullptr)
                    continue;
                ASSERT_EQ(FindObjectByID(probe->GetID()), probe.get()) << when << ", ID " << probe->GetID();
            }
    };
    expectAllFound("made");

    // Each found just before it goes, and missing just after.
    std::vector<uint32_t> gone;
    for (size_t i = 0; i < probes.size(); i += 2)
    {
        const uint32_t id = probes[i]->GetID();
        // Looking the ID up right before the deletion means that a remembered answer would now
        // point to a destroyed object; the lookup after reset() must give null.
        ASSERT_EQ(FindObjectByID(id), probes[i].get());
        probes[i].reset();
        EXPECT_EQ(FindObjectByID(id), nullptr) << "deleted ID " << id;
        gone.push_back(id);
    }
    expectAllFound("half deleted");

    // An ID found missing is found once an object takes it.
    const uint32_t next = probes.back()->GetID() + 1;
    EXPECT_EQ(FindObjectByID(next), nullptr);
    Probe late(kStdTypeDataColumn);
    ASSERT_EQ(late.GetID(), next);
    EXPECT_EQ(FindObjectByID(next), &late);

    // An object that moves to a free ID leaves its old one.
    const uint32_t old = probes[1]->GetID();
    // Moves the probe at index 1 from 101 to 100, the ID freed by index 0; 101 must then be
    // unknown.
    probes[1]->SetObjectID(gone.front());
    EXPECT_EQ(FindObjectByID(gone.front()), probes[1].get());
    EXPECT_EQ(FindObjectByID(old), nullptr);
    expectAllFound("moved");
}

// Adds nothing but a type of its own, so that a cast to Probe meets an object whose exact type is
// different.
class DerivedProbe : public Probe
{
public:
    using Probe::Probe;
};

TEST_F(Registry, ObjectCastAnswersAsDynamicCastForExactDerivedAndOtherKinds)
{
    Probe plain(kStdTypeDataColumn);
    DerivedProbe derived(kStdTypeDataColumn);
    GStdObject* const none = nullptr;
    struct Case
    {
        GStdObject* object;
        bool asProbe;
        bool asDerived;
        bool asDocument;
    };
    const Case cases[] = {
        {&plain, true, false, false},
        {&derived, true, true, false},
        {GetAppBrain()->GetDocument(), false, false, true},
        {none, false, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ObjectCast<Probe>(c.object), dynamic_cast<Probe*>(c.object));
        EXPECT_EQ(ObjectCast<Probe>(c.object) != nullptr, c.asProbe);
        EXPECT_EQ(ObjectCast<DerivedProbe>(c.object) != nullptr, c.asDerived);
        EXPECT_EQ(ObjectCast<GDocument>(c.object) != nullptr, c.asDocument);
    }
}

TEST_F(Registry, CounterIsRaisedButNeverLoweredNorPushedOutOfRange)
{
    UpdateNextObjectID(250);
    UpdateNextObjectID(120);
    Probe a(kStdTypeDataColumn);
    EXPECT_EQ(a.GetID(), 250u);
    {
        TraceCapture trace;
        // 0xFFFFFFF0 is 4294967280, which is refused with a trace. The counter stays at 251, as
        // the next object shows.
        UpdateNextObjectID(0xFFFFFFF0u);
        EXPECT_NE(trace.Text().find(L"Object ID out of range: 4294967280"), cppstring::npos) << trace.Text();
    }
    Probe b(kStdTypeDataColumn);
    EXPECT_EQ(b.GetID(), 251u);
}

TEST_F(Registry, DestructionRemovesTheSubtreeBeforeTheObjectAnnouncesItsEnd)
{
    Probe listener(kStdTypePageGraphCartesian);
    Probe* parent = new Probe(kStdTypeDataSet);
    Probe* child = new Probe(kStdTypeDataColumn, parent);
    Probe* grandchild = new Probe(kStdTypeDataColumn, child);
    const uint32_t parentID = parent->GetID();
    const uint32_t childID = child->GetID();
    const uint32_t grandchildID = grandchild->GetID();
    parent->AddBroadcastTo(listener.GetID());
    parent->EnableBroadcasting();
    uint32_t announced = 0;
    // Runs inside delete parent. The announcement carries a pointer to the ID, and at that moment
    // the parent can still be looked up while its descendants are gone. The 0 returned lets the
    // base class handle the message too.
    listener.handler = [&](int message, void* data) {
        if (message == kMsgObjectDeleted)
        {
            announced = *static_cast<uint32_t*>(data);
            EXPECT_EQ(FindObjectByID(announced), parent) << "still registered while it announces";
            EXPECT_EQ(FindObjectByID(childID), nullptr);
            EXPECT_EQ(FindObjectByID(grandchildID), nullptr);
        }
        return 0;
    };
    delete parent;
    EXPECT_EQ(announced, parentID);
    EXPECT_EQ(FindObjectByID(parentID), nullptr);
}

TEST_F(Registry, DeleteChildByIDFindsAGrandchild)
{
    Probe root(kStdTypeDataSet);
    Probe* child = new Probe(kStdTypeDataSet, &root);
    Probe* grandchild = new Probe(kStdTypeDataColumn, child);
    Probe* sibling = new Probe(kStdTypeDataColumn, child);
    const uint32_t id = grandchild->GetID();
    EventLog().clear();
    EXPECT_TRUE(root.DeleteChildByID(id));
    // The log holds the warning 555 and the destructor of the grandchild alone: the search through
    // root and child sends them no message.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{std::to_string(id) + "<-555", "~" + std::to_string(id)}));
    EXPECT_EQ(child->GetChildren(), (std::vector<GStdObject*>{sibling}));
    EXPECT_FALSE(root.DeleteChildByID(id));
    EXPECT_FALSE(root.DeleteChildByID(root.GetID())) << "the object itself is not its own descendant";
}

TEST_F(Registry, MessageDeleteChildByIDAnswers)
{
    Probe root(kStdTypeDataSet);
    Probe* child = new Probe(kStdTypeDataSet, &root);
    Probe* grandchild = new Probe(kStdTypeDataColumn, child);
    uint32_t id = grandchild->GetID();
    // There are three answers: -1 without an ID to read, 1 for a deletion and 0 when no descendant
    // has the ID.
    EXPECT_EQ(root.Message(kMsgDeleteChildByID, nullptr), -1);
    EXPECT_EQ(root.Message(kMsgDeleteChildByID, &id), 1);
    EXPECT_EQ(child->GetChildCount(), 0u);
    EXPECT_EQ(root.Message(kMsgDeleteChildByID, &id), 0);
}

TEST_F(Registry, DeleteChildByIDStopsWhenTheWarningDestroyedTheOwner)
{
    Probe root(kStdTypeDataSet);
    Probe* owner = new Probe(kStdTypeDataSet, &root);
    Probe* doomed = new Probe(kStdTypeDataColumn, owner);
    const uint32_t ownerID = owner->GetID();
    // The handler answers, so the probe touches nothing of itself afterwards.
    doomed->handler = [&](int message, void*) {
        if (message == kMsgAboutToDelete)
            root.DeleteAllChildren();
        return 1;
    };
    // The handler's DeleteAllChildren destroys owner and doomed in the middle of this call. The
    // call must notice that and neither delete doomed again nor use owner, yet it still reports
    // true.
    EXPECT_TRUE(root.DeleteChildByID(doomed->GetID()));
    EXPECT_EQ(FindObjectByID(ownerID), nullptr);
    EXPECT_EQ(root.GetChildCount(), 0u);
}

TEST_F(Registry, TaggedDescendantsAreWarnedAndDeleted)
{
    Probe root(kStdTypeDataSet);
    Probe* keep = new Probe(kStdTypeDataSet, &root);
    Probe* taggedGrandchild = new Probe(kStdTypeDataColumn, keep);
    Probe* keptGrandchild = new Probe(kStdTypeDataColumn, keep);
    Probe* tagged = new Probe(kStdTypeDataSet, &root);
    Probe* last = new Probe(kStdTypeDataSet, &root);
    taggedGrandchild->SetTagged(true);
    tagged->SetTagged(true);
    const std::string a = std::to_string(taggedGrandchild->GetID());
    const std::string b = std::to_string(tagged->GetID());
    EventLog().clear();
    root.Message(kMsgDeleteTaggedChildren, nullptr);
    // Children are taken in order, depth first: the grandchild under keep goes before the tagged
    // child of root. Untagged objects get no warning, and keep stays although something below it
    // was deleted.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{std::to_string(root.GetID()) + "<-35", a + "<-555", "~" + a,
                                                    b + "<-555", "~" + b}));
    EXPECT_EQ(root.GetChildren(), (std::vector<GStdObject*>{keep, last}));
    EXPECT_EQ(keep->GetChildren(), (std::vector<GStdObject*>{keptGrandchild}));
}

TEST_F(Registry, DeleteAllChildrenSendsNothing)
{
    Probe root(kStdTypeDataSet);
    Probe* a = new Probe(kStdTypeDataColumn, &root);
    Probe* b = new Probe(kStdTypeDataColumn, &root);
    const std::string ida = std::to_string(a->GetID()), idb = std::to_string(b->GetID());
    EventLog().clear();
    root.DeleteAllChildren();
    // Unlike DeleteChildByID, this path gives no 555 warning; the log has just the two
    // destructors, in child order.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"~" + ida, "~" + idb}));
    EXPECT_EQ(root.GetChildCount(), 0u);
}
}   // namespace

#include "core/objects/GMessenger.h"

namespace
{
TEST_F(Registry, AnObjectAsksItsParentToDeleteItLater)
{
    Probe parent(kStdTypeDataSet);
    Probe* child = new Probe(kStdTypeDataColumn, &parent);
    const uint32_t id = child->GetID();
    // From inside its own message handling.
    child->handler = [child](int message, void*) {
        if (message == 777)
            child->Message(kMsgDeleteSelf, nullptr);
        return 0;
    };
    child->Message(777, nullptr);
    EXPECT_EQ(parent.GetChildCount(), 1u) << "not before the queue delivers";
    EventLog().clear();
    DeliverAllPendingMessages();
    // Delivery brings the parent message 38, and the child is then warned with 555 and destroyed.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{std::to_string(parent.GetID()) + "<-38",
                                                    std::to_string(id) + "<-555", "~" + std::to_string(id)}));
    EXPECT_EQ(parent.GetChildCount(), 0u);
    EXPECT_EQ(FindObjectByID(id), nullptr);
}
}   // namespace
