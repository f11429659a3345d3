// The handheld logger connected as a person connects it: simulated
// handhelds from a device file the test rewrites, the USB poll that finds
// them, a menu manager and the test clock, which also drives the
// simulation's clock; other threads move it only while the test waits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GBrevantaDevice.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXUSBPolling.h"
#include "platform/MERNIO/MERNIO.h"
#include "platform/MERNIO/MERNIOSimulation.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/USBTestSupport.h"
#include "tests/usb/WendleTestSupport.h"

namespace handheld_connection
{
// Other threads' sleeps while the test thread waits for one of them (its
// end, a decision): each sleep waits until the test thread has looked at
// what it waits for and found it not there while the sleep was already
// waiting; then it ends and moves the clock.  So the awaited thread gets
// the clock its own waits need (a live reading waits for its points on
// it) and no more, however the machine schedules the threads.
class ThreadWaitClock
{
public:
    static ThreadWaitClock& Instance()
    {
        static ThreadWaitClock clock;
        return clock;
    }
    // Another thread's sleep, before it moves the clock: until such a look
    // lets it go, or the test thread waits for work.
    void WaitForALook()
    {
        std::unique_lock<std::mutex> lock(fMutex);
        auto me = fSleepers.insert(fSleepers.end(), Sleeper{fLooks, false});
        while (!me->released && !IsTestWaitingForWork())
        {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            lock.lock();
        }
        fSleepers.erase(me);
    }
    // The test thread's pause in its wait for a thread, after a look that
    // found nothing: the sleep that waited longest, if it waited through
    // that look, ends.  Any other pause takes its time.
    void Yield(std::thread::id test, int milliseconds)
    {
        if (std::this_thread::get_id() != test || !IsThreadWaitUnderWay())
        {
            if (milliseconds > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            return;
        }
        {
            std::lock_guard<std::mutex> lock(fMutex);
            for (Sleeper& sleeper : fSleepers)
                if (!sleeper.released && sleeper.since < fLooks)
                {
                    sleeper.released = true;
                    break;
                }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::lock_guard<std::mutex> lock(fMutex);
        ++fLooks;
    }
private:
    struct Sleeper
    {
        uint64_t since;   // the looks before the sleep began
        bool released;
    };
    std::mutex fMutex;
    uint64_t fLooks = 0;
    std::list<Sleeper> fSleepers;
};

constexpr int kYes = -8;
constexpr int kNo = -9;
const char kName[] = "Handheld-1";
const char kHandheldLines[] = "handheld Handheld-1\n"
                              "firmware 53 1\n"
                              "channel CH1 10 analog constant 1.9\n"
                              "builtin on constant 1.85\n";

class HandheldConnection : public ::testing::Test
{
protected:
    HandheldConnection()
    {
        DrainEvents();
        MERNIOSim_Reset();
        GBrevantaDevice::sKnownDevicePaths.clear();
        SetClockHook([now = fNow] { return now->load(); });
        SetSleepHook([now = fNow, test = std::this_thread::get_id()](int milliseconds) { Sleep(*now, test, milliseconds); });
        SetYieldHook([test = std::this_thread::get_id()](int milliseconds) {
            ThreadWaitClock::Instance().Yield(test, milliseconds);
        });
        MERNIOSim_SetTimeHooks([] { return GetClockMicroseconds(); }, [](int32_t ms) { OSSleepMilliseconds(ms); });
        // A new document, as the program starts with: its scan finds no
        // handheld yet and hot plugging starts.
        Choose("FILE", "FNew");
    }
    ~HandheldConnection() override
    {
        Coordinator()->hotPlugAccepted = false;
        Coordinator()->StopAllLiveReadouts();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        DrainEvents();
        MERNIOSim_Reset();
        MERNIOSim_SetTimeHooks(nullptr, nullptr);
        SetSleepHook(nullptr);
        SetYieldHook(nullptr);
        SetClockHook(nullptr);
        GBrevantaDevice::sKnownDevicePaths.clear();
    }

    // A sleep moves the test clock by its length.  Another thread's sleep
    // (a live readout, a run) waits until the test waits for work, or, while
    // the test thread waits for that thread, until a look of the test
    // thread lets it go (ThreadWaitClock), so the clock does not run on
    // while the test thread does the person's steps, however long the
    // machine takes for them.
    static void Sleep(std::atomic<int64_t>& now, std::thread::id test, int milliseconds)
    {
        if (milliseconds <= 0)
            return;
        if (std::this_thread::get_id() != test)
            ThreadWaitClock::Instance().WaitForALook();
        now += int64_t(milliseconds) * 1000;
    }

    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }
    // The device file rewritten and read, as the simulation's reader does.
    void Rewrite(const std::string& text)
    {
        std::ofstream file(fFile, std::ios::trunc);
        file << text;
        file.close();
        EXPECT_TRUE(file) << "the stand-in's device file could not be written (a full disk?): " << fFile;
        EXPECT_GE(MERNIOSim_LoadDeviceFile(fFile.c_str()), 0);
    }
    // The USB poll as the main window runs it; its messages are delivered.
    void Poll()
    {
        EXPECT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
    }
    void Choose(const std::string& menu, const std::string& item)
    {
        ChooseMenuItem(fMenus, menu, item);
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
    }
    static std::string ShippedDeviceFile()
    {
        std::ifstream file(TestSourceFolder() + "tests/support/devices/handheld.txt");
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::vector<GMBLBrevantaSource*> Handhelds() const
    {
        std::vector<GMBLBrevantaSource*> handhelds;
        for (uint32_t id : Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLBrevanta))
            if (auto* handheld = dynamic_cast<GMBLBrevantaSource*>(Coordinator()->GetSourceByID(id, false)))
                handhelds.push_back(handheld);
        return handhelds;
    }
    GMBLBrevantaSource* OnlyHandheld() const
    {
        const std::vector<GMBLBrevantaSource*> handhelds = Handhelds();
        EXPECT_EQ(handhelds.size(), 1u);
        return handhelds.size() == 1 ? handhelds.front() : nullptr;
    }
    GMBLSensor* SensorOn(GMBLSource* source, int32_t channel) const
    {
        return Coordinator()->GetSensorForChannelIndex(source->GetID(), channel);
    }
    // The stand-in's calls since the last call, one text each.  Only the
    // lines copied are cleared: a worker's calls logged meanwhile are the
    // next call's.
    static std::vector<std::string> TakeCalls()
    {
        const int32_t count = MERNIOSim_GetCallLogCount();
        std::vector<std::string> calls;
        calls.reserve(size_t(std::max(count, 0)));
        for (int32_t i = 0; i < count; ++i)
        {
            char line[512] = {};
            MERNIOSim_GetCallLogLine(i, line, sizeof line);
            calls.push_back(line);
        }
        MERNIOSim_ClearCallLogLines(count);
        return calls;
    }
    static bool Called(const std::vector<std::string>& calls, const std::string& part)
    {
        for (const std::string& call : calls)
            if (call.find(part) != std::string::npos)
                return true;
        return false;
    }

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    ScopedDeviceSourceClasses fClasses;
    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    TempFolder fFiles;
    std::string fFile = fFiles.Path() + "handhelds.txt";
};
}   // namespace handheld_connection
