// A test clock that the collection threads move in a set order.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/foundation/GHooks.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/usb/DravioTestClock.h"

// The simulation's test clock behind the clock and sleep seams.  Until the
// workers are held, a sleep moves the clock by its length.  Once they are
// held (no live readout may run then), the test thread's sleeps take no
// clock time, and the collection threads sleep on the clock: each sleep
// ends at its wake time, and the clock moves to the earliest wake time
// only while every collection thread sleeps and that time is not past the
// pause time the test gave; so the threads meet the clock in one order
// however the machine schedules them.  Actions run when the clock passes
// their time; a worker's sleep may be stretched, as on a busy machine.
// While a thread waits for another to end or decide, held sleeps return
// at once and the clock stands, so a stop never waits for the clock.
class WorkerPacedClock
{
public:
    explicit WorkerPacedClock(int64_t startMicroseconds)
        : fClock(startMicroseconds), fTestThread(std::this_thread::get_id())
    {
        SetSleepHook([this](int milliseconds) { Sleep(milliseconds); });
    }
    ~WorkerPacedClock() { Finish(); }

    static int64_t NowMs() { return DravioSim_GetClockMicroseconds() / 1000; }

    // Worker sleeps wait on the clock from now on.
    void HoldWorkers() { fHeld = true; }
    // Lets that many collection threads run until nothing is due up to the
    // time (ms) and all of them sleep; false when that did not come within
    // 20 s of real time.
    bool RunWorkersUntil(int64_t ms, size_t workers = 1)
    {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fPauseAtMs = ms;
            fWorkers = workers;
            fReleased = true;
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;)
        {
            {
                std::lock_guard<std::mutex> lock(fMutex);
                if (fSleepers.size() >= workers && *fSleepers.begin() > ms)
                    return true;
            }
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    // Lets the workers run up to the time without waiting for them to get
    // there (for a thread that ends on its way).
    void ReleaseUntil(int64_t ms, size_t workers = 1)
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fPauseAtMs = ms;
        fWorkers = workers;
        fReleased = true;
    }
    // From now on the workers' sleeps take no clock time and never wait: a
    // stop joins them at once.
    void Finish() { fFinished = true; }
    // After a stop: sleeps move the clock again until the workers are held.
    void Restart()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fHeld = false;
        fFinished = false;
        fReleased = false;
    }
    void At(int64_t ms, std::function<void()> action)
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fActions.push_back({ms, std::move(action)});
    }
    // The first worker sleep at or after the time lasts that much longer.
    void StretchWorkerSleep(int64_t atMs, uint32_t extraMs)
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fStretchAtMs = atMs;
        fStretchMs = extraMs;
    }

private:
    struct Action
    {
        int64_t ms;
        std::function<void()> run;
    };

    void Sleep(int milliseconds)
    {
        if (milliseconds <= 0)
            return;
        const bool worker = std::this_thread::get_id() != fTestThread;
        if (fHeld && (!worker || fFinished))
        {
            // A moment of real time, while the others go on.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            return;
        }
        std::unique_lock<std::mutex> lock(fMutex);
        if (!fHeld)
        {
            AdvanceTo(NowMs() + milliseconds);
            return;
        }
        int64_t wake = NowMs() + milliseconds;
        if (fStretchMs > 0 && NowMs() >= fStretchAtMs)
        {
            wake += fStretchMs;
            fStretchMs = 0;
        }
        const auto sleeper = fSleepers.insert(wake);
        for (;;)
        {
            // A thread waited for (its end, a decision) gets on without the clock.
            if (fFinished || IsThreadWaitUnderWay())
                break;
            if (fReleased && fSleepers.size() >= fWorkers && *fSleepers.begin() == wake && wake <= fPauseAtMs)
            {
                AdvanceTo(wake);
                break;
            }
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            lock.lock();
        }
        fSleepers.erase(sleeper);
    }
    // Moves the clock (the lock held), stopping at each action's time to
    // run it.
    void AdvanceTo(int64_t target)
    {
        for (;;)
        {
            auto first = fActions.end();
            for (auto it = fActions.begin(); it != fActions.end(); ++it)
                if (it->ms <= target && (first == fActions.end() || it->ms < first->ms))
                    first = it;
            if (first == fActions.end())
                break;
            const Action next = std::move(*first);
            fActions.erase(first);
            if (next.ms > NowMs())
                fClock.Advance(uint32_t(next.ms - NowMs()));
            next.run();
        }
        const int64_t now = NowMs();
        if (target > now)
            fClock.Advance(uint32_t(target - now));
    }

    DravioTestClock fClock;
    std::thread::id fTestThread;
    std::atomic<bool> fHeld{false};
    std::atomic<bool> fFinished{false};
    // Under the mutex.
    std::mutex fMutex;
    bool fReleased = false;
    int64_t fPauseAtMs = 0;
    size_t fWorkers = 1;
    std::multiset<int64_t> fSleepers;
    int64_t fStretchAtMs = 0;
    uint32_t fStretchMs = 0;
    std::vector<Action> fActions;
};
