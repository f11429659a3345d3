/*
 * Publishes the outcome of a worker's lock attempt through two atomics, whose decision the owner
 * polls while the worker is alive.
 */
#include "core/devices/GWorkerDeviceLock.h"

#include "core/devices/GDeviceIO.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GTLXThread.h"

void GWorkerDeviceLock::Reset()
{
    fDecision = kUndecided;
    fHeld = false;
}

GWorkerDeviceLock::Decision GWorkerDeviceLock::TakeOnWorker(GDeviceIO* device, int32_t ms)
{
    Decision decision = kNoDevice;
    if (device != nullptr)
        decision = device->LockIO(ms) ? kTaken : kRefused;
    // Stored before the decision, so an owner that sees kTaken does not find the held flag still
    // unset.
    fHeld = decision == kTaken;
    fDecision = decision;
    return decision;
}

bool GWorkerDeviceLock::ReleaseOnWorker(GDeviceIO* device)
{
    // Clearing the flag in the same step means a repeated call releases nothing.
    if (!fHeld.exchange(false))
        return true;
    return device != nullptr && device->UnlockIO();
}

GWorkerDeviceLock::Decision GWorkerDeviceLock::WaitForDecision(const GTLXThread& thread) const
{
    StThreadWait waiting;
    while (fDecision.load() == kUndecided && thread.IsAlive())
        OSYieldMilliseconds(1);
    return GetDecision();
}
