/*
 * Tests how objects broadcast to listeners and how messages act on single objects, children and
 * subtrees. A sender stores the IDs of its listeners and looks them up when it sends, so a
 * listener may vanish without the sender being told. A broadcast goes out when the sender's enable
 * count is exactly one, broadcasting is globally allowed and an application object exists.
 * Listeners may broadcast again from within a delivery; a cycle check and a depth limit keep that
 * from running on without end. Probes record each delivery and can answer or react through a
 * handler.
 */
#include "tests/objects/ObjectsTestSupport.h"

#include <memory>

#include "core/foundation/GAssert.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// The expected trace texts below spell this number out as "Message: 94", so they have to change
// along with it.
constexpr int kMsgChanged = 94;

// Gives each test a sender with two registered listeners. Its enable count starts at 0, so a test
// has to enable it before anything is delivered. The probes are built after the application object
// of the base class and destroyed before it.
class Broadcasting : public ObjectsTest
{
protected:
    Broadcasting()
    {
        sender.AddBroadcastTo(first.GetID());
        sender.AddBroadcastTo(second.GetID());
    }
    Probe sender{kStdTypeDataColumn};
    Probe first{kStdTypePageGraphCartesian};
    Probe second{kStdTypePageTable};
};

TEST_F(Broadcasting, NothingGoesOutUntilTheCountIsExactlyOne)
{
    int data = 0;
    sender.Broadcast(kMsgChanged, &data);
    EXPECT_TRUE(first.received.empty());

    // Going from 0 to 1 is itself announced to the listeners, with the sender as the data.
    sender.EnableBroadcasting();
    ASSERT_EQ(first.Got(kMsgBroadcastingEnabled).size(), 1u);
    EXPECT_EQ(first.Got(kMsgBroadcastingEnabled)[0].data, &sender);
    EXPECT_EQ(second.Got(kMsgBroadcastingEnabled).size(), 1u);
    sender.Broadcast(kMsgChanged, &data);
    ASSERT_EQ(first.Got(kMsgChanged).size(), 1u);
    EXPECT_EQ(first.Got(kMsgChanged)[0].data, &data);

    // A second enabling silences the object until the count is back at 1.
    sender.EnableBroadcasting();
    EXPECT_EQ(sender.GetBroadcastEnableCount(), 2);
    // The step from 1 to 2 is not announced again.
    EXPECT_EQ(first.Got(kMsgBroadcastingEnabled).size(), 1u);
    sender.Broadcast(kMsgChanged, &data);
    EXPECT_EQ(first.Got(kMsgChanged).size(), 1u);
    // Brings the count from 2 back to 1, which is enough for broadcasts to resume.
    sender.Message(kMsgDecBroadcastEnable, nullptr);
    sender.Broadcast(kMsgChanged, &data);
    EXPECT_EQ(first.Got(kMsgChanged).size(), 2u);

    sender.DisableBroadcasting();
    sender.Broadcast(kMsgChanged, &data);
    EXPECT_EQ(first.Got(kMsgChanged).size(), 2u);
    sender.Message(kMsgIncBroadcastEnable, nullptr);
    sender.Message(kMsgIncBroadcastEnable, nullptr);
    // Sets the count to 1 whatever it was, here from 2, where a further increment would have kept
    // the sender silent.
    sender.Message(kMsgSetBroadcastEnable, nullptr);
    EXPECT_EQ(sender.GetBroadcastEnableCount(), 1);
    sender.Broadcast(kMsgChanged, &data);
    EXPECT_EQ(first.Got(kMsgChanged).size(), 3u);
}

