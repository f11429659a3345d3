// Worker threads and recursive mutexes over GLib threads.
#pragma once

#include "cppstring.h"

typedef void* GTLXMutex;   // a recursive mutex on the heap

// The name only identifies the lock for its creator.
GTLXMutex OSNewRecursiveMutex(const cppstring& name = cppstring());
// Destroys the mutex when the holder is not null; sets the holder to null.
void OSDeleteRecursiveMutex(GTLXMutex* holder);
bool OSLockRecursiveMutex(GTLXMutex mutex);
// count + 1 attempts, 1 ms apart; true when the calling thread holds the mutex.
bool OSTryLockRecursiveMutex(GTLXMutex mutex, int count);
bool OSUnlockRecursiveMutex(GTLXMutex mutex);
// Sleeps 10 ms.
void OSThreadSleep();
