/*
 * Checks a growable byte buffer and a ring of fixed capacity, first on one thread and then shared
 * between two under a priority lock. The plain tests put in known bytes through small helpers and
 * compare content, size and capacity; one runs the ring step by step beside a vector that models
 * it. CountedSleeps turns waiting into a number, so a bounded wait can be checked without spending
 * the time. In the thread tests a producer sends a stream whose byte at each index can be
 * computed, so the test thread can judge order and loss without a copy of what was sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/foundation/GBuffer.h"
#include "core/foundation/GCircularBuffer.h"
#include "core/foundation/GPriorityLock.h"
#include "core/objects/GTLXThread.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Takes ints so that computed values such as round + 1 can stand in the braces, which would be a
// narrowing error for bytes. Each value keeps its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(uint8_t(v));
    return bytes;
}

// Covers the used bytes only, not the reserved ones behind them.
std::vector<uint8_t> Contents(const GBuffer& buffer) { return std::vector<uint8_t>(buffer.data, buffer.data + buffer.size); }

// Empties the ring. It asks for eight bytes more than the capacity, so a ring that held too much
// would show it in the length.
std::vector<uint8_t> ReadAll(GCircularBuffer& ring)
{
    std::vector<uint8_t> bytes(size_t(ring.GetCapacity()) + 8);
    bytes.resize(size_t(ring.Read(bytes.data(), int32_t(bytes.size()))));
    return bytes;
}

// For writes that must succeed; tests of refused writes call the ring directly. A failed ASSERT
// leaves this helper only, and the test goes on.
void Write(GCircularBuffer& ring, std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes = Bytes(values);
    ASSERT_TRUE(ring.Write(bytes.data(), int32_t(bytes.size())));
}

// Sleeps and yields hand their milliseconds to a counter instead of the clock.
class CountedSleeps
{
public:
    // The hooks share the counter by value and so do not depend on this object. It is atomic
    // because they may be called from several threads.
    CountedSleeps()
    {
        auto total = fTotal;
        const GSleepHook pause = [total](int ms) { *total += ms; };
        SetSleepHook(pause);
        SetYieldHook(pause);
    }
    ~CountedSleeps()
    {
        SetSleepHook(nullptr);
        SetYieldHook(nullptr);
    }
    int Total() const { return *fTotal; }

private:
    std::shared_ptr<std::atomic<int>> fTotal = std::make_shared<std::atomic<int>>(0);
};
}

// --- Growable buffer ---------------------------------------------------------------

TEST(GrowableBuffer, GrowthPolicy)
{
    // The capacity is the smallest power of two that holds the request, and at least 256: 257
    // gives 512, and 1000000 gives 1048576. Above 0x80000000 no power of two fits into 32 bits, so
    // the request itself is the answer; doubling once more would overflow to 0.
    GBuffer buffer;
    const struct
    {
        uint32_t request;
        uint32_t capacity;
    } cases[] = {{0, 256},          {1, 256},          {256, 256},         {257, 512},
                 {513, 1024},       {1000000, 1048576}, {1048576, 1048576}, {0x80000000u, 0x80000000u},
                 {0x80000001u, 0x80000001u}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(c.capacity, buffer.GetNewCapacity(c.request)) << c.request;
}

TEST(GrowableBuffer, StartsWithoutStorageAndGrowsOnDemand)
{
    GBuffer empty;
    EXPECT_EQ(nullptr, empty.data);
    EXPECT_EQ(0u, empty.capacity);
    uint8_t one = 7;
    empty.Append(&one, 1);
    EXPECT_EQ(256u, empty.capacity);
    EXPECT_EQ(Bytes({7}), Contents(empty));

    GBuffer reserved(256);
    EXPECT_EQ(256u, reserved.capacity);
    EXPECT_EQ(0u, reserved.size);
    std::vector<uint8_t> many(300);
    // The pattern i * 7 differs from byte to byte, so bytes lost or shifted when the storage grows
    // would show.
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = uint8_t(i * 7);
    reserved.Append(many.data(), 300);
    EXPECT_EQ(512u, reserved.capacity);
    EXPECT_EQ(many, Contents(reserved));
    reserved.GrowReserveTo(100);   // never shrinks
    EXPECT_EQ(512u, reserved.capacity);
    // 3000 goes up to 4096; the 300 used bytes have to survive the growth.
    reserved.GrowReserveTo(3000);
    EXPECT_EQ(4096u, reserved.capacity);
    EXPECT_EQ(many, Contents(reserved));
}

TEST(GrowableBuffer, NullSourceOrZeroCountChangesNothing)
{
    // Either a null source with a count or a valid source with count 0 has to leave the buffer
    // without any storage, not just without content.
    GBuffer buffer;
    buffer.Append(nullptr, 20);
    uint8_t byte = 1;
    buffer.Append(&byte, 0);
    EXPECT_EQ(nullptr, buffer.data);
    EXPECT_EQ(0u, buffer.size);
    EXPECT_EQ(0u, buffer.capacity);
}

TEST(GrowableBuffer, AssignKeepsTheCapacity)
{
    std::vector<uint8_t> thousand(1000, 0x5A);
    GBuffer buffer(thousand.data(), 1000);
    // 1000 bytes round up to 1024, and the shorter content assigned next reuses that storage.
    EXPECT_EQ(1024u, buffer.capacity);
    std::vector<uint8_t> ten = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    buffer.Assign(ten.data(), 10);
    EXPECT_EQ(10u, buffer.size);
    EXPECT_EQ(1024u, buffer.capacity);
    EXPECT_EQ(ten, Contents(buffer));
    // Unlike Append, which ignores a count of 0, Assign with 0 empties the buffer.
    buffer.Assign(ten.data(), 0);
    EXPECT_EQ(0u, buffer.size);
}

TEST(GrowableBuffer, CopiesOwnTheirStorage)
{
    std::vector<uint8_t> bytes = Bytes({9, 8, 7});
    GBuffer original(4096);
    original.Append(bytes.data(), 3);
    GBuffer copy(original);
    EXPECT_EQ(256u, copy.capacity);   // the policy's, not the original's
    EXPECT_NE(original.data, copy.data);
    EXPECT_TRUE(copy == original);
    // Changing the copy must not show in the original, which would happen if both used one
    // storage.
    copy.data[0] = 1;
    EXPECT_EQ(9, original.data[0]);

    GBuffer assigned;
    assigned = original;
    EXPECT_EQ(bytes, Contents(assigned));
    assigned += original;
    EXPECT_EQ(Bytes({9, 8, 7, 9, 8, 7}), Contents(assigned));
}

TEST(GrowableBuffer, SelfAppendAndSelfAssign)
{
    std::vector<uint8_t> bytes = Bytes({1, 2, 3});
    GBuffer buffer(bytes.data(), 3);
    // The operator leaves a buffer added to itself unchanged, whereas Append below doubles it.
    // Code that replaces one by the other changes the result.
    buffer += buffer;
    EXPECT_EQ(bytes, Contents(buffer));
    GBuffer& alias = buffer;
    buffer = alias;
    EXPECT_EQ(bytes, Contents(buffer));

    // Append by name doubles, also when the storage must move for it.
    std::vector<uint8_t> full(256);
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = uint8_t(i);
    // Exactly full, so the append has to grow from 256 to 512 while its source is the very storage
    // being replaced. Both halves are compared, as the second would suffer if the old storage were
    // read after its release.
    GBuffer filled(full.data(), 256);
    ASSERT_EQ(256u, filled.capacity);
    filled.Append(filled);
    EXPECT_EQ(512u, filled.size);
    EXPECT_TRUE(std::equal(full.begin(), full.end(), filled.data));
    EXPECT_TRUE(std::equal(full.begin(), full.end(), filled.data + 256));
}

TEST(GrowableBuffer, EqualityComparesUsedBytesOnly)
{
    GBuffer a;
    // One buffer has no storage and the other 4096 bytes, yet both are empty and so equal.
    GBuffer b(4096);
    EXPECT_TRUE(a == b);
    std::vector<uint8_t> x = Bytes({1, 2, 3});
    std::vector<uint8_t> y = Bytes({1, 2, 4});
    a.Append(x.data(), 3);
    b.Append(x.data(), 3);
    EXPECT_TRUE(a == b);
    b.Assign(y.data(), 3);
    EXPECT_FALSE(a == b);
    // The two bytes agree with the start of the other buffer; the different length alone makes
    // them unequal.
    b.Assign(x.data(), 2);
    EXPECT_FALSE(a == b);
}

TEST(GrowableBuffer, CopyToAndFree)
{
    std::vector<uint8_t> bytes = Bytes({4, 5, 6, 7});
    GBuffer buffer(bytes.data(), 4);
    // The filler 0xEE marks the bytes that a copy has not touched.
    std::vector<uint8_t> out(6, 0xEE);
    uint8_t* destination = out.data();
    buffer.CopyTo(&destination, 3);
    EXPECT_EQ(Bytes({4, 5, 6, 0xEE, 0xEE, 0xEE}), out);
    // CopyTo takes the address of the pointer but does not move it, so the next copy starts at the
    // beginning again.
    EXPECT_EQ(out.data(), destination);
    buffer.CopyTo(&destination, 6);   // never past the used bytes
    EXPECT_EQ(Bytes({4, 5, 6, 7, 0xEE, 0xEE}), out);
    // Neither a null destination nor a null address of one may be written to.
    uint8_t* none = nullptr;
    buffer.CopyTo(&none, 3);
    buffer.CopyTo(nullptr, 3);
    EXPECT_EQ(nullptr, none);

    buffer.Free();
    EXPECT_EQ(nullptr, buffer.data);
    EXPECT_EQ(0u, buffer.size);
    EXPECT_EQ(0u, buffer.capacity);
    // A freed buffer is like a new one and can be used again; its capacity starts at 256 once
    // more.
    buffer.Append(bytes.data(), 4);
    EXPECT_EQ(256u, buffer.capacity);
}

namespace
{
// A policy of its own, reached through the virtual table.
class ExactBuffer : public GBuffer
{
public:
    // Returns the count unchanged, with no minimum and no rounding. A virtual call made in the
    // base constructor would not reach this override, so the test grows the buffer through Append.
    uint32_t GetNewCapacity(uint32_t count) override { return count; }
};
}

TEST(GrowableBuffer, GrowthPolicyIsVirtual)
{
    ExactBuffer buffer;
    std::vector<uint8_t> bytes(10, 1);
    buffer.Append(bytes.data(), 10);
    EXPECT_EQ(10u, buffer.capacity);
    // The policy is asked for the whole size needed, not for the added part: 10 + 3 gives 13.
    buffer.Append(bytes.data(), 3);
    EXPECT_EQ(13u, buffer.capacity);
}

// --- Circular buffer -----------------------------------------------------------------

TEST(CircularBuffer, OverflowKeepsTheNewestBytes)
{
    GCircularBuffer ring(4);
    // Six bytes in one write to a ring of four: 1 and 2 are lost, but the total still counts all
    // six.
    Write(ring, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(4, ring.GetBytesAvailable());
    EXPECT_EQ(6, ring.GetTotalBytesWritten());
    EXPECT_EQ(Bytes({3, 4, 5, 6}), ReadAll(ring));
    EXPECT_EQ(0, ring.GetBytesAvailable());
}

TEST(CircularBuffer, ExactFillDropsNothing)
{
    // Two writes of two fill the ring to its limit without a loss; only the fifth byte pushes out
    // the oldest. A limit wrong by one would show here.
    GCircularBuffer ring(4);
    Write(ring, {1, 2});
    Write(ring, {3, 4});
    uint8_t peeked[4] = {};
    EXPECT_EQ(4, ring.Peek(peeked, 0, 4));
    EXPECT_EQ(Bytes({1, 2, 3, 4}), std::vector<uint8_t>(peeked, peeked + 4));
    Write(ring, {5});
    EXPECT_EQ(Bytes({2, 3, 4, 5}), ReadAll(ring));
}

TEST(CircularBuffer, ReadsOnlyWhatIsHeld)
{
    GCircularBuffer ring(8);
    uint8_t out[16] = {};
    EXPECT_EQ(0, ring.Read(out, 16));
    Write(ring, {7, 8, 9});
    EXPECT_EQ(2, ring.Read(out, 2));
    EXPECT_EQ(7, out[0]);
    EXPECT_EQ(8, out[1]);
    // Asking for more than is held is no error: the one remaining byte comes back, and after it 0.
    EXPECT_EQ(1, ring.Read(out, 16));
    EXPECT_EQ(9, out[0]);
    EXPECT_EQ(0, ring.Read(out, 16));
}

TEST(CircularBuffer, PeekNeverRemoves)
{
    GCircularBuffer ring(8);
    Write(ring, {1, 2, 3, 4, 5});
    uint8_t out[8] = {};
    // The offset counts from the oldest byte held: from 3, only 4 and 5 are left of five, although
    // eight are asked for. An offset equal to the number held, or beyond it, gives 0.
    EXPECT_EQ(2, ring.Peek(out, 3, 8));
    EXPECT_EQ(4, out[0]);
    EXPECT_EQ(5, out[1]);
    EXPECT_EQ(2, ring.Peek(out, 1, 2));
    EXPECT_EQ(2, out[0]);
    EXPECT_EQ(0, ring.Peek(out, 5, 1));
    EXPECT_EQ(0, ring.Peek(out, 9, 1));
    EXPECT_EQ(0, ring.Peek(out, 0, 0));
    EXPECT_EQ(Bytes({1, 2, 3, 4, 5}), ReadAll(ring));
}

TEST(CircularBuffer, WrapsAroundTheStorageEnd)
{
    GCircularBuffer ring(5);   // six storage bytes
    // Each round empties the ring again, so nothing overflows in the loop; its 21 bytes pass
    // through six storage bytes by wrapping alone.
    for (int round = 0; round < 7; ++round)
    {
        Write(ring, {round, round + 1, round + 2});
        uint8_t peeked[3] = {};
        ASSERT_EQ(3, ring.Peek(peeked, 0, 3));
        EXPECT_EQ(Bytes({round + 1}), std::vector<uint8_t>(peeked + 1, peeked + 2));
        EXPECT_EQ(Bytes({round, round + 1, round + 2}), ReadAll(ring)) << "round " << round;
    }
    // Overflow across the end as well.
    Write(ring, {1, 2, 3, 4});
    // Four and three bytes make seven in a ring of five, so 1 and 2 are lost. The total is 21 from
    // the rounds plus these 7.
    Write(ring, {5, 6, 7});
    EXPECT_EQ(Bytes({3, 4, 5, 6, 7}), ReadAll(ring));
    EXPECT_EQ(7 * 3 + 7, ring.GetTotalBytesWritten());
}

// Writes, reads and peeks of every size at every storage position, beside a
// plain queue of the bytes the ring must hold.
TEST(CircularBuffer, AgreesWithAPlainQueueAtEveryPosition)
{
    const int32_t capacity = 7;
    GCircularBuffer ring(capacity);
    std::vector<uint8_t> model;
    uint8_t next = 0;
    for (int step = 0; step < 400; ++step)
    {
        // Step 0 writes 0, 1, 2 and peeks at all three. Step 1 has count 8 and writes 3 to 10; of
        // the eleven bytes 4 to 10 stay, the peek from offset 1 gives six, and the read of 8 / 2 +
        // 1 = 5 leaves 9 and 10. The cycles of 11, 4, 3 and 2 steps meet again after 132, so 400
        // steps go through every combination.
        const int32_t count = (step * 5 + 3) % 11;   // 0 to 10: beyond the capacity too
        if (step % 3 != 2)
        {
            std::vector<uint8_t> bytes;
            for (int32_t i = 0; i < count; ++i)
                bytes.push_back(next++);
            ASSERT_TRUE(ring.Write(bytes.data(), count));
            model.insert(model.end(), bytes.begin(), bytes.end());
            // The model drops its oldest bytes, the same loss the ring has to show.
            if (model.size() > size_t(capacity))
                model.erase(model.begin(), model.end() - capacity);
        }
        const int32_t offset = step % 4;
        uint8_t peeked[16] = {};
        // Without the lower limit of 0, an offset beyond the held bytes would give a negative
        // count.
        const int32_t expectedPeek = std::max(0, std::min(count, int32_t(model.size()) - offset));
        ASSERT_EQ(expectedPeek, ring.Peek(peeked, offset, count)) << "step " << step;
        // The offset is capped at the size, since an iterator past the end of the model must not
        // even be formed.
        ASSERT_EQ(std::vector<uint8_t>(model.begin() + std::min<size_t>(offset, model.size()),
                                       model.begin() + std::min<size_t>(offset, model.size()) + expectedPeek),
                  std::vector<uint8_t>(peeked, peeked + expectedPeek))
            << "step " << step;
        if (step % 2 == 1)
        {
            uint8_t read[16] = {};
            // Asks for one to six bytes, which may be more than are held.
            const int32_t n = ring.Read(read, count / 2 + 1);
            ASSERT_EQ(std::min<int32_t>(count / 2 + 1, int32_t(model.size())), n) << "step " << step;
            ASSERT_EQ(std::vector<uint8_t>(model.begin(), model.begin() + n), std::vector<uint8_t>(read, read + n));
            model.erase(model.begin(), model.begin() + n);
        }
        ASSERT_EQ(int32_t(model.size()), ring.GetBytesAvailable()) << "step " << step;
    }
}

TEST(CircularBuffer, ClearKeepsTheTotal)
{
    GCircularBuffer ring(4);
    Write(ring, {1, 2, 3});
    // Clearing removes what is held; the total counts what was ever written and stays at 3.
    EXPECT_TRUE(ring.Clear());
    EXPECT_EQ(0, ring.GetBytesAvailable());
    EXPECT_EQ(3, ring.GetTotalBytesWritten());
    Write(ring, {4});
    EXPECT_EQ(Bytes({4}), ReadAll(ring));
}

TEST(CircularBuffer, CapacityZeroHoldsNothing)
{
    GCircularBuffer ring(0);
    // The write still succeeds and is counted, though no byte is kept.
    Write(ring, {1, 2, 3});
    EXPECT_EQ(0, ring.GetBytesAvailable());
    EXPECT_EQ(3, ring.GetTotalBytesWritten());
    uint8_t out[4] = {};
    EXPECT_EQ(0, ring.Read(out, 4));
}

TEST(CircularBuffer, LockWithoutMutexFailsAtOnce)
{
    CountedSleeps sleeps;
    GPriorityLock lock(3, L"Guard");
    GCircularBuffer ring(16);
    Write(ring, {1, 2, 3});
    // The lock is set only after the first write, so the ring holds three bytes when its lock
    // loses the mutex.
    ring.SetLock(&lock);
    OSDeleteRecursiveMutex(&lock.mutex);
    uint8_t out[4] = {};
    uint8_t byte = 9;
    EXPECT_FALSE(ring.Write(&byte, 1));
    EXPECT_FALSE(ring.Clear());
    // The counts and reads have no other way to report a failed lock, so 0 here does not mean
    // empty. The total is 0 as well, although three bytes were written.
    EXPECT_EQ(0, ring.GetBytesAvailable());
    EXPECT_EQ(0, ring.Read(out, 4));
    EXPECT_EQ(0, ring.Peek(out, 0, 4));
    EXPECT_EQ(0, ring.GetTotalBytesWritten());
    // No pause at all: without a mutex there is nothing to wait for, so no retry is made.
    EXPECT_EQ(0, sleeps.Total());
    // Without a lock the ring can be used again, and shows that the refused write and clear left
    // it alone.
    ring.SetLock(nullptr);
    EXPECT_EQ(Bytes({1, 2, 3}), ReadAll(ring));   // nothing changed
}

TEST(CircularBuffer, LockHeldElsewhereGivesUpAfterTheBoundedWait)
{
    CountedSleeps sleeps;   // the 1 ms retries cost no time here
    GPriorityLock lock(1, L"Guard1");
    GCircularBuffer ring(16);
    ring.SetLock(&lock);
    Write(ring, {1, 2});

    std::mutex m;
    std::condition_variable changed;
    bool held = false;
    bool release = false;
    // Another thread has to hold the mutex: it is recursive, so this thread would pass its own
    // lock. The flag held is set only after the mutex is taken, and the test waits for it before
    // it tries to write.
    std::thread holder([&] {
        OSLockRecursiveMutex(lock.mutex);
        {
            std::lock_guard<std::mutex> g(m);
            held = true;
        }
        changed.notify_all();
        std::unique_lock<std::mutex> wait(m);
        changed.wait(wait, [&] { return release; });
        OSUnlockRecursiveMutex(lock.mutex);
    });
    {
        std::unique_lock<std::mutex> wait(m);
        changed.wait(wait, [&] { return held; });
    }
    uint8_t byte = 3;
    EXPECT_FALSE(ring.Write(&byte, 1));
    // Each failed try adds 1 ms, the first included. The sum is checked before the next call,
    // which waits for the lock and adds to it as well.
    EXPECT_EQ(2001, sleeps.Total());   // 2000 retries after the first try
    // 0 stands for the failed lock; the two bytes are still there, as the last line shows.
    EXPECT_EQ(0, ring.GetBytesAvailable());
    {
        // The flag changes under the mutex, so the holder cannot miss the notice between testing
        // its condition and going to sleep.
        std::lock_guard<std::mutex> g(m);
        release = true;
    }
    changed.notify_all();
    // Once the holder has ended, the lock is free and the ring can be read.
    holder.join();
    EXPECT_EQ(Bytes({1, 2}), ReadAll(ring));
}

TEST(CircularBuffer, OwnerMayHoldTheLockAroundCalls)
{
    GPriorityLock lock(3, L"Guard");
    GCircularBuffer first(8);
    GCircularBuffer second(8);
    first.SetLock(&lock);
    second.SetLock(&lock);
    // This thread holds the lock while both rings take it again inside their calls. That works
    // only because the mutex is recursive; otherwise each call would give up after its wait.
    StPriorityLock owner(&lock);
    ASSERT_TRUE(owner.IsHeld());
    Write(first, {1});
    Write(second, {2, 3});
    EXPECT_EQ(1, first.GetBytesAvailable());
    EXPECT_EQ(2, second.GetBytesAvailable());
}

namespace
{
// Byte i of the producer's stream.
uint8_t StreamByte(uint32_t i) { return uint8_t(i % 251); }
}

TEST(CircularBufferThreads, ConsumerSeesTheStreamInOrderWhileNothingOverflows)
{
    GPriorityLock lock(3, L"Guard");
    GCircularBuffer ring(64);
    ring.SetLock(&lock);
    const uint32_t total = 40000;
    // Serves both sides: the producer sets it when everything is sent, and the test thread sets it
    // when it ends early, so that a producer waiting for room leaves its loop and the join
    // returns.
    std::atomic<bool> stop{false};
    std::atomic<bool> writeFailed{false};

    std::thread producer([&] {
        for (uint32_t next = 0; next < total && !stop;)
        {
            uint8_t chunk[13];
            // Chunks of 1 to 13 bytes, cut at the end so that the stream has exactly total bytes.
            int32_t n = int32_t(std::min<uint32_t>(1 + next % 13, total - next));
            // Wait for room, so that nothing is dropped.
            while (!stop && ring.GetBytesAvailable() + n > ring.GetCapacity())
                std::this_thread::yield();
            // The room found above cannot shrink before the write, because this thread is the only
            // writer and the other one only takes bytes out.
            for (int32_t k = 0; k < n; ++k)
                chunk[k] = StreamByte(next + uint32_t(k));
            if (!ring.Write(chunk, n))
                writeFailed = true;
            next += uint32_t(n);
        }
        stop = true;
    });

    uint32_t received = 0;
    bool inOrder = true;
    for (;;)
    {
        // Has to be read before the ring. The other way round, the producer could write its last
        // bytes and set the flag after an empty read, and those bytes would never be fetched.
        bool producerDone = stop;
        uint8_t out[17];
        int32_t n = ring.Read(out, 1 + int32_t(received % 17));
        // Stops at the first wrong byte; received then stands one past it.
        for (int32_t k = 0; k < n && inOrder; ++k)
            inOrder = out[k] == StreamByte(received++);
        if (!inOrder || (producerDone && n == 0))
            break;
        if (n == 0)
            std::this_thread::yield();
    }
    stop = true;
    producer.join();
    EXPECT_FALSE(writeFailed);
    EXPECT_TRUE(inOrder) << "at byte " << received;
    EXPECT_EQ(total, received);
    EXPECT_EQ(int32_t(total), ring.GetTotalBytesWritten());
}

TEST(CircularBufferThreads, SlowConsumerLosesOnlyTheOldestBytes)
{
    GPriorityLock lock(3, L"Guard");
    // Nobody waits for room here, so the producer may overrun the reader and bytes may be lost.
    GCircularBuffer ring(100);
    ring.SetLock(&lock);
    const uint32_t total = 200000;
    std::atomic<bool> done{false};
    std::atomic<bool> writeFailed{false};

    std::thread producer([&] {
        for (uint32_t next = 0; next < total;)
        {
            uint8_t chunk[37];
            int32_t n = int32_t(std::min<uint32_t>(1 + next % 37, total - next));
            for (int32_t k = 0; k < n; ++k)
                chunk[k] = StreamByte(next + uint32_t(k));
            if (!ring.Write(chunk, n))
                writeFailed = true;
            next += uint32_t(n);
        }
        done = true;
    });

    // Every read returns a run of consecutive stream bytes (drops only ever
    // take the oldest bytes, so what the ring holds is one stretch of the stream).
    uint32_t reads = 0;
    uint32_t brokenRuns = 0;
    uint32_t bytesRead = 0;
    int32_t largestRead = 0;
    for (;;)
    {
        // Read before the ring for the same reason as in the test above: an empty read ends the
        // loop only if the producer was done before it.
        bool finished = done;
        // Larger than the ring, so that a read of more than 100 bytes would be noticed.
        uint8_t out[150];
        int32_t n = ring.Read(out, 150);
        largestRead = std::max(largestRead, n);
        // Compares neighbours within one read only, since bytes may be missing between two reads.
        // The stream runs from 250 back to 0: (250 + 1) % 251.
        for (int32_t k = 1; k < n; ++k)
            if (out[k] != uint8_t((out[k - 1] + 1) % 251))
                ++brokenRuns;
        bytesRead += uint32_t(n);
        ++reads;
        if (finished && n == 0)
            break;
        if (reads % 3 == 0)
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_FALSE(writeFailed);
    EXPECT_EQ(0u, brokenRuns);
    EXPECT_LE(largestRead, 100);
    // Not an equality, as dropped bytes are never read; the total written below still counts them.
    EXPECT_LE(bytesRead, total);
    EXPECT_EQ(int32_t(total), ring.GetTotalBytesWritten());

    // A write larger than the ring leaves the newest bytes only.
    std::vector<uint8_t> tail(120);
    for (uint32_t i = 0; i < 120; ++i)
        tail[i] = StreamByte(total + i);
    // The loop above left the ring empty. Of these 120 bytes the first 20 are lost and the last
    // 100 remain.
    ASSERT_TRUE(ring.Write(tail.data(), 120));
    EXPECT_EQ(std::vector<uint8_t>(tail.end() - 100, tail.end()), ReadAll(ring));
}

TEST(GrowableBufferThreads, GrowsUnderASharedPriorityLock)
{
    // The buffer is given no lock of its own, so both threads take this one around each use.
    // Append may move the storage, and a reader without the lock could follow a pointer that is no
    // longer valid.
    GPriorityLock lock(1, L"Guard1");
    GBuffer buffer(256);
    const uint32_t total = 60000;
    std::atomic<bool> done{false};
    std::atomic<bool> lockFailed{false};

    std::thread producer([&] {
        for (uint32_t next = 0; next < total;)
        {
            uint8_t chunk[29];
            uint32_t n = std::min<uint32_t>(1 + next % 29, total - next);
            for (uint32_t k = 0; k < n; ++k)
                chunk[k] = StreamByte(next + k);
            // Held to the end of the pass, so size, capacity and content change together for the
            // reader.
            StPriorityLock guard(&lock);
            if (!guard.IsHeld())
            {
                lockFailed = true;
                // Leaves the loop but still sets done below; otherwise the test thread would loop
                // for ever.
                break;
            }
            buffer.Append(chunk, n);
            next += n;
        }
        done = true;
    });

    bool sound = true;
    for (;;)
    {
        // Taken before the check, so the last pass looks at the finished buffer.
        bool finished = done;
        {
            StPriorityLock guard(&lock);
            if (!guard.IsHeld())
                lockFailed = true;
            else
            {
                uint32_t capacity = buffer.capacity;
                // A power of two has a single bit set: 512 & 511 is 0, while 300 & 299 is not.
                bool powerOfTwo = capacity >= 256 && (capacity & (capacity - 1)) == 0;
                sound = sound && buffer.size <= capacity && powerOfTwo;
                // Looks at every 97th byte only; the full comparison follows after the join.
                for (uint32_t i = 0; i < buffer.size && sound; i += 97)
                    sound = buffer.data[i] == StreamByte(i);
            }
        }
        if (finished)
            break;
        std::this_thread::yield();
    }
    producer.join();
    EXPECT_FALSE(lockFailed);
    EXPECT_TRUE(sound);
    // The producer has ended, so the buffer can be read without the lock. Its 60000 bytes need a
    // capacity of 65536, the next power of two.
    EXPECT_EQ(total, buffer.size);
    EXPECT_EQ(65536u, buffer.capacity);
    for (uint32_t i = 0; i < total; ++i)
        ASSERT_EQ(StreamByte(i), buffer.data[i]) << i;
}
