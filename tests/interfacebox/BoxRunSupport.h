// Whole runs of the interface box's source over a simulated box, started by
// Experiment › Collect: a document with a latest run, the coordinator's
// record, sensors connected as the sensor set-up connects them, and the
// collection worker paced on the test clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GTLXThread.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/interfacebox/BoxSourceSupport.h"

namespace box_run
{
using Texts = std::vector<std::string>;
using Run = SimulatedInterfaceBox::StoredRun;

SimulatedSignal Signal(int32_t kind, std::vector<double> values)
{
    SimulatedSignal signal;
    signal.kind = kind;
    signal.values = std::move(values);
    return signal;
}

// The box's 12-bit reading of a voltage and the voltage it stands for.
double ZeroToFive(double volts)
{
    const double reading = std::clamp(double(std::lround(volts / 5.0 * 4095.0)), 0.0, 4095.0);
    return reading * 5.0 / 4095.0;
}
double PlusMinusTen(double volts)
{
    const double reading = std::clamp(double(std::lround((volts + 10.0) / 20.0 * 4095.0)), 0.0, 4095.0);
    return -10.0 + reading * 20.0 / 4095.0;
}

// A box source with a document, a latest run and the coordinator's record;
// the program's clock moves only by sleeps.  Once a run is collected, the
// worker's sleeps wait on the clock: each ends at its wake time when that is
// not past the pause the test gave, and after each step of the clock the
// box has taken the samples then due and the device every reply the box
// sent, so the worker sees the box as it is at that time.

class BoxRunTest : public BoxSourceTest
{
protected:
    BoxRunTest() : fCoordinator(fBrain.Get()->GetMBLBrain()), fTestThread(std::this_thread::get_id())
    {
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, new GDocument(fBrain.Get(), false));
        fCoordinator->CreateDefaultCollectionRecord();
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        GColumn* time = AddNamedColumn(latest, L"Time");
        time->userCreated = false;
        time->matchTag = L"Time";
        SetCanUpdateUIHook([] { return true; });
        SetSleepHook([this](int milliseconds) { Sleep(milliseconds); });
    }
    ~BoxRunTest() override
    {
        FinishPacing();
        if (fCoordinator->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
        fSource->MBLStopCollection();
        fSource->MBLStopLiveReadouts();
        fCoordinator->DeleteAllSensors();
        SettleBeforeEachSleep();
        SetCanUpdateUIHook(nullptr);
        DeleteAllPendingMessages();
        fBrain.Get()->GetDataWorld()->DeleteAllChildren();
    }

    GCollectionRecord& Record() { return fCoordinator->GetCollectionRecord(); }
    int64_t NowMs() const { return fNow->load() / 1000; }

    // The sensor of the map put on the channel as the sensor set-up puts it.
    GMBLSensor* Connect(const cppstring& name, int32_t channel, const SimulatedSignal& signal, int32_t autoID = 0)
    {
        fBox->SetChannel(channel, autoID, signal);
        fCoordinator->ConnectSensorToChannel(fSource->GetID(), channel, name, autoID, false);
        fSource->MBLStopLiveReadouts();
        DeliverAllPendingMessages();
        fSource->MBLStopLiveReadouts();
        return fCoordinator->GetSensorForChannelIndex(fSource->GetID(), channel);
    }
    GColumn* ColumnOf(int32_t channel) const
    {
        return FindColumnByID(fCoordinator->GetColumnIDForChannel(fSource->GetID(), channel));
    }
    static GColumn* TimeColumn()
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr ? latest->FindColumnByName(L"Time") : nullptr;
    }
    static std::vector<double> Values(const GColumn* column)
    {
        return column != nullptr ? CellValues(column) : std::vector<double>();
    }

    // The trigger on the channel's sensor: type 0 rising, 1 falling.
    void Trigger(int32_t channel, int32_t type, double level, uint32_t before)
    {
        Record().TriggerEnabled = true;
        Record().FastStart = false;
        Record().Trigger.TriggerType = type;
        Record().Trigger.TriggerValue = level;
        Record().Trigger.PreTriggerPoints = before;
        fCoordinator->SetTriggerSensor(fSource->GetID(), channel);
    }

