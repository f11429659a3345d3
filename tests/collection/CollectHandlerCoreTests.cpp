// The collect handler's shared lists, their locks and the deferred commands,
// with a scripted source and device; sleeps are instant and counted.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/LockHolder.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// Whether another thread can take the lock at once (it lets go again).
bool FreeForAnotherThread(const std::function<bool()>& tryLock, const std::function<void()>& unlock)
{
    // The try must run on a thread of its own: these locks let their owner take them again, so a
    // try on the calling thread would succeed even while the lock is held.
    bool taken = false;
    std::thread other([&] {
        taken = tryLock();
        // The unlock happens on the thread that took the lock, as a mutex demands.
        if (taken)
            unlock();
    });
    // Joining first makes the read of taken free of a race and keeps the captured references alive
    // for the thread.
    other.join();
    return taken;
}
}

// Each test gets an application brain, one scripted source with a scripted device, and a collect
// handler on that source. Sleeps and yields go to a hook that returns at once and notes them, so
// tests can check waits of a second without waiting.
class CollectHandlerCoreTest : public ::testing::Test
{
protected:
    CollectHandlerCoreTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        const std::thread::id main = std::this_thread::get_id();
        // Pauses of other threads, such as those of a lock holder, are dropped so that the
        // recorded list is exact. The extra hook is copied under the mutex but called after it is
        // released: it may start and join a thread that pauses too, and that thread would
        // otherwise block on fSleepMutex for good.
        const GSleepHook pause = [this, main](int milliseconds) {
            std::function<void(int)> hook;
            {
                std::lock_guard<std::mutex> guard(fSleepMutex);
                if (std::this_thread::get_id() != main)
                    return;
                // The byte count places each pause between the writes. The device does not exist
                // yet during the first part of the constructor, hence the null check.
                fSleeps.push_back({fDevice != nullptr ? fDevice->written.size() : 0, milliseconds});
                hook = fOnSleep;
            }
            if (hook)
                hook(milliseconds);
        };
        SetSleepHook(pause);
        SetYieldHook(pause);
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        // The cast gives null if the server made some other kind of source. A constructor cannot
        // use the ASSERT macros, so it returns early with fHandler still null, and that is why
        // each test checks fHandler first.
        fSource = dynamic_cast<ScriptedSource*>(FindObjectByID(server->NewMBLSource(kStdTypeSourceMBLTessora, nullptr)));
        EXPECT_NE(fSource, nullptr);
        if (fSource == nullptr)
            return;
        fDevice = new ScriptedDevice(GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 1), &fClock);
        EXPECT_EQ(fSource->AttachDevice(fDevice), 0);
        fHandler = new GMBLCollectHandler(fSource);
        fSource->SetCollectHandler(fHandler);
    }
    ~CollectHandlerCoreTest() override
    {
        // The hooks hold a pointer to this fixture, so they are removed before anything in it goes
        // away.
        SetSleepHook(nullptr);
        SetYieldHook(nullptr);
        ClearPendingMessages();
        DeleteAllPendingMessages();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }

    // The main thread's sleeps: bytes written before each, and its milliseconds.
    std::vector<std::pair<size_t, int>> Sleeps()
    {
        std::lock_guard<std::mutex> guard(fSleepMutex);
        return fSleeps;
    }
    void ForgetSleeps()
    {
        // Called just before the step under test, so that pauses from the set-up do not count.
        std::lock_guard<std::mutex> guard(fSleepMutex);
        fSleeps.clear();
    }
    void OnSleep(std::function<void(int)> hook)
    {
        std::lock_guard<std::mutex> guard(fSleepMutex);
        fOnSleep = std::move(hook);
    }

    // These four wrap the handler's calls as functions that can run on any thread. A limit of -1
    // waits without end and 0 makes a single try.
    std::function<bool()> SharedLock(int32_t ms)
    {
        return [this, ms] { return fHandler->LockSharedData(ms); };
    }
    std::function<void()> SharedUnlock()
    {
        return [this] { fHandler->UnlockSharedData(); };
    }
    std::function<bool()> DeferredLock(int32_t ms)
    {
        return [this, ms] { return fHandler->LockDeferredCommands(ms); };
    }
    std::function<void()> DeferredUnlock()
    {
        return [this] { fHandler->UnlockDeferredCommands(); };
    }

    // A time element and two sensor elements with values in their lists.
    void FillSharedData()
    {
        StLockSharedData lock(fHandler, 0);
        ASSERT_TRUE(lock.locked);
        std::vector<SharedDataElement>& shared = fHandler->SharedData();
        // Element 0 is the time with channel 0 and column 700; elements 1 and 2 are sensors with
        // channels 2 and 3 and columns 701 and 702. Each has three values, so a test can tell
        // emptied values from removed elements.
        shared.assign(3, SharedDataElement());
        for (size_t i = 0; i < shared.size(); ++i)
        {
            shared[i].ColumnID = int32_t(700 + i);
            shared[i].SensorChannel = i == 0 ? 0 : int32_t(i + 1);
            shared[i].Values = {0.1 * double(i), 0.2 * double(i), 0.3 * double(i)};
            shared[i].LatestValue = 0.3 * double(i);
            shared[i].LiveRawValue = 5.0 + double(i);
        }
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    ScopedScriptedSourceClass fInterfaceBox{kStdTypeSourceMBLTessora, kTagMBLTessoraSource};
    // The device is given this clock's address; the destructor body deletes the sources while the
    // clock still exists.
    ScriptedClock fClock;
    GDocument* fDocument = nullptr;
    ScriptedSource* fSource = nullptr;
    ScriptedDevice* fDevice = nullptr;
    GMBLCollectHandler* fHandler = nullptr;
    std::mutex fSleepMutex;
    std::vector<std::pair<size_t, int>> fSleeps;
    std::function<void(int)> fOnSleep;
};

