// Waits of a test for worker threads, bounded by the workers' own turns
// (their sleeps through the test's sleep hook), never by the wall clock.
//
// WorkerTurns: the sleeps of worker threads taken a turn at a time as the
// test thread allows them.  The test's sleep hook hands each sleep to Take.  On the test thread Take
// answers false and the hook does what the test wants with the sleep; a
// worker's sleep waits in Take until the test allows it a turn.  While a
// thread waits for another to end or to decide (StThreadWait), and after
// Release, turns are free: a stop never waits for the test.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/foundation/GHooks.h"

class WorkerTurns
{
public:
    // The constructing thread is the test thread.
    WorkerTurns() : fTestThread(std::this_thread::get_id()) {}
    ~WorkerTurns() { Release(); }
    WorkerTurns(const WorkerTurns&) = delete;
    WorkerTurns& operator=(const WorkerTurns&) = delete;

    // The sleep hook's part: false on the test thread; on a worker, waits
    // for its turn, takes it and answers true.
    bool Take()
    {
        if (std::this_thread::get_id() == fTestThread)
            return false;
        std::unique_lock<std::mutex> lock(fMutex);
        ++fWaiting;
        fChanged.notify_all();
        // The short waits only look again at the thread waits; they bound nothing.
        while (!fReleased && fAllowed == 0 && !IsThreadWaitUnderWay())
            fChanged.wait_for(lock, kLook);
        if (fAllowed > 0)
            --fAllowed;
        --fWaiting;
        ++fTaken;
        fChanged.notify_all();
        return true;
    }

    // With one worker: waits until it waits for a turn, then asks done();
    // while that is false, allows one turn and does the same again.  False
    // when done() is still false after that many turns, or when the worker
    // is no longer running (running() false) and done() is false.
    bool RunUntil(const std::function<bool()>& done, int64_t turns, const std::function<bool()>& running)
    {
        for (int64_t turn = 0;; ++turn)
        {
            if (!WaitUntilWorkerWaits(running))
                return done();
            if (done())
                return true;
            if (turn == turns)
                return false;
            std::unique_lock<std::mutex> lock(fMutex);
            const int64_t taken = fTaken;
            ++fAllowed;
            fChanged.notify_all();
            while (fTaken == taken && !fReleased)
            {
                lock.unlock();
                const bool alive = running();
                lock.lock();
                if (!alive)
                    break;
                fChanged.wait_for(lock, kLook);
            }
        }
    }

    // Turns taken so far, free ones included.
    int64_t Taken() const
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fTaken;
    }

    // From now on every turn is free.
    void Release()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fReleased = true;
        fChanged.notify_all();
    }

private:
    static constexpr std::chrono::microseconds kLook{200};

    // True once a worker waits for a turn none is allowed; false when the
    // worker stops running first.
    bool WaitUntilWorkerWaits(const std::function<bool()>& running)
    {
        std::unique_lock<std::mutex> lock(fMutex);
        while (fWaiting == 0 || fAllowed > 0)
        {
            lock.unlock();
            const bool alive = running();
            lock.lock();
            if (!alive)
                return fWaiting > 0 && fAllowed == 0;
            fChanged.wait_for(lock, kLook);
        }
        return true;
    }

    const std::thread::id fTestThread;
    mutable std::mutex fMutex;
    std::condition_variable fChanged;
    int64_t fWaiting = 0;
    int64_t fAllowed = 0;
    int64_t fTaken = 0;
    bool fReleased = false;
};

// The turns that free-running worker threads take: the test's sleep hook
// hands each sleep to Count.  A wait fails only once every worker still
// running has taken that many turns since the wait began without the
// condition coming, so a worker the machine holds up is waited for; a
// worker is no longer running once its thread has ended.
class WorkerTurnCount
{
public:
    // The constructing thread is the test thread.
    WorkerTurnCount() : fState(std::make_shared<State>()), fTestThread(std::this_thread::get_id()) {}
    WorkerTurnCount(const WorkerTurnCount&) = delete;
    WorkerTurnCount& operator=(const WorkerTurnCount&) = delete;

    // The sleep hook's part: false on the test thread; on a worker, counts
    // its turn and answers true.
    bool Count()
    {
        if (std::this_thread::get_id() == fTestThread)
            return false;
        // Marks the thread's end in every count it took turns in.
        struct Ends
        {
            std::vector<std::weak_ptr<State>> states;
            ~Ends()
            {
                for (const std::weak_ptr<State>& weak : states)
                    if (const std::shared_ptr<State> state = weak.lock())
                    {
                        std::lock_guard<std::mutex> lock(state->mutex);
                        state->turns.erase(std::this_thread::get_id());
                    }
            }
        };
        thread_local Ends ends;
        std::lock_guard<std::mutex> lock(fState->mutex);
        const auto found = fState->turns.find(std::this_thread::get_id());
        if (found != fState->turns.end())
            ++found->second;
        else
        {
            fState->turns[std::this_thread::get_id()] = 1;
            ends.states.push_back(fState);
        }
        return true;
    }

    // Asks look() again and again until it answers true; false when every
    // worker still running has taken that many turns since the wait began
    // and look(), asked after them, is still false.
    bool WaitFor(const std::function<bool()>& look, int64_t turns = kDefaultTurns)
    {
        const std::map<std::thread::id, int64_t> start = Turns();
        for (;;)
        {
            const std::map<std::thread::id, int64_t> seen = Turns();
            if (look())
                return true;
            bool allTook = !seen.empty();
            for (const auto& [thread, count] : seen)
            {
                const auto before = start.find(thread);
                if (count - (before != start.end() ? before->second : 0) < turns)
                    allTook = false;
            }
            if (allTook)
                return false;
            // A moment for the workers; it bounds nothing.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    // Far more turns than any wait of a test needs.
    static constexpr int64_t kDefaultTurns = 10000;

private:
    struct State
    {
        std::mutex mutex;
        std::map<std::thread::id, int64_t> turns;   // of the running workers
    };
    std::map<std::thread::id, int64_t> Turns() const
    {
        std::lock_guard<std::mutex> lock(fState->mutex);
        return fState->turns;
    }

    const std::shared_ptr<State> fState;
    const std::thread::id fTestThread;
};
