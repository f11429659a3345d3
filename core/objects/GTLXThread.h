// Worker threads and recursive mutexes over GLib threads.
#pragma once

#include <atomic>
#include <thread>

#include "core/foundation/cppstring.h"

typedef void* GTLXMutex;   // a recursive mutex on the heap

// The name only identifies the lock for its creator.
GTLXMutex OSNewRecursiveMutex(const cppstring& name = cppstring());
// Destroys the mutex when the holder is not null; sets the holder to null.
void OSDeleteRecursiveMutex(GTLXMutex* holder);
bool OSLockRecursiveMutex(GTLXMutex mutex);
// A few attempts with the processor given away between them, then count + 1
// attempts 1 ms apart; true when the calling thread holds the mutex.
bool OSTryLockRecursiveMutex(GTLXMutex mutex, int count);
bool OSUnlockRecursiveMutex(GTLXMutex mutex);
// Sleeps 10 ms.
void OSThreadSleep();

// The functions of a worker; each receives the owner's data pointer.
typedef int (*GTLXThreadWork)(void* userData);      // -1 ends the loop
typedef void (*GTLXThreadRequest)(void* userData);  // start or stop request
typedef int (*GTLXThreadCheck)(void* userData);     // begin or end check; 0 is a failure

// A worker that calls its work function over and over on its own thread,
// 40 ms apart, until the work answers -1 or the owner asks it to quit.
// Life: constructed, OSStartThread, running, finished, OSStopThread (joins),
// deleted by the owner.  Destruction does not stop the thread.
class GTLXThread
{
public:
    GTLXThread(GTLXThreadWork work, GTLXThreadRequest stopRequest, GTLXThreadRequest startRequest,
               GTLXThreadCheck beginCheck, GTLXThreadCheck endCheck, void* userData, bool singleShot);
    virtual ~GTLXThread();
    GTLXThread(const GTLXThread&) = delete;
    GTLXThread& operator=(const GTLXThread&) = delete;

    // Starts the thread once, after construction.  False (traced) only when
    // the system cannot create a thread; the worker then counts as finished.
    bool OSStartThread();
    // Sets the quit flag, waits in 1 ms steps until the body has finished and
    // joins the thread.  Owner's thread only, never the worker itself.
    void OSStopThread();

    // The thread body; answers the last work result.
    int Main();

    // The owner's side: set a request, then wait until the worker cleared it.
    void RequestStart() { fStartRequest = true; }
    void RequestStop() { fStopRequest = true; }
    bool IsStartRequested() const { return fStartRequest; }
    bool IsStopRequested() const { return fStopRequest; }
    // Read by work functions that wait inside.
    bool ShouldQuit() const { return fQuit; }
    void SetQuit() { fQuit = true; }
    // True from construction until the body has finished (or the thread,
    // never started, is stopped).
    bool IsAlive() const { return fAlive; }
    // The calling thread is this worker (its body runs).
    bool IsCallingThread() const { return fAlive && fWorkerID.load() == std::this_thread::get_id(); }
    bool IsSingleShot() const { return fSingleShot; }
    void* GetUserData() const { return fUserData; }

protected:
    // Runs Main on the new thread.
    virtual void ThreadEntry();

private:
    static void* ThreadTrampoline(void* self);

    GTLXThreadWork fWork;
    GTLXThreadRequest fStopRequestCallback;
    GTLXThreadRequest fStartRequestCallback;
    GTLXThreadCheck fBeginCheck;
    GTLXThreadCheck fEndCheck;
    void* fUserData;
    void* fThread = nullptr;   // the joinable GLib thread
    std::atomic<bool> fQuit;
    std::atomic<bool> fAlive{true};
    std::atomic<bool> fStartRequest{false};
    std::atomic<bool> fStopRequest{false};
    std::atomic<std::thread::id> fWorkerID{};
    const bool fSingleShot;
};