TEST_F(CollectHandlerCoreTest, LockingWithoutLimitTracesFirstEvenWhenTheLockIsFree)
{
    ASSERT_NE(fHandler, nullptr);
    struct Case
    {
        const char* name;
        std::function<bool()> lock;
        std::function<bool()> tryLock;
        std::function<void()> unlock;
        const wchar_t* line;
    };
    const Case cases[] = {
        {"shared data", SharedLock(-1), SharedLock(0), SharedUnlock(),
         L"Someone is trying to lock the list forever -- please use timeout to avoid deadlock"},
        {"deferred commands", DeferredLock(-1), DeferredLock(0), DeferredUnlock(),
         L"Someone is trying to lock deferred commands forever -- please use timeout to avoid deadlock"},
    };
    for (const Case& c : cases)
    {
        TraceCapture traces;
        // The lock is free at this point, so the line in the trace shows that it is written before
        // the wait and not because of one.
        ASSERT_TRUE(c.lock()) << c.name;
        EXPECT_NE(traces.Text().find(c.line), cppstring::npos) << c.name;
        // Held now: another thread cannot take it, and it is free again once let go.
        EXPECT_FALSE(FreeForAnotherThread(c.tryLock, c.unlock)) << c.name;
        c.unlock();
        EXPECT_TRUE(FreeForAnotherThread(c.tryLock, c.unlock)) << c.name;
    }

    // A timed lock writes no such line.
    TraceCapture traces;
    ASSERT_TRUE(fHandler->LockSharedData(10));
    fHandler->UnlockSharedData();
    EXPECT_EQ(traces.Text().find(L"forever"), cppstring::npos);
}

TEST_F(CollectHandlerCoreTest, TimedLocksAgainstAnotherThreadGiveUpAfterTheirTries)
{
    ASSERT_NE(fHandler, nullptr);
    struct Case
    {
        const char* name;
        bool shared;
        int32_t ms;
        // The number of tries is the limit in milliseconds plus one: 10 ms gives 11 tries, and 0
        // ms still gives one.
        size_t tries;
    };
    const Case cases[] = {
        {"shared data, 10 ms", true, 10, 11},
        {"shared data, 0 ms", true, 0, 1},
        {"deferred commands, 10 ms", false, 10, 11},
        {"deferred commands, 0 ms", false, 0, 1},
    };
    for (const Case& c : cases)
    {
        // The holder keeps the lock on another thread. Held by the test's own thread, the lock
        // would simply be taken again.
        LockHolder holder(c.shared ? SharedLock(-1) : DeferredLock(-1), c.shared ? SharedUnlock() : DeferredUnlock());
        ASSERT_TRUE(holder.Locked()) << c.name;
        ForgetSleeps();
        EXPECT_FALSE(c.shared ? fHandler->LockSharedData(c.ms) : fHandler->LockDeferredCommands(c.ms)) << c.name;
        // One pause of 1 ms after every failed try.
        EXPECT_EQ(Sleeps(), (std::vector<std::pair<size_t, int>>(c.tries, {0, 1}))) << c.name;
        holder.Release();
        ASSERT_TRUE(c.shared ? fHandler->LockSharedData(c.ms) : fHandler->LockDeferredCommands(c.ms)) << c.name;
        c.shared ? fHandler->UnlockSharedData() : fHandler->UnlockDeferredCommands();
    }
}

