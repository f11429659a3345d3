/*
 * Pairs a timed acquire of a recursive mutex with a temporary rise in thread priority; the
 * priority Take reads must come back through Give, which StPriorityLock does for its scope.
 */
#include "core/foundation/GPriorityLock.h"

#include "core/foundation/GUtils.h"

namespace
{
const int kLockTries = 2000;   // about 2000 ms
}

GPriorityLock::GPriorityLock(int32_t lockPriority, const cppstring& name)
    : priority(lockPriority), mutex(OSNewRecursiveMutex(name))
{
}

GPriorityLock::~GPriorityLock() { OSDeleteRecursiveMutex(&mutex); }

bool GPriorityLock::Take(int32_t* previous)
{
    int32_t before = OSGetThreadPriority();
    if (previous != nullptr)
        *previous = before;
    if (mutex == nullptr)
        return false;
    // Raised before the wait; a thread already at or above the lock's priority keeps its own.
    if (before < priority)
        OSBoostThreadPriority(priority);
    if (OSTryLockRecursiveMutex(mutex, kLockTries))
        return true;
    if (before < priority)
        OSBoostThreadPriority(before);
    return false;
}

void GPriorityLock::Give(int32_t previous)
{
    // Unlocking first keeps the mutex from being held at the restored, lower priority.
    if (mutex != nullptr)
        OSUnlockRecursiveMutex(mutex);
    if (OSGetThreadPriority() != previous)
        OSBoostThreadPriority(previous);
}

StPriorityLock::StPriorityLock(GPriorityLock* lock) : fLock(lock), fHeld(lock == nullptr)
{
    if (fLock != nullptr)
        fHeld = fLock->Take(&fPrevious);
}

StPriorityLock::~StPriorityLock()
{
    if (fLock != nullptr && fHeld)
        fLock->Give(fPrevious);
}
