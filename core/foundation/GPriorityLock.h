// A lock that an owner attaches to one or more byte rings (and may take
// around its own work): a recursive mutex held at a raised thread priority.
// Taking it waits about 2000 ms at most; there is no blocking lock.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/objects/GTLXThread.h"

class GPriorityLock
{
public:
    // The name only identifies the mutex for its creator; it is not kept.
    GPriorityLock(int32_t lockPriority, const cppstring& name);
    virtual ~GPriorityLock();
    GPriorityLock(const GPriorityLock&) = delete;
    GPriorityLock& operator=(const GPriorityLock&) = delete;

    // Raises the calling thread to the lock's priority when it runs below it,
    // then tries the mutex 2001 times 1 ms apart.  On success *previous holds
    // the thread's priority from before; on failure (also without a mutex)
    // that priority is back and the answer is false.
    bool Take(int32_t* previous);
    // Releases one hold and puts the thread's priority back to previous.
    void Give(int32_t previous);

    int32_t priority;   // thread priority while the lock is held
    GTLXMutex mutex;    // may be null: then the lock can never be taken
};

// Takes a lock for the life of the guard; a null lock guards nothing and
// counts as held.
class StPriorityLock
{
public:
    explicit StPriorityLock(GPriorityLock* lock);
    ~StPriorityLock();
    StPriorityLock(const StPriorityLock&) = delete;
    StPriorityLock& operator=(const StPriorityLock&) = delete;

    bool IsHeld() const { return fHeld; }

private:
    GPriorityLock* fLock;
    int32_t fPrevious = 0;
    bool fHeld;
};
