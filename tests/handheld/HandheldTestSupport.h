// The simulated handheld over the stand-in library on a test clock: the
// program's clock and sleep seams drive the simulation's clock, and a sleep
// moves the clock by its length.  Sleeps of other threads can be held at a
// gate so that a test decides when they go on.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "platform/MERNIO/MERNIO.h"
#include "platform/MERNIO/MERNIOSimulation.h"

class HandheldTestClock
{
public:
    HandheldTestClock()
    {
        Instance() = this;
        SetClockHook([] { return Instance()->fMicros.load(); });
        SetSleepHook([](int milliseconds) { Instance()->Sleep(milliseconds); });
        MERNIOSim_SetTimeHooks([] { return GetClockMicroseconds(); }, [](int32_t ms) { OSSleepMilliseconds(ms); });
    }
    ~HandheldTestClock()
    {
        OpenGate();
        MERNIOSim_SetTimeHooks(nullptr, nullptr);
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
        Instance() = nullptr;
    }
    HandheldTestClock(const HandheldTestClock&) = delete;
    HandheldTestClock& operator=(const HandheldTestClock&) = delete;

    int64_t Micros() const { return fMicros.load(); }
    void AdvanceMs(int64_t ms) { fMicros += ms * 1000; }
    void AdvanceMicros(int64_t us) { fMicros += us; }

    // Sleeps of other threads wait at the gate until it opens.
    void CloseGate()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fGateClosed = true;
    }
    void OpenGate()
    {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fGateClosed = false;
        }
        fWake.notify_all();
    }
    // Waits until another thread sleeps at the closed gate.
    void AwaitSleeperAtGate()
    {
        std::unique_lock<std::mutex> lock(fMutex);
        fWake.wait(lock, [this] { return fWaiting > 0; });
    }
    // Lets the sleeper at the closed gate pass once and waits until it
    // sleeps at the gate again.
    void Step()
    {
        std::unique_lock<std::mutex> lock(fMutex);
        fWake.wait(lock, [this] { return fWaiting > 0; });
        const int64_t arrivals = fArrivals;
        ++fPasses;
        fWake.notify_all();
        fWake.wait(lock, [&] { return fArrivals > arrivals; });
    }

private:
    static HandheldTestClock*& Instance()
    {
        static HandheldTestClock* clock = nullptr;
        return clock;
    }
    void Sleep(int milliseconds)
    {
        if (std::this_thread::get_id() != fTestThread)
        {
            std::unique_lock<std::mutex> lock(fMutex);
            if (fGateClosed)
            {
                ++fWaiting;
                ++fArrivals;
                fWake.notify_all();
                fWake.wait(lock, [this] { return !fGateClosed || fPasses > 0; });
                if (fGateClosed)
                    --fPasses;
                --fWaiting;
            }
        }
        if (milliseconds > 0)
            fMicros += int64_t(milliseconds) * 1000;
    }

    std::atomic<int64_t> fMicros{1000000000};
    const std::thread::id fTestThread = std::this_thread::get_id();
    std::mutex fMutex;
    std::condition_variable fWake;
    bool fGateClosed = false;
    int fWaiting = 0;
    int64_t fArrivals = 0;
    int fPasses = 0;
};

// A plugged handheld "HH" opened with its library on the test clock.
class HandheldTest : public ::testing::Test
{
protected:
    static constexpr const char* kName = "HH";

    void SetUp() override
    {
        MERNIOSim_Reset();
        fLibrary = MERNIO_Init();
        ASSERT_NE(fLibrary, nullptr);
        ASSERT_EQ(MERNIOSim_PlugHandheld(kName), 0);
        fDevice = MERNIO_Device_Open(fLibrary, kName, MERNIO_OPEN_HANDHELD);
        ASSERT_NE(fDevice, nullptr);
    }
    void TearDown() override
    {
        if (fDevice != nullptr)
            MERNIO_Device_Close(fDevice);
        MERNIO_Uninit(fLibrary);
        MERNIOSim_Reset();
    }

    int32_t Command(uint8_t command, const std::vector<uint8_t>& parameter, std::vector<uint8_t>* reply = nullptr,
                    uint32_t capacity = 256)
    {
        std::vector<uint8_t> buffer(capacity, 0xEE);
        uint32_t word = capacity;
        const int32_t result = MERNIO_Device_SendCmdAndGetResponse(
            fDevice, command, parameter.empty() ? nullptr : parameter.data(), uint32_t(parameter.size()),
            buffer.data(), &word, 2000);
        if (reply != nullptr)
        {
            buffer.resize(result == MERNIO_SUCCESS ? word : 0);
            *reply = buffer;
        }
        return result;
    }
    // Measures the channels of the mask: 44, then 24.
    void Start(uint8_t mask)
    {
        ASSERT_EQ(Command(44, {mask, 0, 0, 0}), MERNIO_SUCCESS);
        ASSERT_EQ(Command(24, std::vector<uint8_t>(20, 0)), MERNIO_SUCCESS);
    }
    void SetSignal(int32_t channel, int32_t shape, const std::vector<double>& values)
    {
        ASSERT_EQ(MERNIOSim_SetChannelSignal(kName, channel, shape, values.data(), int32_t(values.size())), 0);
    }
    struct Measured
    {
        std::vector<int32_t> values;
        std::vector<int64_t> stamps;
    };
    Measured ReadAll(int32_t channel)
    {
        Measured m;
        const int32_t n = MERNIO_Device_GetNumMeasurementsAvailable(fDevice, channel);
        if (n <= 0)
            return m;
        m.values.resize(size_t(n));
        m.stamps.resize(size_t(n));
        const int32_t read = MERNIO_Device_ReadRawMeasurements(fDevice, channel, m.values.data(), m.stamps.data(),
                                                               uint32_t(n));
        m.values.resize(size_t(std::max(read, 0)));
        m.stamps.resize(size_t(std::max(read, 0)));
        return m;
    }

    HandheldTestClock fClock;
    MERNIO_LIBRARY_HANDLE fLibrary = nullptr;
    MERNIO_DEVICE_HANDLE fDevice = nullptr;
};