TEST_F(Broadcasting, SwitchedOffAndVanishedListenersArePassedOver)
{
    auto gone = std::make_unique<Probe>(kStdTypePageGauge);
    sender.AddBroadcastTo(gone->GetID());
    // Destroying the probe leaves its ID in the sender's list, where it no longer leads to an
    // object.
    gone.reset();
    second.SetReceivesBroadcasts(false);
    sender.EnableBroadcasting();
    sender.Broadcast(kMsgChanged, nullptr);
    EXPECT_EQ(first.Got(kMsgChanged).size(), 1u);
    // A listener that is switched off misses the announcement of the enabling as well as the
    // broadcast.
    EXPECT_TRUE(second.received.empty());
    // Sending passes over dead IDs but does not remove them; that is left to the purge message.
    EXPECT_EQ(sender.GetBroadcastToList().size(), 3u);

    sender.Message(kMsgPurgeBroadcastTo, nullptr);
    // The purge drops the ID without an object and keeps the listener that is merely switched off.
    EXPECT_EQ(sender.GetBroadcastToList(), (std::vector<uint32_t>{first.GetID(), second.GetID()}));
}

TEST_F(Broadcasting, NothingGoesOutWhileBroadcastingIsNotAllowed)
{
    sender.EnableBroadcasting();
    // The sender is already enabled, so the global switch is the one thing holding the broadcast
    // back. It has to be set again afterwards because it does not belong to this sender.
    SetBroadcastingAllowed(false);
    sender.Broadcast(kMsgChanged, nullptr);
    SetBroadcastingAllowed(true);
    EXPECT_TRUE(first.Got(kMsgChanged).empty());
    sender.Broadcast(kMsgChanged, nullptr);
    EXPECT_EQ(first.Got(kMsgChanged).size(), 1u);
}

TEST(BroadcastingWithoutApplication, SendsNothing)
{
    // Uses a plain test instead of the fixture so that no application object exists, although the
    // sender is enabled and has a living listener.
    Probe sender(kStdTypeDataColumn);
    Probe listener(kStdTypePageTable);
    sender.AddBroadcastTo(listener.GetID());
    sender.EnableBroadcasting();
    sender.Broadcast(kMsgChanged, nullptr);
    EXPECT_TRUE(listener.received.empty());
}

TEST_F(Broadcasting, ACycleIsCutAtTheSecondBroadcastWithTheSameData)
{
    int data = 0;
    int other = 0;
    sender.RemoveBroadcastTo(second.GetID());
    sender.EnableBroadcasting();
    // The probe records a message before calling its handler, so the size is 1 during the first
    // delivery. That condition also ends the recursion if the cycle check should fail.
    first.handler = [&](int message, void* d) {
        if (message == kMsgChanged && first.Got(kMsgChanged).size() == 1)
            sender.Broadcast(kMsgChanged, d);
        return 0;
    };
    TraceCapture trace;
    sender.Broadcast(kMsgChanged, &data);
    EXPECT_EQ(first.Got(kMsgChanged).size(), 1u);
    const cppstring text = trace.Text();
    // The 21 characters compared are the fixed start of the line, and the tail is matched
    // separately, which leaves the text between the parentheses open.
    EXPECT_EQ(text.compare(0, 21, L"GStdObject Broadcast("), 0) << text;
    const cppstring tail = L") : Circular broadcasting ID: " + ConvertUnsignedLongToString(sender.GetID()) +
                           L" Message: 94 Size: 1\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    // The depth has to return to zero even when an inner broadcast was cut off.
    EXPECT_EQ(GetBroadcastDepth(), 0u);

    // With other data the inner broadcast goes out.
    first.received.clear();
    first.handler = [&](int message, void* d) {
        if (message == kMsgChanged && d == &data)
            sender.Broadcast(kMsgChanged, &other);
        return 0;
    };
    // The cycle check looks at the data as well as the message: the first delivery carries data,
    // the nested one carries other, and the handler does not react to other, so it ends at two.
    sender.Broadcast(kMsgChanged, &data);
    ASSERT_EQ(first.Got(kMsgChanged).size(), 2u);
    EXPECT_EQ(first.Got(kMsgChanged)[1].data, &other);
}

