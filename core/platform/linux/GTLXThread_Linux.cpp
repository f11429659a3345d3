#include "GTLXThread.h"

#include <glib.h>

#include "GUtils.h"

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
    int failures = 0;
    for (;;)
    {
        if (g_rec_mutex_trylock(m))
            return true;
        g_usleep(1000);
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
