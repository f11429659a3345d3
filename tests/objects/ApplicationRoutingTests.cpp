/*
 * Checks how the application object passes messages to the objects it owns, and how those objects
 * are destroyed with it. Probes stand in for the owned objects: each records what it receives and
 * adds its receipts and its destruction to a shared event log, which the tests read to compare
 * order. The first tests cover the holder of temporary objects, which forwards messages to its
 * children. The Routing tests then install a probe for each owned object and follow one message
 * through all of them. Because the log is shared, it is cleared after set-up and before each new
 * measurement.
 */
#include "tests/objects/ObjectsTestSupport.h"

#include <map>
#include <memory>

#include "core/objects/GMessages.h"
#include "core/objects/GTemporaryObjects.h"

namespace
{
// Has to be a number that neither the application object nor the holder handles itself, since the
// tests rely on it being passed on.
constexpr int kMsgSomething = 700;

using TemporaryObjects = ObjectsTest;

TEST_F(TemporaryObjects, TheApplicationOwnsOneHolderWithID14)
{
    GTemporaryObjects* holder = fBrain.Get()->GetTemporaryObjects();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetID(), 14u);
    EXPECT_EQ(FindObjectByID(14), holder);
    EXPECT_EQ(holder->GetParent(), fBrain.Get());
    EXPECT_EQ(fBrain.Get()->GetChildCount(), 0u) << "owned through its own pointer";

    // The message hands its answer back through the data pointer; without one it returns -1.
    GTemporaryObjects* answered = nullptr;
    EXPECT_EQ(fBrain.Get()->Message(kMsgGetTemporaryObjects, &answered), 0);
    EXPECT_EQ(answered, holder);
    EXPECT_EQ(fBrain.Get()->Message(kMsgGetTemporaryObjects, nullptr), -1);
}

TEST_F(TemporaryObjects, WithoutChildrenAMessageIsAnsweredZeroAndChangesNothing)
{
    GTemporaryObjects* holder = fBrain.Get()->GetTemporaryObjects();
    bool tagged = true;
    // The holder passes flag messages on instead of applying them to itself, so with no children
    // its own tag and its enable count stay as they were.
    EXPECT_EQ(holder->Message(kMsgSetTagged, &tagged), 0);
    EXPECT_FALSE(holder->IsTagged());
    EXPECT_EQ(holder->Message(kMsgIncBroadcastEnable, nullptr), 0);
    EXPECT_EQ(holder->GetBroadcastEnableCount(), 0);
}

TEST_F(TemporaryObjects, MessagesGoToTheChildrenUpToTheFirstAnswer)
{
    GTemporaryObjects* holder = fBrain.Get()->GetTemporaryObjects();
    // The probes are not deleted here, because the holder owns its children and deletes them with
    // itself.
    Probe* first = new Probe(kStdTypePageGraphCartesian, holder);
    Probe* second = new Probe(kStdTypeDataSet, holder);
    Probe* third = new Probe(kStdTypeDataColumn, holder);
    second->handler = [](int message, void*) { return message == kMsgSomething ? 3 : 0; };
    EXPECT_EQ(holder->Message(kMsgSomething, nullptr), 3);
    EXPECT_EQ(first->Got(kMsgSomething).size(), 1u);
    EXPECT_EQ(second->Got(kMsgSomething).size(), 1u);
    EXPECT_TRUE(third->Got(kMsgSomething).empty());

    // Housekeeping messages are the children's, not the holder's.
    uint32_t id = third->GetID();
    EXPECT_EQ(holder->Message(kMsgDeleteChildByID, &id), 0);
    EXPECT_EQ(holder->GetChildCount(), 3u);
}

TEST_F(TemporaryObjects, TaggedAndUntaggedMessagesReachOnlyTheirGroup)
{
    GTemporaryObjects* holder = fBrain.Get()->GetTemporaryObjects();
    Probe* tagged = new Probe(kStdTypeDataSet, holder);
    Probe* untagged = new Probe(kStdTypeDataSet, holder);
    tagged->SetTagged(true);
    // Sent through the application object, not the holder, so this also shows that the temporary
    // objects are within its reach.
    fBrain.Get()->MessageTaggedObjects(kMsgSomething, nullptr);
    EXPECT_EQ(tagged->Got(kMsgSomething).size(), 1u);
    EXPECT_TRUE(untagged->Got(kMsgSomething).empty());
    fBrain.Get()->MessageUntaggedObjects(kMsgSomething, nullptr);
    EXPECT_EQ(tagged->Got(kMsgSomething).size(), 1u);
    EXPECT_EQ(untagged->Got(kMsgSomething).size(), 1u);
}

TEST(TemporaryObjectsLifetime, DeletingTheHolderDeletesEveryTemporaryObject)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    std::vector<uint32_t> ids;
    {
        // The inner block ends the application object's life before the checks, while the
        // top-level folder is still in place.
        ScopedAppBrain brain;
        GTemporaryObjects* holder = brain.Get()->GetTemporaryObjects();
        Probe* graph = new Probe(kStdTypePageGraphCartesian, holder);
        Probe* dataSet = new Probe(kStdTypeDataSet, holder);
        // Placed below the data set and not directly in the holder, so that deletion has to reach
        // a second level.
        Probe* column = new Probe(kStdTypeDataColumn, dataSet);
        // The IDs are copied now because the probes no longer exist when they are looked up.
        ids = {graph->GetID(), dataSet->GetID(), column->GetID()};
        EventLog().clear();
    }
    EXPECT_EQ(FindObjectByID(14), nullptr);
    EXPECT_EQ(FindObjectByID(2), nullptr);
    for (uint32_t id : ids)
    {
        EXPECT_EQ(FindObjectByID(id), nullptr) << id;
        // A destroyed probe logs "~" and its ID. Only its presence is checked here;
        // RoutingLifetime checks the order.
        EXPECT_NE(std::find(EventLog().begin(), EventLog().end(), "~" + std::to_string(id)), EventLog().end()) << id;
    }
}

