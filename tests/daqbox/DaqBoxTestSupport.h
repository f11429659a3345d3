// A coordinator test with the simulated DAQ box plugged in: File › New's
// scan finds the box, the coordinator connects its source and identifies
// the sensors from the box's auto-IDs.  The clock is the test clock: sleeps
// move it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/sensors/GMBLSensor.h"
#include "core/devices/GMBLTrivoxSource.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "core/foundation/GHooks.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/support/SimulatedTrivoxBox.h"
#include "tests/usb/DravioTestClock.h"
#include "tests/usb/WendleTestSupport.h"

// The DAQ box kind registered while it lives, beside the USB kinds.
class ScopedTrivoxSourceClass
{
public:
    ScopedTrivoxSourceClass()
    {
        if (const GSourceClass* found = FindSourceClassByType(kStdTypeSourceMBLTrivox))
            fFormer = *found;
        fFormer.type = kStdTypeSourceMBLTrivox;
        RegisterDeviceSourceClasses();
    }
    ~ScopedTrivoxSourceClass() { RegisterSourceClass(fFormer); }

private:
    GSourceClass fFormer;
};

class DaqBoxTest : public CoordinatorTest
{
public:
    static constexpr int32_t kTemperatureAutoID = 10;
    static constexpr int32_t kHeatPulserAutoID = 11;
    // The 0 V to 5 V sensor, which can be zeroed.
    static constexpr int32_t kVoltageAutoID = 1;

protected:
    DaqBoxTest()
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        SetCanUpdateUIHook([] { return true; });
        DeleteAllPendingMessages();
    }
    ~DaqBoxTest() override
    {
        if (fCoordinator->GetCollectingFlag())
            MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
        fCoordinator->hotPlugAccepted = false;
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        SetCanUpdateUIHook(nullptr);
    }

    // File › New with the box answering these auto-IDs; live readouts are
    // then stopped.
    GMBLTrivoxSource* StartUp(const std::vector<int32_t>& autoIDs)
    {
        fBox.SetAutoIDs(autoIDs);
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        fCoordinator->StopAllLiveReadouts();
        return Source();
    }
    GMBLTrivoxSource* Source() const
    {
        for (uint32_t id : fCoordinator->GetMBLSourceIDs(0))
            if (auto* source = dynamic_cast<GMBLTrivoxSource*>(fCoordinator->GetSourceByID(id, false)))
                return source;
        return nullptr;
    }
    std::vector<GMBLSensor*> Sensors() const
    {
        GMBLTrivoxSource* source = Source();
        return source != nullptr ? fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, source->GetID())
                                 : std::vector<GMBLSensor*>();
    }
    std::vector<uint32_t> LineValues() const
    {
        std::vector<uint32_t> values;
        for (const SimulatedTrivoxBox::LineWrite& write : fBox.GetLineWrites())
            values.push_back(write.value);
        return values;
    }
    // The main loop's tick of the source's heat timer.
    static bool TickHeatTimer(GMBLTrivoxSource* source)
    {
        const GMessageTimer* timer = source->GetHeatTimer();
        if (timer == nullptr)
            return false;
        return GMessageTimer::OSTimerFired(timer->GetTimerID());
    }

    // A time-based run of that period and length, no trigger.
    void TimeBased(double deltaT, double seconds) { SetTimedRun(fCoordinator->GetCollectionRecord(), deltaT, seconds); }
    // The sensor's column in the latest run.
    GColumn* SensorColumn(GMBLSensor* sensor) const
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        if (sensor == nullptr || sensor->columns.empty() || latest == nullptr)
            return nullptr;
        return latest->GetColumn(sensor->columns.front().columnID);
    }
    // The coordinator's ticks, with the messages posted meanwhile delivered,
    // until the condition holds or a minute of real time passed.
    template <class Condition> bool TickUntil(Condition condition)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < limit)
        {
            fCoordinator->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return condition();
    }

    FreshDravio fDravio;
    DravioTestClock fClock{1000000000};
    // The DAQ box kind's former entry is saved before any kind is registered.
    ScopedTrivoxSourceClass fTrivoxClass;
    ScopedDeviceSourceClasses fClasses;
    SimulatedTrivoxBox fBox;
    HeadlessSourceWindow* fWindow = nullptr;
};