TEST_F(CollectHandlerCoreTest, TheScopedLockUnlocksOnlyWhatItTookAndNests)
{
    ASSERT_NE(fHandler, nullptr);
    {
        LockHolder holder(SharedLock(-1), SharedUnlock());
        // Declared after the holder, this lock is destroyed first. A wrong unlock in its
        // destructor would therefore happen while the other thread still owns the lock.
        StLockSharedData lock(fHandler, 5);
        EXPECT_FALSE(lock.locked);
    }
    // Its failed form released nothing of the other thread's: the lock is free.
    EXPECT_TRUE(FreeForAnotherThread(SharedLock(0), SharedUnlock()));

    {
        StLockSharedData outer(fHandler, 0);
        ASSERT_TRUE(outer.locked);
        {
            // The same thread takes it again, and a clear inside keeps the outer lock.
            StLockSharedData inner(*fHandler, 0);
            EXPECT_TRUE(inner.locked);
            // Clearing takes the lock a third time on this thread. Its unlock and that of inner
            // must each give back one level, or the outer lock would be lost before the check
            // below.
            fHandler->ClearSharedData();
        }
        EXPECT_FALSE(FreeForAnotherThread(SharedLock(0), SharedUnlock()));
    }
    EXPECT_TRUE(FreeForAnotherThread(SharedLock(0), SharedUnlock()));

    // A null handler counts as a failed lock, and the destructor has nothing to unlock.
    StLockSharedData none(nullptr, 0);
    EXPECT_FALSE(none.locked);
}

TEST_F(CollectHandlerCoreTest, ClearingTheSharedDataEmptiesOnlyTheValues)
{
    ASSERT_NE(fHandler, nullptr);
    FillSharedData();
    // The elements stay in the list, with column, channel and latest values as they were; the
    // check compares each field with what FillSharedData wrote.
    fHandler->ClearSharedData();

    StLockSharedData lock(fHandler, 0);
    ASSERT_TRUE(lock.locked);
    const std::vector<SharedDataElement>& shared = fHandler->SharedData();
    ASSERT_EQ(shared.size(), 3u);
    for (size_t i = 0; i < shared.size(); ++i)
    {
        EXPECT_TRUE(shared[i].Values.empty()) << i;
        EXPECT_EQ(shared[i].ColumnID, int32_t(700 + i)) << i;
        EXPECT_EQ(shared[i].SensorChannel, i == 0 ? 0 : int32_t(i + 1)) << i;
        EXPECT_EQ(shared[i].LatestValue, 0.3 * double(i)) << i;
        EXPECT_EQ(shared[i].LiveRawValue, 5.0 + double(i)) << i;
    }
}

TEST_F(CollectHandlerCoreTest, ClearingAgainstAHeldLockTracesAndLeavesTheValues)
{
    ASSERT_NE(fHandler, nullptr);
    FillSharedData();
    {
        LockHolder holder(SharedLock(-1), SharedUnlock());
        TraceCapture traces;
        ForgetSleeps();
        fHandler->ClearSharedData();
        EXPECT_NE(traces.Text().find(L"ERROR -- could not lock data list in ClearSharedData!"), cppstring::npos);
        // 1001 pauses of 1 ms mean a limit of 1000 ms: clearing tries for a second before it gives
        // up and leaves the data alone.
        EXPECT_EQ(Sleeps().size(), 1001u);
    }
    StLockSharedData lock(fHandler, 0);
    ASSERT_TRUE(lock.locked);
    for (const SharedDataElement& element : fHandler->SharedData())
        EXPECT_EQ(element.Values.size(), 3u);
}

TEST_F(CollectHandlerCoreTest, TheElementOfASensorIsTheFirstOnItsChannel)
{
    ASSERT_NE(fHandler, nullptr);
    GMBLSensor sensor;
    SharedDataElement* found = nullptr;
    sensor.channelIndex = 2;
    StLockSharedData lock(fHandler, 0);
    ASSERT_TRUE(lock.locked);
    EXPECT_FALSE(fHandler->GetSharedDataForSensor(&sensor, &found));   // no elements

    std::vector<SharedDataElement>& shared = fHandler->SharedData();
    shared.assign(4, SharedDataElement());
    // Channel 2 appears twice, and the first of the two, at index 1, must be found. The result
    // points into the vector itself, so it holds while the lock is kept and the list does not
    // change size.
    const int32_t channels[] = {0, 2, 2, 3};
    for (size_t i = 0; i < shared.size(); ++i)
    {
        shared[i].SensorChannel = channels[i];
        shared[i].ColumnID = int32_t(10 + i);
    }
    ASSERT_TRUE(fHandler->GetSharedDataForSensor(&sensor, &found));
    EXPECT_EQ(found, &shared[1]);
    sensor.channelIndex = 5;
    EXPECT_FALSE(fHandler->GetSharedDataForSensor(&sensor, &found));
}

