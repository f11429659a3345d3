/*
 * Checks the queue of pending messages and the synchronous sends by ID. Most tests post records,
 * look at the queue through CopyPendingMessages or the pending count, deliver on the calling
 * thread and then read what the RecordingTarget objects logged. The queue and
 * gMessageDeliveryEnabled are shared by the whole process, so the fixture resets both around each
 * test. The message numbers are chosen for how their data is compared when records merge and how
 * it is freed, and destruction counters follow owned data on its ways out of the queue. The
 * locking tests let a second thread hold the messaging mutex to make lock attempts fail.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "core/objects/GMessenger.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GTLXThread.h"
#include "core/foundation/GTrace.h"
#include "tests/messaging/MessagingTestSupport.h"

namespace
{
// Message numbers of the queue's rules.
constexpr int kDeleteChild = 38;      // same pointer is equal; plain block
constexpr int kIDVector = 40;         // owned vector; never merged
constexpr int kText = 60;             // equal texts are equal
constexpr int kOpenFile = 127;        // owned file reference; never merged
constexpr int kRefresh = 174;         // coalesced
constexpr int kReplay = 175;          // coalesced; plain block
constexpr int kRemapID = 557;         // equal pairs are equal
// The tests also use the numbers just above it, up to 503, as further distinct messages without a
// rule.
constexpr int kPlain = 500;           // no rule of its own

// Leaves File, Function and Line unset, so that the posting call supplies them. With owns set,
// data must be a heap block of the type that belongs to the message number, because the queue
// frees it; without it the caller's block must outlive the record.
GMessenger Record(uint32_t target, int message, void* data = nullptr, bool owns = false)
{
    GMessenger record;
    record.TargetID = target;
    record.Message = message;
    record.Data = data;
    record.OwnsData = owns;
    return record;
}

// The line number is that of this helper, so all records posted through it carry the same location
// whichever test posts them.
void Post(const GMessenger& record) { record.PostAsyncMessage("MessengerTests", "Post", __LINE__); }
void PostFront(const GMessenger& record) { record.PostFrontAsyncMessage("MessengerTests", "PostFront", __LINE__); }

class MessengerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A test that ends early through an ASSERT may leave delivery switched off or records
        // queued; neither may reach the next test.
        gMessageDeliveryEnabled = true;
        DeleteAllPendingMessages();
    }
    void TearDown() override
    {
        gMessageDeliveryEnabled = true;
        // Deletes instead of delivering: the handlers capture locals of the test body by
        // reference, and those are gone by now. Some tests do leave a record queued on purpose.
        DeleteAllPendingMessages();
    }

    RecordingTarget fA;
    RecordingTarget fB;
};
}

TEST_F(MessengerTest, PostingMergesEqualRecordsOnly)
{
    // Equal contents at different addresses tell a comparison by value from one by pointer. The
    // table's records do not own their data, so these blocks have to outlive them.
    static cppstring hello1(L"hello"), hello2(L"hello"), other(L"other");
    static GObjectIDPair pair1{120, 130}, pair2{120, 130}, pair3{120, 131};
    static uint32_t id1 = 7, id2 = 7;
    const uint32_t a = fA.GetID(), b = fB.GetID();
    struct Case
    {
        const char* name;
        GMessenger first, second;
        size_t queued;
    };
    // The last column is the queue's length after both posts: 1 when they merged, 2 when both
    // stayed. Without data two kPlain records merge, but with data they stay apart even for the
    // same pointer, since that number has no rule to compare data by.
    const Case cases[] = {
        {"same target and message, no data", Record(a, kPlain), Record(a, kPlain), 1},
        {"other target", Record(a, kPlain), Record(b, kPlain), 2},
        {"other message", Record(a, kPlain), Record(a, kPlain + 1), 2},
        {"data against none", Record(a, kPlain), Record(a, kPlain, &id1), 2},
        {"none against data", Record(a, kPlain, &id1), Record(a, kPlain), 2},
        {"equal texts", Record(a, kText, &hello1), Record(a, kText, &hello2), 1},
        {"other texts", Record(a, kText, &hello1), Record(a, kText, &other), 2},
        {"equal pairs", Record(a, kRemapID, &pair1), Record(a, kRemapID, &pair2), 1},
        {"other pairs", Record(a, kRemapID, &pair1), Record(a, kRemapID, &pair3), 2},
        {"same pointer", Record(a, kDeleteChild, &id1), Record(a, kDeleteChild, &id1), 1},
        {"equal values behind two pointers", Record(a, kDeleteChild, &id1), Record(a, kDeleteChild, &id2), 2},
        {"same pointer, message without a data rule", Record(a, kPlain, &id1), Record(a, kPlain, &id1), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeleteAllPendingMessages();
        Post(c.first);
        Post(c.second);
        std::vector<GMessenger> queued = CopyPendingMessages();
        // Fatal, because the next line reads queued[0].
        ASSERT_EQ(queued.size(), c.queued);
        EXPECT_EQ(queued[0].Data, c.first.Data);   // the first of a group stays
        // The comparison function has to agree with what posting did: true exactly where one
        // record is left.
        EXPECT_EQ(IsSameMessage(&c.first, &c.second), c.queued == 1);
    }
    EXPECT_FALSE(IsSameMessage(nullptr, &cases[0].first));
}

TEST_F(MessengerTest, MergedOwnedTextIsFreedAndTheFirstIsDelivered)
{
    // The pointer is kept only to compare addresses later. Once posted as owned, the text belongs
    // to the queue.
    cppstring* first = new cppstring(L"same");
    Post(Record(fA.GetID(), kText, first, true));
    Post(Record(fA.GetID(), kText, new cppstring(L"same"), true));   // freed at once
    ASSERT_EQ(GetPendingMessageCount(), 1u);
    cppstring seen;
    fA.onMessage = [&](int, void* data) {
        // The text is copied inside the handler because the queue frees the block after delivery;
        // what the target recorded is then no more than an address.
        seen = *static_cast<cppstring*>(data);
        return 0;
    };
    DeliverAllPendingMessages();
    ASSERT_EQ(fA.received.size(), 1u);
    EXPECT_EQ(fA.received[0].data, first);
    EXPECT_EQ(seen, L"same");
    EXPECT_EQ(GetPendingMessageCount(), 0u);
}

TEST_F(MessengerTest, OwnershipOfASharedPointerPassesToTheKeptRecord)
{
    // The same block posted twice, the second time owned: it must be freed
    // once, after the one delivery.
    uint32_t* id = new uint32_t(fB.GetID());
    Post(Record(fA.GetID(), kDeleteChild, id, false));
    // The first record survives the merge, so it must take over ownership. If the flag were
    // dropped the block would leak; if the second record freed it at once, the first would deliver
    // a dangling pointer.
    Post(Record(fA.GetID(), kDeleteChild, id, true));
    std::vector<GMessenger> queued = CopyPendingMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].OwnsData);
    uint32_t seen = 0;
    fA.onMessage = [&](int, void* data) {
        seen = *static_cast<uint32_t*>(data);
        return 0;
    };
    DeliverAllPendingMessages();
    EXPECT_EQ(seen, fB.GetID());
}

TEST_F(MessengerTest, FrontPostIsMergedOnlyAtTheNextDelivery)
{
    Post(Record(fA.GetID(), kPlain));
    Post(Record(fB.GetID(), kPlain));
    // A front post goes in without a comparison, so the queue is now B, A, B with two equal
    // records. The merge at the start of delivery reduces it to B, A, and each target hears the
    // message once.
    PostFront(Record(fB.GetID(), kPlain));
    std::vector<GMessenger> queued = CopyPendingMessages();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].TargetID, fB.GetID());

    DeliverAllPendingMessages();
    EXPECT_EQ(fA.received.size(), 1u);
    EXPECT_EQ(fB.received.size(), 1u);
    EXPECT_EQ(GetPendingMessageCount(), 0u);
}

TEST_F(MessengerTest, ConsecutiveRecordsWithoutOwnedDataAreOneDelivery)
{
    int x = 0, y = 0, z = 0;
    // Different pointers under a number without a data rule do not merge, so all four records are
    // queued. At delivery the run of neighbours with the same target and message counts as one: &x
    // is delivered and &y skipped. The record to fB breaks the run, so &z is delivered as well.
    Post(Record(fA.GetID(), kPlain, &x));
    Post(Record(fA.GetID(), kPlain, &y));
    Post(Record(fB.GetID(), kPlain));
    Post(Record(fA.GetID(), kPlain, &z));   // not next to the first pair
    DeliverAllPendingMessages();
    ASSERT_EQ(fA.received.size(), 2u);
    EXPECT_EQ(fA.received[0].data, &x);
    EXPECT_EQ(fA.received[1].data, &z);
    EXPECT_EQ(fB.received.size(), 1u);
}

TEST_F(MessengerTest, CoalescedMessagesMergePerTargetAndDeliveryGoesOn)
{
    // A record to one object never hides the same message to another.
    Post(Record(fA.GetID(), kRefresh));
    Post(Record(fB.GetID(), kRefresh));
    DeliverAllPendingMessages();
    EXPECT_EQ(fA.Messages(), std::vector<int>{kRefresh});
    EXPECT_EQ(fB.Messages(), std::vector<int>{kRefresh});

    // To one target: the earlier record is dropped with its data, the later
    // delivered, and the rest of the queue in the same call.
    fA.received.clear();
    fB.received.clear();
    uint32_t* early = new uint32_t(1);
    uint32_t* late = new uint32_t(2);
    // The queue becomes replay(1) to A, 500 to B, replay(2) to A, 501 to B. For this kind the
    // later record wins, unlike equal texts, where the first stays; A therefore sees only the
    // value 2, and B gets both of its messages.
    Post(Record(fA.GetID(), kReplay, early, true));
    Post(Record(fB.GetID(), kPlain));
    Post(Record(fA.GetID(), kReplay, late, true));
    Post(Record(fB.GetID(), kPlain + 1));
    uint32_t seen = 0;
    fA.onMessage = [&](int, void* data) {
        seen = *static_cast<uint32_t*>(data);
        return 0;
    };
    DeliverAllPendingMessages();
    ASSERT_EQ(fA.received.size(), 1u);
    EXPECT_EQ(seen, 2u);
    EXPECT_EQ(fB.Messages(), (std::vector<int>{kPlain, kPlain + 1}));
    EXPECT_EQ(GetPendingMessageCount(), 0u);
}

TEST_F(MessengerTest, OneCallDeliversAtMostTheQueuedRecordsPlus100)
{
    int delivered = 0;
    const uint32_t a = fA.GetID();
    // Each delivery posts a new record, so without a limit the call would never end.
    fA.onMessage = [&](int, void*) {
        ++delivered;
        PostAsyncMessageToID(a, kPlain, "MessengerTests", "Handler", __LINE__);
        return 0;
    };
    Post(Record(a, kPlain + 1));
    Post(Record(a, kPlain + 2));
    Post(Record(a, kPlain + 3));
    DeliverAllPendingMessages();
    // Three records were queued when the call began, so 3 + 100 = 103 are delivered, the ones
    // posted by the handler included.
    EXPECT_EQ(delivered, 3 + 100);
    // The posts made during the first three deliveries are equal and merge into one. After that
    // each delivery takes one record and adds one, so one is left when the limit is reached.
    EXPECT_EQ(GetPendingMessageCount(), 1u);

    // The next call has its own limit: the one record queued plus 100.
    delivered = 0;
    DeliverAllPendingMessages();
    EXPECT_EQ(delivered, 1 + 100);
}

TEST_F(MessengerTest, SuspendedDeliveryDeliversAndClearsNothingButStillMerges)
{
    Post(Record(fA.GetID(), kPlain));
    Post(Record(fB.GetID(), kRefresh));
    Post(Record(fB.GetID(), kPlain));
    // The queue now holds A 500, A 500, B 174, B 500: four records, as front posts are not
    // compared on entry.
    PostFront(Record(fA.GetID(), kPlain));
    ASSERT_EQ(GetPendingMessageCount(), 4u);

    gMessageDeliveryEnabled = false;
    DeliverAllPendingMessages();
    EXPECT_TRUE(fA.received.empty());
    EXPECT_TRUE(fB.received.empty());
    EXPECT_EQ(GetPendingMessageCount(), 3u);   // the front post was merged

    // While delivery is suspended this call leaves the queue as it is; the same call near the end,
    // with delivery on again, empties it.
    ClearPendingMessages();
    EXPECT_EQ(GetPendingMessageCount(), 3u);
    // Clearing by number works even while delivery is suspended, and takes the count from 3 to 2.
    ClearPendingMessagesByMatchingID(kRefresh);
    EXPECT_EQ(GetPendingMessageCount(), 2u);
    EXPECT_FALSE(IsMessagePending(kRefresh));

    gMessageDeliveryEnabled = true;
    DeliverAllPendingMessages();
    EXPECT_EQ(fA.Messages(), std::vector<int>{kPlain});
    EXPECT_EQ(fB.Messages(), std::vector<int>{kPlain});

    Post(Record(fA.GetID(), kPlain));
    ClearPendingMessages();
    EXPECT_EQ(GetPendingMessageCount(), 0u);
}

TEST_F(MessengerTest, OwnedDataIsFreedOnceOnEveryWayOut)
{
    struct Way
    {
        const char* name;
        std::function<void()> run;
    };
    // Each way must empty the queue and free both blocks; only the first may call the target.
    const Way ways[] = {
        {"delivered", [] { DeliverAllPendingMessages(); }},
        {"cleared", [] { ClearPendingMessages(); }},
        {"cleared by number", [] { ClearPendingMessagesByMatchingID(kOpenFile); }},
        {"deleted", [] { DeleteAllPendingMessages(); }},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        std::atomic<int> destroyed{0};
        int destroyedAtDelivery = -1;
        fA.received.clear();
        // Set anew for each way, because it captures the counter of this turn. It is overwritten
        // at each delivery, so the value left is the one seen by the second.
        fA.onMessage = [&](int, void*) {
            destroyedAtDelivery = destroyed;
            return 0;
        };
        Post(Record(fA.GetID(), kOpenFile, new CountingFileRef(&destroyed), true));
        Post(Record(fA.GetID(), kOpenFile, new CountingFileRef(&destroyed), true));   // never merged
        EXPECT_EQ(GetPendingMessageCount(), 2u);
        way.run();
        // One destruction for each record: fewer would be a leak, more a double free.
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(GetPendingMessageCount(), 0u);
        if (std::string(way.name) == "delivered")
        {
            EXPECT_EQ(fA.received.size(), 2u);
            EXPECT_EQ(destroyedAtDelivery, 1);   // the second sees the first freed, itself alive
        }
        else
            EXPECT_TRUE(fA.received.empty());
    }
}

TEST_F(MessengerTest, RecordForAMissingObjectIsLostButItsDataFreed)
{
    std::atomic<int> destroyed{0};
    uint32_t gone = 0;
    {
        RecordingTarget target;
        // Only the number is kept. The object is destroyed at the end of this block, so the record
        // posted next names an ID that no longer has an object.
        gone = target.GetID();
    }
    Post(Record(gone, kOpenFile, new CountingFileRef(&destroyed), true));
    DeliverAllPendingMessages();
    EXPECT_EQ(destroyed, 1);
    // A synchronous send to such an ID answers 0.
    EXPECT_EQ(MessageToID(gone, kPlain, nullptr), 0);
}

TEST_F(MessengerTest, DeletePDataFreesOnlyOwnedDataAndForgetsThePointer)
{
    std::atomic<int> destroyed{0};
    // Lives on the stack, so it must not be deleted; the record merely lets go of the pointer. The
    // counter is declared first because this object's destructor still writes to it.
    CountingFileRef kept(&destroyed);
    GMessenger notOwned = Record(fA.GetID(), kOpenFile, &kept, false);
    DeletePData(&notOwned);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(notOwned.Data, nullptr);

    GMessenger owned = Record(fA.GetID(), kOpenFile, new CountingFileRef(&destroyed), true);
    DeletePData(&owned);
    EXPECT_EQ(destroyed, 1);
    // The first call set Data to null, which is what makes a repeated call harmless.
    DeletePData(&owned);   // a second call finds nothing to free
    EXPECT_EQ(destroyed, 1);
    DeletePData(nullptr);

    // The other kinds of owned data; the leak check sees the rest.
    GMessenger vector = Record(fA.GetID(), kIDVector, new std::vector<uint32_t>{1, 2, 3}, true);
    DeletePData(&vector);
    GMessenger pair = Record(fA.GetID(), kRemapID, new GObjectIDPair{1, 2}, true);
    DeletePData(&pair);
    GMessenger text = Record(fA.GetID(), 603, new cppstring(L"text"), true);
    DeletePData(&text);
    EXPECT_EQ(text.Data, nullptr);
}

TEST_F(MessengerTest, OwnedDataOfAnUnknownKindFailsAnAssertion)
{
    // Must stand before the failing call: it turns the end of the process into a ProcessExit
    // exception that the test can expect.
    AssertionCatcher catcher;
    int block = 0;
    // The block is a local marked as owned under a number with no known data type. The call must
    // fail without freeing it, and still clear the pointer before the exception leaves.
    GMessenger record = Record(fA.GetID(), kPlain, &block, true);
    EXPECT_THROW(DeletePData(&record), ProcessExit);
    EXPECT_EQ(record.Data, nullptr);
    EXPECT_EQ(catcher.Shown().size(), 1u);
}

TEST_F(MessengerTest, QueueDestroyedWithRecordsLeftFreesTheirData)
{
    // Says so when it is freed, which happens only as the process ends.
    class AnnouncingFileRef : public GFileRef
    {
    public:
        // Writes to stderr because the object dies in the child process, where a counter would be
        // out of the parent's sight.
        ~AnnouncingFileRef() override { std::fprintf(stderr, "file reference freed\n"); }
    };
    // In this style gtest runs the test program again for the child process instead of going on in
    // a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of static objects but not of locals, so the message can come
    // only from the queue's own clean-up. The anchored pattern allows that one line and nothing
    // else: silence, a second line or a warning fails the test.
    EXPECT_EXIT(
        {
            GMessenger record = Record(fA.GetID(), kOpenFile, new AnnouncingFileRef, true);
            record.PostAsyncMessage("MessengerTests", "Exit", __LINE__);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^file reference freed\n$");
}

TEST_F(MessengerTest, PostKeepsItsOwnLocationOrTakesTheCallers)
{
    GMessenger record = Record(fA.GetID(), kPlain);
    // The record has no location of its own, so the arguments are stored. The second record sets
    // its location beforehand and keeps it, although it is posted with the same arguments.
    record.PostAsyncMessage("GPoster", "Poster", 12);
    GMessenger placed = Record(fB.GetID(), kPlain);
    placed.File = "GOrigin";
    placed.Function = "Origin";
    placed.Line = 99;
    placed.PostAsyncMessage("GPoster", "Poster", 12);
    std::vector<GMessenger> queued = CopyPendingMessages();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].File, "GPoster");
    EXPECT_EQ(queued[0].Function, "Poster");
    EXPECT_EQ(queued[0].Line, 12);
    EXPECT_EQ(queued[1].File, "GOrigin");
    EXPECT_EQ(queued[1].Line, 99);
}

TEST_F(MessengerTest, PostingToIDsKeepsTheirOrderAndPendingIsPerNumber)
{
    // The list B, A, B leaves B, A. The front post then makes it A 501, B 500, A 500, which is why
    // fA gets 501 before 500.
    PostAsyncMessageToIDs({fB.GetID(), fA.GetID(), fB.GetID()}, kPlain, "MessengerTests", "Test", __LINE__);
    PostFrontAsyncMessageToID(fA.GetID(), kPlain + 1, "MessengerTests", "Test", __LINE__);
    std::vector<GMessenger> queued = CopyPendingMessages();
    ASSERT_EQ(queued.size(), 3u);   // the third merged into the first
    EXPECT_EQ(queued[0].Message, kPlain + 1);
    EXPECT_EQ(queued[1].TargetID, fB.GetID());
    EXPECT_EQ(queued[2].TargetID, fA.GetID());
    EXPECT_TRUE(IsMessagePending(kPlain));
    EXPECT_TRUE(IsMessagePending(kPlain + 1));
    EXPECT_FALSE(IsMessagePending(kPlain + 2));
    DeliverAllPendingMessages();
    EXPECT_FALSE(IsMessagePending(kPlain));
    EXPECT_EQ(fA.Messages(), (std::vector<int>{kPlain + 1, kPlain}));
}

TEST_F(MessengerTest, SynchronousSendsByID)
{
    RecordingTarget c;
    // Three different answers show whose result comes back and where the sending stops.
    fA.onMessage = [](int, void*) { return 2; };
    fB.onMessage = [](int, void*) { return 1; };
    c.onMessage = [](int, void*) { return 3; };
    int data = 0;
    EXPECT_EQ(MessageToID(fA.GetID(), kPlain, &data), 2);
    ASSERT_EQ(fA.received.size(), 1u);
    EXPECT_EQ(fA.received[0].data, &data);

    std::vector<uint32_t> ids{fA.GetID(), fB.GetID(), c.GetID()};
    // With the last argument false, the 1 answered by fB ends the round before c is reached, while
    // the 2 from fA lets it go on. With true all three are called and the result is 3.
    EXPECT_EQ(MessageToIDVector(&ids, kPlain, nullptr, false), 1);
    EXPECT_TRUE(c.received.empty());
    EXPECT_EQ(MessageToIDVector(&ids, kPlain, nullptr, true), 3);
    EXPECT_EQ(c.received.size(), 1u);

    // An empty list and a null list both answer 0.
    std::vector<uint32_t> none;
    EXPECT_EQ(MessageToIDVector(&none, kPlain, nullptr, true), 0);
    EXPECT_EQ(MessageToIDVector(nullptr, kPlain, nullptr, true), 0);
}

TEST_F(MessengerTest, DeliveryThatCannotLockTracesAndLeavesTheQueue)
{
    SleepRecorder sleeps;   // the 1 ms retries pass at once
    Post(Record(fA.GetID(), kPlain));
    std::promise<void> locked, release;
    // The lock has to be held by another thread: the mutex is recursive, so this one could lock it
    // again. The first promise tells that the lock is held, the second keeps it held until the
    // checks are done.
    std::thread holder([&] {
        OSLockRecursiveMutex(GetMessagingMutex());
        locked.set_value();
        release.get_future().wait();
        OSUnlockRecursiveMutex(GetMessagingMutex());
    });
    locked.get_future().wait();
    {
        TraceCapture trace;
        DeliverAllPendingMessages();
        EXPECT_NE(trace.Text().find(L"Error: Couldn't get lock while delivering messages"), cppstring::npos);
    }
    // The merge at the start and the first pass each tried 2001 times.
    EXPECT_EQ(sleeps.CountOf(std::this_thread::get_id(), 1), 2u * (kMessagingLockRetries + 1));
    {
        // Nor does the final clean-up touch a queue that another thread holds.
        TraceCapture trace;
        DeleteAllPendingMessages();
        EXPECT_NE(trace.Text().find(L"Error: Couldn't get lock while deleting messages"), cppstring::npos);
    }
    // The holder waits for this, so it has to come before the join or both threads would wait for
    // each other.
    release.set_value();
    holder.join();
    EXPECT_TRUE(fA.received.empty());
    // The record was neither delivered nor deleted and is still queued once the lock is free.
    EXPECT_EQ(GetPendingMessageCount(), 1u);
}

TEST_F(MessengerTest, PostingThatCannotLockFailsAnAssertionAndQueuesNothing)
{
    AssertionCatcher catcher;
    // Replaces the pauses between tries by a yield, so four calls that each run out of tries do
    // not take seconds.
    SleepRecorder sleeps;
    std::atomic<int> destroyed{0};
    std::promise<void> locked, release;
    std::thread holder([&] {
        OSLockRecursiveMutex(GetMessagingMutex());
        locked.set_value();
        release.get_future().wait();
        OSUnlockRecursiveMutex(GetMessagingMutex());
    });
    locked.get_future().wait();
    // The post fails after it was given owned data, so it must free the block itself; the counter
    // shows this below. EXPECT_THROW catches the exception, so the test still reaches the release
    // and the join.
    EXPECT_THROW(Post(Record(fA.GetID(), kOpenFile, new CountingFileRef(&destroyed), true)), ProcessExit);
    EXPECT_THROW(PostFront(Record(fA.GetID(), kPlain)), ProcessExit);
    EXPECT_THROW(ClearPendingMessages(), ProcessExit);
    EXPECT_THROW(ClearPendingMessagesByMatchingID(kPlain), ProcessExit);
    release.set_value();
    holder.join();
    EXPECT_EQ(destroyed, 1);   // handed back, not lost
    EXPECT_EQ(GetPendingMessageCount(), 0u);
}

TEST_F(MessengerTest, ManyThreadsPostingAtOnceLoseNothing)
{
    constexpr int kThreads = 8;
    constexpr int kPosts = 5000;
    // Built at full size and never resized, as the posters use the targets by reference while they
    // run.
    std::vector<RecordingTarget> targets(kThreads);
    // Every record carries (thread, sequence number) as owned data: never merged.
    std::vector<std::vector<uint32_t>> seen(kThreads);
    for (int t = 0; t < kThreads; ++t)
        targets[t].onMessage = [&seen, t](int, void* data) {
            // Reads through the pointer at once, since the vector is freed after delivery. Only
            // the main thread delivers, so the handlers run there one at a time and seen needs no
            // lock.
            const std::vector<uint32_t>& pair = *static_cast<std::vector<uint32_t>*>(data);
            if (pair.size() == 2 && pair[0] == uint32_t(t))
                seen[t].push_back(pair[1]);
            return 0;
        };

    std::atomic<int> running{kThreads};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
                Post(Record(targets[t].GetID(), kIDVector, new std::vector<uint32_t>{uint32_t(t), uint32_t(i)}, true));
            --running;
        });
    // The main thread delivers while the posters run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Delivery competes with eight posters for the lock. The loop ends when the last one is done
    // or after 60 seconds.
    while (running > 0 && std::chrono::steady_clock::now() < deadline)
        DeliverAllPendingMessages();
    for (std::thread& poster : posters)
        poster.join();
    // Picks up what was posted after the last pass of the loop. One call is enough: its limit
    // covers all records queued at its start, and nobody posts any more.
    DeliverAllPendingMessages();

    for (int t = 0; t < kThreads; ++t)
    {
        // 5000 records from each of 8 threads make 40000. Records of different threads may mix in
        // any order, so the sequence is checked for each poster alone.
        ASSERT_EQ(seen[t].size(), size_t(kPosts)) << "thread " << t;
        for (int i = 0; i < kPosts; ++i)
            ASSERT_EQ(seen[t][i], uint32_t(i)) << "thread " << t;   // each poster's order kept
    }
    EXPECT_EQ(GetPendingMessageCount(), 0u);
}

TEST_F(MessengerTest, HandlerMayPostAndDeliverWhileTheQueueIsFree)
{
    const uint32_t b = fB.GetID();
    // The nested call delivers fB's record before this handler returns, and the outer call then
    // finds nothing left, so fB gets it once. The record being handled must already be out of the
    // queue, or the nested call would deliver it again without end.
    fA.onMessage = [b](int, void*) {
        PostAsyncMessageToID(b, kPlain, "MessengerTests", "Handler", __LINE__);
        DeliverAllPendingMessages();   // nested delivery finds the lock free
        return 0;
    };
    Post(Record(fA.GetID(), kPlain));
    DeliverAllPendingMessages();
    EXPECT_EQ(fA.received.size(), 1u);
    EXPECT_EQ(fB.received.size(), 1u);
}
