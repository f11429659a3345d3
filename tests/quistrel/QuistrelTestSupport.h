// The wireless system's source over the simulated unit on the test clock,
// connected through the coordinator as the program connects it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/support/SimulatedQuistrelUnit.h"

namespace quistrel_test
{
// The clock seam at a time that moves only when the program sleeps; a sleep
// first lets the unit deliver what is due, so every answer is waited for on
// the scripted clock alone.  Sleeps of the unit's delivery thread do not
// count.
class QuistrelTestClock
{
public:
    explicit QuistrelTestClock(SimulatedQuistrelUnit* unit) : fUnit(unit)
    {
        SetClockHook([this] { return fMicroseconds.load(); });
        SetSleepHook([this](int ms) {
            // The unit's delivery thread, waiting for the source's lock,
            // takes no clock time and waits for nothing.
            if (fUnit->IsDeliveryThread())
            {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                return;
            }
            fUnit->Settle();
            fMicroseconds += int64_t(ms) * 1000;
            ++fSleeps;
        });
    }
    ~QuistrelTestClock()
    {
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }
    int64_t NowMs() const { return fMicroseconds.load() / 1000; }
    void AdvanceMs(int64_t ms) { fMicroseconds += ms * 1000; }

private:
    SimulatedQuistrelUnit* fUnit;
    std::atomic<int64_t> fMicroseconds{1000000};
    std::atomic<int64_t> fSleeps{0};
};

// The text as the block stores it: code units, a zero unit, the checksum.
inline std::vector<uint8_t> QuistrelControlBlockOf(const cppstring& text)
{
    std::vector<uint8_t> bytes;
    for (wchar_t c : text)
    {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t((uint32_t(c) >> 8) & 0xFF));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    const uint16_t sum = uint16_t(SumBytes16(bytes.data(), uint16_t(bytes.size())));
    bytes.push_back(uint8_t(sum & 0xFF));
    bytes.push_back(uint8_t(sum >> 8));
    return bytes;
}

// The real source kind of type 40 registered while it lives.
class ScopedQuistrelSourceClass
{
public:
    ScopedQuistrelSourceClass()
    {
        if (const GSourceClass* found = FindSourceClassByType(kStdTypeSourceMBLQuistrel))
            fFormer = *found;
        fFormer.type = kStdTypeSourceMBLQuistrel;
        RegisterDeviceSourceClasses();
    }
    ~ScopedQuistrelSourceClass() { RegisterSourceClass(fFormer); }

private:
    GSourceClass fFormer;
};

// A simulated unit set as the Bluetooth platform, a coordinator with a
// headless main window, and the source the coordinator makes for the unit.
class QuistrelSourceTest : public CoordinatorTest
{
protected:
    QuistrelSourceTest() : fPlatform(&fUnit), fClock(&fUnit)
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        DeleteAllPendingMessages();
    }
    ~QuistrelSourceTest() override
    {
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }

    // A new document as File › New makes it.
    void StartUp()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        fCoordinator->StopAllLiveReadouts();
        fStarted = true;
    }
    // Connect Interface's path: the coordinator creates and connects the
    // source of the unit's port, then runs the set-up it posted.
    GMBLQuistrelSource* Connect()
    {
        if (!fStarted)
            StartUp();
        const uint32_t id = fCoordinator->CreateMBLSource(kStdTypeSourceMBLQuistrel, fUnit.GetPort());
        EXPECT_NE(id, 0u);
        DeliverAllPendingMessages();
        fCoordinator->StopAllLiveReadouts();
        return id != 0 ? dynamic_cast<GMBLQuistrelSource*>(fCoordinator->GetSourceByID(id, false)) : nullptr;
    }
    // The commands the unit took, by id.
    std::vector<SimulatedQuistrelUnit::Command> CommandsOf(uint8_t id) const
    {
        std::vector<SimulatedQuistrelUnit::Command> found;
        for (const SimulatedQuistrelUnit::Command& command : fUnit.GetCommands())
            if (command.id == id)
                found.push_back(command);
        return found;
    }
    std::vector<int32_t> SensorChannels(uint32_t sourceID) const
    {
        std::vector<int32_t> channels;
        for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, sourceID))
            channels.push_back(sensor->channelIndex);
        std::sort(channels.begin(), channels.end());
        return channels;
    }
    void SetChannelByte(uint8_t byte) { fUnit.SetMemory(0xFF, SimulatedQuistrelUnit::kMainMemorySize - 1, {byte}); }

    ScopedQuistrelSourceClass fClass;
    SimulatedQuistrelUnit fUnit;
    SimulatedQuistrelPlatform fPlatform;
    QuistrelTestClock fClock;
    HeadlessSourceWindow* fWindow = nullptr;
    bool fStarted = false;
};
}   // namespace quistrel_test