// The application object routes what it does not handle to its owned objects.
class Routing : public ObjectsTest
{
protected:
    Routing()
    {
        // The probes get fixed IDs that the expected lists below use: data world 6, document 5,
        // main window 7, source server 13 and MBLBrain, the coordinator, 4.
        for (int type : {kStdTypeDataWorld, kStdTypeDocument, kStdTypeMainWindow, kStdTypeSourceServer,
                         kStdTypeMBLBrain})
        {
            Probe* probe = new Probe(type);
            // The application object takes ownership, so the map beside it keeps plain pointers
            // for setting handlers and tags.
            fBrain.Get()->SetOwnedObjectForTesting(type, probe);
            owned[type] = probe;
        }
        temporary = new Probe(kStdTypeDataSet, fBrain.Get()->GetTemporaryObjects());
        EventLog().clear();
    }
    // Who received the message, in order.
    std::vector<std::string> Receivers(int message) const
    {
        std::vector<std::string> receivers;
        // A receipt is logged as receiver, "<-", message number: "13<-700" yields "13". Starting
        // the suffix at the arrow keeps 700 from matching a message such as 1700.
        const std::string suffix = "<-" + std::to_string(message);
        for (const std::string& event : EventLog())
            if (event.size() > suffix.size() && event.compare(event.size() - suffix.size(), suffix.size(), suffix) == 0)
                receivers.push_back(event.substr(0, event.size() - suffix.size()));
        return receivers;
    }
    std::map<int, Probe*> owned;
    Probe* temporary;
};

TEST_F(Routing, AnUnansweredMessageVisitsEveryObjectInOrderAndTheCoordinator)
{
    // Nobody answers, so the result is 0 and the message passes through the data world, document,
    // main window, source server and temporary object before the coordinator hears it last.
    EXPECT_EQ(fBrain.Get()->Message(kMsgSomething, nullptr), 0);
    EXPECT_EQ(Receivers(kMsgSomething),
              (std::vector<std::string>{"6", "5", "7", "13", std::to_string(temporary->GetID()), "4"}));
}

TEST_F(Routing, TheFirstAnswerStopsTheOfferButTheCoordinatorStillHearsIt)
{
    struct Case
    {
        int answering;
        std::vector<std::string> receivers;
    };
    // Each list stops at the answering object and then adds the coordinator. In the last case the
    // coordinator itself answers, which cuts nothing short because it comes last.
    const Case cases[] = {
        {kStdTypeDataWorld, {"6", "4"}},
        {kStdTypeMainWindow, {"6", "5", "7", "4"}},
        {kStdTypeSourceServer, {"6", "5", "7", "13", "4"}},
        {kStdTypeMBLBrain, {"6", "5", "7", "13", std::to_string(temporary->GetID()), "4"}},
    };
    for (const Case& c : cases)
    {
        // The same probes serve every case, so the handler of the previous case has to be removed
        // first.
        for (auto& [type, probe] : owned)
            probe->handler = nullptr;
        owned[c.answering]->handler = [](int message, void*) { return message == kMsgSomething ? 9 : 0; };
        EventLog().clear();
        // An answer of 9 is returned from each object but the coordinator, whose answer is dropped
        // in favour of 0.
        EXPECT_EQ(fBrain.Get()->Message(kMsgSomething, nullptr), c.answering == kStdTypeMBLBrain ? 0 : 9)
            << c.answering;
        EXPECT_EQ(Receivers(kMsgSomething), c.receivers) << c.answering;
    }
}

TEST_F(Routing, TaggedAndUntaggedMessagesVisitEveryOwnedObject)
{
    for (auto& [type, probe] : owned)
        probe->SetTagged(true);
    temporary->SetTagged(true);
    fBrain.Get()->MessageTaggedObjects(kMsgSomething, nullptr);
    // The tagged pass has its own order: the source server, 13, comes before the main window, 7,
    // the reverse of an ordinary message.
    EXPECT_EQ(Receivers(kMsgSomething),
              (std::vector<std::string>{"6", "5", "13", "7", std::to_string(temporary->GetID()), "4"}));
    EventLog().clear();
    fBrain.Get()->MessageUntaggedObjects(kMsgSomething, nullptr);
    EXPECT_TRUE(Receivers(kMsgSomething).empty());
}

TEST(RoutingLifetime, TheOwnedObjectsGoWithTheApplicationObjectInOrder)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    std::string temporaryID;
    {
        ScopedAppBrain brain;
        for (int type : {kStdTypeDataWorld, kStdTypeDocument, kStdTypeMainWindow, kStdTypeSourceServer,
                         kStdTypeMBLBrain})
            brain.Get()->SetOwnedObjectForTesting(type, new Probe(type));
        temporaryID = std::to_string((new Probe(kStdTypeDataSet, brain.Get()->GetTemporaryObjects()))->GetID());
        EventLog().clear();
    }
    // The whole log is compared, so the probes may not receive any message during shutdown either.
    // The coordinator goes first and the temporary objects last.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"~4", "~6", "~7", "~5", "~13", "~" + temporaryID}));
    for (uint32_t id : {2u, 4u, 5u, 6u, 7u, 13u, 14u})
        EXPECT_EQ(FindObjectByID(id), nullptr) << id;
}
}   // namespace
