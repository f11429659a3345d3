// The device lock handed from its owner to a worker thread for the worker's
// life: the worker's begin check waits for it, its end check gives it back.
// A lock that cannot be taken in time never ends the program: the worker
// sees it was refused and does no device work.
#pragma once

#include <atomic>
#include <cstdint>

class GDeviceIO;
class GTLXThread;

class GWorkerDeviceLock
{
public:
    enum Decision
    {
        kUndecided,   // the begin check has not run yet
        kTaken,       // the worker holds the device lock
        kNoDevice,    // there was no device to lock
        kRefused      // the lock was not free within the wait
    };

    // Owner, before it starts the worker.
    void Reset();
    // Worker's begin check: up to ms + 1 tries 1 ms apart.  Decided whatever
    // the outcome.
    Decision TakeOnWorker(GDeviceIO* device, int32_t ms);
    // Worker's end check: gives back what TakeOnWorker took; true unless
    // that release failed.
    bool ReleaseOnWorker(GDeviceIO* device);
    // Owner, after the worker was started: waits in 1 ms steps until the
    // begin check has decided or the worker has ended; the decision.
    Decision WaitForDecision(const GTLXThread& thread) const;

    Decision GetDecision() const { return Decision(fDecision.load()); }
    // The worker holds the lock now (taken and not yet given back).
    bool IsHeld() const { return fHeld.load(); }

private:
    std::atomic<int32_t> fDecision{kUndecided};
    std::atomic<bool> fHeld{false};
};