TEST_F(CollectHandlerCoreTest, DeferredCommandsGoOutInOrderWithTheirWaits)
{
    ASSERT_NE(fHandler, nullptr);
    // The number is the pause in milliseconds after the command, and 0 means no pause.
    fHandler->AddDeferredCommand("A\r", 20);
    fHandler->AddDeferredCommand("B\r", 0);
    fHandler->AddDeferredCommand("C\r", 30);
    EXPECT_EQ(fDevice->WrittenText(), "");   // queued, not sent
    ForgetSleeps();

    fHandler->SendDeferredCommands();
    EXPECT_EQ(fDevice->WrittenText(), "A\rB\rC\r");
    // A's wait after A, none after B, C's after C.
    EXPECT_EQ(Sleeps(), (std::vector<std::pair<size_t, int>>{{2, 20}, {6, 30}}));
    EXPECT_EQ(fHandler->DeferredCommandCount(), 0u);

    fHandler->SendDeferredCommands();
    EXPECT_EQ(fDevice->WrittenText(), "A\rB\rC\r");
}

TEST_F(CollectHandlerCoreTest, ACommandQueuedWhileSendingGoesOutWithTheNextSend)
{
    ASSERT_NE(fHandler, nullptr);
    fHandler->AddDeferredCommand("A\r", 20);
    fHandler->AddDeferredCommand("B\r", 0);
    fHandler->AddDeferredCommand("C\r", 30);
    // During A's wait another thread queues D.
    bool queued = false;
    // The hook runs inside SendDeferredCommands, on the main thread, during A's pause. It acts
    // once, on the 20 ms pause.
    OnSleep([this, &queued](int milliseconds) {
        if (milliseconds != 20 || queued)
            return;
        queued = true;
        // This works only if the sender does not hold the queue's lock while it pauses. If it did,
        // the other thread would run out of tries and D would be dropped, leaving a count of 0
        // below.
        std::thread other([this] { fHandler->AddDeferredCommand("D\r", 5); });
        other.join();
    });

    fHandler->SendDeferredCommands();
    // The hook refers to the local variable queued, so it is removed before that goes out of
    // scope.
    OnSleep(nullptr);
    ASSERT_TRUE(queued);
    EXPECT_EQ(fDevice->WrittenText(), "A\rB\rC\r");
    EXPECT_EQ(fHandler->DeferredCommandCount(), 1u);

    ForgetSleeps();
    fHandler->SendDeferredCommands();
    EXPECT_EQ(fDevice->WrittenText(), "A\rB\rC\rD\r");
    // Four commands of two bytes each are out before D's pause, hence 8.
    EXPECT_EQ(Sleeps(), (std::vector<std::pair<size_t, int>>{{8, 5}}));
}

TEST_F(CollectHandlerCoreTest, DeferredListsHeldByAnotherThread)
{
    ASSERT_NE(fHandler, nullptr);
    fHandler->AddDeferredCommand("A\r", 0);
    {
        LockHolder holder(DeferredLock(-1), DeferredUnlock());
        // Sending gives up and keeps the queue; adding drops its command.
        fHandler->SendDeferredCommands();
        fHandler->AddDeferredCommand("B\r", 0);
        EXPECT_EQ(fDevice->WrittenText(), "");
    }
    // The one command left is A; B was lost, not postponed.
    EXPECT_EQ(fHandler->DeferredCommandCount(), 1u);
    fHandler->SendDeferredCommands();
    EXPECT_EQ(fDevice->WrittenText(), "A\r");
}

TEST_F(CollectHandlerCoreTest, StoppingACollectionEmptiesTheListsAndSendsTheQueue)
{
    ASSERT_NE(fHandler, nullptr);
    FillSharedData();
    fHandler->AddDeferredCommand("s\r", 0);
    fHandler->AddDeferredCommand("s{6,0}\r", 0);
    fHandler->StopCollection();
    // The queue goes out in the order it was filled, with no separate call to send it.
    EXPECT_EQ(fDevice->WrittenText(), "s\rs{6,0}\r");
    StLockSharedData lock(fHandler, 0);
    ASSERT_TRUE(lock.locked);
    ASSERT_EQ(fHandler->SharedData().size(), 3u);
    for (const SharedDataElement& element : fHandler->SharedData())
        EXPECT_TRUE(element.Values.empty());
}