    // Experiment › Collect; the worker held at its first sleep.  The box's
    // log emptied first.
    void Collect()
    {
        fSource->MBLStopLiveReadouts();
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fHeld = true;
            fPauseMs = NowMs();
        }
        fBox->ClearLog();
        ASSERT_TRUE(DispatchMenuCommand(L"Coll", false));
        EXPECT_TRUE(fCoordinator->GetCollectingFlag());
    }
    // Lets the worker run until it sleeps past the time (ms of the clock) or
    // its thread has ended.
    bool RunWorkerUntil(int64_t ms)
    {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fPauseMs = ms;
            fLockstep = false;
        }
        fWake.notify_all();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < limit)
        {
            {
                std::lock_guard<std::mutex> lock(fMutex);
                if (fSleeping && fSleeperWakeMs > ms)
                    return true;
            }
            GMBLCollectHandler* handler = fSource->GetCollectHandler();
            if (handler == nullptr || handler->GetThread() == nullptr || !handler->GetThread()->IsAlive())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return false;
    }
    // The worker keeps step with the test thread: it runs up to the clock,
    // and each sleep of the test thread (a wait of the program's) moves the
    // clock only once the worker has caught up, so a request the test
    // thread makes reaches the worker before the wait's time runs out.
    void KeepStep()
    {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fLockstep = true;
        }
        fWake.notify_all();
    }
    // From now on the worker's sleeps take no clock time.
    void FinishPacing()
    {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fFinished = true;
        }
        fWake.notify_all();
    }
    // The coordinator's 30 ms update takes what the lists hold.
    void Tick()
    {
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
    }
    // The box's log entries of that text.
    size_t Sent(const std::string& text) const
    {
        size_t count = 0;
        for (const SimulatedInterfaceBox::LoggedCommand& command : fBox->Log())
            count += command.text == text ? 1 : 0;
        return count;
    }
    // The box's time of the first stored-run set-up in its log (ms).
    int64_t RunStartMs() const
    {
        for (const SimulatedInterfaceBox::LoggedCommand& command : fBox->Log())
            if (command.text.rfind("s{3,", 0) == 0)
                return command.milliseconds;
        return -1;
    }
    // The lists' values, read under their lock while the worker sleeps.
    std::vector<std::vector<double>> SharedValues()
    {
        std::vector<std::vector<double>> values;
        GMBLCollectHandler* handler = fSource->GetCollectHandler();
        StLockSharedData lock(handler, 100);
        EXPECT_TRUE(lock.locked);
        if (lock.locked)
            for (const SharedDataElement& element : handler->SharedData())
                values.push_back(element.Values);
        return values;
    }

    GMBLBrain* fCoordinator;

private:
    void Sleep(int milliseconds)
    {
        if (milliseconds <= 0)
            return;
        const bool worker = std::this_thread::get_id() != fTestThread;
        std::unique_lock<std::mutex> lock(fMutex);
        if (worker && fHeld)
        {
            const int64_t wake = NowMs() + milliseconds;
            fSleeping = true;
            fSleeperWakeMs = wake;
            // A thread waited for (its end, a decision) goes on at once.
            while (!fFinished && !IsThreadWaitUnderWay() && wake > (fLockstep ? NowMs() : fPauseMs))
                fWake.wait_for(lock, std::chrono::microseconds(200));
            fSleeping = false;
            if (fFinished || IsThreadWaitUnderWay())
                return;
            if (wake > NowMs())
                *fNow = wake * 1000;
        }
        else
        {
            if (!worker && fLockstep)
                WaitForWorkerToCatchUp(lock);
            *fNow += int64_t(milliseconds) * 1000;
            fWake.notify_all();
        }
        lock.unlock();
        Settle();
    }
    // The bound of a wait for the worker or the stand-in (real time): the
    // suite's minute, and no more waiting once one wait has failed the test.
    int WaitBoundMs() const { return fWaitFailed.load() ? 0 : 60000; }
    void FailWait(const char* what)
    {
        fWaitFailed = true;
        ADD_FAILURE() << what << " within a minute";
    }
    // Until the worker sleeps past the clock or its thread has ended; the
    // test fails when the bound passes first.
    void WaitForWorkerToCatchUp(std::unique_lock<std::mutex>& lock)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitBoundMs());
        while (!(fSleeping && fSleeperWakeMs > NowMs()))
        {
            GMBLCollectHandler* handler = fSource->GetCollectHandler();
            if (handler == nullptr || handler->GetThread() == nullptr || !handler->GetThread()->IsAlive())
                return;
            if (std::chrono::steady_clock::now() >= limit)
            {
                FailWait("The worker did not sleep past the test clock");
                return;
            }
            fWake.wait_for(lock, std::chrono::microseconds(200));
        }
    }
    // The box's sampler has sent what is due (when it runs) and the device
    // has taken it; the test fails when either does not come in the bound.
    void Settle()
    {
        // No pass also when the sampler is not running, or ended meanwhile.
        if (!fBox->WaitForSamplerPass(WaitBoundMs()) && fBox->IsSamplerRunning() && !fWaitFailed.load())
            FailWait("The box's sampling thread made no pass");
        if (fDriver.OpenNodeDescriptors() > 0 && !fDriver.WaitForReaderWaiting(kNode, WaitBoundMs()) &&
            !fWaitFailed.load())
            FailWait("No read of the box's node waited for input");
    }

    const std::thread::id fTestThread;
    std::mutex fMutex;   // the members below
    std::condition_variable fWake;
    bool fHeld = false;
    bool fFinished = false;
    bool fLockstep = false;
    int64_t fPauseMs = 0;
    bool fSleeping = false;
    int64_t fSleeperWakeMs = 0;
    std::atomic<bool> fWaitFailed{false};
};
}   // namespace box_run
