// A lock taken on a thread of its own and kept there until released, for
// tests of what another thread's lock does to the code under test.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/collection/GMBLCollectHandler.h"
#include "core/devices/GDeviceIO.h"

class LockHolder
{
public:
    // Returns once the other thread has tried the lock.
    LockHolder(std::function<bool()> lock, std::function<void()> unlock)
    {
        fThread = std::thread([this, lock, unlock] {
            const bool locked = lock();
            std::unique_lock<std::mutex> guard(fMutex);
            fLocked = locked;
            fHolding = true;
            fChanged.notify_all();
            fChanged.wait(guard, [this] { return fRelease; });
            if (locked)
                unlock();
        });
        std::unique_lock<std::mutex> guard(fMutex);
        fChanged.wait(guard, [this] { return fHolding; });
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Locked() const
    {
        std::lock_guard<std::mutex> guard(fMutex);
        return fLocked;
    }
    void Release()
    {
        if (!fThread.joinable())
            return;
        {
            std::lock_guard<std::mutex> guard(fMutex);
            fRelease = true;
        }
        fChanged.notify_all();
        fThread.join();
    }

private:
    mutable std::mutex fMutex;
    std::condition_variable fChanged;
    bool fHolding = false;
    bool fLocked = false;
    bool fRelease = false;
    std::thread fThread;
};

// A collect handler's shared lists, held as its worker holds them.
class SharedListHolder : public LockHolder
{
public:
    explicit SharedListHolder(GMBLCollectHandler* handler)
        : LockHolder([handler] { return handler->LockSharedData(-1); }, [handler] { handler->UnlockSharedData(); })
    {
    }
};

// A device's I/O lock, tried once.
class DeviceLockHolder : public LockHolder
{
public:
    explicit DeviceLockHolder(GDeviceIO* device)
        : LockHolder([device] { return device->LockIO(0); }, [device] { device->UnlockIO(); })
    {
    }
    bool Held() const { return Locked(); }
};