TEST_F(Broadcasting, ARunawayChainOfBroadcastsIsRefusedAtTheDepthLimit)
{
    // Each delivery makes the sender broadcast again with new data, so the
    // cycle guard never matches.
    sender.RemoveBroadcastTo(second.GetID());
    sender.EnableBroadcasting();
    // Every level needs an address of its own that stays valid while the outer levels are still
    // running, so the vector gets its full size in advance. The refused attempt uses the element
    // at index kBroadcastDepthLimit, which the extra ten cover.
    std::vector<int> data(kBroadcastDepthLimit + 10);
    size_t next = 0;
    size_t deepest = 0;
    first.handler = [&](int message, void*) {
        if (message == kMsgChanged)
        {
            // Read inside the delivery, since the depth is back at zero once the outer broadcast
            // returns.
            deepest = std::max(deepest, GetBroadcastDepth());
            ++next;
            sender.Broadcast(kMsgChanged, &data[next]);
        }
        return 0;
    };
    TraceCapture trace;
    sender.Broadcast(kMsgChanged, &data[0]);
    // With a single listener each level makes one delivery, so the deliveries equal the limit and
    // the next broadcast is refused.
    EXPECT_EQ(first.Got(kMsgChanged).size(), kBroadcastDepthLimit);
    EXPECT_EQ(deepest, kBroadcastDepthLimit);
    EXPECT_EQ(GetBroadcastDepth(), 0u);
    const cppstring text = trace.Text();
    // A notice already appears at depth 100, but the chain goes on until the limit.
    EXPECT_NE(text.find(L"Broadcast depth reached 100!"), cppstring::npos);
    const cppstring refusal = L"Broadcast depth reached 1000, broadcast refused! ID: " +
                              ConvertUnsignedLongToString(sender.GetID()) + L" Message: 94\n";
    EXPECT_NE(text.find(refusal), cppstring::npos);
    // A refused broadcast delivers nothing, so no handler runs to start another one and the
    // message appears a single time.
    EXPECT_EQ(text.find(refusal), text.rfind(refusal)) << "refused once";
}

TEST_F(Broadcasting, ListenersDropADeletedSenderAndSendersSkipADeletedListener)
{
    auto column = std::make_unique<Probe>(kStdTypeDataColumn);
    column->AddBroadcastTo(first.GetID());
    column->EnableBroadcasting();
    // The two objects listen to each other, so the deletion leaves a stale ID in the list of the
    // surviving one.
    first.AddBroadcastTo(column->GetID());
    // The deletion message carries a pointer to the ID of the dying object, and the listener
    // removes that ID itself.
    first.handler = [&](int message, void* data) {
        if (message == kMsgObjectDeleted)
            first.RemoveBroadcastTo(*static_cast<uint32_t*>(data));
        return 0;
    };
    column.reset();
    EXPECT_EQ(first.Got(kMsgObjectDeleted).size(), 1u);
    EXPECT_TRUE(first.GetBroadcastToList().empty());

    // A sender whose listener went is not disturbed and forgets it on 47.
    auto listener = std::make_unique<Probe>(kStdTypePageTable);
    // The ID is saved first because the object cannot be asked after the reset.
    const uint32_t listenerID = listener->GetID();
    sender.AddBroadcastTo(listenerID);
    listener.reset();
    sender.EnableBroadcasting();
    sender.Broadcast(kMsgChanged, nullptr);
    EXPECT_EQ(first.Got(kMsgChanged).size(), 1u);
    EXPECT_TRUE(sender.IsBroadcastingTo(listenerID));
    sender.Message(kMsgPurgeBroadcastTo, nullptr);
    EXPECT_FALSE(sender.IsBroadcastingTo(listenerID));
}

