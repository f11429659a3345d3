#include "core/objects/GTLXThread.h"

#include <chrono>
#include <thread>

#include "core/platform/linux/GGLib.h"

#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
constexpr int kTryLockSpins = 64;
}

GTLXMutex OSNewRecursiveMutex(const cppstring& /*name*/)
{
    GRecMutex* mutex = new GRecMutex;
    g_rec_mutex_init(mutex);
    return mutex;
}

void OSDeleteRecursiveMutex(GTLXMutex* holder)
{
    if (holder == nullptr)
        return;
    if (*holder != nullptr)
    {
        GRecMutex* mutex = static_cast<GRecMutex*>(*holder);
        g_rec_mutex_clear(mutex);
        delete mutex;
    }
    *holder = nullptr;
}

bool OSLockRecursiveMutex(GTLXMutex mutex)
{
    g_rec_mutex_lock(static_cast<GRecMutex*>(mutex));
    return true;
}

bool OSTryLockRecursiveMutex(GTLXMutex mutex, int count)
{
    GRecMutex* m = static_cast<GRecMutex*>(mutex);
    // A free lock is taken without reading the clock.
    if (g_rec_mutex_trylock(m))
        return true;
    // The locks are held for microseconds: a few turns of the processor
    // given away come before the first millisecond's wait, for 50 µs at
    // most (on a busy machine a turn given away can last milliseconds, and
    // the wait keeps its bound).
    const auto spinEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    for (int spin = 0; spin < kTryLockSpins && std::chrono::steady_clock::now() < spinEnd; ++spin)
    {
        if (g_rec_mutex_trylock(m))
            return true;
        std::this_thread::yield();
    }
    int failures = 0;
    for (;;)
    {
        if (g_rec_mutex_trylock(m))
            return true;
        OSYieldMilliseconds(1);
        ++failures;
        if (failures > count)
            return false;
    }
}

bool OSUnlockRecursiveMutex(GTLXMutex mutex)
{
    g_rec_mutex_unlock(static_cast<GRecMutex*>(mutex));
    return true;
}

void OSThreadSleep() { OSSleepMilliseconds(10); }

void* GTLXThread::ThreadTrampoline(void* self)
{
    static_cast<GTLXThread*>(self)->ThreadEntry();
    return nullptr;
}

bool GTLXThread::OSStartThread()
{
    GError* error = nullptr;
    GThread* thread = g_thread_try_new("GTLXThread", &GTLXThread::ThreadTrampoline, this, &error);
    if (thread == nullptr)
    {
        cppstring reason = error != nullptr ? ConvertUTF8ToWide(error->message) : cppstring();
        if (error != nullptr)
            g_error_free(error);
        Trace(L"Error: Couldn't create thread: " + reason, "GTLXThread_Linux", "OSStartThread", __LINE__);
        fAlive = false;
        return false;
    }
    fThread = thread;
    return true;
}

void GTLXThread::OSStopThread()
{
    fQuit = true;
    // A thread never started has no body to wait for.
    if (fThread == nullptr)
        fAlive = false;
    {
        StThreadWait waiting;
        while (fAlive)
            OSYieldMilliseconds(1);
    }
    if (fThread != nullptr)
    {
        g_thread_join(static_cast<GThread*>(fThread));
        fThread = nullptr;
    }
}
