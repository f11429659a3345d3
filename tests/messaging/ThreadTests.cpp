/*
 * Runs GTLXThread and the recursive mutex functions on real threads and compares what happened
 * with the order expected. A Worker is handed to the thread as its data pointer, and the work,
 * request and check functions append their names to its event list. The tests read fields such as
 * workerThread without a lock, so they first end the body through OSStopThread, which joins it.
 * Where pauses matter, a SleepRecorder is created before the thread starts and is asked for the
 * pauses of one thread. The mutex tests need a second owner, because the same thread can lock a
 * recursive mutex again; Holder supplies it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/objects/GTLXThread.h"
#include "tests/messaging/MessagingTestSupport.h"

namespace
{
// What a worker's functions did, in order, and on which thread.
struct Worker
{
    // Guards events and workerThread, which the worker writes while a test may be asking for the
    // list.
    std::mutex mutex;
    std::vector<std::string> events;
    std::thread::id workerThread;
    // Atomic because a test polls it while the worker is still counting.
    std::atomic<int> workCalls{0};
    // Work answers: the first entries in turn, then `otherwise`.
    std::vector<int> answers;
    // 0 lets the loop go on, so a worker left at the default runs until it is told to quit; -1
    // ends the loop by itself.
    int otherwise = 0;
    // Nonzero passes the check; 0 makes the thread fail an assertion. The same holds for
    // endAnswer.
    int beginAnswer = 1;
    int endAnswer = 1;
    // Set by MakeThread and not owned: the test that made the thread deletes it.
    GTLXThread* thread = nullptr;

    void Note(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
        workerThread = std::this_thread::get_id();
    }
    // Hands out a copy made under the lock, so the caller can walk through it while the worker
    // goes on appending.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

int Work(void* data)
{
    Worker* w = static_cast<Worker*>(data);
    // Takes the number of this call before counting it. With answers {0, 5, 0, -1}, calls 0 to 3
    // give these four in turn, and a call 4 would give `otherwise`.
    int call = w->workCalls++;
    w->Note("work");
    return size_t(call) < w->answers.size() ? w->answers[call] : w->otherwise;
}
void StopRequest(void* data) { static_cast<Worker*>(data)->Note("stop"); }
void StartRequest(void* data) { static_cast<Worker*>(data)->Note("start"); }
int BeginCheck(void* data)
{
    Worker* w = static_cast<Worker*>(data);
    w->Note("begin");
    return w->beginAnswer;
}
int EndCheck(void* data)
{
    Worker* w = static_cast<Worker*>(data);
    w->Note("end");
    return w->endAnswer;
}

// The caller deletes the thread. The Worker's address becomes the thread's data, so the Worker has
// to outlive every call of the body.
GTLXThread* MakeThread(Worker& w, bool singleShot)
{
    w.thread = new GTLXThread(&Work, &StopRequest, &StartRequest, &BeginCheck, &EndCheck, &w, singleShot);
    return w.thread;
}

// Waits (really) until the body has finished.
bool WaitUntilFinished(const GTLXThread& thread)
{
    // The deadline turns a hang into a failed assertion. The flag is read once more at the end, so
    // a body that finishes just at the deadline still counts as finished.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (thread.IsAlive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !thread.IsAlive();
}

// Lists of several names stand in parentheses inside the macros, because the preprocessor would
// split the braces at their commas.
typedef std::vector<std::string> Events;
}

TEST(ThreadTest, WorkIsCalledUntilItAnswersMinusOneWith10And30MsPauses)
{
    SleepRecorder sleeps;
    Worker w;
    // Four calls have three gaps between them, and each gap pauses 10 and then 30 ms, hence six
    // entries. The -1 leaves the loop before another pause.
    w.answers = {0, 5, 0, -1};
    GTLXThread* thread = MakeThread(w, false);
    // Alive means not yet finished rather than running: it is true before the start, so
    // WaitUntilFinished cannot return early on a thread that has not begun.
    EXPECT_TRUE(thread->IsAlive());
    ASSERT_TRUE(thread->OSStartThread());
    ASSERT_TRUE(WaitUntilFinished(*thread));
    // Joins the worker, after which workerThread can be read without the lock.
    thread->OSStopThread();

    EXPECT_EQ(w.Events(), (Events{"begin", "work", "work", "work", "work", "end"}));
    EXPECT_NE(w.workerThread, std::this_thread::get_id());
    EXPECT_EQ(sleeps.Of(w.workerThread), (std::vector<int>{10, 30, 10, 30, 10, 30}));
    delete thread;
}

TEST(ThreadTest, MainAnswersTheLastWorkResult)
{
    SleepRecorder sleeps;
    Worker w;
    w.answers = {7, 3};
    w.otherwise = -1;
    // Main is called directly, so the body runs on the test's own thread. The null functions are
    // simply passed over. Work answers 7, 3 and then -1, and the last one is the result.
    GTLXThread thread(&Work, nullptr, nullptr, nullptr, nullptr, &w, false);
    EXPECT_EQ(thread.Main(), -1);
    EXPECT_FALSE(thread.IsAlive());

    Worker once;
    once.answers = {42};
    // A single shot returns its one answer, 42, although that is not the -1 that ends a normal
    // loop.
    GTLXThread single(&Work, nullptr, nullptr, nullptr, nullptr, &once, true);
    EXPECT_EQ(single.Main(), 42);
    // Without a work function the body must return instead of looping for ever.
    GTLXThread idle(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(idle.Main(), 0);
}

TEST(ThreadTest, WorkAnsweringMinusOneAtOnceRunsOnceWithoutPause)
{
    SleepRecorder sleeps;
    Worker w;
    w.otherwise = -1;
    GTLXThread* thread = MakeThread(w, false);
    ASSERT_TRUE(thread->OSStartThread());
    ASSERT_TRUE(WaitUntilFinished(*thread));
    thread->OSStopThread();
    EXPECT_EQ(w.workCalls, 1);
    EXPECT_TRUE(sleeps.Of(w.workerThread).empty());
    delete thread;
}

TEST(ThreadTest, QuitBeforeTheLoopSkipsTheWorkButNotTheChecks)
{
    Worker w;
    GTLXThread* thread = MakeThread(w, false);
    // The flag is set before the start, so the body sees it ahead of its first work call whatever
    // the timing. OSStopThread then waits for the body, which makes both checks visible in the
    // list.
    thread->SetQuit();
    ASSERT_TRUE(thread->OSStartThread());
    thread->OSStopThread();
    EXPECT_FALSE(thread->IsAlive());
    EXPECT_EQ(w.Events(), (Events{"begin", "end"}));
    delete thread;
}

TEST(ThreadTest, SingleShotWorksExactlyOnceThoughItsQuitFlagIsSet)
{
    SleepRecorder sleeps;
    Worker w;
    GTLXThread* thread = MakeThread(w, true);
    // The flag is already set before the start, so this mode cannot use it to decide about the
    // first call. Work answers 0 here, which means that only the single-shot mode ends the loop.
    EXPECT_TRUE(thread->ShouldQuit());
    EXPECT_TRUE(thread->IsSingleShot());
    ASSERT_TRUE(thread->OSStartThread());
    thread->OSStopThread();
    EXPECT_EQ(w.Events(), (Events{"begin", "work", "end"}));
    EXPECT_TRUE(sleeps.Of(w.workerThread).empty());
    delete thread;
}

TEST(ThreadTest, BothRequestsRunStopFirstThenStartBeforeTheNextWork)
{
    Worker w;
    w.otherwise = -1;
    GTLXThread* thread = MakeThread(w, false);
    // Both requests are made before the start and in the opposite order to the one expected. The
    // worker finds both in its first pass and serves the stop first, whichever was asked for
    // first.
    thread->RequestStart();
    thread->RequestStop();
    ASSERT_TRUE(thread->OSStartThread());
    ASSERT_TRUE(WaitUntilFinished(*thread));
    thread->OSStopThread();
    EXPECT_EQ(w.Events(), (Events{"begin", "stop", "start", "work", "end"}));
    EXPECT_FALSE(thread->IsStartRequested());
    EXPECT_FALSE(thread->IsStopRequested());
    delete thread;
}

TEST(ThreadTest, OwnerWaitsForARequestToBeClearedWhileTheWorkerRuns)
{
    SleepRecorder sleeps;   // the worker's pauses pass at once
    Worker w;
    GTLXThread* thread = MakeThread(w, false);
    ASSERT_TRUE(thread->OSStartThread());
    // Made while the worker runs, so it is served in whichever pass comes next. The worker clears
    // the request, and the owner can poll for that.
    thread->RequestStart();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (thread->IsStartRequested() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(thread->IsStartRequested());
    EXPECT_TRUE(thread->IsAlive());
    thread->OSStopThread();
    EXPECT_FALSE(thread->IsAlive());

    Events events = w.Events();
    // The shortest possible list is begin, start, work, end, when the request arrives before the
    // first pass.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "start"), 1);
    EXPECT_EQ(events.back(), "end");
    // The callback ran between two work calls, never before the begin check.
    auto start = std::find(events.begin(), events.end(), "start");
    // A pass serves its requests and then works, so the entry after the callback is that pass's
    // work.
    EXPECT_EQ(*(start + 1), "work");
    EXPECT_EQ(events.front(), "begin");
    delete thread;
}

TEST(ThreadTest, StopEndsARunningWorkerAndJoinsIt)
{
    // Real pauses: the quit flag is seen after at most one pause and one work call.
    Worker w;
    GTLXThread* thread = MakeThread(w, false);
    ASSERT_TRUE(thread->OSStartThread());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (w.workCalls < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    thread->OSStopThread();
    EXPECT_FALSE(thread->IsAlive());
    EXPECT_TRUE(thread->ShouldQuit());
    // Read after the join, so the count has to be final. The 60 ms below are longer than one full
    // cycle of 10 and 30 ms, so a worker still running would add a call.
    const int calls = w.workCalls;
    EXPECT_GE(calls, 2);
    EXPECT_EQ(w.Events().back(), "end");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(w.workCalls, calls);
    thread->OSStopThread();   // stopping a finished thread only joins it (a second time: nothing)
    delete thread;
}

// An owner that gives up before starting its thread can still stop it: there
// is no body to wait for, and none runs afterwards.
TEST(ThreadTest, StoppingAThreadNeverStartedReturnsAtOnce)
{
    Worker w;
    GTLXThread* thread = MakeThread(w, false);
    // Shared with the helper thread: if the test gives up and returns, the detached thread still
    // owns a valid promise to set.
    auto stopped = std::make_shared<std::promise<void>>();
    std::future<void> done = stopped->get_future();
    // The stop runs on a helper thread, so that one that never returns fails this test instead of
    // hanging the whole run.
    std::thread owner([thread, stopped] {
        thread->OSStopThread();
        stopped->set_value();
    });
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        // A std::thread that is destroyed while joinable ends the process, so it has to be
        // detached before FAIL returns.
        owner.detach();   // still waiting: the thread object must stay
        FAIL() << "OSStopThread waits for a body that never runs";
    }
    owner.join();
    EXPECT_FALSE(thread->IsAlive());
    EXPECT_TRUE(w.Events().empty());
    delete thread;
}

TEST(ThreadTest, FailingBeginCheckSkipsTheLoopAndFailsAnAssertion)
{
    AssertionCatcher catcher;
    Worker w;
    w.beginAnswer = 0;
    GTLXThread thread(&Work, &StopRequest, &StartRequest, &BeginCheck, &EndCheck, &w, false);
    // Main runs on the test's thread because EXPECT_THROW only sees an exception thrown on its own
    // thread. The failed assertion surfaces here as ProcessExit.
    EXPECT_THROW(thread.Main(), ProcessExit);
    EXPECT_FALSE(thread.IsAlive());
    // Neither the work nor the end check follows a failed begin check.
    EXPECT_EQ(w.Events(), Events{"begin"});
    EXPECT_EQ(catcher.Shown().size(), 1u);
}

TEST(ThreadTest, FailingEndCheckFailsAnAssertionAfterTheLoop)
{
    AssertionCatcher catcher;
    Worker w;
    // Ends the loop after one call, so that the body reaches the end check, which notes its event
    // before it answers 0.
    w.otherwise = -1;
    w.endAnswer = 0;
    GTLXThread thread(&Work, &StopRequest, &StartRequest, &BeginCheck, &EndCheck, &w, false);
    EXPECT_THROW(thread.Main(), ProcessExit);
    EXPECT_FALSE(thread.IsAlive());
    EXPECT_EQ(w.Events(), (Events{"begin", "work", "end"}));
}

// --- Recursive mutexes ------------------------------------------------------------

namespace
{
// Holds a mutex on a thread of its own until told to let go.
class Holder
{
public:
    // Returns only when the other thread holds the mutex, so a test can count on it being taken.
    // The thread starts in the body and not in the initializer list, because its lambda uses
    // members declared after fThread.
    explicit Holder(GTLXMutex mutex) : fMutex(mutex)
    {
        std::future<void> isLocked = fLocked.get_future();
        fThread = std::thread([this] {
            OSLockRecursiveMutex(fMutex);
            fLocked.set_value();
            std::unique_lock<std::mutex> lock(fWait);
            // The condition also covers a Release that came before this wait, whose notification
            // would otherwise be lost.
            fChanged.wait(lock, [this] { return fRelease; });
            // The thread that locked must also unlock. It does so before fReleased is set, so
            // whoever sees the flag finds the mutex free.
            OSUnlockRecursiveMutex(fMutex);
            fReleased = true;
            fChanged.notify_all();
        });
        isLocked.wait();
    }
    // Release may have run already; a second call finds fReleased set and returns at once. The
    // join comes before the members used by the thread are destroyed.
    ~Holder()
    {
        Release();
        fThread.join();
    }
    // Returns once the mutex is free again.
    void Release()
    {
        std::unique_lock<std::mutex> lock(fWait);
        fRelease = true;
        fChanged.notify_all();
        // Waiting gives up fWait, which the holder's thread needs in order to wake and unlock.
        fChanged.wait(lock, [this] { return fReleased; });
    }

private:
    GTLXMutex fMutex;
    std::promise<void> fLocked;
    std::thread fThread;
    std::mutex fWait;
    std::condition_variable fChanged;
    bool fRelease = false;
    bool fReleased = false;
};

class MutexTest : public testing::Test
{
protected:
    // Runs after the test body, when its local Holders are gone, so the mutex is no longer held on
    // another thread.
    void TearDown() override { OSDeleteRecursiveMutex(&fMutex); }
    GTLXMutex fMutex = OSNewRecursiveMutex(L"TestMutex");
};
}

TEST_F(MutexTest, TryLockOfAFreeMutexTakesItAtOnce)
{
    SleepRecorder sleeps;
    EXPECT_TRUE(OSTryLockRecursiveMutex(fMutex, 0));
    EXPECT_TRUE(sleeps.Of(std::this_thread::get_id()).empty());
    EXPECT_TRUE(OSUnlockRecursiveMutex(fMutex));
}

TEST_F(MutexTest, TryLockOfAHeldMutexGivesUpAfterCountPlusOneAttempts)
{
    SleepRecorder sleeps;
    Holder holder(fMutex);
    for (int count : {0, 1, 5})
    {
        SCOPED_TRACE(count);
        // The recorder keeps adding up over the loop, so each round compares with the count before
        // it. Counts of 0, 1 and 5 give 1, 2 and 6 pauses of 1 ms: the last failed attempt pauses
        // too.
        const size_t before = sleeps.CountOf(std::this_thread::get_id(), 1);
        EXPECT_FALSE(OSTryLockRecursiveMutex(fMutex, count));
        EXPECT_EQ(sleeps.CountOf(std::this_thread::get_id(), 1) - before, size_t(count + 1));
    }
}

TEST_F(MutexTest, TryLockSucceedsWhenTheHolderLetsGoWithinTheRetries)
{
    std::unique_ptr<Holder> holder(new Holder(fMutex));
    std::atomic<int> slept{0};
    // Called at each pause of the trying thread. The third pause frees the mutex, and Release
    // returns only when it is free, so the next attempt succeeds and the count stays at 3.
    SleepRecorder sleeps([&](int) {
        if (++slept == 3)
            holder->Release();
    });
    EXPECT_TRUE(OSTryLockRecursiveMutex(fMutex, 10));
    EXPECT_EQ(slept, 3);
    OSUnlockRecursiveMutex(fMutex);
    holder.reset();
}

TEST_F(MutexTest, HolderLocksAgainAndMustUnlockAsOften)
{
    SleepRecorder sleeps;
    ASSERT_TRUE(OSLockRecursiveMutex(fMutex));
    // The owner locks a second time without waiting, so two unlocks are needed before anyone else
    // gets in.
    EXPECT_TRUE(OSTryLockRecursiveMutex(fMutex, 0));
    EXPECT_TRUE(sleeps.Of(std::this_thread::get_id()).empty());
    // The async policy forces a new thread; on the owner's thread the attempt would succeed by
    // recursion and prove nothing. The helper unlocks what it locked, since only the locking
    // thread can.
    auto otherTries = [this] {
        return std::async(std::launch::async, [this] {
                   bool locked = OSTryLockRecursiveMutex(fMutex, 0);
                   if (locked)
                       OSUnlockRecursiveMutex(fMutex);
                   return locked;
               }).get();
    };
    OSUnlockRecursiveMutex(fMutex);
    EXPECT_FALSE(otherTries()) << "still held once";
    OSUnlockRecursiveMutex(fMutex);
    EXPECT_TRUE(otherTries());
}

TEST_F(MutexTest, MutexesWithOneNameAreIndependent)
{
    GTLXMutex twin = OSNewRecursiveMutex(L"TestMutex");
    // Holding the first mutex would block the twin if the name made them one.
    Holder holder(fMutex);
    EXPECT_TRUE(OSTryLockRecursiveMutex(twin, 0));
    OSUnlockRecursiveMutex(twin);
    // Takes the address of the handle so that it can be set to null, which makes a repeated delete
    // harmless.
    OSDeleteRecursiveMutex(&twin);
    EXPECT_EQ(twin, nullptr);
    OSDeleteRecursiveMutex(&twin);   // a null holder stays null
    EXPECT_EQ(twin, nullptr);
}

TEST(ThreadSleepTest, ThreadSleepIsTenMilliseconds)
{
    SleepRecorder sleeps;
    OSThreadSleep();
    EXPECT_EQ(sleeps.Of(std::this_thread::get_id()), std::vector<int>{10});
}
