// Fixtures of the messaging suite: a target that records its messages, a
// file reference that counts its destruction, a sleep recorder, a catcher of
// assertion failures and a driver of the default main loop.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include "core/platform/linux/GGLib.h"
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/objects/GFileRef.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GStdObject.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/strings/StringsTestSupport.h"

// A plain object of the model that records every message it receives.
class RecordingTarget : public GStdObject
{
public:
    struct Received
    {
        int message;
        void* data;
    };

    RecordingTarget() : GStdObject(kStdTypeSourceFunction, nullptr) {}

    int Message(int message, void* data) override
    {
        received.push_back(Received{message, data});
        return onMessage ? onMessage(message, data) : 0;
    }

    std::vector<int> Messages() const
    {
        std::vector<int> numbers;
        for (const Received& r : received)
            numbers.push_back(r.message);
        return numbers;
    }

    std::vector<Received> received;
    std::function<int(int, void*)> onMessage;
};

// Counts the destructions of every instance; posted as owned data of the
// file-reference messages.
class CountingFileRef : public GFileRef
{
public:
    explicit CountingFileRef(std::atomic<int>* destroyed) : fDestroyed(destroyed) {}
    ~CountingFileRef() override { ++*fDestroyed; }

private:
    std::atomic<int>* fDestroyed;
};

// Replaces every sleep of the program, and every pause for another thread
// (the yields), by a record (thread, milliseconds); an optional action runs
// at each.
class SleepRecorder
{
public:
    struct Sleep
    {
        std::thread::id thread;
        int milliseconds;
    };

    explicit SleepRecorder(std::function<void(int)> action = nullptr) : fState(std::make_shared<State>())
    {
        fState->action = std::move(action);
        auto state = fState;
        auto record = [state](int milliseconds) {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->sleeps.push_back(Sleep{std::this_thread::get_id(), milliseconds});
            }
            if (state->action)
                state->action(milliseconds);
            std::this_thread::yield();
        };
        SetSleepHook(record);
        SetYieldHook(record);
    }
    ~SleepRecorder()
    {
        SetSleepHook(nullptr);
        SetYieldHook(nullptr);
    }

    // The milliseconds of the sleeps of one thread, in order.
    std::vector<int> Of(std::thread::id thread) const
    {
        std::lock_guard<std::mutex> lock(fState->mutex);
        std::vector<int> result;
        for (const Sleep& s : fState->sleeps)
            if (s.thread == thread)
                result.push_back(s.milliseconds);
        return result;
    }
    size_t CountOf(std::thread::id thread, int milliseconds) const
    {
        size_t count = 0;
        for (int ms : Of(thread))
            count += ms == milliseconds ? 1 : 0;
        return count;
    }

private:
    struct State
    {
        mutable std::mutex mutex;
        std::vector<Sleep> sleeps;
        std::function<void(int)> action;
    };
    std::shared_ptr<State> fState;
};

// Assertion failures throw ProcessExit instead of ending the process; the
// error report goes to a copy of the shipped support files, and the output
// of the failure is kept from the test log.
class AssertionCatcher
{
public:
    AssertionCatcher() : fStrings(StringsFolder::Shipped{})
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    ~AssertionCatcher()
    {
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
    const std::vector<GShownDialog>& Shown() const { return fDialogs.Shown(); }

private:
    StringsFolder fStrings;
    ScriptedDialogs fDialogs;
    ThrowingProcessExit fExit;
};

// Iterates the default main context until the condition holds or the time
// runs out; answers the condition.
inline bool RunMainLoopUntil(const std::function<bool()>& done, unsigned maxMilliseconds = 5000)
{
    bool expired = false;
    guint guard = g_timeout_add(
        maxMilliseconds,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return FALSE;
        },
        &expired);
    while (!done() && !expired)
        g_main_context_iteration(nullptr, TRUE);
    if (!expired)
        g_source_remove(guard);
    return done();
}

// Dispatches whatever is ready now; answers whether anything was.
inline bool DrainMainLoop()
{
    bool any = false;
    while (g_main_context_iteration(nullptr, FALSE))
        any = true;
    return any;
}