TEST_F(Broadcasting, ListenerListOperations)
{
    uint32_t id = first.GetID();
    // The ID is already listed, so adding it again changes neither the length nor the order; a
    // null pointer is ignored.
    sender.Message(kMsgAddBroadcastTo, &id);
    sender.Message(kMsgAddBroadcastTo, nullptr);
    EXPECT_EQ(sender.GetBroadcastToList(), (std::vector<uint32_t>{first.GetID(), second.GetID()}));
    sender.Message(kMsgRemoveBroadcastTo, &id);
    EXPECT_EQ(sender.GetBroadcastToList(), (std::vector<uint32_t>{second.GetID()}));

    // A remap onto an ID that is already listed leaves one entry, so the
    // listener is not told twice.
    sender.AddBroadcastTo(500);
    sender.AddBroadcastTo(501);
    // The pair holds the old ID and then the new one. No objects with these IDs are needed, as the
    // list stores bare numbers.
    GObjectIDPair pair{500, 501};
    sender.Message(kMsgRemapID, &pair);
    EXPECT_EQ(sender.GetBroadcastToList(), (std::vector<uint32_t>{second.GetID(), 501}));
    sender.AddBroadcastTo(502);
    // When the new ID is not listed yet, it takes the place of the old one.
    GObjectIDPair moved{502, 503};
    sender.Message(kMsgRemapID, &moved);
    EXPECT_EQ(sender.GetBroadcastToList(), (std::vector<uint32_t>{second.GetID(), 501, 503}));
    sender.RemoveBroadcastTo(503);
    sender.RemoveBroadcastTo(501);
    // An old ID of 0 is not remapped: the listed 0 stays and 7 does not appear.
    GObjectIDPair zero{0, 7};
    sender.AddBroadcastTo(0);
    sender.Message(kMsgRemapID, &zero);
    sender.Message(kMsgRemapID, nullptr);
    EXPECT_EQ(sender.GetBroadcastToList(), (std::vector<uint32_t>{second.GetID(), 0}));
}

TEST_F(Broadcasting, DuplicateListenerIsAddedOnlyWhenEveryConditionHolds)
{
    const uint32_t old = first.GetID();
    struct Case
    {
        const char* name;
        bool duplicates;
        bool listening;
        bool nullPair;
        uint32_t oldID;
        bool added;
    };
    // The first row meets every condition and each later row breaks one. The last two still
    // register their old ID as a listener, so what fails there is the ID itself: it is 0, or 4000,
    // which belongs to no object.
    const Case cases[] = {
        {"all hold", true, true, false, old, true},
        {"no duplicates wanted", false, true, false, old, false},
        {"not a listener", true, false, false, old, false},
        {"no pair", true, true, true, old, false},
        {"old ID 0", true, true, false, 0, false},
        {"old object gone", true, true, false, 4000, false},
    };
    for (const Case& c : cases)
    {
        // A fresh probe for each case keeps an added 777 from being seen by the next one.
        Probe column(kStdTypeDataColumn);
        column.duplicates = c.duplicates;
        if (c.listening)
            column.AddBroadcastTo(c.oldID);
        GObjectIDPair pair{c.oldID, 777};
        column.Message(kMsgRemapDuplicateListener, c.nullPair ? nullptr : &pair);
        EXPECT_EQ(column.IsBroadcastingTo(777), c.added) << c.name;
    }
}

TEST_F(Broadcasting, AnnouncingATaggedObject)
{
    // An untagged object ignores the request: its count stays 0 and nothing is sent.
    sender.Message(kMsgAnnounceIfTagged, nullptr);
    EXPECT_EQ(sender.GetBroadcastEnableCount(), 0);
    EXPECT_TRUE(first.received.empty());

    sender.SetTagged(true);
    // Two increments put the count at 2, where an ordinary broadcast would be silent. The
    // announcement brings it to 1 and still reaches the listener.
    sender.Message(kMsgIncBroadcastEnable, nullptr);
    sender.Message(kMsgIncBroadcastEnable, nullptr);
    sender.Message(kMsgAnnounceIfTagged, nullptr);
    EXPECT_EQ(sender.GetBroadcastEnableCount(), 1);
    ASSERT_EQ(first.Got(kMsgObjectAnnounced).size(), 1u);
    EXPECT_EQ(first.Got(kMsgObjectAnnounced)[0].data, &sender);
    // The tag is used up by the announcement, so asking again would have no effect until the
    // object is tagged anew.
    EXPECT_FALSE(sender.IsTagged());
}

TEST_F(ObjectsTest, FlagMessages)
{
    Probe object(kStdTypePageOval);
    bool yes = true, no = false;
    object.Message(kMsgSetTagged, &yes);
    EXPECT_TRUE(object.IsTagged());
    object.Message(kMsgSetWriteOn, &no);
    EXPECT_FALSE(object.WriteOn);
    object.Message(kMsgSetVisible, &no);
    EXPECT_FALSE(object.IsVisible());

    std::vector<GStdObject*> tagged, untagged;
    // The object adds itself to the vector that matches its tag. A null vector is tolerated,
    // unlike null data for the flag messages in the next test.
    object.Message(kMsgCollectTagged, &tagged);
    object.Message(kMsgCollectUntagged, &untagged);
    object.Message(kMsgCollectTagged, nullptr);
    EXPECT_EQ(tagged, (std::vector<GStdObject*>{&object}));
    EXPECT_TRUE(untagged.empty());
    EXPECT_EQ(object.Message(12345, nullptr), 0);
}

TEST_F(ObjectsTest, FlagMessagesWithoutDataEndTheProgram)
{
    Probe object(kStdTypePageOval);
    ScriptedDialogs dialogs;
    // Turns the end of the process into an exception, so the test can observe it and go on with
    // the next message.
    ThrowingProcessExit exit;
    for (int message : {kMsgSetTagged, kMsgSetWriteOn, kMsgSetVisible})
    {
        EXPECT_THROW(object.Message(message, nullptr), ProcessExit) << message;
        // The assertion state outlasts a failure, so it is reset for each message to start from
        // the same point.
        ResetAssertStateForTesting();
    }
}

TEST_F(ObjectsTest, MessageToAllChildrenStopsAtTheFirstAnswerUnlessToldOtherwise)
{
    Probe parent(kStdTypeDataSet);
    Probe* a = new Probe(kStdTypeDataColumn, &parent);
    Probe* b = new Probe(kStdTypeDataColumn, &parent);
    Probe* c = new Probe(kStdTypeDataColumn, &parent);
    a->handler = [](int, void*) { return 0; };
    b->handler = [](int, void*) { return 7; };
    c->handler = [](int, void*) { return 0; };
    // The second child's 7 ends the round, so the third child receives nothing.
    EXPECT_EQ(parent.MessageToAllChildren(kMsgChanged, nullptr, false), 7);
    EXPECT_TRUE(c->received.empty());
    // With true every child is visited and the 7 does not come back; the result is 0.
    EXPECT_EQ(parent.MessageToAllChildren(kMsgChanged, nullptr, true), 0);
    EXPECT_EQ(c->received.size(), 1u);
    EXPECT_EQ(a->received.size(), 2u);
    Probe empty(kStdTypeDataSet);
    EXPECT_EQ(empty.MessageToAllChildren(kMsgChanged, nullptr, false), 0);
}

TEST_F(ObjectsTest, TaggedAndUntaggedMessagesVisitTheWholeSubtree)
{
    Probe root(kStdTypeDataSet);
    Probe* child = new Probe(kStdTypeDataSet, &root);
    Probe* grandchild = new Probe(kStdTypeDataColumn, child);
    Probe* other = new Probe(kStdTypeDataColumn, &root);
    child->SetTagged(true);
    grandchild->SetTagged(true);
    // The root is untagged and gets nothing itself, yet the walk continues below it and reaches
    // the tagged child and grandchild.
    root.MessageTaggedObjects(kMsgChanged, nullptr);
    EXPECT_TRUE(root.Got(kMsgChanged).empty());
    EXPECT_EQ(child->Got(kMsgChanged).size(), 1u);
    EXPECT_EQ(grandchild->Got(kMsgChanged).size(), 1u);
    EXPECT_TRUE(other->Got(kMsgChanged).empty());
    // The starting object belongs to the walk too: being untagged, the root now receives the
    // message, while the tagged grandchild stays at one.
    root.MessageUntaggedObjects(kMsgChanged, nullptr);
    EXPECT_EQ(root.Got(kMsgChanged).size(), 1u);
    EXPECT_EQ(other->Got(kMsgChanged).size(), 1u);
    EXPECT_EQ(grandchild->Got(kMsgChanged).size(), 1u);
}
}   // namespace
